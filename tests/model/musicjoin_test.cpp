#include "model/audiolength.h"
#include "model/log.h"
#include "model/musicjoin.h"
#include "model/musiclog.h"
#include "platform/stoptoken.h"
#include "support/nonroot.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const QString FakeFolder = QString(TM_BINARY_DIR) + "/test-modules/fakesonrel";

std::vector<QString> g_musicLines;
void KeepMusicLog(const QString& line)
{
    g_musicLines.push_back(line);
}

QString TempFolder(const QString& name)
{
    const QByteArray base = qgetenv("TM_TEST_TMP");
    const QString path = (base.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(base)) + "/" + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

bool WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

QByteArray ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class MusicJoinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strDir = TempFolder("musicjoin");
        m_settings.m_strAppFolder = FakeFolder;
        m_settings.m_strSilentAudio = m_strDir + "/silent.mp2";
        ASSERT_TRUE(WriteText(m_settings.m_strSilentAudio, "S"));
        m_strJoined = m_strDir + "/joined.mp2";
        g_musicLines.clear();
        g_MusicLog.SetWriter(&KeepMusicLog);
    }
    void TearDown() override { g_MusicLog.SetWriter(nullptr); }

    // A music file whose "conversion" is its own content; name steers the stand-in module.
    CMusicJoinItem Music(const QString& name, const QByteArray& content, int seconds)
    {
        CMusicJoinItem item;
        item.m_strOriginalPath = m_strDir + "/" + name;
        item.m_strMp2File = m_strDir + "/" + name + ".mp2";
        item.m_nDuration = seconds;
        EXPECT_TRUE(WriteText(item.m_strOriginalPath, content));
        return item;
    }

    int Join(const std::vector<CMusicJoinItem>& list, const CStopToken* cancel = nullptr)
    {
        return ConvertAndJoinAudio(list, m_strJoined, cancel, m_settings);
    }

    QString m_strDir;
    QString m_strJoined;
    CMusicJoinSettings m_settings;
};

struct CountCase
{
    const char* name;
    int totalSeconds;
    std::vector<int> durations; // file i has content 'A' + i
    bool loop;
    const char* joined;
};

const CountCase CountCases[] = {
    {"LoopRepeatsTheListToCoverThePictures", 100, {30}, true, "AAAA"},
    {"PadAddsSilenceForEveryNineSeconds", 100, {30}, false, "ASSSSSSSS"},
    {"LoopWithLongerMusicWritesItOnce", 20, {30}, true, "A"},
    {"PadOnceWhenMusicIsEightSecondsLonger", 22, {30}, false, "AS"},
    {"NoPadWhenMusicIsNineSecondsLonger", 21, {30}, false, "A"},
    {"NoPadWhenMusicIsMuchLonger", 12, {30}, false, "A"},
    {"NoMusicIsAllSilence", 100, {}, false, "SSSSSSSSSSSS"},
    {"NoMusicWhileLoopingPadsWithSilence", 100, {}, true, "SSSSSSSSSSSS"},
    {"MusicWithoutLengthWhileLoopingPads", 20, {0}, true, "ASSS"},
    {"TwoFilesLoopInListOrder", 65, {10, 20}, true, "ABABAB"},
    {"TwoFilesPaddedOnce", 35, {10, 20}, false, "ABS"},
    {"NoPicturesMusicAndOnePad", 0, {5}, false, "AS"},
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.name;
}

class MusicJoinCountTest : public MusicJoinTest, public ::testing::WithParamInterface<CountCase>
{
};

TEST_P(MusicJoinCountTest, ListAndSilenceCopies)
{
    const CountCase& c = GetParam();
    std::vector<CMusicJoinItem> list;
    for (size_t i = 0; i < c.durations.size(); ++i)
        list.push_back(Music(QString("m%1.src").arg(i), QByteArray(1, char('A' + i)), c.durations[i]));
    m_settings.m_bLoopAudio = c.loop;
    m_settings.m_nTotalSeconds = c.totalSeconds;
    ASSERT_EQ(Join(list), 0);
    EXPECT_EQ(ReadText(m_strJoined).toStdString(), c.joined);
    for (const CMusicJoinItem& item : list)
        EXPECT_FALSE(QFile::exists(item.m_strMp2File)); // the per-file conversions are gone
}

