/*
 * Answers questions about the screens Qt reports: which one holds or lies nearest to a point,
 * rectangle or window, and where to place a rectangle on it. CMonitorList takes its list of
 * screens once, at construction, but rectangles and depths are read from the live QScreen at each
 * call. A CMonitorInfo tracks its screen through a QPointer, so once the screen is destroyed it
 * yields empty rectangles and a depth of 0. Window overloads reduce to the rectangle ones through
 * the window's frame.
 */
#include "spare/monitorlist.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

// Squared distance from a point to a rectangle (0 inside).
long long DistanceSquared(const QRect& r, QPoint p)
{
    // right() and bottom() are the last pixels inside. For a 1920 x 1080 screen at the origin, the
    // point (1929, 500) gives dx = 1929 - 1919 = 10 and dy = 0, so the result is 100. The 64-bit
    // type keeps the squares from overflowing.
    const long long dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
    const long long dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
    return dx * dx + dy * dy;
}

QRect WindowRect(const QWidget* window)
{
    return window ? window->frameGeometry() : QRect();
}

} // namespace

QRect CMonitorInfo::MonitorRect() const
{
    return m_screen ? m_screen->geometry() : QRect();
}

QRect CMonitorInfo::WorkAreaRect() const
{
    return m_screen ? m_screen->availableGeometry() : QRect();
}

QString CMonitorInfo::DeviceName() const
{
    return m_screen ? m_screen->name() : QString();
}

int CMonitorInfo::BitsPerPixel() const
{
    return m_screen ? m_screen->depth() : 0;
}

bool CMonitorInfo::IsPrimary() const
{
    return m_screen && m_screen == QGuiApplication::primaryScreen();
}

bool CMonitorInfo::Contains(QPoint point) const
{
    return MonitorRect().contains(point);
}

bool CMonitorInfo::Contains(const QRect& rect) const
{
    return MonitorRect().intersects(rect);
}

bool CMonitorInfo::Contains(const QWidget* window) const
{
    return window && Contains(WindowRect(window));
}

QRect CMonitorInfo::CenterRect(const QRect& rect, bool workArea) const
{
    const QRect area = workArea ? WorkAreaRect() : MonitorRect();
    QRect out = rect;
    // Moves without resizing: a 100-wide rectangle on a 1920-wide screen at 0 gets left edge 910.
    out.moveCenter(area.center());
    return out;
}

void CMonitorInfo::CenterWindow(QWidget* window, bool workArea) const
{
    // The frame rectangle is the right one to centre, because QWidget::move places the top-left
    // corner of the frame.
    if (window && IsValid()) window->move(CenterRect(WindowRect(window), workArea).topLeft());
}

QRect CMonitorInfo::ClipRect(const QRect& rect) const
{
    const QRect m = MonitorRect();
    QRect out = rect;
    // The inner min pulls the rectangle back from the far edge, the outer max keeps it from
    // passing the near one. On a 1920-wide screen at 0, a 400-wide rectangle at 1800 moves to
    // 1520. One 2500 wide gives -580, which max turns into 0, so an oversized rectangle keeps its
    // top-left corner visible.
    const int left = std::max(m.left(), std::min(m.left() + m.width() - rect.width(), rect.left()));
    const int top = std::max(m.top(), std::min(m.top() + m.height() - rect.height(), rect.top()));
    out.moveTo(left, top);
    return out;
}

CMonitorList::CMonitorList()
{
    for (QScreen* screen : QGuiApplication::screens())
        m_monitors.emplace_back(screen);
}

const CMonitorInfo* CMonitorList::At(int index) const
{
    if (index < 0 || index >= Count()) return nullptr;
    return &m_monitors[std::size_t(index)];
}

bool CMonitorList::AllSameDisplayFormat() const
{
    // With an empty list all_of returns true without running the lambda, so front() is not called
    // on an empty vector.
    return std::all_of(m_monitors.begin(), m_monitors.end(), [this](const CMonitorInfo& m) {
        return m.BitsPerPixel() == m_monitors.front().BitsPerPixel();
    });
}

CMonitorInfo CMonitorList::Primary() const
{
    return CMonitorInfo(QGuiApplication::primaryScreen());
}

CMonitorInfo CMonitorList::Nearest(QPoint point) const
{
    const CMonitorInfo* best = nullptr;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (const CMonitorInfo& m : m_monitors) {
        const long long d = DistanceSquared(m.MonitorRect(), point);
        // The strict comparison gives a tie to the screen listed first. A point inside a screen
        // has distance 0, which nothing can beat.
        if (d < bestDistance) best = &m, bestDistance = d;
    }
    return best ? *best : Primary();
}

CMonitorInfo CMonitorList::Nearest(const QRect& rect) const
{
    const CMonitorInfo* best = nullptr;
    long long bestArea = 0;
    for (const CMonitorInfo& m : m_monitors) {
        const QRect overlap = m.MonitorRect() & rect;
        // A window covering 300 x 500 pixels of one screen and 700 x 500 of another goes to the
        // second, 350000 against 150000. With no overlap at all, the centre point decides.
        const long long area = overlap.isEmpty() ? 0 : (long long)overlap.width() * overlap.height();
        if (area > bestArea) best = &m, bestArea = area;
    }
    return best ? *best : Nearest(rect.center());
}

CMonitorInfo CMonitorList::Nearest(const QWidget* window) const
{
    return window ? Nearest(WindowRect(window)) : Primary();
}

bool CMonitorList::IsOnAnyMonitor(QPoint point) const
{
    return std::any_of(m_monitors.begin(), m_monitors.end(),
                       [&](const CMonitorInfo& m) { return m.Contains(point); });
}

bool CMonitorList::IsOnAnyMonitor(const QRect& rect) const
{
    return std::any_of(m_monitors.begin(), m_monitors.end(),
                       [&](const CMonitorInfo& m) { return m.Contains(rect); });
}

bool CMonitorList::IsOnAnyMonitor(const QWidget* window) const
{
    return window && IsOnAnyMonitor(WindowRect(window));
}

bool CMonitorList::IsMonitor(const QScreen* screen) const
{
    // Null is refused first, since an entry whose screen is gone also returns null and would
    // match.
    return screen && std::any_of(m_monitors.begin(), m_monitors.end(),
                                 [&](const CMonitorInfo& m) { return m.Screen() == screen; });
}

QRect CMonitorList::VirtualDesktopRect() const
{
    // A null rectangle adds nothing to a union, so it is a neutral start. The result is a bounding
    // box: 1920 x 1080 beside 1280 x 1024 gives 3200 x 1080, including a strip that no screen
    // covers.
    QRect all;
    for (const CMonitorInfo& m : m_monitors)
        all |= m.MonitorRect();
    return all;
}
