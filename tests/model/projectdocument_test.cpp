/*
 * Exercises CProjectDocument on real folders in a temporary place: editing the slideshow list,
 * estimating the output size, choosing the soundtrack, and making, moving and clearing the working
 * folders. Most tests change the fixture's document and then look at its fields, at the messages
 * the user interface was given and at what is on disk. The folder tests turn on ownership: the
 * document may remove or carry along what it made itself, and a matching file name alone does not
 * make a file its own. The startup test at the end builds its documents itself, since it needs two
 * program starts in a row.
 */
#include "model/audiofileinfo.h"
#include "model/folderops.h"
#include "model/projectdocument.h"
#include "platform/apppath.h"
#include "projectfixture.h"
#include "support/nonroot.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ProjectDocumentTest : public CProjectTest
{
protected:
    // ASSERT leaves this helper alone and not the calling test, which goes on with fewer
    // slideshows after a failure here.
    void Add(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            ASSERT_EQ(m_doc.AddSlideshow(name), 0) << name;
    }
};

TEST_F(ProjectDocumentTest, AddSlideshowCutsRefusesAndStopsAtFifty)
{
    EXPECT_EQ(m_doc.AddSlideshow("abcdefghijklmnopqrst"), 0);
    // The twenty letters are cut to fifteen. Adding the same long name again is therefore refused,
    // as the shortened name is taken.
    EXPECT_EQ(m_doc.m_slideshows[0]->m_strName, "abcdefghijklmno");
    EXPECT_EQ(m_doc.AddSlideshow("abcdefghijklmnopqrst"), 1);
    EXPECT_EQ(m_doc.AddSlideshow(""), 1);
    // Slideshow names become file names in the temp folder, so one with a separator, or "..",
    // would lead out of it.
    EXPECT_EQ(m_doc.AddSlideshow("a/b"), 1);
    EXPECT_EQ(m_doc.AddSlideshow(".."), 1);
    // None of the refusals above shows a message; reaching the limit, below, does.
    EXPECT_TRUE(m_ui->Texts().isEmpty());
    // Adds s1 to s49 to the one already there, which makes fifty.
    for (int i = 1; i < 50; ++i)
        ASSERT_EQ(m_doc.AddSlideshow(QString("s%1").arg(i)), 0);
    m_doc.m_bModified = 0;
    EXPECT_EQ(m_doc.AddSlideshow("one more"), 1);
    // The add refused at the limit still marks the project as modified, which is why the flag is
    // cleared just before it.
    EXPECT_EQ(m_doc.m_bModified, 1);
    EXPECT_EQ(m_ui->Texts(), QStringList{"get to Max slideshow count 50!"});
    // The current index follows the newest slideshow, and each slideshow's list index is its
    // position.
    EXPECT_EQ(m_doc.m_nCurSlideshow, 49);
    EXPECT_EQ(m_doc.m_slideshows[49]->GetListIndex(), 49);
}

TEST_F(ProjectDocumentTest, NewNameSkipsTakenNumbers)
{
    Add({"Slideshow_2", "Slideshow_3"});
    // Free lower numbers are not filled: Slideshow_0 and Slideshow_1 are unused here and still
    // passed over.
    EXPECT_EQ(m_doc.NewSlideshowName(), "Slideshow_4");
}

struct RemoveCase
{
    // The current index before the removal, the index removed, and the current index expected
    // afterwards, where -1 means that no slideshow is left.
    int count, current, removed, expected;
};

class ProjectRemove : public ProjectDocumentTest, public testing::WithParamInterface<RemoveCase>
{
};

TEST_P(ProjectRemove, KeepsTheCurrentIndexOnItsSlideshow)
{
    const RemoveCase c = GetParam();
    for (int i = 0; i < c.count; ++i)
        m_doc.AddSlideshow(QString("s%1").arg(i));
    m_doc.m_nCurSlideshow = c.current;
    EXPECT_EQ(m_doc.RemoveSlideshow(c.removed), 0);
    EXPECT_EQ(m_doc.m_nCurSlideshow, c.expected);
    // One slideshow is gone, so the old count lies beyond the end of the list and must be refused.
    EXPECT_EQ(m_doc.RemoveSlideshow(c.count), 1);
}

// Removing the current first of three leaves index 0, now on the next slideshow. Removing the last
// one left gives -1. With four and the current at 3, removing 1 shifts the current to 2, so it
// still means the same slideshow.
INSTANTIATE_TEST_SUITE_P(Cases, ProjectRemove,
                         testing::Values(RemoveCase{3, 0, 0, 0}, RemoveCase{1, 0, 0, -1},
                                         RemoveCase{4, 3, 1, 2}));