INSTANTIATE_TEST_SUITE_P(Plans, MusicJoinCountTest, ::testing::ValuesIn(CountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MusicJoinPlan, LargeCountsDoNotOverflow)
{
    const CMusicJoinPlan loop = PlanMusicJoin(2147483647, 1, true);
    EXPECT_EQ(loop.m_nListCopies, 2147483648LL);
    const CMusicJoinPlan pad = PlanMusicJoin(-5, 3000000000LL, false);
    EXPECT_EQ(pad.m_nListCopies, 1);
    EXPECT_EQ(pad.m_nSilentCopies, 0);
}

TEST_F(MusicJoinTest, LogsEveryStep)
{
    const CMusicJoinItem a = Music("a.src", "A", 5);
    m_settings.m_nTotalSeconds = 5;
    ASSERT_EQ(Join({a}), 0);
    const std::vector<QString> expected = {
        "Load audio converter module ok", "convering mp3 file " + a.m_strOriginalPath,
        "converted mp3 file resault: 0", "begin join all mp2 file", "end join all mp2 file"};
    EXPECT_EQ(g_musicLines, expected);
}

// Without a writer of its own the lines go to the program log.
TEST_F(MusicJoinTest, LinesReachTheProgramLog)
{
    g_MusicLog.SetWriter(nullptr);
    const QString log = m_strDir + "/log.txt";
    SetLogFile(log);
    m_settings.m_strAppFolder = m_strDir + "/nomodule";
    EXPECT_EQ(Join({Music("a.src", "A", 5)}), 1);
    SetLogFile(QString());
    EXPECT_TRUE(ReadText(log).contains(": Load audio converter module error\n"))
        << ReadText(log).toStdString();
}

TEST_F(MusicJoinTest, ModuleFailureCodeIsPassedOnUnchanged)
{
    const std::vector<CMusicJoinItem> list = {Music("a.src", "A", 5), Music("b.fail77", "B", 5),
                                              Music("c.src", "C", 5)};
    EXPECT_EQ(Join(list), 77);
    EXPECT_TRUE(QFile::exists(list[0].m_strMp2File));  // earlier conversions stay
    EXPECT_FALSE(QFile::exists(list[2].m_strMp2File)); // the run stopped at the failing file
    EXPECT_FALSE(QFile::exists(m_strJoined));
    EXPECT_EQ(g_musicLines.back(), "converted mp3 file resault: 77");
}

// Every failure comes with what failed and why; a success or a cancel with no reason.
TEST_F(MusicJoinTest, FailuresNameTheFileAndTheReason)
{
    const CMusicJoinItem good = Music("a.src", "A", 5);
    CMusicJoinItem gone = Music("gone.fail77", "G", 5);
    QFile::remove(gone.m_strOriginalPath);
    CStopToken cancel;
    cancel.RequestStop();
    // A link where the track is written, to a user's file: refused, never written through.
    ASSERT_TRUE(WriteText(m_strDir + "/thesis.txt", "the user's"));
    ASSERT_TRUE(QFile::link(m_strDir + "/thesis.txt", m_strDir + "/linked.mp2"));
    const struct
    {
        const char* name;
        std::vector<CMusicJoinItem> list;
        QString appFolder;
        QString joined;
        const CStopToken* stop;
        int result;
        QString reason;
    } cases[] = {
        {"done", {good}, FakeFolder, m_strJoined, nullptr, 0, {}},
        {"cancelled", {good}, FakeFolder, m_strJoined, &cancel, 2, {}},
        {"no_module",
         {good},
         m_strDir + "/nomodule",
         m_strJoined,
         nullptr,
         1,
         "Can not load the audio converter module " + m_strDir +
             "/nomodule/libSonrel.so: cannot open shared object file: No such file or directory"},
        {"module_code",
         {good, Music("b.fail77", "B", 5)},
         FakeFolder,
         m_strJoined,
         nullptr,
         77,
         "Can not convert the music file " + m_strDir + "/b.fail77 (audio converter error 77)"},
        {"source_gone",
         {gone},
         FakeFolder,
         m_strJoined,
         nullptr,
         77,
         "Can not convert the music file " + gone.m_strOriginalPath + ": No such file or directory"},
        {"track_not_creatable",
         {good},
         FakeFolder,
         m_strDir + "/nosuchdir/joined.mp2",
         nullptr,
         1,
         "Can not create the music track " + m_strDir + "/nosuchdir/joined.mp2: No such file or directory"},
        {"track_is_a_link",
         {good},
         FakeFolder,
         m_strDir + "/linked.mp2",
         nullptr,
         1,
         "Can not create the music track " + m_strDir + "/linked.mp2: not a file of the program's own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings.m_strAppFolder = c.appFolder;
        QString reason = "unchanged";
        EXPECT_EQ(ConvertAndJoinAudio(c.list, c.joined, c.stop, m_settings, &reason), c.result);
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_EQ(ReadText(m_strDir + "/thesis.txt"), "the user's");
}

TEST_F(MusicJoinTest, CancelAfterAConversionGivesTwo)
{
    const std::vector<CMusicJoinItem> list = {Music("a.src", "A", 5), Music("b.src", "B", 5)};
    CStopToken cancel;
    cancel.RequestStop();
    EXPECT_EQ(Join(list, &cancel), 2);
    EXPECT_TRUE(QFile::exists(list[0].m_strMp2File));
    EXPECT_FALSE(QFile::exists(list[1].m_strMp2File));
}

// The module looks at the stop argument but finishes its file anyway: the cancel must still end
// the run.
TEST_F(MusicJoinTest, CancelSeenByTheModuleIsNotLost)
{
    const std::vector<CMusicJoinItem> list = {Music("a.peek", "A", 5), Music("b.src", "B", 5)};
    CStopToken cancel;
    cancel.RequestStop();
    EXPECT_EQ(Join(list, &cancel), 2);
    EXPECT_FALSE(QFile::exists(list[1].m_strMp2File));
}

TEST_F(MusicJoinTest, ModuleStoppedByTheCancelGivesTwo)
{
    CStopToken cancel;
    cancel.RequestStop();
    EXPECT_EQ(Join({Music("a.obey", "A", 5)}, &cancel), 2);
}

TEST_F(MusicJoinTest, CancelDuringTheJoinEndsAfterTheFileBeingCopied)
{
    m_settings.m_nTotalSeconds = 100; // twelve silent copies planned
    ASSERT_TRUE(WriteText(m_settings.m_strSilentAudio, QByteArray(5000, 'S')));
    CStopToken cancel;
    cancel.RequestStop();
    EXPECT_EQ(Join({}, &cancel), 2);
    EXPECT_EQ(ReadText(m_strJoined), QByteArray(5000, 'S')); // one whole copy, left in place
}

TEST_F(MusicJoinTest, FailuresGiveOne)
{
    const CMusicJoinItem a = Music("a.src", "A", 5);
    // No module.
    m_settings.m_strAppFolder = m_strDir + "/nomodule";
    EXPECT_EQ(Join({a}), 1);
    EXPECT_EQ(g_musicLines.back(), "Load audio converter module error");
    m_settings.m_strAppFolder = FakeFolder;
    // An MP2 the module did not write.
    EXPECT_EQ(Join({Music("b.skip", "B", 5)}), 1);
    // The joined file cannot be created, or not written.
    EXPECT_EQ(ConvertAndJoinAudio({a}, m_strDir + "/nosuchdir/joined.mp2", nullptr, m_settings), 1);
    if (QFile::exists("/dev/full")) {
        EXPECT_EQ(ConvertAndJoinAudio({a}, "/dev/full", nullptr, m_settings), 1);
    }
    // The silent pad missing.
    m_settings.m_strSilentAudio = m_strDir + "/nosilence.mp2";
    m_settings.m_nTotalSeconds = 30;
    EXPECT_EQ(Join({a}), 1);
}

// A music file converted to the joined path itself (a slideshow named like a music title) would
// lose the track: refused, and the converted file is kept.
TEST_F(MusicJoinTest, ConvertedFileAtTheJoinedPathIsRefused)
{
    CMusicJoinItem item = Music("a.src", "A", 5);
    item.m_strMp2File = m_strJoined;
    EXPECT_EQ(Join({item}), 1);
    EXPECT_EQ(ReadText(m_strJoined), "A");
}

// A read error is a failure, never the end of the file: the copy must not spin or stop short.
TEST_F(MusicJoinTest, ReadErrorEndsTheCopyAsAFailure)
{
    if (!QFile::exists("/proc/self/mem")) GTEST_SKIP();
    CMusicJoinItem item = Music("a.skip", "A", 5);
    item.m_strMp2File = "/proc/self/mem"; // opens, but reading at 0 fails
    EXPECT_EQ(Join({item}), 1);
}

TEST_F(MusicJoinTest, ModuleWithoutTheConverterExport)
{
    const QString wrong = m_strDir + "/wrongmodule";
    QDir().mkpath(wrong);
    ASSERT_TRUE(QFile::link(QString(TM_PROGRAM_DIR) + "/TavinEncoder.so", wrong + "/libSonrel.so"));
    m_settings.m_strAppFolder = wrong;
    // Nothing is converted, so the join finds no MP2.
    EXPECT_EQ(Join({Music("a.src", "A", 5)}), 1);
}

// Through the real converter: the default music (32 s) padded to 40 s with one silent copy.
TEST_F(MusicJoinTest, RealModuleConvertsAndJoins)
{
    const QString app = TM_PROGRAM_DIR;
    CMusicJoinItem item;
    item.m_strOriginalPath = app + "/menu_pic/default.mp3";
    item.m_strMp2File = m_strDir + "/default.mp2";
    item.m_nDuration = QueryAudioLengthSeconds(app, item.m_strOriginalPath);
    ASSERT_EQ(item.m_nDuration, 32);
    m_settings.m_strAppFolder = app;
    m_settings.m_strSilentAudio = app + "/menu_pic/silent.mp2";
    m_settings.m_nTotalSeconds = 40;
    ASSERT_EQ(Join({item}), 0);
    EXPECT_EQ(QueryAudioLengthSeconds(app, m_strJoined), 42);
    EXPECT_FALSE(QFile::exists(item.m_strMp2File));
}

} // namespace

// Songs that cannot be read are named with the system's reason before any is converted, as the
// user who runs the program (not root) meets them.
TEST(UnreadableMusic, EachSongThatCannotBeReadIsNamedWithWhy)
{
    const QString dir = NonRootTestFolder("unreadable_music");
    ASSERT_FALSE(dir.isEmpty());
    const QString ok = dir + "/ok.mp3", secret = dir + "/secret.mp3", gone = dir + "/gone.mp3",
                  pipe = dir + "/pipe.mp3", folder = dir + "/folder.mp3";
    ASSERT_TRUE(WriteText(ok, "music") && WriteText(secret, "music"));
    ASSERT_TRUE(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<CMusicJoinItem> list;
    for (const QString& path : {ok, secret, gone, pipe, folder})
        list.push_back({path, path + ".mp2", 3});
    const CNonRootRun child = RunAsNonRoot([&] { return UnreadableMusicOf(list).join('\n').toUtf8(); });
    if (child.m_bSkipped) GTEST_SKIP() << child.m_strSkip.toStdString();
    ASSERT_TRUE(child.m_bExited);
    EXPECT_EQ(child.m_output.toStdString(),
              (QStringList{secret + ": Permission denied", gone + ": No such file or directory",
                           pipe + ": not a regular file", folder + ": not a regular file"})
                  .join('\n')
                  .toStdString());
}

// The converted track's length is counted from its frames: 1152 samples each, at 48 kHz.
TEST(ConvertedLength, CountsTheLayer2Frames)
{
    const QString dir = TempFolder("mp2_length");
    // 224 kbit/s at 48 kHz: 672 bytes a frame, 24 ms.
    QByteArray frame(672, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFD); // MPEG-1 Layer II, no CRC
    frame[2] = char(0xB4); // 224 kbit/s, 48 kHz, no padding
    QByteArray track;
    for (int i = 0; i < 250; ++i)
        track += frame;
    ASSERT_TRUE(WriteText(dir + "/six.mp2", track));
    EXPECT_NEAR(Mp2FileSeconds(dir + "/six.mp2"), 6.0, 1e-9);
    // Stray bytes between frames are stepped over.
    ASSERT_TRUE(WriteText(dir + "/junk.mp2", QByteArray("junk") + frame + QByteArray(3, 'x') + frame));
    EXPECT_NEAR(Mp2FileSeconds(dir + "/junk.mp2"), 0.048, 1e-9);
    ASSERT_TRUE(WriteText(dir + "/none.mp2", "not audio at all"));
    EXPECT_EQ(Mp2FileSeconds(dir + "/none.mp2"), -1);
    EXPECT_EQ(Mp2FileSeconds(dir + "/missing.mp2"), -1);
}
