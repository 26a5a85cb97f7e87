/*
 * Keeps a range, a position and a set of colours, and paints a bar from them. Setters store their
 * value and ask for an update; paintEvent then has ComputeGeometry turn size and position into
 * rectangles and draws background, rest, used part and caption in that order into an image that
 * goes to the window in one step. Subclasses can replace the background and caption steps. The
 * position is held between the bounds by SetPos, which range changes and steps also go through.
 */
#include "widgets/capacitybar.h"

#include "widgets/skinbutton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdlib>

namespace {

QColor Argb(QRgb argb)
{
    return QColor::fromRgba(argb);
}

QRgb WithAlpha(QRgb argb, int alpha)
{
    // Only the low 8 bits of alpha count, so 256 turns into 0, fully transparent.
    return (argb & 0x00FFFFFFu) | (static_cast<QRgb>(alpha & 0xFF) << 24);
}

// The gloss: a bell-shaped blend from the first to the second colour peaking at the focus.
void SetBellStops(QLinearGradient& gradient, QColor from, QColor to, double focus)
{
    // A gradient blends linearly between stops, so 17 of them approximate the curve. Each side of
    // the focus is scaled to its own width; at a full width away the weight is exp(-4.5), about
    // 0.01, so the ends are almost purely the first colour.
    constexpr int kStops = 16;
    for (int i = 0; i <= kStops; ++i) {
        const double t = double(i) / kStops;
        const double width = t < focus ? focus : 1.0 - focus;
        const double d = width > 0 ? (t - focus) / width : 0.0;
        const double b = std::exp(-4.5 * d * d);
        auto mix = [&](int a, int c) { return int(std::lround(a + (c - a) * b)); };
        gradient.setColorAt(t, QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                                      mix(from.blue(), to.blue()), mix(from.alpha(), to.alpha())));
    }
}

} // namespace

CCapacityBar::CCapacityBar(QWidget* parent)
    : QProgressBar(parent), m_crBackground(SystemColor(kColorBtnFace).rgb() | 0xFF000000u),
      m_crText(SystemColor(kColorBtnText).rgb() | 0xFF000000u)
{
    setTextVisible(false);
    // The base class is only kept in step. Painting reads m_nPos and the bounds here, so move the
    // bar with SetPos and SetRange32: a plain QProgressBar::setValue leaves them unchanged.
    QProgressBar::setRange(m_nLower, m_nUpper);
    QProgressBar::setValue(m_nPos);
}

void CCapacityBar::SetRange32(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
    // Taken in 64 bits because the difference of two ints can overflow an int. An empty range
    // counts as 1, which keeps the percentage from dividing by zero.
    const long long span = std::llabs(static_cast<long long>(upper) - lower);
    m_nSpan = span == 0 ? 1 : static_cast<int>(std::min<long long>(span, INT32_MAX));
    QProgressBar::setRange(lower, std::max(lower, upper));
    // Fits the old position into the new bounds: 80 becomes 50 when the range shrinks to 0..50.
    SetPos(m_nPos);
}

void CCapacityBar::SetRange(short lower, short upper)
{
    SetRange32(lower, upper);
}

void CCapacityBar::SetPos(int pos)
{
    pos = std::max(pos, m_nLower);
    pos = std::min(pos, m_nUpper);
    m_nPos = pos;
    QProgressBar::setValue(pos);
    update();
}

void CCapacityBar::StepIt()
{
    long long next = static_cast<long long>(m_nPos) + m_nStep;
    // The excess over the upper bound is carried on from the lower one: in 20..100, position 95
    // with step 10 gives 105, then 25. A negative step does not wrap; SetPos stops it at the lower
    // bound.
    if (next > m_nUpper) next = next + m_nLower - m_nUpper;
    SetPos(static_cast<int>(std::clamp<long long>(next, INT32_MIN, INT32_MAX)));
}

void CCapacityBar::SetFillColor(QRgb argb, bool repaint)
{
    m_crFill = argb;
    Repaint(repaint);
}

void CCapacityBar::SetRemainderColor(QRgb argb, bool repaint)
{
    m_crRemainder = argb;
    Repaint(repaint);
}

void CCapacityBar::SetOutlineColor(QRgb argb, bool repaint)
{
    m_crOutline = argb;
    Repaint(repaint);
}

void CCapacityBar::SetTextColor(QRgb argb, bool repaint)
{
    m_crText = argb;
    Repaint(repaint);
}

void CCapacityBar::SetBackgroundColor(QRgb argb, bool repaint)
{
    m_crBackground = argb;
    Repaint(repaint);
}