TEST_F(ProjectDocumentTest, MovesFollowOnlyTheMovedSlideshow)
{
    Add({"a", "b", "c"});
    m_doc.m_nCurSlideshow = 1;
    // Here the current slideshow b itself moves, from 1 to 0, and the index goes with it.
    EXPECT_EQ(m_doc.MoveSlideshowUp(1), 0);
    EXPECT_EQ(m_doc.m_nCurSlideshow, 0);
    EXPECT_EQ(m_doc.m_slideshows[0]->m_strName, "b");
    EXPECT_EQ(m_doc.MoveSlideshowDown(1), 0); // a moves down; the current index stays on b
    EXPECT_EQ(m_doc.m_nCurSlideshow, 0);
    // The last slideshow has nowhere to go; the call succeeds and the order stays b, c, a. An
    // index outside the list, as in the next call, is refused with 1.
    EXPECT_EQ(m_doc.MoveSlideshowDown(2), 0);
    EXPECT_EQ(m_doc.MoveSlideshowUp(3), 1);
    EXPECT_EQ(m_doc.m_slideshows[2]->GetListIndex(), 2);
}

TEST_F(ProjectDocumentTest, RenameMarksModifiedAndMovesTheFileNames)
{
    Add({"a", "b"});
    m_doc.m_bModified = 0;
    m_doc.m_bStructureChanged = false;
    EXPECT_EQ(m_doc.RenameSlideshow("a", "b"), -1);
    // A refused rename leaves the name and the modified flag alone but does set the structure
    // flag.
    EXPECT_TRUE(m_doc.m_bStructureChanged);
    EXPECT_EQ(m_doc.m_bModified, 0);
    EXPECT_EQ(m_doc.RenameSlideshow("a", ""), -1);
    // Refused for the same reason as in AddSlideshow: the name becomes part of the paths checked
    // below.
    EXPECT_EQ(m_doc.RenameSlideshow("a", "x/../y"), -1);
    EXPECT_EQ(m_doc.RenameSlideshow("nobody", "z"), -1);
    EXPECT_EQ(m_doc.m_slideshows[0]->m_strName, "a");
    EXPECT_EQ(m_doc.RenameSlideshow("a", "holiday"), 0);
    EXPECT_EQ(m_doc.m_bModified, 1);
    const CSlideshow& show = *m_doc.m_slideshows[0];
    const QString temp = m_doc.m_defaultSetting.m_strTempFolder;
    EXPECT_EQ(show.m_strName, "holiday");
    // The stored paths are rebuilt from the new name. One left at the old name would send later
    // output to a file that no longer belongs to this slideshow.
    EXPECT_EQ(show.m_strM2vFile, temp + "/holiday.m2v");
    EXPECT_EQ(show.m_strCoverFile, temp + "/cover_holiday.bmp");
    EXPECT_EQ(show.m_strVideoFile, temp + "/holiday.mpg");
}

// One project of a single slideshow and what the estimate must make of it. The rates are text
// because they go into the profile file as they stand.
struct EstimateCase
{
    int frameRateIndex;
    int frames;
    const char* video;
    const char* audio;
    int seconds;
    float sizeMB;
    // The message comes above 4000 MB and the over-limit state above 4500 MB, so between the two
    // there is a warning alone.
    bool warned;
    bool overLimit;
};

class ProjectEstimate : public ProjectDocumentTest, public testing::WithParamInterface<EstimateCase>
{
};

// The size is seconds times the sum of both rates times 1.05 / 8192. With 8000 and 192 the rates
// add up to 8192, so 1000 seconds give 1050 and 999 give 1048.95. Seconds are cut to whole ones:
// 29970 frames at 30000/1001 last 999.999 s and count as 999.
TEST_P(ProjectEstimate, SecondsTimesTheBitRates)
{
    const EstimateCase c = GetParam();
    WriteTestProfile(m_app, c.video, c.audio);
    ASSERT_TRUE(m_doc.m_outputProfiles.Load(m_app));
    // Index 0 stands for 29.97 frames a second and 1 for 25, so 25 frames at index 1 make one
    // second.
    m_doc.m_defaultSetting.m_nFrameRateIndex = c.frameRateIndex;
    // The frame count is set directly, so no pictures are needed.
    AddSlideshow("s").m_nTotalFrames = c.frames;
    m_doc.EstimateOutputSize();
    EXPECT_EQ(m_doc.GetTotalFrames(), c.frames);
    EXPECT_EQ(m_doc.GetTotalSeconds(), c.seconds);
    EXPECT_FLOAT_EQ(m_doc.GetEstimatedSizeMB(), c.sizeMB);
    EXPECT_EQ(m_ui->Texts().size(), c.warned ? 1 : 0);
    EXPECT_EQ(m_doc.IsOverSizeLimit(), c.overLimit);
}

