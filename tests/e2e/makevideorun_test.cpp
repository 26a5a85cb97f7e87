// The make-video run's own files and faults, through the real modules: unreadable pictures are
// reported, a user's file in the temp folder stays untouched, a failed or stopped video never
// keeps its final name, and a second run on one temp folder refuses to start.
#include "model/audiolength.h"
#include "model/log.h"
#include "model/projectdocument.h"
#include "model/tempnames.h"
#include "render/makevideorun.h"
#include "render/panzoom.h"
#include "support/deadrun.h"
#include "support/loopbacklistener.h"
#include "support/mediaprobe.h"
#include "support/nonroot.h"
#include "support/picturefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <set>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

const QString TestProgramFolder = TM_PROGRAM_DIR;
const CProfileTexts VcdProfile = {"mpeg1video", "352x240", "1150", "29.97", "mp2", "224", "44100", "2"};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One slideshow per video file, each of the given pictures shown one second.
CMakeVideoRequest RequestFor(const QString& dir, const QString& tempDir, const QStringList& pictures,
                             const QStringList& videos)
{
    CMakeVideoRequest request;
    CRenderSlideshow show;
    for (const QString& path : pictures) {
        CRenderPicture picture;
        picture.m_strTempFile = path;
        picture.m_nStillTime = 1;
        picture.m_nTransitionTime = 1;
        show.m_pictures.push_back(picture);
    }
    for (int i = 0; i < videos.size(); ++i)
        request.m_slideshows.push_back({i, videos[i], show});
    request.m_strJoinedTrack = tempDir + "/show.mp2";
    request.m_musicSettings.m_strAppFolder = TestProgramFolder;
    request.m_musicSettings.m_strSilentAudio = TestProgramFolder + "/menu_pic/silent.mp2";
    request.m_musicSettings.m_nTotalSeconds = 4;
    request.m_profile = VcdProfile;
    request.m_bHasProfile = true;
    request.m_strAppFolder = TestProgramFolder;
    request.m_strOutputFolder = dir;
    return request;
}

int VideoFrames(const QString& path)
{
    const CProbeResult probe = ProbeMedia(path);
    return probe.m_bOk && probe.Find("video") ? int(probe.Find("video")->m_nFrames) : -1;
}

// Files in a folder other than the run's lock.
QStringList FilesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

} // namespace

// A picture cut short in its header after loading renders as background: the video keeps all its
// frames, and the path is logged and listed in the result, which is then no plain success.
TEST(MakeVideoRunFaults, TruncatedPictureIsLoggedAndListed)
{
    const QString dir = TestTempFolder("run_truncated");
    const QString a = WriteNoisyPicture(dir + "/a.jpg", 1), b = WriteNoisyPicture(dir + "/b.jpg", 2),
                  c = WriteNoisyPicture(dir + "/c.jpg", 3);
    const QByteArray whole = ReadAll(b);
    ASSERT_TRUE(WriteAll(dir + "/cut.jpg", whole.left(100)));
    SetLogFile(dir + "/run.log");

    CMakeVideoRun reference(RequestFor(dir, dir + "/t1", {a, b, c}, {dir + "/whole.mpg"}));
    const CMakeVideoResult good = reference.Run();
    CMakeVideoRun run(RequestFor(dir, dir + "/t2", {a, dir + "/cut.jpg", c}, {dir + "/cut.mpg"}));
    const CMakeVideoResult result = run.Run();
    SetLogFile(QString());

    ASSERT_EQ(good.m_nResult, 0);
    EXPECT_TRUE(good.IsPlainSuccess());
    EXPECT_EQ(result.m_nResult, 0);
    EXPECT_FALSE(result.IsPlainSuccess());
    EXPECT_EQ(result.m_unreadablePictures, QStringList{dir + "/cut.jpg"});
    ASSERT_EQ(result.m_slideshows.size(), 1u);
    EXPECT_EQ(result.m_slideshows[0].m_unreadablePictures, QStringList{dir + "/cut.jpg"});
    EXPECT_EQ(result.m_slideshows[0].m_nFrames, good.m_slideshows[0].m_nFrames);
    EXPECT_GT(VideoFrames(dir + "/cut.mpg"), 0);
    EXPECT_EQ(VideoFrames(dir + "/cut.mpg"), VideoFrames(dir + "/whole.mpg"));
    const QString log = QString::fromUtf8(ReadAll(dir + "/run.log"));
    EXPECT_TRUE(log.contains(dir + "/cut.jpg")) << log.toStdString();
    EXPECT_FALSE(log.contains(a)) << "a readable picture is not reported";
}

// A temp folder that holds a user's file of the joined track's name: the run works under a free
// name, leaves the user's file byte for byte, and removes only what it made.
TEST(MakeVideoRunFaults, UserFileNamedLikeTheJoinedTrackStays)
{
    const QString dir = TestTempFolder("run_userfile");
    const QString temp = dir + "/mine";
    QDir().mkpath(temp);
    const QByteArray mine = "my own recording, not a working file";
    ASSERT_TRUE(WriteAll(temp + "/show.mp2", mine));
    ASSERT_TRUE(WriteAll(temp + "/default.mp2", mine + " either"));
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);

    CMakeVideoRequest request = RequestFor(dir, temp, {picture}, {dir + "/out.mpg"});
    // The music's conversion is a working file too.
    request.m_music.push_back({TestProgramFolder + "/menu_pic/default.mp3", temp + "/default.mp2", 2});
    CMakeVideoRun run(request);
    const CMakeVideoResult result = run.Run();
    EXPECT_EQ(result.m_nMusicResult, 0);
    EXPECT_EQ(result.m_nResult, 0);
    EXPECT_NE(result.m_strJoinedTrack, temp + "/show.mp2");
    EXPECT_EQ(ReadAll(temp + "/show.mp2"), mine);
    EXPECT_EQ(ReadAll(temp + "/default.mp2"), mine + " either");
    EXPECT_EQ(FilesIn(temp), (QStringList{"default.mp2", "show.mp2"})) << "the run's own files are gone";
    EXPECT_GT(VideoFrames(dir + "/out.mpg"), 0);
    const CProbeResult probe = ProbeMedia(dir + "/out.mpg");
    EXPECT_TRUE(probe.Find("audio")) << "the video has the joined track's sound";
}

