/*
 * Drives the project structure tree with mouse clicks, keys and private messages, then compares
 * what its nodes show with what the project holds. The fixture builds a small project and places
 * the tree on a recording page inside a recording main window, so a test can see which window a
 * command was posted to. Popup menus are answered by a timer that is armed before the click or key
 * that opens them. Tree and project are separate states: several tests change just one of them and
 * check when the other follows. Posted messages and deferred deletions need the event queue to run
 * before a result is read.
 */
#include "app/shared/projecttree.h"
#include "app/viewstestapp.h"
#include "messages/windowroles.h"
#include "model/projectfixture.h"
#include "support/eventwait.h"
#include "widgets/richtooltip.h"

#include <QHelpEvent>
#include <QLineEdit>

namespace {

// A page holding the tree, in a project of three slideshows "A", "B", "C" with 1, 2 and 3 pictures.
class ProjectTreeTest : public CProjectTest
{
protected:
    // The application has to exist before the fixture object does, because m_main is a widget
    // member and is constructed before SetUp runs.
    static void SetUpTestSuite() { EnsureAppTestApp(); }
    void SetUp() override
    {
        // The project is filled before the tree is built from it. Index i gets the name 'A' + i
        // and i + 1 pictures: i = 2 gives "C" with 20.png, 21.png and 22.png. Tests use these
        // differing counts to tell the slideshows apart.
        for (int i = 0; i < 3; ++i) {
            CSlideshow& show = AddSlideshow(QString(QChar('A' + i)));
            for (int p = 0; p <= i; ++p)
                show.AddImage(Picture(QStringLiteral("%1%2.png").arg(i).arg(p)), m_doc.m_defaultSetting);
        }
        m_main.resize(860, 520);
        m_page = new CRecordingWindow;
        // As a child of m_main the page is shown and destroyed with it, so the fixture never
        // deletes it.
        m_page->setParent(&m_main);
        m_page->setGeometry(0, 64, 850, 428);
        m_tree = new CProjectStructureTree(m_page, m_doc);
        m_tree->setObjectName(ControlObjectName(IDC_PHOTOS_TREE));
        m_tree->setGeometry(8, 57, 202, 361);
        m_tree->Initialize();
        // 0 means success. A fatal failure in SetUp keeps the test body from running, so the tests
        // can rely on the nodes being there.
        ASSERT_EQ(m_tree->RebuildProjectTree(), 0);
        // Save and Load are posted to the window registered under this role, while the other
        // commands go to the page. Without the registration m_main would not get them.
        RegisterWindow(kMainDialogWindow, &m_main);
        m_main.show();
        // Clicks are aimed at item rectangles, so the window has to be on screen and laid out
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main, kEventWaitMs));
    }
    // m_main is destroyed with the fixture after TearDown, so the registry must let go of it here
    // or it would keep a dangling pointer for the next test.
    void TearDown() override { RegisterWindow(kMainDialogWindow, nullptr); }

    QStringList NodeNames() const
    {
        QStringList names;
        // The walk ends at the first index without a node, where SlideshowNode gives null, so it
        // needs no count and returns an empty list for a tree without slideshow nodes.
        for (int i = 0; QTreeWidgetItem* node = m_tree->SlideshowNode(i); ++i)
            names.append(node->text(0));
        return names;
    }
    // Reads the names from the project instead of the tree. Comparing it with NodeNames shows
    // whether the two agree in names and order.
    QStringList ProjectNames() const
    {
        QStringList names;
        for (auto& show : m_doc.m_slideshows)
            names.append(show->GetName());
        return names;
    }
    // visualItemRect gives viewport coordinates, which is why the mouse events are sent to the
    // viewport and not to the tree widget.
    QPoint NodeCentre(QTreeWidgetItem* node) const { return m_tree->visualItemRect(node).center(); }
    void Click(QTreeWidgetItem* node, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_tree->viewport(), button, {}, NodeCentre(node));
    }
    // Right-clicks the node and picks the entry of its popup; what the popup showed.
    CPopupAnswer Popup(QTreeWidgetItem* node, const QString& pick) { return PopupAt(NodeCentre(node), pick); }
    CPopupAnswer PopupAt(const QPoint& at, const QString& pick)
    {
        CPopupAnswer answer;
        // Armed before the click, because a menu run from the click handler blocks there in its
        // own event loop, and only a timer firing inside that loop can answer it.
        AnswerNextPopup(answer, pick);
        QTest::mouseClick(m_tree->viewport(), Qt::RightButton, {}, at);
        // Delivers what the chosen command posted, so a caller can check the receiving window
        // straight away.
        QCoreApplication::processEvents();
        return answer;
    }
    // The same by the Menu key (or Shift+F10) on the current node.
    CPopupAnswer PopupByKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& pick)
    {
        CPopupAnswer answer;
        AnswerNextPopup(answer, pick);
        QTest::keyClick(m_tree, key, modifiers);
        QCoreApplication::processEvents();
        return answer;
    }

    // Stands in for the main dialog and records the two project commands. A handler receives only
    // the two parameters and not the message number, so Record takes the number as a template
    // argument, one instance for each table entry.
    struct CMainWindow : CMessageWindow<CMainWindow, QWidget>
    {
        static std::span<const CMessageEntry<CMainWindow>> MessageTable()
        {
            // Static because the returned span only refers to the table, which must outlive the
            // call.
            static constexpr CMessageEntry<CMainWindow> table[] = {
                {UM_SAVE_PROJECT, &CMainWindow::Record<UM_SAVE_PROJECT>},
                {UM_LOAD_PROJECT, &CMainWindow::Record<UM_LOAD_PROJECT>},
            };
            return table;
        }
        template <int M> void Record(intptr_t, intptr_t) { m_received.push_back(M); }
        std::vector<int> m_received;
    } m_main;
    CRecordingWindow* m_page = nullptr;
    CProjectStructureTree* m_tree = nullptr;
};

