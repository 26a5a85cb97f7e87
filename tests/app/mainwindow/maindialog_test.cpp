#include "app/mainwindow/maindialogfixture.h"
#include "support/eventwait.h"

#include "app/appsettings.h"
#include "app/pages/effects/imageline.h"
#include "app/pages/effects/tabeffect.h"
#include "app/pages/output/makevideojob.h"
#include "app/pages/output/tabburn.h"
#include "app/pages/photos/photothumbnaillist.h"
#include "app/pages/photos/slidedetaillist.h"
#include "app/pages/photos/tabphotos.h"
#include "app/pages/structure/tabstructure.h"
#include "app/shared/projecttree.h"
#include "model/audiofileinfo.h"
#include "model/projectfixture.h"

#include "messages/messagewindow.h"
#include "messages/windowroles.h"
#include "model/framecount.h"
#include "model/imageeffects.h"
#include "model/recordingmusic.h"
#include "model/transitionfactory.h"
#include "preview/previewargs.h"
#include "preview/previewcontrol.h"
#include "preview/transitionpreviewstatic.h"
#include "resourceids.h"
#include "support/hostilefiles.h"
#include "widgets/capacitybar.h"
#include "widgets/gridswitchbutton.h"
#include "widgets/reportlistkit.h"
#include "widgets/widgetuiservices.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <numeric>

namespace {

// The main window's controls where it puts them.
TEST_F(CMainDialogTest, ControlsSitWhereTheWindowPutsThem)
{
    CMainDialog& dialog = Dialog();
    EXPECT_EQ(dialog.size(), QSize(852, 582));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tavin Morvane"));
    EXPECT_EQ(dialog.windowIcon().availableSizes().size(), 4u) << "the main icon at its four sizes";
    const struct
    {
        int id;
        QRect rect;
        const char* tip;
    } controls[] = {
        {IDC_MAIN_PROJECT, QRect(10, 2, 54, 20), "Project"},
        {IDC_MAIN_HELP, QRect(65, 2, 54, 20), "Help"},
        {IDC_PAGE_BAR, QRect(0, 38, 524, 27), nullptr},
        {IDC_CAPACITY_BAR, QRect(60, 510, 650, 32), nullptr},
        {IDC_MAIN_OPEN, QRect(720, 510, 32, 32), "Open Project"},
        {IDC_MAIN_SAVE, QRect(775, 510, 32, 32), "Save Project"},
    };
    for (const auto& c : controls) {
        QWidget* control = dialog.findChild<QWidget*>(ControlObjectName(c.id), Qt::FindDirectChildrenOnly);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->geometry(), c.rect) << c.id;
        EXPECT_TRUE(control->isVisible()) << c.id;
        if (c.tip) {
            EXPECT_EQ(static_cast<CSkinButton*>(control)->TipText(), QString::fromLatin1(c.tip)) << c.id;
        }
    }
    EXPECT_EQ(dialog.CapacityBar().Upper(), 4500);
    EXPECT_EQ(dialog.CapacityBar().FillColor(), 0xFF00FF00u);
    EXPECT_EQ(dialog.CapacityBar().RemainderColor(), 0xFF008000u);
    EXPECT_EQ(dialog.PageBar().PanelCount(), 4);
    EXPECT_EQ(dialog.ShownPage(), CMainDialog::kPhotosPage);
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(dialog.PageBar().Panel(page)->geometry(), QRect(0, 64, 850, 428)) << page;
    EXPECT_TRUE(dialog.PhotosPage().isVisible());
    // Without addresses of their own the two title-row links stay hidden.
    EXPECT_FALSE(dialog.findChild<QWidget*>(ControlObjectName(IDC_MAIN_UPDATE_LINK))->isVisible());
    EXPECT_FALSE(dialog.findChild<QWidget*>(ControlObjectName(IDC_MAIN_DONATION_LINK))->isVisible());
    EXPECT_EQ(RegisteredWindow(kMainDialogWindow), &dialog);
}

// Tab reads the window from the top: Project, Help, the page bar, the photos page's controls, then
// Open and Save, and round again. The focused Open button shows its mark (gallery pictures of both).
TEST_F(CMainDialogTest, TabFollowsTheWindowFromTheTopAndShowsTheFocus)
{
    CMainDialog& dialog = Dialog();
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog, kEventWaitMs))
        GTEST_SKIP() << "no active window on this platform";
    auto control = [&](int id) {
        return dialog.findChild<QWidget*>(ControlObjectName(id), Qt::FindDirectChildrenOnly);
    };
    QWidget* project = control(IDC_MAIN_PROJECT);
    QWidget* open = control(IDC_MAIN_OPEN);
    ASSERT_TRUE(project && open);
    const QImage openUnfocused = open->grab().toImage();
    project->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return project->hasFocus(); }, kEventWaitMs));

    QList<QWidget*> stops{project};
    for (int i = 0; i < 40; ++i) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != from; }, kEventWaitMs))
            << "Tab left the focus on " << qPrintable(from->objectName());
        if (QApplication::focusWidget() == project) break;
        stops << QApplication::focusWidget();
        if (QApplication::focusWidget() == open) {
            SaveToGallery(&dialog, QStringLiteral("maindialog_focus_open"));
            EXPECT_NE(open->grab().toImage(), openUnfocused) << "the focused Open button looks as before";
        }
    }
    ASSERT_GE(stops.size(), 6) << "the round holds no control of the shown page";
    EXPECT_EQ(stops[1], control(IDC_MAIN_HELP));
    EXPECT_EQ(stops[2], control(IDC_PAGE_BAR));
    EXPECT_EQ(stops[stops.size() - 2], open);
    EXPECT_EQ(stops.back(), control(IDC_MAIN_SAVE));
    for (int i = 3; i < stops.size() - 2; ++i)
        EXPECT_TRUE(dialog.PhotosPage().isAncestorOf(stops[i]))
            << "stop " << i << " " << qPrintable(stops[i]->objectName()) << " lies outside the shown page";
}

TEST_F(CMainDialogTest, MenusHoldTheirCommandsInOrder)
{
    const std::vector<std::pair<int, QString>> expected[2] = {
        {{ID_PROJECT_NEW, "New "},
         {ID_PROJECT_OPEN, "Open "},
         {ID_PROJECT_SAVE, "Save"},
         {ID_PROJECT_SAVE_AS, "Save As"},
         {ID_PROJECT_SETTINGS, "Settings"},
         {ID_PROJECT_EXIT, "Exit"}},
        {{ID_HELP_MANUAL, "Help Manual"},
         {ID_HELP_TIP, "Tip Everyday"},
         {ID_HELP_UPDATE, "Update"},
         {ID_HELP_ABOUT, "About"}},
    };
    CMainDialog& dialog = Dialog();
    for (int popup = 0; popup < 2; ++popup) {
        ClickControl(popup == 0 ? IDC_MAIN_PROJECT : IDC_MAIN_HELP);
        QMenu* menu = dialog.OpenPopup();
        ASSERT_NE(menu, nullptr);
        std::vector<std::pair<int, QString>> shown;
        for (QAction* action : menu->actions())
            shown.emplace_back(action->data().toInt(), action->text());
        EXPECT_EQ(shown, expected[popup]);
        // Centred under the button's bottom right corner.
        QWidget* button =
            dialog.findChild<QWidget*>(ControlObjectName(popup == 0 ? IDC_MAIN_PROJECT : IDC_MAIN_HELP));
        const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
        EXPECT_EQ(menu->pos().y(), corner.y());
        EXPECT_NEAR(menu->pos().x() + menu->width() / 2, corner.x(), 2);
        SaveToGallery(menu, popup == 0 ? "maindialog-projectmenu" : "maindialog-helpmenu");
        menu->close();
        Settle();
    }
}

// Save As keeps a name ending in exactly ".prg" and appends ".prg" to every other; it writes
// even an unchanged project.
TEST_F(CMainDialogTest, SaveAsNamesTheFileAndAlwaysWrites)
{
    const struct
    {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"upper.PRG", "upper.PRG.prg"},
        {"lower.prg", "lower.prg"},
        {"plain", "plain.prg"},
        {"dotted.name", "dotted.name.prg"},
    };
    AddSlideshow(QStringLiteral("Holiday"), 2);
    for (const auto& c : cases) {
        g_Project.m_bModified = 0;
        m_ui->m_strSaveAnswer = m_strFolder + QLatin1Char('/') + QLatin1String(c.chosen);
        const QString written = m_strFolder + QLatin1Char('/') + QLatin1String(c.written);
        ChooseMenu(0, ID_PROJECT_SAVE_AS);
        EXPECT_TRUE(QFileInfo::exists(written)) << c.chosen;
        EXPECT_EQ(g_Project.m_paths.m_strProjectFile, written);
        EXPECT_FALSE(g_Project.m_bModified) << c.chosen;
        if (QLatin1String(c.chosen) != QLatin1String(c.written)) {
            EXPECT_FALSE(QFileInfo::exists(m_ui->m_strSaveAnswer)) << c.chosen;
        }
    }
    EXPECT_EQ(m_ui->LastFileDialog().m_strFilter, QStringLiteral("Project Files (*.prg)"));
    EXPECT_EQ(m_ui->LastFileDialog().m_strFolder, g_Project.m_paths.m_strAppFolder);
    // A cancelled dialog changes nothing.
    m_ui->m_strSaveAnswer.clear();
    const QString before = g_Project.m_paths.m_strProjectFile;
    ChooseMenu(0, ID_PROJECT_SAVE_AS);
    EXPECT_EQ(g_Project.m_paths.m_strProjectFile, before);
}

