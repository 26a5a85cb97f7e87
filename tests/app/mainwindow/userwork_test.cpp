// What a user made outlives the project commands: their folders, their saved work and their music.
#include "app/dialogs/settingsdialog.h"
#include "app/mainwindow/maindialogfixture.h"
#include "app/pages/photos/tabphotos.h"
#include "app/pages/structure/musictracklist.h"
#include "app/pages/structure/tabstructure.h"
#include "app/shared/projecttree.h"
#include "model/audiofileinfo.h"
#include "model/folderops.h"
#include "resourceids.h"
#include "widgets/reportlistkit.h"
#include "widgets/widgetuiservices.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

class UserWorkTest : public CMainDialogTest
{
};

} // namespace

// A user's own "temp" folder under the folder typed as the working folder, then another working
// folder, then the close with No: the user's files stay where they were, and the program's own go.
TEST_F(UserWorkTest, SettingsAndTheCloseLeaveTheUsersTempFolderAlone)
{
    CSlideshow& show = AddSlideshow(QStringLiteral("Holiday"), 2);
    ASSERT_EQ(show.GetImage(0)->RotateLeft(g_Project.m_paths.m_strWorkingFolder, g_Project.m_workingCopies),
              0);
    const QString home = m_strFolder + QStringLiteral("/home");
    const QString notes = Write(home + QStringLiteral("/temp/notes.txt"), "the user's notes");
    const QString deep = Write(home + QStringLiteral("/temp/drafts/letter.txt"), "a letter");
    CMainDialog& dialog = Dialog();

    SaveSettingsWithFolder(home);
    EXPECT_EQ(g_Project.m_defaultSetting.m_strTempFolder, home + QStringLiteral("/temp"));
    EXPECT_TRUE(QFileInfo::exists(show.GetImage(0)->m_strTempFile));
    EXPECT_TRUE(show.GetImage(0)->m_strTempFile.startsWith(home + QStringLiteral("/temp/")));

    const QString other = m_strFolder + QStringLiteral("/other");
    m_ui->m_asked.clear();
    SaveSettingsWithFolder(other);
    EXPECT_TRUE(show.GetImage(0)->m_strTempFile.startsWith(other + QStringLiteral("/temp/")));
    EXPECT_EQ(m_ui->Texts(),
              QStringList{QStringLiteral("The working files moved. These were not made by this "
                                         "program and stay in %1/temp:\ndrafts\nnotes.txt")
                              .arg(home)});
    EXPECT_EQ(FolderEntryNames(home + QStringLiteral("/temp")), (QStringList{"drafts", "notes.txt"}));

    m_ui->m_answers = {kIdNo};
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Bytes(notes), "the user's notes");
    EXPECT_EQ(Bytes(deep), "a letter");
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/temp")).isDir());
    // The folder the program made for the project held only its own files: it goes.
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/temp")));
}

// A stored project whose temp path is a Pictures folder of the user's, outside its working folder:
// opened, Settings saved without a change, and the window closed: every photo is where it was.
TEST_F(UserWorkTest, AnOpenedProjectsPicturesFolderStaysWhole)
{
    AddSlideshow(QStringLiteral("Album"), 1);
    const QString pictures = m_strFolder + QStringLiteral("/Pictures");
    QStringList photos;
    for (int i = 0; i < 5; ++i) {
        photos << QStringLiteral("photo%1.jpg").arg(i);
        WriteColourPicture(pictures + QLatin1Char('/') + photos.last(), Qt::blue, 32, 24);
    }
    g_Project.m_defaultSetting.m_strTempFolder = pictures;
    SaveAndReopen(QStringLiteral("album.prg"));
    ASSERT_EQ(g_Project.m_defaultSetting.m_strTempFolder, pictures);
    ASSERT_NE(g_Project.m_paths.m_strWorkingFolder + QStringLiteral("/temp"), pictures);

    SaveSettingsWithFolder(g_Project.m_paths.m_strWorkingFolder);
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files), photos);
    EXPECT_EQ(g_Project.m_defaultSetting.m_strTempFolder, pictures);

    // Nothing changed since it was opened: the close only asks to quit.
    m_ui->m_asked.clear();
    m_ui->m_answers = {kIdYes};
    EXPECT_TRUE(Dialog().close());
    EXPECT_EQ(m_ui->Texts(), QStringList{"Do you want to quit?"});
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files), photos);
}

