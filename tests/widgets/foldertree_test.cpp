/*
 * Exercises a check-box folder tree against real directories, and a file and folder picker against
 * a fake UI. The tree fixture builds a small directory tree with a link back to its own root,
 * fills the widget from two desktop entries and shows it; the tests then click, press keys and
 * expand items, and compare the check states and the list of ticked folders. Folders get their
 * child items only when they are opened or selected, so the order of ticking and expanding matters
 * in these tests. The picker fixture installs scripted answers in place of dialogs and removes
 * them after each test.
 */
#include "recordingui.h"
#include "support/eventwait.h"
#include "support/gallerydir.h"
#include "widgets/filepicker.h"
#include "widgets/foldertree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// root/ a/ (a1/ (a1x/), a2/, loop -> root), b/, c/ (c1/), notes.txt
class FolderTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object has to exist before the tree widget is made. A failed ASSERT in
        // here makes the framework skip the test body.
        EnsureApplication();
        m_tmp = std::make_unique<QTemporaryDir>(qEnvironmentVariable("TM_TEST_TMP", QDir::tempPath()) +
                                                "/foldertree-XXXXXX");
        ASSERT_TRUE(m_tmp->isValid());
        // The temporary folder may itself be reached through a link. Resolving it once keeps the
        // paths built from m_root comparable as plain strings with those the tree reports.
        m_root = QDir(m_tmp->path()).canonicalPath() + "/root";
        for (const char* dir : {"a/a1/a1x", "a/a2", "b", "c/c1"})
            ASSERT_TRUE(QDir().mkpath(m_root + "/" + dir));
        QFile file(m_root + "/notes.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The link makes the directory tree endless for a walk that follows it: a/loop/a/loop and
        // so on.
        ASSERT_TRUE(QFile::link(m_root, m_root + "/a/loop"));

        m_tree = std::make_unique<CShellFolderTree>();
        m_tree->InitImageLists();
        m_tree->resize(400, 600);
        // The second entry has no path. It stands for the computer and shows a grey box, while the
        // first is an ordinary folder that can be ticked.
        m_tree->SetDesktopEntries({{"root", m_root, {}, false, false}, {"Computer", {}, {}, true, true}});
        m_tree->FillFromDesktop();
        m_tree->show();
        // The tests click at item rectangles, which need a window that is shown and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_tree.get(), kEventWaitMs));
    }

    QTreeWidgetItem* Item(const QString& relative) const
    {
        // An empty name means the root folder itself. A folder has an item only once its parent
        // has been enumerated, so the tests open or select the parent before they ask for a child.
        return m_tree->FindItemByPath(relative.isEmpty() ? m_root : m_root + "/" + relative);
    }
    int State(const QString& relative) const { return CShellFolderTree::CheckStateOf(Item(relative)); }
    void ClickStateIcon(QTreeWidgetItem* item)
    {
        // The icon's rectangle is in viewport coordinates, so the item is scrolled into view
        // before the rectangle is read.
        m_tree->scrollToItem(item);
        const QRect icon = m_tree->StateIconRect(item);
        ASSERT_FALSE(icon.isEmpty());
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, icon.center());
    }
    // Expands every item, as a user opening every folder would; must end even with the link loop.
    int ExpandEverything()
    {
        // Opening an item can add new closed ones, so the tree is walked again until a round opens
        // nothing. The result is the number of rounds that opened something, or -1 if 50 rounds
        // were not enough, which is how an entered link loop would show.
        for (int round = 0; round < 50; ++round) {
            bool expandedAny = false;
            for (QTreeWidgetItemIterator it(m_tree.get()); *it; ++it) {
                // Only items that announce subfolders are worth opening; the rest would never
                // become expanded and would keep the rounds going.
                if ((*it)->isExpanded() || (*it)->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
                    continue;
                // Limits the walk to the test's own folders and the top item. The computer item
                // has a parent and an empty path, so it stays closed and the machine's real file
                // systems are not enumerated.
                if (CShellFolderTree::PathOf(*it).startsWith(m_root) || !(*it)->parent()) {
                    (*it)->setExpanded(true);
                    expandedAny = true;
                }
            }
            if (!expandedAny) return round;
        }
        return -1;
    }

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_root;
    std::unique_ptr<CShellFolderTree> m_tree;
};