TEST_F(CMainDialogTest, SaveWritesOnlyAModifiedProject)
{
    AddSlideshow(QStringLiteral("Holiday"), 2);
    const QString file = g_Project.m_paths.m_strProjectFile;
    g_Project.m_bModified = 0;
    ClickControl(IDC_MAIN_SAVE);
    EXPECT_FALSE(QFileInfo::exists(file));
    g_Project.m_bModified = 1;
    ChooseMenu(0, ID_PROJECT_SAVE);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(g_Project.m_bModified);
    // The slideshow's tree popup asks for the same save.
    QFile::remove(file);
    g_Project.m_bModified = 1;
    PostToWindow(kMainDialogWindow, UM_SAVE_PROJECT);
    Settle();
    EXPECT_TRUE(QFileInfo::exists(file));
}

// The save question of Open: Cancel keeps the project and its working folders; No opens the
// chosen project; Yes saves first, and a save that fails keeps the project.
TEST_F(CMainDialogTest, OpenFollowsTheSaveQuestion)
{
    AddSlideshow(QStringLiteral("Saved"), 3);
    const QString saved = SaveProjectTo(m_strFolder + QStringLiteral("/saved.prg"));
    ASSERT_FALSE(saved.isEmpty());

    // A new project of two slideshows, never saved.
    g_Project.RemoveAllSlideshows();
    g_Project.CreateProjectFolders();
    g_Project.m_paths.RenewProjectFileName();
    AddSlideshow(QStringLiteral("Unsaved"), 1);
    AddSlideshow(QStringLiteral("Second"), 2);
    g_Project.m_bModified = 1;
    const QString working = g_Project.m_paths.m_strWorkingFolder;
    const QString current = g_Project.m_paths.m_strProjectFile;
    ASSERT_TRUE(QFileInfo(working).isDir());

    m_ui->m_openAnswer = {saved};
    m_ui->m_answers = {kIdCancel};
    ClickControl(IDC_MAIN_OPEN);
    EXPECT_EQ(m_ui->Texts(), QStringList{"Do you want save this project?"});
    EXPECT_EQ(m_ui->m_asked.back().m_strCaption, QStringLiteral("Query"));
    EXPECT_EQ(m_ui->m_asked.back().m_nButtons, kMbYesNoCancel);
    EXPECT_EQ(m_ui->m_asked.back().m_nIcon, kMbIconQuestion);
    EXPECT_EQ(g_Project.GetSlideshowCount(), 2);
    EXPECT_EQ(g_Project.m_paths.m_strProjectFile, current);
    EXPECT_TRUE(g_Project.m_bModified);
    EXPECT_TRUE(QFileInfo(working).isDir());

    // Yes with a save that cannot be written: the project stays, with a message.
    g_Project.m_paths.m_strProjectFile = m_strFolder + QStringLiteral("/missing/folder/x.prg");
    m_ui->m_asked.clear();
    m_ui->m_answers = {kIdYes};
    ChooseMenu(0, ID_PROJECT_OPEN);
    ASSERT_EQ(m_ui->m_asked.size(), 2u);
    EXPECT_EQ(m_ui->m_asked[1].m_nButtons, kMbOk);
    EXPECT_EQ(g_Project.GetSlideshowCount(), 2);
    EXPECT_TRUE(QFileInfo(working).isDir());

    // No: the chosen project replaces it and the unsaved working folder goes.
    g_Project.m_paths.m_strProjectFile = current;
    m_ui->m_answers = {kIdNo};
    PostToWindow(kMainDialogWindow, UM_LOAD_PROJECT);
    Settle();
    ASSERT_EQ(g_Project.GetSlideshowCount(), 1);
    EXPECT_EQ(g_Project.GetSlideshow(0)->GetImageCount(), 3);
    EXPECT_EQ(g_Project.m_paths.m_strProjectFile, saved);
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_EQ(Dialog().CapacityBar().GetPos(), int(g_Project.GetEstimatedSizeMB()));
}

// After Open the photos page's list shows the current slideshow (the last one read) and the tree
// marks that slideshow, so that Add Picture and Delete Slideshow act on the one shown.
TEST_F(CMainDialogTest, AfterOpenTheTreeMarksTheShownSlideshowAndCommandsActOnIt)
{
    AddSlideshow(QStringLiteral("Holiday"), 3);
    AddSlideshow(QStringLiteral("Garden"), 2);
    SaveAndReopen(QStringLiteral("two.prg"));
    ASSERT_EQ(g_Project.GetSlideshowCount(), 2);
    CMainDialog& dialog = Dialog();

    CTabPhotos& photos = dialog.PhotosPage();
    CProjectStructureTree& tree = photos.ProjectTree();
    // The main window's own buttons share some ids with the page's.
    const auto ClickPhotosButton = [&](int id) {
        auto* button = photos.findChild<QAbstractButton*>(ControlObjectName(id), Qt::FindDirectChildrenOnly);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    };
    const auto shownName = [&] { return g_Project.GetSlideshow(g_Project.m_nCurSlideshow)->GetName(); };
    ASSERT_EQ(shownName(), QStringLiteral("Garden"));
    EXPECT_EQ(photos.ThumbnailList().count(), 2);
    ASSERT_EQ(tree.selectedItems().size(), 1);
    EXPECT_EQ(tree.selectedItems().first()->text(0), QStringLiteral("Garden"));
    EXPECT_EQ(tree.GetSelectedSlideshowIndex(), g_Project.m_nCurSlideshow);
    EXPECT_TRUE(SaveToGallery(&dialog, QStringLiteral("maindialog-photos-after-open")));

    // The page takes no picture command while its thumbnails are being made.
    ASSERT_TRUE(WaitUntil([&] { return !photos.ThumbnailList().IsBusy(); }, kEventWaitMs));
    m_ui->m_openAnswer = {Picture(QStringLiteral("extra.jpg"), Qt::blue)};
    ClickPhotosButton(IDC_PHOTOS_ADD_PICTURE);
    EXPECT_EQ(g_Project.GetSlideshow(1)->GetImageCount(), 3) << "the shown slideshow got the picture";
    EXPECT_EQ(g_Project.GetSlideshow(0)->GetImageCount(), 3);
    EXPECT_EQ(photos.ThumbnailList().count(), 3);

    ASSERT_TRUE(WaitUntil([&] { return !photos.ThumbnailList().IsBusy(); }, kEventWaitMs));
    m_ui->m_answers = {kIdYes};
    ClickPhotosButton(IDC_PHOTOS_DELETE_SLIDESHOW);
    ASSERT_EQ(g_Project.GetSlideshowCount(), 1);
    EXPECT_EQ(g_Project.GetSlideshow(0)->GetName(), QStringLiteral("Holiday")) << "the shown one went";
    EXPECT_EQ(photos.ThumbnailList().count(), 3);
    ASSERT_EQ(tree.selectedItems().size(), 1);
    EXPECT_EQ(tree.selectedItems().first()->text(0), QStringLiteral("Holiday"));
}

// The effects page's "Apply to ..." button of the motion kind, answered with the command.
void ApplyKindToAll(CMainDialog& dialog, int kind)
{
    CTabEffect& effects = dialog.EffectsPage();
    auto* combo = effects.findChild<QComboBox*>(ControlObjectName(IDC_EFFECT_KIND));
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < kind; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), kind);
    CTabEffect::SetMenuRunner([](QMenu& menu, QPoint) -> QAction* {
        return menu.findChild<QAction*>(ControlObjectName(ID_EFFECT_KIND_ALL));
    });
    QTest::mouseClick(effects.findChild<QAbstractButton*>(ControlObjectName(IDC_EFFECT_APPLY_KIND)),
                      Qt::LeftButton);
    CTabEffect::SetMenuRunner({});
}

// A folder import goes on while the user turns to the effects page: when it has made its
// slideshow, the page shows it, and a first "Apply to all images" of Pan/Zoom gives every picture a
// pan or zoom, which the photos page's detail list names; looking at the list again after a page
// switch shows the same transitions and motions.
TEST_F(CMainDialogTest, ApplyToAllOfAPanZoomAfterAnImportMovesEveryPictureAndTheListsAgree)
{
    CMainDialog& dialog = Dialog();
    SwitchToPage(1);
    ASSERT_EQ(dialog.EffectsPage().ImageLine().Slideshow(), nullptr);
    AddSlideshow(QStringLiteral("Holiday"), 5); // what the import adds, and then tells
    PostToWindow(kMainDialogWindow, UM_PROJECT_CHANGED);
    Settle();
    EXPECT_EQ(dialog.EffectsPage().ImageLine().Slideshow(), g_Project.GetSlideshow(0));
    EXPECT_EQ(dialog.EffectsPage().ProjectTree().selectedItems().size(), 1);
    ApplyKindToAll(dialog, IMAGE_EFFECT_KIND_PAN_ZOOM);
    const CSlideshow& shown = *g_Project.GetSlideshow(0);
    for (int i = 0; i < shown.GetImageCount(); ++i) {
        const int effect = shown.GetImage(i)->m_setting.m_effect.m_nSingleEffect;
        EXPECT_TRUE(effect >= 0 && effect <= 17) << i << ": " << effect;
    }

    SwitchToPage(0);
    CTabPhotos& photos = dialog.PhotosPage();
    ASSERT_TRUE(photos.RunCommand(ID_PHOTOS_DETAIL_LIST));
    Settle();
    const QStringList motions = Column(photos.DetailList(), 6), transitions = Column(photos.DetailList(), 5);
    ASSERT_EQ(motions.size(), 5);
    EXPECT_FALSE(motions.contains(QStringLiteral("none"))) << motions.join(", ").toStdString();
    SwitchToPage(1);
    SwitchToPage(0);
    EXPECT_EQ(Column(photos.DetailList(), 6), motions);
    EXPECT_EQ(Column(photos.DetailList(), 5), transitions);
}