// Rates whose product with 1.05 / 8192 lands exactly on the two limits and just above them. At 29.97
// the seconds are the video's, written at 30000/1001: 29970 frames play just under 1000 s.
INSTANTIATE_TEST_SUITE_P(Examples, ProjectEstimate,
                         testing::Values(EstimateCase{0, 29970, "8000", "192", 999, 1048.95f, false, false},
                                         EstimateCase{0, 29971, "8000", "192", 1000, 1050.0f, false, false},
                                         EstimateCase{1, 25000, "8000", "192", 1000, 1050.0f, false, false},
                                         EstimateCase{1, 25, "31207620", "0", 1, 4000.0f, false, false},
                                         EstimateCase{1, 25, "31207630", "0", 1, 4000.0012f, true, false},
                                         EstimateCase{1, 25, "35108572", "0", 1, 4500.0f, true, false},
                                         EstimateCase{1, 25, "35108579", "0", 1, 4500.001f, true, true}));

TEST_F(ProjectDocumentTest, WithoutAProfileTheEstimateKeepsItsValueAndVideosAreMpg)
{
    AddSlideshow("s").m_nTotalFrames = 250;
    // A value no calculation here would give, so it shows that the size was left alone while the
    // frames were still added up.
    m_doc.m_fEstimatedSizeMB = 7;
    m_doc.EstimateOutputSize();
    EXPECT_EQ(m_doc.GetTotalFrames(), 250);
    EXPECT_EQ(m_doc.GetEstimatedSizeMB(), 7.0f);
    m_doc.SetOutputFileNames();
    EXPECT_EQ(m_doc.m_slideshows[0]->m_strVideoFile, m_doc.m_defaultSetting.m_strOutputFolder + "/s.mpg");
}

TEST_F(ProjectDocumentTest, SoundtrackIsTheFirstSlideshowsMusicOrSilence)
{
    // Without a slideshow there is no soundtrack at all; a slideshow without music gives the
    // silent file instead.
    EXPECT_TRUE(m_doc.GetSoundtrackPath().isEmpty());
    CSlideshow& first = AddSlideshow("a");
    EXPECT_EQ(m_doc.GetSoundtrackPath(), m_doc.m_paths.m_strSilentAudio);
    ASSERT_EQ(first.AddAudioFile(File("music/x.mp3", "1"), m_doc.m_paths.m_strWorkingFolder), 0);
    // The soundtrack path asked for next is the joined file named here after the slideshow, not
    // the music file that was added.
    first.SetAudioOutput("mp2", m_doc.m_defaultSetting.m_strTempFolder);
    EXPECT_EQ(m_doc.GetSoundtrackPath(), m_doc.m_defaultSetting.m_strTempFolder + "/a.mp2");
    CSlideshow& second = AddSlideshow("b");
    // Slideshow b has no music of its own and takes over the path of the first.
    m_doc.ShareSoundtrackPath();
    EXPECT_EQ(second.m_strJoinedMp2File, first.m_strJoinedMp2File);
}

TEST_F(ProjectDocumentTest, NewSlideshowFromPicturesPostsAndDropsAnEmptyOne)
{
    const QString a = Picture("a.png"), b = Picture("b.png");
    // The second file has a picture's name but holds text, so two of the three chosen files become
    // pictures.
    m_ui->m_openAnswer = {a, File("notes.png", "text"), b};
    EXPECT_EQ(m_doc.NewSlideshowFromImages(), 0);
    ASSERT_EQ(m_doc.GetSlideshowCount(), 1);
    EXPECT_EQ(m_doc.m_slideshows[0]->m_strName, "Slideshow_0");
    EXPECT_EQ(m_doc.m_slideshows[0]->GetImageCount(), 2);
    EXPECT_EQ(m_ui->OpenFolders(), QStringList{m_app});
    // The folder of the chosen pictures is remembered in the preferences.
    EXPECT_EQ(m_doc.m_preferences.m_strSearchPath, QFileInfo(b).absolutePath());
    // Compares the last three notifications, in order; earlier ones are left open.
    const std::vector<ProjectNotification> tail(m_posted.end() - 3, m_posted.end());
    EXPECT_EQ(tail, (std::vector<ProjectNotification>{ProjectNotification::PictureListChanged,
                                                      ProjectNotification::TreeChanged,
                                                      ProjectNotification::ProjectChanged}));

    // An empty answer is a cancelled dialog. The slideshow made for the pictures must go again, so
    // the count stays at 1.
    m_ui->m_openAnswer = {};
    m_posted.clear();
    EXPECT_EQ(m_doc.NewSlideshowFromImages(), 1);
    EXPECT_EQ(m_doc.GetSlideshowCount(), 1);
    EXPECT_EQ(m_posted.size(), 3u);
}

