/*
 * Drives the photos page as a user does, with clicks, keys, popup menus and posted messages, then
 * checks the project, the tree, the two picture views and what was told. Scripted services answer
 * file dialogs and questions. Where a real menu or modal dialog opens, a timer started beforehand
 * answers it from inside its event loop. Thumbnails and folder imports end through the event loop,
 * so tests wait for them before reading results. The import tests extend the page's fixture with
 * that wait.
 */
#include "app/pages/photos/folderimport.h"
#include "support/eventwait.h"

#include "app/dialogtestkit.h"
#include "app/messagelog.h"
#include "app/pages/effects/storyboardcell.h"
#include "app/pages/photos/importphotosdialog.h"
#include "app/pages/photos/photothumbnaillist.h"
#include "app/pages/photos/slidedetaillist.h"
#include "app/pages/photos/tabphotos.h"
#include "app/shared/projecttree.h"
#include "app/viewsfixture.h"
#include "editor/editordriver.h"
#include "editor/modifydialog.h"
#include "messages/windowroles.h"
#include "model/log.h"
#include "model/projectfile.h"
#include "model/refusedfiles.h"
#include "resourceids.h"
#include "skin/skinlibrary.h"
#include "support/gallerydir.h"
#include "support/hostilefiles.h"
#include "widgets/recordingui.h"
#include "widgets/skinbutton.h"
#include "widgets/widgetuiservices.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Holds a live page in a host widget, with a recording main window and message logs around it. The
// helpers act through the page's own widgets, so a test covers the wiring from button to project
// as well as the command itself.
class PhotosPageTest : public CViewsTest
{
protected:
    PhotosPageTest()
    {
        // The scripted answers go in before the page is built, so that what it asks through the
        // services is answered by m_answers from the start.
        m_ui = m_answers;
        SetUiServices(m_answers);
        m_host.resize(870, 450);
        // The main window is registered before the page exists, so project messages have a
        // receiver whose log the tests can count.
        RegisterWindow(kMainDialogWindow, &m_main);
        m_page = new CTabPhotos(&m_host, m_doc);
        m_page->move(4, 4);
        m_page->show();
        QApplication::setActiveWindow(&m_host);
        // The tree belongs to the page, so its log can only be made now; this is why it is a
        // pointer while the main window's log is a plain member.
        m_treeLog = std::make_unique<CMessageLog>(&m_page->ProjectTree());
    }
    ~PhotosPageTest() override
    {
        // The log watches the page's tree and therefore goes before the page does.
        m_treeLog.reset();
        delete m_page;
        // m_main dies with the fixture, so its registration is taken back here; otherwise the
        // registry would keep a dangling pointer.
        RegisterWindow(kMainDialogWindow, nullptr);
    }
    CPhotoThumbnailList& List() const { return m_page->ThumbnailList(); }
    // Waits until the thumbnail list has no more work, then runs the event queue once more for
    // what was posted at the end. Returns false when the list is still busy after kEventWaitMs, so
    // callers should check the result.
    bool WaitIdle()
    {
        const bool idle = WaitFor([&] { return !List().IsBusy(); }, kEventWaitMs);
        QCoreApplication::processEvents();
        return idle;
    }
    // A slideshow of n pictures, current and shown with all its thumbnails.
    CSlideshow& ShowSlideshow(const QString& name, int n, int w = 64, int h = 48)
    {
        CSlideshow& slideshow = MakeSlideshow(name, n, w, h);
        // The current index is set before the tree and the pictures are refreshed, since the
        // refresh is what brings the current slideshow into the list.
        m_doc.m_nCurSlideshow = m_doc.IndexOfSlideshow(&slideshow);
        m_page->ProjectTree().RebuildProjectTree();
        m_page->RefreshPictures();
        EXPECT_TRUE(WaitIdle());
        return slideshow;
    }
    QWidget* Viewport() const { return List().viewport(); }
    // The point is in viewport coordinates, so it fits only mouse events sent to Viewport(), not
    // to the list itself.
    QPoint Center(int item) const { return List().visualItemRect(List().item(item)).center(); }
    // The plain click on the first item replaces any earlier selection; the Ctrl clicks then add
    // the others. The vector must not be empty, because front() is read without a check.
    void Select(const std::vector<int>& items)
    {
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, Center(items.front()));
        for (size_t i = 1; i < items.size(); ++i)
            QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, Center(items[i]));
    }
    void ClickButton(int id) { Click(m_page, id); }
    // Picks a command of the next popup menu by its id and records which entries were enabled.
    void AnswerPopup(int pick, std::map<int, bool>* enabled = nullptr)
    {
        // Call this before the click or key that opens the menu: the menu runs its own event loop,
        // in which this timer fires after 30 ms. If no menu is open by then, nothing is picked and
        // the map stays empty, which the callers notice by its size.
        QTimer::singleShot(30, [pick, enabled] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                // Entries are told apart by the command id in their object name. An entry without
                // a number would count as 0, so a map of six keys shows that six different ids
                // were there.
                if (enabled) (*enabled)[action->objectName().toInt()] = action->isEnabled();
                if (action->objectName().toInt() == pick) chosen = action;
            }
            // The menu is closed in either case, or the click that opened it would not return. A
            // pick of 0 matches no entry that carries a command id and so only records the states.
            menu->close();
            if (chosen) chosen->trigger();
        });
    }
    // Picks the messages by their beginning, because the rest holds paths and reasons that differ
    // from run to run.
    QStringList MessagesLike(const QString& start) const
    {
        QStringList found;
        for (const QString& text : m_answers->Texts())
            if (text.startsWith(start)) found << text;
        return found;
    }
    QStringList SlideshowNames() const
    {
        QStringList names;
        for (int i = 0; i < m_doc.GetSlideshowCount(); ++i)
            names << m_doc.GetSlideshow(i)->GetName();
        return names;
    }
    QStringList TreeNames() const
    {
        QStringList names;
        // A tree without a root node gives an empty list, so tests can compare an emptied tree
        // with an empty project.
        QTreeWidgetItem* root = m_page->ProjectTree().RootNode();
        for (int i = 0; root && i < root->childCount(); ++i)
            names << root->child(i)->text(0);
        return names;
    }
    // Picture() takes paths below pics/ while File() takes them from the test folder itself:
    // Picture("more/x.jpg") and File("pics/more/bad.jpg") land in the same folder, Folder("more").
    QString Folder(const QString& name) const { return m_dir.path() + QStringLiteral("/pics/") + name; }

    std::shared_ptr<CFakeUi> m_answers = std::make_shared<CFakeUi>();
    CRecordingParent m_main;
    // Declared after m_main because it is built on its address; members are destroyed in reverse,
    // so the log goes first.
    CMessageLog m_mainLog{&m_main};
    // The host is the page's parent, but the destructor deletes the page itself, while the log,
    // the main window and the document are still there.
    CTabPhotos* m_page = nullptr;
    std::unique_ptr<CMessageLog> m_treeLog;
};

TEST_F(PhotosPageTest, ControlsSitWhereTheTemplatePutsThem)
{
    struct Button
    {
        int id, x;
        const char* tip;
    };
    // The buttons stand 37 pixels apart within a group, as 22, 59, 96. Between the slideshow
    // buttons and the picture buttons the step is 70, from 170 to 240.
    const Button buttons[] = {
        {IDC_PHOTOS_IMPORT, 22, "Add Slideshow, Import Images From Folder"},
        {IDC_PHOTOS_ADD_SLIDESHOW, 59, "Add Slideshow, Add picture file"},
        {IDC_PHOTOS_DELETE_SLIDESHOW, 96, "Delete Slideshow"},
        {IDC_PHOTOS_SLIDESHOW_UP, 133, "Move Up Slideshow"},
        {IDC_PHOTOS_SLIDESHOW_DOWN, 170, "Move Down Slideshow"},
        {IDC_PHOTOS_ADD_PICTURE, 240, "Add Picture"},
        {IDC_PHOTOS_DELETE_PICTURE, 277, "Delete Picture"},
        {IDC_PHOTOS_PICTURE_UP, 314, "Move Up Picture"},
        {IDC_PHOTOS_PICTURE_DOWN, 351, "Move Down Picture"},
        {IDC_PHOTOS_ARRANGE, 388, "Arrange Picture"},
        {IDC_PHOTOS_ROTATE_LEFT, 425, "Rotate left Picture"},
        {IDC_PHOTOS_ROTATE_RIGHT, 462, "Rotate right Picture"},
        {IDC_PHOTOS_EDIT_PICTURE, 499, "Edit Picture"},
        {IDC_PHOTOS_VIEW_MODE, 536, "Look up mode"},
        {IDC_PHOTOS_HIDE_NAMES, 573, "Hide file name or not"},
    };
    EXPECT_EQ(m_page->size(), QSize(848, 428));
    EXPECT_EQ(m_page->objectName(), ControlObjectName(IDD_TAB_PHOTOS));
    for (const Button& b : buttons) {
        auto* button = Control<CSkinButton>(m_page, b.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), QRect(b.x, 17, 25, 25)) << b.id;
        EXPECT_EQ(button->TipText(), QString::fromLatin1(b.tip));
        EXPECT_TRUE(button->HasStateBitmap(CSkinButton::kHover) &&
                    button->HasStateBitmap(CSkinButton::kNormal) &&
                    button->HasStateBitmap(CSkinButton::kPressed))
            << b.id;
        EXPECT_TRUE(button->HasOwnCursor());
    }
    // The size button exists on the page but stays hidden.
    EXPECT_FALSE(Control<QPushButton>(m_page, IDC_PHOTOS_SIZE)->isVisible());
    EXPECT_EQ(Control<QLabel>(m_page, IDC_PHOTOS_DURATION)->pos(), QPoint(630, 19));
    // This is the text before any update; UpdateTotalDuration later replaces it with one that
    // begins "Total Duration".
    EXPECT_EQ(Control<QLabel>(m_page, IDC_PHOTOS_DURATION)->text(), "Slideshow Duration: 00:00:00");
    EXPECT_EQ(m_page->ProjectTree().geometry(), QRect(8, 57, 202, 361));
    EXPECT_EQ(m_page->ProjectTree().objectName(), ControlObjectName(IDC_PHOTOS_TREE));
    EXPECT_EQ(List().geometry(), QRect(223, 57, 616, 362));
    // Both views take the same rectangle, so exactly one may be visible at a time; the page starts
    // with the thumbnails.
    EXPECT_EQ(m_page->DetailList().geometry(), QRect(223, 57, 616, 362));
    EXPECT_TRUE(List().isVisible());
    EXPECT_FALSE(m_page->DetailList().isVisible());
    EXPECT_EQ(RegisteredWindow(kPhotosPageWindow), m_page);
    EXPECT_EQ(SkinObjectOf(m_page), "childdialog1");
}