// Open of a file that is no readable project keeps the current project, its path and its working
// folder, with one message naming the file; a later Save writes to the project's own path. A
// project that fails in its records is opened as far as it was read.
TEST_F(CMainDialogTest, OpenOfAFileThatIsNoProjectKeepsTheProject)
{
    AddSlideshow(QStringLiteral("Unsaved"), 2);
    AddSlideshow(QStringLiteral("Second"), 1);
    const QString working = g_Project.m_paths.m_strWorkingFolder;
    const QString current = g_Project.m_paths.m_strProjectFile;
    const QString temp = g_Project.m_defaultSetting.m_strTempFolder;
    ASSERT_TRUE(QFileInfo(working).isDir());
    std::vector<CHostileFile> cases = MakeHostileFiles(m_strFolder + QStringLiteral("/hostile"), "prg");
    QFile other(m_strFolder + QStringLiteral("/other.prg"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<slideshows><name>x</name></slideshows>");
    other.close();
    cases.push_back({"no_project", other.fileName()});
    Dialog();
    for (const CHostileFile& c : cases) {
        g_Project.m_bModified = 1;
        m_ui->m_asked.clear();
        m_ui->m_openAnswer = {c.m_strPath};
        m_ui->m_answers = {kIdNo};
        {
            const CHangGuard guard({cases[0].m_strPath});
            ClickControl(IDC_MAIN_OPEN);
        }
        ASSERT_EQ(m_ui->m_asked.size(), 2u) << c.m_pName;
        EXPECT_EQ(m_ui->m_asked[1].m_nButtons, kMbOk);
        EXPECT_TRUE(m_ui->m_asked[1].m_strText.contains(c.m_strPath))
            << m_ui->m_asked[1].m_strText.toStdString();
        ASSERT_EQ(g_Project.GetSlideshowCount(), 2) << c.m_pName;
        EXPECT_EQ(g_Project.GetSlideshow(0)->GetImageCount(), 2) << c.m_pName;
        EXPECT_EQ(g_Project.m_paths.m_strProjectFile, current) << c.m_pName;
        EXPECT_EQ(g_Project.m_paths.m_strWorkingFolder, working) << c.m_pName;
        EXPECT_EQ(g_Project.m_defaultSetting.m_strTempFolder, temp) << c.m_pName;
        EXPECT_TRUE(QFileInfo(working).isDir()) << c.m_pName;
        EXPECT_TRUE(g_Project.m_bModified) << c.m_pName;
    }
    ClickControl(IDC_MAIN_SAVE);
    EXPECT_TRUE(QFileInfo(current).isFile());
    EXPECT_EQ(QFileInfo(cases[3].m_strPath).size(), 0) << "the empty file stays empty";
    EXPECT_TRUE(QFileInfo(cases[5].m_strPath).isDir());

    // A project whose second slideshow lacks its cover index: the first is opened, the path taken.
    const QString picture = Picture(QStringLiteral("half/a.jpg"));
    const QString half = m_strFolder + QStringLiteral("/half.prg");
    QFile file(half);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QStringLiteral("<vemudvd><Preference File>p</Preference File><Working Path>%1</Working Path>"
                       "<Temp Path>%1/temp</Temp Path><OutPut Path>%1/Output</OutPut Path><vemuslideshows>"
                       "<slideshow><name>first</name><cover index>0</cover index><pic><strOriginalFile>%2"
                       "</strOriginalFile></pic></slideshow><slideshow><name>second</name></slideshow>"
                       "</vemuslideshows></vemudvd>")
            .arg(m_strFolder + QStringLiteral("/halfwork"), picture)
            .toUtf8());
    file.close();
    m_ui->m_openAnswer = {half};
    m_ui->m_answers = {};
    g_Project.m_bModified = 0;
    ClickControl(IDC_MAIN_OPEN);
    ASSERT_EQ(g_Project.GetSlideshowCount(), 1);
    EXPECT_EQ(g_Project.GetSlideshow(0)->GetName(), QStringLiteral("first"));
    EXPECT_EQ(g_Project.m_paths.m_strProjectFile, half);
}

TEST_F(CMainDialogTest, NewAsksForAModifiedProjectAndStartsEmpty)
{
    AddSlideshow(QStringLiteral("Holiday"), 2);
    g_Project.m_bModified = 1;
    // A working copy the program made in this run, and a file of the user's named like the
    // slideshow's own.
    CSlideImageItem& picture = *g_Project.GetSlideshow(0)->GetImage(0);
    ASSERT_EQ(picture.RotateLeft(g_Project.m_paths.m_strWorkingFolder, g_Project.m_workingCopies), 0);
    const QString marker = picture.m_strTempFile;
    const QString users = g_Project.m_defaultSetting.m_strTempFolder + QStringLiteral("/Holiday.m2v");
    QFile(users).open(QIODevice::WriteOnly);
    m_ui->m_answers = {kIdCancel};
    ChooseMenu(0, ID_PROJECT_NEW);
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_EQ(g_Project.GetSlideshowCount(), 1);
    m_ui->m_answers = {kIdNo};
    ChooseMenu(0, ID_PROJECT_NEW);
    EXPECT_EQ(m_ui->Texts(),
              (QStringList{"Do you want save this project?", "Do you want save this project?"}));
    EXPECT_EQ(g_Project.GetSlideshowCount(), 0);
    EXPECT_TRUE(QFileInfo(g_Project.m_paths.m_strWorkingFolder).isDir());
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the unsaved project's working files go";
    EXPECT_TRUE(QFileInfo::exists(users));
    // An unmodified project is replaced without a question.
    m_ui->m_asked.clear();
    g_Project.m_bModified = 0;
    ChooseMenu(0, ID_PROJECT_NEW);
    EXPECT_TRUE(m_ui->m_asked.empty());
}

// New and Open replace the project: the photos page's total duration and the capacity bar show the
// new project's, not the one they replaced.
TEST_F(CMainDialogTest, NewAndOpenShowTheNewProjectsDurationAndSize)
{
    WriteTestProfile(m_strFolder, "6000", "224");
    g_Project.m_outputProfiles = COutputProfileCatalog();
    ASSERT_TRUE(g_Project.m_outputProfiles.Load(m_strFolder));
    CMainDialog& dialog = Dialog();
    auto shown = [&] {
        const QLabel* duration = dialog.findChild<QLabel*>(ControlObjectName(IDC_PHOTOS_DURATION));
        EXPECT_NE(duration, nullptr);
        return QStringList{duration ? duration->text() : QString(), dialog.CapacityBar().CaptionText()};
    };
    auto showChange = [&] {
        PostToWindow(kMainDialogWindow, UM_PROJECT_CHANGED);
        Settle();
        return shown();
    };
    g_Project.m_defaultSetting.m_effect.m_nStillTime = 20;
    AddSlideshow(QStringLiteral("Small"), 2);
    const QStringList small = showChange();
    const QString saved = SaveProjectTo(m_strFolder + QStringLiteral("/small.prg"));
    ASSERT_FALSE(saved.isEmpty());
    AddSlideshow(QStringLiteral("Big"), 6);
    const QStringList big = showChange();
    const QStringList empty{"Total Duration 00:00:00", "Total: 4500.00MB used:0.00MB "};
    ASSERT_NE(big, small);
    ASSERT_NE(small[0], empty[0]);
    ASSERT_NE(small[1], empty[1]);

    m_ui->m_answers = {kIdNo, kIdNo};
    m_ui->m_openAnswer = {saved};
    g_Project.m_bModified = 1;
    ClickControl(IDC_MAIN_OPEN);
    ASSERT_EQ(g_Project.GetSlideshowCount(), 1);
    EXPECT_EQ(shown(), small) << "after Open";
    g_Project.m_bModified = 1;
    ChooseMenu(0, ID_PROJECT_NEW);
    ASSERT_EQ(g_Project.GetSlideshowCount(), 0);
    EXPECT_EQ(shown(), empty) << "after New";
    EXPECT_EQ(m_ui->Texts(),
              (QStringList{"Do you want save this project?", "Do you want save this project?"}));
}

// The add-slideshow balloon is asked for at start-up only in the first runs.
TEST_F(CMainDialogTest, AddSlideshowBalloonOnlyInTheFirstRuns)
{
    for (const auto& [runs, tips] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 0}, {7, 0}}) {
        g_Project.m_preferences.m_nRunTimes = runs;
        CMessageLog probe;
        {
            CMainDialog dialog;
            dialog.PhotosPage().installEventFilter(&probe);
            dialog.show();
            Settle();
        }
        EXPECT_EQ(probe.Count(UM_SHOW_ADD_SLIDESHOW_TIP), tips) << runs;
    }
}