TEST_F(ProjectDocumentTest, SettingsReachEveryPicture)
{
    CSlideshow& show = AddSlideshow("s");
    show.AddImage(Picture("a.png"), m_doc.m_defaultSetting);
    show.AddImage(Picture("b.png"), m_doc.m_defaultSetting);
    m_doc.m_defaultSetting.m_effect.m_nStillTime = 5;
    m_doc.m_defaultSetting.m_nFrameRateIndex = 1;
    m_doc.ApplySettingToAllImages();
    EXPECT_EQ(show.m_images[1]->m_setting.m_effect.m_nStillTime, 5);
    // At 25 frames a second two stills of 5 seconds account for 250 of the 325 frames, so the new
    // still time and the new frame rate have both reached the count.
    EXPECT_EQ(show.GetTotalFrames(), 325);
    m_doc.m_defaultSetting.m_nFrameRateIndex = 0;
    // Changes the frame rate of the pictures alone; the test above covers passing on the whole
    // setting.
    m_doc.ApplyFrameRateToAllImages();
    EXPECT_EQ(show.m_images[1]->m_setting.m_nFrameRateIndex, 0);
    EXPECT_EQ(m_doc.GetTotalImageCount(), 2);
}

class ProjectFolders : public ProjectDocumentTest
{
};

// A file of the program's own naming: a working copy of some source.
constexpr const char* kOwnCopy = "photo~0123456789abcdef.jpg";

