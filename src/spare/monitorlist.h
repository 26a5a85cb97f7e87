#pragma once

#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QString>
#include <vector>

class QWidget;

// One monitor: its rectangles, name and depth, and placing rectangles and windows on it.
class CMonitorInfo
{
public:
    explicit CMonitorInfo(QScreen* screen = nullptr) : m_screen(screen) {}
    virtual ~CMonitorInfo() = default;

    bool IsValid() const { return !m_screen.isNull(); }
    QScreen* Screen() const { return m_screen.data(); }
    QRect MonitorRect() const;
    QRect WorkAreaRect() const;
    QString DeviceName() const;
    int BitsPerPixel() const;
    bool IsPrimary() const;
    bool Contains(QPoint point) const;
    bool Contains(const QRect& rect) const; // any part of it
    bool Contains(const QWidget* window) const;
    // Centred on the monitor or its work area, size kept.
    QRect CenterRect(const QRect& rect, bool workArea = false) const;
    void CenterWindow(QWidget* window, bool workArea = false) const;
    // Moved (not resized) so that it lies inside the monitor as far as its size allows.
    QRect ClipRect(const QRect& rect) const;

private:
    QPointer<QScreen> m_screen;
};

// Every monitor, in the order the system lists them.
class CMonitorList
{
public:
    CMonitorList();
    virtual ~CMonitorList() = default;

    int Count() const { return static_cast<int>(m_monitors.size()); }
    const CMonitorInfo* At(int index) const; // null outside the list
    bool AllSameDisplayFormat() const;
    CMonitorInfo Primary() const;
    // The monitor holding the point (or most of the rectangle or window), else the nearest one.
    CMonitorInfo Nearest(QPoint point) const;
    CMonitorInfo Nearest(const QRect& rect) const;
    CMonitorInfo Nearest(const QWidget* window) const;
    bool IsOnAnyMonitor(QPoint point) const;
    bool IsOnAnyMonitor(const QRect& rect) const;
    bool IsOnAnyMonitor(const QWidget* window) const;
    bool IsMonitor(const QScreen* screen) const;
    QRect VirtualDesktopRect() const;

private:
    std::vector<CMonitorInfo> m_monitors;
};