TEST_F(FolderTree, FillShowsGreyDesktopAndTheFirstFolderOpenAndSelected)
{
    QTreeWidgetItem* desktop = m_tree->topLevelItem(0);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(m_tree->topLevelItemCount(), 1);
    EXPECT_EQ(desktop->text(0), "Desktop");
    EXPECT_EQ(CShellFolderTree::CheckStateOf(desktop), kFolderStateGrey);
    ASSERT_EQ(desktop->childCount(), 2);
    EXPECT_EQ(m_tree->currentItem(), Item(""));
    EXPECT_TRUE(Item("")->isExpanded());
    EXPECT_EQ(State(""), kFolderStateUnchecked);
    EXPECT_EQ(CShellFolderTree::CheckStateOf(desktop->child(1)), kFolderStateGrey); // the computer
    // Folders only, in name order, unchecked.
    QStringList names;
    for (int i = 0; i < Item("")->childCount(); ++i)
        names << Item("")->child(i)->text(0);
    EXPECT_EQ(names, QStringList({"a", "b", "c"}));
    EXPECT_EQ(State("a"), kFolderStateUnchecked);
    // Folder a already shows an expand button although its children have not been read; b has no
    // subfolders and shows none.
    EXPECT_FALSE(CShellFolderTree::IsExpandedOnce(Item("a")));
    EXPECT_EQ(Item("a")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(Item("b")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    for (int state : {kFolderStateUnchecked, kFolderStateChecked, kFolderStateGrey})
        EXPECT_EQ(m_tree->StateImage(state).size(), QSize(16, 16)) << state;
    EXPECT_TRUE(m_tree->StateImage(kFolderStateNone).isNull());
}

TEST_F(FolderTree, TickingPropagatesToEnumeratedAndLaterEnumeratedFolders)
{
    // Ticked while still closed: a1 and a2 have no items yet and must take over the state when
    // they are created.
    ClickStateIcon(Item("a"));
    EXPECT_EQ(State("a"), kFolderStateChecked);
    EXPECT_EQ(m_tree->currentItem(), Item("")); // the click neither selects nor focuses
    Item("a")->setExpanded(true);
    EXPECT_EQ(State("a/a1"), kFolderStateChecked);
    EXPECT_EQ(State("a/a2"), kFolderStateChecked);
    EXPECT_EQ(State("b"), kFolderStateUnchecked);
    Item("a/a1")->setExpanded(true);
    EXPECT_EQ(State("a/a1/a1x"), kFolderStateChecked);

    ClickStateIcon(Item("a"));
    for (const char* path : {"a", "a/a1", "a/a1/a1x", "a/a2"})
        EXPECT_EQ(State(path), kFolderStateUnchecked) << path;

    // Ticking a parent reaches the subtree already enumerated below it.
    ClickStateIcon(Item(""));
    // c/c1 is not listed because c has not been opened, so it has no item yet.
    for (const char* path : {"", "a", "a/a1", "a/a1/a1x", "a/a2", "b", "c"})
        EXPECT_EQ(State(path), kFolderStateChecked) << path;
}

TEST_F(FolderTree, LinkLoopIsShownButNeverEnteredAndEachFolderIsCollectedOnce)
{
    // Ticked before the expansion, so the folders enumerated afterwards start out ticked as well.
    ClickStateIcon(Item(""));
    const int rounds = ExpandEverything();
    ASSERT_GE(rounds, 0);
    QTreeWidgetItem* loop = Item("a/loop");
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->childCount(), 0);
    EXPECT_EQ(State("a/loop"), kFolderStateChecked);
    loop->setExpanded(true);
    EXPECT_EQ(loop->childCount(), 0);

    QStringList folders;
    m_tree->CollectCheckedFolders(nullptr, folders);
    // Children before their parent; the link leads to root, which is collected once as itself.
    QStringList expected;
    // a/loop is ticked but adds no path of its own: it resolves to root, which comes last as the
    // parent of all the others.
    for (const char* path : {"a/a1/a1x", "a/a1", "a/a2", "a", "b", "c/c1", "c"})
        expected << m_root + "/" + path;
    expected << m_root;
    EXPECT_EQ(folders, expected);
}

TEST_F(FolderTree, SubfoldersComeInNameOrderAndAreImportedSo)
{
    // Made out of order, so the directory's own order is not the one asked for.
    for (const char* dir :
         {"order/img018", "order/10", "order/trip a", "order/2", "order/Trip B", "order/img014"})
        ASSERT_TRUE(QDir().mkpath(m_root + "/" + dir));
    // Filled again, so the new folder is enumerated; the first folder opens.
    m_tree->SetDesktopEntries({{"order", m_root + "/order", {}, false, false}});
    m_tree->FillFromDesktop();
    ASSERT_TRUE(Item("order"));
    ASSERT_TRUE(Item("order")->isExpanded());
    // Digits compare as numbers, so 2 comes before 10, and letter case is ignored, so "trip a"
    // comes before "Trip B". A plain character comparison would put 10 before 2 and Trip B before
    // img014.
    const QStringList expected{"2", "10", "img014", "img018", "trip a", "Trip B"};
    QStringList names;
    for (int i = 0; i < Item("order")->childCount(); ++i)
        names << Item("order")->child(i)->text(0);
    EXPECT_EQ(names, expected);
    ClickStateIcon(Item("order"));
    QStringList folders;
    // Starting from an item collects what lies below it: the expected list holds the six
    // subfolders and not "order" itself, although it is ticked too.
    m_tree->CollectCheckedFolders(Item("order"), folders);
    QStringList paths;
    for (const QString& name : expected)
        paths << m_root + "/order/" + name;
    EXPECT_EQ(folders, paths);
}

TEST_F(FolderTree, SelectingAFolderEnumeratesItsChildrenWithItsState)
{
    ClickStateIcon(Item("c"));
    m_tree->setCurrentItem(Item("c"));
    QString path;
    // Nothing expands c here; selecting it is enough to create the item for c1, which takes over
    // the tick.
    EXPECT_TRUE(m_tree->OnSelChanged(path));
    EXPECT_EQ(path, m_root + "/c");
    ASSERT_TRUE(Item("c/c1"));
    EXPECT_EQ(State("c/c1"), kFolderStateChecked);
    EXPECT_TRUE(CShellFolderTree::IsExpandedOnce(Item("c")));

    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    EXPECT_FALSE(m_tree->OnSelChanged(path)); // the Desktop has no path
}

TEST_F(FolderTree, GreyItemsCannotBeTickedAndTheirChildrenStartUnticked)
{
    QTreeWidgetItem* desktop = m_tree->topLevelItem(0);
    ClickStateIcon(desktop);
    EXPECT_EQ(CShellFolderTree::CheckStateOf(desktop), kFolderStateGrey);
    EXPECT_EQ(State(""), kFolderStateUnchecked);

    QTreeWidgetItem* computer = desktop->child(1);
    ClickStateIcon(computer);
    EXPECT_EQ(CShellFolderTree::CheckStateOf(computer), kFolderStateGrey);
    computer->setExpanded(true);
    // Which children the computer has depends on the machine, so the test only asks for at least
    // one and checks that grey is not handed down.
    ASSERT_GT(computer->childCount(), 0);
    for (int i = 0; i < computer->childCount(); ++i)
        EXPECT_EQ(CShellFolderTree::CheckStateOf(computer->child(i)), kFolderStateUnchecked);
}

// By keys: the arrows move as in any tree, Space ticks and clears the current folder's box as a
// click on the box does (children too); a grey box stays grey.
TEST_F(FolderTree, ArrowsMoveAndSpaceTicksTheCurrentFolder)
{
    QTreeWidgetItem* desktop = m_tree->topLevelItem(0);
    m_tree->setFocus();
    m_tree->setCurrentItem(Item(""));
    // Both folders are opened before the table is built, because the table stores item pointers
    // and a/a1 has no item until a is enumerated.
    Item("")->setExpanded(true);
    Item("a")->setExpanded(true);
    const struct
    {
        Qt::Key key;
        QTreeWidgetItem* current;
        const char* folder; // whose state is checked after the key
        int state;
    } steps[] = {
        {Qt::Key_Down, Item("a"), "a", kFolderStateUnchecked},
        {Qt::Key_Space, Item("a"), "a", kFolderStateChecked},
        {Qt::Key_Down, Item("a/a1"), "a/a1", kFolderStateChecked},
        {Qt::Key_Space, Item("a/a1"), "a/a1", kFolderStateUnchecked},
        {Qt::Key_Up, Item("a"), "a", kFolderStateChecked},
        {Qt::Key_Space, Item("a"), "a/a2", kFolderStateUnchecked},
        {Qt::Key_Home, desktop, "", kFolderStateUnchecked},
    };
    // The steps build on each other. Clearing a/a1 leaves its parent a ticked, so a change travels
    // down but not up; the next Space therefore clears a, and a/a2 with it.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(m_tree.get(), step.key);
        EXPECT_EQ(m_tree->currentItem(), step.current);
        EXPECT_EQ(State(step.folder), step.state);
    }
    QTest::keyClick(m_tree.get(), Qt::Key_Space);
    EXPECT_EQ(CShellFolderTree::CheckStateOf(desktop), kFolderStateGrey);
    // Leaves a ticked and current for the saved picture.
    m_tree->setCurrentItem(Item("a"));
    QTest::keyClick(m_tree.get(), Qt::Key_Space);
    m_tree->grab().save(GalleryDir() + QStringLiteral("/foldertree_keys.png"));
}

