/*
 * Shows a speech-balloon window whose pointer tip touches a given screen point, one balloon at a
 * time. Show places the window, cuts its shape from a rounded body and a triangle, and starts the
 * timer. Timeout, a left or right click and Hide all go through Dismiss, which closes the window
 * and leaves its deletion to Qt. The file-level flag stays set until the destructor runs, so a new
 * balloon is refused until the old object is really gone.
 */
#include "widgets/balloontip.h"

#include "platform/uiservices.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>
#include <limits>

namespace {

// Set while a balloon object exists, cleared by its destructor.
bool g_BalloonShowing = false;
// Identifies the live balloon for Current and Hide, and becomes null by itself when the object is
// destroyed.
QPointer<CBalloonTip> g_currentBalloon;

// Converts the path's fill polygons to integer points and unites them, since a window mask needs a
// pixel region.
QRegion PathRegion(const QPainterPath& path)
{
    QRegion region;
    for (const QPolygonF& polygon : path.toFillPolygons())
        region += QRegion(polygon.toPolygon());
    return region;
}

} // namespace

const QColor CBalloonTip::kFillColour(249, 254, 188);
const QColor CBalloonTip::kTextColour(255, 0, 0);

CBalloonTip::CBalloonTip(const QString& text, const QFont& font, bool pointerDown, QWidget* owner)
    // A window of the owner's (transient for it): a window outside a running modal dialog's
    // family gets no input at all.
    : QWidget(owner ? owner->window() : nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_strText(text), m_bPointerDown(pointerDown), m_font(font)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("BalloonTip"));
    g_BalloonShowing = true;
    g_currentBalloon = this;
}

CBalloonTip::~CBalloonTip()
{
    g_BalloonShowing = false;
}

bool CBalloonTip::IsShowing()
{
    return g_BalloonShowing;
}

CBalloonTip* CBalloonTip::Current()
{
    return g_currentBalloon.data();
}

// Puts the pointer tip, 65% (down) or 35% (up) across the width, on the anchor. For a downward
// pointer at (500, 300) and size 200 x 100, left is 500 - 130 = 370 and top is 200. The -1 terms
// are there because QRect's corner points are inclusive.
QRect CBalloonTip::WindowRectFor(int x, int y, int w, int h, bool pointerDown)
{
    if (pointerDown) {
        const int left = static_cast<int>(x - 0.65 * w);
        const int right = static_cast<int>(x + 0.35 * w);
        return QRect(QPoint(left, y - h), QPoint(right - 1, y - 1));
    }
    const int left = static_cast<int>(x - 0.35 * w);
    const int right = static_cast<int>(x + 0.65 * w);
    return QRect(QPoint(left, y), QPoint(right - 1, y + h - 1));
}

// Returns null if a balloon still exists or its shape is empty. The returned object deletes itself
// on closing, so callers must not delete it and should close it through Hide.
CBalloonTip* CBalloonTip::Show(int anchorX, int anchorY, int width, int height, const QString& text,
                               const QFont& font, int seconds, bool pointerDown, QWidget* owner)
{
    if (g_BalloonShowing) return nullptr;
    auto* tip = new CBalloonTip(text, font, pointerDown, owner);
    // The window has no caption or frame, so the rectangle is the client area and the pointer's
    // tip lands on the anchor.
    tip->setGeometry(WindowRectFor(anchorX, anchorY, width, height, pointerDown));
    // Needs the geometry set above, because the regions are computed from the window's current
    // size.
    if (!tip->CreateRegions()) {
        ShowMessage(QString::fromLatin1(kRegionError), QString(), kMbOk, kMbIconError);
        delete tip;
        return nullptr;
    }
    // Capping the seconds at 2147483 keeps the product with 1000 inside an int. Zero or negative
    // values close the balloon as soon as the event loop handles the timer.
    tip->m_timer.start(qBound(0, seconds, std::numeric_limits<int>::max() / 1000) * 1000, tip);
    tip->show();
    return tip;
}

