/*
 * Tests the helpers for file names, image formats, dialog filters, size texts and folders. The
 * first group compares plain results with tables of inputs and edge cases. The folder tests share
 * a fixture that builds real files and symbolic links in a temporary folder, call the helper, and
 * then look at the disk as well as at the return value. For deleting a tree, 1 means the folder is
 * gone and 0 that there was no folder to delete.
 */
#include "model/testtmp.h"
#include "model/utilities.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Only the last dot counts and separators are not looked at, so a dot in a folder name makes
// "b/file" the extension of "/a.b/file".
TEST(GetFileExtension, TakesTheTextAfterTheLastDot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\pics\\beach.JPG", "JPG"},
        {"/home/u/beach.jpeg", "jpeg"},
        {"noextension", ""},
        {"D:\\a.b\\file", "b\\file"},
        {"/a.b/file", "b/file"},
        {"trailing.", ""},
        {".hidden", "hidden"},
        {"", ""},
        {"two.dots.png", "png"},
    };
    for (const auto& [path, extension] : cases)
        EXPECT_EQ(GetFileExtension(path), extension) << path;
}

// Several extensions can share one number, and 0 means unknown. Capitals and a trailing blank are
// not forgiven, so callers have to lower the case first.
TEST(ImageFormatFromExtension, MapsExactLowerCaseExtensions)
{
    const std::pair<const char*, int> cases[] = {
        {"bmp", 1},  {"jpg", 3},  {"jpeg", 3}, {"gif", 2},  {"png", 4},  {"ico", 5},  {"tiff", 6},
        {"tif", 6},  {"tga", 7},  {"pcx", 8},  {"wbmp", 9}, {"wmf", 10}, {"emf", 10}, {"jp2", 11},
        {"j2k", 11}, {"jpc", 12}, {"j2c", 12}, {"pgx", 13}, {"ras", 15}, {"pnm", 14}, {"pgm", 14},
        {"ppm", 14}, {"JPG", 0},  {"Png", 0},  {"", 0},     {"jpe", 0},  {"bmp ", 0}, {"pbm", 0},
    };
    for (const auto& [extension, format] : cases)
        EXPECT_EQ(ImageFormatFromExtension(extension), format) << extension;
}

TEST(BuildImageFileFilter, OffersTheRowsOfItsDirection)
{
    EXPECT_EQ(BuildImageFileFilter(true),
              "Supported files (*.bmp *.gif *.jpg *.jpeg *.png *.ico *.tif *.tiff *.wmf *.emf);;"
              "BMP files (*.bmp);;GIF files (*.gif);;JPG files (*.jpg *.jpeg);;PNG files (*.png);;"
              "TIF files (*.tif *.tiff);;ICON files (*.ico);;WMF EMF files (*.wmf *.emf)");
    // The save filter has no WMF EMF entry, which leaves seven entries and so six separators.
    const QString save = BuildImageFileFilter(false);
    EXPECT_FALSE(save.contains("WMF EMF files"));
    EXPECT_TRUE(save.endsWith("ICON files (*.ico)"));
    EXPECT_EQ(save.count(";;"), 6);
}

// A larger unit starts only above its full size: 1048576 is still 1024KB and one byte more is 1MB.
// The division drops the rest, so 5000000 gives 4MB, but sizes from 1 to 1023 must not fall to
// 0KB, as the 1 shows.
TEST(FormatByteSize, CutsDownToTheUnit)
{
    const std::pair<int64_t, const char*> cases[] = {
        {-1, "0KB"},
        {0, "0KB"},
        {1, "1KB"},
        {1024, "1KB"},
        {1025, "1KB"},
        {2048, "2KB"},
        {1048576, "1024KB"},
        {1048577, "1MB"},
        {5000000, "4MB"},
        {1073741824, "1024MB"},
        {1073741825, "1GB"},
        {int64_t{5} << 30, "5GB"},
        {INT64_MAX, "8589934591GB"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(FormatByteSize(size), text) << size;
}

// With the separator at the end, a file name can be appended directly.
TEST(GetAppDirectory, EndsWithASeparator)
{
    const QString folder = GetAppDirectory();
    EXPECT_TRUE(folder.endsWith('/'));
    EXPECT_TRUE(QDir(folder).exists());
}

class FolderTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    void MakeFile(const QString& name, const QByteArray& bytes = "x") const
    {
        // Opening a file for writing does not create its parent folders.
        QDir().mkpath(QFileInfo(Path(name)).absolutePath());
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The target is stored as given and need not exist, while the name is taken inside the test
    // folder.
    void Link(const QString& target, const QString& name) const
    {
        ASSERT_EQ(symlink(target.toLocal8Bit().constData(), Path(name).toLocal8Bit().constData()), 0);
    }

    // Each test gets a new fixture object and with it its own folder, so the tests can reuse names
    // such as "tree".
    QTemporaryDir m_dir = MakeTestDir();
};

TEST_F(FolderTest, ReadableImageFileDependsOnTheContents)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(Path("pic.png"), "PNG"));
    // A PNG under a text name has to pass and text under a picture name has to fail, which shows
    // that the extension does not decide.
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
    // A plain Qt folder listing skips hidden files; one left behind would keep its folder from
    // being removed.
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
    // An existence check follows links and reports this one as missing, so the deletion must treat
    // it as an entry in its own right or the folder stays non-empty.
    Link(Path("nowhere"), "tree/dangling");
    EXPECT_EQ(DeleteFolderTree(Path("tree")), 1);
    EXPECT_FALSE(QFileInfo::exists(Path("tree")));
    EXPECT_TRUE(QFileInfo::exists(Path("outside/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(Path("outside/inner/keep.txt")));

    // A folder that is itself a link loses the link, not what it points to.
    Link(Path("outside"), "rootlink");
    EXPECT_EQ(DeleteFolderTree(Path("rootlink")), 1);
    // Asks about the link itself, since an existence check would answer for the folder it points
    // to.
    EXPECT_FALSE(QFileInfo(Path("rootlink")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(Path("outside/inner/keep.txt")));
}

// A plain file is not a folder: the result is 0 and the file stays.
TEST_F(FolderTest, DeleteFolderTreeOfNoFolderGivesZero)
{
    MakeFile("file.txt");
    EXPECT_EQ(DeleteFolderTree(Path("missing")), 0);
    EXPECT_EQ(DeleteFolderTree(Path("file.txt")), 0);
    EXPECT_TRUE(QFileInfo::exists(Path("file.txt")));
    EXPECT_EQ(DeleteFolderTree(""), 0);
}

// Twelve levels of 41 characters and a 200-character file name come to about 700 characters below
// the test folder, while each single name stays under the usual limit of 255.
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
