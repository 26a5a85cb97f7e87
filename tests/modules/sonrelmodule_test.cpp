/*
 * Runs the real audio conversion library through its C entry points, on music files, generated
 * tones and files that are no music. The fixture loads the library afresh for each test and wraps
 * the two functions, so the tests pass Qt strings and compare plain integer results. Output goes
 * to a test folder and is then probed or decoded independently of the converter. Besides the
 * format, the tests watch for what must not happen: partial files left over, links written
 * through, names taken for network addresses, or questions asked after a stop.
 */
#include "moduletestutil.h"
#include "support/loopbacklistener.h"
#include "support/mediaprobe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>

namespace {

class SonrelModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests may call both
        // pointers unchecked.
        ASSERT_TRUE(m_module.Load(ProgramFile("libSonrel.so"))) << m_module.ErrorText().toStdString();
        m_pfnSonrel = m_module.Function<PFN_Sonrel>("Sonrel");
        m_pfnLength = m_module.Function<PFN_GetFileTimeLength>("GetFileTimeLength");
        ASSERT_TRUE(m_pfnSonrel && m_pfnLength);
        m_strDir = TestTempFolder("sonrelmodule");
    }

    // A null QString arrives as an empty C string, not as a null pointer, so the null cases call
    // the function pointers directly.
    int Length(const QString& path) { return m_pfnLength(path.toLocal8Bit().constData()); }
    int Convert(const QString& from, const QString& to, const SonrelStop* stop = nullptr)
    {
        return m_pfnSonrel(from.toLocal8Bit().constData(), to.toLocal8Bit().constData(), stop);
    }

    CModule m_module;
    PFN_Sonrel m_pfnSonrel = nullptr;
    PFN_GetFileTimeLength m_pfnLength = nullptr;
    QString m_strDir;
};

TEST_F(SonrelModuleTest, ConvertsMp3ToMp2InTheJoinFormat)
{
    const QString mp3 = ProgramFile("menu_pic/default.mp3");
    const QString mp2 = m_strDir + "/default.mp2";
    ASSERT_EQ(Convert(mp3, mp2), 0);
    const CProbeResult probe = ProbeMedia(mp2);
    ASSERT_TRUE(probe.m_bOk);
    const CProbeStream* audio = probe.Find("audio");
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->m_strCodec, "mp2");
    EXPECT_EQ(audio->m_nSampleRate, SONREL_SAMPLE_RATE);
    EXPECT_EQ(audio->m_nChannels, SONREL_CHANNELS);
    EXPECT_EQ(audio->m_nBitRate, SONREL_BIT_RATE);
    // Decoded lengths are compared with some room, because compressed audio is made of whole
    // frames and the end may be padded.
    EXPECT_NEAR(DecodedAudioSeconds(mp2), DecodedAudioSeconds(mp3), 0.1);
    // Hidden is included so that a leftover whose name starts with a dot is caught as well.
    EXPECT_TRUE(QDir(m_strDir).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
    // The silent pad shares the format, so the join may copy both byte by byte.
    const CProbeResult silent = ProbeMedia(ProgramFile("menu_pic/silent.mp2"));
    ASSERT_TRUE(silent.Find("audio"));
    EXPECT_EQ(silent.Find("audio")->m_nSampleRate, SONREL_SAMPLE_RATE);
    EXPECT_EQ(silent.Find("audio")->m_nChannels, SONREL_CHANNELS);
    EXPECT_EQ(silent.Find("audio")->m_nBitRate, SONREL_BIT_RATE);
}

