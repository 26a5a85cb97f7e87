/*
 * Checks that the program's private window messages reach the windows meant to handle them. A
 * hand-written routing table is compared first with the list of message ids and then with the ids
 * the real window classes report, which needs no window to be built. The remaining tests send live
 * messages to small recording windows, either directly, through the window registered for a role,
 * or from a project notification. Posted messages wait in the event queue, so these tests call
 * processEvents before they look for them. The role registry and the notification sink outlive a
 * single test, so a test has to leave them empty.
 */
#include "app/mainwindow/maindialog.h"
#include "app/pages/effects/tabeffect.h"
#include "app/pages/photos/tabphotos.h"
#include "app/pages/structure/tabstructure.h"
#include "app/projectrouting.h"
#include "app/shared/projecttree.h"
#include "apptestapp.h"
#include "messages/messagewindow.h"
#include "messages/windowroles.h"
#include "model/projectnotify.h"
#include "preview/transitionpreviewstatic.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <span>
#include <thread>

namespace {

// Who receives each private message, as the program's message table gives it. A row that is not
// handled names a window that ignores the message.
struct CUserMessageRoute
{
    int m_nMessage;
    const char* m_pszReceiver; // window class name
    // A row with false still counts as the message's one receiver but is left out by
    // RoutedMessages, so giving that window a handler means changing this flag too.
    bool m_bHandled;
};
// The receiver text has to match a name in WindowChecks exactly for a handled row to be compared
// with a real window. The first row describes a kind of window instead, which works because it is
// not handled.
constexpr CUserMessageRoute UserMessageRoutes[] = {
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

// The messages a window class handles by the routing table.
std::vector<int> RoutedMessages(const char* receiver)
{
    // The result follows the order of the routing table and is empty for a window without handled
    // rows. For CProjectStructureTree it holds UM_REFRESH_TREE_NODE and then
    // UM_SELECT_SLIDESHOW_NODE.
    std::vector<int> messages;
    for (const CUserMessageRoute& route : UserMessageRoutes) {
        // The names are compared by content, since equal literals need not share one address.
        if (route.m_bHandled && std::strcmp(route.m_pszReceiver, receiver) == 0)
            messages.push_back(route.m_nMessage);
    }
    return messages;
}

// A window with a message table, as every window of the program declares one.
class CExampleWindow : public CMessageWindow<CExampleWindow, QWidget>
{
    Q_OBJECT
public:
    static std::span<const CMessageEntry<CExampleWindow>> MessageTable();
    // Message id, first value and second value of each handled message, in the order the handlers
    // ran.
    std::vector<std::tuple<int, intptr_t, intptr_t>> m_received;

private:
    // A handler gets only the two values, so each one adds its own message id to the record.
    void OnProjectChanged(intptr_t w, intptr_t l) { m_received.emplace_back(UM_PROJECT_CHANGED, w, l); }
    void OnCoverChanged(intptr_t w, intptr_t l) { m_received.emplace_back(UM_COVER_CHANGED, w, l); }
};

std::span<const CMessageEntry<CExampleWindow>> CExampleWindow::MessageTable()
{
    // The returned span does not own the rows, so the table must be static to outlive the call.
    static constexpr CMessageEntry<CExampleWindow> table[] = {
        {UM_PROJECT_CHANGED, &CExampleWindow::OnProjectChanged},
        {UM_COVER_CHANGED, &CExampleWindow::OnCoverChanged},
    };
    return table;
}

// Every window class with a message table, by the name the routing table gives it. Each new
// window adds its row here, so its table and the routing table cannot drift apart.
struct CWindowCheck
{
    const char* m_pszName;
    // A plain function pointer fits because HandledMessages is static and can be asked without a
    // window object.
    std::vector<int> (*m_pfnHandled)();
};
// CTabStructure has no row in the routing table, so its check passes only while it handles no
// message at all.
const std::vector<CWindowCheck> WindowChecks = {
    {"CTransitionPreviewStatic", &CTransitionPreviewStatic::HandledMessages},
    {"CProjectStructureTree", &CProjectStructureTree::HandledMessages},
    {"CMainDialog", &CMainDialog::HandledMessages},
    {"CTabEffect", &CTabEffect::HandledMessages},
    {"CTabPhotos", &CTabPhotos::HandledMessages},
    {"CTabStructure", &CTabStructure::HandledMessages},
};

} // namespace

TEST(MessageRouting, EveryPrivateMessageHasOneReceiver)
{
    // A multiset keeps duplicates, so a message listed twice counts 2 and fails, where a set would
    // hide it.
    std::multiset<int> routed;
    for (const CUserMessageRoute& route : UserMessageRoutes)
        routed.insert(route.m_nMessage);
    for (int message : kUserMessages)
        EXPECT_EQ(routed.count(message), 1u) << "message " << message;
    // The loop finds missing and doubled messages; the equal size also rules out rows whose id is
    // not in kUserMessages.
    EXPECT_EQ(routed.size(), std::size(kUserMessages));
}

TEST(MessageRouting, WindowTablesMatchTheRoutingTable)
{
    for (const CWindowCheck& check : WindowChecks) {
        std::vector<int> handled = check.m_pfnHandled();
        // Both lists are sorted because a window may declare its rows in another order than the
        // routing table. Duplicates stay, so a message handled by two rows of one window still
        // shows up.
        std::sort(handled.begin(), handled.end());
        std::vector<int> routed = RoutedMessages(check.m_pszName);
        std::sort(routed.begin(), routed.end());
        EXPECT_EQ(handled, routed) << check.m_pszName;
    }
}

TEST(MessageRouting, TableRowsRunForPostedAndSentMessages)
{
    EnsureAppTestApp();
    CExampleWindow window;
    PostUserMessage(&window, UM_PROJECT_CHANGED, 4, 5);
    // Posting only queues the message, so nothing may have run yet.
    EXPECT_TRUE(window.m_received.empty());
    // The queue is emptied before the next send, because a sent message runs at once and would
    // otherwise be recorded ahead of the posted one.
    QCoreApplication::processEvents();
    EXPECT_TRUE(SendUserMessage(&window, UM_COVER_CHANGED, 1, 2));
    // A message without a row falls through to the widget and runs nothing.
    SendUserMessage(&window, UM_REBUILD_TREE);
    const std::vector<std::tuple<int, intptr_t, intptr_t>> expected = {{UM_PROJECT_CHANGED, 4, 5},
                                                                       {UM_COVER_CHANGED, 1, 2}};
    EXPECT_EQ(window.m_received, expected);
    // This list is not sorted, so HandledMessages has to keep the order of the rows in the table.
    EXPECT_EQ(CExampleWindow::HandledMessages(), (std::vector<int>{UM_PROJECT_CHANGED, UM_COVER_CHANGED}));
}

TEST(MessageRouting, RegisteredWindowsReceiveFromWorkersUntilDestroyed)
{
    EnsureAppTestApp();
    auto window = std::make_unique<CExampleWindow>();
    RegisterWindow(kMainDialogWindow, window.get());
    EXPECT_EQ(RegisteredWindow(kMainDialogWindow), window.get());
    std::thread worker([] { PostToWindow(kMainDialogWindow, UM_PROJECT_CHANGED, 7); });
    // Joining first makes sure the message is queued before the events are processed; the handler
    // then runs on the test's thread, not on the worker.
    worker.join();
    QCoreApplication::processEvents();
    ASSERT_EQ(window->m_received.size(), 1u);
    EXPECT_EQ(std::get<1>(window->m_received[0]), 7);

    // Destroying the window must be enough to empty its role, with no call to RegisterWindow.
    window.reset();
    EXPECT_EQ(RegisteredWindow(kMainDialogWindow), nullptr);
    PostToWindow(kMainDialogWindow, UM_PROJECT_CHANGED); // dropped, no window
    // A role outside the known values has to be ignored in the same way as an empty one.
    PostToWindow(static_cast<WindowRole>(-1), UM_PROJECT_CHANGED);
    QCoreApplication::processEvents();
}

TEST(MessageRouting, ProjectNotificationsReachTheirWindows)
{
    EnsureAppTestApp();
    CExampleWindow mainDialog;
    // This window stands in for the photos page. Being local to the test it has no Q_OBJECT, which
    // moc does not support in local classes, and the message table works without it.
    struct CPhotos : CMessageWindow<CPhotos, QWidget>
    {
        static std::span<const CMessageEntry<CPhotos>> MessageTable()
        {
            static constexpr CMessageEntry<CPhotos> table[] = {
                {UM_REFILL_PICTURE_LIST, &CPhotos::Record},
                {UM_REBUILD_TREE, &CPhotos::Record2},
            };
            return table;
        }
        void Record(intptr_t, intptr_t) { m_got.push_back(UM_REFILL_PICTURE_LIST); }
        void Record2(intptr_t, intptr_t) { m_got.push_back(UM_REBUILD_TREE); }
        std::vector<int> m_got;
    } photos;
    RegisterWindow(kMainDialogWindow, &mainDialog);
    RegisterWindow(kPhotosPageWindow, &photos);
    RouteProjectNotifications();
    NotifyProject(ProjectNotification::PictureListChanged);
    NotifyProject(ProjectNotification::TreeChanged);
    NotifyProject(ProjectNotification::ProjectChanged);
    NotifyProject(ProjectNotification::CoverChanged);
    QCoreApplication::processEvents();
    // The sink and both roles are cleared while the two local windows still exist, so that later
    // tests do not send to them.
    SetProjectNotifySink(nullptr);
    RegisterWindow(kMainDialogWindow, nullptr);
    RegisterWindow(kPhotosPageWindow, nullptr);
    EXPECT_EQ(photos.m_got, (std::vector<int>{UM_REFILL_PICTURE_LIST, UM_REBUILD_TREE}));
    // A fatal check, because the next lines index both entries. Together with the list above it
    // shows that neither window got the other's messages.
    ASSERT_EQ(mainDialog.m_received.size(), 2u);
    EXPECT_EQ(std::get<0>(mainDialog.m_received[0]), UM_PROJECT_CHANGED);
    EXPECT_EQ(std::get<0>(mainDialog.m_received[1]), UM_COVER_CHANGED);
}

#include "routing_test.moc"