void CCapacityBar::SetColors(QRgb fill, QRgb remainder, QRgb outline, QRgb text, QRgb background,
                             bool repaint)
{
    m_crFill = fill;
    m_crRemainder = remainder;
    m_crOutline = outline;
    m_crText = text;
    m_crBackground = background;
    Repaint(repaint);
}

void CCapacityBar::SetShowCaption(bool show, bool repaint)
{
    m_bShowCaption = show;
    Repaint(repaint);
}

void CCapacityBar::SetDrawOutlines(bool draw, bool repaint)
{
    m_bDrawOutlines = draw;
    Repaint(repaint);
}

void CCapacityBar::SetAlpha(int alpha, bool repaint)
{
    m_crFill = WithAlpha(m_crFill, alpha);
    m_crRemainder = WithAlpha(m_crRemainder, alpha);
    m_crOutline = WithAlpha(m_crOutline, alpha);
    m_crText = WithAlpha(m_crText, alpha);
    Repaint(repaint);
}

void CCapacityBar::SetTransparent(bool repaint)
{
    m_bTransparent = true;
    m_background = QImage();
    Repaint(repaint);
}

int CCapacityBar::SetBackgroundFromImage(const QImage& parentPixels)
{
    if (!m_bTransparent || parentPixels.isNull()) return 1;
    // geometry() is in the parent's coordinates, so the picture has to start at the parent's top
    // left corner. The copy is not renewed when the bar moves or changes size; call this again
    // then.
    m_background = parentPixels.copy(geometry());
    update();
    return 0;
}

QString CCapacityBar::CaptionText() const
{
    if (!m_bShowCaption || !parentWidget()) return QString();
    return QString::asprintf("Total: %.2fMB used:%.2fMB ", double(m_nUpper), double(m_nPos));
}

CapacityBarGeometry CCapacityBar::ComputeGeometry(QSize client, bool horizontal, int position, int lower,
                                                  int span)
{
    CapacityBarGeometry g;
    g.horizontal = horizontal;
    const int w = client.width(), h = client.height();
    // One pixel is held back on the right and bottom, since an outline along those edges reaches
    // half a pixel beyond them.
    g.full = QRect(0, 0, std::max(0, w - 1), std::max(0, h - 1));
    if (horizontal)
        g.body = QRect(0, 0, std::max(0, w - 1 - kCapLength), std::max(0, h - 1));
    else
        g.body = QRect(0, kCapLength, std::max(0, w - 1), std::max(0, h - 1 - kCapLength));
    // Counted from the lower bound, so a range that starts above 0 starts empty too.
    const double percent = (static_cast<double>(position) - lower) * (100.0 / std::max(1, span));
    // Cut to a whole percent, so the fill moves in hundredths of the body. A 211x21 horizontal bar
    // at 30 in 20..60 has a body 200 wide, 25 percent, a used part of 50 and a rest of 150.
    g.percent = std::clamp(static_cast<int>(percent), 0, 100);
    const int length = horizontal ? g.body.width() : g.body.height();
    g.filled = static_cast<int>(static_cast<float>(length) * 0.01f * static_cast<float>(g.percent));
    g.filled = std::clamp(g.filled, 0, length);
    const QRect& b = g.body;
    if (horizontal) {
        g.filledPart = QRect(b.left(), b.top(), g.filled, b.height());
        g.remainder = QRect(b.left() + g.filled, b.top(), b.width() - g.filled, b.height());
        g.cap = QRect(b.left() + b.width(), b.top(), kCapLength, b.height());
    } else {
        // A vertical bar fills from the bottom, so the rest lies on top, next to the cap.
        g.remainder = QRect(b.left(), b.top(), b.width(), b.height() - g.filled);
        g.filledPart = QRect(b.left(), b.top() + b.height() - g.filled, b.width(), g.filled);
        g.cap = QRect(0, 0, b.width(), kCapLength);
    }
    return g;
}

CapacityBarGeometry CCapacityBar::Geometry() const
{
    return ComputeGeometry(size(), orientation() == Qt::Horizontal, m_nPos, m_nLower, m_nSpan);
}

QRgb CCapacityBar::ShadeColor(QRgb argb, int kind)
{
    double factor = 1.0;
    switch (kind) {
    case 0:
        factor = 0.7;
        break;
    case 1:
        factor = 0.5;
        break;
    case 2:
        factor = 0.8;
        break;
    case 3:
        factor = 0.4;
        break;
    default:
        break;
    }
    // The factor acts on one half of the channel and the other half stays: 200 with factor 0.8
    // gives 80 + 100 = 180, not 160.
    auto shade = [factor](int channel) { return static_cast<int>(factor * channel * 0.5 + channel / 2); };
    return qRgba(shade(qRed(argb)), shade(qGreen(argb)), shade(qBlue(argb)), qAlpha(argb));
}