// A music file's name is a file's name: one that reads as an address ("udp://...", "tcp://...")
// is a file in the current folder, read as such, and nothing reaches the network.
// Links where the converter writes, to a user's file: at the old partial name "<mp2>.part" and
// at the MP2's own name. The user's file stays as it was; the MP2 takes the link's place.
TEST_F(SonrelModuleTest, LinksWhereItWritesAreNeverWrittenThrough)
{
    const QString user = m_strDir + "/thesis.txt", mp2 = m_strDir + "/song~0123456789abcdef.mp2";
    {
        QFile file(user);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's thesis");
    }
    for (const QString& link : {mp2 + ".part", mp2}) {
        SCOPED_TRACE(link.toStdString());
        // Clears the first round's result, since QFile::link can't make a link at a name already
        // taken.
        QFile::remove(mp2);
        ASSERT_TRUE(QFile::link(user, link));
        ASSERT_EQ(Convert(ProgramFile("menu_pic/default.mp3"), mp2), 0);
        QFile file(user);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "the user's thesis");
        // The link test looks at the name itself, so it shows that a real file now stands there
        // and not a link to one.
        EXPECT_FALSE(QFileInfo(mp2).isSymLink());
        EXPECT_TRUE(ProbeMedia(mp2).Find("audio"));
        // Takes away the planted name, not the file it pointed to. In the second round this name
        // is the finished MP2 itself.
        QFile::remove(link);
    }
}

TEST_F(SonrelModuleTest, NamesWithASchemeAreLocalFiles)
{
    // A live port makes a wrong turn visible: if a name were opened as an address, the listener
    // would see it.
    CLoopbackListener listener;
    ASSERT_NE(listener.Port(), 0);
    CCurrentFolder here(m_strDir);
    const QString mp3 = ProgramFile("menu_pic/default.mp3");
    const QString names[] = {listener.Url("udp"), listener.Url("tcp"), listener.Url("http", "/music.mp3"),
                             "file:" + listener.Url("tcp")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(CopyToRelativeName(mp3, name));
        EXPECT_EQ(Length(name), Length(mp3));
        EXPECT_EQ(Convert(name, m_strDir + "/scheme.mp2"), SONREL_OK);
        EXPECT_FALSE(listener.Reached(0));
    }
    // No such local file: nothing is opened at all.
    EXPECT_EQ(Length(listener.Url("tcp", "/none.mp3")), 0);
    EXPECT_EQ(Convert(listener.Url("tcp", "/none.mp3"), m_strDir + "/none.mp2"), SONREL_ERR_INPUT);
    EXPECT_FALSE(listener.Reached(200)) << "a connection or datagram reached 127.0.0.1:" << listener.Port();
}

TEST_F(SonrelModuleTest, ConvertsOtherDecodableFiles)
{
    const QString wav = m_strDir + "/tone.wav";
    // Length shows up a wrong rate conversion: samples made at 22050 Hz but played at 44100 Hz
    // would last 0.75 s, not 1.5.
    ASSERT_TRUE(WriteToneWav(wav, 1.5, 22050, 1));
    ASSERT_EQ(Convert(wav, m_strDir + "/tone.mp2"), 0);
    EXPECT_NEAR(DecodedAudioSeconds(m_strDir + "/tone.mp2"), 1.5, 0.1);
}

