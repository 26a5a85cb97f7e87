// A project saved as a ".prg" file and opened again becomes one video per slideshow in every
// shipped profile: the make-video run's production steps over the loaded project.
#include "model/imageeffects.h"
#include "model/outputprofile.h"
#include "model/outputprofilegroup.h"
#include "model/projectdocument.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "render/encodesink.h"
#include "render/encodesnapshot.h"
#include "render/framesizetable.h"
#include "render/makevideorun.h"
#include "render/rendercontext.h"
#include "support/mediaprobe.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <mutex>

namespace {

const QString ProgramFolder = TM_PROGRAM_DIR;

int ProfileCount()
{
    COutputProfileCatalog catalog;
    catalog.Load(ProgramFolder);
    return catalog.GetCurrentGroup() ? catalog.GetCurrentGroup()->GetProfileCount() : 0;
}

// Two slideshows of the menu pictures, still 1 s and transitions of 1 s, the default music.
void BuildProject(CProjectDocument& doc, const QString& work)
{
    doc.SetAppDirectory(ProgramFolder, work);
    doc.m_preferences.m_bLoopAudio = true;
    doc.m_outputProfiles.Load(ProgramFolder);
    doc.m_defaultSetting.SetFolders(doc.m_paths.m_strWorkingFolder);
    doc.CreateOwnFolder(doc.m_defaultSetting.m_strTempFolder);
    doc.m_paths.m_strProjectFile = work + "/e2e.prg";
    const char* pictures[2][3] = {{"0.jpg", "1.jpg", "0.jpg"}, {"1.jpg", "0.jpg", "1.jpg"}};
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(doc.AddSlideshow(doc.NewSlideshowName()), 0);
        CSlideshow& show = *doc.m_slideshows.back();
        for (int p = 0; p < 3; ++p) {
            // Copies: a slideshow takes a file once.
            const QString copy = QString("%1/s%2p%3.jpg").arg(work).arg(s).arg(p);
            QFile::copy(ProgramFolder + "/menu_pic/" + pictures[s][p], copy);
            CSlideSetting setting;
            setting.CopyFrom(doc.m_defaultSetting);
            setting.m_effect.m_nStillTime = 1;
            setting.m_effect.m_nTransitionTime = 1;
            ASSERT_EQ(show.AddImage(copy, setting), 0);
            CSlideEffect& effect = show.m_images.back()->m_setting.m_effect;
            effect.m_nSingleEffect = p == 1 ? 8 : kImageEffectNone; // a zoom in the middle
            effect.SetTransition(CreateTransitionParam(p == 2 ? 16 : 0));
        }
        show.RecalcFrames();
    }
    ASSERT_EQ(doc.m_slideshows[0]->AddAudioFile(ProgramFolder + "/menu_pic/default.mp3",
                                                doc.m_paths.m_strWorkingFolder),
              0);
    doc.EstimateOutputSize();
}

QByteArray g_Kept;
int g_nKeepAt = 0, g_nSeen = 0;
size_t g_nBytes = 0;
int Keep(unsigned char* yuv)
{
    if (g_nSeen++ == g_nKeepAt) g_Kept = QByteArray(reinterpret_cast<const char*>(yuv), qsizetype(g_nBytes));
    return 0;
}

class ProjectFileTest : public ::testing::TestWithParam<int>
{
};