// A music preview (recording backend) and a transition preview of the first slideshow's first two
// pictures, started again on each Start.
class CPreviewsPlaying
{
public:
    CPreviewsPlaying(CMainDialog& dialog, const QString& anyFile) : m_area(g_Project, &dialog.PhotosPage())
    {
        g_Project.SetMusicBackendFactory(
            [this] { return std::make_unique<CRecordingMusicBackend>(m_record); });
        m_music.push_back(std::make_unique<CAudioFileInfo>(anyFile, "music.mp3", anyFile + ".mp2", 60));
        m_args.m_strFirstPicture = g_Project.GetSlideshow(0)->GetImage(0)->m_strOriginalFile;
        m_args.m_strSecondPicture = g_Project.GetSlideshow(0)->GetImage(1)->m_strOriginalFile;
        m_args.m_pTransition = m_alpha.get();
        m_args.m_nStillTime = 30;
        m_args.m_pArea = &m_area;
    }
    ~CPreviewsPlaying()
    {
        StopPreview();
        g_Project.StopMusicPreview();
        g_Project.SetMusicBackendFactory({});
    }
    void Start()
    {
        g_Project.StartMusicPreview(m_music);
        ASSERT_TRUE(g_Project.IsMusicPreviewPlaying());
        ASSERT_EQ(StartTransitionPreview(&m_args), 0);
        ASSERT_TRUE(IsPreviewRunning());
    }

private:
    CMusicRecord m_record;
    CTransitionPreviewStatic m_area;
    std::unique_ptr<CTransitionParam> m_alpha = CreateTransitionParam(TRANSITION_ALPHA);
    CTransitionPreviewArgs m_args;
    std::vector<std::unique_ptr<CAudioFileInfo>> m_music;
};

// Every page switch stops the music preview and the preview; a switch to any page but the
// effects page also empties the storyboard.
TEST_F(CMainDialogTest, PageSwitchStopsPreviewsAndEmptiesTheStoryboard)
{
    AddSlideshow(QStringLiteral("Holiday"), 3);
    CMainDialog& dialog = Dialog();
    CPreviewsPlaying previews(dialog, Picture("music.jpg"));
    for (int page : {1, 2, 3, 0, 1, 1, 3}) {
        const bool wasEffects = dialog.ShownPage() == CMainDialog::kEffectsPage;
        previews.Start();
        SwitchToPage(page);
        EXPECT_EQ(dialog.ShownPage(), page);
        EXPECT_FALSE(g_Project.IsMusicPreviewPlaying()) << page;
        EXPECT_FALSE(IsPreviewRunning()) << page;
        const CSlideshow* shown = dialog.EffectsPage().ImageLine().Slideshow();
        if (page == CMainDialog::kEffectsPage)
            EXPECT_EQ(shown, g_Project.GetSlideshow(0)) << "the effects page shows the current slideshow";
        else
            EXPECT_EQ(shown, nullptr) << page << (wasEffects ? " after the effects page" : "");
    }
}

// The slideshow preview's music loads slowly (as on a machine without a sound device): page
// switches and Stop Preview clicked while it loads, round after round, drop the loading player
// safely; its load never arrives, and no preview runs inside another.
TEST_F(CMainDialogTest, PageSwitchesWhileThePreviewsMusicLoads)
{
    AddSlideshow(QStringLiteral("Holiday"), 3);
    const QString song = Picture("song.jpg");
    g_Project.GetSlideshow(0)->m_audioFiles.push_back(
        std::make_unique<CAudioFileInfo>(song, "song.mp3", song + ".mp2", 60));
    CMusicRecord record;
    record.m_bSlowOpen = true;
    g_Project.SetMusicBackendFactory([&record] { return std::make_unique<CRecordingMusicBackend>(record); });
    CMainDialog& dialog = Dialog();
    const auto clickPreview = [&](int id) {
        QWidget* button = dialog.StructurePage().findChild<QWidget*>(ControlObjectName(id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        SwitchToPage(CMainDialog::kStructurePage);
        ASSERT_TRUE(WaitUntil([] { return !IsPreviewStopping(); }, kEventWaitMs));
        const int opens = record.m_nOpens;
        clickPreview(IDC_PREVIEW_SLIDESHOW);
        ASSERT_EQ(record.m_nOpens, opens + 1);
        ASSERT_EQ(record.m_nLivePlayers, 1);
        if (round % 2) clickPreview(IDC_STOP_PREVIEW);
        SwitchToPage(round % 3 ? CMainDialog::kPhotosPage : CMainDialog::kEffectsPage);
        EXPECT_EQ(record.m_nLivePlayers, 0);
        EXPECT_FALSE(g_Project.IsMusicPreviewPlaying());
        EXPECT_FALSE(record.FinishLoad()) << "the dropped player's load never arrives";
        EXPECT_FALSE(IsPreviewRunning());
        EXPECT_LE(PreviewThreadCount(), 1);
    }
    EXPECT_TRUE(WaitUntil([] { return PreviewThreadCount() == 0 && !IsPreviewStopping(); }, kEventWaitMs));
    EXPECT_TRUE(record.m_played.empty());
    EXPECT_EQ(PeakPreviewThreadCount(), 1);
    g_Project.StopMusicPreview();
    g_Project.SetMusicBackendFactory({});
}

// Closing while a preview and the music play stops both before the window ends.
TEST_F(CMainDialogTest, CloseDuringAPreviewStopsItFirst)
{
    AddSlideshow(QStringLiteral("Holiday"), 2);
    g_Project.m_bModified = 0;
    CMainDialog& dialog = Dialog();
    CPreviewsPlaying previews(dialog, Picture("music.jpg"));
    previews.Start();
    m_ui->m_answers = {kIdYes};
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_FALSE(g_Project.IsMusicPreviewPlaying());
    // The stop returned at once; the thread's end arrives through the event loop.
    EXPECT_TRUE(WaitUntil([] { return PreviewThreadCount() == 0 && !IsPreviewStopping(); }, kEventWaitMs));
}

// UM_MAKE_VIDEO_BUSY turns the five commands off and on; UM_ENABLE_MAIN_BUTTONS four of them.
TEST_F(CMainDialogTest, BusyMessagesTurnTheCommandsOffAndOn)
{
    const struct
    {
        int message;
        std::vector<int> controls;
    } cases[] = {
        {UM_MAKE_VIDEO_BUSY, {IDC_MAIN_PROJECT, IDC_MAIN_HELP, IDC_PAGE_BAR, IDC_MAIN_OPEN, IDC_MAIN_SAVE}},
        {UM_ENABLE_MAIN_BUTTONS, {IDC_MAIN_PROJECT, IDC_MAIN_HELP, IDC_MAIN_OPEN, IDC_MAIN_SAVE}},
    };
    CMainDialog& dialog = Dialog();
    const std::vector<int> all = {IDC_MAIN_PROJECT, IDC_MAIN_HELP, IDC_PAGE_BAR, IDC_MAIN_OPEN,
                                  IDC_MAIN_SAVE};
    for (const auto& c : cases) {
        for (int enable : {0, 1}) {
            PostToWindow(kMainDialogWindow, c.message, enable);
            Settle();
            for (int id : all) {
                const bool touched = std::find(c.controls.begin(), c.controls.end(), id) != c.controls.end();
                EXPECT_EQ(dialog.findChild<QWidget*>(ControlObjectName(id))->isEnabled(),
                          touched ? enable != 0 : true)
                    << c.message << " " << enable << " " << id;
            }
            if (c.message == UM_MAKE_VIDEO_BUSY && enable == 0) SaveToGallery(&dialog, "maindialog-busy");
        }
    }
    // A disabled page bar switches nothing.
    PostToWindow(kMainDialogWindow, UM_MAKE_VIDEO_BUSY, 0);
    Settle();
    SwitchToPage(2);
    EXPECT_EQ(dialog.ShownPage(), CMainDialog::kPhotosPage);
}

// The pages by key: the focused page bar takes its arrows, Space and Enter; Ctrl+Tab, Ctrl+PgDn and
// their reverses switch from a control of a page and carry the focus into the page shown; while a
// video is made nothing switches.
TEST_F(CMainDialogTest, KeysSwitchThePages)
{
    AddSlideshow(QStringLiteral("Holiday"), 3);
    CMainDialog& dialog = Dialog();
    QApplication::setActiveWindow(&dialog);
    CGridSwitchButton& bar = dialog.PageBar();
    const struct
    {
        const char* name;
        int before;
        bool fromBar; // the key goes to the bar, else to the shown page's first control
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int after;
    } cases[] = {
        {"bar Right", 0, true, Qt::Key_Right, Qt::NoModifier, 1},
        {"bar Down", 1, true, Qt::Key_Down, Qt::NoModifier, 2},
        {"bar Left", 2, true, Qt::Key_Left, Qt::NoModifier, 1},
        {"bar Up at the first page", 0, true, Qt::Key_Up, Qt::NoModifier, 0},
        {"bar Right at the last page", 3, true, Qt::Key_Right, Qt::NoModifier, 3},
        {"bar Space", 2, true, Qt::Key_Space, Qt::NoModifier, 2},
        {"bar Enter", 1, true, Qt::Key_Return, Qt::NoModifier, 1},
        {"Ctrl+Tab", 0, false, Qt::Key_Tab, Qt::ControlModifier, 1},
        {"Ctrl+Tab wraps", 3, false, Qt::Key_Tab, Qt::ControlModifier, 0},
        {"Ctrl+PgDn", 1, false, Qt::Key_PageDown, Qt::ControlModifier, 2},
        {"Ctrl+Shift+Tab", 2, false, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {"Ctrl+Shift+Backtab", 1, false, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {"Ctrl+PgUp wraps", 0, false, Qt::Key_PageUp, Qt::ControlModifier, 3},
        {"Ctrl+Tab from the bar", 1, true, Qt::Key_Tab, Qt::ControlModifier, 2},
    };
    auto firstControl = [](QWidget* page) -> QWidget* {
        for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
            if (page->isAncestorOf(w) && w->isEnabled() && w->isVisible() &&
                (w->focusPolicy() & Qt::TabFocus))
                return w;
        return nullptr;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchToPage(c.before);
        ASSERT_EQ(dialog.ShownPage(), c.before);
        QWidget* target = c.fromBar ? &bar : firstControl(bar.Panel(c.before));
        ASSERT_NE(target, nullptr);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, c.key, c.modifiers);
        Settle();
        EXPECT_EQ(dialog.ShownPage(), c.after);
        QWidget* page = bar.Panel(c.after);
        EXPECT_TRUE(page->isVisible());
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(c.fromBar ? focus == &bar : (focus && page->isAncestorOf(focus)))
            << "focus on " << (focus ? focus->objectName().toStdString() : "nothing");
        // The page came up as it does for a click: the effects page shows the slideshow.
        if (c.after == CMainDialog::kEffectsPage) {
            EXPECT_EQ(dialog.EffectsPage().ImageLine().Slideshow(), g_Project.GetSlideshow(0));
        }
    }
    bar.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&bar, Qt::Key_Right);
    Settle();
    SaveToGallery(&dialog, "maindialog-pagebar-focus");

    // While a video is made the bar is off and no key switches.
    SwitchToPage(CMainDialog::kPhotosPage);
    PostToWindow(kMainDialogWindow, UM_MAKE_VIDEO_BUSY, 0);
    Settle();
    QWidget* control = firstControl(bar.Panel(CMainDialog::kPhotosPage));
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::TabFocusReason);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_PageDown, Qt::Key_PageUp}) {
        QTest::keyClick(control, key, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(dialog.ShownPage(), CMainDialog::kPhotosPage) << key;
    }
    PostToWindow(kMainDialogWindow, UM_MAKE_VIDEO_BUSY, 1);
    Settle();
}

