#include "moduletestutil.h"
#include "support/loopbacklistener.h"
#include "support/mediaprobe.h"
#include "tmmodules/framerates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <thread>
#include <unistd.h>

namespace {

struct EncodeCase
{
    const char* name;
    const char* ext;
    const char* videoCodec; // as the driver passes it
    const char* audioCodec;
    const char* audioBitRate;
    const char* sampleRate;
    const char* channels;
    const char* videoBitRate;
    const char* frameRate;
    int width, height;
    // what ffprobe should find
    const char* format;
    const char* probedVideo;
    const char* probedAudio;
    const char* probedRate;
    int probedChannels, probedSampleRate;
};

const EncodeCase EncodeCases[] = {
    {"DvdNtsc", "mpg", "mpeg2video", "mp2", "224kb", "48000", "2", "6000kb", "29.97", 720, 480, "mpeg",
     "mpeg2video", "mp2", "30000/1001", 2, 48000},
    {"VcdPal", "mpg", "mpeg1video", "mp2", "224kb", "44100", "2", "1150kb", "25", 352, 288, "mpeg",
     "mpeg1video", "mp2", "25/1", 2, 44100},
    {"AviXvidMp3", "avi", "libxvid", "libmp3lame", "128kb", "44100", "2", "1500kb", "25", 320, 240, "avi",
     "mpeg4", "mp3", "25/1", 2, 44100},
    {"Mp4Aac", "mp4", "mpeg4", "libfaac", "128kb", "44100", "2", "800kb", "29.97", 320, 240, "mov,mp4",
     "mpeg4", "aac", "30000/1001", 2, 44100},
    {"Mp4H264", "mp4", "libx264", "libfaac", "96kb", "48000", "1", "700kb", "25", 480, 360, "mov,mp4", "h264",
     "aac", "25/1", 1, 48000},
    {"ThreeGpAmr", "3gp", "h263p", "libamr_nb", "12.2k", "8000", "1", "128kb", "25", 176, 144, "mov,mp4",
     "h263", "amr_nb", "25/1", 1, 8000},
};

class EncoderModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_encoder.Load()) << m_encoder.module.ErrorText().toStdString();
        m_strDir = TestTempFolder("encodermodule");
        m_strMusic = m_strDir + "/music.wav";
        ASSERT_TRUE(WriteToneWav(m_strMusic, 3.0));
    }

    // initEncoder, `frames` frames, closeEncoder; the first nonzero result or 0.
    int Encode(const EncodeCase& c, const QString& out, const QString& music, int frames)
    {
        const QByteArray o = out.toLocal8Bit(), m = music.toLocal8Bit();
        const QByteArray size = QByteArray::number(c.width) + "x" + QByteArray::number(c.height);
        int r = m_encoder.init(c.width, c.height, o.constData(), "/nonexistent/in.yuv", m.constData(),
                               c.audioCodec, c.audioBitRate, c.sampleRate, c.channels, c.videoCodec,
                               c.videoBitRate, size.constData(), c.frameRate);
        for (int i = 0; i < frames && r == 0; ++i)
            r = m_encoder.encode(TestFrameI420(c.width, c.height, i).data());
        m_encoder.close();
        return r;
    }

    CEncoderModule m_encoder;
    QString m_strDir;
    QString m_strMusic;
};

class EncoderCaseTest : public EncoderModuleTest, public ::testing::WithParamInterface<EncodeCase>
{
};

