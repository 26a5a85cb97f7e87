// Several slideshows of one make-video run encoded at once, through the frame-hash encoder module
// (one hash line per frame instead of a video): the same frames, results, log and folder as the
// one-after-another run; the first failure stops the later slideshows already running and leaves
// nothing of them; a stop ends every running encode within a frame.
#include "model/log.h"
#include "platform/module.h"
#include "render/makevideorun.h"
#include "support/mediaprobe.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const QString ProgramFolder = TM_PROGRAM_DIR;
const QString HashFolder = QString(TM_BINARY_DIR) + "/test-modules/hash";
const CProfileTexts SmallProfile = {"mpeg1video", "352x240", "1150", "29.97", "mp2", "224", "44100", "2"};

using PFN_HashEncoderFailAt = void (*)(const char* name, int frame, int value);

// The module the driver loads (the same handle), for its failure rule.
class CHashModule
{
public:
    CHashModule()
    {
        EXPECT_TRUE(m_module.Load(HashFolder + "/TavinEncoder.so"));
        m_pfnFailAt = m_module.Function<PFN_HashEncoderFailAt>("HashEncoderFailAt");
    }
    ~CHashModule() { FailAt("", -1, 0); }
    void FailAt(const char* name, int frame, int value)
    {
        if (m_pfnFailAt) m_pfnFailAt(name, frame, value);
    }

private:
    CModule m_module;
    PFN_HashEncoderFailAt m_pfnFailAt = nullptr;
};

// Slideshow i: pictures(i) pictures of the two menu pictures, every one with its own transition
// and motion effect, so that no two slideshows have the same frames.
CRenderSlideshow SlideshowOf(int seed, int pictures)
{
    CRenderSlideshow show;
    for (int p = 0; p < pictures; ++p) {
        CRenderPicture picture;
        picture.m_strTempFile = ProgramFolder + QString("/menu_pic/%1.jpg").arg((p + seed) % 2);
        picture.m_nStillTime = 1;
        picture.m_nTransitionTime = 1;
        picture.m_nSingleEffect = (seed * 5 + p * 3) % 20;
        picture.m_transition.m_nType = (seed * 7 + p) % 18;
        show.m_pictures.push_back(picture);
    }
    return show;
}

CMakeVideoRequest RequestFor(const QString& dir, const std::vector<int>& pictures, int parallel)
{
    CMakeVideoRequest request;
    for (int i = 0; i < int(pictures.size()); ++i)
        request.m_slideshows.push_back(
            {i, dir + QString("/v%1.mpg").arg(i), SlideshowOf(i, pictures[size_t(i)])});
    request.m_strJoinedTrack = dir + "/temp/show.mp2";
    request.m_musicSettings.m_strAppFolder = ProgramFolder;
    request.m_musicSettings.m_strSilentAudio = ProgramFolder + "/menu_pic/silent.mp2";
    request.m_musicSettings.m_nTotalSeconds = 4;
    request.m_profile = SmallProfile;
    request.m_bHasProfile = true;
    request.m_strAppFolder = HashFolder;
    request.m_strOutputFolder = dir;
    request.m_nParallel = parallel;
    return request;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FilesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// The log without its times.
QStringList LogLines(const QString& path)
{
    QStringList lines = QString::fromUtf8(ReadAll(path)).split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line.remove(QRegularExpression("^[^:]*:[^:]*:[^:]*: "));
    return lines;
}

// What a run left: its result, the log, and every file of the folder with its content.
struct CRunOutcome
{
    CMakeVideoResult result;
    QStringList log;
    std::map<QString, QByteArray> files;
};

CRunOutcome RunAndLook(CMakeVideoRun& run, const QString& dir)
{
    QFile::remove(dir + "/run.log");
    SetLogFile(dir + "/run.log");
    CRunOutcome outcome;
    outcome.result = run.Run();
    SetLogFile(QString());
    outcome.log = LogLines(dir + "/run.log");
    QFile::remove(dir + "/run.log");
    for (const QString& name : FilesIn(dir))
        outcome.files[name] = ReadAll(dir + "/" + name);
    return outcome;
}

void ExpectSameRun(const CRunOutcome& one, const CRunOutcome& several)
{
    EXPECT_EQ(several.result.m_nResult, one.result.m_nResult);
    EXPECT_EQ(several.result.m_nFailedSlideshow, one.result.m_nFailedSlideshow);
    ASSERT_EQ(several.result.m_slideshows.size(), one.result.m_slideshows.size());
    for (size_t i = 0; i < one.result.m_slideshows.size(); ++i) {
        EXPECT_EQ(several.result.m_slideshows[i].m_nIndex, one.result.m_slideshows[i].m_nIndex);
        EXPECT_EQ(several.result.m_slideshows[i].m_nResult, one.result.m_slideshows[i].m_nResult);
        EXPECT_EQ(several.result.m_slideshows[i].m_nFrames, one.result.m_slideshows[i].m_nFrames);
    }
    EXPECT_EQ(several.log, one.log);
    EXPECT_EQ(several.files, one.files) << "the folder is left as the one-after-another run leaves it";
}

void RemoveVideos(const QString& dir)
{
    for (const QString& name : FilesIn(dir)) {
        if (name.endsWith(".mpg")) QFile::remove(dir + "/" + name);
    }
}

// Calls progress on the encoders' threads; lets a test wait until given slideshows have begun.
class CProgressWatch
{
public:
    explicit CProgressWatch(int slideshows) : m_frames(size_t(slideshows)) {}
    void Frame(int slideshow)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_frames[size_t(slideshow)];
        m_changed.notify_all();
    }
    // Until each of the slideshows has had a frame; false after 30 s.
    bool WaitForFrames(std::initializer_list<int> slideshows)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] {
            for (int s : slideshows) {
                if (m_frames[size_t(s)] == 0) return false;
            }
            return true;
        });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_frames;
};

} // namespace

