#include "app/projectrouting.h"

#include "model/projectnotify.h"
#include "platform/messagewindow.h"
#include "platform/windowroles.h"

void RouteProjectNotifications()
{
    SetProjectNotifySink([](ProjectNotification what) {
        switch (what) {
        case ProjectNotification::PictureListChanged:
            PostToWindow(kPhotosPageWindow, UM_REFILL_PICTURE_LIST);
            break;
        case ProjectNotification::TreeChanged:
            PostToWindow(kPhotosPageWindow, UM_REBUILD_TREE);
            break;
        case ProjectNotification::ProjectChanged:
            PostToWindow(kMainDialogWindow, UM_PROJECT_CHANGED);
            break;
        case ProjectNotification::CoverChanged:
            PostToWindow(kMainDialogWindow, UM_COVER_CHANGED);
            break;
        }
    });
}