// Two videos at once through the session calls, each on its own thread: byte for byte what each
// makes alone, and what the single-video calls make.
TEST_P(EncoderCaseTest, SessionsSideBySideWriteWhatEachWritesAlone)
{
    const EncodeCase& c = GetParam();
    const QByteArray size = QByteArray::number(c.width) + "x" + QByteArray::number(c.height);
    const QByteArray music = m_strMusic.toLocal8Bit();
    auto encodeSession = [&](const QString& out, int first, int frames) {
        const QByteArray o = out.toLocal8Bit();
        TavinEncoderSession* s = m_encoder.initSession(
            c.width, c.height, o.constData(), "", music.constData(), c.audioCodec, c.audioBitRate,
            c.sampleRate, c.channels, c.videoCodec, c.videoBitRate, size.constData(), c.frameRate);
        int r = s ? 0 : -1;
        for (int i = 0; i < frames && r == 0; ++i)
            r = m_encoder.encodeSession(s, TestFrameI420(c.width, c.height, first + i).data());
        const int closed = m_encoder.closeSession(s);
        return r != 0 ? r : closed;
    };
    const QString dir = m_strDir + "/" + c.name;
    QDir().mkpath(dir);
    const QString a = dir + "/a." + c.ext, b = dir + "/b." + c.ext;
    int ra = -1, rb = -1;
    std::thread first([&] { ra = encodeSession(a, 0, 40); });
    std::thread second([&] { rb = encodeSession(b, 17, 30); });
    first.join();
    second.join();
    ASSERT_EQ(ra, 0);
    ASSERT_EQ(rb, 0);
    ASSERT_EQ(encodeSession(dir + "/a_alone." + c.ext, 0, 40), 0);
    ASSERT_EQ(encodeSession(dir + "/b_alone." + c.ext, 17, 30), 0);
    const QByteArray bytesA = ReadFile(a);
    EXPECT_FALSE(bytesA.isEmpty());
    EXPECT_EQ(bytesA, ReadFile(dir + "/a_alone." + c.ext));
    EXPECT_EQ(ReadFile(b), ReadFile(dir + "/b_alone." + c.ext));
    EXPECT_NE(bytesA, ReadFile(b));
    ASSERT_EQ(Encode(c, dir + "/a_single." + c.ext, m_strMusic, 40), 0);
    EXPECT_EQ(bytesA, ReadFile(dir + "/a_single." + c.ext));
}

// Frames handed over in the encoder's own layout and read in place: the same file as copied frames,
// every frame released once (the last ones by the close), and none changed by the encoder.
TEST_P(EncoderCaseTest, HeldFramesWriteWhatCopiedFramesWrite)
{
    const EncodeCase& c = GetParam();
    const QByteArray size = QByteArray::number(c.width) + "x" + QByteArray::number(c.height);
    const QByteArray music = m_strMusic.toLocal8Bit();
    const QString dir = m_strDir + "/" + c.name;
    QDir().mkpath(dir);
    auto open = [&](const QString& out) {
        const QByteArray o = out.toLocal8Bit();
        return m_encoder.initSession(c.width, c.height, o.constData(), "", music.constData(), c.audioCodec,
                                     c.audioBitRate, c.sampleRate, c.channels, c.videoCodec, c.videoBitRate,
                                     size.constData(), c.frameRate);
    };
    const int frames = 40;
    TavinEncoderSession* copied = open(dir + "/copied." + c.ext);
    ASSERT_TRUE(copied);
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(m_encoder.encodeSession(copied, TestFrameI420(c.width, c.height, i).data()), 0);
    ASSERT_EQ(m_encoder.closeSession(copied), 0);

    TavinEncoderSession* held = open(dir + "/held." + c.ext);
    ASSERT_TRUE(held);
    int bytes = 0, offsets[3] = {}, lines[3] = {};
    ASSERT_EQ(m_encoder.heldLayout(held, &bytes, offsets, lines), 0);
    ASSERT_GE(lines[0], c.width);
    ASSERT_GE(lines[1], c.width / 2);
    struct Held
    {
        std::vector<uint8_t> original;
        uint8_t* buffer = nullptr;
        int released = 0;
    };
    std::vector<Held> all(frames);
    auto release = [](void* opaque, unsigned char* frame) {
        Held& h = *static_cast<Held*>(opaque);
        EXPECT_EQ(frame, h.buffer);
        EXPECT_EQ(std::memcmp(h.buffer, h.original.data(), h.original.size()), 0)
            << "the encoder wrote in it";
        ++h.released;
    };
    for (int i = 0; i < frames; ++i) {
        Held& h = all[size_t(i)];
        h.buffer = static_cast<uint8_t*>(std::aligned_alloc(64, (size_t(bytes) + 63) / 64 * 64));
        std::memset(h.buffer, 0x55, size_t(bytes)); // the padding, too, stays as it was
        const std::vector<uint8_t> packed = TestFrameI420(c.width, c.height, i);
        const uint8_t* plane = packed.data();
        for (int p = 0; p < 3; ++p) {
            const int w = p ? c.width / 2 : c.width, rows = p ? c.height / 2 : c.height;
            for (int r = 0; r < rows; ++r, plane += w)
                std::memcpy(h.buffer + offsets[p] + r * lines[p], plane, size_t(w));
        }
        h.original.assign(h.buffer, h.buffer + bytes);
        ASSERT_EQ(m_encoder.encodeHeld(held, h.buffer, release, &h), 0);
    }
    ASSERT_EQ(m_encoder.closeSession(held), 0);
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(all[size_t(i)].released, 1) << "frame " << i;
        std::free(all[size_t(i)].buffer);
    }
    const QByteArray bytesCopied = ReadFile(dir + "/copied." + c.ext);
    EXPECT_FALSE(bytesCopied.isEmpty());
    EXPECT_EQ(bytesCopied, ReadFile(dir + "/held." + c.ext));
}