// Links to a user's file at every name a run writes in its temp and output folders: the joined
// track, the converted music and the converter's old partial name, the partial video, the record.
// None is written through: the user's file stays as it was, and the video is made with its sound.
TEST(MakeVideoRunFaults, LinksAtTheRunsNamesAreNeverWrittenThrough)
{
    const QString dir = TestTempFolder("run_links");
    const QString temp = dir + "/temp", user = dir + "/thesis.txt";
    QDir().mkpath(temp);
    const QByteArray mine = "the user's thesis";
    ASSERT_TRUE(WriteAll(user, mine));
    const QStringList links = {temp + "/show.mp2",          temp + "/default.mp2",
                               temp + "/default.mp2.part",  temp + "/default~1.mp2.part",
                               temp + "/" + kRunRecordName, PartialVideoName(dir + "/out.mpg")};
    for (const QString& link : links)
        ASSERT_TRUE(QFile::link(user, link)) << link.toStdString();
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
    CMakeVideoRequest request = RequestFor(dir, temp, {picture}, {dir + "/out.mpg"});
    request.m_music.push_back({TestProgramFolder + "/menu_pic/default.mp3", temp + "/default.mp2", 2});
    CMakeVideoRun run(request);
    const CMakeVideoResult result = run.Run();
    EXPECT_EQ(result.m_nResult, 0) << result.m_strMessage.toStdString();
    EXPECT_EQ(ReadAll(user), mine);
    EXPECT_FALSE(QFileInfo(dir + "/out.mpg").isSymLink());
    EXPECT_GT(VideoFrames(dir + "/out.mpg"), 0);
    EXPECT_TRUE(ProbeMedia(dir + "/out.mpg").Find("audio"));
    for (const QString& path : QDir(temp).entryList(QDir::Files | QDir::Hidden | QDir::System))
        EXPECT_TRUE(QFileInfo(temp + "/" + path).isSymLink()) << "a run file stayed: " << path.toStdString();
}

