/*
 * Checks the folder operations on real files: telling a picture by its contents, deleting a whole
 * tree and moving a folder's entries elsewhere. A fixture supplies a temporary folder and helpers
 * for files and links. The delete tests set links beside plain entries to show that nothing
 * outside the tree is touched. The move tests mount a small tmpfs inside the temporary folder,
 * which forces copying because a rename cannot cross file systems; where mounting is not permitted
 * they are skipped.
 */
#include "imagekit/imageformat.h"
#include "model/folderops.h"
#include "model/testtmp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

class FolderTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    void MakeFile(const QString& name, const QByteArray& bytes = "x") const
    {
        // Creates the parent folders first, so a name such as "tree/sub/b.txt" needs no
        // preparation.
        QDir().mkpath(QFileInfo(Path(name)).absolutePath());
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void Link(const QString& target, const QString& name) const
    {
        // The target is stored as given and need not exist, which allows relative and dangling
        // links.
        ASSERT_EQ(symlink(target.toLocal8Bit().constData(), Path(name).toLocal8Bit().constData()), 0);
    }

    QTemporaryDir m_dir = MakeTestDir();
};

TEST_F(FolderTest, ReadableImageFileDependsOnTheContents)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(Path("pic.png"), "PNG"));
    // The same bytes under another extension must still count as a picture, while text named .jpg
    // must not.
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
    // An ordinary listing leaves out hidden files. One left behind would keep the folder from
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
    // Going through this link would delete the files in "outside". The dangling link below has to
    // go as well, although an existence test that follows links reports it as absent.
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
    // isSymLink() looks at the name itself, while exists() would look at the folder behind it.
    EXPECT_FALSE(QFileInfo(Path("rootlink")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(Path("outside/inner/keep.txt")));
}

TEST_F(FolderTest, DeleteFolderTreeOfNoFolderGivesZero)
{
    MakeFile("file.txt");
    EXPECT_EQ(DeleteFolderTree(Path("missing")), 0);
    // A plain file is not a folder: the result is 0 and the file stays.
    EXPECT_EQ(DeleteFolderTree(Path("file.txt")), 0);
    EXPECT_TRUE(QFileInfo::exists(Path("file.txt")));
    EXPECT_EQ(DeleteFolderTree(""), 0);
}

TEST_F(FolderTest, DeleteFolderTreeHandlesPathsBeyondOldBufferSizes)
{
    QString name = "tree";
    // Twelve levels of 41 characters make 496 with "tree", and the file name brings it to 697.
    // Each single name stays below the usual limit of 255.
    for (int i = 0; i < 12; ++i)
        name += "/" + QString(40, QChar('a' + i));
    MakeFile(name + "/" + QString(200, 'f'));
    EXPECT_EQ(DeleteFolderTree(Path("tree")), 1);
    EXPECT_FALSE(QFileInfo::exists(Path("tree")));
}

} // namespace

// Entries moved onto another file system that is full: the move says the system's reason for the
// entry that did not fit, leaves every entry where it was and nothing half-copied behind. Links
// and small files on the way are copied as themselves.
TEST_F(FolderTest, MoveOntoAFullDiskSaysNoSpace)
{
    // Pairs the file that is too big with the name expected in the error. For a nested file that
    // is the top-level entry, "copies", since entries are moved as a whole.
    const struct
    {
        const char* m_pBig;
        const char* m_pFailed;
    } cases[] = {
        {"a.bmp", "a.bmp"},
        {"copies/deep/b.bmp", "copies"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pBig);
        const QString from = Path(QStringLiteral("from")), small = Path(QStringLiteral("small"));
        // The move of the previous case failed and left its files here, so they are cleared first.
        QDir(from).removeRecursively();
        QDir().mkpath(small);
        // 64 KB has room for the small file and the link, but not for the 300 KB file.
        if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a small file system here";
        MakeFile(QStringLiteral("from/0.txt"), "small");
        Link(QStringLiteral("0.txt"), QStringLiteral("from/0.lnk"));
        const QByteArray big(300 * 1024, 'p');
        MakeFile(QStringLiteral("from/") + QLatin1String(c.m_pBig), big);
        QString error;
        const bool moved = MoveFolderEntries(from, small + QStringLiteral("/to"), &error);
        // Listed before the unmount, as the contents of a tmpfs vanish with it. QDir::System makes
        // the listing include links whose target is missing.
        const QStringList left = QDir(small + QStringLiteral("/to"))
                                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        ::umount(QFile::encodeName(small).constData());
        // The checks wait until after the unmount, so a fatal one cannot leave the file system
        // mounted.
        EXPECT_FALSE(moved);
        EXPECT_EQ(error, QLatin1String(c.m_pFailed) + QStringLiteral(": No space left on device"));
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        QFile file(Path(QStringLiteral("from/") + QLatin1String(c.m_pBig)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), big);
        // The link stores just "0.txt"; symLinkTarget() returns it as an absolute path beside the
        // link.
        EXPECT_EQ(QFileInfo(Path(QStringLiteral("from/0.lnk"))).symLinkTarget(),
                  Path(QStringLiteral("from/0.txt")));
    }
}

// Across file systems a folder, a file and a link arrive as they were, and leave the old folder.
TEST_F(FolderTest, MoveAcrossFileSystemsCopiesEachEntryAsItself)
{
    const QString from = Path(QStringLiteral("from")), other = Path(QStringLiteral("other"));
    QDir().mkpath(other);
    if (::mount("tmpfs", QFile::encodeName(other).constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    MakeFile(QStringLiteral("from/a.txt"), "alpha");
    MakeFile(QStringLiteral("from/copies/b.txt"), "beta");
    Link(QStringLiteral("a.txt"), QStringLiteral("from/a.lnk"));
    const QString to = other + QStringLiteral("/to");
    QString error;
    const bool moved = MoveFolderEntries(from, to, &error);
    QFile a(to + QStringLiteral("/a.txt")), b(to + QStringLiteral("/copies/b.txt"));
    // The contents are read into memory now, because they are gone after the unmount.
    const QByteArray aBytes = a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
    const QByteArray bBytes = b.open(QIODevice::ReadOnly) ? b.readAll() : QByteArray();
    const QString link = QFileInfo(to + QStringLiteral("/a.lnk")).symLinkTarget();
    // An open file would keep the file system busy and make the unmount fail.
    a.close();
    b.close();
    ::umount(QFile::encodeName(other).constData());
    EXPECT_TRUE(moved) << error.toStdString();
    EXPECT_EQ(aBytes, "alpha");
    EXPECT_EQ(bBytes, "beta");
    // The relative target was copied unchanged, so it now resolves to the moved a.txt and not to
    // the old folder.
    EXPECT_EQ(link, to + QStringLiteral("/a.txt"));
    // A link left behind would be dangling by now, and QDir::System lets the listing show it.
    EXPECT_TRUE(QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
}