TEST_F(FolderTree, ClearAllUnticksButKeepsGreyAndNothingTickedCollectsNothing)
{
    QStringList folders;
    m_tree->CollectCheckedFolders(nullptr, folders);
    EXPECT_TRUE(folders.isEmpty());

    ClickStateIcon(Item(""));
    ExpandEverything();
    m_tree->UncheckAll(nullptr);
    for (QTreeWidgetItemIterator it(m_tree.get()); *it; ++it) {
        const int state = CShellFolderTree::CheckStateOf(*it);
        // The items without a path are the Desktop and the computer, and clearing must not turn
        // their grey box into an empty one.
        if (CShellFolderTree::PathOf(*it).isEmpty())
            EXPECT_EQ(state, kFolderStateGrey);
        else
            EXPECT_NE(state, kFolderStateChecked) << CShellFolderTree::PathOf(*it).toStdString();
    }
    m_tree->CollectCheckedFolders(nullptr, folders);
    EXPECT_TRUE(folders.isEmpty());
}

TEST_F(FolderTree, ClicksOutsideTheCheckBoxOrOnNoItem)
{
    // On the text: selects, does not tick.
    QTreeWidgetItem* b = Item("b");
    // Aimed right of the row's centre, away from the check box at its left.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {},
                      m_tree->visualItemRect(b).center() + QPoint(20, 0));
    EXPECT_EQ(m_tree->currentItem(), b);
    EXPECT_EQ(State("b"), kFolderStateUnchecked);
    // The expand button still opens a folder.
    QTreeWidgetItem* a = Item("a");
    const QRect row = m_tree->visualItemRect(a);
    // The expand button lies in the indentation to the left of the row: with an indentation of 20
    // the click lands 10 pixels before the row begins.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - m_tree->indentation() / 2, row.center().y()));
    EXPECT_TRUE(a->isExpanded());
    EXPECT_TRUE(CShellFolderTree::IsExpandedOnce(a));
    // Below the last item: dropped, the selection stays.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, QPoint(100, m_tree->viewport()->height() - 5));
    EXPECT_EQ(m_tree->currentItem(), b);
}

class FolderPicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        m_ui = CFakeUi::Install();
    }
    // The services are shared by the whole program, so the fake is taken out again before another
    // test runs.
    void TearDown() override { SetUiServices(nullptr); }
    std::shared_ptr<CFakeUi> m_ui;
};

TEST_F(FolderPicker, BrowseStartsAtTheCurrentFolderAndCancelChangesNothing)
{
    const QString tmp = QDir(qEnvironmentVariable("TM_TEST_TMP", QDir::tempPath())).canonicalPath();
    CFileFolderPicker picker;
    const int flags = CFileFolderPicker::kBifReturnOnlyFsDirs | CFileFolderPicker::kBifReturnFsAncestors |
                      CFileFolderPicker::kBifNewDialogStyle;
    // The three flags are single bits with the Windows values 1, 8 and 64, which add up to 73.
    EXPECT_EQ(flags, 73);
    m_ui->m_strFolderAnswer = tmp;
    EXPECT_EQ(picker.BrowseForFolder("Please select a destination folder", "/start/here", flags, nullptr), 1);
    EXPECT_EQ(m_ui->LastFolderDialog().m_strTitle, "Please select a destination folder");
    EXPECT_EQ(m_ui->LastFolderDialog().m_strFolder, "/start/here");
    EXPECT_EQ(picker.GetFolderPath(), tmp);

    // An empty answer and a folder that does not exist both count as cancel (2), and the path
    // accepted earlier stays in place.
    for (const QString& answer : {QString(), QString("/no/such/folder")}) {
        m_ui->m_strFolderAnswer = answer;
        EXPECT_EQ(picker.BrowseForFolder("t", tmp, flags, nullptr), 2);
        EXPECT_EQ(picker.GetFolderPath(), tmp);
    }
    // With no UI services installed the picker also answers cancel.
    SetUiServices(nullptr);
    EXPECT_EQ(picker.BrowseForFolder("t", tmp, flags, nullptr), 2);
}

