#include "widgets/messagebox.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

int CMessageBox::TitleWidth(const QString& title, const QWidget* on)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    // Frames draw their titles bold more often than not; the bold text is the wider.
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int bar = metrics.height() + 8;
    const int needed = metrics.horizontalAdvance(title) + 4 * bar + 2 * metrics.averageCharWidth();
    const QScreen* screen = on && on->screen() ? on->screen() : QGuiApplication::primaryScreen();
    return screen ? std::min(needed, screen->availableGeometry().width()) : needed;
}

bool CMessageBox::event(QEvent* event)
{
    // The base class fits its size again on every layout request.
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest) FitToTitle();
    return handled;
}

void CMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    FitToTitle();
}

void CMessageBox::FitToTitle()
{
    const int needed = TitleWidth(windowTitle(), this);
    if (width() < needed) setFixedWidth(needed);
}