// A run killed while it converts the music (a file-size limit kills it as its files grow) leaves
// its partial files. The next run on the temp folder removes every one of them, and its own too;
// the next start (the reclaim of the runs listed in the registry) removes them and the unsaved
// project's folders the killed run left empty.
TEST(MakeVideoRunFaults, WhatAKilledRunLeftGoesAtTheNextRunOrStart)
{
#ifdef TM_NONROOT_UNDER_TSAN
    GTEST_SKIP() << "ThreadSanitizer ends a forked child that starts threads";
#endif
    for (const bool nextRun : {true, false}) {
        SCOPED_TRACE(nextRun ? "next run" : "next start");
        const QString dir = TestTempFolder(nextRun ? "run_killed_next_run" : "run_killed_next_start");
        const QString project = dir + "/Project_1", temp = project + "/temp", output = project + "/Output";
        const QString registry = dir + "/.runs.files";
        QDir().mkpath(temp);
        QDir().mkpath(output);
        const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
        CMakeVideoRequest request = RequestFor(output, temp, {picture}, {output + "/out.mpg"});
        request.m_music.push_back({TestProgramFolder + "/menu_pic/default.mp3", temp + "/default.mp2", 2});
        request.m_strRunRegistry = registry;
        request.m_ownFolders = QStringList{project, temp, output};
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit limit{12000, 12000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            CMakeVideoRun run(request);
            run.Run();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the run was not cut short";
        const auto left = [&](const QString& folder) {
            QStringList names;
            QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                names << QDir(dir).relativeFilePath(it.next());
            names.sort();
            return names.join(' ').toStdString();
        };
        ASSERT_NE(left(temp), "") << "the killed run left nothing to remove";
        ASSERT_TRUE(QFile::exists(registry));

        if (nextRun) {
            CMakeVideoRun next(RequestFor(output, temp, {picture}, {output + "/next.mpg"}));
            EXPECT_EQ(next.Run().m_nResult, 0);
            EXPECT_EQ(left(temp), "");
            EXPECT_EQ(left(output), "Project_1/Output/next.mpg");
        } else {
            const QStringList removed = ReclaimKilledRuns(registry);
            EXPECT_FALSE(removed.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(project)) << left(project);
            EXPECT_FALSE(QFile::exists(registry));
            EXPECT_TRUE(ReclaimKilledRuns(registry).isEmpty());
        }
    }
}

// A full disk: the encoder's error ends the slideshow, its partial file goes and nothing takes the
// final name; the result names the slideshow.
TEST(MakeVideoRunFaults, FullDiskKeepsNoVideo)
{
    const QString dir = TestTempFolder("run_fulldisk");
    const QString small = dir + "/small";
    QDir().mkpath(small);
    if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=96k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
    CMakeVideoRun run(RequestFor(small, dir + "/temp", {picture, picture, picture}, {small + "/full.mpg"}));
    const CMakeVideoResult result = run.Run();
    const QStringList left = FilesIn(small);
    ::umount(QFile::encodeName(small).constData());

    EXPECT_NE(result.m_nResult, 0);
    EXPECT_NE(result.m_nResult, 2);
    EXPECT_EQ(result.m_nFailedSlideshow, 0);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    EXPECT_TRUE(FilesIn(dir + "/temp").isEmpty()) << "the joined track goes too";
}

// A stop in the middle of the second slideshow: the first video is kept, the second leaves no file
// under its name, the third is not reached; the result names the second.
TEST(MakeVideoRunFaults, StoppedSlideshowLeavesNoFinalFile)
{
    const QString dir = TestTempFolder("run_stopped");
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
    CMakeVideoRequest request = RequestFor(dir, dir + "/temp", {picture, picture},
                                           {dir + "/v0.mpg", dir + "/v1.mpg", dir + "/v2.mpg"});
    request.m_nParallel = 1; // one after another; several at once: tests/render/parallelrun_test.cpp
    CMakeVideoRun run(request);
    run.SetProgress([&](int slideshow, int) {
        if (slideshow == 1) run.RequestStop();
    });
    const CMakeVideoResult result = run.Run();
    EXPECT_EQ(result.m_nResult, 2);
    EXPECT_EQ(result.m_nFailedSlideshow, 1);
    ASSERT_EQ(result.m_slideshows.size(), 2u);
    EXPECT_EQ(result.m_slideshows[1].m_nResult, 2);
    EXPECT_GT(VideoFrames(dir + "/v0.mpg"), 0);
    EXPECT_EQ(FilesIn(dir), (QStringList{"a.jpg", "v0.mpg"}));
    EXPECT_TRUE(FilesIn(dir + "/temp").isEmpty());
}

// A second run on the temp folder of a run in progress refuses to start and touches nothing; the
// first run's video is complete.
TEST(MakeVideoRunFaults, SecondRunOnOneTempFolderRefuses)
{
    const QString dir = TestTempFolder("run_twice");
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
    CMakeVideoRun first(RequestFor(dir, dir + "/temp", {picture, picture}, {dir + "/first.mpg"}));
    CMakeVideoRun second(RequestFor(dir, dir + "/temp", {picture}, {dir + "/second.mpg"}));
    CMakeVideoResult refused;
    bool tried = false;
    first.SetProgress([&](int, int) {
        if (!tried) refused = second.Run();
        tried = true;
    });
    const CMakeVideoResult result = first.Run();
    ASSERT_TRUE(tried);
    EXPECT_EQ(refused.m_nResult, 1);
    EXPECT_TRUE(refused.m_slideshows.empty());
    EXPECT_TRUE(refused.m_strMessage.contains(dir + "/temp")) << refused.m_strMessage.toStdString();
    EXPECT_FALSE(QFile::exists(dir + "/second.mpg"));
    ASSERT_EQ(result.m_nResult, 0);
    EXPECT_EQ(VideoFrames(dir + "/first.mpg"), result.m_slideshows[0].m_nFrames);

    // Once the first has ended, the folder is free again.
    CMakeVideoRun third(RequestFor(dir, dir + "/temp", {picture}, {dir + "/second.mpg"}));
    EXPECT_EQ(third.Run().m_nResult, 0);
}

// A run killed as it made its lock (nothing or part of its process id written) leaves a lock file no
// one holds: the next run on the folder goes ahead.
TEST(MakeVideoRunFaults, LockFileOfAKilledRunDoesNotHoldTheFolder)
{
    const QString dir = TestTempFolder("run_dead_lock");
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
    for (const QByteArray& left : {QByteArray(), QByteArray("12")}) {
        QDir().mkpath(dir + "/temp");
        ASSERT_TRUE(WriteAll(dir + "/temp/" + kRunLockName, left));
        CMakeVideoRun run(RequestFor(dir, dir + "/temp", {picture}, {dir + "/out.mpg"}));
        const CMakeVideoResult result = run.Run();
        EXPECT_EQ(result.m_nResult, 0)
            << "lock file \"" << left.toStdString() << "\": " << result.m_strMessage.toStdString();
        EXPECT_GT(VideoFrames(dir + "/out.mpg"), 0);
        EXPECT_FALSE(QFileInfo::exists(dir + "/temp/" + kRunLockName));
    }
    // A link where the lock goes is not followed: the run says why it cannot lock the folder.
    ASSERT_TRUE(WriteAll(dir + "/mine.txt", "mine"));
    ASSERT_TRUE(QFile::link(dir + "/mine.txt", dir + "/temp/" + kRunLockName));
    CMakeVideoRun linked(RequestFor(dir, dir + "/temp", {picture}, {dir + "/linked.mpg"}));
    const CMakeVideoResult refused = linked.Run();
    EXPECT_EQ(refused.m_nResult, 1);
    EXPECT_TRUE(refused.m_strMessage.startsWith("Can not lock the temp folder " + dir + "/temp: "))
        << refused.m_strMessage.toStdString();
    EXPECT_EQ(ReadAll(dir + "/mine.txt"), "mine");
    EXPECT_FALSE(QFileInfo::exists(dir + "/linked.mpg"));
    // A hard link there is a second name of the user's file: the run locks a new file of its own.
    ASSERT_TRUE(QFile::remove(dir + "/temp/" + kRunLockName));
    ASSERT_EQ(::link(QFile::encodeName(dir + "/mine.txt").constData(),
                     QFile::encodeName(dir + "/temp/" + kRunLockName).constData()),
              0);
    CMakeVideoRun hardLinked(RequestFor(dir, dir + "/temp", {picture}, {dir + "/hard.mpg"}));
    const CMakeVideoResult made = hardLinked.Run();
    EXPECT_EQ(made.m_nResult, 0) << made.m_strMessage.toStdString();
    EXPECT_EQ(ReadAll(dir + "/mine.txt"), "mine");
    EXPECT_GT(VideoFrames(dir + "/hard.mpg"), 0);
}

// Two slideshows encoded at once by the real module: each video byte for byte what the
// one-after-another run makes of it.
TEST(MakeVideoRunFaults, TwoAtOnceMakeTheFilesOneAfterAnotherMakes)
{
    const QString dir = TestTempFolder("run_two_at_once");
    const QString a = WriteNoisyPicture(dir + "/a.jpg", 1), b = WriteNoisyPicture(dir + "/b.jpg", 2);
    const QStringList videos = {dir + "/v0.mpg", dir + "/v1.mpg"};
    CMakeVideoRequest request = RequestFor(dir, dir + "/temp", {a, b, a}, videos);
    request.m_slideshows[1].m_show.m_pictures.pop_back();
    request.m_slideshows[1].m_show.m_pictures[0].m_nSingleEffect = 7;
    std::vector<QByteArray> alone;
    for (int parallel : {1, 2}) {
        request.m_nParallel = parallel;
        CMakeVideoRun run(request);
        const CMakeVideoResult result = run.Run();
        ASSERT_EQ(result.m_nResult, 0) << parallel;
        for (int i = 0; i < 2; ++i) {
            const QByteArray bytes = ReadAll(videos[i]);
            ASSERT_GT(VideoFrames(videos[i]), 0);
            if (parallel == 1)
                alone.push_back(bytes);
            else
                EXPECT_EQ(bytes, alone[size_t(i)]) << "slideshow " << i;
            QFile::remove(videos[i]);
        }
    }
    EXPECT_NE(alone[0], alone[1]);
}

// A disk that fills while two slideshows encode at once: the run fails (not as a stop); the first
// failing slideshow and every later one leave nothing, an earlier one is complete, no partial file
// and no working file is left.
TEST(MakeVideoRunFaults, FullDiskWhileTwoEncodeAtOnce)
{
    const QString dir = TestTempFolder("run_fulldisk_two");
    const QString small = dir + "/small";
    QDir().mkpath(small);
    if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=640k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1),
                  other = WriteNoisyPicture(dir + "/b.jpg", 2);
    CMakeVideoRequest request = RequestFor(small, dir + "/temp", {picture, other, picture, other},
                                           {small + "/v0.mpg", small + "/v1.mpg"});
    request.m_nParallel = 2;
    std::mutex mutex;
    std::condition_variable started;
    std::set<int> encoding;
    CMakeVideoRun run(request);
    run.SetProgress([&](int slideshow, int) {
        std::unique_lock<std::mutex> lock(mutex);
        encoding.insert(slideshow);
        started.notify_all();
        // The first holds its frames until the second has begun, so that both encode before the
        // disk fills however a loaded machine schedules them.
        if (slideshow == 0)
            started.wait_for(lock, std::chrono::seconds(30), [&] { return encoding.count(1) > 0; });
    });
    const CMakeVideoResult result = run.Run();
    const QStringList left = FilesIn(small);
    const CProbeResult first = ProbeMedia(small + "/v0.mpg");
    ::umount(QFile::encodeName(small).constData());

    EXPECT_EQ(encoding.size(), 2u) << "both encoded before the disk was full";
    EXPECT_NE(result.m_nResult, 0);
    EXPECT_NE(result.m_nResult, 2);
    ASSERT_TRUE(result.m_nFailedSlideshow == 0 || result.m_nFailedSlideshow == 1)
        << result.m_nFailedSlideshow;
    ASSERT_EQ(int(result.m_slideshows.size()), result.m_nFailedSlideshow + 1);
    if (result.m_nFailedSlideshow == 0) {
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    } else {
        EXPECT_EQ(left, QStringList{"v0.mpg"});
        EXPECT_TRUE(first.m_bOk);
    }
    EXPECT_TRUE(FilesIn(dir + "/temp").isEmpty()) << "the joined track goes too";
}