TEST_F(PhotosPageTest, MenusCarryTheirCommandTexts)
{
    struct Popup
    {
        int number;
        QStringList texts;
    };
    const Popup popups[] = {
        {0, {"Ascending by Name", "Descending by Name", "Ascending by Date", "Descending by Date"}},
        {1, {"40X30", "80X60", "160X120", "320X240"}},
        {5, {"Big thumbnail", "Detail list"}},
        {6,
         {"Modify pic", "Delete", "Reset image effect(No Pan/Zoom/Rotate)",
          "Randomize image effect (Pan/Zoom/Rotate)", "Randomize transition effect",
          "Set as menu thumbnail"}},
    };
    for (const Popup& p : popups) {
        // The caller owns the returned menu. Destroying it here also takes it off its parent page,
        // so it is not deleted twice.
        std::unique_ptr<QMenu> menu(m_page->CreatePopupMenu(p.number, m_page));
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts << action->text();
            // Each command is really run, on a project without slideshows, so this also shows that
            // none of them needs a current picture. Only an entry without an id may be unknown to
            // RunCommand.
            EXPECT_TRUE(m_page->RunCommand(action->objectName().toInt()) || action->objectName().isEmpty());
        }
        EXPECT_EQ(texts, p.texts) << p.number;
    }
    // A number without a menu gives null and an unknown command gives false, rather than some
    // default.
    EXPECT_EQ(m_page->CreatePopupMenu(2, m_page), nullptr);
    EXPECT_FALSE(m_page->RunCommand(12345));
}

TEST_F(PhotosPageTest, DurationTextCountsTheProject)
{
    m_page->UpdateTotalDuration();
    EXPECT_EQ(Control<QLabel>(m_page, IDC_PHOTOS_DURATION)->text(), "Total Duration 00:00:00");
    // 3725 seconds are 1 h 2 min 5 s. At 29.97 frames a second that is 111638.25 frames; int cuts
    // this to 111638, a little short of the full second, so one frame is added to get past it.
    AddSlideshow("long").m_nTotalFrames = int(3725 * 29.97) + 1;
    // The frame count was written straight into the slideshow, so the project's figures are worked
    // out again before the label is updated.
    m_doc.EstimateOutputSize();
    m_page->UpdateTotalDuration();
    EXPECT_EQ(Control<QLabel>(m_page, IDC_PHOTOS_DURATION)->text(), "Total Duration 01:02:05");
}

TEST_F(PhotosPageTest, TreeSelectionShowsThatSlideshow)
{
    ShowSlideshow("one", 2);
    MakeSlideshow("two", 3);
    m_page->ProjectTree().RebuildProjectTree();
    // Selecting the node is enough: the page follows the tree's selection, makes slideshow 1
    // current and refills the list without a refresh from the test.
    m_page->ProjectTree().SlideshowNode(1)->setSelected(true);
    EXPECT_EQ(m_doc.m_nCurSlideshow, 1);
    EXPECT_EQ(List().count(), 3);
    // Emptying the tree is no choice: the current slideshow stays.
    m_page->ProjectTree().RebuildProjectTree();
    EXPECT_EQ(m_doc.m_nCurSlideshow, 1);
}

TEST_F(PhotosPageTest, AddPicturesAppendsAndTellsTheMainWindowAndTree)
{
    CSlideshow& slideshow = ShowSlideshow("add", 2);
    // The middle file is no picture and must not stop the one after it: two pictures were there,
    // two are added, which makes four.
    m_answers->m_openAnswer = {Picture("more/x.jpg"), File("pics/more/bad.jpg", "no picture"),
                               Picture("more/y.png")};
    ClickButton(IDC_PHOTOS_ADD_PICTURE);
    // The messages to the main window and the tree are posted, so they can be counted only after
    // the event queue has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(slideshow.GetImageCount(), 4);
    EXPECT_EQ(List().count(), 4);
    // The folder of the chosen files is remembered in the preferences as the search path.
    EXPECT_EQ(m_doc.m_preferences.m_strSearchPath, Folder("more"));
    EXPECT_EQ(m_mainLog.Count(UM_PROJECT_CHANGED), 1);
    ASSERT_EQ(m_treeLog->Count(UM_REFRESH_TREE_NODE), 1);
    EXPECT_TRUE(WaitIdle());
}

// Files that are no usable picture, chosen in either picture dialog, are named with their reasons
// in one message and logged each; the good picture beside them is added; nothing blocks.
TEST_F(PhotosPageTest, UnusablePicturesAreNamedInOneMessageAndLogged)
{
    const std::vector<CHostileFile> hostile = MakeHostileFiles(m_dir.path() + "/hostile", "jpg");
    const struct
    {
        const char* name;
        std::function<void()> command;
        // Returns how many pictures the command added, leaving out the one that was there before.
        // The second entry gives -1 unless there is exactly one slideshow, so a missing or doubled
        // slideshow fails the same check.
        std::function<int()> added;
    } commands[] = {
        {"add_picture",
         [&] {
             ShowSlideshow("add", 1);
             ClickButton(IDC_PHOTOS_ADD_PICTURE);
         },
         [&] { return m_doc.GetSlideshow(0)->GetImageCount() - 1; }},
        {"new_slideshow", [&] { PostUserMessage(m_page, UM_ADD_SLIDESHOW); },
         [&] { return m_doc.GetSlideshowCount() == 1 ? m_doc.GetSlideshow(0)->GetImageCount() : -1; }},
    };
    const QString log = m_dir.path() + "/log.txt";
    for (const auto& c : commands) {
        m_doc.RemoveAllSlideshows();
        // Answers and log are emptied for each command; otherwise the second would find the
        // message and the log lines of the first.
        m_answers->m_asked.clear();
        QFile::remove(log);
        m_answers->m_openAnswer = {Picture(QString("good/%1.jpg").arg(c.name))};
        for (const CHostileFile& file : hostile)
            m_answers->m_openAnswer << file.m_strPath;
        SetLogFile(log);
        {
            // The guard covers only the command and the messages it posts, not the checks below.
            const CHangGuard guard({hostile[0].m_strPath});
            c.command();
            QCoreApplication::processEvents();
        }
        // Logging is taken off the file before the file is read back, so the checks do not read a
        // log that is still in use.
        SetLogFile(QString());
        EXPECT_EQ(c.added(), 1) << c.name;
        // The number in the text is the count of hostile files; the good picture beside them is
        // not counted.
        const QStringList told = MessagesLike("6 picture files could not be loaded and were skipped!");
        ASSERT_EQ(told.size(), 1) << c.name << ": " << m_answers->Texts().join(" | ").toStdString();
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(file.readAll());
        for (const CHostileFile& bad : hostile) {
            EXPECT_TRUE(told[0].contains("- " + bad.m_strPath + ": ")) << c.name << " " << bad.m_pName;
            EXPECT_TRUE(logged.contains("Skipped picture " + bad.m_strPath + ": "))
                << c.name << " " << bad.m_pName;
        }
        // This relies on the order in which MakeHostileFiles returns its entries: 0 is no regular
        // file and 3 is empty.
        EXPECT_TRUE(told[0].contains(hostile[0].m_strPath + ": not a regular file")) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(hostile[3].m_strPath + ": the file is empty")) << told[0].toStdString();
        EXPECT_TRUE(WaitIdle());
    }
}

// The boxes that name refused files, as the program shows them: gallery/refused_*.png.
TEST_F(PhotosPageTest, RefusalBoxesGallery)
{
    const std::vector<CHostileFile> hostile = MakeHostileFiles(m_dir.path() + "/hostile", "jpg");
    CSlideshow& show = MakeSlideshow("g", 1);
    CRefusedFiles pictures(QStringLiteral("picture"));
    for (const CHostileFile& file : hostile) {
        QString reason;
        // AddImage returns 0 when the picture went in; any other value is a refusal, and the
        // reason then goes into the message.
        EXPECT_NE(show.AddImage(file.m_strPath, m_doc.m_defaultSetting, &reason), 0);
        pictures.Add(file.m_strPath, reason);
    }
    const QString gallery = GalleryDir();
    QDir().mkpath(gallery);
    // Each entry raises one box: the list of refused pictures, and a project file refused for two
    // different kinds of bad file.
    const struct
    {
        const char* name;
        std::function<void()> show;
    } boxes[] = {
        {"refused_pictures", [&] { ReportRefusedPictures(pictures); }},
        {"refused_project",
         [&] {
             CProjectFileContent content;
             m_doc.ReadProjectFile(hostile[0].m_strPath, content);
         }},
        {"refused_project_text",
         [&] {
             CProjectFileContent content;
             m_doc.ReadProjectFile(hostile[4].m_strPath, content);
         }},
    };
    // Real widget services replace the scripted ones for this part, because only they put up a
    // message box that can be grabbed.
    auto widgets = std::make_shared<CWidgetUiServices>();
    SetUiServices(widgets);
    for (const auto& box : boxes) {
        bool shot = false;
        // Started before the box is shown, since showing it blocks until a button is pressed. The
        // timer fires in the box's own event loop, saves the image and presses OK so that show()
        // returns.
        QTimer::singleShot(50, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!shown) return;
            shot = shown->grab().save(gallery + "/" + box.name + ".png");
            shown->button(QMessageBox::Ok)->click();
        });
        box.show();
        EXPECT_TRUE(shot) << box.name;
    }
    // The scripted answers go back in before the page is torn down.
    SetUiServices(m_answers);
}