TEST_F(ProjectTreeTest, ShowsTheRootAndOneNodePerSlideshow)
{
    QTreeWidgetItem* root = m_tree->RootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "VideoDisc");
    EXPECT_EQ(CProjectStructureTree::NodeKindOf(root), CProjectStructureTree::kRootNode);
    // The count has two meanings: slideshows on the root, pictures on a slideshow node.
    EXPECT_EQ(CProjectStructureTree::NodeCountOf(root), 3);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(NodeNames(), (QStringList{"A", "B", "C"}));
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* node = m_tree->SlideshowNode(i);
        EXPECT_EQ(CProjectStructureTree::NodeKindOf(node), CProjectStructureTree::kSlideshowNode);
        EXPECT_EQ(CProjectStructureTree::NodeCountOf(node), i + 1);
        // The node keeps whole seconds, so the project's duration is cut to int before comparing.
        EXPECT_EQ(CProjectStructureTree::NodeDurationOf(node),
                  int(m_doc.GetSlideshow(i)->GetDurationSeconds()));
        EXPECT_FALSE(node->icon(0).isNull());
    }
    // Selection gives the slideshow index; the root and no selection give 0.
    EXPECT_EQ(m_tree->GetSelectedSlideshowIndex(), 0);
    Click(m_tree->SlideshowNode(2));
    EXPECT_EQ(m_tree->GetSelectedSlideshowIndex(), 2);
    Click(root);
    EXPECT_EQ(m_tree->GetSelectedSlideshowIndex(), 0);
    // The root is the selected item after the click above, so this leaves nothing selected. An
    // index of 0 can thus mean slideshow 0, the root or no selection.
    m_tree->selectedItems().first()->setSelected(false);
    EXPECT_EQ(m_tree->GetSelectedSlideshowIndex(), 0);
    EXPECT_TRUE(SaveToGallery(m_tree, QStringLiteral("projecttree_root_selected")));
    Click(m_tree->SlideshowNode(1));
    EXPECT_TRUE(SaveToGallery(m_tree, QStringLiteral("projecttree")));
}

