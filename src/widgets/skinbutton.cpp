/*
 * Paints and runs a push button that draws itself from up to three state images, or from a
 * coloured face and frame, plus a caption. The setters only store state and schedule a repaint;
 * paintEvent then hands the work to DrawItem, which layers face, frame, image, caption and focus
 * rectangle. The image is placed before the caption is drawn, because PlaceImage also cuts the
 * caption's rectangle. One hover flag links input to painting: mouseMoveEvent raises it,
 * CancelHover drops it, and the drawing methods pick images and colours by it. Setting images
 * resets the pressed offset, so a pressed style has to be chosen afterwards.
 */
#include "widgets/skinbutton.h"

#include "messages/posting.h"
#include "messages/usermessages.h"
#include "widgets/bitmapresource.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

// Reads the application palette on each call, so a changed palette shows at the next repaint. A
// value outside the enum gets the button face colour.
QColor SystemColor(SysColor which)
{
    const QPalette palette = QApplication::palette();
    switch (which) {
    case kColorBtnFace:
        return palette.color(QPalette::Button);
    case kColorBtnText:
        return palette.color(QPalette::ButtonText);
    case kColorBtnHighlight:
        return palette.color(QPalette::Light);
    case kColor3DLight:
        return palette.color(QPalette::Midlight);
    case kColorBtnShadow:
        return palette.color(QPalette::Dark);
    case kColor3DDkShadow:
        return palette.color(QPalette::Shadow);
    }
    return palette.color(QPalette::Button);
}