void CCapacityBar::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0) return;
    QImage offscreen(size(), QImage::Format_ARGB32_Premultiplied);
    offscreen.fill(Qt::transparent);
    {
        QPainter p(&offscreen);
        p.setRenderHint(QPainter::Antialiasing, true);
        if (m_bTransparent) {
            if (!m_background.isNull()) p.drawImage(QPoint(0, 0), m_background);
        } else {
            DrawBackground(p, rect());
        }
        const CapacityBarGeometry g = Geometry();
        const bool outlines = m_bDrawOutlines;
        // The rest comes first because the used part's far face reaches kCapLength into it and
        // must lie on top. The rest shows a near face only at 0 percent, when no used part covers
        // that end.
        DrawBarSegment(p, g.remainder, m_crRemainder, g.horizontal,
                       {outlines, g.percent == 0, outlines && g.percent == 0, false});
        if (g.percent > 0)
            DrawBarSegment(p, g.filledPart, m_crFill, g.horizontal, {outlines, false, false, outlines});
        if (outlines) {
            // The rest is drawn without an outline on its far face; this adds it, after the used
            // part, which covers the same place at 100 percent.
            p.setPen(QPen(Argb(m_crOutline), 1.0));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(g.cap);
        }
        DrawCaption(p, g.percent, g.full, g.remainder, g.filledPart, g.horizontal);
    }
    QPainter window(this);
    window.drawImage(QPoint(0, 0), offscreen);
}

void CCapacityBar::DrawBackground(QPainter& painter, const QRect& rect)
{
    // Restoring keeps the Source mode away from the segments, whose translucent gloss has to
    // blend.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, Argb(m_crBackground));
    painter.restore();
}

void CCapacityBar::DrawBarSegment(QPainter& p, const QRect& r, QRgb color, bool horizontal,
                                  SegmentStyle style)
{
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const QRectF farEnd =
        horizontal ? QRectF(x + w, y, kCapLength, h) : QRectF(x, y - kCapLength, w, kCapLength);
    const QRectF nearEnd =
        horizontal ? QRectF(x, y, kCapLength, h) : QRectF(x, y + h - kCapLength, w, kCapLength);
    // The near end bulges outwards; the far end is hollowed where its ellipse sits.
    QPainterPath body;
    // Angles run counterclockwise from three o'clock. The path follows the left half of the far
    // ellipse from bottom to top, then the left half of the near one back down, so both ends curve
    // the same way.
    if (horizontal) {
        body.arcMoveTo(farEnd, -90);
        body.arcTo(farEnd, -90, -180);
        body.arcTo(nearEnd, 90, 180);
    } else {
        body.arcMoveTo(farEnd, 0);
        body.arcTo(farEnd, 0, -180);
        body.arcTo(nearEnd, 180, 180);
    }
    body.closeSubpath();
    const QPen outline(Argb(m_crOutline), 1.0);
    p.setPen(Qt::NoPen);
    p.fillPath(body, Argb(color));
    QLinearGradient gloss = horizontal ? QLinearGradient(QPointF(x, y + h), QPointF(x, y))
                                       : QLinearGradient(QPointF(x + w, y), QPointF(x, y));
    SetBellStops(gloss, Argb(0x64808080), Argb(0x64FFFFFF), 0.7);
    p.fillPath(body, gloss);
    if (style.outlineBody) p.strokePath(body, outline);
    if (style.nearCap) {
        p.setPen(style.outlineNear ? outline : QPen(Qt::NoPen));
        p.setBrush(Argb(ShadeColor(color, 3)));
        p.drawEllipse(nearEnd);
    }
    p.setPen(style.outlineFar ? outline : QPen(Qt::NoPen));
    p.setBrush(Argb(ShadeColor(color, 2)));
    p.drawEllipse(farEnd);
}

void CCapacityBar::DrawCaption(QPainter& painter, int, const QRect& full, const QRect&, const QRect&, bool)
{
    const QString text = CaptionText();
    if (text.isEmpty()) return;
    // The parent is known to exist here, because CaptionText is empty without one.
    QFont font = parentWidget()->font();
    font.setStyle(QFont::StyleNormal);
    font.setWeight(QFont::Normal);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(Argb(m_crText));
    painter.drawText(full, Qt::AlignCenter, text);
}