// F2 on the selected node edits its name in place; the project decides whether it renames.
TEST_F(ProjectTreeTest, InPlaceRenameKeepsTheOldNameWhenRefused)
{
    // Each case starts with node 1 named "B", and a refused or cancelled edit must leave exactly
    // that. An accepted name is put back at the end of the loop body.
    const struct
    {
        QString typed;
        Qt::Key end;
        QString expected;
    } cases[] = {
        {"A", Qt::Key_Return, "B"},                                       // the name of another slideshow
        {"C", Qt::Key_Return, "B"},                                       // and of the other one
        {"", Qt::Key_Return, "B"},                                        // no name
        {"x/y", Qt::Key_Return, "B"},                                     // a path
        {"Trip", Qt::Key_Escape, "B"},                                    // cancelled
        {"Trip", Qt::Key_Return, "Trip"},                                 // a new name
        {"Holidays in the mountains", Qt::Key_Return, "Holidays in the"}, // 15 characters
    };
    Click(m_tree->SlideshowNode(1));
    for (const auto& c : cases) {
        QTest::keyClick(m_tree, Qt::Key_F2);
        auto* edit = m_tree->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr) << c.typed.toStdString();
        // The limit works while typing: "Holidays in the" is 8 + 1 + 2 + 1 + 3 = 15 characters, so
        // the line edit drops the remaining " mountains".
        EXPECT_EQ(edit->maxLength(), 15);
        edit->selectAll();
        // The old text is deleted explicitly because the empty case types nothing. Without this
        // key the editor would still hold "B" and the empty name would not be tried.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, c.end);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_tree->SlideshowNode(1)->text(0), c.expected) << c.typed.toStdString();
        EXPECT_EQ(m_doc.GetSlideshow(1)->GetName(), c.expected) << c.typed.toStdString();
        // processEvents leaves deferred deletions pending here, so they are flushed by hand.
        // Otherwise findChild could still return the finished editor, here or in the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_tree->viewport()->findChild<QLineEdit*>(), nullptr); // the edit ended
        // Exactly one match proves that typing "A" or "C" did not produce two slideshows of the
        // same name.
        EXPECT_EQ(ProjectNames().count(c.expected), 1);
        if (c.expected != "B") {
            // RenameSlideshow restores the project and setText the node, so the next case again
            // finds "B" on both sides.
            m_doc.RenameSlideshow(c.expected, "B");
            m_tree->SlideshowNode(1)->setText(0, "B");
        }
    }
    // The root's text is no slideshow name: it does not edit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Click(m_tree->RootNode());
    QTest::keyClick(m_tree, Qt::Key_F2);
    EXPECT_EQ(m_tree->viewport()->findChild<QLineEdit*>(), nullptr);
}

// "Edit capture" of the popup starts the same edit.
TEST_F(ProjectTreeTest, EditCaptureCommandRenames)
{
    const CPopupAnswer answer = Popup(m_tree->SlideshowNode(2), "Edit capture");
    EXPECT_EQ(answer.m_shown, (QStringList{"Edit capture", "Del", "Move Up", "Move Down"}));
    // The menu is answered from a timer: on a loaded machine the edit opens after the click returns.
    QLineEdit* edit = nullptr;
    // The condition also stores what it finds, so edit is set as soon as the wait succeeds and
    // stays null if the time runs out.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (edit = m_tree->viewport()->findChild<QLineEdit*>()) != nullptr; }, kEventWaitMs));
    ASSERT_NE(edit, nullptr);
    // With the old name selected the first typed character replaces it, so no Delete key is needed
    // for a name that is not empty.
    edit->selectAll();
    QTest::keyClicks(edit, "Finale");
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(NodeNames(), (QStringList{"A", "B", "Finale"}));
    EXPECT_EQ(ProjectNames(), (QStringList{"A", "B", "Finale"}));
}

// The photos page deletes the slideshow of the selected node; the root counts as slideshow 0.
TEST_F(ProjectTreeTest, DeletingWithTheRootSelectedDeletesSlideshowZero)
{
    Click(m_tree->RootNode());
    // The pick only posts a message to the recording page, which adds nothing, so the project
    // still has three slideshows below.
    const CPopupAnswer answer = Popup(m_tree->RootNode(), "Add Slideshow");
    EXPECT_EQ(answer.m_shown,
              (QStringList{"Save Project", "Load Project", "Add Slideshow", "Del All Slideshow"}));
    const int index = m_tree->GetSelectedSlideshowIndex();
    EXPECT_EQ(index, 0);
    // Project and tree are changed by separate calls with the same index. The index is read once
    // beforehand, as removing the node may change the selection.
    ASSERT_EQ(m_doc.RemoveSlideshow(index), 0);
    EXPECT_EQ(m_tree->DeleteSlideshowNode(index), 1);
    EXPECT_EQ(NodeNames(), (QStringList{"B", "C"}));
    EXPECT_EQ(ProjectNames(), (QStringList{"B", "C"}));
    // Two nodes are left at indices 0 and 1, so 2 is the first index past the end. The result is
    // the number of nodes removed here: 1 above, 0 for an index without a node.
    EXPECT_EQ(m_tree->DeleteSlideshowNode(2), 0);
    EXPECT_EQ(m_tree->DeleteSlideshowNode(-1), 0);
    EXPECT_EQ(NodeNames(), (QStringList{"B", "C"}));
}