TEST_F(FolderPicker, FileDialogResultsAndMultipleSelection)
{
    CFileFolderPicker picker(true, "jpg", QString(), 0x0200, "Pictures|*.jpg;*.png|All files|*.*||", nullptr);
    // The input alternates label and pattern, divided by bars and closed by a double bar. Patterns
    // within one entry change from semicolons to spaces for Qt.
    EXPECT_EQ(CFileFolderPicker::QtFilter("Pictures|*.jpg;*.png|All files|*.*||"),
              "Pictures (*.jpg *.png);;All files (*.*)");
    // No answer has been set in the fake yet, which counts as cancel.
    EXPECT_EQ(picker.DoModal(), 2);
    m_ui->m_openAnswer = {"/photos/one.jpg", "/photos/two.tar.gz"};
    EXPECT_EQ(picker.DoModal(), 1);
    EXPECT_EQ(picker.GetPathName(), "/photos/one.jpg");
    EXPECT_EQ(picker.GetFileName(), "one.jpg");
    EXPECT_EQ(picker.GetFileTitle(), "one");
    EXPECT_EQ(picker.GetFileExt(), "jpg");
    EXPECT_EQ(picker.GetFileDir(), "/photos");
    QStringList all;
    // GetNextPathName moves pos on to the next file and sets it to -1 after the last, which ends
    // the loop. The single-name getters above describe the first file only.
    for (int pos = picker.GetStartPosition(); pos != -1;)
        all << picker.GetNextPathName(pos);
    EXPECT_EQ(all, m_ui->m_openAnswer);

    CFileFolderPicker save(false, "prg", QString(), 0, QString(), nullptr);
    m_ui->m_strSaveAnswer = "/projects/holiday";
    EXPECT_EQ(save.DoModal(), 1);
    // The chosen name has no extension, so the default "prg" is added.
    EXPECT_EQ(save.GetPathName(), "/projects/holiday.prg");
}

} // namespace
