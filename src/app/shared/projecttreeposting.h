#pragma once

#include "platform/messagewindow.h"
#include "platform/windowroles.h"

#include <cstdint>

// Queues a message to the project trees of the main window (the trees are the main window's
// children, so they are found there rather than registered on their own). Nothing without a main
// window.
void PostToMainWindowTrees(int message, intptr_t wParam = 0, intptr_t lParam = 0);
// Queues a message to the project tree of a registered page. Nothing when the page is not there.
void PostToPageTree(WindowRole page, int message, intptr_t wParam = 0, intptr_t lParam = 0);