namespace {

// The image with its key pixels replaced: transparent (for the masked draw) or a solid fill.
QImage ReplaceKey(const QImage& image, QRgb key, std::optional<QRgb> fill)
{
    // Unpremultiplied ARGB32 keeps the colour channels as they are, so the comparison with the key
    // is exact.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull()) return out;
    const QRgb keyRgb = qRgb(qRed(key), qGreen(key), qBlue(key));
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Alpha is forced to opaque on both sides, so only red, green and blue decide a match.
            // A fill is made opaque too; without one the pixel becomes 0, fully transparent.
            if ((line[x] | 0xFF000000u) == keyRgb) line[x] = fill ? (*fill | 0xFF000000u) : 0u;
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The two light lines stop one pixel short, so the top-right and bottom-left corners belong to the
// bottomRight colour. For a 10 by 5 rectangle at 0,0 the top line covers x 0 to 8 and the right
// line covers x 9, y 0 to 4.
void FrameRect3D(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(bottomRight);
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

} // namespace

CSkinButton::CSkinButton(QWidget* parent) : QPushButton(parent)
{
    SetDefaultColors(false);
    // Without tracking, Qt sends moves only while a mouse button is held, and mouseMoveEvent could
    // not light the button under a passing pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
    // Connected in the constructor, so OnClicked takes the focus before slots that are connected
    // later run.
    connect(this, &QAbstractButton::clicked, this, &CSkinButton::OnClicked);
}

CSkinButton::~CSkinButton() = default;

int CSkinButton::LoadStateBitmaps(int hoverId, QRgb hoverKey, int normalId, QRgb normalKey, int pressedId,
                                  QRgb pressedKey)
{
    return SetStateBitmaps(LoadBitmapResource(hoverId), hoverKey, LoadBitmapResource(normalId), normalKey,
                           LoadBitmapResource(pressedId), pressedKey);
}

// The hover image is the required one: if it is null, all images are dropped and the call still
// returns kBtnOk, which makes this the way to clear them. Null normal or pressed images are
// allowed. The pressed offset goes back to zero here, whatever SetPressedStyle set before.
int CSkinButton::SetStateBitmaps(const QImage& hover, QRgb hoverKey, const QImage& normal, QRgb normalKey,
                                 const QImage& pressed, QRgb pressedKey)
{
    m_ptPressedOffset = QPoint(0, 0);
    FreeBitmaps();
    if (hover.isNull()) {
        update();
        return kBtnOk;
    }
    // The order must match the State enum, since i indexes m_bitmaps directly.
    const QImage* images[3] = {&hover, &normal, &pressed};
    const QRgb keys[3] = {hoverKey, normalKey, pressedKey};
    for (int i = 0; i < 3; ++i) {
        if (images[i]->isNull()) continue;
        StateBitmap& b = m_bitmaps[i];
        // RGB32 carries no alpha, so transparency comes from the key colour alone.
        b.image = images[i]->convertToFormat(QImage::Format_RGB32);
        b.key = keys[i];
        b.keyed = ReplaceKey(b.image, b.key, std::nullopt);
        b.disabled = ReplaceKey(b.image, b.key, kDisabledKeyFill);
        // All or nothing: one failed conversion drops the images already stored, so the button
        // never paints with a partial set.
        if (b.image.isNull() || b.keyed.isNull() || b.disabled.isNull()) {
            FreeBitmaps();
            update();
            return kBtnFailedMask;
        }
    }
    update();
    return kBtnOk;
}

void CSkinButton::FreeBitmaps()
{
    for (StateBitmap& b : m_bitmaps)
        b = StateBitmap();
}

void CSkinButton::SetTipText(const QString& text, bool activate)
{
    // A null string leaves the present tip and its active state alone; an empty but non-null one
    // replaces the text.
    if (text.isNull()) return;
    m_strTip = text;
    ActivateTip(activate);
}

// The text stays in m_strTip while the tip is off, so it can be switched on again without being
// passed in anew. Qt shows no tooltip for an empty string.
void CSkinButton::ActivateTip(bool activate)
{
    m_bTipActive = activate;
    setToolTip(activate ? m_strTip : QString());
}

int CSkinButton::SetCursorResource(int cursorId, bool repaint)
{
    // The old cursor goes first, so both id 0 and a failed load leave the button without a cursor
    // of its own.
    m_cursor.reset();
    unsetCursor();
    if (cursorId == 0) return kBtnOk;
    QCursor cursor;
    if (!LoadCursorResource(cursorId, &cursor)) return kBtnInvalidResource;
    m_cursor = cursor;
    setCursor(cursor);
    Repaint(repaint);
    return kBtnOk;
}

void CSkinButton::SetFlat(bool flat, bool repaint)
{
    m_bIsFlat = flat;
    Repaint(repaint);
}

// The values are read in PlaceImage: with a caption, 0 puts the image at the left, 1 at the top
// and 2 at the right, while 3 puts it in the top-left corner and leaves the caption the whole
// button.
int CSkinButton::SetAlign(int align, bool repaint)
{
    if (align < 0 || align > 3) return kBtnInvalidAlign;
    m_nAlign = align;
    Repaint(repaint);
    return kBtnOk;
}

// Style 0 shifts image and caption one pixel right and down while pressed, style 1 two pixels
// down. An unknown style keeps the old offset.
int CSkinButton::SetPressedStyle(int style, bool repaint)
{
    if (style == 0)
        m_ptPressedOffset = QPoint(1, 1);
    else if (style == 1)
        m_ptPressedOffset = QPoint(0, 2);
    else
        return kBtnInvalidPressedStyle;
    Repaint(repaint);
    return kBtnOk;
}

void CSkinButton::SetDrawBorder(bool draw, bool repaint)
{
    m_bDrawBorder = draw;
    Repaint(repaint);
}

// Decides which focus sign a flat button gets: the style's focus rectangle from DrawItem when set,
// otherwise DrawFocusMark from paintEvent.
void CSkinButton::SetFlatFocus(bool draw, bool repaint)
{
    m_bDrawFlatFocus = draw;
    Repaint(repaint);
}

// DrawItem reads the flag only to skip DrawFace; the frame is still drawn.
void CSkinButton::SetTransparent(bool repaint)
{
    // The parent's pixels show through an unfilled child, so there is no cache to keep.
    m_bDrawTransparent = true;
    Repaint(repaint);
}

void CSkinButton::SetDefaultColors(bool repaint)
{
    // The button's own palette carries the skin's button colours; a gradient face falls back to the
    // system face colour.
    const QPalette& own = palette();
    const QColor face = own.brush(QPalette::Button).style() == Qt::SolidPattern ? own.color(QPalette::Button)
                                                                                : SystemColor(kColorBtnFace);
    const QColor text = own.brush(QPalette::ButtonText).style() == Qt::SolidPattern
                            ? own.color(QPalette::ButtonText)
                            : SystemColor(kColorBtnText);
    // Even indexes are backgrounds and odd ones text colours, as in the StateColor enum. All six
    // are overwritten, including those set through SetStateColor.
    for (int i = 0; i < kStateColorCount; ++i)
        m_crColors[i] = i % 2 == 0 ? face : text;
    Repaint(repaint);
}

int CSkinButton::SetStateColor(int index, const QColor& color, bool repaint)
{
    if (index < 0 || index >= kStateColorCount) return kBtnInvalidIndex;
    m_crColors[index] = color;
    Repaint(repaint);
    return kBtnOk;
}

int CSkinButton::GetStateColor(int index, QColor* color) const
{
    if (index < 0 || index >= kStateColorCount) return kBtnInvalidIndex;
    if (color) *color = m_crColors[index];
    return kBtnOk;
}

int CSkinButton::OffsetStateColor(int index, int shade, bool repaint)
{
    if (index < 0 || index >= kStateColorCount) return kBtnInvalidIndex;
    if (shade < -255 || shade > 255) return kBtnBadParam;
    const QColor c = m_crColors[index];
    // One clamped amount for all three channels keeps the hue.
    int amount = shade;
    // For (200, 100, 50) and shade 80 the brightest channel leaves room for 55, giving (255, 155,
    // 105). With shade -80 the darkest channel allows -50, giving (150, 50, 0).
    if (shade > 0)
        amount = std::min(shade, 255 - std::max({c.red(), c.green(), c.blue()}));
    else if (shade < 0)
        amount = std::max(shade, -std::min({c.red(), c.green(), c.blue()}));
    m_crColors[index] = QColor(c.red() + amount, c.green() + amount, c.blue() + amount);
    Repaint(repaint);
    return kBtnOk;
}

// The hover image alone sets the size. The margin is zeroed so that a left- or right-aligned image
// touches the edge of the button.
void CSkinButton::SizeToContent()
{
    if (m_bitmaps[kHover].image.isNull()) return;
    m_ptImageMargin = QPoint(0, 0);
    resize(m_bitmaps[kHover].image.size());
}

// Types other than the two push-button ones, such as owner draw itself, leave the default flag as
// it was.
unsigned CSkinButton::OnSetStyle(unsigned style)
{
    const unsigned type = style & kBsTypeMask;
    if (type == kBsDefPushButton)
        m_bIsDefault = true;
    else if (type == kBsPushButton)
        m_bIsDefault = false;
    setDefault(m_bIsDefault);
    update();
    // Clearing 0x14 and setting 0x0B makes the five type bits exactly 0x0B whatever they were, so
    // 0x01 and 0x1F both end as 0x0B; the higher bits pass through.
    return (style & ~0x14u) | kBsOwnerDraw;
}

unsigned CSkinButton::OnGetDlgCode(unsigned baseCode) const
{
    return baseCode | (m_bIsDefault ? kDlgcDefPushButton : kDlgcUndefPushButton);
}

void CSkinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItem(painter);
    // A flat button draws no focus rectangle of its own, yet Tab must show where it stands.
    if (hasFocus() && m_bIsFlat && !m_bDrawFlatFocus) DrawFocusMark(painter);
}

// The skin's accent frame, two pixels wide as the storyboard's, with a light dotted line inside
// it: seen on the light pages and on the main dialog's dark face alike, over bitmaps and captions.
void CSkinButton::DrawFocusMark(QPainter& painter, QRect outer) const
{
    // A one-pixel pen draws a rectangle one pixel wider and taller than its size, hence the -1 to
    // stay inside the button.
    if (outer.isNull()) outer = rect().adjusted(0, 0, -1, -1);
    // The dotted line is inset by two on each side, so an outer width of 3 would give it a width
    // of -1.
    if (outer.width() < 4 || outer.height() < 4) return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgb(kFocusMarkColor), 1));
    painter.drawRect(outer);
    painter.drawRect(outer.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(outer.adjusted(2, 2, -2, -2));
    painter.restore();
}

