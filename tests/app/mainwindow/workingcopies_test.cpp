// The working copies of a project are its own: a saved project's copies change only when it is
// saved, two pictures never share one, and nothing the program did not make is moved or removed.
#include "app/mainwindow/maindialogfixture.h"
#include "app/pages/photos/photothumbnaillist.h"
#include "app/pages/photos/tabphotos.h"
#include "app/shared/projecttree.h"
#include "model/folderops.h"
#include "resourceids.h"

#include <QAbstractButton>
#include <QImage>
#include <map>

namespace {

class WorkingCopiesTest : public CMainDialogTest
{
protected:
    // Shows slideshow `show` on the photos page, selects picture `index` and clicks a turn button.
    void TurnOnThePhotosPage(int show, int index, bool left = true)
    {
        CTabPhotos& photos = Dialog().PhotosPage();
        CProjectStructureTree& tree = photos.ProjectTree();
        tree.RebuildProjectTree();
        QTreeWidgetItem* node = tree.SlideshowNode(show);
        ASSERT_NE(node, nullptr) << show;
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
        CPhotoThumbnailList& list = photos.ThumbnailList();
        ASSERT_TRUE(WaitUntil(
            [&] { return list.Slideshow() == g_Project.GetSlideshow(show) && !list.IsBusy(); }, 60000));
        Settle();
        ASSERT_GT(list.count(), index);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                          list.visualItemRect(list.item(index)).center());
        auto* button = photos.findChild<QAbstractButton*>(
            ControlObjectName(left ? IDC_PHOTOS_ROTATE_LEFT : IDC_PHOTOS_ROTATE_RIGHT),
            Qt::FindDirectChildrenOnly);
        ASSERT_NE(button, nullptr);
        const int records = g_Project.GetSlideshow(show)->GetImage(index)->m_editRecords.GetCount();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !list.IsBusy(); }, 60000));
        Settle();
        ASSERT_EQ(g_Project.GetSlideshow(show)->GetImage(index)->m_editRecords.GetCount(), records + 1);
    }
    // The window closed with the save question answered `answer` (an unchanged project is asked
    // whether to quit, and answers Yes).
    void CloseAnswering(int answer)
    {
        m_ui->m_answers = {g_Project.m_bModified ? answer : kIdYes};
        ASSERT_TRUE(Dialog().close());
        ASSERT_FALSE(Dialog().isVisible());
        m_pDialog.reset();
    }
    // As a new start of the program opens the project: a run that made nothing yet.
    void OpenInANewRun(const QString& project)
    {
        g_Project.RemoveAllSlideshows();
        g_Project.m_bModified = 0;
        g_Project.m_workingCopies = CWorkingCopies();
        m_ui->m_asked.clear();
        m_ui->m_answers.clear();
        m_ui->m_openAnswer = {project};
        ClickControl(IDC_MAIN_OPEN);
        CPhotoThumbnailList& list = Dialog().PhotosPage().ThumbnailList();
        EXPECT_TRUE(WaitUntil([&] { return !list.IsBusy(); }, 60000));
        Settle();
        for (const QString& text : m_ui->Texts())
            EXPECT_FALSE(text.contains(QStringLiteral("could not be loaded"))) << text.toStdString();
    }
    static QSize SizeOf(const QString& path) { return QImage(path).size(); }
    // Every file under folder with its bytes.
    static std::map<QString, QByteArray> Contents(const QString& folder)
    {
        std::map<QString, QByteArray> files;
        QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
            files[name] = Bytes(dir.filePath(name));
        return files;
    }
};

} // namespace

// A saved project with a turned picture, another working folder in Settings, then the close: with
// No the saved copy was never touched and the project opens as it was saved; with Yes the project
// opens with its copy in the new folder. Either way every copy it names is there.
TEST_F(WorkingCopiesTest, ASettingsMoveTakesEffectForTheSavedProjectOnlyAtSave)
{
    for (const int answer : {kIdNo, kIdYes}) {
        SCOPED_TRACE(answer == kIdNo ? "No" : "Yes");
        g_Project.RemoveAllSlideshows();
        CSlideshow& show = AddSlideshow(QStringLiteral("Trip"), 2);
        Dialog();
        TurnOnThePhotosPage(0, 0);
        const QString project = SaveProjectTo(m_strFolder + QStringLiteral("/trip%1.prg").arg(answer));
        ASSERT_FALSE(project.isEmpty());
        const QString savedCopy = show.GetImage(0)->m_strTempFile;
        const QByteArray savedBytes = Bytes(savedCopy), savedFile = Bytes(project);
        const QString moved = m_strFolder + QStringLiteral("/moved%1").arg(answer);

        SaveSettingsWithFolder(moved);
        EXPECT_EQ(Bytes(savedCopy), savedBytes) << "the saved project's copy stays until Save";
        const QString newCopy = show.GetImage(0)->m_strTempFile;
        EXPECT_TRUE(newCopy.startsWith(moved + QStringLiteral("/temp/"))) << newCopy.toStdString();
        EXPECT_EQ(Bytes(newCopy), savedBytes);
        EXPECT_EQ(Bytes(project), savedFile);

        CloseAnswering(answer);
        EXPECT_EQ(Bytes(savedCopy), savedBytes);
        EXPECT_EQ(QFileInfo::exists(newCopy), answer == kIdYes);
        OpenInANewRun(project);
        ASSERT_EQ(g_Project.GetSlideshowCount(), 1);
        const CSlideImageItem& reopened = *g_Project.GetSlideshow(0)->GetImage(0);
        EXPECT_EQ(reopened.m_strTempFile, answer == kIdYes ? newCopy : savedCopy);
        EXPECT_EQ(SizeOf(reopened.m_strTempFile), QSize(48, 64));
        EXPECT_EQ(reopened.m_editRecords.GetCount(), 1);
        CloseAnswering(kIdNo);
    }
}