TEST_F(ProjectFolders, MovingTheWorkingFolderCopiesOwnCopiesOnlyAndRebases)
{
    CSlideshow& show = AddSlideshow("s");
    show.AddImage(Picture("a.png"), m_doc.m_defaultSetting);
    // The turn makes a copy in the temp folder and enters it in m_workingCopies. That entry, not
    // the file name, makes the copy one of the document's own.
    ASSERT_EQ(show.m_images[0]->RotateLeft(m_doc.m_paths.m_strWorkingFolder, m_doc.m_workingCopies), 0);
    const QString oldTemp = m_doc.m_defaultSetting.m_strTempFolder;
    // File() takes paths relative to the scratch folder, so the working folder's name is cut out
    // of the full path: for .../X/temp it is X.
    const QString working = "app/" + QFileInfo(oldTemp).dir().dirName();
    File(working + "/temp/sub/keep.txt", "k");
    File(working + "/temp/notes.txt", "n");
    // The slideshow is called s, so this has the very name the program would use. It must stay
    // behind nevertheless, because the document did not make it.
    File(working + "/temp/s.yuv", "named like the slideshow's file, made by the user");
    // Kept now, because the move gives the picture a new path.
    const QString turned = show.m_images[0]->m_strTempFile;
    const QString moved = m_dir.path() + "/elsewhere";
    CProjectDocument::CFolderMove report;
    m_doc.m_bModified = 0;
    ASSERT_TRUE(m_doc.MoveWorkingFolder(moved, &report));
    EXPECT_TRUE(report.m_strError.isEmpty());
    // What the program did not make stays, and the move says so.
    EXPECT_EQ(report.m_stayed, (QStringList{"notes.txt", "s.yuv", "sub"}));
    EXPECT_EQ(report.m_strStayedIn, oldTemp);
    EXPECT_TRUE(QFileInfo::exists(oldTemp + "/sub/keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(oldTemp + "/notes.txt"));
    EXPECT_FALSE(QFileInfo::exists(moved + "/temp/notes.txt"));
    EXPECT_TRUE(QFileInfo::exists(oldTemp + "/s.yuv"));
    EXPECT_FALSE(QFileInfo::exists(moved + "/temp/s.yuv"));
    EXPECT_TRUE(QFileInfo::exists(show.m_images[0]->m_strTempFile));
    // The copy made in this run that no project file names is not kept twice.
    EXPECT_FALSE(QFileInfo::exists(turned));
    EXPECT_TRUE(show.m_images[0]->m_strTempFile.startsWith(moved + "/temp/"));
    // The output folder and the stored file names are rebased along with the temp folder; one left
    // out would still point to the old place.
    EXPECT_EQ(m_doc.m_defaultSetting.m_strOutputFolder, moved + "/Output");
    EXPECT_EQ(show.m_strCoverFile, moved + "/temp/cover_s.bmp");
    EXPECT_EQ(m_doc.m_bModified, 1); // the project file names the folders

    // A copy by another name (an older program's edited copy) stays, and the picture keeps it.
    show.AddImage(Picture("b.png"), m_doc.m_defaultSetting);
    const QString legacy = File("elsewhere/temp/b.bmp", "an edited copy");
    // Set by hand, so the document has no record of having made this copy.
    show.m_images[1]->m_strTempFile = legacy;
    ASSERT_TRUE(m_doc.MoveWorkingFolder(m_dir.path() + "/fourth", &report));
    EXPECT_EQ(report.m_stayed, QStringList{"b.bmp"});
    // The file stays in the old folder, so the picture must go on naming it there; a rebased path
    // would point to nothing.
    EXPECT_EQ(show.m_images[1]->m_strTempFile, legacy);
    EXPECT_TRUE(show.m_images[0]->m_strTempFile.startsWith(m_dir.path() + "/fourth/temp/"));
    EXPECT_TRUE(QFileInfo::exists(show.m_images[0]->m_strTempFile));
    QFile::remove(legacy);

    // Back again: the folder made for the move held only working files, so it goes.
    ASSERT_TRUE(m_doc.MoveWorkingFolder(m_dir.path() + "/third", &report));
    EXPECT_TRUE(report.m_stayed.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + "/fourth/temp"));
}

// A link where the program writes a turned copy or a cover, to the user's photo: the user's
// photo stays as it was and the program's file takes the link's place.
TEST_F(ProjectFolders, ALinkAtAWorkingNameIsReplacedNeverWrittenThrough)
{
    CSlideshow& show = AddSlideshow("s");
    const QString photo = Picture("a.png", 64, 48, Qt::blue);
    show.AddImage(photo, m_doc.m_defaultSetting);
    CSlideImageItem& picture = *show.m_images[0];
    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray original = bytes(photo);
    ASSERT_EQ(picture.RotateLeft(m_doc.m_paths.m_strWorkingFolder, m_doc.m_workingCopies), 0);
    const QString turned = picture.m_strTempFile;
    // The loop below removes the file at this path, so it would delete the user's photo if the two
    // were the same.
    ASSERT_NE(turned, photo);
    // A turn makes its copy under a new name and leaves a link at the old one alone; the cover
    // takes the link's place.
    const struct
    {
        QString name;
        std::function<bool()> write;
        // Asked for after the write, because a turn gives the picture a new path; a plain string
        // would still hold the old one.
        std::function<QString()> written;
    } writers[] = {
        {turned,
         [&] { return picture.RotateRight(m_doc.m_paths.m_strWorkingFolder, m_doc.m_workingCopies) == 0; },
         [&] { return picture.m_strTempFile; }},
        {show.m_strCoverFile, [&] { return show.WriteCoverBitmap(); }, [&] { return show.m_strCoverFile; }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name.toStdString());
        // QFile::link does not overwrite, so a file under that name must go first. The result is
        // not checked, as the file need not exist.
        QFile::remove(w.name);
        ASSERT_TRUE(QFile::link(photo, w.name));
        ASSERT_TRUE(w.write());
        EXPECT_EQ(bytes(photo), original);
        EXPECT_FALSE(QFileInfo(w.written()).isSymLink());
        EXPECT_TRUE(QFileInfo(w.written()).isFile());
    }
    EXPECT_NE(picture.m_strTempFile, turned);
    EXPECT_TRUE(QFileInfo(turned).isSymLink());
}

// /dev/shm is a memory file system: a move there crosses file systems and must copy.
TEST_F(ProjectFolders, AMoveAcrossFileSystemsCopies)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/tm-model-XXXXXX"));
    // Without a usable folder there, or when both lie on the same file system, no copy across
    // would be tested, so the test is skipped.
    if (!shm.isValid() || IsSameDrive(shm.path(), m_dir.path()))
        GTEST_SKIP() << "no second file system to move to";
    const QString oldTemp = m_doc.m_defaultSetting.m_strTempFolder;
    CSlideshow& show = AddSlideshow("s");
    show.AddImage(Picture("a.png"), m_doc.m_defaultSetting);
    ASSERT_EQ(show.m_images[0]->RotateLeft(m_doc.m_paths.m_strWorkingFolder, m_doc.m_workingCopies), 0);
    ASSERT_TRUE(m_doc.MoveWorkingFolder(shm.path() + "/w"));
    EXPECT_TRUE(show.m_images[0]->m_strTempFile.startsWith(shm.path() + "/w/temp/"));
    // The sides are swapped, so the file at the new place is a readable picture and still the
    // turned one.
    EXPECT_EQ(QImage(show.m_images[0]->m_strTempFile).size(), QSize(48, 64));
    EXPECT_FALSE(QFileInfo::exists(oldTemp));
}