void CSkinButton::DrawItem(QPainter& painter)
{
    const bool pressed = isDown();
    const bool focused = hasFocus();
    const bool disabled = !isEnabled();
    const QRect item = rect();
    // The mere presence of a pressed image turns off face and frame in every state, not just while
    // the button is down.
    if (m_bitmaps[kPressed].image.isNull()) {
        // A copy, because DrawFace may shrink the rectangle it is given, while the frame needs the
        // full one.
        QRect face = item;
        if (!m_bDrawTransparent) DrawFace(painter, face);
        DrawFrame(painter, item);
    }
    const QString caption = text();
    QRect captionRect = item;
    if (!m_bitmaps[kHover].image.isNull())
        DrawBitmapImage(painter, !caption.isEmpty(), item, &captionRect, pressed, disabled);
    if (!caption.isEmpty()) DrawCaption(painter, caption, item, &captionRect, pressed, disabled);
    if ((!m_bIsFlat || m_bDrawFlatFocus) && focused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = item.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CSkinButton::DrawFace(QPainter& painter, QRect& rect)
{
    if (!m_bIsFlat && (hasFocus() || m_bIsDefault)) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    // Hover or pressed outranks focus, and focus outranks normal. DrawCaption ranks its text
    // colours the same way, so the two must change together.
    const int index = (m_bMouseOnButton || isDown()) ? kBkHover : (hasFocus() ? kBkFocus : kBkNormal);
    painter.fillRect(rect, m_crColors[index]);
}

// A flat button has no frame at rest. With borders on it looks raised under the pointer and sunken
// while down, which is the same pair of colours swapped.
void CSkinButton::DrawFrame(QPainter& painter, const QRect& rect)
{
    const QColor highlight = SystemColor(kColorBtnHighlight), shadow = SystemColor(kColorBtnShadow);
    painter.setBrush(Qt::NoBrush);
    if (isDown()) {
        if (!m_bIsFlat) {
            painter.setPen(shadow);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        } else if (m_bDrawBorder) {
            FrameRect3D(painter, rect, shadow, highlight);
        }
        return;
    }
    if (!m_bIsFlat) {
        FrameRect3D(painter, rect, highlight, SystemColor(kColor3DDkShadow));
        FrameRect3D(painter, rect.adjusted(1, 1, -1, -1), SystemColor(kColor3DLight), shadow);
    } else if (m_bMouseOnButton && m_bDrawBorder) {
        FrameRect3D(painter, rect, highlight, shadow);
    }
}

// Returns where the image goes and, when there is a caption, narrows the caption's rectangle to
// the space left for alignments 0, 1 and 2. The pressed offset moves only the image here;
// DrawCaption applies it to the text itself.
QRect CSkinButton::PlaceImage(bool hasCaption, const QRect& item, QRect* caption, bool pressed,
                              QSize image) const
{
    const int w = image.width(), h = image.height();
    QRect r = item;
    const int centreX = item.left() + (item.width() - w) / 2;
    const int centreY = item.top() + (item.height() - h) / 2;
    switch (m_nAlign) {
    case 0:
        if (hasCaption) {
            r = QRect(item.left() + m_ptImageMargin.x(), centreY, w, h);
            // With margin 3 and a 20 pixel image the image covers x 3 to 22 and the caption starts
            // at 23.
            caption->setLeft(caption->left() + w + m_ptImageMargin.x());
        } else {
            r = QRect(centreX, centreY, w, h);
        }
        break;
    case 1:
        if (hasCaption) {
            r = QRect(centreX, m_ptImageMargin.y(), w, h);
            caption->setTop(caption->top() + h);
        } else {
            r = QRect(centreX, centreY, w, h);
        }
        break;
    case 2:
        if (hasCaption) {
            const int oldLeft = caption->left();
            caption->setLeft(m_ptImageMargin.x());
            // In a button 100 wide, with margin 3 and a 20 pixel image, the right edge goes from
            // 99 to 76 and the image starts at 77.
            caption->setRight(caption->right() - (m_ptImageMargin.x() + oldLeft + w));
            r = QRect(width() - m_ptImageMargin.x() - w, centreY, w, h);
        } else {
            r = QRect(centreX, item.top(), w, h);
        }
        break;
    default:
        r = QRect(item.topLeft(), image);
        break;
    }
    if (pressed) r.translate(m_ptPressedOffset);
    return r;
}

void CSkinButton::DrawBitmapImage(QPainter& painter, bool hasCaption, const QRect& item, QRect* caption,
                                  bool pressed, bool disabled)
{
    // Hover is the fallback: it stands in for a missing pressed or normal image. DrawItem calls
    // this only when it exists.
    const StateBitmap* chosen = &m_bitmaps[kHover];
    if (pressed) {
        if (!m_bitmaps[kPressed].image.isNull()) chosen = &m_bitmaps[kPressed];
    } else if (!m_bMouseOnButton && !m_bitmaps[kNormal].image.isNull()) {
        chosen = &m_bitmaps[kNormal];
    }
    // Needed even where the image ends up at the corner, since the call also cuts the caption's
    // rectangle.
    const QRect place = PlaceImage(hasCaption, item, caption, pressed, chosen->image.size());
    if (disabled && m_bShowDisabledBitmap) {
        painter.drawImage(place.topLeft(), chosen->disabled);
        return;
    }
    // With a pressed bitmap the image sits at the corner over what lies under the button.
    const QPoint at = m_bitmaps[kPressed].image.isNull() ? place.topLeft() : QPoint(0, 0);
    painter.drawImage(at, chosen->keyed);
}

void CSkinButton::DrawCaption(QPainter& painter, const QString& text, const QRect&, QRect* caption,
                              bool pressed, bool disabled)
{
    QRect r = *caption;
    // An image as wide as the button leaves no room for a caption beside it.
    if (r.width() <= 0 || r.height() <= 0) return;
    if (pressed) r.translate(m_ptPressedOffset);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    painter.setFont(font());
    if (disabled) {
        // The light copy, one pixel down and right, must come first so that the shaded text lies
        // over it and looks engraved.
        painter.setPen(SystemColor(kColorBtnHighlight));
        painter.drawText(r.translated(1, 1), flags, text);
        painter.setPen(SystemColor(kColorBtnShadow));
        painter.drawText(r, flags, text);
        return;
    }
    const int fg = (m_bMouseOnButton || pressed) ? kFgHover : (hasFocus() ? kFgFocus : kFgNormal);
    painter.setPen(m_crColors[fg]);
    painter.drawText(r, flags, text);
}

void CSkinButton::mouseMoveEvent(QMouseEvent* event)
{
    QPushButton::mouseMoveEvent(event);
    // With the left button held, an unlit button stays unlit, so a drag coming in from elsewhere
    // does not light it. A press dragged off this button cancels the hover, and coming back does
    // not restore it until the button is released.
    if ((event->buttons() & Qt::LeftButton) && !m_bMouseOnButton) return;
    // Posted before the flat test, so buttons that are not flat report the pointer too, though
    // they never light up.
    PostSkinButtonHover(parentWidget(), this);
    if (!m_bIsFlat) return;
    const QPoint inWindow = mapTo(window(), event->position().toPoint());
    // During a press Qt keeps sending moves from outside the button, so the position is checked.
    // childAt also rules out a spot where another widget lies on top.
    const bool underPointer =
        rect().contains(event->position().toPoint()) && window()->childAt(inWindow) == this;
    if (underPointer && (m_bAlwaysTrack || QApplication::activeWindow())) {
        if (!m_bMouseOnButton) {
            m_bMouseOnButton = true;
            update();
        }
    } else {
        CancelHover();
    }
}

void CSkinButton::CancelHover()
{
    if (m_bIsFlat && m_bMouseOnButton) {
        m_bMouseOnButton = false;
        update();
    }
}

void CSkinButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    CancelHover();
}

// Losing the focus puts the hover out even if the pointer is still over the button; the next mouse
// move lights it again.
void CSkinButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    CancelHover();
}

void CSkinButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        MoveFocusFromDisabled();
        CancelHover();
    } else if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        CancelHover();
    } else if (event->type() == QEvent::PaletteChange) {
        SetDefaultColors(true);
    }
}

// The focus chain is a ring, so the walk ends when it comes back to this button. The first
// enabled, unhidden widget under the same parent that accepts Tab gets the focus; if there is
// none, the parent does. A button without a parent does nothing.
void CSkinButton::MoveFocusFromDisabled()
{
    QWidget* parent = parentWidget();
    if (!parent) return;
    for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        if (next != parent && parent->isAncestorOf(next) && next->isEnabled() && next->isVisibleTo(parent) &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    parent->setFocus(Qt::OtherFocusReason);
}

void CSkinButton::OnClicked()
{
    setFocus(Qt::MouseFocusReason);
}