TEST_P(ProjectFileTest, EverySlideshowBecomesAVideo)
{
    const QString dir = TestTempFolder(QString("e2e_project_%1").arg(GetParam()));
    {
        CProjectDocument saved;
        BuildProject(saved, dir + "/work");
        ASSERT_TRUE(saved.SaveProjectQuiet());
    }
    CProjectDocument doc;
    doc.SetAppDirectory(ProgramFolder, dir + "/work2");
    doc.m_outputProfiles.Load(ProgramFolder);
    doc.m_outputProfiles.GetCurrentGroup()->SetCurrentProfile(GetParam());
    doc.m_paths.m_strProjectFile = dir + "/work/e2e.prg";
    ASSERT_TRUE(doc.LoadProject());
    doc.EstimateOutputSize();
    ASSERT_EQ(doc.GetSlideshowCount(), 2);
    const COutputProfile& profile = *doc.m_outputProfiles.GetCurrentProfile();
    const FrameSizeEntry* size = FindFrameSize(profile.GetValueText(kProfileVideoSize));
    ASSERT_TRUE(size);
    const double fps = EncodeFrameRate(profile.GetValueText(kProfileVideoFrameRate));
    SCOPED_TRACE(profile.GetDescLong().toStdString());

    CMakeVideoRun maker(MakeVideoRequestOf(doc, dir + "/out"));
    std::vector<int> lastProgress, progressCalls;
    std::mutex progressMutex;
    // The slideshows encode at once: progress comes from two threads.
    maker.SetProgress([&](int slideshow, int value) {
        std::lock_guard<std::mutex> lock(progressMutex);
        if (slideshow >= int(lastProgress.size())) lastProgress.resize(size_t(slideshow) + 1, -1);
        if (slideshow >= int(progressCalls.size())) progressCalls.resize(size_t(slideshow) + 1, 0);
        EXPECT_GE(value, lastProgress[size_t(slideshow)]);
        lastProgress[size_t(slideshow)] = value;
        ++progressCalls[size_t(slideshow)];
    });
    const CMakeVideoResult run = maker.Run();
    ASSERT_EQ(run.m_nMusicResult, 0);
    ASSERT_EQ(run.m_nResult, 0);
    EXPECT_FALSE(QFile::exists(doc.m_slideshows[0]->m_strJoinedMp2File)); // deleted after success

    // The model's count at the profile's rate, which the project takes when it is opened.
    const int frames = doc.m_slideshows[0]->GetTotalFrames();
    EXPECT_EQ(doc.m_slideshows[1]->GetTotalFrames(), frames);
    EXPECT_EQ(frames, fps == 25 ? 150 : 177);
    // Each slideshow has its own progress, rising once per encoded frame towards 65535 (the model's
    // frame count), and 65535 once its video is complete.
    ASSERT_EQ(run.m_slideshows.size(), 2u);
    ASSERT_EQ(lastProgress.size(), 2u);
    EXPECT_EQ(lastProgress, (std::vector<int>{65535, 65535}));
    EXPECT_EQ(progressCalls, (std::vector<int>{frames + 1, frames + 1}));
    for (const CSlideshowRunResult& s : run.m_slideshows)
        EXPECT_EQ(s.m_nFrames, frames);
    const double rate = profile.GetValueText(kProfileVideoFrameRate) == "29.97"
                            ? 30000.0 / 1001
                            : profile.GetValueText(kProfileVideoFrameRate).toDouble();
    for (const auto& show : doc.m_slideshows) {
        const CProbeResult probe = ProbeMedia(show->m_strVideoFile);
        ASSERT_TRUE(probe.m_bOk) << show->m_strVideoFile.toStdString();
        EXPECT_TRUE(show->m_strVideoFile.endsWith("." + profile.GetExt()));
        const CProbeStream* video = probe.Find("video");
        ASSERT_TRUE(video && probe.Find("audio"));
        EXPECT_EQ(video->m_nWidth, size->width);
        EXPECT_EQ(video->m_nHeight, size->height);
        EXPECT_EQ(video->m_nFrames, frames);
        // Both slideshows carry the project's music, cut at each video's end.
        EXPECT_NEAR(DecodedAudioSeconds(show->m_strVideoFile), frames / rate, 0.1);

        const CRenderSlideshow snapshot = MakeRenderSlideshow(*show);
        const std::vector<int> counts = RenderFrameCounts(snapshot, fps);
        g_nKeepAt = counts[0] + counts[1] / 2; // the zoom on the second picture
        g_nSeen = 0;
        g_nBytes = size_t(size->width) * size->height * 3 / 2;
        CEncodeSink sink(size->width, size->height, &Keep, nullptr, nullptr, 0);
        // Composed for the display the frame size is shown on at the project's aspect setting.
        const float pixelAspect = FrameSampleAspect(*size, doc.m_preferences.m_nAspectRatio,
                                                    MapVideoCodec(profile.GetValueText(kProfileVideoCodec)))
                                      .Value();
        CRenderSession session(kRenderEncode, size->width, size->height, &sink, nullptr, 0xFF000000,
                               pixelAspect);
        session.Context().m_pSlideshow = &snapshot;
        ASSERT_EQ(RenderSlideshow(session.Context(), fps), 0);
        const QByteArray decoded =
            DecodeVideoFrameI420(show->m_strVideoFile, g_nKeepAt, size->width, size->height);
        ASSERT_FALSE(decoded.isEmpty());
        EXPECT_GT(Psnr(decoded, g_Kept), 30.0);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedProfiles, ProjectFileTest, ::testing::Range(0, ProfileCount()));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ProjectFileTest);

} // namespace
