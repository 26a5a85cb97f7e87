/*
 * Runs EncodeSlideshow on small shows of two pictures with a module that records what it is given,
 * then checks the texts, frame counts, call order, log lines and failure words. The fixture loads
 * the recorder first and keeps a pointer into its memory; the driver loads the same file by its
 * folder and so fills that same state, which a test reads once the encode returns. Calls show up
 * as letters: i for init, f for a run of frames, m for music ready, c for close. The two frame
 * size table tests work without a module.
 */
#include "model/log.h"
#include "platform/module.h"
#include "platform/stoptoken.h"
#include "recordingencoder.h"
#include "render/encoderdriver.h"
#include "render/encoderlog.h"
#include "render/framesizetable.h"
#include "render/musicgate.h"
#include "render/panzoom.h"
#include "render/slideprefetch.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

const QString RecordingFolder = QString(TM_BINARY_DIR) + "/test-modules/recording";

// Indexes into the recorder's texts, in the order of initEncoder's text parameters. Width and
// height come before them as numbers and are not counted, so the output file is 0. A change of
// order here would make the tests read the wrong text.
enum RecordedText
{
    kOutputFile,
    kYuvFile,
    kAudioFile,
    kAudioCodec,
    kAudioBitRate,
    kSampleRate,
    kChannels,
    kVideoCodec,
    kVideoBitRate,
    kFrameSize,
    kFrameRate
};

// The log writer is a plain function without a user argument, so the lines have to go to a global.
// SetUp empties it; a test that encodes several times and counts lines must empty it itself.
std::vector<QString> g_LogLines;
void KeepLogLine(const QString& line)
{
    g_LogLines.push_back(line);
}

// A slideshow of the two menu pictures: the first lasts still + 1 s, the second still + transition.
CRenderSlideshow TwoPictureSlideshow(int still, int transition, int transitionType = 0)
{
    CRenderSlideshow show;
    for (const char* name : {"menu_pic/0.jpg", "menu_pic/1.jpg"}) {
        CRenderPicture p;
        p.m_strTempFile = QString(TM_PROGRAM_DIR) + "/" + name;
        p.m_nSingleEffect = 20;
        p.m_nStillTime = still;
        p.m_nTransitionTime = transition;
        p.m_transition.m_nType = transitionType;
        show.m_pictures.push_back(p);
    }
    return show;
}

// The video texts come first here, while the module and ArgumentCase::expected take the audio
// texts first. Keep the two orders apart when adding a case.
CProfileTexts Profile(const char* vcodec, const char* size, const char* vrate, const char* fps,
                      const char* acodec, const char* arate, const char* sample, const char* channel)
{
    return {vcodec, size, vrate, fps, acodec, arate, sample, channel};
}

// SetUp leaves a complete, working set of arguments, so a test changes just what it is about. With
// the defaults each picture lasts 1 + 1 = 2 s, which at 25 frames a second makes 50 + 50 = 100
// frames.
class EncoderDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can use m_pState
        // without a null check.
        ASSERT_TRUE(m_module.Load(RecordingFolder + "/TavinEncoder.so"))
            << m_module.ErrorText().toStdString();
        auto get = m_module.Function<PFN_RecorderGetState>("RecorderGetState");
        ASSERT_TRUE(get);
        // Points at the module's own memory, not at a copy: it is valid as long as m_module keeps
        // the library loaded, and it changes while an encode runs.
        m_pState = get();
        *m_pState = RecorderState{};
        g_LogLines.clear();
        g_EncoderLog.SetWriter(&KeepLogLine);
        m_profile = Profile("mpeg2video", "160x120", "6000", "25", "mp2", "224", "48000", "2");
        m_show = TwoPictureSlideshow(1, 1);
        // The arguments hold pointers to the fixture's members. Assigning a new value to m_show or
        // m_profile is therefore enough to change the next encode.
        m_args.m_pSlideshow = &m_show;
        m_args.m_strAppFolder = RecordingFolder;
        m_args.m_pProfile = &m_profile;
        m_args.m_strVideoFile = "/out/Slideshow 1.mpg";
        m_args.m_strAudioFile = "/work/temp/joined.mp2";
    }
    // Without this, log lines of later tests in the same process would still go to KeepLogLine.
    void TearDown() override { g_EncoderLog.SetWriter(nullptr); }

    std::string Text(RecordedText t) const { return m_pState->texts[t]; }
    std::string Order() const { return std::string(m_pState->order, m_pState->orderLength); }

    CModule m_module; // keeps the recorder loaded, so the driver's load finds this instance
    RecorderState* m_pState = nullptr;
    CProfileTexts m_profile;
    CRenderSlideshow m_show;
    CEncodeArgs m_args;
};

