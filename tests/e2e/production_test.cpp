// A small project becomes a video in every output profile: the music converted and joined through
// libSonrel.so, the slideshow rendered through the encoder driver into TavinEncoder.so.
#include "model/audiolength.h"
#include "model/musicjoin.h"
#include "platform/module.h"
#include "profilefiles.h"
#include "render/encoderdriver.h"
#include "render/encodesink.h"
#include "render/framesizetable.h"
#include "render/makevideorun.h"
#include "render/rendercontext.h"
#include "support/mediaprobe.h"
#include "tmmodules/tavinencoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

namespace {

const QString ProgramFolder = TM_PROGRAM_DIR;

// One parameter set of ProductionTest. The name ends up in the gtest test name, so it may hold
// only letters, digits and underscores and has to be unique; ext has no dot, and texts is indexed
// by the kProfile constants.
struct ProfileCase
{
    std::string name;
    QString ext;
    CProfileTexts texts;
};

// gtest finds this by argument lookup and prints the name in failure messages instead of a dump of
// the struct's bytes.
void PrintTo(const ProfileCase& c, std::ostream* os)
{
    *os << c.name;
}

// Profiles of each kind the program offers, tested whether or not profile files are shipped.
const ProfileCase KnownProfiles[] = {
    {"DvdNtsc", "mpg", {"mpeg2video", "720x480", "6000", "29.97", "mp2", "224", "48000", "2"}},
    {"DvdPal", "mpg", {"mpeg2video", "720x576", "6000", "25", "mp2", "224", "48000", "2"}},
    {"VcdNtsc", "mpg", {"mpeg1video", "352x240", "1150", "29.97", "mp2", "224", "44100", "2"}},
    {"AviXvid", "avi", {"xvid", "640x480", "1500", "25", "mp3", "128", "44100", "2"}},
    {"Mp4Aac", "mp4", {"mpeg4", "320x240", "768", "29.97", "aac", "128", "44100", "2"}},
    {"Mp4H264", "mp4", {"libx264", "640x360", "1000", "25", "aac", "128", "48000", "2"}},
    {"ThreeGp", "3gp", {"h263", "176x144", "256", "25", "amr_nb", "12.2", "8000", "1"}},
};

// What ffprobe calls the container of an extension, and the codecs of the module's texts.
const std::map<QString, QString> ContainerOfExt = {
    {"mpg", "mpeg"},     {"mpeg", "mpeg"},   {"vob", "mpeg"},    {"avi", "avi"},
    {"mp4", "mov,mp4"},  {"3gp", "mov,mp4"}, {"mov", "mov,mp4"}, {"flv", "flv"},
    {"mkv", "matroska"}, {"wmv", "asf"},     {"asf", "asf"},     {"m4v", "mov,mp4"}};
// Keyed by what MapVideoCodec returns. The value is a list because one encoder may be reported
// under more than one name, as with h263p; a codec with no entry here is expected under its own
// name.
const std::map<QString, QStringList> VideoCodecOf = {{"mpeg2video", {"mpeg2video"}},
                                                     {"mpeg1video", {"mpeg1video"}},
                                                     {"libxvid", {"mpeg4"}},
                                                     {"mpeg4", {"mpeg4"}},
                                                     {"h263p", {"h263", "h263p"}},
                                                     {"libx264", {"h264"}},
                                                     {"h264", {"h264"}},
                                                     {"flv", {"flv1"}},
                                                     {"wmv2", {"wmv2"}}};
const std::map<QString, QString> AudioCodecOf = {
    {"mp2", "mp2"},          {"libmp3lame", "mp3"}, {"libfaac", "aac"}, {"aac", "aac"},
    {"libamr_nb", "amr_nb"}, {"ac3", "ac3"},        {"wmav2", "wmav2"}};

std::vector<ProfileCase> AllProfiles()
{
    // The known profiles come first, so the suite has cases even when the program folder holds no
    // profile files.
    std::vector<ProfileCase> all(std::begin(KnownProfiles), std::end(KnownProfiles));
    int n = 0;
    for (const CShippedProfile& p : ReadShippedProfiles(ProgramFolder)) {
        // The running number keeps names apart when two profiles share a description or differ
        // only in characters that are replaced below.
        std::string name = "Shipped" + std::to_string(n++) + "_" + p.m_strName.toStdString();
        // gtest rejects other characters in a parameter name. The cast matters because isalnum is
        // undefined for a negative char, which bytes of UTF-8 text can be.
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        all.push_back(ProfileCase{name, p.m_strExt, p.m_texts});
    }
    return all;
}

// Three pictures: the opening, a fade and a wipe, motion effects off and on.
CRenderSlideshow SmallProject()
{
    CRenderSlideshow show;
    const struct
    {
        const char* file;
        int effect, transition;
    } pictures[] = {{"menu_pic/0.jpg", 20, 0}, {"menu_pic/1.jpg", 0, 0}, {"menu_pic/0.jpg", 20, 16}};
    for (const auto& p : pictures) {
        CRenderPicture picture;
        // The shipped picture is used directly, so no project has to prepare a temporary copy
        // first.
        picture.m_strTempFile = ProgramFolder + "/" + p.file;
        picture.m_nSingleEffect = p.effect;
        picture.m_nStillTime = 1;
        picture.m_nTransitionTime = 1;
        picture.m_transition.m_nType = p.transition;
        show.m_pictures.push_back(picture);
    }
    return show;
}

// The frames of the slideshow as the encoder receives them, kept at one frame number.
QByteArray g_KeptFrame;
// The sink takes a plain function pointer without a context argument, so KeepFrame has to find its
// settings in globals. RenderReference sets them before each rendering; two renderings at once
// would mix their counts.
int g_nKeepAt = 0, g_nSeen = 0;
size_t g_nFrameBytes = 0;
int KeepFrame(unsigned char* yuv)
{
    // The number is compared before it is raised, so it counts from 0, and g_nSeen ends as the
    // total of frames. QByteArray copies the bytes, so the kept frame does not depend on the
    // caller's buffer.
    if (g_nSeen++ == g_nKeepAt)
        g_KeptFrame = QByteArray(reinterpret_cast<const char*>(yuv), qsizetype(g_nFrameBytes));
    return 0;
}

// Renders the slideshow without a module; the frame count and frame `keepAt` (0-based).
int RenderReference(const CRenderSlideshow& show, int w, int h, double fps, int keepAt, QByteArray& frame,
                    float pixelAspect)
{
    g_nKeepAt = keepAt;
    g_nSeen = 0;
    // A frame is planar 4:2:0: a full luma plane and two chroma planes of a quarter each. For
    // 720x576 that is 414720 * 3 / 2 = 622080 bytes.
    g_nFrameBytes = size_t(w) * h * 3 / 2;
    // Without this, a keepAt past the last frame would hand back the frame of an earlier rendering
    // instead of an empty one.
    g_KeptFrame.clear();
    CEncodeSink sink(w, h, &KeepFrame, nullptr, nullptr, 0);
    CRenderSession session(kRenderEncode, w, h, &sink, nullptr, 0xFF000000, pixelAspect);
    session.Context().m_pSlideshow = &show;
    // EXPECT and not ASSERT, as a fatal gtest assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(RenderSlideshow(session.Context(), fps), 0);
    frame = g_KeptFrame;
    return g_nSeen;
}

class ProductionTest : public ::testing::TestWithParam<ProfileCase>
{
};

// Runs the whole chain for one profile: count the frames, make the audio track, encode both into
// one file, then compare what ffprobe and a decoded frame show with the profile's texts and a
// rendering made without the module.
TEST_P(ProductionTest, ProjectBecomesAVideoFfprobeReads)
{
    const ProfileCase& c = GetParam();
    ASSERT_FALSE(c.ext.isEmpty()) << "unreadable profile";
    const FrameSizeEntry* size = FindFrameSize(c.texts[kProfileVideoSize]);
    ASSERT_TRUE(size) << c.texts[kProfileVideoSize].toStdString();
    const QString dir = TestTempFolder(QString::fromStdString("e2e_" + c.name));
    const CRenderSlideshow show = SmallProject();
    const double fps = EncodeFrameRate(c.texts[kProfileVideoFrameRate]);
    // Each picture: still 1 s + 1 s (opening or transition), in the model's count.
    const std::vector<int> counts = RenderFrameCounts(show, fps);
    const int frames = counts[0] + counts[1] + counts[2];
    // At 25 frames a second, 3 pictures of 2 s give 150. Other rates are expected to give 177,
    // less than the 179.82 of 6 s at 29.97, so the count cannot be worked out from the total
    // length alone.
    EXPECT_EQ(frames, fps == 25 ? 150 : 177);

    // Music: the default music converted and padded to the slideshow's length.
    CMusicJoinSettings music;
    music.m_strAppFolder = ProgramFolder;
    music.m_strSilentAudio = ProgramFolder + "/menu_pic/silent.mp2";
    // Three pictures of 1 s still and 1 s opening or transition.
    music.m_nTotalSeconds = 6;
    CMusicJoinItem item{ProgramFolder + "/menu_pic/default.mp3", dir + "/default.mp2",
                        QueryAudioLengthSeconds(ProgramFolder, ProgramFolder + "/menu_pic/default.mp3")};
    const QString joined = dir + "/joined.mp2";
    ASSERT_EQ(ConvertAndJoinAudio({item}, joined, nullptr, music), 0);

    CEncodeArgs args;
    // The arguments hold pointers to show and to the profile's texts, so both must outlive the
    // EncodeSlideshow call.
    args.m_pSlideshow = &show;
    args.m_strAppFolder = ProgramFolder;
    args.m_pProfile = &c.texts;
    args.m_strVideoFile = dir + "/Slideshow 1." + c.ext;
    args.m_strAudioFile = joined;
    ASSERT_EQ(EncodeSlideshow(&args), 0);

    const CProbeResult probe = ProbeMedia(args.m_strVideoFile);
    ASSERT_TRUE(probe.m_bOk);
    // An extension that is not in the table skips this check. Only the start is compared because
    // ffprobe names a family of containers, such as mov,mp4 and further names after it.
    if (ContainerOfExt.count(c.ext.toLower())) {
        EXPECT_TRUE(probe.m_strFormat.startsWith(ContainerOfExt.at(c.ext.toLower())))
            << probe.m_strFormat.toStdString();
    }
    const CProbeStream* video = probe.Find("video");
    const CProbeStream* audio = probe.Find("audio");
    ASSERT_TRUE(video && audio);
    const QString vcodec = MapVideoCodec(c.texts[kProfileVideoCodec]);
    const QStringList videoNames = VideoCodecOf.count(vcodec) ? VideoCodecOf.at(vcodec) : QStringList{vcodec};
    EXPECT_TRUE(videoNames.contains(video->m_strCodec)) << video->m_strCodec.toStdString();
    const QString acodec = MapAudioCodec(c.texts[kProfileAudioCodec]);
    EXPECT_EQ(audio->m_strCodec, AudioCodecOf.count(acodec) ? AudioCodecOf.at(acodec) : acodec);
    EXPECT_EQ(video->m_nWidth, size->width);
    EXPECT_EQ(video->m_nHeight, size->height);
    // ffprobe gives the rate as a fraction: 29.97 stands for 30000/1001, while a whole rate such
    // as 25 reads 25/1.
    const QString rate =
        c.texts[kProfileVideoFrameRate] == "29.97" ? "30000/1001" : c.texts[kProfileVideoFrameRate] + "/1";
    EXPECT_EQ(video->m_strFrameRate, rate);
    EXPECT_EQ(video->m_nFrames, frames);
    // The exact rate gives the expected length: 177 frames last 177 * 1001 / 30000 = 5.906 s, and
    // 150 frames at 25 last 6 s. The tolerance leaves room for audio being coded in blocks of
    // samples.
    const double rateValue = c.texts[kProfileVideoFrameRate] == "29.97"
                                 ? 30000.0 / 1001
                                 : c.texts[kProfileVideoFrameRate].toDouble();
    EXPECT_NEAR(DecodedAudioSeconds(args.m_strVideoFile), frames / rateValue, 0.1);

    // A frame in the middle of the still of the second picture, as rendered (for the display the
    // profile's frame size is shown on) and as decoded.
    const int mid = counts[0] + counts[1] * 3 / 4;
    // With 50 frames for each picture, mid is 50 + 50 * 3 / 4 = 87 in whole numbers. The second
    // picture's transition takes frames 50 to 74 and its still 75 to 99, so 87 is clear of both
    // ends.
    QByteArray rendered;
    // Uses the same aspect setting the encode was given; a reference rendered for another pixel
    // shape would differ in geometry and fail the comparison.
    const float pixelAspect = FrameSampleAspect(*size, args.m_nAspectRatio, vcodec).Value();
    ASSERT_EQ(RenderReference(show, size->width, size->height, fps, mid, rendered, pixelAspect), frames);
    const QByteArray decoded = DecodeVideoFrameI420(args.m_strVideoFile, mid, size->width, size->height);
    ASSERT_FALSE(decoded.isEmpty());
    // Lossy coding rules out comparing bytes, so a signal-to-noise ratio above 30 dB counts as the
    // same picture.
    EXPECT_GT(Psnr(decoded, rendered), 30.0);
}

// A stop during the first slideshow's encode ends it with 2 and the run with it: the partial video
// is removed and nothing takes the final name; the second slideshow is not made (its old video
// stays) and the joined track goes.
TEST(ProductionCancel, StopLeavesNoVideoUnderTheFinalNameAndEndsTheRun)
{
    const QString dir = TestTempFolder("e2e_cancel");
    CMakeVideoRequest request;
    CRenderSlideshow show = SmallProject();
    for (int i = 0; i < 2; ++i)
        request.m_slideshows.push_back({i, dir + QString("/cancelled%1.mpg").arg(i), show});
    request.m_strJoinedTrack = dir + "/joined.mp2";
    request.m_musicSettings.m_strAppFolder = ProgramFolder;
    request.m_musicSettings.m_strSilentAudio = ProgramFolder + "/menu_pic/silent.mp2";
    // Two slideshows of 6 s each share the joined track.
    request.m_musicSettings.m_nTotalSeconds = 12;
    request.m_profile = KnownProfiles[2].texts; // VCD
    request.m_bHasProfile = true;
    request.m_strAppFolder = ProgramFolder;
    request.m_strOutputFolder = dir;
    QFile(request.m_slideshows[1].m_strVideoFile).open(QIODevice::WriteOnly); // an old video stays
    request.m_nParallel = 1; // one after another; several at once: tests/render/parallelrun_test.cpp

    CMakeVideoRun run(request);
    std::vector<std::pair<int, int>> progress; // (slideshow, value)
    // Equality with 20 makes the stop request happen once, though reports may still arrive after
    // it.
    run.SetProgress([&](int slideshow, int value) {
        progress.emplace_back(slideshow, value);
        if (progress.size() == 20) run.RequestStop();
    });
    const CMakeVideoResult result = run.Run();
    EXPECT_EQ(result.m_nMusicResult, 0);
    EXPECT_EQ(result.m_nResult, 2);
    // The second slideshow was never started, so it has no result entry at all.
    ASSERT_EQ(result.m_slideshows.size(), 1u);
    EXPECT_EQ(result.m_slideshows[0].m_nResult, 2);
    // There is one progress report for each encoded frame, so the two counts must agree.
    EXPECT_EQ(result.m_slideshows[0].m_nFrames, int(progress.size()));
    ASSERT_GE(progress.size(), 20u);
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].first, 0);
        EXPECT_GT(progress[i].second, progress[i - 1].second);
    }
    EXPECT_LT(progress.size(), 30u); // ended within a few frames, not at the end (177)
    EXPECT_EQ(result.m_nFailedSlideshow, 0);
    EXPECT_FALSE(QFile::exists(request.m_slideshows[0].m_strVideoFile));
    // The old video was created empty, so any size above 0 would mean it was written again.
    // QFileInfo also gives 0 for a missing file; the folder listing below settles that it is still
    // there.
    EXPECT_EQ(QFileInfo(request.m_slideshows[1].m_strVideoFile).size(), 0);
    EXPECT_FALSE(QFile::exists(request.m_strJoinedTrack));
    EXPECT_FALSE(QFile::exists(result.m_strJoinedTrack));
    // Only the old video is left: no partial file either.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"cancelled1.mpg"});
}

