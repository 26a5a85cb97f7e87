/*
 * Paints storyboard cells and keeps the texts and bitmaps they show. A CSlideCell is built from
 * picture and text elements whose rectangles are relative to the cell; the x and y passed down
 * through the Draw methods move them to their place on the widget. The Refresh methods copy values
 * out of a CSlideImageItem, so painting needs no access to the project, but a cell shows a model
 * change only after the matching Refresh call. Selection is passed in by the choice of Draw or
 * DrawSelected, not read from m_bSelected.
 */
#include "app/pages/effects/storyboardcell.h"

#include "app/pages/effects/effectcovers.h"
#include "model/slideimageitem.h"

#include <QPainter>

namespace {

const QColor kFrameColour(0xD3, 0xD3, 0xD3);
const QColor kSelectedFill(0x00, 0x00, 0xFF);
const QColor kMarkerColour(0xFF, 0xD7, 0x00);
// About half transparent (0x80 of 0xFF), so the cover stays visible under the highlight.
const QColor kHighlightColour(0x00, 0x00, 0xFF, 0x80);

// Arial 9 pt at the 96 dpi the cell sizes were laid out for.
const QFont& LabelFont()
{
    // Created on first use rather than at program start, when the Qt application object does not
    // exist yet.
    static const QFont font = [] {
        QFont f(QStringLiteral("Arial"));
        // 9 pt at 96 dpi is 9 * 96 / 72 = 12 pixels. A pixel size keeps the text fitting the fixed
        // 13-pixel labels at any screen resolution.
        f.setPixelSize(12);
        f.setStyleHint(QFont::SansSerif);
        return f;
    }();
    return font;
}

QImage WhiteBitmap(int cx, int cy)
{
    QImage bitmap(cx, cy, QImage::Format_RGB32);
    // A new QImage has undefined contents, so it has to be filled before it is shown.
    bitmap.fill(Qt::white);
    return bitmap;
}

} // namespace

void CStoryboardCell::DrawFrame(QPainter& painter, int x, int y) const
{
    if (!m_bFrame) return;
    const int left = x + m_rect.x(), top = y + m_rect.y();
    // The right line lies on the last column, the bottom line one row below the rectangle. For the
    // transition picture at 6, 25, 40 by 30 that is column 45 and row 55, just above the time
    // label at row 56.
    const int right = left + m_rect.width() - 1, bottom = top + m_rect.height();
    painter.setPen(kFrameColour);
    painter.drawLine(left, top, right, top);
    painter.drawLine(right, top, right, bottom);
    painter.drawLine(left, bottom, right, bottom);
    painter.drawLine(left, top, left, bottom);
}

void CStoryboardCell::Draw(QPainter& painter, int x, int y) const
{
    DrawFrame(painter, x, y);
}

// Any overlap counts; the rectangle need not lie wholly inside.
bool CStoryboardCell::HitTestRect(int x, int y, int cx, int cy) const
{
    return m_rect.intersects(QRect(x, y, cx, cy));
}

bool CStoryboardCell::HitTestPoint(int x, int y) const
{
    return m_rect.contains(x, y);
}

// Draws nothing by default; an element with a look of its own for selection overrides it. Picture
// elements do not, and CSlideCell calls their Draw in both states.
void CStoryboardCell::DrawSelected(QPainter&, int, int) const {}

CCellPictureElement::CCellPictureElement(int x, int y, int cx, int cy)
    : CStoryboardCell(x, y, cx, cy, true), m_bitmap(WhiteBitmap(cx, cy))
{
}

// The frame comes last because its top, left and right lines lie on the bitmap's own edge pixels.
void CCellPictureElement::Draw(QPainter& painter, int x, int y) const
{
    painter.drawImage(m_rect.translated(x, y), m_bitmap);
    DrawFrame(painter, x, y);
}

CCellTextElement::CCellTextElement(int x, int y, int cx, int cy, bool frame, int alignment, QColor colour)
    : CStoryboardCell(x, y, cx, cy, frame), m_nAlignment(alignment), m_colour(colour)
{
}

void CCellTextElement::DrawText(QPainter& painter, int x, int y, const QColor& colour) const
{
    static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // An alignment outside 0 to 2 falls back to left instead of reading past the table.
    const Qt::Alignment align = kAlign[m_nAlignment >= 0 && m_nAlignment <= 2 ? m_nAlignment : 0];
    painter.setFont(LabelFont());
    painter.setPen(colour);
    painter.drawText(m_rect.translated(x, y), int(align | Qt::AlignVCenter | Qt::TextSingleLine), m_strText);
    DrawFrame(painter, x, y);
}

void CCellTextElement::Draw(QPainter& painter, int x, int y) const
{
    DrawText(painter, x, y, m_colour);
}

void CCellTextElement::DrawSelected(QPainter& painter, int x, int y) const
{
    // A selected cell is filled blue: dark label colours would vanish on it, so they turn white.
    QColor opaque = m_colour;
    // Lightness ignores alpha, so a see-through colour could pass the test below and still be
    // faint on the blue; it is made solid first.
    opaque.setAlpha(0xFF);
    DrawText(painter, x, y, opaque.lightness() < 128 ? QColor(Qt::white) : opaque);
}

// The sample times remain on placeholders; a picture cell overwrites them in its own constructor.
CSlideCell::CSlideCell(int index) : CStoryboardCell(0, 0, StoryboardCellWidth, StoryboardCellHeight, false)
{
    m_transitionTime.m_strText = QStringLiteral("10\"");
    m_pictureTime.m_strText = QStringLiteral("60\"");
    m_start.m_strText = QStringLiteral("00:00:00");
    SetIndex(index);
}