TEST_F(ProjectTreeTest, PopupCommandsPostToTheirWindows)
{
    const struct
    {
        bool root;
        QString pick;
        int message;
        bool toMain;
    } cases[] = {
        {true, "Save Project", UM_SAVE_PROJECT, true},
        {true, "Load Project", UM_LOAD_PROJECT, true},
        {true, "Add Slideshow", UM_ADD_SLIDESHOW, false},
        {true, "Del All Slideshow", UM_DELETE_ALL_SLIDESHOWS, false},
        {false, "Del", UM_DELETE_SLIDESHOW, false},
    };
    for (const auto& c : cases) {
        m_main.m_received.clear();
        m_page->m_received.clear();
        Popup(c.root ? m_tree->RootNode() : m_tree->SlideshowNode(1), c.pick);
        QCoreApplication::processEvents();
        // Comparing the whole list also catches a command that is posted twice.
        const std::vector<int> expected{c.message};
        EXPECT_EQ(c.toMain ? m_main.m_received : m_page->m_received, expected) << c.pick.toStdString();
        EXPECT_TRUE((c.toMain ? m_page->m_received : m_main.m_received).empty());
        // The right click selected the node the command is for.
        EXPECT_EQ(m_tree->GetSelectedSlideshowIndex(), c.root ? 0 : 1);
    }
    // A right click below the nodes works on the root.
    const CPopupAnswer below = PopupAt(QPoint(40, m_tree->viewport()->height() - 10), QString());
    // value(0) gives an empty string when no menu appeared, so the check fails instead of reading
    // past the list.
    EXPECT_EQ(below.m_shown.value(0), "Save Project");
}

TEST_F(ProjectTreeTest, PagesWithoutThePopupShowNone)
{
    m_tree->SetPopupMenuEnabled(false);
    const CPopupAnswer answer = Popup(m_tree->SlideshowNode(1), "Del");
    // The answering timer looks for a menu 30 ms after it is armed, so a wait of 60 ms outlasts
    // it.
    QTest::qWait(60);
    EXPECT_FALSE(answer.m_bSeen);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_page->m_received.empty());
}

// The tree by keys: the arrows select nodes, Enter opens and closes the root, Delete is "Del" on a
// slideshow node where the tree has its commands, and the Menu key opens the node's menu.
TEST_F(ProjectTreeTest, KeysSelectOpenDeleteAndShowTheMenu)
{
    m_tree->setFocus();
    m_tree->setCurrentItem(m_tree->RootNode());
    ASSERT_TRUE(m_tree->RootNode()->isExpanded());
    // The steps build on each other, starting at the open root. The first Down moves from the root
    // to slideshow 0, which leaves the index at 0, and the second reaches 1. Delete only posts to
    // the recording page, so the node is still there for the steps after it.
    const struct
    {
        Qt::Key key;
        int selected; // slideshow index, 0 for the root too
        bool rootOpen;
        std::vector<int> posted; // to the page
    } steps[] = {
        {Qt::Key_Down, 0, true, {}},
        {Qt::Key_Down, 1, true, {}},
        {Qt::Key_Delete, 1, true, {UM_DELETE_SLIDESHOW}},
        {Qt::Key_Home, 0, true, {}},
        {Qt::Key_Delete, 0, true, {}}, // the root has no "Del"
        {Qt::Key_Return, 0, false, {}},
        {Qt::Key_Enter, 0, true, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        m_page->m_received.clear();
        QTest::keyClick(m_tree, step.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_tree->GetSelectedSlideshowIndex(), step.selected);
        EXPECT_EQ(m_tree->RootNode()->isExpanded(), step.rootOpen);
        EXPECT_EQ(m_page->m_received, step.posted);
        if (step.key == Qt::Key_Down && step.selected == 1)
            SaveToGallery(m_tree, QStringLiteral("projecttree_keys"));
    }
    m_tree->setCurrentItem(m_tree->SlideshowNode(1));
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        m_page->m_received.clear();
        const CPopupAnswer answer = PopupByKey(key, modifiers, "Del");
        EXPECT_TRUE(answer.m_bSeen) << key;
        // On a slideshow node "Del" is the second entry, after "Edit capture", which shows that
        // the key opened the node's menu and not the root's.
        EXPECT_EQ(answer.m_shown.value(1), "Del");
        QCoreApplication::processEvents();
        EXPECT_EQ(m_page->m_received, std::vector<int>{UM_DELETE_SLIDESHOW});
    }
    // Where the tree has no commands Delete posts nothing.
    m_tree->SetPopupMenuEnabled(false);
    m_page->m_received.clear();
    QTest::keyClick(m_tree, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_page->m_received.empty());
}