// Television sizes are shown at the aspect setting whatever their own shape; MPEG-1 can only say
// one of its pel aspect codes; every other size keeps square pixels.
TEST(FrameSizeTable, PixelShapeFollowsTheAspectSettingOnTelevisionSizes)
{
    struct Case
    {
        const char* size;
        int aspect;
        const char* codec;
        CSampleAspect expected;
    };
    // The expected shape is the display shape divided by width / height. For 720x480 that is 4/3 :
    // 3/2 = 8/9, or 16/9 : 3/2 = 32/27 when wide; for 480x576 wide it is 16/9 : 5/6 = 32/15.
    const Case cases[] = {
        {"720x480", 0, "mpeg2video", {8, 9}},
        {"720x480", 1, "mpeg2video", {32, 27}},
        {"720x576", 0, "mpeg2video", {16, 15}},
        {"720x576", 1, "mpeg2video", {64, 45}},
        {"352x240", 0, "mpeg2video", {10, 11}},
        {"352x288", 1, "mpeg2video", {16, 11}},
        {"480x480", 0, "mpeg2video", {4, 3}},
        {"480x576", 1, "mpeg2video", {32, 15}},
        {"720x480", 0, "libxvid", {8, 9}},
        {"720x576", 1, "libx264", {64, 45}},
        {"352x240", 0, "mpeg1video", {200, 219}},
        {"352x240", 1, "mpeg1video", {10000, 8437}},
        {"352x288", 0, "mpeg1video", {10000, 9157}},
        {"352x288", 1, "mpeg1video", {10000, 7031}},
        {"640x480", 1, "mpeg2video", {1, 1}},
        {"960x540", 0, "libx264", {1, 1}},
        {"176x144", 1, "h263p", {1, 1}},
        {"720x540", 0, "mpeg1video", {1, 1}},
        {"720x480", 7, "mpeg2video", {8, 9}}, // only 1 means 16:9
    };
    for (const Case& c : cases) {
        const FrameSizeEntry* size = FindFrameSize(c.size);
        ASSERT_NE(size, nullptr) << c.size;
        const CSampleAspect got = FrameSampleAspect(*size, c.aspect, c.codec);
        EXPECT_EQ(got, c.expected) << c.size << " " << c.aspect << " " << c.codec << ": " << got.num << "/"
                                   << got.den;
        // Exact display shapes where the codec can say them; MPEG-1 within its codes' reach.
        const double shown = got.Value() * size->width / size->height;
        // What a viewer should see: the frame's own proportions for sizes not marked as
        // television, otherwise 16:9 for setting 1 and 4:3 for the rest, 7 included.
        const double wanted = !size->television ? double(size->width) / size->height
                              : c.aspect == 1   ? 16.0 / 9
                                                : 4.0 / 3;
        // The MPEG-1 margin is relative. The wide codes are the furthest off: 10000/8437 on
        // 352x240 shows about 1.738 instead of 1.778, some 2.2 % too narrow, which 2.5 % still
        // admits.
        EXPECT_NEAR(shown, wanted, QString(c.codec) == "mpeg1video" ? wanted * 0.025 : 1e-6) << c.size;
    }
    // The encoder's arguments carry the shape.
    const CProfileTexts dvd = {"mpeg2video", "720x480", "6000", "29.97", "mp2", "224", "48000", "2"};
    CEncoderInitTexts t;
    ASSERT_TRUE(BuildEncoderInitTexts(dvd, "/app", "/out/v.mpg", "/tmp/a.mp2", t, 1));
    EXPECT_EQ(t.m_aspect, (CSampleAspect{32, 27}));
    // With the last argument left out the shape is that of 4:3. The same t is filled again, so
    // this also shows that the wide value does not linger.
    ASSERT_TRUE(BuildEncoderInitTexts(dvd, "/app", "/out/v.mpg", "/tmp/a.mp2", t));
    EXPECT_EQ(t.m_aspect, (CSampleAspect{8, 9}));
}