// A copy the saved project names that went away meanwhile cannot be copied: the move is refused
// with the reason, the new copies and folders go again, and every picture keeps its copy.
TEST_F(ProjectFolders, AFailedMoveKeepsEverythingWhereItWas)
{
    const QString oldTemp = m_doc.m_defaultSetting.m_strTempFolder;
    CSlideshow& show = AddSlideshow("s");
    for (const char* name : {"a.png", "b.png"}) {
        show.AddImage(Picture(name), m_doc.m_defaultSetting);
        ASSERT_EQ(show.m_images.back()->RotateLeft(m_doc.m_paths.m_strWorkingFolder, m_doc.m_workingCopies),
                  0);
    }
    m_doc.m_bModified = 1;
    // From here on the project file names both copies.
    ASSERT_TRUE(m_doc.SaveProjectQuiet());
    // Both paths are noted beforehand, to show afterwards that the pictures still carry exactly
    // these.
    const QString first = show.m_images[0]->m_strTempFile, gone = show.m_images[1]->m_strTempFile;
    ASSERT_TRUE(QFile::remove(gone));
    const QString target = m_dir.path() + "/busy";
    CProjectDocument::CFolderMove report;
    EXPECT_FALSE(m_doc.MoveWorkingFolder(target, &report));
    EXPECT_EQ(report.m_strError, "Can not copy the working files from " + oldTemp + " to " + target +
                                     "/temp: " + gone + ": No such file or directory");
    EXPECT_EQ(show.m_images[0]->m_strTempFile, first);
    EXPECT_EQ(show.m_images[1]->m_strTempFile, gone);
    EXPECT_TRUE(QFileInfo::exists(first));
    // The target did not exist before, so the refused move has to take away the folder it made as
    // well.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(m_doc.m_defaultSetting.m_strTempFolder, oldTemp);
    // Into its own temp folder: refused.
    EXPECT_FALSE(m_doc.MoveWorkingFolder(oldTemp));
}

// A folder that cannot be made refuses the move with the folder and the system's reason; the
// levels made on the way go again.
TEST_F(ProjectFolders, AWorkingFolderThatCannotBeMadeIsRefusedWithTheReason)
{
    const QString oldTemp = m_doc.m_defaultSetting.m_strTempFolder;
    const QString blocker = File("plain.txt", "a file");
    CProjectDocument::CFolderMove report;
    // The parent of the wanted folder is a plain file, so the system reports that it is not a
    // directory.
    EXPECT_FALSE(m_doc.MoveWorkingFolder(blocker + "/w", &report));
    EXPECT_EQ(report.m_strError, "Can not create the folder " + blocker + "/w: Not a directory");
    EXPECT_EQ(m_doc.m_defaultSetting.m_strTempFolder, oldTemp);
    // A path that is not absolute is refused with a text of the program's own. The check after it
    // makes sure that no such folder appeared in the current directory.
    EXPECT_FALSE(m_doc.MoveWorkingFolder("udp:work", &report));
    EXPECT_EQ(report.m_strError, "Can not create the folder udp:work: not a full path");
    EXPECT_FALSE(QFileInfo::exists("udp:work"));
    // The same folder spelt otherwise is no move.
    EXPECT_TRUE(m_doc.MoveWorkingFolder(m_doc.m_paths.m_strWorkingFolder + "/"));
    EXPECT_EQ(m_doc.m_defaultSetting.m_strTempFolder, oldTemp);

    // Not allowed to write: checked as a user who is not root, in a child process.
    const QString locked = m_dir.path() + "/locked";
    ASSERT_TRUE(QDir().mkpath(locked));
    // Other users must be able to pass through the scratch folder. Without this the child would be
    // stopped before it reached the locked one.
    QFile::setPermissions(m_dir.path(),
                          QFile::permissions(m_dir.path()) | QFile::ExeOther | QFile::ReadOther);
    // Others may enter and list the folder but not write to it. The owner keeps the write
    // permission, which is needed to clear up after the test.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The child has its own copy of the document, so nothing it changes shows up here. The answer
    // therefore comes back as bytes, and a move that went through answers "moved", which fails the
    // comparison.
    const CNonRootRun run = RunAsNonRoot([&] {
        CProjectDocument::CFolderMove denied;
        if (m_doc.MoveWorkingFolder(locked + "/new/deeper", &denied)) return QByteArray("moved");
        return denied.m_strError.toUtf8();
    });
    if (run.m_bSkipped) GTEST_SKIP() << run.m_strSkip.toStdString();
    ASSERT_TRUE(run.m_bExited);
    const QByteArray text = run.m_output;
    EXPECT_EQ(QString::fromUtf8(text),
              "Can not create the folder " + locked + "/new/deeper: Permission denied");
    // Two levels were asked for, and not even the first may be left.
    EXPECT_FALSE(QFileInfo::exists(locked + "/new"));
}

