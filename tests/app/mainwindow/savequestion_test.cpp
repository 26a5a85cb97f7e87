// The save question comes only after a real change, and a new project's first Save takes no file
// that is not its own.
#include "app/mainwindow/maindialogfixture.h"
#include "app/pages/photos/photothumbnaillist.h"
#include "app/pages/photos/tabphotos.h"
#include "editor/modifydialog.h"
#include "resourceids.h"
#include "widgets/pagetab.h"

#include <QTimer>
#include <functional>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SaveQuestionTest : public CMainDialogTest
{
protected:
    // Selects picture `index` on the photos page and clicks Edit Picture; `inEditor` runs in the
    // editor once it shows, and the editor must be closed by it.
    void EditPicture(int index, const std::function<void(CModifyDialog&)>& inEditor)
    {
        CPhotoThumbnailList& list = Dialog().PhotosPage().ThumbnailList();
        ASSERT_TRUE(WaitUntil([&] { return !list.IsBusy(); }, 60000)) << "thumbnails";
        ASSERT_GT(list.count(), index);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(index)).center());
        bool shown = false;
        QTimer::singleShot(100, [&] {
            if (auto* editor = qobject_cast<CModifyDialog*>(QApplication::activeModalWidget())) {
                shown = true;
                inEditor(*editor);
                if (editor->isVisible()) editor->done(QDialog::Rejected);
            }
        });
        ClickControl(IDC_PHOTOS_EDIT_PICTURE);
        EXPECT_TRUE(shown);
    }
    // A control of the window; the editor's pages use ids of the dialog's own buttons.
    static void Click(QWidget& window, int id, Qt::FindChildOptions where = Qt::FindDirectChildrenOnly)
    {
        QWidget* control = window.findChild<QWidget*>(ControlObjectName(id), where);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(control->isVisible()) << id;
        QTest::mouseClick(control, Qt::LeftButton);
    }
    // Opens `project` with the Open button; the questions asked on the way are returned.
    QStringList Open(const QString& project)
    {
        m_ui->m_asked.clear();
        m_ui->m_openAnswer = {project};
        ClickControl(IDC_MAIN_OPEN);
        EXPECT_EQ(g_Project.m_paths.m_strProjectFile, project);
        return m_ui->Texts();
    }
};

} // namespace