TEST(FrameSizeTable, LookupTakesTheFirstEntryOfAName)
{
    for (int i = 0; i < kFrameSizeCount; ++i) {
        // An entry's index must equal its position and its name must spell its width and height,
        // so an entry put in the middle means renumbering those after it.
        EXPECT_EQ(FrameSizeTable[i].index, i);
        EXPECT_EQ(QString::number(FrameSizeTable[i].width) + "x" + QString::number(FrameSizeTable[i].height),
                  QString(FrameSizeTable[i].name));
    }
    EXPECT_EQ(FindFrameSize("320x240"), &FrameSizeTable[8]);
    EXPECT_EQ(FindFrameSize("720x480")->height, 480);
    EXPECT_EQ(FindFrameSize("160x112")->index, 22);
    // The whole name has to match: a shortened name, a capital X, and a space before or after are
    // each refused with null, as is the empty text.
    for (const char* missing : {"720x48", "720X480", " 720x480", "", "720x480 "})
        EXPECT_EQ(FindFrameSize(missing), nullptr) << missing;
}

struct ArgumentCase
{
    // Becomes the end of the test's name, for which googletest accepts letters, digits and
    // underscores and wants no duplicates.
    const char* name;
    CProfileTexts profile;
    int width, height;
    // audio codec, audio bit rate, sample rate, channels, video codec, video bit rate, frame size, rate
    const char* expected[8];
};

// Bit rates gain "kb", except for amr_nb, which replaces the profile's 128, 44100 and 2 by 12.2k,
// 8000 and 1. The channel text is cut to its leading number ("2 (stereo)" gives 2, "12" stays 12),
// or to its first letter if it starts with none. The log tests take the entry at position 3 by
// number, so new cases belong after it.
const ArgumentCase ArgumentCases[] = {
    {"DvdNtsc",
     Profile("mpeg2video", "720x480", "6000", "29.97", "mp2", "224", "48000", "2"),
     720,
     480,
     {"mp2", "224kb", "48000", "2", "mpeg2video", "6000kb", "720x480", "29.97"}},
    {"XvidAac",
     Profile("xvid", "640x480", "1500", "25", "aac", "128", "44100", "2"),
     640,
     480,
     {"libfaac", "128kb", "44100", "2", "libxvid", "1500kb", "640x480", "25"}},
    {"H263Mp3",
     Profile("h263", "176x144", "256", "25", "mp3", "64", "22050", "1"),
     176,
     144,
     {"libmp3lame", "64kb", "22050", "1", "h263p", "256kb", "176x144", "25"}},
    {"AmrNbOverridesTheAudioTexts",
     Profile("h263", "176x144", "128", "25", "amr_nb", "128", "44100", "2"),
     176,
     144,
     {"libamr_nb", "12.2k", "8000", "1", "h263p", "128kb", "176x144", "25"}},
    {"OnlyTheFirstChannelCharacter",
     Profile("mpeg4", "320x240", "800", "29.97", "mp2", "192", "48000", "2 (stereo)"),
     320,
     240,
     {"mp2", "192kb", "48000", "2", "mpeg4", "800kb", "320x240", "29.97"}},
    {"TheWholeChannelCount",
     Profile("mpeg1video", "352x240", "1150", "29.97", "mp2", "224", "44100", "12"),
     352,
     240,
     {"mp2", "224kb", "44100", "12", "mpeg1video", "1150kb", "352x240", "29.97"}},
    {"ChannelWordsPassTheirFirstLetter",
     Profile("mpeg1video", "352x240", "1150", "29.97", "mp2", "224", "44100", "stereo"),
     352,
     240,
     {"mp2", "224kb", "44100", "s", "mpeg1video", "1150kb", "352x240", "29.97"}},
    {"EmptyChannelText",
     Profile("mpeg1video", "352x240", "1150", "29.97", "mp2", "224", "44100", ""),
     352,
     240,
     {"mp2", "224kb", "44100", "", "mpeg1video", "1150kb", "352x240", "29.97"}},
    {"MappingIsCaseSensitive",
     Profile("Xvid", "320x240", "700", "25", "AAC", "96", "44100", "2"),
     320,
     240,
     {"AAC", "96kb", "44100", "2", "Xvid", "700kb", "320x240", "25"}},
    {"OtherCodecsPassUnchanged",
     Profile("libx264", "960x540", "2000", "25", "libmp3lame", "128", "48000", "2"),
     960,
     540,
     {"libmp3lame", "128kb", "48000", "2", "libx264", "2000kb", "960x540", "25"}},
};

