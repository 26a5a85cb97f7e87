/*
 * Holds one constant table that pairs private messages with the window class receiving them, and
 * answers two queries from it: the whole table as a view, or the message numbers that one class
 * handles. It sends nothing itself.
 */
#include "app/messageroutes.h"

#include "messages/usermessages.h"

#include <cstring>

namespace {
constexpr CUserMessageRoute UserMessageRouteTable[] = {
    {UM_SKIN_BUTTON_HOVER, "parent of a skinned button", false},
    {UM_EDIT_MENU, "CMainDialog", false},
    {UM_ENABLE_MAIN_BUTTONS, "CMainDialog", true},
    {UM_SHOW_ADD_SLIDESHOW_TIP, "CTabPhotos", true},
    {UM_MAKE_VIDEO_BUSY, "CMainDialog", true},
    {UM_SHOW_STARTUP_TIP, "CMainDialog", true},
    {UM_SAVE_PROJECT, "CMainDialog", true},
    {UM_LOAD_PROJECT, "CMainDialog", true},
    {UM_ADD_SLIDESHOW, "CTabPhotos", true},
    {UM_DELETE_SLIDESHOW, "CTabPhotos", true},
    {UM_DELETE_ALL_SLIDESHOWS, "CTabPhotos", true},
    {UM_PROJECT_CHANGED, "CMainDialog", true},
    {UM_REFRESH_TREE_NODE, "CProjectStructureTree", true},
    {UM_PREVIEW_FINISHED, "owner of a slideshow preview", false},
    {UM_REFILL_PICTURE_LIST, "CTabPhotos", true},
    {UM_PHOTOS_PAGE_UNUSED, "CTabPhotos", true},
    {UM_REBUILD_TREE, "CTabPhotos", true},
    {UM_THUMBNAILS_READY, "CMainDialog", true},
    {UM_SELECT_SLIDESHOW_NODE, "CProjectStructureTree", true},
    {UM_RESET_PREVIEW_PICTURE, "CTransitionPreviewStatic", true},
    {UM_TRANSITION_ICON_CLICKED, "CTabEffect", false},
    {UM_COVER_CHANGED, "CMainDialog", true},
    {UM_DELETE_PICTURES, "CTabPhotos", true},
    {UM_STORYBOARD_CHANGED, "CTabEffect", true},
    {UM_ASPECT_CHANGED, "CMainDialog", true},
    {UM_STOP_AUDIO_PREVIEW, "CMainDialog", true},
    {UM_PREVIEW_SELECTED_EFFECT, "CTabEffect", true},
    {UM_REMAKE_THUMBNAIL, "CTabPhotos", true},
};
} // namespace

// The span refers to static storage, so it stays valid for the whole run and callers need not copy
// the rows.
std::span<const CUserMessageRoute> UserMessageRoutes()
{
    return UserMessageRouteTable;
}

std::vector<int> RoutedMessages(const char* receiver)
{
    std::vector<int> messages;
    for (const CUserMessageRoute& route : UserMessageRouteTable) {
        // Names are compared by their text, so the receiver must be a non-null string with the
        // exact class name. "CTabEffect" gives UM_STORYBOARD_CHANGED and
        // UM_PREVIEW_SELECTED_EFFECT, but not UM_TRANSITION_ICON_CLICKED, whose row is not
        // handled. An unknown name gives an empty list.
        if (route.m_bHandled && std::strcmp(route.m_pszReceiver, receiver) == 0)
            messages.push_back(route.m_nMessage);
    }
    return messages;
}
