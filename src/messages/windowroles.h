#pragma once

#include <QObject>
#include <cstdint>

// The windows that workers and other windows post to without holding them. Each registers itself
// when created and is dropped when destroyed.
enum WindowRole : int
{
    kMainDialogWindow = 0,
    kPhotosPageWindow,
    kWindowRoleCount,
};
// UI thread; a null window unregisters the role.
void RegisterWindow(WindowRole role, QObject* window);
// The registered window of a role, or null; UI thread.
QObject* RegisteredWindow(WindowRole role);
// Queues a message to the role's window from any thread; dropped when none is registered.
void PostToWindow(WindowRole role, int message, intptr_t wParam = 0, intptr_t lParam = 0);
