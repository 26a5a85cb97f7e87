#include "app/shared/projecttreeposting.h"

#include "platform/messagewindow.h"
#include "platform/windowroles.h"

#include <QWidget>

namespace {

void PostToTreesOf(QObject* window, Qt::FindChildOptions options, int message, intptr_t wParam,
                   intptr_t lParam)
{
    if (!window) return;
    for (QWidget* child : window->findChildren<QWidget*>(QString(), options))
        if (child->inherits("CProjectStructureTree")) PostUserMessage(child, message, wParam, lParam);
}

} // namespace

void PostToMainWindowTrees(int message, intptr_t wParam, intptr_t lParam)
{
    PostToTreesOf(RegisteredWindow(kMainDialogWindow), Qt::FindChildrenRecursively, message, wParam, lParam);
}

void PostToPageTree(WindowRole page, int message, intptr_t wParam, intptr_t lParam)
{
    PostToTreesOf(RegisteredWindow(page), Qt::FindDirectChildrenOnly, message, wParam, lParam);
}