// A turn of a saved project's picture makes a new copy: the close with No leaves the saved copy
// as the file records it, and the session's own copy goes.
TEST_F(WorkingCopiesTest, ATurnNeverWritesOverTheSavedCopy)
{
    CSlideshow& show = AddSlideshow(QStringLiteral("Album"), 1);
    Dialog();
    TurnOnThePhotosPage(0, 0);
    const QString project = SaveProjectTo(m_strFolder + QStringLiteral("/album.prg"));
    ASSERT_FALSE(project.isEmpty());
    const QString savedCopy = show.GetImage(0)->m_strTempFile;
    const QByteArray savedBytes = Bytes(savedCopy);
    ASSERT_EQ(SizeOf(savedCopy), QSize(48, 64));

    TurnOnThePhotosPage(0, 0);
    const QString turnedAgain = show.GetImage(0)->m_strTempFile;
    EXPECT_NE(turnedAgain, savedCopy);
    EXPECT_EQ(SizeOf(turnedAgain), QSize(64, 48));
    EXPECT_EQ(Bytes(savedCopy), savedBytes);

    CloseAnswering(kIdNo);
    EXPECT_EQ(Bytes(savedCopy), savedBytes);
    EXPECT_FALSE(QFileInfo::exists(turnedAgain)) << "made in this run and named by no saved file";
    OpenInANewRun(project);
    const CSlideImageItem& reopened = *g_Project.GetSlideshow(0)->GetImage(0);
    EXPECT_EQ(reopened.m_strTempFile, savedCopy);
    EXPECT_EQ(SizeOf(reopened.m_strTempFile), QSize(48, 64));
    EXPECT_EQ(reopened.m_editRecords.GetCount(), 1);
}

// One photo in two slideshows of a project, and in two projects that share one working folder:
// each picture turns its own copy, and the other project's copy stays byte for byte.
TEST_F(WorkingCopiesTest, TwoPicturesOfOnePhotoNeverShareACopy)
{
    const QString photo = Picture(QStringLiteral("shared/beach.jpg"), Qt::green, 64, 48);
    const QString shared = m_strFolder + QStringLiteral("/all-my-shows");
    ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("One")), 0);
    ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("Two")), 0);
    for (auto& slideshow : g_Project.m_slideshows)
        ASSERT_EQ(slideshow->AddImage(photo, g_Project.m_defaultSetting), 0);
    g_Project.m_nCurSlideshow = 0;
    Dialog();
    SaveSettingsWithFolder(shared);
    TurnOnThePhotosPage(0, 0);
    const CSlideImageItem& first = *g_Project.GetSlideshow(0)->GetImage(0);
    const CSlideImageItem& second = *g_Project.GetSlideshow(1)->GetImage(0);
    EXPECT_EQ(SizeOf(first.m_strTempFile), QSize(48, 64));
    EXPECT_EQ(second.m_strTempFile, photo);
    TurnOnThePhotosPage(1, 0, false);
    EXPECT_NE(second.m_strTempFile, first.m_strTempFile);
    EXPECT_EQ(SizeOf(first.m_strTempFile), QSize(48, 64));
    EXPECT_EQ(SizeOf(second.m_strTempFile), QSize(48, 64));
    const QString projectA = SaveProjectTo(m_strFolder + QStringLiteral("/a.prg"));
    ASSERT_FALSE(projectA.isEmpty());
    // The covers are named after the slideshows, and drawn again when missing.
    const auto copiesOfA = [&] {
        std::map<QString, QByteArray> copies;
        for (const auto& [name, bytes] : Contents(shared + QStringLiteral("/temp")))
            if (!name.startsWith(QStringLiteral("cover_"))) copies[name] = bytes;
        return copies;
    };
    const auto before = copiesOfA();
    ASSERT_EQ(before.size(), 2u);
    const QString copyOfA = first.m_strTempFile;

    // Project B, the same photo, the same working folder, turned the other way.
    ChooseMenu(0, ID_PROJECT_NEW);
    SaveSettingsWithFolder(shared);
    ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("One")), 0);
    ASSERT_EQ(g_Project.GetSlideshow(0)->AddImage(photo, g_Project.m_defaultSetting), 0);
    g_Project.m_nCurSlideshow = 0;
    TurnOnThePhotosPage(0, 0, false);
    TurnOnThePhotosPage(0, 0, false);
    EXPECT_NE(g_Project.GetSlideshow(0)->GetImage(0)->m_strTempFile, copyOfA);
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(Bytes(shared + QStringLiteral("/temp/") + name), bytes) << name.toStdString();
    CloseAnswering(kIdNo);
    EXPECT_EQ(copiesOfA(), before);
    OpenInANewRun(projectA);
    ASSERT_EQ(g_Project.GetSlideshowCount(), 2);
    EXPECT_EQ(g_Project.GetSlideshow(0)->GetImage(0)->m_strTempFile, copyOfA);
}