TEST_F(SonrelModuleTest, FailuresAreNeitherSuccessNorCancel)
{
    QFile text(m_strDir + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not music at all\n");
    text.close();
    const QString mp3 = ProgramFile("menu_pic/default.mp3");
    const struct
    {
        const char* name;
        QString from, to;
    } cases[] = {
        {"missing source", m_strDir + "/nosuch.mp3", m_strDir + "/a.mp2"},
        {"not audio", m_strDir + "/notes.txt", m_strDir + "/b.mp2"},
        {"empty source path", QString(), m_strDir + "/c.mp2"},
        {"empty target path", mp3, QString()},
        {"target folder missing", mp3, m_strDir + "/nosuchdir/d.mp2"},
    };
    for (const auto& c : cases) {
        const int r = Convert(c.from, c.to);
        // No exact code is asked for, just none of 0, 1 and 2; 0 is what a good conversion
        // returns.
        EXPECT_NE(r, 0) << c.name;
        EXPECT_NE(r, 1) << c.name;
        EXPECT_NE(r, 2) << c.name;
        // An empty target names no file to look for; in the other four cases a failure must leave
        // nothing at the target.
        if (!c.to.isEmpty()) {
            EXPECT_FALSE(QFile::exists(c.to)) << c.name;
        }
    }
    // Called directly, because Convert would turn missing names into empty strings.
    EXPECT_NE(m_pfnSonrel(nullptr, nullptr, nullptr), 0);
}

struct StopAfter
{
    // Atomic, so the count holds whichever thread the module asks from.
    std::atomic<int> calls{0};
    int stopAt = 0;
    // Static, so that its address fits a plain C callback; the object itself comes back through
    // the user pointer.
    static int Ask(void* user)
    {
        auto* self = static_cast<StopAfter*>(user);
        // The present call is counted first: with stopAt 50, calls 1 to 49 answer 0 and the 50th
        // answers 1.
        return ++self->calls >= self->stopAt ? 1 : 0;
    }
};

TEST_F(SonrelModuleTest, StopArgumentEndsTheConversion)
{
    const QString mp3 = ProgramFile("menu_pic/default.mp3");
    // Stops at the first question, at the second, and once work is under way.
    for (int stopAt : {1, 2, 50}) {
        StopAfter stop;
        stop.stopAt = stopAt;
        // The argument holds the address of stop, which therefore has to outlive the conversion.
        const SonrelStop arg{&StopAfter::Ask, &stop};
        const QString mp2 = m_strDir + "/stopped.mp2";
        EXPECT_EQ(Convert(mp3, mp2, &arg), SONREL_STOPPED) << stopAt;
        EXPECT_EQ(stop.calls.load(), stopAt); // not asked again once it said stop
        EXPECT_FALSE(QFile::exists(mp2));
        EXPECT_TRUE(QDir(m_strDir).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
    }
    // A stop argument that never stops, and a null callback, convert normally.
    StopAfter never;
    // 1073741824 questions, far more than this short file brings about.
    never.stopAt = 1 << 30;
    const SonrelStop arg{&StopAfter::Ask, &never};
    EXPECT_EQ(Convert(mp3, m_strDir + "/full.mp2", &arg), 0);
    EXPECT_GT(never.calls.load(), 100); // asked throughout, not only at the start
    const SonrelStop empty{nullptr, nullptr};
    EXPECT_EQ(Convert(mp3, m_strDir + "/full2.mp2", &empty), 0);
}

TEST_F(SonrelModuleTest, LengthsInWholeSeconds)
{
    const struct
    {
        // Lengths are cut, not rounded: 2.9 gives 2 where rounding would give 3, and 0.4 gives 0.
        double seconds;
        int expected;
    } tones[] = {{2.9, 2}, {3.0, 3}, {0.4, 0}, {7.5, 7}};
    for (const auto& t : tones) {
        const QString wav = m_strDir + QString("/len%1.wav").arg(t.seconds);
        ASSERT_TRUE(WriteToneWav(wav, t.seconds));
        EXPECT_EQ(Length(wav), t.expected) << t.seconds;
    }
    EXPECT_EQ(Length(ProgramFile("menu_pic/default.mp3")), 32);
    EXPECT_EQ(Length(ProgramFile("menu_pic/silent.mp2")), 10);
    // Frame padding added by the conversion must not push the length into the next second.
    ASSERT_EQ(Convert(ProgramFile("menu_pic/default.mp3"), m_strDir + "/len.mp2"), 0);
    EXPECT_EQ(Length(m_strDir + "/len.mp2"), 32);
    // A missing file, an empty or null name and a file without music all give 0, the same answer
    // as the 0.4 s tone, so 0 alone doesn't mean failure.
    EXPECT_EQ(Length(m_strDir + "/nosuch.mp3"), 0);
    EXPECT_EQ(Length(QString()), 0);
    EXPECT_EQ(m_pfnLength(nullptr), 0);
    QFile text(m_strDir + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not music");
    text.close();
    EXPECT_EQ(Length(m_strDir + "/notes.txt"), 0);
}

} // namespace