TEST_F(PhotosPageTest, CancelledFileDialogChangesAndPostsNothing)
{
    CSlideshow& slideshow = ShowSlideshow("cancel", 2);
    const bool modified = m_doc.m_bModified;
    // Setting up the slideshow may have left messages in the logs; they are emptied so that only
    // the cancelled command could fill them.
    m_main.m_received.clear();
    m_treeLog->m_got.clear();
    m_mainLog.m_got.clear();
    // An empty list of files is how the scripted dialog says Cancel.
    m_answers->m_openAnswer.clear();
    ClickButton(IDC_PHOTOS_ADD_PICTURE);
    QCoreApplication::processEvents();
    // One recorded folder shows that the dialog was really asked for, so the unchanged project
    // below is due to the cancel and not to a dead button.
    EXPECT_EQ(m_answers->OpenFolders().size(), 1);
    EXPECT_EQ(slideshow.GetImageCount(), 2);
    EXPECT_EQ(List().count(), 2);
    EXPECT_EQ(m_doc.m_bModified, modified);
    EXPECT_TRUE(m_mainLog.m_got.empty());
    EXPECT_TRUE(m_treeLog->m_got.empty());
    EXPECT_FALSE(List().IsBusy());
}

TEST_F(PhotosPageTest, SlideshowButtonsAndTreeMessagesReachTheProject)
{
    m_answers->m_openAnswer = {Picture("new/a.jpg"), Picture("new/b.jpg")};
    PostUserMessage(m_page, UM_ADD_SLIDESHOW); // the tree's popup
    QCoreApplication::processEvents();
    ASSERT_EQ(m_doc.GetSlideshowCount(), 1);
    EXPECT_EQ(m_doc.GetSlideshow(0)->GetImageCount(), 2);
    MakeSlideshow("second", 1);
    m_page->ProjectTree().RebuildProjectTree();
    m_page->ProjectTree().SlideshowNode(1)->setSelected(true);
    // The tree was rebuilt before this click and is not rebuilt by the test after it, so the
    // button itself has to bring both the project and the tree into the new order.
    ClickButton(IDC_PHOTOS_SLIDESHOW_UP);
    EXPECT_EQ(SlideshowNames().first(), "second");
    EXPECT_EQ(TreeNames().first(), "second");
    ClickButton(IDC_PHOTOS_SLIDESHOW_DOWN);
    EXPECT_EQ(SlideshowNames().last(), "second");
}

TEST_F(PhotosPageTest, MoveUpTakesTheFirstOfTwoSelectedAndMoveDownNeedsOne)
{
    CSlideshow& slideshow = ShowSlideshow("move", 4);
    // Pictures 1 and 3 are selected, but only the first of them moves: 0 1 2 3 becomes 1 0 2 3,
    // and picture 3 keeps its place.
    Select({1, 3});
    ClickButton(IDC_PHOTOS_PICTURE_UP);
    EXPECT_EQ(Names(slideshow), (QStringList{"1", "0", "2", "3"}));
    // The list shows the new order, the moved picture selected alone.
    EXPECT_EQ(List().item(0)->text(), "p1.jpg");
    EXPECT_EQ(List().item(1)->text(), "p0.jpg");
    EXPECT_EQ(List().GetSelectedIndices(), std::vector<int>{0});
    // With two pictures selected, moving down leaves the order as it was; with one, the picture at
    // place 2 changes with the one at place 3.
    Select({1, 2});
    ClickButton(IDC_PHOTOS_PICTURE_DOWN);
    EXPECT_EQ(Names(slideshow), (QStringList{"1", "0", "2", "3"}));
    Select({2});
    ClickButton(IDC_PHOTOS_PICTURE_DOWN);
    EXPECT_EQ(Names(slideshow), (QStringList{"1", "0", "3", "2"}));
    EXPECT_EQ(List().item(3)->text(), "p2.jpg");
}

TEST_F(PhotosPageTest, DetailViewMovesTheFirstSelectedRow)
{
    CSlideshow& slideshow = ShowSlideshow("rows", 3);
    EXPECT_TRUE(m_page->RunCommand(ID_PHOTOS_DETAIL_LIST));
    EXPECT_EQ(m_page->ViewMode(), CTabPhotos::kDetailView);
    EXPECT_FALSE(List().isVisible());
    // The thumbnail list is emptied, not just hidden, while the detail list is shown. It is filled
    // again when the view changes back, as the count of 3 below shows.
    EXPECT_EQ(List().count(), 0);
    EXPECT_EQ(m_page->DetailList().RowCount(), 3);
    // Row 2 goes up to place 1 and gives 0 2 1. The selection moves with it, so the next click
    // takes the same picture down again without a new SelectRow.
    m_page->DetailList().SelectRow(2);
    ClickButton(IDC_PHOTOS_PICTURE_UP);
    EXPECT_EQ(Names(slideshow), (QStringList{"0", "2", "1"}));
    EXPECT_EQ(m_page->DetailList().GetCellText(1, 0), "p2.jpg");
    ClickButton(IDC_PHOTOS_PICTURE_DOWN);
    EXPECT_EQ(Names(slideshow), (QStringList{"0", "1", "2"}));
    EXPECT_TRUE(m_page->RunCommand(ID_PHOTOS_BIG_THUMBNAIL));
    EXPECT_EQ(m_page->ViewMode(), CTabPhotos::kThumbnailView);
    EXPECT_EQ(List().count(), 3);
    EXPECT_FALSE(m_page->DetailList().isVisible());
}

TEST_F(PhotosPageTest, RotateInTheDetailViewReportsOnlyTheLeftTurn)
{
    CSlideshow& slideshow = ShowSlideshow("turn", 2, 64, 48);
    m_page->RunCommand(ID_PHOTOS_DETAIL_LIST);
    m_page->DetailList().SelectRow(1);
    CSlideImageItem& picture = *slideshow.GetImage(1);
    ClickButton(IDC_PHOTOS_ROTATE_LEFT);
    EXPECT_EQ(m_answers->Texts(), QStringList{"Rotate successful!"});
    // The turned picture is found in m_strTempFile: 64 x 48 becomes 48 x 64, and the right turn
    // below brings it back to 64 x 48.
    EXPECT_EQ(QImage(picture.m_strTempFile).size(), QSize(48, 64));
    ClickButton(IDC_PHOTOS_ROTATE_RIGHT);
    // Still the one text of the left turn: the right turn adds no message.
    EXPECT_EQ(m_answers->Texts(), QStringList{"Rotate successful!"});
    EXPECT_EQ(QImage(picture.m_strTempFile).size(), QSize(64, 48));
    // Both turns stay in the records in the order they were made, although together they leave the
    // picture as it was.
    ASSERT_EQ(picture.m_editRecords.GetCount(), 2);
    EXPECT_EQ(picture.m_editRecords.GetAt(0)->m_nKind, kEditRotateLeft90);
    EXPECT_EQ(picture.m_editRecords.GetAt(1)->m_nKind, kEditRotateRight90);
    EXPECT_EQ(slideshow.GetImage(0)->m_editRecords.GetCount(), 0);
    // A turn that cannot be made is not stored, and says why.
    const QString broken = File("pics/turn/broken.jpg", "no picture");
    // The turn reads the temp file, so pointing it at a file that is no picture makes the turn
    // fail. The records must then stay at two, because they may hold only turns that were made.
    picture.m_strTempFile = broken;
    ClickButton(IDC_PHOTOS_ROTATE_LEFT);
    ASSERT_EQ(m_answers->Texts().size(), 2);
    EXPECT_TRUE(m_answers->Texts()[1].startsWith("Can not turn the picture:\n" + broken + ": "))
        << m_answers->Texts()[1].toStdString();
    EXPECT_EQ(picture.m_editRecords.GetCount(), 2);
}

