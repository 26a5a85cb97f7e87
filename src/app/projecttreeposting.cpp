/*
 * Posts a message to the project trees at any depth under the main window, and does nothing while
 * none is registered.
 */
#include "app/projecttreeposting.h"

#include "controls/messagewindow.h"

#include <QWidget>

void PostToMainWindowTrees(int message, intptr_t wParam, intptr_t lParam)
{
    QObject* main = RegisteredWindow(kMainDialogWindow);
    if (!main) return;
    for (QWidget* child : main->findChildren<QWidget*>())
        if (child->inherits("CProjectStructureTree")) PostUserMessage(child, message, wParam, lParam);
}