// A run killed 3 s in left its partial video, its joined track and its lock. The next run on the
// folder takes the stale lock over, removes those files (and logs them), keeps the user's files
// beside them, and makes its video.
TEST(MakeVideoRunFaults, ARunAfterAKilledOneRemovesWhatThatRunLeft)
{
    const QString dir = TestTempFolder("run_after_kill");
    const QString temp = dir + "/temp";
    const QStringList left = MakeKilledRun(temp, {temp + "/show.mp2", dir + "/out.tavinmorvane-part.mpg"});
    ASSERT_EQ(left, (QStringList{temp + "/show.mp2", dir + "/out.tavinmorvane-part.mpg"}));
    ASSERT_TRUE(WriteAll(temp + "/recording.mp2", "mine"));
    ASSERT_TRUE(WriteAll(dir + "/old.tavinmorvane-part.mpg", "mine too"));
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
    SetLogFile(dir + "/run.log");
    CMakeVideoRun run(RequestFor(dir, temp, {picture}, {dir + "/out.mpg"}));
    const CMakeVideoResult result = run.Run();
    SetLogFile(QString());
    ASSERT_EQ(result.m_nResult, 0) << result.m_strMessage.toStdString();
    EXPECT_EQ(result.m_strJoinedTrack, temp + "/show.mp2") << "the name is free again";
    EXPECT_EQ(FilesIn(temp), QStringList{"recording.mp2"});
    EXPECT_EQ(FilesIn(dir), (QStringList{"a.jpg", "old.tavinmorvane-part.mpg", "out.mpg", "run.log"}));
    EXPECT_FALSE(QFileInfo::exists(temp + "/" + kRunRecordName));
    EXPECT_FALSE(QFileInfo::exists(temp + "/" + kRunLockName));
    EXPECT_GT(VideoFrames(dir + "/out.mpg"), 0);
    const QString log = QString::fromUtf8(ReadAll(dir + "/run.log"));
    EXPECT_TRUE(log.contains("ended early: " + dir + "/out.tavinmorvane-part.mpg")) << log.toStdString();
}

// An output folder, temp folder or music file whose name reads as an address is refused by name
// before anything is made: the run ends failed, nothing reaches the listener, and no folder of
// such a name appears beside the current one.
TEST(MakeVideoRunFaults, NamesWithASchemeAreRefusedByName)
{
    CLoopbackListener listener;
    ASSERT_NE(listener.Port(), 0);
    const QString dir = TestTempFolder("run_scheme");
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
    const QString here = dir + "/current";
    ASSERT_TRUE(QDir().mkpath(here));
    const QString before = QDir::currentPath();
    QDir::setCurrent(here);
    const QString names[] = {listener.Url("udp"),        listener.Url("tcp"),
                             listener.Url("http", "/x"), "concat:" + listener.Url("tcp"),
                             "file:" + dir + "/out",     "pipe:1"};
    enum class Where
    {
        Output,
        Temp,
        Music
    };
    for (const QString& name : names) {
        for (Where where : {Where::Output, Where::Temp, Where::Music}) {
            SCOPED_TRACE(name.toStdString() + " as " + std::to_string(int(where)));
            CMakeVideoRequest request = RequestFor(dir, dir + "/temp", {picture}, {dir + "/v.mpg"});
            if (where == Where::Output) {
                request.m_strOutputFolder = name;
                request.m_slideshows[0].m_strVideoFile = name + "/v.mpg";
            } else if (where == Where::Temp) {
                request.m_strJoinedTrack = name + "/show.mp2";
            } else {
                request.m_music = {{name, dir + "/temp/music.mp2", 3}};
            }
            CMakeVideoRun run(request);
            const CMakeVideoResult result = run.Run();
            EXPECT_EQ(result.m_nResult, kRunFailed);
            EXPECT_TRUE(result.m_strMessage.contains(name)) << result.m_strMessage.toStdString();
            EXPECT_TRUE(result.m_slideshows.empty());
            EXPECT_FALSE(listener.Reached(0));
        }
    }
    QDir::setCurrent(before);
    EXPECT_FALSE(listener.Reached(200)) << "a connection or datagram reached 127.0.0.1:" << listener.Port();
    EXPECT_TRUE(QDir(here).isEmpty()) << QDir(here).entryList().join(' ').toStdString();
    EXPECT_EQ(FilesIn(dir), QStringList{"a.jpg"});
    EXPECT_FALSE(QFileInfo::exists(dir + "/temp/" + kRunLockName));
}

