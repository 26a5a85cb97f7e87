// A link to the user's photo at the name older versions gave the edited copy: Save makes its copy
// under a new name, never writes through the link, and leaves the link, which is not its own.
#include "editor/editedcopy.h"
#include "editordriver.h"
#include "editorfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(CEditorProjectTest, ALinkAtTheEditedCopysOldNameIsNeverWrittenThrough)
{
    QDir().mkpath(m_dir.path() + QStringLiteral("/pics"));
    const QString photo = m_dir.path() + QStringLiteral("/pics/photo.png");
    QImage image(96, 64, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(photo));
    const QByteArray original = Bytes(photo);
    ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("Show")), 0);
    CSlideshow* show = g_Project.GetSlideshow(0);
    ASSERT_EQ(show->AddImage(photo, g_Project.m_defaultSetting), 0);
    g_Project.m_nCurSlideshow = 0;
    CSlideImageItem* picture = show->GetImage(0);
    const QString copyPath = EditedCopyPath(g_Project.m_paths.m_strWorkingFolder, photo);
    QDir().mkpath(QFileInfo(copyPath).path());
    ASSERT_TRUE(QFile::link(photo, copyPath));
    {
        CModifyDialog dialog(nullptr, g_Project);
        dialog.SetPicture(picture, 0);
        dialog.show();
        CEditorDriver drive(dialog);
        drive.ClickPageButton(0, IDC_TRANSFORM_MIRROR);
        drive.ClickDialogButton(IDC_MODIFY_SAVE);
        dialog.OnCancelButton();
    }
    EXPECT_EQ(Bytes(photo), original);
    EXPECT_TRUE(QFileInfo(copyPath).isSymLink());
    EXPECT_NE(picture->m_strTempFile, copyPath);
    EXPECT_TRUE(IsEditedCopy(picture->m_strTempFile, g_Project.m_paths.m_strWorkingFolder, photo));
    EXPECT_FALSE(QFileInfo(picture->m_strTempFile).isSymLink());
    CxImage copy;
    EXPECT_TRUE(copy.Load(picture->m_strTempFile, IMAGE_FORMAT_BMP)) << copy.GetLastError().toStdString();
}

} // namespace