void CBalloonTip::Hide(CBalloonTip* tip)
{
    // Compared by address only: a pointer to a balloon that deleted itself is never dereferenced.
    if (!tip || !g_BalloonShowing || tip != g_currentBalloon.data()) return;
    tip->Dismiss();
}

// The body takes three quarters of the height and the triangle overlaps it, so the union has no
// gap. At 200 x 100 pointing down, the body ends at y = 75, while the triangle runs from y = 60 to
// its tip at (130, 100).
bool CBalloonTip::CreateRegions()
{
    const double w = width();
    const double h = height();
    QPainterPath body;
    QPolygonF pointer;
    if (m_bPointerDown) {
        body.addRoundedRect(QRectF(0, 0, w, h - 0.25 * h), 0.09 * w, 0.125 * h);
        pointer << QPointF(0.93 * w, h - 0.4 * h) << QPointF(0.65 * w, h) << QPointF(0.7 * w, h - 0.4 * h);
        m_rcText = QRect(QPoint(int(0.1 * w), int(0.1 * h)), QPoint(int(0.9 * w) - 1, int(0.7 * h) - 1));
    } else {
        body.addRoundedRect(QRectF(0, h - 0.75 * h, w, 0.75 * h), 0.09 * w, 0.125 * h);
        pointer << QPointF(0.07 * w, 0.4 * h) << QPointF(0.35 * w, 0) << QPointF(0.3 * w, 0.4 * h);
        m_rcText = QRect(QPoint(int(0.1 * w), int(0.3 * h)), QPoint(int(0.9 * w) - 1, int(0.9 * h) - 1));
    }
    m_rgnBody = PathRegion(body);
    m_rgnPointer = QRegion(pointer.toPolygon());
    const QRegion shape = m_rgnBody.united(m_rgnPointer);
    if (shape.isEmpty()) return false;
    // The mask limits both what is visible and where clicks land to the balloon's outline.
    setMask(shape);
    return true;
}

QPoint CBalloonTip::PointerTip() const
{
    const int x = static_cast<int>((m_bPointerDown ? 0.65 : 0.35) * width());
    return mapToGlobal(QPoint(x, m_bPointerDown ? height() : 0));
}

bool CBalloonTip::WrapsText() const
{
    // Measures the text as a single line; a width equal to the text rectangle already counts as
    // too wide.
    return QFontMetrics(m_font).horizontalAdvance(m_strText) >= m_rcText.width();
}

void CBalloonTip::paintEvent(QPaintEvent*)
{
    const QRegion shape = m_rgnBody.united(m_rgnPointer);
    if (shape.isEmpty()) return;
    QPainter painter(this);
    for (const QRect& r : shape)
        painter.fillRect(r, kFillColour);
    // A frame 2 pixels wide and 1 high: the shape minus the shape shrunk by that much.
    const QRegion inner = shape.intersected(shape.translated(2, 0))
                              .intersected(shape.translated(-2, 0))
                              .intersected(shape.translated(0, 1))
                              .intersected(shape.translated(0, -1));
    for (const QRect& r : shape.subtracted(inner))
        painter.fillRect(r, Qt::black);
    painter.setFont(m_font);
    painter.setPen(kTextColour);
    const int flags = WrapsText() ? (Qt::AlignCenter | Qt::TextWordWrap) : Qt::AlignCenter;
    painter.drawText(m_rcText, flags, m_strText);
}

void CBalloonTip::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        Dismiss();
    else
        QWidget::timerEvent(event);
}

void CBalloonTip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) Dismiss();
}

// Hides at once; the object goes when the event loop next deletes deferred objects.
void CBalloonTip::Dismiss()
{
    // The object outlives close() until its deferred deletion, so a second click or a Hide call in
    // that time must do nothing.
    if (m_bClosing) return;
    m_bClosing = true;
    m_timer.stop();
    close();
}