// Moves through the popup: the ends change nothing, tree and project keep one order.
TEST_F(ProjectTreeTest, MovesUpAndDownStopAtTheEnds)
{
    // Each case starts from the order the previous one left. Moving node 1 up turns A, B, C into
    // B, A, C with the selection at 0, moving node 0 down restores A, B, C with it at 1, and
    // moving node 1 down gives A, C, B with it at 2. The selection follows the moved node.
    const struct
    {
        int node;
        QString pick;
        QStringList expected;
        int selected;
    } cases[] = {
        {0, "Move Up", {"A", "B", "C"}, 0},   {2, "Move Down", {"A", "B", "C"}, 2},
        {1, "Move Up", {"B", "A", "C"}, 0},   {0, "Move Down", {"A", "B", "C"}, 1},
        {1, "Move Down", {"A", "C", "B"}, 2},
    };
    for (const auto& c : cases) {
        Popup(m_tree->SlideshowNode(c.node), c.pick);
        EXPECT_EQ(NodeNames(), c.expected) << c.node << " " << c.pick.toStdString();
        EXPECT_EQ(ProjectNames(), c.expected);
        EXPECT_EQ(m_tree->GetSelectedSlideshowIndex(), c.selected);
        // The moved node keeps its own data.
        const int pictures = c.expected[c.selected].at(0).unicode() - 'A' + 1;
        // The first letter gives the picture count set up by the fixture: in the last case "B" is
        // at index 2, and 'B' - 'A' + 1 = 2.
        EXPECT_EQ(CProjectStructureTree::NodeCountOf(m_tree->SlideshowNode(c.selected)), pictures);
    }
    // The root does not move, nor does anything without slideshows.
    Click(m_tree->RootNode());
    // The selected index is 0 for the root as well, so a move that relied on it alone would shift
    // slideshow A and give C, A, B.
    m_tree->MoveSelectedSlideshowDown();
    EXPECT_EQ(NodeNames(), (QStringList{"A", "C", "B"}));
    // Empties the project only. The tree still shows its three nodes, so the one clicked next has
    // no slideshow behind it.
    m_doc.RemoveAllSlideshows();
    Click(m_tree->SlideshowNode(1));
    m_tree->MoveSelectedSlideshowUp();
    EXPECT_EQ(NodeNames(), (QStringList{"A", "C", "B"}));
}