// A video started before its music file exists: its packets are held until the music is ready,
// and the file is byte for byte the one a start with the music writes, whether the music comes
// before the first frame, between frames, or only at the close.
TEST_P(EncoderCaseTest, VideoStartedBeforeItsMusicWritesWhatAStartWithItWrites)
{
    const EncodeCase& c = GetParam();
    const QByteArray size = QByteArray::number(c.width) + "x" + QByteArray::number(c.height);
    const QString dir = m_strDir + "/" + c.name;
    QDir().mkpath(dir);
    const int frames = 40;
    const QByteArray music = m_strMusic.toLocal8Bit();
    const QString withOut = dir + "/withmusic." + c.ext;
    const QByteArray with = withOut.toLocal8Bit();
    TavinEncoderSession* s = m_encoder.initSession(
        c.width, c.height, with.constData(), "", music.constData(), c.audioCodec, c.audioBitRate,
        c.sampleRate, c.channels, c.videoCodec, c.videoBitRate, size.constData(), c.frameRate);
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(m_encoder.encodeSession(s, TestFrameI420(c.width, c.height, i).data()), 0);
    ASSERT_EQ(m_encoder.closeSession(s), 0);
    const QByteArray expected = ReadFile(withOut);
    ASSERT_FALSE(expected.isEmpty());

    const QString lateMusic = dir + "/late.wav";
    const QByteArray late = lateMusic.toLocal8Bit();
    for (const int readyAt : {0, 1, 17, frames}) {
        SCOPED_TRACE(readyAt);
        QFile::remove(lateMusic);
        const QString out = dir + "/later" + QString::number(readyAt) + "." + c.ext;
        const QByteArray o = out.toLocal8Bit();
        s = m_encoder.initMusicLater(c.width, c.height, 1, 1, o.constData(), "", late.constData(),
                                     c.audioCodec, c.audioBitRate, c.sampleRate, c.channels, c.videoCodec,
                                     c.videoBitRate, size.constData(), c.frameRate);
        ASSERT_TRUE(s);
        for (int i = 0; i < frames; ++i) {
            if (i == readyAt) {
                ASSERT_TRUE(QFile::copy(m_strMusic, lateMusic));
                ASSERT_EQ(m_encoder.musicReady(s), 0);
            }
            ASSERT_EQ(m_encoder.encodeSession(s, TestFrameI420(c.width, c.height, i).data()), 0);
        }
        // Not ready before the close: the close reads the music first.
        if (readyAt == frames) {
            ASSERT_TRUE(QFile::copy(m_strMusic, lateMusic));
        }
        ASSERT_EQ(m_encoder.closeSession(s), 0);
        EXPECT_EQ(ReadFile(out), expected);
    }
}