// Opening a project and leaving the editor by Cancel change nothing: the next Open asks nothing
// (Enter would save a project nobody changed). A turn in the editor kept by Yes is a change.
TEST_F(SaveQuestionTest, OnlyARealChangeAsksToSave)
{
    AddSlideshow(QStringLiteral("Trip"), 3);
    const QString project = SaveProjectTo(m_strFolder + QStringLiteral("/trip.prg"));
    ASSERT_FALSE(project.isEmpty());
    g_Project.RemoveAllSlideshows();
    g_Project.m_bModified = 0;
    Dialog();

    EXPECT_TRUE(Open(project).isEmpty());
    ASSERT_EQ(g_Project.GetSlideshowCount(), 1);
    EXPECT_EQ(g_Project.m_bModified, 0);

    EditPicture(1, [](CModifyDialog& editor) { Click(editor, IDC_MODIFY_CANCEL); });
    EXPECT_EQ(g_Project.m_bModified, 0);
    EXPECT_TRUE(Open(project).isEmpty());

    // Escape leaves the editor as Cancel does.
    EditPicture(0, [](CModifyDialog& editor) { QTest::keyClick(&editor, Qt::Key_Escape); });
    EXPECT_EQ(g_Project.m_bModified, 0);
    m_ui->m_asked.clear();
    EXPECT_TRUE(Open(project).isEmpty());

    // A turn dropped by Cancel changes nothing either.
    EditPicture(2, [](CModifyDialog& editor) {
        Click(*editor.Tabs()->GetPage(0), IDC_TRANSFORM_ROTATE180, Qt::FindChildrenRecursively);
        ASSERT_TRUE(WaitUntil([&] { return editor.Picture()->m_bModifiedInEditor; }, 60000));
        Click(editor, IDC_MODIFY_CANCEL);
    });
    EXPECT_EQ(g_Project.m_bModified, 0);
    EXPECT_TRUE(Open(project).isEmpty());

    // A turn kept by Yes to the editor's question on Escape: the project is changed and asks.
    m_ui->m_answers = {kIdYes};
    EditPicture(2, [](CModifyDialog& editor) {
        Click(*editor.Tabs()->GetPage(0), IDC_TRANSFORM_ROTATE180, Qt::FindChildrenRecursively);
        ASSERT_TRUE(WaitUntil([&] { return editor.Picture()->m_bModifiedInEditor; }, 60000));
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(m_ui->Texts(), QStringList{"Do you want to save the pic modify?"});
    EXPECT_EQ(g_Project.m_bModified, 1);
    m_ui->m_answers = {kIdCancel};
    m_ui->m_asked.clear();
    m_ui->m_openAnswer = {project};
    ClickControl(IDC_MAIN_OPEN);
    EXPECT_EQ(m_ui->Texts(), QStringList{"Do you want save this project?"});
    EXPECT_EQ(g_Project.m_bModified, 1);

    // Saved, opened again: the editor replays the stored turn, and Cancel still changes nothing.
    ClickControl(IDC_MAIN_SAVE);
    EXPECT_EQ(g_Project.m_bModified, 0);
    EXPECT_TRUE(Open(project).isEmpty());
    ASSERT_EQ(g_Project.GetSlideshow(0)->GetImage(2)->m_editRecords.GetCount(), 1);
    EditPicture(2, [](CModifyDialog& editor) { Click(editor, IDC_MODIFY_CANCEL); });
    EditPicture(2, [](CModifyDialog& editor) { QTest::keyClick(&editor, Qt::Key_Escape); });
    EXPECT_EQ(g_Project.m_bModified, 0);
    EXPECT_TRUE(Open(project).isEmpty());
}

// Two copies of the program with one home folder both name their new project project0.prg; the
// one that saves second finds the other's file there. Whatever took the name since (a file, a link
// to a user's file, a folder) stays as it was, and the project is saved at the next free name, its
// own from then on.
TEST_F(SaveQuestionTest, FirstSaveOfANewProjectTakesNoNameThatWasTakenMeanwhile)
{
    const QString users = m_strFolder + QStringLiteral("/users.txt");
    const struct
    {
        const char* m_pWhat;
        std::function<void(const QString&)> m_take;
    } cases[] = {
        {"the other copy's project",
         [](const QString& name) {
             QFile file(name);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("<the other copy's project/>");
         }},
        {"a link to a user's file", [&](const QString& name) { ASSERT_TRUE(QFile::link(users, name)); }},
        {"a folder", [](const QString& name) { ASSERT_TRUE(QDir().mkdir(name)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pWhat);
        for (const char* name : {"/project0.prg", "/project1.prg"}) {
            QFile::remove(m_strFolder + QLatin1String(name));
            QDir().rmdir(m_strFolder + QLatin1String(name));
        }
        {
            QFile file(users);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own words");
        }
        ChooseMenu(0, ID_PROJECT_NEW);
        const QString chosen = g_Project.m_paths.m_strProjectFile;
        ASSERT_EQ(chosen, m_strFolder + QStringLiteral("/project0.prg"));
        AddSlideshow(QStringLiteral("Mine"), 2);
        g_Project.m_bModified = 1;
        c.m_take(chosen);
        const QFileInfo before(chosen);
        const QByteArray bytes = before.isFile() ? ReadAll(chosen) : QByteArray();

        m_ui->m_asked.clear();
        ClickControl(IDC_MAIN_SAVE);
        const QString saved = m_strFolder + QStringLiteral("/project1.prg");
        EXPECT_EQ(m_ui->Texts(), QStringList{QStringLiteral("Save to '%1' Success!").arg(saved)});
        EXPECT_EQ(g_Project.m_paths.m_strProjectFile, saved);
        EXPECT_EQ(g_Project.m_bModified, 0);
        const QFileInfo after(chosen);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        if (before.isFile()) {
            EXPECT_EQ(ReadAll(chosen), bytes);
        }
        EXPECT_EQ(ReadAll(users), "the user's own words");

        // The saved file is the project's own: the next Save writes it again, in place.
        g_Project.m_slideshows[0]->RemoveImageAt(1);
        g_Project.m_bModified = 1;
        m_ui->m_asked.clear();
        ClickControl(IDC_MAIN_SAVE);
        EXPECT_EQ(m_ui->Texts(), QStringList{QStringLiteral("Save to '%1' Success!").arg(saved)});
        EXPECT_FALSE(QFileInfo::exists(m_strFolder + QStringLiteral("/project2.prg")));
        g_Project.RemoveAllSlideshows();
        g_Project.m_bModified = 0;
        EXPECT_TRUE(Open(saved).isEmpty());
        ASSERT_EQ(g_Project.GetSlideshowCount(), 1);
        EXPECT_EQ(g_Project.GetSlideshow(0)->GetImageCount(), 1);
        g_Project.RemoveAllSlideshows();
        g_Project.m_bModified = 0;
    }
}