TEST_F(CMainDialogTest, ProjectChangedShowsTheSizeEstimate)
{
    AddSlideshow(QStringLiteral("Holiday"), 4);
    CMainDialog& dialog = Dialog();
    g_Project.m_fEstimatedSizeMB = 1234.9f;
    PostToWindow(kMainDialogWindow, UM_PROJECT_CHANGED);
    Settle();
    EXPECT_EQ(dialog.CapacityBar().GetPos(), 1234);
    g_Project.m_fEstimatedSizeMB = 9000.0f;
    PostToWindow(kMainDialogWindow, UM_PROJECT_CHANGED);
    Settle();
    EXPECT_EQ(dialog.CapacityBar().GetPos(), 4500);
}

TEST_F(CMainDialogTest, HelpManualOpensTheGettingStartedPage)
{
    const QString page = m_strFolder + QStringLiteral("/help/GettingStart/Getting Starte.htm");
    ChooseMenu(1, ID_HELP_MANUAL);
    EXPECT_TRUE(m_helpOpened.isEmpty());
    ASSERT_EQ(m_ui->m_asked.size(), 1u) << "a missing page is reported";
    QDir().mkpath(QFileInfo(page).absolutePath());
    QFile(page).open(QIODevice::WriteOnly);
    ChooseMenu(1, ID_HELP_MANUAL);
    EXPECT_EQ(m_helpOpened, QStringList{page});
    // Without an update address, Update shows the help's page about updates.
    const QString update = m_strFolder + QStringLiteral("/help/update.htm");
    QFile(update).open(QIODevice::WriteOnly);
    ChooseMenu(1, ID_HELP_UPDATE);
    EXPECT_EQ(m_helpOpened, (QStringList{page, update}));
}

// Closing: an unchanged project asks "Do you want to quit?", a changed one the save question;
// Exit never asks to quit. Each way writes the preferences and its own log line.
TEST_F(CMainDialogTest, CloseAndExitAskAndLog)
{
    const struct
    {
        const char* name;
        bool modified;
        bool exitCommand;
        std::deque<int> answers;
        QStringList asked;
        bool ends;
        const char* logged;
    } cases[] = {
        {"close unchanged, no", false, false, {kIdNo}, {"Do you want to quit?"}, false, nullptr},
        {"close unchanged, yes", false, false, {kIdYes}, {"Do you want to quit?"}, true, "Quite software!"},
        {"close changed, cancel",
         true,
         false,
         {kIdCancel},
         {"Do you want to save this project?"},
         false,
         nullptr},
        {"close changed, no",
         true,
         false,
         {kIdNo},
         {"Do you want to save this project?"},
         true,
         "Quite software!"},
        {"exit unchanged", false, true, {}, {}, true, "Quit software!"},
        {"exit changed, cancel",
         true,
         true,
         {kIdCancel},
         {"Do you want to save this project?"},
         false,
         nullptr},
        {"exit changed, yes",
         true,
         true,
         {kIdYes},
         {"Do you want to save this project?", "Save to '%1' Success!"},
         true,
         "Quit software!"},
    };
    AddSlideshow(QStringLiteral("Holiday"), 1);
    for (const auto& c : cases) {
        m_pDialog.reset();
        QFile::remove(g_Project.m_paths.m_strPreferenceFile);
        QFile::remove(g_Project.m_paths.m_strLogFile);
        g_Project.m_bModified = c.modified;
        m_ui->m_asked.clear();
        m_ui->m_answers = c.answers;
        CMainDialog& dialog = Dialog();
        if (c.exitCommand)
            ChooseMenu(0, ID_PROJECT_EXIT);
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        Settle();
        QStringList asked;
        for (const QString& text : c.asked)
            asked << QString(text).replace("%1", g_Project.m_paths.m_strProjectFile);
        EXPECT_EQ(m_ui->Texts(), asked) << c.name;
        EXPECT_EQ(dialog.isVisible(), !c.ends) << c.name;
        EXPECT_TRUE(QFileInfo::exists(g_Project.m_paths.m_strPreferenceFile)) << c.name;
        if (c.ends) {
            EXPECT_EQ(dialog.result(), c.exitCommand ? IDOK : IDCANCEL) << c.name;
        }
        EXPECT_EQ(LogLines(), c.logged ? QStringList{QString::fromLatin1(c.logged)} : QStringList())
            << c.name;
    }
}

// A termination signal closes without a question, changed project or not, and with a dialog
// open over the window (that dialog ends first): the preferences are written, the project is not,
// and the log gets the Exit's closing line.
TEST_F(CMainDialogTest, ASignalClosesWithoutQuestions)
{
    const struct
    {
        const char* name;
        bool modified;
        bool dialogOpen;
    } cases[] = {
        {"unchanged", false, false},
        {"changed", true, false},
        {"changed, settings dialog open", true, true},
    };
    AddSlideshow(QStringLiteral("Holiday"), 1);
    for (const auto& c : cases) {
        m_pDialog.reset();
        QFile::remove(g_Project.m_paths.m_strPreferenceFile);
        QFile::remove(g_Project.m_paths.m_strLogFile);
        QFile::remove(g_Project.m_paths.m_strProjectFile);
        g_Project.m_bModified = c.modified;
        m_ui->m_asked.clear();
        m_ui->m_answers = {kIdYes, kIdYes};
        CMainDialog& dialog = Dialog();
        if (c.dialogOpen) {
            QString ended;
            WhenItShows<QDialog>(&dialog, ActiveModal<QDialog>, [&](QDialog* modal) {
                if (modal) ended = QString::fromLatin1(modal->metaObject()->className());
                dialog.CloseOnSignal();
            });
            ChooseMenu(0, ID_PROJECT_SETTINGS); // runs the settings dialog until the signal ends it
            EXPECT_FALSE(ended.isEmpty()) << c.name << ": the dialog never showed";
        } else {
            dialog.CloseOnSignal();
        }
        Settle();
        EXPECT_TRUE(m_ui->Texts().isEmpty()) << c.name << ": " << m_ui->Texts().join(" | ").toStdString();
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(dialog.result(), IDOK) << c.name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
        EXPECT_TRUE(QFileInfo::exists(g_Project.m_paths.m_strPreferenceFile)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(g_Project.m_paths.m_strProjectFile)) << c.name;
        EXPECT_EQ(LogLines(), QStringList{"Quit software!"}) << c.name;
    }
}

// The window's close box goes the same way as Esc.
TEST_F(CMainDialogTest, CloseBoxAsksToQuit)
{
    CMainDialog& dialog = Dialog();
    m_ui->m_answers = {kIdYes};
    EXPECT_TRUE(dialog.close());
    EXPECT_EQ(m_ui->Texts(), QStringList{"Do you want to quit?"});
    EXPECT_FALSE(dialog.isVisible());
}

