/*
 * Gives the document one sink that posts a matching window message for each kind of change.
 */
#include "app/projectrouting.h"

#include "messages/messagewindow.h"
#include "messages/windowroles.h"
#include "model/projectnotify.h"

void RouteProjectNotifications()
{
    SetProjectNotifySink([](ProjectNotification what) {
        // There is no default case: a kind added to the enumeration posts nothing until it gets
        // its own case.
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
