// A video made by the program's own run is as long as the project says: its frame count is the
// model's, the progress reaches its end at the last frame, and the music lasts as long as the video,
// whatever frame-rate index the pictures were stored with.
#include "model/imageeffects.h"
#include "model/outputprofile.h"
#include "model/outputprofilegroup.h"
#include "model/projectdocument.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "render/makevideorun.h"
#include "support/mediaprobe.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <mutex>

namespace {

const QString ProgramFolder = TM_PROGRAM_DIR;

struct LengthCase
{
    const char* name;
    const char* profile;                    // the shipped profile's short description
    int storedRateIndex;                    // every picture's stored frame-rate index
    bool loop;                              // music looped, or padded with silence
    std::vector<std::pair<int, int>> times; // still, transition seconds
    int frames;                             // the model's count at the profile's rate
};

void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.name;
}

// The project over the program folder's profiles, the named one current, its rate the project's as
// the output page sets it; pictures copied from the menu pictures with the given times.
void BuildProject(CProjectDocument& doc, const QString& work, const LengthCase& c)
{
    doc.SetAppDirectory(ProgramFolder, work);
    doc.m_preferences.m_bLoopAudio = c.loop;
    ASSERT_TRUE(doc.m_outputProfiles.Load(ProgramFolder));
    COutputProfileGroup* group = doc.m_outputProfiles.GetCurrentGroup();
    ASSERT_TRUE(group);
    int index = -1;
    for (int i = 0; i < group->GetProfileCount(); ++i)
        if (group->GetProfile(i)->GetDescShort() == QLatin1String(c.profile)) index = i;
    ASSERT_GE(index, 0) << c.profile;
    group->SetCurrentProfile(index);
    doc.m_defaultSetting.m_nFrameRateIndex = doc.m_outputProfiles.GetFrameRateIndex(-1);
    ASSERT_GE(doc.m_defaultSetting.m_nFrameRateIndex, 0);
    doc.m_defaultSetting.SetFolders(doc.m_paths.m_strWorkingFolder);
    doc.CreateOwnFolder(doc.m_defaultSetting.m_strTempFolder);
    ASSERT_EQ(doc.AddSlideshow(doc.NewSlideshowName()), 0);
    CSlideshow& show = *doc.m_slideshows.back();
    for (size_t p = 0; p < c.times.size(); ++p) {
        const QString copy = QString("%1/p%2.jpg").arg(work).arg(p);
        QFile::copy(ProgramFolder + QString("/menu_pic/%1.jpg").arg(p % 2), copy);
        ASSERT_EQ(show.AddImage(copy, doc.m_defaultSetting), 0);
        CSlideSetting& setting = show.m_images.back()->m_setting;
        setting.m_nFrameRateIndex = c.storedRateIndex;
        setting.m_effect.m_nStillTime = c.times[p].first;
        setting.m_effect.m_nTransitionTime = c.times[p].second;
        setting.m_effect.m_nSingleEffect = p % 3 == 1 ? 8 : kImageEffectNone;
        setting.m_effect.SetTransition(CreateTransitionParam(int(p * 5) % kConcreteTransitionCount));
    }
    show.RecalcFrames();
    ASSERT_EQ(show.AddAudioFile(ProgramFolder + "/menu_pic/default.mp3", doc.m_paths.m_strWorkingFolder), 0);
    doc.EstimateOutputSize();
}

class VideoLengthTest : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(VideoLengthTest, VideoHasTheModelsFramesAndMusicOfItsLength)
{
    const LengthCase& c = GetParam();
    const QString dir = TestTempFolder(QString("e2e_length_%1").arg(c.name));
    CProjectDocument doc;
    BuildProject(doc, dir + "/work", c);
    if (HasFatalFailure()) return;
    const int frames = doc.m_slideshows[0]->GetTotalFrames();
    ASSERT_EQ(frames, c.frames);
    ASSERT_EQ(doc.GetTotalFrames(), frames);

    CMakeVideoRun maker(MakeVideoRequestOf(doc, dir + "/out"));
    std::vector<int> progress;
    std::mutex progressMutex;
    maker.SetProgress([&](int, int value) {
        std::lock_guard<std::mutex> lock(progressMutex);
        progress.push_back(value);
    });
    const CMakeVideoResult run = maker.Run();
    ASSERT_EQ(run.m_nMusicResult, 0);
    ASSERT_EQ(run.m_nResult, 0) << run.m_strMessage.toStdString();
    ASSERT_EQ(run.m_slideshows.size(), 1u);
    EXPECT_EQ(run.m_slideshows[0].m_nFrames, frames);
    // One value per encoded frame, then 65535 for the finished video: the last frame already ends it.
    ASSERT_EQ(progress.size(), size_t(frames) + 1);
    EXPECT_EQ(progress[size_t(frames) - 1], 65535);
    if (frames > 1) {
        EXPECT_LT(progress[size_t(frames) - 2], 65535);
    }

    const CProbeResult probe = ProbeMedia(doc.m_slideshows[0]->m_strVideoFile);
    ASSERT_TRUE(probe.m_bOk);
    const CProbeStream* video = probe.Find("video");
    const CProbeStream* audio = probe.Find("audio");
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->m_nFrames, frames);
    const bool ntsc = doc.m_defaultSetting.m_nFrameRateIndex == 0;
    EXPECT_EQ(video->m_strFrameRate, ntsc ? "30000/1001" : "25/1");
    const double seconds = frames / (ntsc ? 30000.0 / 1001 : 25.0);
    // The music is joined for the whole show and cut at the video's end: within one MP2 frame.
    const double audioFrame = 1152.0 / audio->m_nSampleRate;
    EXPECT_NEAR(DecodedAudioSeconds(doc.m_slideshows[0]->m_strVideoFile), seconds, audioFrame)
        << "video " << seconds << " s";
}

const std::vector<std::pair<int, int>> ManyTimes = {{1, 1}, {2, 1}, {1, 2}, {3, 1}, {1, 1}, {2, 2}, {0, 1}};

INSTANTIATE_TEST_SUITE_P(
    Slideshows, VideoLengthTest,
    ::testing::Values(LengthCase{"OneNtscStoredNtsc", "VCD NTSC", 0, false, {{3, 2}}, 119},
                      LengthCase{"OneNtscStoredPal", "VCD NTSC", 1, true, {{3, 2}}, 119},
                      LengthCase{"OnePalStoredNtsc", "VCD PAL", 0, false, {{3, 2}}, 100},
                      LengthCase{"ManyNtscStoredPal", "VCD NTSC", 1, false, ManyTimes, 563},
                      LengthCase{"ManyPalStoredNtsc", "VCD PAL", 0, true, ManyTimes, 475},
                      LengthCase{"ShortNtsc", "VCD NTSC", 0, true, {{0, 1}, {0, 1}}, 58},
                      LengthCase{"LongNtscStoredPal", "VCD NTSC", 1, true, {{40, 3}, {35, 6}}, 2456},
                      LengthCase{"LongPal", "VCD PAL", 1, false, {{40, 3}, {35, 6}}, 2050}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

} // namespace