TEST_F(ProjectFolders, UnsavedFoldersGoOnlyWhenTheyAreOurs)
{
    CSlideshow& show = AddSlideshow("s");
    show.AddImage(Picture("a.png"), m_doc.m_defaultSetting);
    ASSERT_EQ(show.m_images[0]->RotateLeft(m_doc.m_paths.m_strWorkingFolder, m_doc.m_workingCopies), 0);
    const QString temp = m_doc.m_defaultSetting.m_strTempFolder;
    m_doc.DeleteUnsavedProjectFolders();
    // The temp folder held nothing but the document's own copy, so both it and the working folder
    // around it can go.
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_FALSE(QFileInfo::exists(m_doc.m_paths.m_strWorkingFolder));

    // Beside files of the user's, named like the program's own or not, the program's own copy
    // goes and the folder stays.
    m_doc.CreateOwnFolder(temp);
    // The earlier copy was deleted together with the folder, so the picture is set back to its
    // original before it is turned again.
    show.m_images[0]->m_strTempFile = show.m_images[0]->m_strOriginalFile;
    ASSERT_EQ(show.m_images[0]->RotateLeft(m_doc.m_paths.m_strWorkingFolder, m_doc.m_workingCopies), 0);
    const QString turned = show.m_images[0]->m_strTempFile;
    const QString outside = m_dir.path() + "/outside";
    File("outside/precious.txt", "p");
    // A link under one of the program's names leads to a folder outside. Clearing up must neither
    // remove the link nor follow it, or the text file behind it would be lost.
    ASSERT_TRUE(QFile::link(outside, temp + "/s.mp2"));
    const QString folder = "app/" + QFileInfo(temp).dir().dirName() + "/temp/";
    for (const QString& name : {QString(kOwnCopy), QStringLiteral("s.yuv"), QStringLiteral("mine.txt")})
        File(folder + name, "the user's");
    m_doc.DeleteUnsavedProjectFolders();
    EXPECT_FALSE(QFileInfo::exists(turned));
    EXPECT_EQ(FolderEntryNames(temp), (QStringList{"mine.txt", kOwnCopy, "s.mp2", "s.yuv"}));
    EXPECT_TRUE(QFileInfo::exists(outside + "/precious.txt"));

    // A user's folder the project was pointed at is left alone.
    CProjectDocument other;
    // The project file does not exist, so this project counts as unsaved. Its folders were merely
    // set and not made with CreateOwnFolder, and that is what protects them.
    other.m_paths.m_strProjectFile = m_dir.path() + "/never-saved.prg";
    other.m_defaultSetting.SetFolders(outside);
    File("outside/temp/mine.txt", "m");
    other.DeleteUnsavedProjectFolders();
    EXPECT_TRUE(QFileInfo::exists(outside + "/temp/mine.txt"));

    // A saved project keeps its folders.
    CProjectDocument saved;
    // This project file exists, and that alone keeps the folders, although the document made the
    // temp folder itself and it is empty.
    saved.m_paths.m_strProjectFile = File("saved.prg", "x");
    saved.m_defaultSetting.SetFolders(m_dir.path() + "/ours");
    saved.CreateOwnFolder(saved.m_defaultSetting.m_strTempFolder);
    saved.DeleteUnsavedProjectFolders();
    EXPECT_TRUE(QFileInfo::exists(m_dir.path() + "/ours/temp"));
}

// The project's music is the first slideshow's list: it stays first, in its order, when that
// slideshow is deleted or moved.
TEST_F(ProjectDocumentTest, TheMusicListStaysWithTheFirstPlace)
{
    Add({"a", "b", "c"});
    // The last argument is the start time. It is checked after a move to show that the whole entry
    // travels and not just its name.
    auto song = [](const QString& name) {
        return std::make_unique<CAudioFileInfo>(QString(), name, QString(), 10);
    };
    m_doc.m_slideshows[0]->m_audioFiles.push_back(song("one.mp3"));
    m_doc.m_slideshows[0]->m_audioFiles.push_back(song("two.mp3"));
    // The second slideshow gets a list of its own, to show that it does not come to the front when
    // b takes the first place.
    m_doc.m_slideshows[1]->m_audioFiles.push_back(song("default.mp3"));
    auto firstSongs = [this] {
        QStringList names;
        for (const auto& audio : m_doc.m_slideshows[0]->m_audioFiles)
            names << audio->m_strFileName;
        return names;
    };
    const QStringList songs{"one.mp3", "two.mp3"};
    // The slideshows change places but the music does not: b is now first and has the songs a had.
    ASSERT_EQ(m_doc.MoveSlideshowDown(0), 0);
    EXPECT_EQ(m_doc.m_slideshows[0]->m_strName, "b");
    EXPECT_EQ(firstSongs(), songs);
    EXPECT_EQ(m_doc.m_slideshows[0]->m_audioFiles[1]->m_nStartTime, 10);
    ASSERT_EQ(m_doc.MoveSlideshowUp(1), 0);
    EXPECT_EQ(m_doc.m_slideshows[0]->m_strName, "a");
    EXPECT_EQ(firstSongs(), songs);
    // Deleting the first slideshow must not delete the project's music; b, which moves up, takes
    // it over.
    ASSERT_EQ(m_doc.RemoveSlideshow(0), 0);
    EXPECT_EQ(m_doc.m_slideshows[0]->m_strName, "b");
    EXPECT_EQ(firstSongs(), songs);
    // Slideshows further down change nothing of it.
    ASSERT_EQ(m_doc.RemoveSlideshow(1), 0);
    EXPECT_EQ(firstSongs(), songs);
}