// UM_REFRESH_TREE_NODE refreshes one node by index or all with -1; other indices do nothing.
TEST_F(ProjectTreeTest, RefreshMessageUpdatesOneNodeOrAll)
{
    // Changes the project without telling the tree, so a node can show new values only through a
    // refresh message. Each slideshow gains one picture and a suffix: with "1", "C" becomes "C1"
    // and has 4 pictures.
    auto changeAll = [&](const QString& suffix) {
        for (int i = 0; i < 3; ++i) {
            CSlideshow* show = m_doc.GetSlideshow(i);
            show->SetName(QString(QChar('A' + i)) + suffix);
            show->AddImage(Picture(QStringLiteral("more%1%2.png").arg(i).arg(suffix)),
                           m_doc.m_defaultSetting);
        }
    };
    changeAll("1");
    SendUserMessage(m_tree, UM_REFRESH_TREE_NODE, 2);
    EXPECT_EQ(NodeNames(), (QStringList{"A", "B", "C1"}));
    EXPECT_EQ(CProjectStructureTree::NodeCountOf(m_tree->SlideshowNode(0)), 1);
    EXPECT_EQ(CProjectStructureTree::NodeCountOf(m_tree->SlideshowNode(2)), 4);
    EXPECT_EQ(CProjectStructureTree::NodeDurationOf(m_tree->SlideshowNode(2)),
              int(m_doc.GetSlideshow(2)->GetDurationSeconds()));

    // The low 32 bits of 1 << 40 are zero, so an index cut to int would refresh node 0 and show
    // "A1". The others lie just beyond the valid values: 3 past the last node, -2 next to the -1
    // that means all.
    for (intptr_t stray : {intptr_t(3), intptr_t(-2), intptr_t(1) << 40})
        SendUserMessage(m_tree, UM_REFRESH_TREE_NODE, stray);
    EXPECT_EQ(NodeNames(), (QStringList{"A", "B", "C1"}));

    // A posted message waits in the queue until processEvents, unlike the sent ones above, which
    // are handled before the call returns.
    PostUserMessage(m_tree, UM_REFRESH_TREE_NODE, -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(NodeNames(), (QStringList{"A1", "B1", "C1"}));
    EXPECT_EQ(CProjectStructureTree::NodeCountOf(m_tree->SlideshowNode(0)), 2);
    EXPECT_EQ(CProjectStructureTree::NodeCountOf(m_tree->SlideshowNode(1)), 3);

    // A node whose slideshow is already gone keeps what it showed.
    m_doc.RemoveSlideshow(2);
    SendUserMessage(m_tree, UM_REFRESH_TREE_NODE, -1);
    EXPECT_EQ(NodeNames(), (QStringList{"A1", "B1", "C1"}));
    // The root's count comes from the project, so it drops to 2 although three nodes are still
    // shown.
    EXPECT_EQ(CProjectStructureTree::NodeCountOf(m_tree->RootNode()), 2);
}

TEST_F(ProjectTreeTest, SelectMessageSelectsExistingNodesOnly)
{
    SendUserMessage(m_tree, UM_SELECT_SLIDESHOW_NODE, 1);
    EXPECT_EQ(m_tree->GetSelectedSlideshowIndex(), 1);
    EXPECT_TRUE(m_tree->SlideshowNode(1)->isSelected());
    // Here -1 has no special meaning and is just another missing node. Cut to int, 1 << 40 would
    // become 0 and move the selection from node 1 to node 0.
    for (intptr_t stray : {intptr_t(3), intptr_t(-1), intptr_t(1) << 40})
        SendUserMessage(m_tree, UM_SELECT_SLIDESHOW_NODE, stray);
    EXPECT_EQ(m_tree->GetSelectedSlideshowIndex(), 1);
}

// Hovering a node shows its rich tooltip: the root's count, a slideshow's pictures, time and cover.
TEST_F(ProjectTreeTest, NodesShowRichTooltips)
{
    auto hover = [&](QTreeWidgetItem* node) {
        const QPoint at = NodeCentre(node);
        // Sending the help event directly avoids the hover delay. It carries the same point twice,
        // in viewport and in screen coordinates.
        QHelpEvent help(QEvent::ToolTip, at, m_tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(m_tree->viewport(), &help);
        return m_tree->ToolTip()->ShownWindow();
    };
    CRichToolTipWindow* shown = hover(m_tree->RootNode());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Info().m_strHeader, "DVD disk");
    EXPECT_EQ(shown->Info().m_strBody, "Slideshow: 3");
    EXPECT_TRUE(shown->Info().m_strBodyImage.isEmpty());

    SendUserMessage(m_tree, UM_REFRESH_TREE_NODE, -1);
    shown = hover(m_tree->SlideshowNode(2));
    ASSERT_NE(shown, nullptr);
    const int seconds = int(m_doc.GetSlideshow(2)->GetDurationSeconds());
    EXPECT_EQ(shown->Info().m_strHeader, "Slideshow Info");
    // The seconds are padded to two digits, so 9 reads "00:00:09". Hours and minutes are fixed
    // text, which holds only while three pictures last less than a minute.
    EXPECT_EQ(shown->Info().m_strBody,
              QStringLiteral("Image: 3\nDuration: 00:00:%1").arg(seconds, 2, 10, QChar('0')));
    EXPECT_EQ(shown->Info().m_strBodyImage, m_doc.GetSlideshow(2)->m_strCoverFile);
    EXPECT_EQ(shown->Info().m_colorMiddle, QColor(0xF2, 0xF6, 0xFB));
    EXPECT_EQ(shown->Info().m_colorEnd, QColor(0xCA, 0xDA, 0xEF));
    EXPECT_EQ(shown->Info().m_colorText, QColor(0x4C, 0x4C, 0x4C));
    EXPECT_EQ(shown->width(), 212);
    EXPECT_TRUE(SaveToGallery(shown, QStringLiteral("projecttree_tooltip")));

    // After a move the tooltips follow the nodes.
    Popup(m_tree->SlideshowNode(2), "Move Up");
    // Slideshow C has moved from index 2 to 1. A tooltip still tied to the old position would
    // describe B and say "Image: 2".
    shown = hover(m_tree->SlideshowNode(1));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Info().m_strBody.startsWith("Image: 3"));
}

} // namespace
