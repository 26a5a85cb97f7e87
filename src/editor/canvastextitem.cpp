#include "editor/canvastextitem.h"

#include "imagekit/fontmapping.h"
#include "imagekit/ximage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {
constexpr uint8_t kDefaultCharset = 1;
constexpr int kTabChars = 8;
// Room left beside the widest line, as the font change leaves it.
constexpr int kTextMargin = 10;

QFont MakeFont(const CLogFont& lf, bool* created)
{
    return FontFromLogicalFont(lf.lfFaceName, lf.lfHeight, lf.lfWeight, lf.lfItalic != 0, lf.lfUnderline != 0,
                               created);
}

// The font to draw with: the item's own, or Arial 24 from now on when that cannot be made.
QFont CreateOrFallBack(CLogFont& lf)
{
    bool created = false;
    QFont font = MakeFont(lf, &created);
    if (created) return font;
    lf = CLogFont{};
    lf.lfFaceName = QStringLiteral("Arial");
    lf.lfCharSet = kDefaultCharset;
    lf.lfWeight = 400;
    lf.lfHeight = 24;
    return MakeFont(lf, nullptr);
}

// The text laid out as it is drawn: word-wrapped at the width, each line centred, lines one below the
// other from 0. Each line goes to visit until it answers false; the result is the height of all lines.
qreal LayOutLines(const QString& text, const QFont& font, int width,
                  const std::function<bool(const QTextLine&)>& visit)
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(kTabChars * QFontMetricsF(font).averageCharWidth());
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    qreal top = 0;
    for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, top));
            top += line.height();
        }
        layout.endLayout();
        if (layout.lineCount() == 0) top += QFontMetricsF(font).height();
        for (int i = 0; i < layout.lineCount(); ++i)
            if (!visit(layout.lineAt(i))) return top;
    }
    return top;
}

// Lines drawn from the top while the whole line fits in the box. The first line is drawn in any case
// (clipped): a box a little lower than its font, as a font dialog's character height gives it, must
// not show an empty frame.
void DrawWrapped(QPainter& dc, const QRect& box, const QString& text, const QFont& font)
{
    LayOutLines(text, font, box.width(), [&](const QTextLine& line) {
        if (line.y() > 0 && line.y() + line.height() > box.height()) return false;
        line.draw(&dc, box.topLeft());
        return true;
    });
}

// The width of the longest line the text holds before any wrap.
int WidestLine(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& line : QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return int(std::ceil(widest));
}
int OneLineWidth(QString text, const QFont& font)
{
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return QFontMetrics(font).horizontalAdvance(text);
}
} // namespace

CLogFont DefaultTextLogFont()
{
    CLogFont font;
    font.lfFaceName = QStringLiteral("Arial");
    font.lfHeight = 16;
    font.lfWeight = 400;
    font.lfCharSet = kDefaultCharset;
    return font;
}

CCanvasTextItem::CCanvasTextItem()
{
    m_nKind = kCanvasText;
}

CCanvasTextItem::CCanvasTextItem(const QRect& rect, const QString& text, const CLogFont& font,
                                 uint32_t colour, int weight, uint8_t italic)
    : m_crColor(colour), m_strText(text), m_logFont(font)
{
    x = rect.x();
    y = rect.y();
    cx = rect.width();
    cy = rect.height();
    m_nKind = kCanvasText;
    m_logFont.lfWeight = weight;
    m_logFont.lfItalic = italic;
}

CCanvasTextItem::CCanvasTextItem(const QRect& rect, uint32_t colour, const QString& text)
    : m_crColor(colour), m_strText(text), m_logFont(DefaultTextLogFont())
{
    x = rect.x();
    y = rect.y();
    cx = rect.width();
    cy = rect.height();
}

void CCanvasTextItem::Draw(QPainter& dc, int dx, int dy)
{
    const QRect box(x + dx, y + dy, cx, cy);
    const QFont font = CreateOrFallBack(m_logFont);
    dc.save();
    dc.setPen(ColorFromColorRef(m_crColor));
    dc.setClipRect(box);
    if (cx > 0 && cy > 0) DrawWrapped(dc, box, m_strText, font);
    dc.restore();
    m_nTextWidth = OneLineWidth(m_strText, font);
}

QSize CCanvasTextItem::MeasureOneLine()
{
    const QFont font = CreateOrFallBack(m_logFont);
    m_nTextWidth = OneLineWidth(m_strText, font);
    return QSize(m_nTextWidth, int(std::ceil(QFontMetricsF(font).height())));
}

void CCanvasTextItem::FitWidthToText()
{
    cx = m_nTextWidth + kTextMargin;
    GrowHeightToFont();
}

void CCanvasTextItem::GrowToText(const QRect& bounds)
{
    const QFont font = CreateOrFallBack(m_logFont);
    cx = std::min(std::max(cx, WidestLine(m_strText, font) + kTextMargin), bounds.width());
    const int height =
        int(std::ceil(LayOutLines(m_strText, font, cx, [](const QTextLine&) { return true; })));
    cy = std::min(std::max(cy, height), bounds.height());
    x = std::clamp(x, bounds.left(), bounds.left() + bounds.width() - cx);
    y = std::clamp(y, bounds.top(), bounds.top() + bounds.height() - cy);
    m_nTextWidth = OneLineWidth(m_strText, font);
}

void CCanvasTextItem::GrowHeightToFont()
{
    cy = std::max(cy, std::abs(m_logFont.lfHeight));
}

std::unique_ptr<CEditRecord> CCanvasTextItem::MakeStoredRecord() const
{
    auto record = std::make_unique<CTextEditRecord>();
    record->m_nKind = kEditText;
    record->m_strText = m_strText;
    record->x = x;
    record->y = y;
    record->cx = cx;
    record->cy = cy;
    record->m_logFont = m_logFont;
    record->m_szFontName = m_logFont.lfFaceName.left(31);
    record->m_nFontHeight = m_logFont.lfHeight;
    record->m_nFontWeight = m_logFont.lfWeight;
    record->m_bFontItalic = m_logFont.lfItalic;
    record->m_crFontColor = m_crColor;
    return record;
}