// A Save As that fails changes nothing: the project keeps its saved file, so the close with No
// keeps that project's working copies.
TEST_F(UserWorkTest, AFailedSaveAsKeepsTheSavedProjectsCopies)
{
    CSlideshow& show = AddSlideshow(QStringLiteral("Trip"), 2);
    CMainDialog& dialog = Dialog();
    ASSERT_EQ(show.GetImage(0)->RotateLeft(g_Project.m_paths.m_strWorkingFolder, g_Project.m_workingCopies),
              0);
    const QString turned = show.GetImage(0)->m_strTempFile;
    const QString saved = m_strFolder + QStringLiteral("/trip.prg");
    m_ui->m_strSaveAnswer = saved;
    ChooseMenu(0, ID_PROJECT_SAVE_AS);
    ASSERT_TRUE(QFileInfo::exists(saved));
    ASSERT_EQ(g_Project.m_paths.m_strProjectFile, saved);

    ASSERT_EQ(show.GetImage(1)->RotateRight(g_Project.m_paths.m_strWorkingFolder, g_Project.m_workingCopies),
              0);
    g_Project.m_bModified = 1;
    const QString blocker = Write(m_strFolder + QStringLiteral("/plain.txt"), "a file");
    m_ui->m_strSaveAnswer = blocker + QStringLiteral("/copy.prg");
    m_ui->m_asked.clear();
    ChooseMenu(0, ID_PROJECT_SAVE_AS);
    ASSERT_EQ(m_ui->m_asked.size(), 1u);
    EXPECT_TRUE(m_ui->Texts()[0].startsWith(
        QStringLiteral("Cannot save the project to '%1/copy.prg'!").arg(blocker)));
    EXPECT_EQ(g_Project.m_paths.m_strProjectFile, saved);
    EXPECT_EQ(g_Project.m_bModified, 1);

    m_ui->m_answers = {kIdNo};
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(QFileInfo::exists(turned));
    EXPECT_TRUE(QFileInfo(g_Project.m_paths.m_strWorkingFolder).isDir());
    EXPECT_TRUE(Bytes(saved).contains(QFileInfo(turned).fileName().toUtf8()));
}

// Save As with a name typed without its extension beside a project of that name: the question
// names the file that would be written, No leaves it as it was, Yes replaces it.
TEST_F(UserWorkTest, SaveAsAsksAboutTheFileItWillWrite)
{
    AddSlideshow(QStringLiteral("Mine"), 1);
    const QString existing = Write(m_strFolder + QStringLiteral("/a.prg"), "another project's bytes");
    const QString before = g_Project.m_paths.m_strProjectFile;
    m_ui->m_strSaveAnswer = m_strFolder + QStringLiteral("/a");
    m_ui->m_answers = {kIdNo};
    ChooseMenu(0, ID_PROJECT_SAVE_AS);
    EXPECT_EQ(m_ui->Texts(),
              QStringList{existing + QStringLiteral(" already exists.\nDo you want to replace it?")});
    EXPECT_EQ(m_ui->m_asked[0].m_strCaption, QStringLiteral("Query"));
    EXPECT_EQ(m_ui->m_asked[0].m_nButtons, kMbYesNo);
    EXPECT_EQ(Bytes(existing), "another project's bytes");
    EXPECT_EQ(g_Project.m_paths.m_strProjectFile, before);
    EXPECT_FALSE(QFileInfo::exists(m_strFolder + QStringLiteral("/a")));

    m_ui->m_asked.clear();
    m_ui->m_answers = {kIdYes};
    ChooseMenu(0, ID_PROJECT_SAVE_AS);
    EXPECT_EQ(m_ui->Texts().value(0),
              existing + QStringLiteral(" already exists.\nDo you want to replace it?"));
    EXPECT_NE(Bytes(existing), "another project's bytes");
    EXPECT_EQ(g_Project.m_paths.m_strProjectFile, existing);

    // The question as the user sees it.
    SetUiServices(std::make_shared<CWidgetUiServices>());
    QObject scope;
    QString shown;
    WhenItShows<QMessageBox>(&scope, ActiveModal<QMessageBox>, [&shown](QMessageBox* box) {
        if (!box) return;
        shown = box->text();
        SaveToGallery(box, QStringLiteral("saveas-replace-question"));
        box->done(QMessageBox::No);
    });
    EXPECT_FALSE(AskReplaceFile(existing));
    EXPECT_EQ(shown, existing + QStringLiteral(" already exists.\nDo you want to replace it?"));
    SetUiServices(m_ui);
}

// The project's songs live with the first slideshow: deleting that slideshow on the photos page
// keeps them, in order, for the music page and the next video.
TEST_F(UserWorkTest, TheSongsStayWhenTheFirstSlideshowGoes)
{
    CSlideshow& first = AddSlideshow(QStringLiteral("Sub"), 1);
    CSlideshow& second = AddSlideshow(QStringLiteral("Main"), 1);
    g_Project.m_nCurSlideshow = 0;
    for (const char* name : {"one.mp3", "two.mp3"})
        first.m_audioFiles.push_back(
            std::make_unique<CAudioFileInfo>(QString(), QLatin1String(name), QString(), 30));
    first.RecalcAudioStartTimes();
    second.m_audioFiles.push_back(std::make_unique<CAudioFileInfo>(QString(), "default.mp3", QString(), 20));
    CMainDialog& dialog = Dialog();
    CProjectStructureTree& tree = dialog.PhotosPage().ProjectTree();
    tree.RebuildProjectTree();
    tree.setCurrentItem(tree.SlideshowNode(0));
    m_ui->m_answers = {kIdYes};
    QWidget* remove = dialog.PhotosPage().findChild<QWidget*>(ControlObjectName(IDC_PHOTOS_DELETE_SLIDESHOW));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    Settle();
    EXPECT_EQ(m_ui->Texts(), QStringList{"Do you want really want to del this slideshow?"});
    ASSERT_EQ(g_Project.GetSlideshowCount(), 1);
    EXPECT_EQ(g_Project.GetSlideshow(0)->m_strName, QStringLiteral("Main"));

    SwitchToPage(CMainDialog::kStructurePage);
    ASSERT_EQ(Column(dialog.StructurePage().MusicTrackList(), 1), (QStringList{"one.mp3", "two.mp3"}));
    EXPECT_EQ(g_Project.GetSlideshow(0)->m_audioFiles[1]->m_nStartTime, 30);
}