// Music that is not there when it is said to be ready: the video fails as a start without it
// would, at that call, at every later frame and at the close.
TEST_F(EncoderModuleTest, MusicMissingWhenReadyFailsTheVideo)
{
    const EncodeCase& c = EncodeCases[0];
    const QString out = m_strDir + "/nomusic.mpg";
    const QByteArray o = out.toLocal8Bit(), missing = (m_strDir + "/nosuch.mp2").toLocal8Bit();
    const QByteArray size = QByteArray::number(c.width) + "x" + QByteArray::number(c.height);
    TavinEncoderSession* s = m_encoder.initMusicLater(
        c.width, c.height, 1, 1, o.constData(), "", missing.constData(), c.audioCodec, c.audioBitRate,
        c.sampleRate, c.channels, c.videoCodec, c.videoBitRate, size.constData(), c.frameRate);
    ASSERT_TRUE(s);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(m_encoder.encodeSession(s, TestFrameI420(c.width, c.height, i).data()), 0);
    EXPECT_EQ(m_encoder.musicReady(s), TE_ERR_AUDIO_INPUT);
    EXPECT_EQ(m_encoder.encodeSession(s, TestFrameI420(c.width, c.height, 5).data()), TE_ERR_AUDIO_INPUT);
    EXPECT_EQ(m_encoder.closeSession(s), TE_ERR_AUDIO_INPUT);
}

// A codec that reads memory nobody wrote makes a different file from the same frames whenever the
// heap holds something else (as it does under another load); every new block is filled with a
// different byte for each encode, so such a read shows at once.
TEST_P(EncoderCaseTest, SameFramesWriteTheSameFileWhateverTheHeapHeld)
{
    const EncodeCase& c = GetParam();
    const QString dir = m_strDir + "/" + c.name;
    QDir().mkpath(dir);
    const int fills[] = {0x11, 0xa5, 0xee};
    QByteArray first;
    for (int fill : fills) {
        const QString out = dir + "/heap" + QString::number(fill) + "." + c.ext;
        mallopt(M_PERTURB, fill);
        const int r = Encode(c, out, m_strMusic, 40);
        mallopt(M_PERTURB, 0);
        ASSERT_EQ(r, 0) << "heap filled with " << fill;
        const QByteArray bytes = ReadFile(out);
        ASSERT_FALSE(bytes.isEmpty());
        if (first.isEmpty())
            first = bytes;
        else
            EXPECT_EQ(bytes, first) << "heap filled with " << fill;
    }
}

