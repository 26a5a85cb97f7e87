// Text and decoration items of the editing canvas: the grids they are added at, and the font,
// colour and text of the selected texts.
#include "editor/pictureeditcanvas.h"

#include "model/projectdocument.h"
#include "platform/uiservices.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kTextColumn = 110;
constexpr int kTextWidth = 100;
constexpr int kTextHeight = 16;
constexpr int kTextPitch = 20;
constexpr int kDecorationColumn = 60;
constexpr int kDecorationSize = 60;

// One grid of the canvas: q columns of `column` pixels fit the width, q - 1 of them are used, with
// margin m. Below two columns (a narrow picture) there is one centred column instead, since q - 1
// would be 0 and q may be 0 too.
struct CGrid
{
    int perRow = 1;
    int margin = 0;
};

CGrid MakeGrid(int width, int column, int box)
{
    const int q = width / column;
    if (q < 2) return {1, std::max(0, (width - box) / 2)};
    return {q - 1, (width % column + column) / q};
}

// Loads and sets up a decoration; a file that cannot be read is skipped with a message (an empty
// path, the page's answer when nothing is chosen, without one).
bool LoadDecoration(CCanvasImageItem& item, const QString& path)
{
    if (!item.Load(path)) {
        if (!path.isEmpty())
            ShowMessage(QStringLiteral("Can not load file %1").arg(path),
                        QString::fromLatin1(kMessageCaption), kMbOk, kMbIconInformation);
        return false;
    }
    item.SetUpDecorationTransparency();
    return true;
}

// a x num / den, or a unchanged when den is 0 (a box read from a file may have no size).
int Scaled(int a, int num, int den)
{
    return den == 0 ? a : int(int64_t(a) * num / den);
}
} // namespace

void CPictureEditCanvas::AddTextAtGrid(const QString& text, const CLogFont& font)
{
    const int n = m_nTextCount;
    const CGrid grid = MakeGrid(m_nShownWidth, kTextColumn, kTextWidth);
    // The rows end at the bottom; on a picture too low for all of them (a narrow one, or after a crop)
    // they start at its top and wrap round, instead of starting above the picture where nothing shows.
    const int rowsAbove = std::max(0, (m_nShownHeight - kTextPitch) / kTextPitch);
    const int lift = std::min(kItemLimit / grid.perRow, rowsAbove);
    const int row = (n / grid.perRow) % (lift + 1), col = n % grid.perRow;
    const int px = grid.margin + col * (grid.margin + kTextColumn);
    const int py = std::max(0, m_nShownHeight - kTextPitch + kTextPitch * (row - lift));
    m_bTextAdded = true;
    if (++m_nTextCount > kItemLimit) return;
    auto item =
        std::make_unique<CCanvasTextItem>(QRect(px, py, kTextWidth, kTextHeight), text, font, m_crTextColor,
                                          m_newTextFont.lfWeight, m_newTextFont.lfItalic);
    AddItem(std::move(item));
    Redraw();
}

void CPictureEditCanvas::AddDecorationAtGrid(const QString& path)
{
    const int n = m_nDecorationCount;
    const CGrid grid = MakeGrid(m_nShownWidth, kDecorationColumn, kDecorationSize);
    const int px = grid.margin + (n % grid.perRow) * (grid.margin + kDecorationColumn);
    const int py = (n / grid.perRow) * (grid.margin + kDecorationColumn);
    m_bDecorationAdded = true;
    if (++m_nDecorationCount > kItemLimit) return;
    auto item = std::make_unique<CCanvasImageItem>(QRect(px, py, kDecorationSize, kDecorationSize));
    if (!LoadDecoration(*item, path)) return;
    AddItem(std::move(item));
    Redraw();
}

void CPictureEditCanvas::AddTextItem(const QString& text, const CLogFont& font, uint32_t colour, int px,
                                     int py, int width, int height, int weight, uint8_t italic)
{
    if (++m_nTextCount > kItemLimit) return;
    AddItem(
        std::make_unique<CCanvasTextItem>(QRect(px, py, width, height), text, font, colour, weight, italic));
    m_bTextAdded = true;
    Redraw();
}

void CPictureEditCanvas::AddDecoration(const QString& path, int px, int py, int width, int height)
{
    if (++m_nDecorationCount > kItemLimit) return;
    auto item = std::make_unique<CCanvasImageItem>(QRect(px, py, width, height));
    if (!LoadDecoration(*item, path)) return;
    AddItem(std::move(item));
    m_bDecorationAdded = true;
    Redraw();
}

// The box grows with its text, within the picture, so the whole text shows and is burnt; a box made
// larger by hand keeps its size.
void CPictureEditCanvas::SetSelectedText(const QString& text)
{
    CCanvasTextItem* item = m_selection.size() == 1 ? m_selection.front()->AsText() : nullptr;
    if (!item) return;
    if (item->GetText() == text) return;
    item->SetText(text);
    item->GrowToText(m_logicalRect);
    MarkModified();
    Redraw();
}

// Each selected text's box follows the new font. h is the height of one line: a positive font height
// is that already, a negative one (a character height, as the font dialog gives it) is not, so the
// line of the made font is taken; and the text's width is measured in the new font, not the old one.
// Otherwise a larger font leaves a box too low and too narrow for its own text.
void CPictureEditCanvas::SetSelectedFont(const CLogFont& font)
{
    m_newTextFont = font;
    for (CCanvasItem* item : m_selection) {
        CCanvasTextItem* text = item->AsText();
        if (!text) continue;
        if (!(text->LogFont() == font)) MarkModified();
        text->SetLogFont(font);
        const QSize line = text->MeasureOneLine();
        const int tw = line.width();
        const int h = font.lfHeight > 0 ? font.lfHeight : line.height();
        if (item->cy < h) {
            item->cx = Scaled(item->cx, h + 4, item->cy);
            item->cy = h + 4;
        } else if (item->cx < tw + 80) {
            item->cx = tw + 160;
        }
        if (item->cy > h + 4) {
            item->cx = Scaled(item->cx, h + 4, item->cy);
            item->cy = h + 4;
        } else if (item->cx > tw + 4) {
            item->cx = tw + 10;
        }
        // A box scaled with its height can stay narrower than the line: it would wrap into a second
        // line the box has no room for.
        if (item->cx < tw + 4) item->cx = tw + 10;
    }
    Redraw();
}

void CPictureEditCanvas::SetSelectedColor(uint32_t colour)
{
    for (CCanvasItem* item : m_selection) {
        CCanvasTextItem* text = item->AsText();
        if (!text || text->GetColor() == colour) continue;
        text->SetColor(colour);
        MarkModified();
    }
    Redraw();
}
