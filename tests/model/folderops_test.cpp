#include "imagekit/imageformat.h"
#include "model/folderops.h"
#include "model/testtmp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class FolderTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    void MakeFile(const QString& name, const QByteArray& bytes = "x") const
    {
        QDir().mkpath(QFileInfo(Path(name)).absolutePath());
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void Link(const QString& target, const QString& name) const
    {
        ASSERT_EQ(symlink(target.toLocal8Bit().constData(), Path(name).toLocal8Bit().constData()), 0);
    }

    QTemporaryDir m_dir = MakeTestDir();
};

TEST_F(FolderTest, ReadableImageFileDependsOnTheContents)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(Path("pic.png"), "PNG"));
    ASSERT_TRUE(QFile::copy(Path("pic.png"), Path("pic.txt")));
    MakeFile("text.jpg", "not a picture");
    MakeFile("empty.bmp", "");
    EXPECT_TRUE(IsReadableImageFile(Path("pic.png")));
    EXPECT_TRUE(IsReadableImageFile(Path("pic.txt")));
    EXPECT_FALSE(IsReadableImageFile(Path("text.jpg")));
    EXPECT_FALSE(IsReadableImageFile(Path("empty.bmp")));
    EXPECT_FALSE(IsReadableImageFile(Path("missing.png")));
}

TEST_F(FolderTest, DeleteFolderTreeRemovesEverything)
{
    MakeFile("tree/a.txt");
    MakeFile("tree/.hidden");
    MakeFile("tree/sub/b.txt");
    MakeFile("tree/sub/deeper/c.txt");
    ASSERT_TRUE(QDir().mkpath(Path("tree/empty")));
    EXPECT_EQ(DeleteFolderTree(Path("tree")), 1);
    EXPECT_FALSE(QFileInfo::exists(Path("tree")));
}

TEST_F(FolderTest, DeleteFolderTreeNeverFollowsALink)
{
    MakeFile("outside/keep.txt");
    MakeFile("outside/inner/keep.txt");
    MakeFile("tree/a.txt");
    ASSERT_TRUE(QDir().mkpath(Path("tree/sub")));
    Link(Path("outside"), "tree/folderlink");
    Link(Path("outside/keep.txt"), "tree/sub/filelink");
    Link(Path("nowhere"), "tree/dangling");
    EXPECT_EQ(DeleteFolderTree(Path("tree")), 1);
    EXPECT_FALSE(QFileInfo::exists(Path("tree")));
    EXPECT_TRUE(QFileInfo::exists(Path("outside/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(Path("outside/inner/keep.txt")));

    // A folder that is itself a link loses the link, not what it points to.
    Link(Path("outside"), "rootlink");
    EXPECT_EQ(DeleteFolderTree(Path("rootlink")), 1);
    EXPECT_FALSE(QFileInfo(Path("rootlink")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(Path("outside/inner/keep.txt")));
}

TEST_F(FolderTest, DeleteFolderTreeOfNoFolderGivesZero)
{
    MakeFile("file.txt");
    EXPECT_EQ(DeleteFolderTree(Path("missing")), 0);
    EXPECT_EQ(DeleteFolderTree(Path("file.txt")), 0);
    EXPECT_TRUE(QFileInfo::exists(Path("file.txt")));
    EXPECT_EQ(DeleteFolderTree(""), 0);
}

TEST_F(FolderTest, DeleteFolderTreeHandlesPathsBeyondOldBufferSizes)
{
    QString name = "tree";
    for (int i = 0; i < 12; ++i)
        name += "/" + QString(40, QChar('a' + i));
    MakeFile(name + "/" + QString(200, 'f'));
    EXPECT_EQ(DeleteFolderTree(Path("tree")), 1);
    EXPECT_FALSE(QFileInfo::exists(Path("tree")));
}

} // namespace
