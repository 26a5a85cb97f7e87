#include "app/mainwindow/maindialog.h"
#include "app/messageroutes.h"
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
#include <memory>
#include <set>
#include <thread>

namespace {

// A window with a message table, as every window of the program declares one.
class CExampleWindow : public CMessageWindow<CExampleWindow, QWidget>
{
    Q_OBJECT
public:
    static std::span<const CMessageEntry<CExampleWindow>> MessageTable();
    std::vector<std::tuple<int, intptr_t, intptr_t>> m_received;

private:
    void OnProjectChanged(intptr_t w, intptr_t l) { m_received.emplace_back(UM_PROJECT_CHANGED, w, l); }
    void OnCoverChanged(intptr_t w, intptr_t l) { m_received.emplace_back(UM_COVER_CHANGED, w, l); }
};

std::span<const CMessageEntry<CExampleWindow>> CExampleWindow::MessageTable()
{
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
    std::vector<int> (*m_pfnHandled)();
};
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
    std::multiset<int> routed;
    for (const CUserMessageRoute& route : UserMessageRoutes())
        routed.insert(route.m_nMessage);
    for (int message : kUserMessages)
        EXPECT_EQ(routed.count(message), 1u) << "message " << message;
    EXPECT_EQ(routed.size(), std::size(kUserMessages));
}

TEST(MessageRouting, WindowTablesMatchTheRoutingTable)
{
    for (const CWindowCheck& check : WindowChecks) {
        std::vector<int> handled = check.m_pfnHandled();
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
    EXPECT_TRUE(window.m_received.empty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(SendUserMessage(&window, UM_COVER_CHANGED, 1, 2));
    // A message without a row falls through to the widget and runs nothing.
    SendUserMessage(&window, UM_REBUILD_TREE);
    const std::vector<std::tuple<int, intptr_t, intptr_t>> expected = {{UM_PROJECT_CHANGED, 4, 5},
                                                                       {UM_COVER_CHANGED, 1, 2}};
    EXPECT_EQ(window.m_received, expected);
    EXPECT_EQ(CExampleWindow::HandledMessages(), (std::vector<int>{UM_PROJECT_CHANGED, UM_COVER_CHANGED}));
}

TEST(MessageRouting, RegisteredWindowsReceiveFromWorkersUntilDestroyed)
{
    EnsureAppTestApp();
    auto window = std::make_unique<CExampleWindow>();
    RegisterWindow(kMainDialogWindow, window.get());
    EXPECT_EQ(RegisteredWindow(kMainDialogWindow), window.get());
    std::thread worker([] { PostToWindow(kMainDialogWindow, UM_PROJECT_CHANGED, 7); });
    worker.join();
    QCoreApplication::processEvents();
    ASSERT_EQ(window->m_received.size(), 1u);
    EXPECT_EQ(std::get<1>(window->m_received[0]), 7);

    window.reset();
    EXPECT_EQ(RegisteredWindow(kMainDialogWindow), nullptr);
    PostToWindow(kMainDialogWindow, UM_PROJECT_CHANGED); // dropped, no window
    PostToWindow(static_cast<WindowRole>(-1), UM_PROJECT_CHANGED);
    QCoreApplication::processEvents();
}

TEST(MessageRouting, ProjectNotificationsReachTheirWindows)
{
    EnsureAppTestApp();
    CExampleWindow mainDialog;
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
    SetProjectNotifySink(nullptr);
    RegisterWindow(kMainDialogWindow, nullptr);
    RegisterWindow(kPhotosPageWindow, nullptr);
    EXPECT_EQ(photos.m_got, (std::vector<int>{UM_REFILL_PICTURE_LIST, UM_REBUILD_TREE}));
    ASSERT_EQ(mainDialog.m_received.size(), 2u);
    EXPECT_EQ(std::get<0>(mainDialog.m_received[0]), UM_PROJECT_CHANGED);
    EXPECT_EQ(std::get<0>(mainDialog.m_received[1]), UM_COVER_CHANGED);
}

#include "routing_test.moc"