// The working folder gone since the project was opened: the turn makes it again. A temp folder
// that cannot be made (a file in its place) is named with the system's reason.
TEST_F(PhotosPageTest, TurnMakesTheGoneWorkingFolderOrSaysWhy)
{
    const struct
    {
        const char* name;
        bool blockTemp; // a file where the temp folder goes
    } cases[] = {{"gone", false}, {"blocked", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.RemoveAllSlideshows();
        m_answers->m_asked.clear();
        CSlideshow& slideshow = ShowSlideshow(c.name, 1, 64, 48);
        const QString working = m_doc.m_paths.m_strWorkingFolder;
        ASSERT_FALSE(working.isEmpty());
        // Removing the folder after the thumbnails are done leaves the project with a path to a
        // folder that is no longer there.
        QDir(working).removeRecursively();
        if (c.blockTemp) {
            // The working folder was just removed, so it is made again to hold the blocker. A
            // plain file named temp then stands where the folder should go.
            QDir().mkpath(working);
            QFile blocker(working + "/temp");
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        CSlideImageItem& picture = *slideshow.GetImage(0);
        // Kept so that a failed turn can be shown to leave the picture on the file it had before.
        const QString source = picture.m_strTempFile;
        Select({0});
        ClickButton(IDC_PHOTOS_ROTATE_LEFT);
        ASSERT_TRUE(WaitIdle());
        if (c.blockTemp) {
            ASSERT_EQ(m_answers->Texts().size(), 1);
            EXPECT_TRUE(m_answers->Texts()[0].contains("Can not create the folder " + working + "/temp: "))
                << m_answers->Texts()[0].toStdString();
            EXPECT_EQ(picture.m_strTempFile, source);
            EXPECT_EQ(picture.m_editRecords.GetCount(), 0);
        } else {
            // In the thumbnail view a left turn that works tells nothing, unlike in the detail
            // view.
            EXPECT_TRUE(m_answers->Texts().isEmpty()) << m_answers->Texts().join(" | ").toStdString();
            EXPECT_EQ(QImage(picture.m_strTempFile).size(), QSize(48, 64));
            EXPECT_TRUE(picture.m_strTempFile.startsWith(working + "/temp/"));
            EXPECT_EQ(picture.m_editRecords.GetCount(), 1);
        }
        // Takes the blocker away. In the first case temp is a folder, which QFile::remove does not
        // delete.
        QFile::remove(working + "/temp");
    }
}

TEST_F(PhotosPageTest, RotateTwoThumbnailsMakesBothAgain)
{
    CSlideshow& slideshow = ShowSlideshow("turn2", 3, 64, 48);
    // Reads one pixel near the left edge at half height. A 4:3 picture fills the thumbnail to the
    // edge, while the same picture turned upright covers 9/16 of the width and leaves white at
    // both sides.
    auto leftEdge = [](const QImage& thumbnail) { return thumbnail.pixel(2, thumbnail.height() / 2); };
    // Checked before the turn, since a white edge at the start would let the checks below pass
    // without any turn.
    ASSERT_NE(leftEdge(slideshow.GetImage(0)->m_thumbnail), qRgb(255, 255, 255));
    Select({0, 2});
    ClickButton(IDC_PHOTOS_ROTATE_RIGHT);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(m_answers->Texts().isEmpty());
    for (int i : {0, 2}) {
        // Now upright: letterboxed with white at the sides.
        ASSERT_TRUE(slideshow.GetImage(i)->HasThumbnail());
        EXPECT_EQ(leftEdge(slideshow.GetImage(i)->m_thumbnail), qRgb(255, 255, 255)) << i;
        EXPECT_EQ(slideshow.GetImage(i)->m_editRecords.GetCount(), 1);
    }
    // Picture 1 was not selected and must keep its old thumbnail.
    EXPECT_NE(leftEdge(slideshow.GetImage(1)->m_thumbnail), qRgb(255, 255, 255));
    // Making the thumbnails again must not lose the selection, so a second turn would reach the
    // same pictures.
    EXPECT_EQ(List().GetSelectedIndices(), (std::vector<int>{0, 2}));
    Select({1});
    ClickButton(IDC_PHOTOS_ROTATE_LEFT);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(leftEdge(slideshow.GetImage(1)->m_thumbnail), qRgb(255, 255, 255));
}

TEST_F(PhotosPageTest, DeletingTheLastPictureRemovesTheSlideshowAndItsNode)
{
    ShowSlideshow("keep", 2);
    // The slideshow shown last is the current one, so the delete below works on "last" and not on
    // "keep".
    CSlideshow& last = ShowSlideshow("last", 1);
    ASSERT_EQ(TreeNames(), (QStringList{"keep", "last"}));
    Select({0});
    ClickButton(IDC_PHOTOS_DELETE_PICTURE);
    EXPECT_EQ(SlideshowNames(), QStringList{"keep"});
    EXPECT_EQ(TreeNames(), QStringList{"keep"});
    // Only the address is used here, to look it up; nothing is read through this reference after
    // the slideshow has been removed.
    EXPECT_EQ(m_doc.IndexOfSlideshow(&last), -1);
    // The index falls back to a slideshow that still exists, and the list shows its two pictures.
    EXPECT_EQ(m_doc.m_nCurSlideshow, 0);
    EXPECT_EQ(List().count(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_mainLog.Count(UM_PROJECT_CHANGED), 1);
    ASSERT_TRUE(WaitIdle());
    // The Delete key asks the page the same way; with nothing selected nothing goes.
    List().clearSelection();
    // The clicks on Delete above and the key here lead to the same command; the project still has
    // both pictures because nothing is selected.
    QTest::keyClick(&List(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_doc.GetSlideshow(0)->GetImageCount(), 2);
    Select({1});
    QTest::keyClick(&List(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(Names(*m_doc.GetSlideshow(0)), QStringList{"0"});
}

TEST_F(PhotosPageTest, SelectionOfAnotherSlideshowNamesNoPicture)
{
    CSlideshow& shown = ShowSlideshow("shown", 3);
    CSlideshow& other = MakeSlideshow("other", 3);
    Select({0, 1});
    // The current slideshow changes without the list following (a message from elsewhere).
    m_doc.m_nCurSlideshow = m_doc.IndexOfSlideshow(&other);
    // The list still has places 0 and 1 selected, and the new current slideshow has pictures at
    // these places too. Taking the places alone would change the wrong slideshow, so all three
    // commands must do nothing.
    ClickButton(IDC_PHOTOS_DELETE_PICTURE);
    m_page->RunCommand(ID_PHOTOS_RESET_IMAGE_EFFECT);
    ClickButton(IDC_PHOTOS_ROTATE_LEFT);
    EXPECT_EQ(shown.GetImageCount(), 3);
    EXPECT_EQ(other.GetImageCount(), 3);
    EXPECT_EQ(other.GetImage(0)->m_editRecords.GetCount(), 0);
    // Places 99 and -1 are outside every slideshow here. The message is posted, so a picture may
    // be gone when it arrives, and such an index has to be ignored.
    PostUserMessage(m_page, UM_REMAKE_THUMBNAIL, 99);
    PostUserMessage(m_page, UM_REMAKE_THUMBNAIL, -1);
    QCoreApplication::processEvents();
}

TEST_F(PhotosPageTest, RightClickGreysSingleSelectionCommandsForTwo)
{
    ShowSlideshow("menu", 3);
    struct Case
    {
        std::vector<int> selected;
        bool single;
    };
    for (const Case& c : {Case{{0, 2}, false}, Case{{1}, true}}) {
        Select(c.selected);
        std::map<int, bool> enabled;
        // Nothing is picked; the answer only records which entries were enabled and closes the
        // menu.
        AnswerPopup(0, &enabled);
        QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, Center(c.selected.front()));
        // The right click falls on a picture that is already selected, so it must not reduce a
        // selection of two to one.
        EXPECT_EQ(List().GetSelectedIndices(), c.selected);
        ASSERT_EQ(enabled.size(), 6u);
        EXPECT_EQ(enabled[ID_PHOTOS_MODIFY_PIC], c.single);
        EXPECT_EQ(enabled[ID_PHOTOS_SET_COVER], c.single);
        for (int id : {ID_PHOTOS_DELETE, ID_PHOTOS_RESET_IMAGE_EFFECT, ID_PHOTOS_RANDOM_IMAGE_EFFECT,
                       ID_PHOTOS_RANDOM_TRANSITION})
            EXPECT_TRUE(enabled[id]) << id;
    }
    // Outside every item no menu comes.
    bool shown = false;
    // Watches for a menu that should not come, and closes it if it does, so that a failure is
    // reported instead of blocking the test.
    QTimer::singleShot(30, [&shown] {
        if (auto* menu = QApplication::activePopupWidget()) {
            shown = true;
            menu->close();
        }
    });
    // The point lies inside the 616 x 362 list but away from its three pictures.
    QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, QPoint(600, 340));
    // 60 ms is longer than the timer's 30, so the timer has fired, and no longer holds the address
    // of the local variable, before the test ends.
    QTest::qWait(60);
    EXPECT_FALSE(shown);
}

TEST_F(PhotosPageTest, PopupCommandsWorkOnTheSelection)
{
    CSlideshow& slideshow = ShowSlideshow("fx", 3);
    // All three start at effect 5, which differs from the 20 that a reset sets, so picture 1 in
    // the middle shows whether the command kept to the selection.
    for (int i = 0; i < 3; ++i)
        slideshow.GetImage(i)->m_setting.m_effect.m_nSingleEffect = 5;
    Select({0, 2});
    AnswerPopup(ID_PHOTOS_RESET_IMAGE_EFFECT);
    QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, Center(0));
    EXPECT_EQ(slideshow.GetImage(0)->m_setting.m_effect.m_nSingleEffect, 20);
    EXPECT_EQ(slideshow.GetImage(1)->m_setting.m_effect.m_nSingleEffect, 5);
    EXPECT_EQ(slideshow.GetImage(2)->m_setting.m_effect.m_nSingleEffect, 20);
    Select({2});
    // Run directly, without the menu: the command takes its picture from the list's selection
    // either way.
    m_page->RunCommand(ID_PHOTOS_SET_COVER);
    EXPECT_EQ(slideshow.GetCoverIndex(), 2);
}

TEST_F(PhotosPageTest, ArrangeSortsByNameBothWays)
{
    CSlideshow& slideshow = ShowSlideshow("sort", 3);
    // The Arrange button opens a popup menu, so the answer has to be waiting before the click.
    AnswerPopup(ID_PHOTOS_NAME_DESCENDING);
    ClickButton(IDC_PHOTOS_ARRANGE);
    EXPECT_EQ(Names(slideshow), (QStringList{"2", "1", "0"}));
    // The list is filled again after a sort, so its items are read only when it is idle.
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(List().item(0)->text(), "p2.jpg");
    m_page->RunCommand(ID_PHOTOS_NAME_ASCENDING);
    EXPECT_EQ(Names(slideshow), (QStringList{"0", "1", "2"}));
}

// Sorting by name through the Arrange menu takes the order the folder import lists a folder in
// (digit runs by value, letters without regard to case); descending is that order reversed.
TEST_F(PhotosPageTest, ArrangeByNameTakesTheFolderImportsOrder)
{
    // The names are added in an order that is neither of the two expected ones, with numbers of
    // one and two digits and with both cases mixed.
    const QStringList written{"img10.jpg", "UPPER.JPG", "img2.jpg", "b.png", "10.jpg",
                              "a1.JPG",    "img1.jpg",  "2.jpg",    "A2.jpg"};
    CSlideshow& slideshow = AddSlideshow("byname");
    // Every picture has to go in, or the comparison with the folder's listing would fail for
    // another reason.
    for (const QString& name : written)
        ASSERT_EQ(slideshow.AddImage(Picture("byname/" + name), m_doc.m_defaultSetting), 0);
    m_doc.m_nCurSlideshow = m_doc.IndexOfSlideshow(&slideshow);
    m_page->ProjectTree().RebuildProjectTree();
    m_page->RefreshPictures();
    ASSERT_TRUE(WaitIdle());

    QStringList imported;
    // The expected order comes from the folder import's own listing of the same folder, so the two
    // orders cannot drift apart unnoticed.
    for (const QString& path : ListPictureFiles(QFileInfo(slideshow.GetImage(0)->m_strOriginalFile).path()))
        imported << QFileInfo(path).fileName();
    // The listing is also held against a fixed order: 2 stands before 10 and img2 before img10
    // because digits count by value, and a1.JPG before A2.jpg because case does not count.
    ASSERT_EQ(imported, (QStringList{"2.jpg", "10.jpg", "a1.JPG", "A2.jpg", "b.png", "img1.jpg", "img2.jpg",
                                     "img10.jpg", "UPPER.JPG"}));
    QStringList reversed = imported;
    std::reverse(reversed.begin(), reversed.end());

    const struct
    {
        int command;
        QStringList order;
    } cases[] = {{ID_PHOTOS_NAME_ASCENDING, imported}, {ID_PHOTOS_NAME_DESCENDING, reversed}};
    for (const auto& c : cases) {
        AnswerPopup(c.command);
        ClickButton(IDC_PHOTOS_ARRANGE);
        QStringList sorted, shown;
        // The project's order is read at once, the list's only after the wait, since the sort
        // itself is done when the click returns.
        for (int i = 0; i < slideshow.GetImageCount(); ++i)
            sorted << slideshow.GetImage(i)->m_strFileName;
        EXPECT_EQ(sorted, c.order) << c.command;
        ASSERT_TRUE(WaitIdle());
        for (int i = 0; i < List().count(); ++i)
            shown << List().item(i)->text();
        EXPECT_EQ(shown, c.order) << "the list shows the sorted pictures, command " << c.command;
    }
}

TEST_F(PhotosPageTest, DeleteSlideshowAsksFirst)
{
    ShowSlideshow("a", 1);
    ShowSlideshow("b", 1);
    // The tree marks the shown slideshow; the user picks the other one.
    m_page->ProjectTree().setCurrentItem(m_page->ProjectTree().SlideshowNode(0));
    // This is the answer to any question without a scripted one, so the first click is refused and
    // both slideshows must stay.
    m_answers->m_nUnscripted = kIdNo;
    ClickButton(IDC_PHOTOS_DELETE_SLIDESHOW);
    EXPECT_EQ(SlideshowNames(), (QStringList{"a", "b"}));
    EXPECT_EQ(m_answers->Texts(), QStringList{"Do you want really want to del this slideshow?"});
    EXPECT_EQ(m_answers->Captions(), QStringList{"Query"});
    m_answers->m_nUnscripted = kIdYes;
    // The posted message asks the same question as the button; this time it is answered with Yes.
    PostUserMessage(m_page, UM_DELETE_SLIDESHOW);
    QCoreApplication::processEvents();
    EXPECT_EQ(SlideshowNames(), QStringList{"b"});
    EXPECT_EQ(TreeNames(), QStringList{"b"});
    PostUserMessage(m_page, UM_DELETE_ALL_SLIDESHOWS);
    QCoreApplication::processEvents();
    // A second pass, for messages that were posted while the first one was handled.
    QCoreApplication::processEvents();
    EXPECT_TRUE(SlideshowNames().isEmpty());
    EXPECT_TRUE(TreeNames().isEmpty());
    EXPECT_EQ(List().count(), 0);
    // One for the confirmed delete and one for deleting all; the refused delete announced nothing.
    EXPECT_EQ(m_mainLog.Count(UM_PROJECT_CHANGED), 2);
}

TEST_F(PhotosPageTest, HideNamesRefillsWithoutTexts)
{
    ShowSlideshow("names", 2);
    // The button is a toggle. Each click fills the list again, so the texts are read only after it
    // is idle.
    ClickButton(IDC_PHOTOS_HIDE_NAMES);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(List().NamesShown());
    EXPECT_EQ(List().item(0)->text(), "");
    EXPECT_EQ(List().gridSize(), QSize(96, 75));
    ClickButton(IDC_PHOTOS_HIDE_NAMES);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(List().item(0)->text(), "p0.jpg");
}

TEST_F(PhotosPageTest, AddSlideshowTipPointsAtItsButtonUntilThePageMoves)
{
    PostUserMessage(m_page, UM_SHOW_ADD_SLIDESHOW_TIP);
    QCoreApplication::processEvents();
    ASSERT_NE(m_page->Balloon(), nullptr);
    auto* button = Control<QWidget>(m_page, IDC_PHOTOS_ADD_SLIDESHOW);
    // The balloon lives in screen coordinates, so the button's centre is mapped to them before the
    // two are compared.
    const QPoint anchor = button->mapToGlobal(button->rect().center());
    // One pixel of difference is allowed sideways; the height has to match exactly.
    EXPECT_LE(std::abs(m_page->Balloon()->PointerTip().x() - anchor.x()), 1);
    EXPECT_EQ(m_page->Balloon()->PointerTip().y(), anchor.y());
    EXPECT_EQ(m_page->Balloon()->Text(), "Please add slideshow here!");
    EXPECT_TRUE(m_page->Balloon()->IsPointerDown());
    m_page->move(10, 10);
    // The balloon points at a place on the screen, so it has to go when the page moves away from
    // under it. It may go a little later, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return m_page->Balloon() == nullptr; }));
}

// A toolbar button that holds the focus on the skinned page shows it by a mark two pixels wide in
// the skin's accent colour, as clear as the storyboard's frame on the same background.
TEST_F(PhotosPageTest, ToolbarButtonShowsTheFocusOnTheSkinnedPage)
{
    // The skin file is loaded before a window skin is set by name, as the name is looked up in the
    // loaded skin.
    ASSERT_TRUE(SkinLoadFile(SkinFilePath(QStringLiteral(TM_SOURCE_DIR "/dist"))));
    SkinSetWindowSkin(m_page, QStringLiteral("back"));
    auto* button = Control<QWidget>(m_page, IDC_PHOTOS_ADD_SLIDESHOW);
    ASSERT_NE(button, nullptr);
    button->setFocus(Qt::TabFocusReason);
    // Focus needs an active window and may arrive late; a picture grabbed too early would show the
    // button without its mark.
    ASSERT_TRUE(WaitFor([&] { return button->hasFocus(); }, kEventWaitMs));
    const QImage shown = button->grab().toImage();
    SaveToGallery(m_page, QStringLiteral("tabphotos_focus_toolbar"));
    const int w = shown.width(), h = shown.height();
    // Looks at the middle of all four sides, first on the outermost pixel and then one further in,
    // so a mark that is one pixel wide or open on a side fails.
    for (int in = 0; in < 2; ++in)
        for (const QPoint edge :
             {QPoint(in, h / 2), QPoint(w - 1 - in, h / 2), QPoint(w / 2, in), QPoint(w / 2, h - 1 - in)})
            EXPECT_EQ(shown.pixel(edge), CSkinButton::kFocusMarkColor) << edge.x() << "," << edge.y();
}

TEST_F(PhotosPageTest, EditPictureOpensTheEditorOnTheSelectedPicture)
{
    CSlideshow& slideshow = ShowSlideshow("edit", 3);
    CSlideImageItem* opened = nullptr;
    int index = -1;
    // Starts a timer that waits for the editor, notes which picture it holds and dismisses it. It
    // has to be called before the click, because the editor is modal and the click returns only
    // when it is closed.
    auto closeEditor = [&] {
        QTimer::singleShot(50, [&] {
            if (auto* editor = qobject_cast<CModifyDialog*>(QApplication::activeModalWidget())) {
                opened = editor->Picture();
                index = editor->PictureIndex();
                editor->done(QDialog::Rejected);
            }
        });
    };
    ClickButton(IDC_PHOTOS_EDIT_PICTURE); // nothing selected: no editor
    EXPECT_EQ(opened, nullptr);
    Select({1});
    closeEditor();
    ClickButton(IDC_PHOTOS_EDIT_PICTURE);
    EXPECT_EQ(opened, slideshow.GetImage(1));
    EXPECT_EQ(index, 1);
    // Closing the editor without saving leaves all pictures in the list.
    EXPECT_EQ(List().count(), 3);
    EXPECT_TRUE(WaitIdle());
}

// The picture views by keys. The thumbnails: the arrows, Home and End move, Shift extends, Ctrl
// moves alone and Ctrl+Space adds; Enter opens the editor on the selected picture and the Menu key
// or Shift+F10 the picture menu on the current one. The detail list: Enter opens the editor too.
TEST_F(PhotosPageTest, PictureViewsTakeTheirKeys)
{
    CSlideshow& slideshow = ShowSlideshow("keys", 5);
    QApplication::setActiveWindow(m_page->window());
    List().setFocus();
    List().setCurrentRow(0);
    // The steps build on each other: every one starts from the selection and the current item the
    // last one left. Shift+End, for example, extends from item 1, where the first step put the
    // anchor, to item 4.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> selected;
        int current;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, {1}, 1},
        {Qt::Key_Right, Qt::ShiftModifier, {1, 2}, 2},
        {Qt::Key_End, Qt::ShiftModifier, {1, 2, 3, 4}, 4},
        {Qt::Key_Home, Qt::NoModifier, {0}, 0},
        {Qt::Key_Right, Qt::ControlModifier, {0}, 1},
        {Qt::Key_Right, Qt::ControlModifier, {0}, 2},
        {Qt::Key_Space, Qt::ControlModifier, {0, 2}, 2},
        {Qt::Key_End, Qt::NoModifier, {4}, 4},
        {Qt::Key_Left, Qt::NoModifier, {3}, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.key << " " << step.modifiers);
        QTest::keyClick(&List(), step.key, step.modifiers);
        EXPECT_EQ(List().GetSelectedIndices(), step.selected);
        EXPECT_EQ(List().currentRow(), step.current);
    }
    SaveToGallery(m_page, QStringLiteral("tabphotos_thumbnail_keys"));
    CSlideImageItem* opened = nullptr;
    auto closeEditor = [&] {
        QTimer::singleShot(50, [&] {
            if (auto* editor = qobject_cast<CModifyDialog*>(QApplication::activeModalWidget())) {
                opened = editor->Picture();
                editor->done(QDialog::Rejected);
            }
        });
    };
    closeEditor();
    QTest::keyClick(&List(), Qt::Key_Return);
    // The last step left picture 3 selected and current, so this is the one Enter opens.
    EXPECT_EQ(opened, slideshow.GetImage(3));
    EXPECT_TRUE(WaitIdle());

    // The menu comes for the current picture, which it selects alone when it was not selected.
    List().setFocus();
    // NoUpdate moves the current item to 1 and leaves picture 3 selected, so the menu key has to
    // change the selection itself.
    List().setCurrentRow(1, QItemSelectionModel::NoUpdate);
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        std::map<int, bool> enabled;
        AnswerPopup(0, &enabled);
        QTest::keyClick(&List(), key, modifiers);
        EXPECT_EQ(enabled.size(), 6u) << key;
        EXPECT_TRUE(enabled[ID_PHOTOS_MODIFY_PIC]) << key;
        // On the second key picture 1 is already selected, so this covers both the changing and
        // the keeping of the selection.
        EXPECT_EQ(List().GetSelectedIndices(), std::vector<int>{1}) << key;
    }

    EXPECT_TRUE(m_page->RunCommand(ID_PHOTOS_DETAIL_LIST));
    CSlideDetailList& details = m_page->DetailList();
    details.setFocus();
    details.SelectRow(0);
    // End goes to row 4 and Up to row 3, so the row differs from the one selected at the start.
    QTest::keyClick(&details, Qt::Key_End);
    QTest::keyClick(&details, Qt::Key_Up);
    EXPECT_EQ(details.GetSelectedRow(), 3);
    SaveToGallery(m_page, QStringLiteral("tabphotos_detail_keys"));
    opened = nullptr;
    closeEditor();
    // This is the Enter of the keypad, a different key code from the Return sent to the thumbnails
    // above.
    QTest::keyClick(&details, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(opened, slideshow.GetImage(3));
}

// After an edit each view shows the edited picture at its own size: the photos list at its size
// index, the storyboard cell fitted into its 80 x 60 picture, never cut.
TEST_F(PhotosPageTest, EditedThumbnailKeepsEachViewsSize)
{
    CSlideshow& slideshow = ShowSlideshow("sizes", 2, 64, 48);
    CSlideImageItem& picture = *slideshow.GetImage(0);
    // Left half red, right half blue: a cut thumbnail shows only red.
    QImage halves(1200, 900, QImage::Format_RGB32);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(600, 0, 600, 900, Qt::blue);
    // The file is replaced on disk after the picture was added, so the thumbnails have to be made
    // again, which RefreshPictures does below.
    ASSERT_TRUE(halves.save(picture.m_strOriginalFile, "JPG", 95));
    // The editor writes into the working folder of the program's project.
    struct CWorkingFolder
    {
        // The old folder is stored before the next line changes it, and the destructor puts it
        // back even when an ASSERT leaves the test early. g_Project is shared by all tests, so a
        // changed folder would reach the ones that follow.
        QString saved = g_Project.m_paths.m_strWorkingFolder;
        ~CWorkingFolder() { g_Project.m_paths.m_strWorkingFolder = saved; }
    } restore;
    g_Project.m_paths.m_strWorkingFolder = m_doc.m_paths.m_strWorkingFolder;
    // Index 2 is the third size, 160 x 120, and so differs from the storyboard's 80 x 60; a
    // thumbnail made for one view would show in the other.
    List().SetThumbnailSize(2);
    m_page->RefreshPictures();
    ASSERT_TRUE(WaitIdle());
    Select({0});
    bool saved = false;
    QTimer::singleShot(50, [&] {
        auto* editor = qobject_cast<CModifyDialog*>(QApplication::activeModalWidget());
        if (!editor) return;
        CEditorDriver drive(*editor);
        drive.Flip();
        drive.ClickDialogButton(IDC_MODIFY_SAVE);
        // Read before the editor is dismissed, so it is Save that made the edited copy and not the
        // closing of the dialog.
        saved = picture.m_bHasEditedCopy;
        editor->done(QDialog::Rejected);
    });
    ClickButton(IDC_PHOTOS_EDIT_PICTURE);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(picture.m_strTempFile.startsWith(m_doc.m_paths.m_strWorkingFolder + "/temp/"));
    EXPECT_EQ(picture.m_thumbnail.size(), QSize(160, 120));
    const QPixmap shown = List().item(0)->data(Qt::DecorationRole).value<QPixmap>();
    // The list has to show the new thumbnail at its own size, not only the picture object hold
    // one.
    EXPECT_EQ(shown.size(), QSize(160, 120));

    const CSlideCell cell(picture, 0, QImage());
    QImage drawn(StoryboardCellWidth, StoryboardCellHeight, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        cell.Draw(painter, 0, 0);
    }
    // The cell's picture sits at (54, 17), 80 x 60: both halves show, one red and one blue.
    const QRgb left = drawn.pixel(54 + 10, 17 + 30), right = drawn.pixel(54 + 70, 17 + 30);
    // The limits are loose because the colours have been through JPEG and scaling and are no
    // longer pure.
    auto isRed = [](QRgb p) { return qRed(p) > 150 && qBlue(p) < 100; };
    auto isBlue = [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 100; };
    // The editor mirrored the picture, so either order of the colours is accepted; two equal
    // colours would mean that a part was cut off.
    EXPECT_TRUE((isRed(left) && isBlue(right)) || (isBlue(left) && isRed(right)))
        << std::hex << left << " " << right;
}

// A picture turned here and then edited: the editor opens it turned and its Save keeps the turn, in
// the edited copy and in the records.
TEST_F(PhotosPageTest, ATurnMadeHereIsKeptWhenThePictureIsEdited)
{
    CSlideshow& slideshow = ShowSlideshow("turnedit", 1, 64, 48);
    CSlideImageItem& picture = *slideshow.GetImage(0);
    // Top half red, bottom half blue: turned left, red is on the left.
    QImage halves(1200, 900, QImage::Format_RGB32);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(0, 450, 1200, 450, Qt::blue);
    // The file is exchanged before the turn, so both the turn and the editor work from the large
    // two-coloured picture.
    ASSERT_TRUE(halves.save(picture.m_strOriginalFile, "JPG", 95));
    Select({0});
    ClickButton(IDC_PHOTOS_ROTATE_LEFT);
    // The turn is written to a file of its own and the original stays as it was.
    ASSERT_NE(picture.m_strTempFile, picture.m_strOriginalFile);
    ASSERT_TRUE(WaitIdle());
    Select({0});
    QSize shown;
    QTimer::singleShot(50, [&] {
        auto* editor = qobject_cast<CModifyDialog*>(QApplication::activeModalWidget());
        if (!editor) return;
        // The size on the canvas is read before any edit: the turned 900 x 1200 is shown at 0.4 of
        // its size, 360 x 480. Without the turn it would be wider than high.
        shown = QSize(editor->Canvas().GetShownWidth(), editor->Canvas().GetShownHeight());
        CEditorDriver drive(*editor);
        drive.AddText();
        drive.TypeText(QStringLiteral("Roma"));
        drive.ClickDialogButton(IDC_MODIFY_SAVE);
        editor->done(QDialog::Rejected);
    });
    ClickButton(IDC_PHOTOS_EDIT_PICTURE);
    EXPECT_EQ(shown, QSize(360, 480)) << "the editor shows the picture turned";
    ASSERT_TRUE(picture.m_bHasEditedCopy);
    // The text is added behind the turn, so the records still tell both steps in the order they
    // were made.
    ASSERT_EQ(picture.m_editRecords.GetCount(), 2);
    EXPECT_EQ(picture.m_editRecords.GetAt(0)->m_nKind, kEditRotateLeft90);
    EXPECT_EQ(picture.m_editRecords.GetAt(1)->m_nKind, kEditText);
    const QImage copy(picture.m_strTempFile);
    // The copy has the size of the turned original and not that of the canvas, so editing does not
    // cost resolution.
    ASSERT_EQ(copy.size(), QSize(900, 1200));
    // The border between the colours is at x = 450. The points at 200 and 700 lie well off it on
    // either side.
    EXPECT_GT(qRed(copy.pixel(200, 1000)), 180) << "red on the left";
    EXPECT_GT(qBlue(copy.pixel(700, 200)), 180) << "blue on the right";
    ASSERT_TRUE(WaitIdle());
}

// The import: each row a set of folders, what the project holds after it and the messages.
class PhotosImportTest : public PhotosPageTest
{
protected:
    // The import returns at once; its end arrives through the event loop.
    void Import(const QStringList& folders)
    {
        m_page->ImportFolderImages(folders);
        // The import has to be still running right after the call; one that did all its work
        // before it returned would fail here.
        EXPECT_TRUE(m_page->IsImporting());
        EXPECT_TRUE(WaitImported());
        // Runs what was posted when the import ended, so the counts of messages are complete.
        QCoreApplication::processEvents();
    }
    // Stands apart from Import because the test of the import button starts the import through the
    // dialog and only waits for its end.
    bool WaitImported()
    {
        return QTest::qWaitFor([&] { return !m_page->IsImporting(); }, kEventWaitMs);
    }
    // A folder that is given up is told in a message of its own, so the size of this list is the
    // number of such folders.
    QStringList GivenUp() const { return MessagesLike(QStringLiteral("The folder ")); }
};

TEST_F(PhotosImportTest, OneSlideshowPerFolderWithItsPicturesOnly)
{
    // The folder holds one picture with its extension in capitals, a text file and a subfolder
    // with a picture. Only A.JPG may come in: subfolders are not searched, and a folder without
    // pictures makes no slideshow.
    Picture("trip/A.JPG");
    File("pics/trip/notes.txt", "text");
    Picture("trip/sub/b.jpg");
    File("pics/empty/readme.txt", "no pictures");
    Import({Folder("trip"), Folder("empty")});
    ASSERT_EQ(SlideshowNames(), QStringList{"trip"});
    CSlideshow& trip = *m_doc.GetSlideshow(0);
    ASSERT_EQ(trip.GetImageCount(), 1);
    EXPECT_EQ(trip.GetImage(0)->m_strFileName, "A.JPG");
    EXPECT_EQ(TreeNames(), QStringList{"trip"});
    EXPECT_EQ(m_doc.m_nCurSlideshow, 0);
    EXPECT_EQ(List().count(), 1);
    EXPECT_EQ(m_mainLog.Count(UM_PROJECT_CHANGED), 1);
    EXPECT_TRUE(GivenUp().isEmpty());
    // The cover, scaled off the UI thread, is written and announced once.
    EXPECT_EQ(QImage(trip.m_strCoverFile).size(), QSize(80, 60));
    EXPECT_EQ(std::count(m_posted.begin(), m_posted.end(), ProjectNotification::CoverChanged), 1);
    // The cover is put off during the import; the flag has to be cleared once the cover is
    // written.
    EXPECT_FALSE(trip.m_bCoverDeferred);
    EXPECT_TRUE(WaitIdle());
}

TEST_F(PhotosImportTest, FoldersWithoutPicturesChangeNothing)
{
    File("pics/none/readme.txt", "no pictures");
    // The second folder does not exist. It is passed over like one without pictures, with no
    // message and no change announced.
    Import({Folder("none"), Folder("missing")});
    EXPECT_TRUE(SlideshowNames().isEmpty());
    EXPECT_EQ(m_mainLog.Count(UM_PROJECT_CHANGED), 0);
    EXPECT_TRUE(m_answers->Texts().isEmpty());
}

TEST_F(PhotosImportTest, SameShortNameGetsAPlus)
{
    Picture("x/same/a.jpg");
    Picture("y/same/b.jpg");
    Picture("z/same/c.jpg");
    Import({Folder("x/same"), Folder("y/same"), Folder("z/same")});
    EXPECT_EQ(SlideshowNames(), (QStringList{"same", "same+", "same++"}));
    EXPECT_EQ(TreeNames(), (QStringList{"same", "same+", "same++"}));
    // The slideshow imported last becomes the current one.
    EXPECT_EQ(m_doc.m_nCurSlideshow, 2);
}

TEST_F(PhotosImportTest, TakenLongNameIsGivenUpAndTheNextFolderGoesOn)
{
    // A name can have 15 characters. The first folder's name already has 15 and takes no plus. The
    // second has 14: with one plus it is taken, and a second plus would make 16.
    AddSlideshow("fifteen_chars__");
    AddSlideshow("fourteen_chars");
    AddSlideshow("fourteen_chars+");
    Picture("a/fifteen_chars__/p.jpg");
    Picture("b/fourteen_chars/p.jpg");
    Picture("next/p.jpg");
    Import({Folder("a/fifteen_chars__"), Folder("b/fourteen_chars"), Folder("next")});
    // The folder after the two that were given up is still imported, so a refused name does not
    // end the import.
    EXPECT_EQ(SlideshowNames(),
              (QStringList{"fifteen_chars__", "fourteen_chars", "fourteen_chars+", "next"}));
    ASSERT_EQ(GivenUp().size(), 2);
    EXPECT_TRUE(GivenUp()[0].contains(Folder("a/fifteen_chars__")));
    EXPECT_TRUE(GivenUp()[1].contains(Folder("b/fourteen_chars")));
}

TEST_F(PhotosImportTest, FiftySlideshowsGiveUpEachFurtherFolderOnce)
{
    // Fills the project to one below the maximum, which leaves room for the first folder only.
    while (m_doc.GetSlideshowCount() < CProjectDocument::kMaxSlideshows - 1)
        AddSlideshow(QStringLiteral("s%1").arg(m_doc.GetSlideshowCount()));
    Picture("last/p.jpg");
    Picture("over1/p.jpg");
    Picture("over2/p.jpg");
    Import({Folder("last"), Folder("over1"), Folder("over2")});
    EXPECT_EQ(m_doc.GetSlideshowCount(), CProjectDocument::kMaxSlideshows);
    EXPECT_EQ(SlideshowNames().last(), "last");
    ASSERT_EQ(GivenUp().size(), 2);
    EXPECT_TRUE(GivenUp()[0].contains(Folder("over1")));
    // The message gives the reason, so the user can tell a full project from a name that is taken.
    EXPECT_TRUE(GivenUp()[0].contains("50 slideshows"));
    EXPECT_TRUE(GivenUp()[1].contains(Folder("over2")));
    // The project's own refusal never shows: the import asks for no slideshow it cannot have.
    EXPECT_TRUE(MessagesLike("get to Max").isEmpty());
}

TEST_F(PhotosImportTest, UnloadablePicturesAreCountedInOneMessage)
{
    Picture("some/good.jpg");
    // Three ways to be no picture: wrong content, no content, and a GIF that ends after its
    // signature. The last is the only file of its folder, so "worse" must leave no slideshow
    // behind.
    File("pics/some/bad1.jpg", "not a picture");
    File("pics/some/bad2.png", "");
    File("pics/worse/bad3.gif", "GIF89a");
    const QString log = m_dir.path() + "/import.log";
    SetLogFile(log);
    Import({Folder("some"), Folder("worse")});
    SetLogFile(QString());
    EXPECT_EQ(SlideshowNames(), QStringList{"some"});
    // The count runs over both folders, two files in one and one in the other, and is told once at
    // the end.
    const QStringList told = MessagesLike("3 picture files");
    ASSERT_EQ(told.size(), 1) << m_answers->Texts().join(" | ").toStdString();
    // The first line stands for itself; the names and reasons follow on lines of their own.
    EXPECT_EQ(told[0].section('\n', 0, 0), "3 picture files could not be loaded and were skipped!");
    // Each skipped file is named with its reason, in the box and in the log, as Add picture file does.
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(file.readAll());
    for (const char* name : {"some/bad1.jpg", "some/bad2.png", "worse/bad3.gif"}) {
        const QString path = Folder(name);
        EXPECT_TRUE(told[0].contains("- " + path + ": ")) << name << "\n" << told[0].toStdString();
        EXPECT_TRUE(logged.contains("Skipped picture " + path + ": ")) << name;
    }
    EXPECT_TRUE(told[0].contains(Folder("some/bad2.png") + ": the file is empty")) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains("good.jpg"));
}

