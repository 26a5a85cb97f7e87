/*
 * Holds one QPointer per role in a table guarded by a single mutex; registering, looking up and
 * posting all check the role's range before they index it.
 */
#include "messages/windowroles.h"

#include "messages/posting.h"

#include <QPointer>
#include <mutex>

namespace {
std::mutex g_windowMutex;
// A QPointer turns null by itself when its window is destroyed, so no unregister call is needed
// then.
QPointer<QObject> g_windows[kWindowRoleCount];
} // namespace

void RegisterWindow(WindowRole role, QObject* window)
{
    if (role < 0 || role >= kWindowRoleCount) return;
    std::lock_guard<std::mutex> lock(g_windowMutex);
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