// A close that reaches the window while one of its dialogs is open ends that dialog first, so no
// modal loop is left running behind the main window.
TEST_F(CMainDialogTest, ClosingWithADialogOpenEndsTheDialogFirst)
{
    CMainDialog& dialog = Dialog();
    m_ui->m_answers = {kIdYes};
    bool closed = false;
    QTimer::singleShot(50, &dialog, [&] {
        EXPECT_NE(QApplication::activeModalWidget(), nullptr);
        closed = dialog.close();
    });
    ChooseMenu(0, ID_PROJECT_SETTINGS); // runs the settings dialog until the close ends it
    EXPECT_TRUE(closed);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

namespace {

// Ends the next modal dialog once it shows; records its class.
void CloseNextModal(QObject* scope, QString* className)
{
    WhenItShows<QDialog>(scope, ActiveModal<QDialog>, [className](QDialog* modal) {
        if (!modal) return;
        *className = QString::fromLatin1(modal->metaObject()->className());
        SaveToGallery(modal, QStringLiteral("maindialog-") + *className);
        modal->reject();
    });
}

TEST_F(CMainDialogTest, MenuCommandsRunTheirDialogs)
{
    const struct
    {
        int popup;
        int id;
        const char* dialog;
    } cases[] = {
        {0, ID_PROJECT_SETTINGS, "CSettingsDialog"},
        {1, ID_HELP_TIP, "CTipOfTodayDialog"},
        {1, ID_HELP_ABOUT, "CAboutDialog"},
    };
    for (const auto& c : cases) {
        QObject scope;
        QString shown;
        CloseNextModal(&scope, &shown);
        ChooseMenu(c.popup, c.id);
        EXPECT_EQ(shown, QString::fromLatin1(c.dialog)) << c.id;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The tip of the day comes up at start-up only when the user asked for it.
TEST_F(CMainDialogTest, StartupTipOnlyWhenWanted)
{
    for (bool wanted : {false, true}) {
        WriteTipDisplayFlag(wanted);
        QObject scope;
        QString shown;
        CloseNextModal(&scope, &shown);
        {
            CMainDialog dialog;
            dialog.show();
            Settle();
            WaitUntil([&] { return !shown.isEmpty(); }, wanted ? kEventWaitMs : 300);
        }
        EXPECT_EQ(shown, wanted ? QStringLiteral("CTipOfTodayDialog") : QString()) << wanted;
        while (QWidget* modal = QApplication::activeModalWidget())
            static_cast<QDialog*>(modal)->reject();
    }
    WriteTipDisplayFlag(false);
    g_ShowTipsAtStartup = false;
}

TEST_F(CMainDialogTest, F1OpensTheHelp)
{
    const QString page = m_strFolder + QStringLiteral("/help/GettingStart/Getting Starte.htm");
    QDir().mkpath(QFileInfo(page).absolutePath());
    QFile(page).open(QIODevice::WriteOnly);
    CMainDialog& dialog = Dialog();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kEventWaitMs));
    // Typed where the focus is, as a user does.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &dialog, Qt::Key_F1);
    Settle();
    EXPECT_EQ(m_helpOpened, QStringList{page});
}

} // namespace

namespace {

// The window on each page with a project loaded, for a person to look at.
TEST_F(CMainDialogTest, GalleryOfThePagesWithAProject)
{
    // The shipped output profiles, so that the output page and the size estimate have one.
    QProcess::execute(QStringLiteral("cp"),
                      {QStringLiteral("-r"), QStringLiteral(TM_SOURCE_DIR "/dist/profile"), m_strFolder});
    g_Project.Initialize(m_strFolder, m_strFolder);
    AddSlideshow(QStringLiteral("Holiday"), 6);
    AddSlideshow(QStringLiteral("Garden"), 3);
    g_Project.m_nCurSlideshow = 0;
    g_Project.m_preferences.m_nRunTimes = 5;
    SaveAndReopen(QStringLiteral("gallery.prg"));
    ASSERT_EQ(g_Project.GetSlideshowCount(), 2);
    CMainDialog& dialog = Dialog();
    const char* names[] = {"photos", "effects", "structure", "output"};
    for (int page : {1, 2, 3, 0}) {
        SwitchToPage(page);
        QTest::qWait(400);
        EXPECT_TRUE(
            SaveToGallery(&dialog, QStringLiteral("maindialog-page%1-%2").arg(page).arg(names[page])));
        if (page == 3) {
            // The profile list drops wide enough for its longest name.
            auto* profile = dialog.findChild<QComboBox*>(ControlObjectName(IDC_BURN_PROFILE));
            ASSERT_NE(profile, nullptr);
            ASSERT_GT(profile->count(), 1);
            const QFontMetrics metrics(profile->view()->font());
            for (int i = 0; i < profile->count(); ++i)
                EXPECT_LT(metrics.horizontalAdvance(profile->itemText(i)), profile->view()->minimumWidth())
                    << profile->itemText(i).toStdString();
        }
        // Every editing page's tree lists the opened project's slideshows, the current one selected.
        if (page == 3) continue;
        CProjectStructureTree& tree = page == 0   ? dialog.PhotosPage().ProjectTree()
                                      : page == 1 ? dialog.EffectsPage().ProjectTree()
                                                  : dialog.StructurePage().ProjectTree();
        ASSERT_EQ(tree.topLevelItemCount(), 1) << page;
        EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2) << page;
    }
}

// A 25 fps profile picked on the output page holds through Open: the preference file read again
// (written while the project counted at 29.97) does not bring its rate back, so the durations, the
// estimate and the music's length count at 25, as the videos are made.
TEST_F(CMainDialogTest, OpenKeepsThePickedProfilesFrameRate)
{
    QProcess::execute(QStringLiteral("cp"),
                      {QStringLiteral("-r"), QStringLiteral(TM_SOURCE_DIR "/dist/profile"), m_strFolder});
    g_Project.Initialize(m_strFolder, m_strFolder);
    ASSERT_EQ(g_Project.m_defaultSetting.m_nFrameRateIndex, 0) << "the first profile is NTSC";
    CSlideshow& saved = AddSlideshow(QStringLiteral("Holiday"), 4);
    const int ntscFrames = saved.GetTotalFrames();
    const QString project = SaveProjectTo(m_strFolder + QStringLiteral("/ntsc.prg"));
    ASSERT_FALSE(project.isEmpty());
    ASSERT_EQ(g_Project.SavePreferences(), 0);

    CMainDialog& dialog = Dialog();
    SwitchToPage(3);
    // The effects page's kind combo has the same id.
    auto* combo = dialog.OutputPage().findChild<QComboBox*>(ControlObjectName(IDC_BURN_PROFILE));
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    for (int i = 0; i < combo->count() && !combo->currentText().contains(QStringLiteral("25 fps")); ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_TRUE(combo->currentText().contains(QStringLiteral("25 fps")))
        << combo->currentText().toStdString();
    Settle();
    EXPECT_EQ(g_Project.m_defaultSetting.m_nFrameRateIndex, 1) << "picking the profile sets its rate";

    m_ui->m_openAnswer = {project};
    m_ui->m_answers = {kIdNo};
    ClickControl(IDC_MAIN_OPEN);
    ASSERT_EQ(g_Project.GetSlideshowCount(), 1);
    EXPECT_EQ(g_Project.m_defaultSetting.m_nFrameRateIndex, 1);
    const CSlideshow& opened = *g_Project.GetSlideshow(0);
    ASSERT_EQ(opened.GetImageCount(), 4);
    std::vector<std::pair<int, int>> times;
    for (const auto& image : opened.m_images)
        times.emplace_back(image->m_setting.m_effect.m_nStillTime,
                           image->m_setting.m_effect.m_nTransitionTime);
    const std::vector<int> counts = PictureFrameCounts(25.0, times);
    const int palFrames = std::accumulate(counts.begin(), counts.end(), 0);
    EXPECT_NE(palFrames, ntscFrames);
    EXPECT_EQ(opened.GetTotalFrames(), palFrames);
    EXPECT_DOUBLE_EQ(opened.GetDurationSeconds(), palFrames / 25.0);
    EXPECT_EQ(g_Project.GetTotalFrames(), palFrames);
    EXPECT_EQ(g_Project.GetTotalSeconds(), palFrames / 25);
    EXPECT_EQ(Dialog().CapacityBar().GetPos(), int(g_Project.GetEstimatedSizeMB()));
}

} // namespace

namespace {

// Closing while videos are made: the stop question first; No keeps everything running, Yes stops
// the run and waits for its worker before the preferences are written and the window ends.
TEST_F(CMainDialogTest, CloseDuringARunStopsItFirst)
{
    // The built program folder's modules and profiles; what the run writes goes to the test's folder.
    g_Project.Initialize(QStringLiteral(TM_PROGRAM_DIR), m_strFolder);
    g_Project.m_defaultSetting.m_effect.m_nStillTime = 60;
    AddSlideshow(QStringLiteral("Long"), 3);
    g_Project.m_bModified = 0;
    ASSERT_TRUE(StartRunOnTheOutputPage());
    CMainDialog& dialog = Dialog();
    EXPECT_TRUE(
        WaitUntil([&] { return !dialog.findChild<QWidget*>(ControlObjectName(IDC_PAGE_BAR))->isEnabled(); }));

    // The tree's open and save requests wait too.
    PostToWindow(kMainDialogWindow, UM_LOAD_PROJECT);
    PostToWindow(kMainDialogWindow, UM_SAVE_PROJECT);
    Settle();
    EXPECT_TRUE(m_ui->LastFileDialog().m_strFilter.isEmpty()) << "no file dialog during the run";

    m_ui->m_answers = {kIdNo};
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(m_ui->Texts(), QStringList{"Do you want to stop making DVD"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.OutputPage().IsMakingVideo());

    QFile::remove(g_Project.m_paths.m_strPreferenceFile);
    m_ui->m_asked.clear();
    m_ui->m_answers = {kIdYes, kIdYes};
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // The close is pending: the run is asked to stop and the window waits for the worker's end
    // without waiting inside a handler. Meanwhile another close, New and Open do nothing.
    EXPECT_EQ(m_ui->Texts(), QStringList{"Do you want to stop making DVD"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.IsClosePending());
    EXPECT_TRUE(dialog.ProjectCommandsBlocked());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.OnCommand(ID_PROJECT_NEW);
    dialog.OnOpenProject();
    EXPECT_EQ(m_ui->Texts(), QStringList{"Do you want to stop making DVD"});
    EXPECT_TRUE(m_ui->LastFileDialog().m_strFilter.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }, kEventWaitMs)) << "the pending close ends";
    EXPECT_FALSE(dialog.OutputPage().IsMakingVideo()) << "the worker has ended before the window";
    EXPECT_FALSE(dialog.IsClosePending());
    EXPECT_EQ(m_ui->Texts().value(0), QStringLiteral("Do you want to stop making DVD"));
    // Then the close goes on as always (the run named the videos, so the project has changed).
    EXPECT_EQ(m_ui->Texts().value(1), QStringLiteral("Do you want to save this project?"));
    EXPECT_EQ(m_ui->Texts().count(QStringLiteral("Do you want to stop making DVD")), 1) << "asked once";
    EXPECT_TRUE(QFileInfo::exists(g_Project.m_paths.m_strPreferenceFile));
    EXPECT_EQ(LogLines().value(LogLines().size() - 1), QStringLiteral("Quite software!"));
}

// A project opened while the output page shows: the page shows the new project's folder at once,
// Create writes there and leaves the earlier project's videos of the same names alone, and Save
// writes the new folder into the new project's file. New does the same with its own folder.
TEST_F(CMainDialogTest, OpenOnTheOutputPageMakesTheVideosInTheOpenProjectsFolder)
{
    g_Project.Initialize(QStringLiteral(TM_PROGRAM_DIR), m_strFolder);
    g_Project.m_defaultSetting.m_effect.m_nStillTime = 1;
    g_Project.m_defaultSetting.m_effect.m_nTransitionTime = 1;
    const QString outA = m_strFolder + QStringLiteral("/outA"), outB = m_strFolder + QStringLiteral("/outB");
    const QString fileA = m_strFolder + QStringLiteral("/a.prg"),
                  fileB = m_strFolder + QStringLiteral("/b.prg");
    auto saveProject = [&](const QString& file, const QString& output) {
        AddSlideshow(QStringLiteral("Show"), 1);
        g_Project.m_defaultSetting.m_strOutputFolder = output;
        ASSERT_FALSE(SaveProjectTo(file).isEmpty());
    };
    saveProject(fileB, outB);
    g_Project.RemoveAllSlideshows();
    saveProject(fileA, outA);
    g_Project.m_bModified = 0;

    CMainDialog& dialog = Dialog();
    SwitchToPage(CMainDialog::kOutputPage);
    auto* folderEdit = dialog.OutputPage().findChild<QLineEdit*>(ControlObjectName(IDC_BURN_OUTPUT_FOLDER));
    QWidget* create = dialog.OutputPage().findChild<QWidget*>(ControlObjectName(IDC_BURN_CREATE));
    ASSERT_NE(folderEdit, nullptr);
    ASSERT_NE(create, nullptr);
    auto makeVideos = [&] {
        CMessageLog finished(&dialog);
        QTest::mouseClick(create, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return finished.Count(UM_MAKE_VIDEO_BUSY, 1) == 1; }, 60000))
            << "waited for the run's end; boxes: " << m_ui->Texts().join(" | ").toStdString();
        EXPECT_EQ(dialog.OutputPage().LastResult().m_nResult, kRunSucceeded);
        // The main window takes its commands back once the page's idle message has arrived.
        QWidget* open = dialog.findChild<QWidget*>(ControlObjectName(IDC_MAIN_OPEN));
        EXPECT_TRUE(WaitUntil([&] { return open && open->isEnabled(); }))
            << "the main window's Open is still disabled after the run";
    };
    EXPECT_EQ(folderEdit->text(), outA);
    makeVideos();
    const QString videoA = outA + QStringLiteral("/Show.mpg");
    ASSERT_TRUE(QFileInfo::exists(videoA)) << QDir(outA).entryList().join(' ').toStdString();
    const QDateTime madeA = QFileInfo(videoA).lastModified();
    const qint64 sizeA = QFileInfo(videoA).size();

    m_ui->m_asked.clear();
    m_ui->m_answers = {kIdNo}; // the run named the videos: A is modified, and not saved
    m_ui->m_openAnswer = {fileB};
    ClickControl(IDC_MAIN_OPEN);
    ASSERT_EQ(g_Project.m_paths.m_strProjectFile, fileB);
    EXPECT_EQ(g_Project.m_defaultSetting.m_strOutputFolder, outB);
    EXPECT_EQ(folderEdit->text(), outB) << "the page shows the open project's folder without a page switch";
    makeVideos();
    EXPECT_TRUE(QFileInfo::exists(outB + QStringLiteral("/Show.mpg")));
    EXPECT_EQ(m_openedFolders, (QStringList{outA, outB}));
    EXPECT_EQ(QFileInfo(videoA).lastModified(), madeA) << "A's video is left alone";
    EXPECT_EQ(QFileInfo(videoA).size(), sizeA);
    EXPECT_EQ(g_Project.m_defaultSetting.m_strOutputFolder, outB);

    g_Project.m_bModified = 1;
    ClickControl(IDC_MAIN_SAVE);
    QFile saved(fileB);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    EXPECT_TRUE(text.contains(outB)) << text.toStdString();
    EXPECT_FALSE(text.contains(outA)) << text.toStdString();

    // New on the same page: the page follows the new project's own folder.
    m_ui->m_answers = {kIdNo};
    g_Project.m_bModified = 0;
    dialog.OnCommand(ID_PROJECT_NEW);
    EXPECT_NE(g_Project.m_defaultSetting.m_strOutputFolder, outB);
    EXPECT_EQ(folderEdit->text(), g_Project.m_defaultSetting.m_strOutputFolder);
}