namespace {

// Television frame sizes are shown at the aspect setting: the stream says 4:3 or 16:9 (MPEG-1 its
// nearest pel aspect code), the frames are composed for it, and a round disc in the photo is round
// in a decoded frame shown at the stream's display aspect. Other sizes keep square pixels.
struct DisplayAspectCase
{
    const char* name;
    const char* ext;
    CProfileTexts profile;
    int aspectSetting;
    const char* sampleAspect; // what ffprobe says exactly; null where the codec rounds it
    double displayAspect;
    double tolerance; // of the display aspect, relative
};

void PrintTo(const DisplayAspectCase& c, std::ostream* os)
{
    *os << c.name;
}

const CProfileTexts DvdNtsc = {"mpeg2video", "720x480", "6000", "29.97", "mp2", "224", "48000", "2"};
const CProfileTexts DvdNtscSmall = {"mpeg2video", "352x240", "4000", "29.97", "mp2", "224", "48000", "2"};
const CProfileTexts DvdPal = {"mpeg2video", "720x576", "6000", "25", "mp2", "224", "48000", "2"};
const CProfileTexts VcdPal = {"mpeg1video", "352x288", "1150", "25", "mp2", "224", "44100", "2"};
const CProfileTexts AviNtsc = {"xvid", "720x480", "1500", "29.97", "mp3", "128", "44100", "2"};
const CProfileTexts AviSquare = {"xvid", "640x480", "1500", "25", "mp3", "128", "44100", "2"};
const CProfileTexts Mp4Pal = {"libx264", "720x576", "2000", "25", "aac", "128", "48000", "2"};

const DisplayAspectCase DisplayAspectCases[] = {
    {"DvdNtsc4x3", "mpg", DvdNtsc, 0, "8:9", 4.0 / 3, 1e-6},
    {"DvdNtsc16x9", "mpg", DvdNtsc, 1, "32:27", 16.0 / 9, 1e-6},
    {"DvdNtscSmall16x9", "mpg", DvdNtscSmall, 1, "40:33", 16.0 / 9, 1e-6},
    {"DvdPal4x3", "mpg", DvdPal, 0, "16:15", 4.0 / 3, 1e-6},
    {"DvdPal16x9", "mpg", DvdPal, 1, "64:45", 16.0 / 9, 1e-6},
    {"VcdNtsc4x3", "mpg", VcdProfile, 0, nullptr, 4.0 / 3, 0.005},
    {"VcdNtsc16x9", "mpg", VcdProfile, 1, nullptr, 16.0 / 9, 0.025},
    {"VcdPal4x3", "mpg", VcdPal, 0, nullptr, 4.0 / 3, 0.005},
    {"VcdPal16x9", "mpg", VcdPal, 1, nullptr, 16.0 / 9, 0.025},
    {"AviNtsc4x3", "avi", AviNtsc, 0, "8:9", 4.0 / 3, 1e-6},
    {"Mp4Pal16x9", "mp4", Mp4Pal, 1, "64:45", 16.0 / 9, 1e-6},
    {"AviSquareAt16x9", "avi", AviSquare, 1, "1:1", 4.0 / 3, 1e-6},
};

class DisplayAspectTest : public testing::TestWithParam<DisplayAspectCase>
{
};

TEST_P(DisplayAspectTest, StreamSaysTheAspectAndDiscsStayRound)
{
    const DisplayAspectCase& c = GetParam();
    const QString dir = TestTempFolder(QString("aspect_") + c.name);
    QImage disc(640, 480, QImage::Format_RGB32);
    disc.fill(Qt::black);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (std::hypot(x + 0.5 - 320, y + 0.5 - 240) <= 220) disc.setPixel(x, y, 0xffffffffu);
    const QString picture = dir + "/disc.png";
    ASSERT_TRUE(WritePicture(picture, disc));
    const QString video = dir + "/disc." + c.ext;
    CMakeVideoRequest request = RequestFor(dir, dir + "/temp", {picture}, {video});
    request.m_profile = c.profile;
    request.m_nAspectRatio = c.aspectSetting;
    request.m_slideshows[0].m_show.m_pictures[0].m_nSingleEffect = kImageEffectNone;
    CMakeVideoRun run(request);
    ASSERT_EQ(run.Run().m_nResult, 0);

    const CProbeResult probe = ProbeMedia(video);
    ASSERT_TRUE(probe.m_bOk);
    const CProbeStream* stream = probe.Find("video");
    ASSERT_NE(stream, nullptr);
    if (c.sampleAspect) {
        EXPECT_EQ(stream->m_strSampleAspect, c.sampleAspect);
    }
    const double dar = stream->DisplayAspect();
    EXPECT_NEAR(dar, c.displayAspect, c.displayAspect * c.tolerance)
        << "SAR " << stream->m_strSampleAspect.toStdString() << " DAR "
        << stream->m_strDisplayAspect.toStdString();

    // A frame after the opening fade, its disc measured on the luma plane.
    const int W = stream->m_nWidth, H = stream->m_nHeight;
    const QByteArray frame = DecodeVideoFrameI420(video, 40, W, H);
    ASSERT_EQ(frame.size(), W * H * 3 / 2);
    int left = W, right = -1, top = H, bottom = -1;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (uchar(frame[y * W + x]) <= 128) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    ASSERT_GT(bottom - top, H / 2) << "no disc in the frame";
    const double shown = (right - left + 1) * (dar * H / W) / (bottom - top + 1);
    EXPECT_NEAR(shown, 1.0, 0.01) << "disc of " << right - left + 1 << " x " << bottom - top + 1 << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Profiles, DisplayAspectTest, testing::ValuesIn(DisplayAspectCases),
                         [](const testing::TestParamInfo<DisplayAspectCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// A plain file where a folder is wanted: nothing can be made below it.
QString Blocker(const QString& dir)
{
    const QString path = dir + "/blocker";
    WriteAll(path, "a file, not a folder");
    return path;
}

} // namespace

// A folder the run cannot make fails the run with the folder and the system's reason, and the log
// tells only what happened.
TEST(MakeVideoRunFaults, FolderThatCannotBeMadeIsNamedWithItsReason)
{
    const struct
    {
        const char* name;
        bool output; // the output folder, else the temp folder
    } cases[] = {{"output", true}, {"temp", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = TestTempFolder(QString("run_folder_%1").arg(c.name));
        const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
        const QString folder = Blocker(dir) + "/" + c.name;
        SetLogFile(dir + "/run.log");
        CMakeVideoRequest request;
        if (c.output) {
            CProjectDocument doc;
            ASSERT_EQ(doc.AddSlideshow("show"), 0);
            ASSERT_EQ(doc.GetSlideshow(0)->AddImage(picture, doc.m_defaultSetting), 0);
            doc.m_defaultSetting.m_strTempFolder = dir + "/temp";
            request = MakeVideoRequestOf(doc, folder);
            const CMakeVideoRequest usable =
                RequestFor(dir, dir + "/temp", {picture}, {folder + "/show.mpg"});
            request.m_profile = usable.m_profile;
            request.m_bHasProfile = true;
            request.m_strAppFolder = usable.m_strAppFolder;
            request.m_musicSettings = usable.m_musicSettings;
        } else {
            request = RequestFor(dir, folder, {picture}, {dir + "/show.mpg"});
        }
        CMakeVideoRun run(request);
        const CMakeVideoResult result = run.Run();
        SetLogFile(QString());
        EXPECT_EQ(result.m_nResult, kRunFailed);
        EXPECT_TRUE(result.m_strMessage.startsWith("Can not create the folder " + folder + ": "))
            << result.m_strMessage.toStdString();
        EXPECT_TRUE(result.m_strMessage.contains("Not a directory")) << result.m_strMessage.toStdString();
        const QString log = QString::fromUtf8(ReadAll(dir + "/run.log"));
        EXPECT_TRUE(log.contains(result.m_strMessage)) << log.toStdString();
        EXPECT_FALSE(log.contains("Another make-video run")) << log.toStdString();
        EXPECT_FALSE(log.contains("Created output directory " + folder)) << log.toStdString();
        EXPECT_FALSE(log.contains("Begin make Video files process")) << "the run did not start";
    }
}

// A music file that is gone (deleted after Open) or holds no audio: the run fails naming the file
// and the reason, in the result and in the log.
TEST(MakeVideoRunFaults, MusicFileThatCannotBeConvertedIsNamed)
{
    const QString dir = TestTempFolder("run_music_gone");
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
    WriteAll(dir + "/noise.mp3", QByteArray(4096, 'x'));
    const struct
    {
        QString music;
        QString reason;
    } cases[] = {
        {dir + "/deleted.mp3", "No such file or directory"},
        {dir + "/noise.mp3", "it holds no audio that can be decoded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.music.toStdString());
        QFile::remove(dir + "/run.log");
        SetLogFile(dir + "/run.log");
        CMakeVideoRequest request = RequestFor(dir, dir + "/temp", {picture}, {dir + "/show.mpg"});
        request.m_music.push_back({c.music, dir + "/temp/music.mp2", 3});
        CMakeVideoRun run(request);
        const CMakeVideoResult result = run.Run();
        SetLogFile(QString());
        EXPECT_NE(result.m_nResult, kRunSucceeded);
        EXPECT_EQ(result.m_strMessage, "Can not convert the music file " + c.music + ": " + c.reason);
        const QString log = QString::fromUtf8(ReadAll(dir + "/run.log"));
        EXPECT_TRUE(log.contains(result.m_strMessage)) << log.toStdString();
        EXPECT_FALSE(QFile::exists(dir + "/show.mpg"));
        // The encode begun beside the music is given up: no slideshow result, line or file of it.
        EXPECT_TRUE(result.m_slideshows.empty());
        EXPECT_FALSE(log.contains("Begin make Slideshow video")) << log.toStdString();
        EXPECT_EQ(FilesIn(dir), QStringList({"a.jpg", "noise.mp3", "run.log"}));
        EXPECT_TRUE(FilesIn(dir + "/temp").filter("show").isEmpty())
            << FilesIn(dir + "/temp").join(' ').toStdString();
    }
}

// A temp disk that fills while the music is converted: the run names the converted file and the
// system's reason, and makes no video.
TEST(MakeVideoRunFaults, FullTempDiskDuringTheMusicSaysWhy)
{
    const QString dir = TestTempFolder("run_music_fulltemp");
    const QString temp = dir + "/temp";
    QDir().mkpath(temp);
    if (::mount("tmpfs", QFile::encodeName(temp).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
    CMakeVideoRequest request = RequestFor(dir, temp, {picture}, {dir + "/show.mpg"});
    request.m_music.push_back({TestProgramFolder + "/menu_pic/default.mp3", temp + "/music.mp2", 32});
    CMakeVideoRun run(request);
    const CMakeVideoResult result = run.Run();
    const QStringList left = FilesIn(temp);
    ::umount(QFile::encodeName(temp).constData());
    EXPECT_NE(result.m_nResult, kRunSucceeded);
    // The file the converter was writing, in the run's own music folder.
    const QString written = temp + "/" + QLatin1String(kRunMusicFolderName) + "/music.mp2";
    EXPECT_EQ(
        result.m_strMessage.toStdString(),
        ("Can not write the converted music file " + written + ": No space left on device").toStdString());
    EXPECT_FALSE(QFile::exists(dir + "/show.mpg"));
    EXPECT_TRUE(left.filter("music").isEmpty()) << left.join(' ').toStdString();
}

// The encodes begin while the music is made, yet the log reads as the run's steps one after
// another: the music's end, then each slideshow from its beginning to its end.
TEST(MakeVideoRunMusic, LogReadsTheMusicBeforeTheSlideshows)
{
    const QString dir = TestTempFolder("run_log_order");
    const QString a = WriteNoisyPicture(dir + "/a.jpg", 1), b = WriteNoisyPicture(dir + "/b.jpg", 2);
    QFile::remove(dir + "/run.log");
    SetLogFile(dir + "/run.log");
    CMakeVideoRequest request = RequestFor(dir, dir + "/temp", {a, b}, {dir + "/v0.mpg", dir + "/v1.mpg"});
    request.m_music.push_back({TestProgramFolder + "/menu_pic/default.mp3", dir + "/temp/music.mp2", 3});
    request.m_nParallel = 2;
    CMakeVideoRun run(request);
    // The bar moves only once the music is there.
    std::atomic<int> calls{0};
    std::atomic<bool> progressBeforeMusic{false};
    run.SetProgress([&](int, int) {
        if (calls++ == 0 && !ReadAll(dir + "/run.log").contains("End make slideshow audio"))
            progressBeforeMusic = true;
    });
    const CMakeVideoResult result = run.Run();
    SetLogFile(QString());
    EXPECT_GT(calls, 0);
    EXPECT_FALSE(progressBeforeMusic);
    ASSERT_EQ(result.m_nResult, kRunSucceeded) << result.m_strMessage.toStdString();
    ASSERT_EQ(result.m_slideshows.size(), 2u);
    const QString log = QString::fromUtf8(ReadAll(dir + "/run.log"));
    const QStringList steps = {
        "Begin make slideshow audio",         "End make slideshow audio return value:0",
        "Begin make Slideshow video index:0", "End make Slideshow return value:0",
        "Begin make Slideshow video index:1", "End make Slideshow return value:0"};
    qsizetype at = 0;
    for (const QString& step : steps) {
        const qsizetype found = log.indexOf(step, at);
        ASSERT_GE(found, at) << step.toStdString() << " in order in:\n" << log.toStdString();
        at = found + step.size();
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(VideoFrames(request.m_slideshows[size_t(i)].m_strVideoFile), 0);
}

// Profile values that the program or the encoder cannot use fail the video with the value and
// why, in the result and in the log; no video is left.
TEST(MakeVideoRunFaults, ValuesTheEncoderRefusesAreNamed)
{
    const QString dir = TestTempFolder("run_refused_values");
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
    const struct
    {
        ProfileParameterIndex parameter;
        const char* value;
        const char* why;
    } cases[] = {
        {kProfileVideoSize, "1280x720",
         "the output profile's frame size 1280x720 is not one this program makes"},
        {kProfileVideoSize, "721x481",
         "the output profile's frame size 721x481 is not one this program makes"},
        {kProfileVideoFrameRate, "0", "the video frame rate \"0\" is not one the encoder can use"},
        {kProfileVideoBitRate, "0", "the video bit rate \"0\" is not one the encoder can use"},
        {kProfileVideoBitRate, "6000k5", "the video bit rate \"6000k5\" is not one the encoder can use"},
        {kProfileAudioBitRate, "224x", "the audio bit rate \"224x\" is not one the encoder can use"},
        {kProfileSampleRate, "1", "the sample rate \"1\" is not one the encoder can use"},
        {kProfileVideoCodec, "foo", "there is no video codec \"foo\""},
        {kProfileAudioCodec, "foo", "there is no audio codec \"foo\""},
        {kProfileChannel, "12", "the channel count \"12\" is not one the encoder can use"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QFile::remove(dir + "/run.log");
        SetLogFile(dir + "/run.log");
        CMakeVideoRequest request = RequestFor(dir, dir + "/temp", {picture}, {dir + "/show.mpg"});
        request.m_profile[c.parameter] = c.value;
        CMakeVideoRun run(request);
        const CMakeVideoResult result = run.Run();
        SetLogFile(QString());
        EXPECT_NE(result.m_nResult, kRunSucceeded);
        EXPECT_EQ(result.m_strMessage.toStdString(),
                  ("Can not make the video " + dir + "/show.mpg: " + c.why).toStdString());
        const QString log = QString::fromUtf8(ReadAll(dir + "/run.log"));
        EXPECT_TRUE(log.contains(result.m_strMessage)) << log.toStdString();
        EXPECT_EQ(FilesIn(dir), QStringList{"a.jpg"} << "run.log");
    }
}

// An output folder the user may not write to (the run as a user who is not root): the run fails
// naming the file it could not create and the system's reason, in the result and the log.
TEST(MakeVideoRunFaults, OutputFolderWithoutWritePermissionSaysWhy)
{
    const QString dir = NonRootTestFolder("run_no_write");
    ASSERT_FALSE(dir.isEmpty());
    const QString picture = WriteNoisyPicture(dir + "/a.jpg", 1);
    const QString output = dir + "/out", temp = dir + "/temp";
    ASSERT_TRUE(QDir().mkpath(output) && QDir().mkpath(temp));
    ASSERT_TRUE(QFile::setPermissions(output, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    QFile::setPermissions(temp, QFileDevice::Permissions(0x7777));
    QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
    const CNonRootRun child = RunAsNonRoot(
        [&] {
            SetLogFile(dir + "/run.log");
            CMakeVideoRun run(RequestFor(output, temp, {picture}, {output + "/keep.mpg"}));
            const CMakeVideoResult result = run.Run();
            SetLogFile(QString());
            return QByteArray::number(result.m_nResult) + "\n" + result.m_strMessage.toUtf8();
        },
        true, {TestProgramFolder});
    if (child.m_bSkipped) GTEST_SKIP() << child.m_strSkip.toStdString();
    ASSERT_TRUE(child.m_bExited);
    const QString message = QString::fromUtf8(child.m_output.mid(child.m_output.indexOf('\n') + 1));
    EXPECT_TRUE(child.m_output.startsWith(QByteArray::number(kRunFailed) + "\n"))
        << child.m_output.toStdString();
    EXPECT_EQ(message.toStdString(),
              ("Can not create the file " + output + "/keep.tavinmorvane-part.mpg: Permission denied")
                  .toStdString());
    const QString log = QString::fromUtf8(ReadAll(dir + "/run.log"));
    EXPECT_TRUE(log.contains(message)) << log.toStdString();
    EXPECT_TRUE(QDir(output).isEmpty());
}

namespace {

// An MP3 of `seconds` of tone (44.1 kHz stereo, constant rate, no tags), empty on failure.
QByteArray ToneMp3(const QString& dir, const QString& name, double seconds, int kbit, bool xing)
{
    const QString path = dir + "/" + name;
    bool ok = false;
    RunTool("ffmpeg",
            {"-v",
             "error",
             "-y",
             "-f",
             "lavfi",
             "-i",
             QString("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds),
             "-ac",
             "2",
             "-c:a",
             "libmp3lame",
             "-b:a",
             QString("%1k").arg(kbit),
             "-write_xing",
             xing ? "1" : "0",
             "-id3v2_version",
             "0",
             "-f",
             "mp3",
             path},
            &ok);
    return ok ? ReadAll(path) : QByteArray();
}

// 5 s of tone whose header misleads: a rate that changes after the first frame without the
// table that says so (the length is guessed from the first frame's rate), or a table that
// claims 10 hours.
QString MisleadingMp3(const QString& dir, bool tenHours)
{
    const QString path = dir + (tenHours ? "/tenhours.mp3" : "/vbr.mp3");
    QByteArray bytes;
    if (tenHours) {
        bytes = ToneMp3(dir, "cbr.mp3", 5, 128, true);
        const qsizetype tag = std::max(bytes.indexOf("Info"), bytes.indexOf("Xing"));
        if (tag < 0 || tag > 200 || !(bytes[tag + 7] & 1)) return {};
        const quint32 frames = 36000u * 44100u / 1152u;
        for (int i = 0; i < 4; ++i)
            bytes[tag + 8 + i] = char((frames >> (24 - 8 * i)) & 0xFF);
    } else {
        bytes = ToneMp3(dir, "low.mp3", 1, 32, false) + ToneMp3(dir, "high.mp3", 4, 320, false);
    }
    return !bytes.isEmpty() && WriteAll(path, bytes) ? path : QString();
}

// The loudness (RMS of 16-bit samples) of the video's music between two times.
double Loudness(const QString& video, double from, double to)
{
    bool ok = false;
    const QByteArray pcm =
        RunTool("ffmpeg",
                {"-v", "error", "-i", video, "-vn", "-ss", QString::number(from), "-t",
                 QString::number(to - from), "-ac", "1", "-ar", "8000", "-f", "s16le", "-"},
                &ok);
    if (!ok || pcm.size() < 2) return -1;
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    double sum = 0;
    for (qsizetype i = 0; i < pcm.size() / 2; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(pcm.size() / 2));
}

} // namespace

// A 5 s song whose header claims another length: "Loop audio" repeats it to the video's end, and
// without looping it is padded with silence after it; either way the music lasts as the video.
TEST(MakeVideoRunMusic, LoopAndPaddingFollowTheConvertedTracksRealLength)
{
    const QString dir = TestTempFolder("run_music_length");
    const QStringList pictures = {WriteNoisyPicture(dir + "/a.jpg", 1), WriteNoisyPicture(dir + "/b.jpg", 2),
                                  WriteNoisyPicture(dir + "/c.jpg", 3), WriteNoisyPicture(dir + "/d.jpg", 4),
                                  WriteNoisyPicture(dir + "/e.jpg", 5), WriteNoisyPicture(dir + "/f.jpg", 6)};
    for (const bool tenHours : {false, true}) {
        const QString song = MisleadingMp3(dir, tenHours);
        ASSERT_FALSE(song.isEmpty()) << "ffmpeg could not make the song";
        const int claimed = QueryAudioLengthSeconds(TestProgramFolder, song);
        // What the project counts with: far from the song's 5 s.
        ASSERT_GE(claimed, tenHours ? 35000 : 10) << "the header does not mislead";
        for (const bool loop : {true, false}) {
            SCOPED_TRACE(std::string(tenHours ? "ten hours claimed" : "VBR without a table") +
                         (loop ? ", looped" : ", padded"));
            const QString video = dir + "/show.mpg";
            QFile::remove(video);
            CMakeVideoRequest request = RequestFor(dir, dir + "/temp", pictures, {video});
            request.m_musicSettings.m_bLoopAudio = loop;
            request.m_musicSettings.m_nTotalSeconds = 12;
            request.m_music.push_back({song, dir + "/temp/song.mp2", claimed});
            CMakeVideoRun run(request);
            const CMakeVideoResult result = run.Run();
            ASSERT_EQ(result.m_nResult, kRunSucceeded) << result.m_strMessage.toStdString();
            const CProbeResult probe = ProbeMedia(video);
            ASSERT_TRUE(probe.m_bOk);
            ASSERT_NE(probe.Find("video"), nullptr);
            ASSERT_NE(probe.Find("audio"), nullptr);
            const double length = probe.Find("video")->m_dDuration;
            EXPECT_GT(length, 11);
            EXPECT_NEAR(probe.Find("audio")->m_dDuration, length, 0.3);
            EXPECT_GT(Loudness(video, 1, 4), 1000) << "the song plays at the start";
            if (loop)
                EXPECT_GT(Loudness(video, length - 1.5, length - 0.5), 1000) << "looped to the end";
            else
                EXPECT_LT(Loudness(video, 6, length - 0.5), 50) << "silent after the song";
        }
    }
}