TEST_F(PhotosImportTest, OutputSizeLimitStopsTheImport)
{
    // The profile is written first and then loaded, so that the frames set below come to a known
    // size in megabytes.
    WriteTestProfile(m_app, "8000", "192");
    ASSERT_TRUE(m_doc.m_outputProfiles.Load(m_app));
    // Just under 4500 MB already: the first new picture passes the limit.
    AddSlideshow("big").m_nTotalFrames = int(4283 * 29.97);
    Picture("full/a.jpg");
    Picture("full/b.jpg");
    Picture("later/c.jpg");
    Import({Folder("full"), Folder("later")});
    // The first picture of "full" is taken out again, and the slideshow it would have left empty
    // goes with it. The second folder is not begun.
    EXPECT_EQ(SlideshowNames(), QStringList{"big"});
    EXPECT_EQ(MessagesLike("Add too many"), QStringList{"Add too many images then output disk can contain!"});
    EXPECT_EQ(m_mainLog.Count(UM_PROJECT_CHANGED), 1);
}

// Many pictures against the size limit: one message, whichever way the import ends. Past the
// warning size each picture used to show its own box; past the limit every later picture did.
TEST_F(PhotosImportTest, SizeLimitIsToldOnce)
{
    WriteTestProfile(m_app, "8000", "192");
    ASSERT_TRUE(m_doc.m_outputProfiles.Load(m_app));
    // With about 1.05 MB a second, 3800 seconds come to some 3990 MB, so a few pictures pass the
    // warning at 4000. 4250 seconds come to about 4460 MB, so 60 pictures reach the limit at 4500.
    const struct
    {
        const char* name;
        int seconds; // already in the project, about 1.05 MB each
        int pictures;
        bool limit; // the import stops at the limit
    } cases[] = {
        {"warning_only", 3800, 6, false},
        {"limit", 4250, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.RemoveAllSlideshows();
        m_answers->m_asked.clear();
        AddSlideshow("big").m_nTotalFrames = int(c.seconds * 29.97);
        for (int i = 0; i < c.pictures; ++i)
            Picture(QStringLiteral("%1/p%2.jpg").arg(c.name).arg(i, 2, 10, QLatin1Char('0')));
        // A second folder shows whether the import goes on after the first: it does after a
        // warning and does not after the limit.
        Picture(QStringLiteral("%1_later/q.jpg").arg(c.name));
        Import({Folder(c.name), Folder(QStringLiteral("%1_later").arg(c.name))});
        const QStringList length = MessagesLike("Length Is over 4000M!");
        const QStringList limit = MessagesLike("Add too many");
        // The two messages exclude each other: an import that reaches the limit has passed the
        // warning size too, but tells only the limit.
        EXPECT_EQ(length.size() + limit.size(), 1) << m_answers->Texts().join(" | ").toStdString();
        EXPECT_EQ(limit.size(), c.limit ? 1 : 0);
        ASSERT_GE(m_doc.GetSlideshowCount(), 2);
        // Slideshow 0 is "big", which was there before; the imported one follows it.
        const int imported = m_doc.GetSlideshow(1)->GetImageCount();
        EXPECT_GT(imported, 0);
        if (c.limit) {
            EXPECT_LT(imported, c.pictures);
            EXPECT_EQ(m_doc.GetSlideshowCount(), 2) << "the folder after the limit is not imported";
            // The picture that passed the limit is taken out again, so the project ends below it.
            EXPECT_FALSE(m_doc.IsOverSizeLimit());
        } else {
            EXPECT_EQ(imported, c.pictures);
            EXPECT_EQ(m_doc.GetSlideshowCount(), 3);
        }
        EXPECT_TRUE(WaitIdle());
    }
}

// Add Slideshow with more pictures than the size limit takes: it stops at the limit with one
// message.
TEST_F(PhotosPageTest, AddSlideshowPastTheSizeLimitTellsOnce)
{
    WriteTestProfile(m_app, "8000", "192");
    ASSERT_TRUE(m_doc.m_outputProfiles.Load(m_app));
    // Starts between the warning size and the limit, so the new pictures could raise both
    // messages; only the one of the limit may come.
    AddSlideshow("big").m_nTotalFrames = int(4250 * 29.97);
    constexpr int kPictures = 60;
    m_answers->m_openAnswer.clear();
    for (int i = 0; i < kPictures; ++i)
        m_answers->m_openAnswer << Picture(QStringLiteral("many/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    PostUserMessage(m_page, UM_ADD_SLIDESHOW);
    QCoreApplication::processEvents();
    EXPECT_EQ(MessagesLike("Add too many").size(), 1) << m_answers->Texts().join(" | ").toStdString();
    EXPECT_TRUE(MessagesLike("Length Is over").isEmpty()) << m_answers->Texts().join(" | ").toStdString();
    ASSERT_EQ(m_doc.GetSlideshowCount(), 2);
    EXPECT_GT(m_doc.GetSlideshow(1)->GetImageCount(), 0);
    // Some pictures go in and some do not, so the stop happened inside the list of files and not
    // before its start.
    EXPECT_LT(m_doc.GetSlideshow(1)->GetImageCount(), kPictures);
    EXPECT_FALSE(m_doc.IsOverSizeLimit());
    EXPECT_TRUE(WaitIdle());
}

// Every way pictures come in stops at the size limit with the one message of the limit: the
// picture that passes it is taken out again and no later one goes in.
TEST_F(PhotosImportTest, EveryWayInStopsAtTheSizeLimitWithOneMessage)
{
    WriteTestProfile(m_app, "8000", "192");
    ASSERT_TRUE(m_doc.m_outputProfiles.Load(m_app));
    constexpr int kPictures = 60;
    // Each entry brings the same kind of pictures in by another way. The first two hand the files
    // to the scripted dialog; the import leaves the list unused and reads the folder instead.
    const struct
    {
        const char* name;
        std::function<void(const QStringList& pictures)> add;
    } ways[] = {
        {"add_picture",
         [&](const QStringList& pictures) {
             ShowSlideshow("target", 1);
             m_answers->m_openAnswer = pictures;
             ClickButton(IDC_PHOTOS_ADD_PICTURE);
             QCoreApplication::processEvents();
         }},
        {"new_slideshow",
         [&](const QStringList& pictures) {
             m_answers->m_openAnswer = pictures;
             PostUserMessage(m_page, UM_ADD_SLIDESHOW);
             QCoreApplication::processEvents();
         }},
        {"import_folder", [&](const QStringList&) { Import({Folder("limit_import_folder")}); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        m_doc.RemoveAllSlideshows();
        m_answers->m_asked.clear();
        // The pictures of the other slideshow are never recounted: its frames stay as set.
        AddSlideshow("big").m_nTotalFrames = int(4250 * 29.97);
        QStringList pictures;
        // The folder is named after the entry, so for import_folder it is limit_import_folder, the
        // name that entry imports. Both have to change together.
        for (int i = 0; i < kPictures; ++i)
            pictures << Picture(
                QStringLiteral("limit_%1/p%2.jpg").arg(way.name).arg(i, 2, 10, QLatin1Char('0')));
        way.add(pictures);
        EXPECT_EQ(MessagesLike("Add too many").size(), 1) << m_answers->Texts().join(" | ").toStdString();
        EXPECT_TRUE(MessagesLike("Length Is over").isEmpty()) << m_answers->Texts().join(" | ").toStdString();
        ASSERT_EQ(m_doc.GetSlideshowCount(), 2);
        // Adding to an existing slideshow starts with one picture in it, so the comparison, which
        // counts as 1 when true, takes that one off.
        const int added = m_doc.GetSlideshow(1)->GetImageCount() - (QString(way.name) == "add_picture");
        EXPECT_GT(added, 0);
        EXPECT_LT(added, kPictures);
        EXPECT_FALSE(m_doc.IsOverSizeLimit());
        EXPECT_TRUE(WaitIdle());
    }
}

// A picture chosen again for the slideshow that holds it is named with the reason.
TEST_F(PhotosPageTest, PictureAlreadyInTheSlideshowIsNamedWithTheReason)
{
    CSlideshow& slideshow = ShowSlideshow("twice", 2);
    // The original's path is chosen a second time together with a new picture, so the refusal of
    // the one is seen not to hold up the other: two pictures become three.
    const QString again = slideshow.GetImage(1)->m_strOriginalFile;
    m_answers->m_openAnswer = {again, Picture("new/n.jpg")};
    ClickButton(IDC_PHOTOS_ADD_PICTURE);
    QCoreApplication::processEvents();
    EXPECT_EQ(slideshow.GetImageCount(), 3);
    const QStringList told = MessagesLike("1 picture files could not be loaded");
    ASSERT_EQ(told.size(), 1) << m_answers->Texts().join(" | ").toStdString();
    EXPECT_TRUE(told[0].contains("- " + again + ": it is already in the slideshow")) << told[0].toStdString();
    EXPECT_TRUE(WaitIdle());
}

TEST_F(PhotosImportTest, ImportButtonRunsTheDialogOnTheCheckedFolders)
{
    Picture("dlg/one/p.jpg");
    Picture("dlg/two/q.jpg");
    Picture("dlg/skip/r.jpg");
    struct Answer
    {
        bool checkAndOk;
        QStringList expected;
    };
    // The first round cancels the dialog and must import nothing; the second checks two of the
    // three folders and leaves "skip" out.
    for (const Answer& answer : {Answer{false, {}}, Answer{true, {"one", "two"}}}) {
        // The click on the import button below blocks in the modal dialog, so the whole visit to
        // it is prepared here and run by the timer.
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<CImportPhotosDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Import photos from folder");
            if (!answer.checkAndOk) {
                Click(dialog, IDCANCEL);
                return;
            }
            // The Desktop of this test is its picture folder.
            CShellFolderTree* tree = dialog->FolderTree();
            EXPECT_EQ(ControlIdOf(tree), IDC_FOLDER_TREE);
            // The entries are set before the tree is filled from them, so the test does not depend
            // on the real desktop of the machine.
            tree->SetDesktopEntries(
                {ShellFolderItem{"dlg", Folder("dlg"), QFileInfo(Folder("dlg")).canonicalFilePath(), true}});
            tree->FillFromDesktop();
            tree->expandAll();
            QTreeWidgetItem* dlg = tree->FindItemByPath(Folder("dlg"));
            ASSERT_NE(dlg, nullptr);
            tree->expandItem(dlg);
            for (const char* name : {"one", "two"}) {
                QTreeWidgetItem* item = tree->FindItemByPath(Folder("dlg/") + name);
                ASSERT_NE(item, nullptr) << name;
                // The state icon is clicked with the mouse, so its row has to be scrolled into the
                // viewport first.
                tree->scrollToItem(item);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  tree->StateIconRect(item).center());
            }
            Click(dialog, IDOK);
        });
        ClickButton(IDC_PHOTOS_IMPORT);
        // After Cancel no import is running and the wait ends at once.
        ASSERT_TRUE(WaitImported());
        QStringList names = SlideshowNames();
        // Sorted because this test is about which folders come in, not about their order.
        names.sort();
        EXPECT_EQ(names, answer.expected);
    }
}

TEST_F(PhotosImportTest, GalleryPagesAndDialog)
{
    SkinInitialise();
    SkinLoadFile(QStringLiteral(TM_SOURCE_DIR "/dist/tavinskinpss.smf"));
    SkinSetWindowSkin(m_page, QStringLiteral("childdialog1"));
    for (int i = 0; i < 14; ++i)
        Picture(QStringLiteral("Summer/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')), 160, 120,
                QColor::fromHsv(i * 25 % 360, 170, 220));
    Picture("Winter/snow.jpg", 120, 160, Qt::white);
    Import({Folder("Summer"), Folder("Winter")});
    // The import leaves the last folder current; the page is put back to the first one, which has
    // enough pictures to fill the view.
    m_doc.m_nCurSlideshow = 0;
    m_page->RefreshPictures();
    ASSERT_TRUE(WaitIdle());
    m_page->ProjectTree().SlideshowNode(0)->setSelected(true);
    ASSERT_TRUE(WaitIdle());
    m_page->UpdateTotalDuration();
    Select({2, 3});
    EXPECT_TRUE(SaveToGallery(m_page, "photos_page_thumbnails"));
    m_page->RunCommand(ID_PHOTOS_DETAIL_LIST);
    m_page->DetailList().SelectRow(1);
    EXPECT_TRUE(SaveToGallery(m_page, "photos_page_details"));

    ShellFolderItem pics{"pics", m_dir.path() + "/pics",
                         QFileInfo(m_dir.path() + "/pics").canonicalFilePath(), true};
    // The dialog is given its top folder directly and shown without exec(), so the test goes on
    // and works on it without a timer.
    CImportPhotosDialog dialog(m_page, {pics});
    dialog.show();
    CShellFolderTree* tree = dialog.FolderTree();
    tree->expandAll();
    QTreeWidgetItem* pictures = tree->FindItemByPath(pics.path);
    ASSERT_NE(pictures, nullptr);
    tree->expandItem(pictures);
    QCoreApplication::processEvents();
    QTreeWidgetItem* summer = tree->FindItemByPath(Folder("Summer"));
    ASSERT_NE(summer, nullptr);
    // Sets the check state in code instead of by a click; the click on the icon is covered by the
    // test above.
    tree->SetCheckStateOf(summer, kFolderStateChecked);
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveToGallery(&dialog, "import_photos_dialog"));
    Click(&dialog, IDOK);
    // Only the checked folder is returned, although its parent and the other folder are in the
    // tree as well.
    EXPECT_EQ(dialog.Folders(), QStringList{Folder("Summer")});
    // Ends what SkinInitialise began, so the skin does not stay on for the tests that follow.
    SkinShutdown();
}

} // namespace