// At the end: the folders this run made go while empty, saved project or not; a folder holding
// anything, and an empty folder the run found, stay.
TEST_F(ProjectFolders, AtTheEndOnlyEmptyOwnFoldersGo)
{
    const QString working = m_doc.m_paths.m_strWorkingFolder, temp = m_doc.m_defaultSetting.m_strTempFolder;
    ASSERT_TRUE(QFileInfo(temp).isDir());
    ASSERT_TRUE(QDir().mkpath(m_doc.m_defaultSetting.m_strOutputFolder)); // made by a run, not ours
    // The empty temp folder goes. The output folder is just as empty but was made with mkpath, so
    // the document does not count it as its own.
    m_doc.RemoveEmptyOwnFolders();
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_TRUE(QFileInfo::exists(m_doc.m_defaultSetting.m_strOutputFolder));
    EXPECT_TRUE(QFileInfo::exists(working)) << "it still holds the output folder";

    // A saved project's files keep the folders that hold them.
    CProjectDocument saved;
    saved.m_paths.m_strProjectFile = File("saved.prg", "x");
    saved.m_paths.m_strWorkingFolder = m_dir.path() + "/saved";
    saved.m_defaultSetting.SetFolders(saved.m_paths.m_strWorkingFolder);
    // Made from the outside in, each through CreateOwnFolder, so that all three count as the
    // document's own.
    ASSERT_TRUE(saved.CreateOwnFolder(saved.m_paths.m_strWorkingFolder));
    ASSERT_TRUE(saved.CreateOwnFolder(saved.m_defaultSetting.m_strTempFolder));
    ASSERT_TRUE(saved.CreateOwnFolder(saved.m_defaultSetting.m_strOutputFolder));
    File("saved/temp/cover_s.bmp", "c");
    saved.RemoveEmptyOwnFolders();
    EXPECT_TRUE(QFileInfo::exists(m_dir.path() + "/saved/temp/cover_s.bmp"));
    // The project is saved, but this folder is empty and goes; the temp folder holds a cover and
    // stays.
    EXPECT_FALSE(QFileInfo::exists(saved.m_defaultSetting.m_strOutputFolder));
}

} // namespace

namespace {

TEST(ProjectStartup, FirstStartWritesPreferencesAndARestartCountsOn)
{
    QTemporaryDir dir = MakeTestDir();
    const QString app = dir.path();
    // Written before the first start, because Initialize takes the frame rate from it.
    WriteTestProfile(app, "8000", "192", "25");
    {
        CProjectDocument first;
        EXPECT_EQ(first.Initialize(app, app), 0);
        EXPECT_TRUE(QFileInfo::exists(app + "/referenceFile.xml"));
        EXPECT_EQ(first.m_preferences.m_nRunTimes, 0);
        // The first free number is used for the working folder, and its temp folder is made at
        // once.
        EXPECT_EQ(first.m_paths.m_strWorkingFolder, app + "/Project_1");
        EXPECT_TRUE(QFileInfo(app + "/Project_1/temp").isDir());
        EXPECT_EQ(first.m_paths.m_strProjectFile, app + "/project0.prg");
        EXPECT_EQ(first.m_defaultSetting.m_nFrameRateIndex, 1); // from the profile's "25"
        // Setting up the folders and settings at the start does not count as a change by the user.
        EXPECT_EQ(first.m_bModified, 0);
        first.m_defaultSetting.m_effect.m_nStillTime = 7;
        // Still time 7 travels from the default setting through the preferences file into the
        // second document.
        EXPECT_EQ(first.SavePreferences(), 0);
    }
    CProjectDocument second;
    second.Initialize(app, app);
    EXPECT_EQ(second.m_preferences.m_nRunTimes, 1);
    EXPECT_EQ(second.m_defaultSetting.m_effect.m_nStillTime, 7);
    // Project_1 is still on disk from the first start, so the next number is taken, and
    // CreateProjectFolders moves on by one more.
    EXPECT_EQ(second.m_paths.m_strWorkingFolder, app + "/Project_2");
    second.CreateProjectFolders();
    EXPECT_EQ(second.m_paths.m_strWorkingFolder, app + "/Project_3");
    EXPECT_TRUE(QFileInfo(app + "/Project_3/Output").isDir());
    // The new folders were never saved into: they go again.
    second.DeleteUnsavedProjectFolders();
    EXPECT_FALSE(QFileInfo::exists(app + "/Project_3"));
    // The first document made this folder, so it does not belong to the second and survives its
    // clearing up.
    EXPECT_TRUE(QFileInfo::exists(app + "/Project_1"));
}

} // namespace