// The base already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EncoderArgumentTest : public EncoderDriverTest, public ::testing::WithParamInterface<ArgumentCase>
{
};

TEST_P(EncoderArgumentTest, ModuleReceivesTheMappedTexts)
{
    const ArgumentCase& c = GetParam();
    m_profile = c.profile;
    m_show = TwoPictureSlideshow(0, 1); // two seconds: the arguments matter here, not the frames
    ASSERT_EQ(EncodeSlideshow(&m_args), 0);
    EXPECT_EQ(m_pState->width, c.width);
    EXPECT_EQ(m_pState->height, c.height);
    EXPECT_EQ(Text(kOutputFile), "/out/Slideshow 1.mpg");
    // Nothing in the arguments names this file: the driver builds its path from the application
    // folder.
    EXPECT_EQ(Text(kYuvFile), QString(RecordingFolder + "/menu_pic/in.yuv").toStdString());
    EXPECT_EQ(Text(kAudioFile), "/work/temp/joined.mp2");
    const RecordedText order[8] = {kAudioCodec, kAudioBitRate, kSampleRate, kChannels,
                                   kVideoCodec, kVideoBitRate, kFrameSize,  kFrameRate};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Text(order[i]), c.expected[i]) << "text " << i;
    // The two seconds make many frames, yet one f stands for the whole run of them.
    EXPECT_EQ(Order(), "ifc");
}