// Every value a shipped profile offers, one parameter at a time, is accepted by the encoder module
// in the form the driver passes it.
TEST(ShippedProfileValues, EveryChoiceStartsAVideo)
{
    CModule module;
    ASSERT_TRUE(module.Load(ProgramFolder + "/TavinEncoder.so"));
    auto init = module.Function<PFN_initEncoder>("initEncoder");
    auto encode = module.Function<PFN_EncOneFrame>("EncOneFrame");
    auto close = module.Function<PFN_closeEncoder>("closeEncoder");
    ASSERT_TRUE(init && encode && close);
    const QString dir = TestTempFolder("e2e_values");
    const QString music = dir + "/music.wav";
    ASSERT_TRUE(WriteToneWav(music, 1.0));
    int tried = 0;
    for (const CShippedProfile& profile : ReadShippedProfiles(ProgramFolder)) {
        ASSERT_FALSE(profile.m_strExt.isEmpty()) << profile.m_strName.toStdString();
        for (int p = 0; p < kProfileParameterCount; ++p) {
            // One text is changed in a fresh copy of the current values, so the starts add up
            // instead of multiplying: eight parameters of three values each take 24 starts, not
            // 6561.
            for (const QString& value : profile.m_values[size_t(p)]) {
                CProfileTexts texts = profile.m_texts;
                texts[size_t(p)] = value;
                const std::string what = profile.m_strName.toStdString() + " parameter " + std::to_string(p) +
                                         " = " + value.toStdString();
                CEncoderInitTexts t;
                ASSERT_TRUE(
                    BuildEncoderInitTexts(texts, ProgramFolder, dir + "/v." + profile.m_strExt, music, t))
                    << what;
                // The byte arrays are temporaries that live to the end of the full expression, so
                // their pointers hold throughout the init call but not after it.
                auto b = [](const QString& s) { return s.toLocal8Bit(); };
                int r = init(t.m_nWidth, t.m_nHeight, b(t.m_strOutputFile).constData(),
                             b(t.m_strYuvFile).constData(), b(t.m_strAudioFile).constData(),
                             b(t.m_strAudioCodec).constData(), b(t.m_strAudioBitRate).constData(),
                             b(t.m_strSampleRate).constData(), b(t.m_strChannels).constData(),
                             b(t.m_strVideoCodec).constData(), b(t.m_strVideoBitRate).constData(),
                             b(t.m_strFrameSize).constData(), b(t.m_strFrameRate).constData());
                const QByteArray frame(t.m_nWidth * t.m_nHeight * 3 / 2, char(100));
                // Stops at the first failure and keeps its code in r; if init failed, no frame is
                // sent.
                for (int i = 0; i < 3 && r == 0; ++i)
                    r = encode(reinterpret_cast<const unsigned char*>(frame.constData()));
                // Called after a failure too, because the module is loaded once and the next value
                // starts an encoder in it again.
                close();
                // EXPECT lets the remaining values be tried after one is refused.
                EXPECT_EQ(r, 0) << what;
                ++tried;
            }
        }
    }
    // Without profile files the loops do nothing, and the test would otherwise pass without having
    // tried a value.
    if (tried == 0) GTEST_SKIP() << "no profile files in the program folder";
}

// The lambda makes each name part of the test's own, so one profile can be run with a filter
// ending in /DvdPal.
INSTANTIATE_TEST_SUITE_P(Profiles, ProductionTest, ::testing::ValuesIn(AllProfiles()),
                         [](const auto& info) { return info.param.name; });

} // namespace