TEST_P(EncoderCaseTest, WritesAFileFfprobeReads)
{
    const EncodeCase& c = GetParam();
    const QString out = m_strDir + "/video." + c.ext;
    const int frames = 40;
    ASSERT_EQ(Encode(c, out, m_strMusic, frames), 0);

    const CProbeResult probe = ProbeMedia(out);
    ASSERT_TRUE(probe.m_bOk);
    EXPECT_TRUE(probe.m_strFormat.startsWith(c.format)) << probe.m_strFormat.toStdString();
    const CProbeStream* video = probe.Find("video");
    const CProbeStream* audio = probe.Find("audio");
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->m_strCodec.toStdString(), c.probedVideo);
    EXPECT_EQ(video->m_nWidth, c.width);
    EXPECT_EQ(video->m_nHeight, c.height);
    EXPECT_EQ(video->m_strFrameRate.toStdString(), c.probedRate);
    EXPECT_EQ(video->m_nFrames, frames);
    EXPECT_EQ(audio->m_strCodec.toStdString(), c.probedAudio);
    EXPECT_EQ(audio->m_nChannels, c.probedChannels);
    EXPECT_EQ(audio->m_nSampleRate, c.probedSampleRate);

    // The 3 s of music are cut at the video's end.
    const double videoSeconds = frames / (QString(c.frameRate) == "29.97" ? 30000.0 / 1001 : 25.0);
    EXPECT_NEAR(DecodedAudioSeconds(out), videoSeconds, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Containers, EncoderCaseTest, ::testing::ValuesIn(EncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EncoderModuleTest, ShortMusicIsPaddedToTheVideosLength)
{
    const QString shortMusic = m_strDir + "/short.wav";
    ASSERT_TRUE(WriteToneWav(shortMusic, 0.5));
    const QString out = m_strDir + "/padded.mpg";
    ASSERT_EQ(Encode(EncodeCases[1], out, shortMusic, 50), 0); // 2 s at 25 fps
    EXPECT_NEAR(DecodedAudioSeconds(out), 2.0, 0.1);
}

// The encoder keeps frames by reference for B-frame reordering: each decoded frame, the B-frames
// among them, shows its own picture, not one sent after it into a frame still held.
TEST_F(EncoderModuleTest, FrameContentSurvivesTheEncode)
{
    const EncodeCase& c = EncodeCases[0];
    const QString out = m_strDir + "/content.mpg";
    ASSERT_EQ(Encode(c, out, m_strMusic, 20), 0);
    auto sent = [&](int n) {
        const std::vector<uint8_t> f = TestFrameI420(c.width, c.height, n);
        return QByteArray(reinterpret_cast<const char*>(f.data()), qsizetype(f.size()));
    };
    for (int n : {1, 2, 3, 10, 16, 19}) {
        const QByteArray decoded = DecodeVideoFrameI420(out, n, c.width, c.height);
        ASSERT_FALSE(decoded.isEmpty()) << "frame " << n;
        const double own = Psnr(decoded, sent(n));
        EXPECT_GT(own, 30.0) << "frame " << n;
        for (int other : {n - 1, n + 1})
            EXPECT_GT(own, Psnr(decoded, sent(other)) + 3) << "frame " << n << " against " << other;
    }
}

// Every bit-rate text the profiles and the driver produce gives the bit rate it stands for: the
// MP2 audio track is constant-rate, so ffprobe shows the rate exactly.
TEST_F(EncoderModuleTest, BitRateTextsAreUnderstood)
{
    const struct
    {
        const char* text;
        long bitsPerSecond;
    } texts[] = {{"224kb", 224000},  {"224", 224000},     {"224000", 224000}, {"224k", 224000},
                 {"224kkb", 224000}, {"192kbps", 192000}, {"128Kb", 128000},  {" 160 kb", 160000}};
    for (const auto& t : texts) {
        EncodeCase c = EncodeCases[1];
        c.audioBitRate = t.text;
        const QString out = m_strDir + "/rate.mpg";
        ASSERT_EQ(Encode(c, out, m_strMusic, 10), 0) << t.text;
        const CProbeResult probe = ProbeMedia(out);
        ASSERT_TRUE(probe.Find("audio")) << t.text;
        EXPECT_EQ(probe.Find("audio")->m_nBitRate, t.bitsPerSecond) << t.text;
    }
    // Video rates in the same forms are accepted.
    for (const char* text : {"1500kb", "1500", "1.5M", "1500000", "1150kkb"}) {
        EncodeCase c = EncodeCases[1];
        c.videoBitRate = text;
        EXPECT_EQ(Encode(c, m_strDir + "/vrate.mpg", m_strMusic, 5), 0) << text;
    }
}

// The program's frame-rate texts write the exact rates of its table; other texts as FFmpeg reads them,
// the NTSC family's rounded decimals made exact.
TEST_F(EncoderModuleTest, FrameRateTextsWriteTheirExactRates)
{
    std::vector<std::pair<std::string, std::string>> rates = {
        {"23.976", "24000/1001"}, {"59.94", "60000/1001"}, {"30000/1001", "30000/1001"}, {"24", "24/1"}};
    for (const FrameRateEntry& row : FrameRateTable)
        rates.emplace_back(row.text, std::to_string(row.num) + "/" + std::to_string(row.den));
    for (const auto& [text, written] : rates) {
        EncodeCase c = EncodeCases[2];
        c.frameRate = text.c_str();
        const QString out = m_strDir + "/fps.avi";
        ASSERT_EQ(Encode(c, out, m_strMusic, 5), 0) << text;
        const CProbeResult probe = ProbeMedia(out);
        ASSERT_TRUE(probe.Find("video")) << text;
        EXPECT_EQ(probe.Find("video")->m_strFrameRate.toStdString(), written) << text;
    }
}

// A failed initEncoder makes every EncOneFrame fail, with a code the program cannot take for its
// own "failed" (1) or "cancelled" (2), and leaves no file behind.
TEST_F(EncoderModuleTest, FailedInitMakesEveryFrameFail)
{
    struct Bad
    {
        const char* name;
        EncodeCase c;
        QString out;
        QString music;
    };
    const EncodeCase good = EncodeCases[1];
    auto with = [&](auto change) {
        EncodeCase c = good;
        change(c);
        return c;
    };
    const QString out = m_strDir + "/bad.mpg";
    const Bad bad[] = {
        {"unknown extension", good, m_strDir + "/bad.nothing", m_strMusic},
        {"no extension", good, m_strDir + "/bad", m_strMusic},
        {"unknown video codec", with([](EncodeCase& c) { c.videoCodec = "nosuchcodec"; }), out, m_strMusic},
        {"empty video codec", with([](EncodeCase& c) { c.videoCodec = ""; }), out, m_strMusic},
        {"audio codec the container refuses", with([](EncodeCase& c) { c.audioCodec = "libamr_nb"; }), out,
         m_strMusic},
        {"unreadable bit rate", with([](EncodeCase& c) { c.videoBitRate = "fast"; }), out, m_strMusic},
        {"unreadable audio rate", with([](EncodeCase& c) { c.audioBitRate = "kb"; }), out, m_strMusic},
        {"unreadable frame rate", with([](EncodeCase& c) { c.frameRate = "x"; }), out, m_strMusic},
        {"empty channel text", with([](EncodeCase& c) { c.channels = ""; }), out, m_strMusic},
        {"odd width", with([](EncodeCase& c) { c.width = 351; }), out, m_strMusic},
        {"zero height", with([](EncodeCase& c) { c.height = 0; }), out, m_strMusic},
        {"missing music", good, out, m_strDir + "/nosuch.mp2"},
        {"output folder missing", good, m_strDir + "/nosuchdir/bad.mpg", m_strMusic},
    };
    for (const Bad& b : bad) {
        const QByteArray o = b.out.toLocal8Bit(), m = b.music.toLocal8Bit();
        const int init = m_encoder.init(b.c.width, b.c.height, o.constData(), "", m.constData(),
                                        b.c.audioCodec, b.c.audioBitRate, b.c.sampleRate, b.c.channels,
                                        b.c.videoCodec, b.c.videoBitRate, "352x288", b.c.frameRate);
        EXPECT_NE(init, 0) << b.name;
        const std::vector<uint8_t> frame = TestFrameI420(352, 288, 0);
        for (int i = 0; i < 3; ++i) {
            const int r = m_encoder.encode(frame.data());
            EXPECT_NE(r, 0) << b.name;
            EXPECT_NE(r, 1) << b.name;
            EXPECT_NE(r, 2) << b.name;
        }
        m_encoder.close();
        EXPECT_FALSE(QFile::exists(b.out)) << b.name;
    }
}

// A link or a second name of a user's file where the video goes (put there after the program
// made the name) is refused: the user's file stays as it was and no frame is taken.
TEST_F(EncoderModuleTest, ALinkWhereTheVideoGoesIsNeverWrittenThrough)
{
    const QString user = m_strDir + "/thesis.mpg", linked = m_strDir + "/linked.mpg",
                  hard = m_strDir + "/hard.mpg";
    {
        QFile file(user);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's");
    }
    ASSERT_TRUE(QFile::link(user, linked));
    ASSERT_EQ(::link(QFile::encodeName(user).constData(), QFile::encodeName(hard).constData()), 0);
    const EncodeCase& c = EncodeCases[1];
    for (const QString& out : {linked, hard}) {
        SCOPED_TRACE(out.toStdString());
        const QByteArray o = out.toLocal8Bit(), m = m_strMusic.toLocal8Bit();
        EXPECT_EQ(m_encoder.init(c.width, c.height, o.constData(), "", m.constData(), c.audioCodec,
                                 c.audioBitRate, c.sampleRate, c.channels, c.videoCodec, c.videoBitRate,
                                 "352x288", c.frameRate),
                  TE_ERR_OUTPUT);
        const std::vector<uint8_t> frame = TestFrameI420(352, 288, 0);
        EXPECT_NE(m_encoder.encode(frame.data()), 0);
        m_encoder.close();
        QFile file(user);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "the user's");
    }
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
}