// Starts as a placeholder, then the three Refresh calls replace its sample texts. The default
// image is drawn unscaled, unlike a thumbnail, so it should already have the element's 80 by 60
// size.
CSlideCell::CSlideCell(const CSlideImageItem& picture, int index, const QImage& defaultImage)
    : CSlideCell(index)
{
    m_bPicture = true;
    QPainter p(&m_picture.m_bitmap);
    if (picture.HasThumbnail())
        DrawThumbnail(p, picture.m_thumbnail);
    else
        p.drawImage(0, 0, defaultImage);
    p.end();
    RefreshTransitionPicture(picture);
    RefreshTransitionTime(picture);
    RefreshPictureTime(picture);
}

// Sets the number and its label together so that they cannot differ.
void CSlideCell::SetIndex(int index)
{
    m_nIndex = index;
    m_index.m_strText = QString::number(index);
}

// The side changes only for a point inside one of the two parts: column 20 gives left, column 94
// right. A point outside the cell, possible while auto-scrolling, keeps the previous side.
void CSlideCell::SetDropMarker(bool on, QPoint cellPoint)
{
    m_bMarker = on;
    if (HitTransitionPart(cellPoint))
        m_bMarkerLeft = true;
    else if (HitPicturePart(cellPoint))
        m_bMarkerLeft = false;
}

// Written as a bare number because the same text is put into the digits-only edit.
void CSlideCell::RefreshPictureTime(const CSlideImageItem& picture)
{
    m_pictureTime.m_strText = QString::number(picture.m_setting.m_effect.m_nStillTime);
    m_start.m_strText = picture.GetStartTimeText();
}

void CSlideCell::RefreshTransitionTime(const CSlideImageItem& picture)
{
    m_transitionTime.m_strText = QString::number(picture.m_setting.m_effect.m_nTransitionTime);
    // A transition time moves every later start time too.
    m_start.m_strText = picture.GetStartTimeText();
}

void CSlideCell::RefreshTransitionPicture(const CSlideImageItem& picture)
{
    // Wiped first, so that a type without a cover shows white rather than the previous
    // transition's picture.
    m_transitionPicture.m_bitmap.fill(Qt::white);
    const QImage* cover = EffectCoverForType(picture.m_setting.m_effect.Transition().GetType());
    if (!cover || cover->isNull()) return;
    QPainter p(&m_transitionPicture.m_bitmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(m_transitionPicture.m_bitmap.rect(), *cover);
}

// Without a thumbnail the bitmap stays as it is, be it the default image or an earlier thumbnail.
void CSlideCell::ReloadPicture(const CSlideImageItem& picture)
{
    if (!picture.HasThumbnail()) return;
    QPainter p(&m_picture.m_bitmap);
    DrawThumbnail(p, picture.m_thumbnail);
}

// The photos page may have drawn the thumbnail larger than the cell (another size class, or the
// editor's Save at the list's size): it is fitted into the cell, never cut.
void CSlideCell::DrawThumbnail(QPainter& p, const QImage& thumbnail)
{
    const QSize cell = m_picture.m_bitmap.size();
    // Both sides must fit: 160 by 60 in an 80 by 60 cell is the right height but still gets
    // scaled. A thumbnail that fits is drawn at its own size from the top left corner.
    if ((thumbnail.width() <= cell.width() && thumbnail.height() <= cell.height()) || thumbnail.isNull()) {
        p.drawImage(0, 0, thumbnail);
        return;
    }
    const CThumbnailPlacement place =
        PlaceThumbnail(cell.width(), cell.height(), thumbnail.width(), thumbnail.height());
    // The fitted picture may leave bands at the edges, where the previous image would otherwise
    // show.
    p.fillRect(QRect(QPoint(0, 0), cell), Qt::white);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(place.x, place.y, place.cx, place.cy), thumbnail);
}

void CSlideCell::DrawElements(QPainter& painter, int x, int y, bool selected) const
{
    painter.setPen(kFrameColour);
    // Column 50 separates the transition part from the picture part and belongs to neither in the
    // hit tests; column 137 closes the cell on the right.
    painter.drawLine(x + 50, y, x + 50, y + 98);
    painter.drawLine(x + 137, y, x + 137, y + 98);
    m_picture.Draw(painter, x, y);
    m_transitionPicture.Draw(painter, x, y);
    for (const CCellTextElement* label : {&m_transitionTime, &m_pictureTime, &m_start, &m_index}) {
        if (selected)
            label->DrawSelected(painter, x, y);
        else
            label->Draw(painter, x, y);
    }
}

// The fill comes first and the marks last, so that the elements cannot cover them.
void CSlideCell::DrawCell(QPainter& painter, int x, int y, bool selected) const
{
    painter.fillRect(QRect(x, y, StoryboardCellWidth, StoryboardCellHeight),
                     selected ? kSelectedFill : Qt::white);
    DrawElements(painter, x, y, selected);
    // Two pixels wide, at columns 1 and 2 or 136 and 137. A selected cell shows none, as it cannot
    // be a drop target.
    if (m_bMarker && !selected)
        painter.fillRect(QRect(x + (m_bMarkerLeft ? 1 : 136), y, 2, StoryboardCellHeight), kMarkerColour);
    // The same rectangle as m_transitionPicture and HitTransitionPicture; the three have to change
    // together.
    if (m_bTransitionHighlight) painter.fillRect(QRect(x + 6, y + 25, 40, 30), kHighlightColour);
}

void CSlideCell::Draw(QPainter& painter, int x, int y) const
{
    DrawCell(painter, x, y, false);
}

void CSlideCell::DrawSelected(QPainter& painter, int x, int y) const
{
    DrawCell(painter, x, y, true);
}