// Same frames (hashes), same results in order, same log and files, one after another and
// several at once; with slideshows of different lengths the later ones end first.
TEST(ParallelRun, SeveralAtOnceMakeWhatOneAfterAnotherMakes)
{
    const QString dir = TestTempFolder("parallel_same");
    const std::vector<int> pictures = {5, 2, 3, 1};
    CMakeVideoRun one(RequestFor(dir, pictures, 1));
    const CRunOutcome alone = RunAndLook(one, dir);
    ASSERT_EQ(alone.result.m_nResult, 0);
    ASSERT_EQ(alone.files.size(), pictures.size());
    for (int parallel : {2, 4}) {
        SCOPED_TRACE(parallel);
        RemoveVideos(dir);
        CMakeVideoRun several(RequestFor(dir, pictures, parallel));
        std::vector<int> done;
        several.SetSlideshowDone([&](const CSlideshowRunResult& r) { done.push_back(r.m_nIndex); });
        const CRunOutcome outcome = RunAndLook(several, dir);
        ExpectSameRun(alone, outcome);
        EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3}));
    }
    // Each video holds one hash per frame: every slideshow's own frames.
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QByteArray hashes = alone.files.at(QString("v%1.mpg").arg(i));
        EXPECT_EQ(hashes.count('\n'), alone.result.m_slideshows[i].m_nFrames);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(hashes, alone.files.at(QString("v%1.mpg").arg(j)));
    }
    EXPECT_EQ(alone.log.filter("Begin make Slideshow video index").size(), 4);
}

// Slideshow 1 fails while 2 and 3 are already encoding and 0, the longest, still runs: 0 is kept,
// 1..3 leave no file, a video an earlier run left under 2's name stays, the result names 1; all
// as the one-after-another run leaves it.
TEST(ParallelRun, FirstFailureStopsTheLaterSlideshowsAlreadyRunning)
{
    const QString dir = TestTempFolder("parallel_failure");
    CHashModule module;
    module.FailAt("/v1.tavinmorvane-part", 20, 26);
    const std::vector<int> pictures = {6, 2, 4, 4};
    auto oldVideo = [&] {
        QFile file(dir + "/v2.mpg");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("an earlier run's video");
    };
    oldVideo();
    CMakeVideoRun one(RequestFor(dir, pictures, 1));
    const CRunOutcome alone = RunAndLook(one, dir);
    EXPECT_EQ(alone.result.m_nResult, 26);
    EXPECT_EQ(alone.result.m_nFailedSlideshow, 1);
    EXPECT_EQ(alone.files.size(), 2u); // v0.mpg and the older v2.mpg
    EXPECT_EQ(alone.files.at("v2.mpg"), "an earlier run's video");

    RemoveVideos(dir);
    oldVideo();
    CMakeVideoRun several(RequestFor(dir, pictures, 4));
    CProgressWatch watch(4);
    std::atomic<bool> laterStarted{false};
    several.SetProgress([&](int slideshow, int) {
        watch.Frame(slideshow);
        // Slideshow 1 reaches its failing frame only once 2 and 3 are encoding.
        if (slideshow == 1 && !laterStarted) laterStarted = watch.WaitForFrames({2, 3});
    });
    const CRunOutcome outcome = RunAndLook(several, dir);
    EXPECT_TRUE(laterStarted);
    ExpectSameRun(alone, outcome);
    EXPECT_TRUE(FilesIn(dir + "/temp").isEmpty());
}