// A held frame the session cannot take is released before the call returns, with the start's code.
TEST_F(EncoderModuleTest, HeldFramesOfAFailedStartAreReleasedAtOnce)
{
    int released = 0;
    auto release = [](void* opaque, unsigned char*) { ++*static_cast<int*>(opaque); };
    std::vector<uint8_t> frame(352 * 288 * 2);
    int bytes = 0, offsets[3] = {}, lines[3] = {};
    EXPECT_EQ(m_encoder.encodeHeld(nullptr, frame.data(), release, &released), TE_ERR_NOT_OPEN);
    EXPECT_EQ(m_encoder.heldLayout(nullptr, &bytes, offsets, lines), TE_ERR_NOT_OPEN);
    TavinEncoderSession* bad =
        m_encoder.initSession(352, 288, (m_strDir + "/bad.nothing").toLocal8Bit().constData(), "", "", "mp2",
                              "224kb", "44100", "2", "mpeg1video", "1150kb", "352x288", "25");
    ASSERT_TRUE(bad);
    EXPECT_EQ(m_encoder.heldLayout(bad, &bytes, offsets, lines), TE_ERR_CONTAINER);
    EXPECT_EQ(m_encoder.encodeHeld(bad, frame.data(), release, &released), TE_ERR_CONTAINER);
    EXPECT_EQ(m_encoder.closeSession(bad), TE_ERR_CONTAINER);
    EXPECT_EQ(released, 2);
}