INSTANTIATE_TEST_SUITE_P(Profiles, EncoderArgumentTest, ::testing::ValuesIn(ArgumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses the amr_nb case because its audio texts differ from the profile's, which shows that the log
// holds the values passed to the module, not those of the profile.
TEST_F(EncoderDriverTest, LogsLoadAndInitLines)
{
    m_profile = ArgumentCases[3].profile;
    // The shortest show the helper makes: 0 + 1 s for the first picture and 0 + 0 s for the
    // second.
    m_show = TwoPictureSlideshow(0, 0);
    ASSERT_EQ(EncodeSlideshow(&m_args), 0);
    // Two lines for loading and two for init; frames and closing add none. The check is fatal
    // because the lines are then read by index.
    ASSERT_EQ(g_LogLines.size(), 4u);
    EXPECT_EQ(g_LogLines[0], "begin Load TavinEncoder");
    EXPECT_EQ(g_LogLines[1], "End Load TavinEncoder");
    EXPECT_EQ(g_LogLines[2], "Begin init encoder rectScreen:176,144. m2vFile:/out/Slideshow 1.mpg, "
                             "strAudioPath:/work/temp/joined.mp2, strACodec:libamr_nb, strARate:12.2k, "
                             "strASample:8000, strAChannel:1, strVCodec:h263p, strVRate:128kb");
    EXPECT_EQ(g_LogLines[3], "End init encoder");
}

// Names holding placeholders come out as they are, and the values after them stay in place.
TEST_F(EncoderDriverTest, PlaceholdersInFileNamesAreNotExpanded)
{
    m_profile = ArgumentCases[3].profile;
    m_show = TwoPictureSlideshow(0, 0);
    // The log line holds ten values. Were they put in by one arg() call after another, a name with
    // "%1" or "%10" in it would be taken for a placeholder by the next call and shift the values
    // behind it.
    for (const char* name : {"Show%1", "%9%10", "a%2b%1"}) {
        SCOPED_TRACE(name);
        // Each encode logs four lines, so without this the second name would find eight.
        g_LogLines.clear();
        m_args.m_strVideoFile = QString("/out/%1.mpg").arg(QString::fromLatin1(name));
        m_args.m_strAudioFile = QString("/work/temp/%1.mp2").arg(QString::fromLatin1(name));
        ASSERT_EQ(EncodeSlideshow(&m_args), 0);
        ASSERT_EQ(g_LogLines.size(), 4u);
        // One arg() call replaces both %1 marks and does not scan the text it has put in, so the
        // expected line keeps the name's own percent signs.
        EXPECT_EQ(g_LogLines[2],
                  QString("Begin init encoder rectScreen:176,144. m2vFile:/out/%1.mpg, "
                          "strAudioPath:/work/temp/%1.mp2, strACodec:libamr_nb, strARate:12.2k, "
                          "strASample:8000, strAChannel:1, strVCodec:h263p, strVRate:128kb")
                      .arg(QString::fromLatin1(name)));
    }
}

TEST_F(EncoderDriverTest, WithoutAWriterLinesReachTheProgramLog)
{
    g_EncoderLog.SetWriter(nullptr);
    const QString log = QString(TM_BINARY_DIR) + "/test-modules/driverlog.txt";
    // A file left by an earlier run could hold the line already and let the test pass without
    // anything being written.
    QFile::remove(log);
    SetLogFile(log);
    // No module is in this folder, so the encode ends with 1, but the line that announces the load
    // has been written by then.
    m_args.m_strAppFolder = QString(TM_BINARY_DIR) + "/test-modules/nothing-here";
    EXPECT_EQ(EncodeSlideshow(&m_args), 1);
    SetLogFile(QString());
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(": begin Load TavinEncoder\n"));
}

// Frames are the model's count at the rate text ("29.97" the 32-bit 29.97, truncated after every
// picture): the first picture lasts still + 1 s, the second still + transition.
TEST_F(EncoderDriverTest, EveryFrameReachesTheModule)
{
    // Each picture is cut to whole frames by itself: at 29.97, 2 s give 59.94, so 59, twice, makes
    // 118, where 4 s in one go would give 119. With still 2 and transition 3 the pictures last 3 s
    // and 5 s: 89.91 and 149.85 become 89 and 149.
    const struct
    {
        const char* rate;
        int still, transition, frames;
    } cases[] = {{"25", 1, 1, 50 + 50},
                 {"29.97", 1, 1, 59 + 59},
                 {"29.97", 2, 3, 89 + 149},
                 {"25", 2, 1, 75 + 75},
                 {"30", 0, 2, 30 + 60}};
    // The recorder goes on counting frames and adding letters from run to run, hence the cleared
    // state at the start of each case.
    for (const auto& c : cases) {
        *m_pState = RecorderState{};
        m_profile[kProfileVideoFrameRate] = c.rate;
        m_show = TwoPictureSlideshow(c.still, c.transition);
        EXPECT_EQ(EncodeSlideshow(&m_args), 0) << c.rate;
        EXPECT_EQ(m_pState->frames, c.frames) << c.rate << " " << c.still << "+" << c.transition;
        EXPECT_EQ(Order(), "ifc");
    }
}

// One progress value per frame, 65535 exactly at the last one (and not before), at either rate.
TEST_F(EncoderDriverTest, ProgressReachesTheEndOfTheSlideshow)
{
    // The long case has the pictures last 8 s and 10 s: 239.76 and 299.7 frames, cut to 239 and
    // 299. With 538 frames one step is about 122 of 65535, so a last value reached a frame too
    // soon would show.
    const struct
    {
        const char* rate;
        int still, transition, frames;
    } cases[] = {{"25", 1, 1, 100}, {"29.97", 1, 1, 118}, {"29.97", 7, 3, 239 + 299}, {"25", 0, 1, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " " + std::to_string(c.still) + "+" +
                     std::to_string(c.transition));
        std::vector<int> seen;
        m_profile[kProfileVideoFrameRate] = c.rate;
        m_show = TwoPictureSlideshow(c.still, c.transition);
        // The callback is a plain function pointer, so the lambda can capture nothing and gets the
        // vector through the user pointer.
        m_args.m_pfnProgress = [](int progress, void* user) {
            static_cast<std::vector<int>*>(user)->push_back(progress);
        };
        m_args.m_pProgressUser = &seen;
        ASSERT_EQ(EncodeSlideshow(&m_args), 0);
        // Fatal, since the checks below read the last two values and need them to be there.
        ASSERT_EQ(seen.size(), size_t(c.frames));
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_EQ(seen.back(), 65535);
        EXPECT_LT(seen[seen.size() - 2], 65535);
    }
}

// The first picture decoded ahead (while the music is joined) is what the render starts with when
// it is of the slideshow's first picture and effect in a frame of the same size; one of another
// frame size is left alone and the render decodes its own.
TEST_F(EncoderDriverTest, FirstSlideDecodedAheadIsTakenWhenItFits)
{
    m_pState->keepFrame = 1;
    // A run without an early slide gives the frame that the cases are compared with.
    ASSERT_EQ(EncodeSlideshow(&m_args), 0);
    // One and a half bytes a pixel: 19200 pixels make 28800 bytes.
    const size_t bytes = 160 * 120 * 3 / 2;
    // A copy, because the cases clear the recorder's state and with it the frame kept there.
    const std::vector<unsigned char> own(m_pState->frame, m_pState->frame + bytes);
    // A slide that is taken loses its picture to the render, so a null picture afterwards is the
    // sign of it. The middle case decodes the wrong picture on purpose: the frame can differ from
    // the reference just when the early slide was really used.
    const struct
    {
        const char* name;
        const char* decoded; // what is decoded under the first picture's name
        QSize size;
        bool taken, sameFrame;
    } cases[] = {
        {"the first picture", "menu_pic/0.jpg", {160, 120}, true, true},
        {"another picture under its name (shows that it is used)", "menu_pic/1.jpg", {160, 120}, true, false},
        {"another frame size", "menu_pic/1.jpg", {320, 240}, false, true},
    };
    for (const auto& c : cases) {
        *m_pState = RecorderState{};
        // The reset switched this off, so it has to be set again before the encode.
        m_pState->keepFrame = 1;
        CEarlySlide early;
        early.m_strPath = m_show.m_pictures[0].m_strTempFile;
        // The slide must carry the effect the render will look for, so it goes through the same
        // mapping of the picture's effect.
        early.m_nEffect = RenderableEffectId(m_show.m_pictures[0].m_nSingleEffect);
        early.m_frameSize = c.size;
        early.m_slide = DecodeSlide(QString(TM_PROGRAM_DIR) + "/" + c.decoded, early.m_nEffect, c.size);
        ASSERT_TRUE(early.m_slide.m_bOk) << c.name;
        m_args.m_pFirstSlide = &early;
        ASSERT_EQ(EncodeSlideshow(&m_args), 0) << c.name;
        EXPECT_EQ(early.m_slide.m_picture.isNull(), c.taken) << c.name;
        EXPECT_EQ(std::vector<unsigned char>(m_pState->frame, m_pState->frame + bytes) == own, c.sameFrame)
            << c.name;
    }
}

// The recorder answers 77 at frame 10 of 100. That frame is counted, no later one follows, and the
// number comes back as the result of the encode.
TEST_F(EncoderDriverTest, ModuleErrorEndsTheRenderAndIsPassedOn)
{
    m_pState->failAt = 10;
    m_pState->failValue = 77;
    QString failure;
    m_args.m_pFailure = &failure;
    EXPECT_EQ(EncodeSlideshow(&m_args), 77);
    EXPECT_EQ(m_pState->frames, 10);
    EXPECT_EQ(Order(), "ifc"); // closed all the same
    // A module that gives no words of its own: the code is named.
    EXPECT_EQ(failure, "the encoder failed with error 77");
}

// A module without the calls that hold a video for its music starts only once the music is there;
// music that was never made starts nothing.
TEST_F(EncoderDriverTest, ModuleWithoutMusicLaterStartsOnceTheMusicIsThere)
{
    {
        CMusicGate failed;
        // Opened with false before the encode starts: the wait ends at once with the answer that
        // there is no music, and init is not called.
        failed.Open(false);
        m_args.m_pMusic = &failed;
        EXPECT_EQ(EncodeSlideshow(&m_args), kRunStopped);
        EXPECT_EQ(Order(), "");
    }
    *m_pState = RecorderState{};
    CMusicGate music;
    m_args.m_pMusic = &music;
    // The gate may open before the driver gets to it or while it waits; the result has to be the
    // same.
    std::thread opener([&music] { music.Open(true); });
    // Not an ASSERT: leaving the test here would destroy a thread that has not been joined, which
    // ends the process.
    EXPECT_EQ(EncodeSlideshow(&m_args), 0);
    opener.join();
    EXPECT_EQ(Order(), "ifc");
    EXPECT_GT(m_pState->frames, 0);
}

// A video started before its music holds at most 300 frames: the 301st waits for the music, and
// the module hears that the music is ready before that frame reaches it. A shorter video is told at
// its close.
TEST_F(EncoderDriverTest, AVideoStartedBeforeItsMusicHoldsAtMost300Frames)
{
    // Another build of the recorder with a state of its own; the fixture's m_pState learns nothing
    // of these runs.
    CModule module;
    const QString folder = QString(TM_BINARY_DIR) + "/test-modules/recording-music";
    ASSERT_TRUE(module.Load(folder + "/TavinEncoder.so")) << module.ErrorText().toStdString();
    RecorderState* state = module.Function<PFN_RecorderGetState>("RecorderGetState")();
    m_args.m_strAppFolder = folder;
    // With 7 + 1 s at 25 frames a second the pictures make 200 each, so the music falls after
    // frame 300 and a second run of frames follows it. With 1 + 1 s the 100 frames all fit, and m
    // comes right before the close.
    const struct
    {
        int still, frames, framesAtMusic;
        const char* order;
    } cases[] = {{7, 200 + 200, 300, "ifmfc"}, {1, 50 + 50, 100, "ifmc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.still);
        *state = RecorderState{};
        m_show = TwoPictureSlideshow(c.still, 1);
        CMusicGate music;
        m_args.m_pMusic = &music;
        // Lets the waiting thread go when the encode returns early, for example on a failure,
        // instead of leaving it to wait for frames that will not come.
        std::atomic<bool> ended{false};
        // The music is made once the encode can go no further without it.
        std::thread opener([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // The count is a plain field written by the encode while this thread reads it, hence
            // the atomic load. The deadline keeps a count that is not reached from hanging the
            // test.
            while (!ended && __atomic_load_n(&state->frames, __ATOMIC_ACQUIRE) < c.framesAtMusic &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Reached after the deadline too, so that an encode still waiting for the music can
            // end and be joined.
            music.Open(true);
        });
        EXPECT_EQ(EncodeSlideshow(&m_args), 0);
        ended = true;
        opener.join();
        EXPECT_EQ(state->frames, c.frames);
        EXPECT_EQ(state->framesAtMusic, c.framesAtMusic);
        EXPECT_EQ(std::string(state->order, state->orderLength), c.order);
    }
}

TEST_F(EncoderDriverTest, CancelEndsAfterTheCurrentFrame)
{
    CStopToken cancel;
    // The stop is requested before the encode begins, so the outcome does not hang on timing: the
    // result is 2, with one frame at the most.
    cancel.RequestStop();
    m_args.m_pStop = &cancel;
    EXPECT_EQ(EncodeSlideshow(&m_args), 2);
    // The frame being rendered at the stop may still reach the module, no later one.
    EXPECT_LE(m_pState->frames, 1);
    EXPECT_EQ(Order(), m_pState->frames ? "ifc" : "ic"); // closed all the same
}

TEST_F(EncoderDriverTest, MissingPiecesFailBeforeTheModuleStarts)
{
    const QString empty = QString(TM_BINARY_DIR) + "/test-modules/empty";
    QDir().mkpath(empty);
    // A module that lacks the encoder's exports counts as missing.
    const QString wrong = QString(TM_BINARY_DIR) + "/test-modules/wrong";
    QDir().mkpath(wrong);
    // QFile::link does not replace an existing name, so a link left by an earlier run has to go
    // first.
    QFile::remove(wrong + "/TavinEncoder.so");
    // A real library that loads without error, so the failure must come from the search for the
    // encoder's calls.
    ASSERT_TRUE(QFile::link(QString(TM_PROGRAM_DIR) + "/libSonrel.so", wrong + "/TavinEncoder.so"));

    // Without arguments there is no place for the failure words, just the result 1.
    EXPECT_EQ(EncodeSlideshow(nullptr), 1);
    QString failure;
    m_args.m_pFailure = &failure;
    m_args.m_strAppFolder = empty;
    EXPECT_EQ(EncodeSlideshow(&m_args), 1);
    EXPECT_EQ(failure,
              "the encoder module " + empty +
                  "/TavinEncoder.so can not be loaded: cannot open shared object file: No such file or "
                  "directory");
    m_args.m_strAppFolder = wrong;
    EXPECT_EQ(EncodeSlideshow(&m_args), 1);
    EXPECT_EQ(failure, "the encoder module " + wrong +
                           "/TavinEncoder.so can not be loaded: it lacks the encoder's calls");
    // The folder is good again, so the missing profile is the one thing left to fail on. The cases
    // below likewise put the profile back and spoil the frame size alone.
    m_args.m_strAppFolder = RecordingFolder;
    m_args.m_pProfile = nullptr;
    EXPECT_EQ(EncodeSlideshow(&m_args), 1);
    EXPECT_EQ(failure, "there is no output profile to make it with");
    CProfileTexts hd = m_profile;
    for (const char* size : {"1280x720", "721x481"}) {
        hd[kProfileVideoSize] = size;
        m_args.m_pProfile = &hd;
        EXPECT_EQ(EncodeSlideshow(&m_args), 1);
        EXPECT_EQ(failure,
                  QString("the output profile's frame size %1 is not one this program makes").arg(size));
    }
    EXPECT_EQ(Order(), ""); // initEncoder never called
}

TEST_F(EncoderDriverTest, ModuleIsLoadedAnewForEverySlideshow)
{
    // The driver's own load and unload leave the test's handle intact: two runs, two inits.
    ASSERT_EQ(EncodeSlideshow(&m_args), 0);
    ASSERT_EQ(EncodeSlideshow(&m_args), 0);
    // The recorder's state outlasts the driver's first unload because m_module still holds the
    // library, so the letters of both runs stand in one text.
    EXPECT_EQ(Order(), "ifcifc");
}

} // namespace
