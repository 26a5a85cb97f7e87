/*
 * Checks the steps that turn a folder of pictures into a slideshow: deciding by extension what
 * counts as a picture, listing a folder, choosing a free slideshow name and filling the slideshow
 * in timed steps. The first tests need no files and call plain functions. The fixture tests write
 * real files into a scratch folder and work on the fixture's document. A fill runs in a fixed
 * order: Begin makes the slideshow, AddUntil adds pictures until its deadline or the end of the
 * list, and Finish reports the result.
 */
#include "app/pages/photos/folderimport.h"
#include "app/viewsfixture.h"
#include "imagekit/imageformat.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTimer>
#include <sys/stat.h>

namespace {

TEST(FolderImport, ImportablePicturesByExtension)
{
    struct Case
    {
        const char* path;
        bool importable;
    };
    // A bare "jpg" counts as a picture although it has no dot, while the dot in "/a.jpg/readme"
    // belongs to a folder and must not count. "x." and the empty path have no extension to match.
    const Case cases[] = {
        {"/a/b.jpg", true},       {"/a/B.JPG", true}, {"/a/c.JpEg", true},  {"x.bmp", true},  {"x.gif", true},
        {"x.png", true},          {"x.tif", true},    {"x.TIFF", true},     {"x.ico", true},  {"x.wmf", true},
        {"x.emf", true},          {"x.txt", false},   {"x.jpg.txt", false}, {"x.pcx", false}, {"jpg", true},
        {"/a.jpg/readme", false}, {"x.", false},      {"x.jpgx", false},    {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsImportablePicture(QString::fromLatin1(c.path)), c.importable) << c.path;
}

// The import takes exactly the extensions of the formats the open dialog offers.
TEST(FolderImport, ImportableExtensionsAreThoseOfTheOpenedFormats)
{
    // The loop starts at 1, so format 0 is not tried. The expected value is what ImageFormatOpens
    // says, so extensions of formats that do not open must be refused too.
    for (int format = 1; format < IMAGE_FORMAT_COUNT; ++format) {
        for (const QString& extension : ImageFormatExtensions(format)) {
            for (const QString& name : {"x." + extension, "x." + extension.toUpper()})
                EXPECT_EQ(IsImportablePicture(name), ImageFormatOpens(format)) << name.toStdString();
        }
    }
    // Replacing the star turns a pattern such as "*.jpg" into the file name "x.jpg".
    for (const QString& pattern : ImageFileTypePatterns(ImageFileTypeTable[0]))
        EXPECT_TRUE(IsImportablePicture(QString(pattern).replace('*', 'x'))) << pattern.toStdString();
}

TEST(FolderImport, SlideshowNameIsTheLastPathElement)
{
    EXPECT_EQ(FolderSlideshowName("/home/me/Holiday 2024"), "Holiday 2024");
    EXPECT_EQ(FolderSlideshowName("pics"), "pics");
    EXPECT_EQ(FolderSlideshowName("C:/"), "C:");
    // The root has no last element, so its name is empty; NewImportSlideshowName below turns an
    // empty name into "+".
    EXPECT_EQ(FolderSlideshowName("/"), "");
}

class FolderImportTest : public CViewsTest
{
protected:
    // Picture takes paths relative to pics, but File takes them from the scratch folder itself,
    // hence the "pics/" in the File calls.
    QString Folder(const QString& name) const { return m_dir.path() + QStringLiteral("/pics/") + name; }
};

TEST_F(FolderImportTest, ListsPlainPictureFilesOfTheFolderOnly)
{
    Picture("mixed/A.JPG");
    Picture("mixed/b.png");
    File("pics/mixed/notes.txt", "text");
    File("pics/mixed/noext", "x");
    Picture("mixed/sub/c.jpg");
    QDir().mkpath(Folder("mixed/folder.jpg")); // a folder named like a picture
    // A pipe named like a picture would block whoever opens it.
    ASSERT_EQ(mkfifo(QFile::encodeName(Folder("mixed/pipe.jpg")).constData(), 0600), 0);
    const QString cwd = QDir::currentPath();
    QStringList files = ListPictureFiles(Folder("mixed"));
    // Sorted here because this test is about which files are listed; their order has a test of its
    // own.
    files.sort();
    EXPECT_EQ(files, (QStringList{Folder("mixed/A.JPG"), Folder("mixed/b.png")}));
    // The current directory belongs to the whole process, so listing a folder must leave it as it
    // was.
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(FolderImportTest, ListsPicturesInNameOrder)
{
    // Written out of order, so the folder's own order is not the one asked for.
    const QStringList written{"img018.jpg", "10.jpg", "A2.jpg",     "img014.jpg", "2.jpg",
                              "a1.JPG",     "b.png",  "img013.jpg", "img029.jpg"};
    for (const QString& name : written)
        Picture("order/" + name);
    // Numbers compare by value and letters without case. Plain character order would put "10.jpg"
    // before "2.jpg" and "A2.jpg" before "a1.JPG".
    QStringList expected;
    for (const char* name : {"2.jpg", "10.jpg", "a1.JPG", "A2.jpg", "b.png", "img013.jpg", "img014.jpg",
                             "img018.jpg", "img029.jpg"})
        expected << Folder("order/") + name;
    EXPECT_EQ(ListPictureFiles(Folder("order")), expected);
}

TEST_F(FolderImportTest, UnreadableLoopedOrCrowdedFoldersListNoPictures)
{
    const QString loop = Folder("loop");
    QDir().mkpath(m_dir.path() + "/pics");
    // QFile::link takes the target first and the link's name second, so loop points to loop2 and
    // loop2 back to loop. Neither ever resolves to a folder.
    ASSERT_TRUE(QFile::link(Folder("loop2"), loop));
    ASSERT_TRUE(QFile::link(loop, Folder("loop2")));
    EXPECT_TRUE(ListPictureFiles(loop).isEmpty());
    EXPECT_TRUE(ListPictureFiles(Folder("missing")).isEmpty());
    EXPECT_TRUE(ListPictureFiles(File("pics/plain.jpg", "not a folder")).isEmpty());
    EXPECT_TRUE(ListPictureFiles(QString()).isEmpty());
    QDir().mkpath(Folder("crowd"));
    for (int i = 0; i < 10000; ++i) {
        // The file closes at the end of each round, so ten thousand files do not use up the
        // process's file handles.
        QFile file(Folder("crowd/f%1.dat").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(ListPictureFiles(Folder("crowd")).isEmpty());
}

TEST_F(FolderImportTest, NewNamesAppendPlusWhileTheyFit)
{
    AddSlideshow("trip");
    AddSlideshow("trip+");
    AddSlideshow("fourteen_chars"); // 14
    AddSlideshow("fourteen_chars+");
    AddSlideshow("fifteen_chars__"); // 15
    struct Case
    {
        const char* folderName;
        const char* expected;
    };
    // Names are cut to 15 characters. "trip" and "trip+" are taken, which leaves "trip++". For
    // "fourteen_chars" the 15-character "fourteen_chars+" is taken, and one more plus would be cut
    // back to that same name, so the answer is empty.
    const Case cases[] = {
        {"new", "new"},
        {"trip", "trip++"},
        {"fourteen_chars", ""},     // "+" would be cut away again
        {"fifteen_chars__", ""},    // at the limit already
        {"fifteen_chars__xyz", ""}, // cut to a taken name
        {"sixteen_chars_ab", "sixteen_chars_a"},
        {"", "+"},
        {"a\\b", ""}, // never a usable name
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewImportSlideshowName(m_doc, QString::fromLatin1(c.folderName)),
                  QString::fromLatin1(c.expected))
            << c.folderName;
    // The count grows with each slideshow added, so each generated name is new. Once the document
    // is full, even the free name "new" gets an empty answer.
    while (m_doc.GetSlideshowCount() < CProjectDocument::kMaxSlideshows)
        AddSlideshow(QStringLiteral("s%1").arg(m_doc.GetSlideshowCount()));
    EXPECT_EQ(NewImportSlideshowName(m_doc, "new"), "");
}

TEST_F(FolderImportTest, FillGoesOnWhereAStepEnded)
{
    QStringList files;
    for (int i = 0; i < 3; ++i)
        files << Picture(QStringLiteral("steps/p%1.jpg").arg(i));
    // The broken file sits second, so the fill has to pass over it to reach the last two pictures.
    files.insert(1, File("pics/steps/broken.jpg", "not a picture"));
    CFolderImportOutcome outcome;
    CFolderSlideshowFill fill(m_doc, Folder("steps"), files, outcome);
    ASSERT_TRUE(fill.Begin());
    ASSERT_EQ(m_doc.GetSlideshowCount(), 1);
    CSlideshow& slideshow = *m_doc.GetSlideshow(0);
    EXPECT_EQ(slideshow.GetName(), "steps");
    EXPECT_EQ(m_doc.m_nCurSlideshow, 0);
    // The deadline has already expired: the step returns false for unfinished work and adds no
    // picture, not even the first.
    EXPECT_FALSE(fill.AddUntil(QDeadlineTimer(0)));
    EXPECT_EQ(slideshow.GetImageCount(), 0);
    EXPECT_TRUE(fill.AddUntil(QDeadlineTimer(QDeadlineTimer::Forever)));
    EXPECT_EQ(fill.Finish(), FolderFill::Added);
    EXPECT_EQ(Names(slideshow), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(outcome.m_refused.Count(), 1);
    // Bulk adding has ended: the frames are counted in full and a repeated path is refused.
    EXPECT_GT(slideshow.GetTotalFrames(), 0);
    EXPECT_FALSE(slideshow.m_bCoverDeferred);
    EXPECT_EQ(fill.Filled(), &slideshow);
    // AddImage returns 0 on success, so anything else here is the refusal of the repeated path.
    EXPECT_NE(slideshow.AddImage(files[0], m_doc.m_defaultSetting), 0);
}

TEST_F(FolderImportTest, SlideshowDeletedBetweenStepsTakesNoMorePictures)
{
    const QStringList files = {Picture("gone/a.jpg"), Picture("gone/b.jpg")};
    CFolderImportOutcome outcome;
    CFolderSlideshowFill fill(m_doc, Folder("gone"), files, outcome);
    ASSERT_TRUE(fill.Begin());
    m_doc.RemoveSlideshow(0);
    // With its slideshow gone the fill has nothing left to do, so it reports itself finished
    // instead of asking for another step. Filled then gives null, not a pointer to the removed
    // slideshow.
    EXPECT_TRUE(fill.AddUntil(QDeadlineTimer(QDeadlineTimer::Forever)));
    EXPECT_EQ(fill.Finish(), FolderFill::NoPictures);
    EXPECT_EQ(fill.Filled(), nullptr);
    EXPECT_EQ(m_doc.GetSlideshowCount(), 0);
}

} // namespace