TEST_F(EncoderModuleTest, FramesOutsideAnOpenVideoFail)
{
    const std::vector<uint8_t> frame = TestFrameI420(352, 288, 0);
    for (int round = 0; round < 2; ++round) {
        const int r = m_encoder.encode(frame.data());
        EXPECT_NE(r, 0);
        EXPECT_NE(r, 1);
        EXPECT_NE(r, 2);
        m_encoder.close(); // closing without a video, or twice, is harmless
    }
    const EncodeCase& c = EncodeCases[1];
    ASSERT_EQ(Encode(c, m_strDir + "/ok.mpg", m_strMusic, 2), 0);
    const int after = m_encoder.encode(frame.data());
    EXPECT_TRUE(after != 0 && after != 1 && after != 2) << after;
    // A null frame inside an open video fails the same way.
    ASSERT_EQ(m_encoder.init(352, 288, (m_strDir + "/null.mpg").toLocal8Bit().constData(), "", "", "mp2",
                             "224kb", "44100", "2", "mpeg1video", "1150kb", "352x288", "25"),
              0);
    const int null = m_encoder.encode(nullptr);
    EXPECT_TRUE(null != 0 && null != 1 && null != 2) << null;
    m_encoder.close();
}

TEST_F(EncoderModuleTest, SilentVideoWithoutMusicPath)
{
    const EncodeCase& c = EncodeCases[1];
    const QString out = m_strDir + "/silent.mpg";
    ASSERT_EQ(Encode(c, out, QString(), 10), 0);
    const CProbeResult probe = ProbeMedia(out);
    ASSERT_TRUE(probe.m_bOk);
    EXPECT_TRUE(probe.Find("video"));
    EXPECT_FALSE(probe.Find("audio"));
}