// A run that waits for the test's word, or for a stop where a stop ends it, then succeeds or is
// stopped.
class CHeldRun : public IMakeVideoJob
{
public:
    explicit CHeldRun(std::shared_ptr<std::atomic<bool>> release, bool stopEndsIt = true)
        : m_pRelease(std::move(release)), m_bStopEndsIt(stopEndsIt)
    {
    }
    void SetProgress(CMakeVideoRun::ProgressFn) override {}
    CMakeVideoResult Run() override
    {
        for (int i = 0; i < 3000 && !*m_pRelease && !(m_bStopEndsIt && m_bStop); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        CMakeVideoResult result;
        result.m_nResult = m_bStop ? kRunStopped : kRunSucceeded;
        return result;
    }
    void RequestStop() override { m_bStop = true; }

private:
    std::shared_ptr<std::atomic<bool>> m_pRelease;
    bool m_bStopEndsIt;
    std::atomic<bool> m_bStop{false};
};

// The real message boxes: the stop question is open when the run ends by itself. The question goes
// (as answered No: the window stays), and the run's result shows in its place.
TEST_F(CMainDialogTest, ARunThatEndsWhileTheStopQuestionIsOpenClosesTheQuestion)
{
    SetUiServices(std::make_shared<CWidgetUiServices>());
    auto release = std::make_shared<std::atomic<bool>>(false);
    SetMakeVideoJobFactory([release](CMakeVideoRequest) { return std::make_unique<CHeldRun>(release); });
    AddSlideshow(QStringLiteral("Held"), 2);
    g_Project.m_bModified = 0;
    ASSERT_TRUE(StartRunOnTheOutputPage());
    CMainDialog& dialog = Dialog();

    QPointer<QMessageBox> question;
    bool questionAsked = false;
    bool questionShownWithResult = true;
    bool resultShown = false;
    WhenItShows<QMessageBox>(
        &dialog, ShownMessageBox({"Do you want to stop making DVD"}), [&](QMessageBox* box) {
            question = box;
            if (!box) return;
            questionAsked = true;
            *release = true; // the run ends by itself while the question waits
            WhenItShows<QMessageBox>(
                &dialog, ShownMessageBox({"Make video files successful!"}), [&](QMessageBox* result) {
                    if (!result) {
                        ADD_FAILURE() << "no result box; the question is "
                                      << (question && question->isVisible() ? "still shown" : "gone");
                        if (question) question->done(QMessageBox::No);
                        return;
                    }
                    resultShown = true;
                    questionShownWithResult = question && question->isVisible();
                    QTest::mouseClick(result->button(QMessageBox::Ok), Qt::LeftButton);
                    if (question && question->isVisible()) question->done(QMessageBox::No); // else no end
                });
        });
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(questionAsked);
    EXPECT_TRUE(resultShown);
    EXPECT_FALSE(questionShownWithResult) << "the question closes before the result shows";
    EXPECT_TRUE(dialog.isVisible()) << "answered No: the window stays";
    EXPECT_FALSE(dialog.IsClosePending());
    EXPECT_FALSE(dialog.OutputPage().IsMakingVideo());
    EXPECT_EQ(dialog.OutputPage().LastResult().m_nResult, kRunSucceeded);
    SetMakeVideoJobFactory(nullptr);
}

// The real message boxes: a close asked while the page's own Cancel is still stopping the run waits
// for that cancel to finish, its "STOPED!" answered, and then goes on.
TEST_F(CMainDialogTest, ACloseDuringThePagesCancelWaitsForTheCancelToFinish)
{
    SetUiServices(std::make_shared<CWidgetUiServices>());
    auto release = std::make_shared<std::atomic<bool>>(false);
    SetMakeVideoJobFactory(
        [release](CMakeVideoRequest) { return std::make_unique<CHeldRun>(release, false); });
    AddSlideshow(QStringLiteral("Held"), 2);
    g_Project.m_bModified = 0;
    ASSERT_TRUE(StartRunOnTheOutputPage());
    CMainDialog& dialog = Dialog();
    QTest::mouseClick(dialog.OutputPage().findChild<QWidget*>(ControlObjectName(IDC_BURN_CREATE)),
                      Qt::LeftButton);
    ASSERT_TRUE(dialog.OutputPage().IsCancelling());

    QStringList seen;
    bool pendingWhileStopped = false;
    WhenItShows<QMessageBox>(&dialog, ShownMessageBox({"Do you want to stop making DVD"}),
                             [&](QMessageBox* box) {
                                 ASSERT_NE(box, nullptr);
                                 seen << box->text();
                                 QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                             });
    QTest::keyClick(&dialog, Qt::Key_Escape);
    ASSERT_TRUE(dialog.IsClosePending());
    WhenItShows<QMessageBox>(
        &dialog, ShownMessageBox({"STOPED!"}),
        [&](QMessageBox* box) {
            ASSERT_NE(box, nullptr) << "no STOPED!; the window is "
                                    << (dialog.isVisible() ? "open" : "closed");
            seen << box->text();
            pendingWhileStopped = dialog.isVisible() && dialog.IsClosePending();
            // Then the close goes on with its own question, whichever it asks.
            WhenItShows<QMessageBox>(
                &dialog, ShownMessageBox({"Do you want to save this project?", "Do you want to quit?"}),
                [&](QMessageBox* question) {
                    if (!question) return;
                    seen << question->text();
                    QAbstractButton* answer = question->button(QMessageBox::No);
                    if (question->text() == QLatin1String("Do you want to quit?"))
                        answer = question->button(QMessageBox::Yes);
                    QTest::mouseClick(answer, Qt::LeftButton);
                });
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        },
        20000);
    *release = true;
    ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }, kEventWaitMs))
        << "the close did not go on; seen: " << seen.join(" | ").toStdString();
    EXPECT_TRUE(pendingWhileStopped) << "the close waits while the cancel shows its end";
    EXPECT_EQ(seen.value(0), QStringLiteral("Do you want to stop making DVD"));
    EXPECT_EQ(seen.value(1), QStringLiteral("STOPED!"));
    EXPECT_EQ(seen.size(), 3) << seen.join(" | ").toStdString();
    EXPECT_EQ(dialog.OutputPage().LastResult().m_nResult, kRunStopped);
    EXPECT_FALSE(dialog.IsClosePending());
    SetMakeVideoJobFactory(nullptr);
}