// The files a user keeps beside the program's in a folder the project uses: named like the
// program's copies, songs, covers and videos. A close or New answered No and a Settings move take
// none of them, nor another project's copy; the program's own copies made in this run go.
TEST_F(WorkingCopiesTest, NoCommandTakesAFileItDidNotMake)
{
    enum class Command
    {
        CloseUnsaved,
        NewUnsaved,
        MoveOfSaved,
        CloseRenamedSaved
    };
    const struct
    {
        const char* name;
        Command command;
    } cases[] = {
        {"close of an unsaved project", Command::CloseUnsaved},
        {"New of an unsaved project", Command::NewUnsaved},
        {"Settings move of a saved project", Command::MoveOfSaved},
        {"close of a saved project whose file was renamed", Command::CloseRenamedSaved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_Project.RemoveAllSlideshows();
        const QString user = m_strFolder + QStringLiteral("/Pictures-") + QString::number(int(c.command));
        for (const char* name : {"holiday~0123456789abcdef.jpg", "beach~0123456789abcdef.jpg", "Show1.mp2",
                                 "Show1.mpg", "Show1.m2v", "cover_Show1.bmp", "p0.jpg"})
            Write(user + QLatin1Char('/') + QLatin1String(name), QByteArray("the user's ") + name);
        // Another project's copy, named as this program names them.
        WriteColourPicture(user + QStringLiteral("/other~fedcba9876543210.jpg"), Qt::blue, 32, 24);
        const auto before = Contents(user);

        CSlideshow& show = AddSlideshow(QStringLiteral("Show1"), 2);
        g_Project.m_defaultSetting.m_strTempFolder = user;
        g_Project.m_defaultSetting.m_strOutputFolder = user;
        show.SetTempFolder(user);
        g_Project.SetOutputFileNames();
        Dialog();
        TurnOnThePhotosPage(0, 0);
        const QString turned = show.GetImage(0)->m_strTempFile;
        QString project;
        if (c.command == Command::MoveOfSaved || c.command == Command::CloseRenamedSaved) {
            project = SaveProjectTo(m_strFolder + QStringLiteral("/show%1.prg").arg(int(c.command)));
            ASSERT_FALSE(project.isEmpty());
        }
        switch (c.command) {
        case Command::CloseUnsaved:
            CloseAnswering(kIdNo);
            EXPECT_FALSE(QFileInfo::exists(turned));
            break;
        case Command::NewUnsaved:
            m_ui->m_answers = {kIdNo};
            ChooseMenu(0, ID_PROJECT_NEW);
            EXPECT_EQ(g_Project.GetSlideshowCount(), 0);
            EXPECT_FALSE(QFileInfo::exists(turned));
            break;
        case Command::MoveOfSaved:
            SaveSettingsWithFolder(m_strFolder + QStringLiteral("/elsewhere"));
            EXPECT_TRUE(QFileInfo::exists(turned));
            break;
        case Command::CloseRenamedSaved: {
            const QString renamed = project + QStringLiteral(".renamed");
            ASSERT_TRUE(QFile::rename(project, renamed));
            project = renamed;
            m_ui->m_asked.clear();
            CloseAnswering(kIdNo);
            EXPECT_TRUE(QFileInfo::exists(turned));
            EXPECT_EQ(m_ui->Texts(), QStringList{QStringLiteral("Do you want to quit?")});
            break;
        }
        }
        auto after = Contents(user);
        after.erase(FileNamePart(turned));
        EXPECT_EQ(after, before);
        if (!project.isEmpty()) {
            if (m_pDialog) CloseAnswering(kIdNo);
            OpenInANewRun(project);
            ASSERT_EQ(g_Project.GetSlideshowCount(), 1);
            EXPECT_EQ(g_Project.GetSlideshow(0)->GetImage(0)->m_strTempFile, turned);
        }
        if (m_pDialog) CloseAnswering(kIdNo);
    }
}