// A stop while three slideshows encode: each encodes at most the frame it was at, the run ends
// with 2 naming the first of them, and nothing but the pictures' folder is left.
TEST(ParallelRun, StopEndsEveryRunningEncodeWithinAFrame)
{
    const QString dir = TestTempFolder("parallel_stop");
    CMakeVideoRun run(RequestFor(dir, {4, 4, 4}, 3));
    CProgressWatch watch(3);
    std::atomic<bool> stopped{false};
    std::atomic<int> framesAfterStop[3] = {};
    run.SetProgress([&](int slideshow, int) {
        if (stopped) ++framesAfterStop[slideshow];
        watch.Frame(slideshow);
    });
    CMakeVideoResult result;
    std::thread worker([&] { result = run.Run(); });
    const bool allRunning = watch.WaitForFrames({0, 1, 2});
    stopped = true;
    run.RequestStop();
    worker.join();
    ASSERT_TRUE(allRunning);
    EXPECT_EQ(result.m_nResult, 2);
    EXPECT_EQ(result.m_nFailedSlideshow, 0);
    ASSERT_EQ(result.m_slideshows.size(), 1u);
    EXPECT_EQ(result.m_slideshows[0].m_nResult, 2);
    for (int s = 0; s < 3; ++s)
        EXPECT_LE(framesAfterStop[s].load(), 1) << "slideshow " << s;
    EXPECT_TRUE(FilesIn(dir).isEmpty()) << FilesIn(dir).join(", ").toStdString();
    EXPECT_TRUE(FilesIn(dir + "/temp").isEmpty());
}

// As many at once as the cores keep busy, never more than there are slideshows or the memory holds.
TEST(ParallelRun, EncodesAtOnceFromCoresAndMemory)
{
    struct Machine
    {
        int cores;
        double memory; // free, in bytes
        int slideshows;
        int expected;
    };
    constexpr double kPerEncode = 50e6;
    const Machine machines[] = {
        {8, 8e9, 4, 4},   // the bench machine: every slideshow at once
        {8, 8e9, 8, 4},   // more slideshows than the cores keep busy
        {16, 8e9, 12, 8}, // more cores, more at once
        {4, 8e9, 4, 2},   // a laptop
        {3, 8e9, 4, 2},   // rather one more than a core left idle
        {2, 8e9, 4, 1},   // two cores: one encode keeps them busy
        {1, 8e9, 4, 1},   // never fewer than one
        {8, 8e9, 2, 2},   // never more than there are slideshows
        {8, 8e9, 0, 1},   // no slideshow: still one, the run ends at once
        {8, 120e6, 4, 2}, // memory holds two
        {8, 10e6, 4, 1},  // memory holds none: one after another still runs
        {16, 0, 8, 1},    // nothing free reported
    };
    for (const Machine& m : machines) {
        EXPECT_EQ(ParallelEncodes(m.slideshows, m.cores, m.memory, kPerEncode), m.expected)
            << m.cores << " cores, " << m.memory << " bytes free, " << m.slideshows << " slideshows";
    }
}

// Two slideshows whose names meet at a partial name ("x.part" beside "x": "x.part.mpg" was one's
// video and the other's partial file) encode at once into one folder: each video holds its own
// slideshow's frames, as when made alone under a plain name, and no partial file stays.
TEST(ParallelRun, NamesMeetingAtAPartialNameKeepTheirOwnFrames)
{
    const QString dir = TestTempFolder("parallel_partial_names");
    const std::vector<int> pictures = {3, 1};
    CMakeVideoRun plain(RequestFor(dir, pictures, 1));
    const CRunOutcome alone = RunAndLook(plain, dir);
    ASSERT_EQ(alone.result.m_nResult, 0);
    const QByteArray first = alone.files.at("v0.mpg"), second = alone.files.at("v1.mpg");
    ASSERT_NE(first.count('\n'), second.count('\n'));
    const struct
    {
        const char *first, *second;
    } names[] = {{"x.part", "x"}, {"x", "x.part"},   {"x.part.part", "x.part"},
                 {"v~1", "v"},    {"x.part~1", "x"}, {"x.tavinmorvane", "x"}};
    for (const auto& n : names) {
        SCOPED_TRACE(std::string(n.first) + " / " + n.second);
        RemoveVideos(dir);
        CMakeVideoRequest request = RequestFor(dir, pictures, 2);
        request.m_slideshows[0].m_strVideoFile = dir + "/" + n.first + ".mpg";
        request.m_slideshows[1].m_strVideoFile = dir + "/" + n.second + ".mpg";
        CMakeVideoRun run(std::move(request));
        const CRunOutcome outcome = RunAndLook(run, dir);
        EXPECT_EQ(outcome.result.m_nResult, 0);
        EXPECT_EQ(outcome.files.size(), 2u);
        EXPECT_EQ(ReadAll(dir + "/" + n.first + ".mpg"), first);
        EXPECT_EQ(ReadAll(dir + "/" + n.second + ".mpg"), second);
    }
}