// A folder import that passes the size limit: the import stops with one message at its end, no
// box while it runs, so a close asked meanwhile is honoured.
TEST_F(CMainDialogTest, ImportPastTheSizeLimitTellsOnceAndTakesAClose)
{
    WriteTestProfile(m_strFolder, "8000", "192");
    g_Project.m_outputProfiles = COutputProfileCatalog();
    ASSERT_TRUE(g_Project.m_outputProfiles.Load(m_strFolder));
    constexpr int kPictures = 200;
    for (int i = 0; i < kPictures; ++i)
        Picture(QStringLiteral("Imported/q%1.jpg").arg(i, 3, 10, QLatin1Char('0')), Qt::blue, 16, 12);
    const QString folder = m_strFolder + QStringLiteral("/pics/Imported");
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed meanwhile" : "to the end");
        m_pDialog.reset();
        g_Project.RemoveAllSlideshows();
        AddSlideshow(QStringLiteral("Kept"), 1).m_nTotalFrames = int(4200 * 29.97);
        g_Project.m_bModified = 1;
        m_ui->m_asked.clear();
        m_ui->m_answers = {kIdNo};
        CMainDialog& dialog = Dialog();
        dialog.PhotosPage().ImportFolderImages({folder});
        ASSERT_TRUE(dialog.PhotosPage().IsImporting());
        if (close) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog.PhotosPage().IsImporting());
            EXPECT_FALSE(dialog.isVisible()) << m_ui->Texts().join(" | ").toStdString();
            EXPECT_EQ(m_ui->Texts(), QStringList{"Do you want to save this project?"});
            continue;
        }
        ASSERT_TRUE(WaitUntil([&] { return !dialog.PhotosPage().IsImporting(); }, 60000));
        Settle();
        QStringList sizes = m_ui->Texts();
        sizes.removeIf([](const QString& text) {
            return !text.startsWith(QStringLiteral("Add too many")) &&
                   !text.startsWith(QStringLiteral("Length Is over"));
        });
        EXPECT_EQ(sizes, QStringList{"Add too many images then output disk can contain!"});
        ASSERT_EQ(g_Project.GetSlideshowCount(), 2);
        EXPECT_LT(g_Project.GetSlideshow(1)->GetImageCount(), kPictures);
        EXPECT_TRUE(dialog.isVisible());
    }
}

// New, Open (button, menu, the tree's request) while folders are imported: refused, as during a
// run, so the project the import is still filling is neither emptied nor replaced. A close ends
// the import first, keeping what it filled, and then asks as always.
struct CDuringImportCase
{
    const char* m_pszName;
    std::function<void(CMainDialogTest&, CMainDialog&)> m_command;
    QStringList m_asked;  // the questions the command asks
    bool m_bImportGoesOn; // the import is still running after the command
    int m_nAnswer;        // to every question: No would let New and Open empty the project
};

class MainDialogDuringImport : public CMainDialogTest, public testing::WithParamInterface<CDuringImportCase>
{
public:
    static void Choose(CMainDialogTest& test, int id)
    {
        static_cast<MainDialogDuringImport&>(test).ChooseMenu(0, id);
    }
    static void Click(CMainDialogTest& test, int id)
    {
        static_cast<MainDialogDuringImport&>(test).ClickControl(id);
    }
    static void SettleEvents() { Settle(); }
};

TEST_P(MainDialogDuringImport, ProjectCommandsWaitForTheImport)
{
    const CDuringImportCase& c = GetParam();
    AddSlideshow(QStringLiteral("Kept"), 2);
    g_Project.m_bModified = 1;
    const QString folder = m_strFolder + QStringLiteral("/pics/Imported");
    constexpr int kPictures = 300;
    for (int i = 0; i < kPictures; ++i)
        Picture(QStringLiteral("Imported/q%1.jpg").arg(i, 3, 10, QLatin1Char('0')), Qt::blue, 16, 12);
    const QString other = m_strFolder + QStringLiteral("/other.prg");
    m_ui->m_openAnswer = {other};
    m_ui->m_answers = {c.m_nAnswer, c.m_nAnswer, c.m_nAnswer};
    CMainDialog& dialog = Dialog();
    dialog.PhotosPage().ImportFolderImages({folder});
    ASSERT_TRUE(dialog.PhotosPage().IsImporting());
    EXPECT_TRUE(dialog.ProjectCommandsBlocked());
    c.m_command(*this, dialog);
    // The import's own messages (this program folder has no default music) are no question.
    QStringList asked = m_ui->Texts();
    asked.removeIf([](const QString& text) { return !text.startsWith(QStringLiteral("Do you want")); });
    EXPECT_EQ(asked, c.m_asked);
    EXPECT_TRUE(m_ui->LastFileDialog().m_strFilter.isEmpty()) << "no file dialog during the import";
    EXPECT_EQ(dialog.PhotosPage().IsImporting(), c.m_bImportGoesOn);
    const int slideshows = g_Project.GetSlideshowCount();
    ASSERT_TRUE(WaitUntil([&] { return !dialog.PhotosPage().IsImporting(); }, 60000));
    Settle();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_GE(g_Project.GetSlideshowCount(), 1);
    EXPECT_EQ(g_Project.GetSlideshow(0)->GetName(), QStringLiteral("Kept"));
    EXPECT_EQ(g_Project.GetSlideshow(0)->GetImageCount(), 2);
    if (c.m_bImportGoesOn) {
        ASSERT_EQ(g_Project.GetSlideshowCount(), 2);
        EXPECT_EQ(g_Project.GetSlideshow(1)->GetName(), QStringLiteral("Imported"));
        EXPECT_EQ(g_Project.GetSlideshow(1)->GetImageCount(), kPictures);
    } else {
        EXPECT_EQ(g_Project.GetSlideshowCount(), slideshows) << "nothing more comes after the import's end";
    }
    EXPECT_NE(g_Project.m_paths.m_strProjectFile, other);
    // Once the import is over the commands work again.
    EXPECT_FALSE(dialog.ProjectCommandsBlocked());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MainDialogDuringImport,
    testing::Values(CDuringImportCase{"NewFromTheMenu",
                                      [](CMainDialogTest& t, CMainDialog&) {
                                          MainDialogDuringImport::Choose(t, ID_PROJECT_NEW);
                                      },
                                      {},
                                      true,
                                      kIdNo},
                    CDuringImportCase{"OpenFromTheMenu",
                                      [](CMainDialogTest& t, CMainDialog&) {
                                          MainDialogDuringImport::Choose(t, ID_PROJECT_OPEN);
                                      },
                                      {},
                                      true,
                                      kIdNo},
                    CDuringImportCase{"OpenButton",
                                      [](CMainDialogTest& t, CMainDialog&) {
                                          MainDialogDuringImport::Click(t, IDC_MAIN_OPEN);
                                      },
                                      {},
                                      true,
                                      kIdNo},
                    CDuringImportCase{"TheTreesOpenRequest",
                                      [](CMainDialogTest&, CMainDialog&) {
                                          PostToWindow(kMainDialogWindow, UM_LOAD_PROJECT);
                                          MainDialogDuringImport::SettleEvents();
                                      },
                                      {},
                                      true,
                                      kIdNo},
                    CDuringImportCase{"CloseEndsTheImportFirst",
                                      [](CMainDialogTest&, CMainDialog& dialog) {
                                          QTest::keyClick(&dialog, Qt::Key_Escape);
                                          EXPECT_FALSE(dialog.PhotosPage().IsImporting());
                                      },
                                      {QStringLiteral("Do you want to save this project?")},
                                      false,
                                      kIdCancel}),
    [](const testing::TestParamInfo<CDuringImportCase>& info) { return std::string(info.param.m_pszName); });

} // namespace
