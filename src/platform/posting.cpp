/*
 * Carries integer messages to window objects as Qt events, either queued or delivered at once. A
 * mutex-guarded table maps roles to windows, so a sender needs only the role; a window that has
 * been deleted reads as null there, and a message for it is dropped.
 */
#include "platform/posting.h"

#include <QCoreApplication>
#include <QPointer>
#include <mutex>

namespace {
std::mutex g_windowMutex;
QPointer<QObject> g_windows[kWindowRoleCount];
} // namespace

CUserMessageEvent::CUserMessageEvent(int message, intptr_t wParam, intptr_t lParam)
    : QEvent(TypeFor(message)), m_nMessage(message), m_wParam(wParam), m_lParam(lParam)
{
}

void PostUserMessage(QObject* target, int message, intptr_t wParam, intptr_t lParam)
{
    if (!target) return;
    // The event must come from the heap: the queue takes ownership and deletes it after delivery.
    QCoreApplication::postEvent(target, new CUserMessageEvent(message, wParam, lParam));
}

bool SendUserMessage(QObject* target, int message, intptr_t wParam, intptr_t lParam)
{
    if (!target) return false;
    // sendEvent runs the handler before it returns and takes no ownership, so the event can live
    // on the stack. The target must belong to the calling thread.
    CUserMessageEvent event(message, wParam, lParam);
    return QCoreApplication::sendEvent(target, &event);
}

const CUserMessageEvent* CUserMessageEvent::From(const QEvent* event)
{
    // Every private message is a user event type; other user events are not ours.
    if (!event || event->type() < QEvent::User || event->type() > QEvent::MaxUser) return nullptr;
    // The type range does not prove the class, so the cast gives null for another class of user
    // event.
    return dynamic_cast<const CUserMessageEvent*>(event);
}

void RegisterWindow(WindowRole role, QObject* window)
{
    if (role < 0 || role >= kWindowRoleCount) return;
    std::lock_guard<std::mutex> lock(g_windowMutex);
    // A later window replaces the earlier one for the role; null clears it.
    g_windows[role] = window;
}

QObject* RegisteredWindow(WindowRole role)
{
    if (role < 0 || role >= kWindowRoleCount) return nullptr;
    std::lock_guard<std::mutex> lock(g_windowMutex);
    return g_windows[role].data();
}

void PostToWindow(WindowRole role, int message, intptr_t wParam, intptr_t lParam)
{
    if (role < 0 || role >= kWindowRoleCount) return;
    std::lock_guard<std::mutex> lock(g_windowMutex);
    // The pointer is read under the lock; posting itself is thread-safe.
    PostUserMessage(g_windows[role].data(), message, wParam, lParam);
}
