#include "app/projectrouting.h"

#include "model/projectnotify.h"
#include "platform/messagewindow.h"
#include "platform/windowroles.h"

void RouteProjectNotifications()
{
    SetProjectNotifySink([](ProjectNotification what) {
        switch (what) {
        case ProjectNotification::PictureListChanged:
            PostRefillPictureList();
            break;
        case ProjectNotification::TreeChanged:
            PostRebuildTree();
            break;
        case ProjectNotification::ProjectChanged:
            PostProjectChanged();
            break;
        case ProjectNotification::CoverChanged:
            PostCoverChanged();
            break;
        }
    });
}