// The pixel shape given to the session start is what the stream and the container say; none, or a
// part that is not positive, is square pixels.
TEST_F(EncoderModuleTest, SessionStartFlagsThePixelShape)
{
    const auto start = m_encoder.module.Function<PFN_initEncoderSessionAspect>("initEncoderSessionAspect");
    ASSERT_NE(start, nullptr);
    struct Case
    {
        const char* file;
        const char* codec;
        int width, height, num, den;
        const char* sampleAspect;
        const char* displayAspect; // null where MPEG-1's pel aspect code gives its own
    };
    const Case cases[] = {
        {"dvd.mpg", "mpeg2video", 720, 480, 8, 9, "8:9", "4:3"},
        {"unreduced.mpg", "mpeg2video", 720, 576, 128, 90, "64:45", "16:9"},
        {"none.mpg", "mpeg2video", 720, 480, 0, 0, "1:1", "3:2"},
        {"negative.mpg", "mpeg2video", 720, 480, -8, 9, "1:1", "3:2"},
        {"vcd.mpg", "mpeg1video", 352, 240, 200, 219, "200:219", nullptr},
        {"wide.mp4", "libx264", 720, 576, 64, 45, "64:45", "16:9"},
    };
    for (const Case& c : cases) {
        const QByteArray out = (m_strDir + "/" + c.file).toLocal8Bit();
        const QByteArray size = QByteArray::number(c.width) + "x" + QByteArray::number(c.height);
        TavinEncoderSession* session =
            start(c.width, c.height, c.num, c.den, out.constData(), "", "", "mp2", "224kb", "48000", "2",
                  c.codec, "4000kb", size.constData(), "25");
        ASSERT_NE(session, nullptr) << c.file;
        int r = 0;
        for (int i = 0; i < 5 && r == 0; ++i)
            r = m_encoder.encodeSession(session, TestFrameI420(c.width, c.height, i).data());
        EXPECT_EQ(r, 0) << c.file;
        EXPECT_EQ(m_encoder.closeSession(session), 0) << c.file;
        const CProbeResult probe = ProbeMedia(m_strDir + "/" + c.file);
        ASSERT_TRUE(probe.m_bOk && probe.Find("video")) << c.file;
        EXPECT_EQ(probe.Find("video")->m_strSampleAspect, c.sampleAspect) << c.file;
        if (c.displayAspect) {
            EXPECT_EQ(probe.Find("video")->m_strDisplayAspect, c.displayAspect) << c.file;
        }
    }
}

} // namespace

namespace {

// The video and its music are files whatever their names read as: a name like "udp://..." is a
// file under the current folder, and nothing reaches the network.
TEST_F(EncoderModuleTest, NamesWithASchemeAreLocalFiles)
{
    CLoopbackListener listener;
    ASSERT_NE(listener.Port(), 0);
    CCurrentFolder here(m_strDir);
    const EncodeCase& c = EncodeCases[1];
    for (const char* scheme : {"udp", "tcp", "http"}) {
        SCOPED_TRACE(scheme);
        const QString video = listener.Url(scheme, "/show.mpg");
        const QString music = listener.Url(scheme, "/music.wav");
        ASSERT_TRUE(CopyToRelativeName(m_strMusic, music));
        ASSERT_EQ(Encode(c, video, music, 10), 0);
        const CProbeResult probe = ProbeMedia(QDir(m_strDir).absoluteFilePath(video));
        ASSERT_TRUE(probe.m_bOk) << "written as a local file";
        EXPECT_TRUE(probe.Find("video"));
        EXPECT_TRUE(probe.Find("audio"));
        EXPECT_FALSE(listener.Reached(0));
    }
    // No folder of that name: the open fails, no address is tried.
    EXPECT_NE(Encode(c, listener.Url("tcp", "/nofolder/show.mpg"), QString(), 3), 0);
    EXPECT_FALSE(listener.Reached(200)) << "a connection or datagram reached 127.0.0.1:" << listener.Port();
}

} // namespace
