// A portrait photo under a pan stays whole in the frame of a made video: from the slide's first
// frame to its last, every decoded frame shows all of its pixels, and it still travels.
#include "model/imageeffects.h"
#include "model/outputprofilegroup.h"
#include "model/projectdocument.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "render/makevideorun.h"
#include "support/mediaprobe.h"
#include "support/picturefile.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString ProgramFolder = TM_PROGRAM_DIR;
constexpr int kW = 720, kH = 576; // DVD PAL
// Picture 0 (black, 1 s + the opening) takes 50 frames, then the portrait's 3 s follow by a cut.
constexpr int kFirstSlideFrames = 50, kPanFrames = 75;

struct PortraitPanCase
{
    int aspect; // 0 = 4:3, 1 = 16:9
    int effect;
};

std::string CaseName(const testing::TestParamInfo<PortraitPanCase>& info)
{
    return std::string(info.param.aspect == 0 ? "Frame43" : "Frame169") + "Pan" +
           std::to_string(info.param.effect);
}

void PrintTo(const PortraitPanCase& c, std::ostream* os)
{
    *os << (c.aspect == 0 ? "4:3" : "16:9") << " pan " << c.effect;
}

void BuildProject(CProjectDocument& doc, const QString& work, const PortraitPanCase& c)
{
    doc.SetAppDirectory(ProgramFolder, work);
    doc.m_preferences.m_nAspectRatio = c.aspect;
    ASSERT_TRUE(doc.m_outputProfiles.Load(ProgramFolder));
    COutputProfileGroup* group = doc.m_outputProfiles.GetCurrentGroup();
    ASSERT_TRUE(group);
    int index = -1;
    for (int i = 0; i < group->GetProfileCount(); ++i)
        if (group->GetProfile(i)->GetDescShort() == QLatin1String("DVD PAL")) index = i;
    ASSERT_GE(index, 0);
    group->SetCurrentProfile(index);
    doc.m_defaultSetting.m_nFrameRateIndex = doc.m_outputProfiles.GetFrameRateIndex(-1);
    doc.m_defaultSetting.SetFolders(doc.m_paths.m_strWorkingFolder);
    doc.CreateOwnFolder(doc.m_defaultSetting.m_strTempFolder);
    ASSERT_EQ(doc.AddSlideshow(doc.NewSlideshowName()), 0);
    CSlideshow& show = *doc.m_slideshows.back();
    const QString pictures[2] = {WriteColourPicture(work + "/black.jpg", Qt::black, 320, 240),
                                 WriteColourPicture(work + "/portrait.jpg", Qt::white, 400, 600)};
    const std::pair<int, int> times[2] = {{1, 1}, {3, 0}};
    for (int p = 0; p < 2; ++p) {
        ASSERT_EQ(show.AddImage(pictures[p], doc.m_defaultSetting), 0);
        CSlideEffect& effect = show.m_images.back()->m_setting.m_effect;
        effect.m_nStillTime = times[p].first;
        effect.m_nTransitionTime = times[p].second;
        effect.m_nSingleEffect = p == 0 ? kImageEffectNone : c.effect;
        effect.SetTransition(CreateTransitionParam(0));
    }
    show.RecalcFrames();
    ASSERT_EQ(show.GetTotalFrames(), kFirstSlideFrames + kPanFrames);
}

// The white picture's part of one decoded frame: its pixel count and the box around it.
struct CBright
{
    long long pixels = 0;
    QRect box;
};

CBright BrightPart(const uint8_t* luma)
{
    CBright b;
    int left = kW, right = -1, top = kH, bottom = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (luma[y * kW + x] > 128) {
                ++b.pixels;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right >= 0) b.box = QRect(QPoint(left, top), QPoint(right, bottom));
    return b;
}

class PortraitPanTest : public testing::TestWithParam<PortraitPanCase>
{
};

TEST_P(PortraitPanTest, WholePictureStaysInsideTheFrame)
{
    const PortraitPanCase& c = GetParam();
    const QString dir = TestTempFolder(QString::fromStdString("e2e_portrait_" + CaseName({c, 0})));
    CProjectDocument doc;
    BuildProject(doc, dir + "/work", c);
    if (HasFatalFailure()) return;
    CMakeVideoRun maker(MakeVideoRequestOf(doc, dir + "/out"));
    const CMakeVideoResult run = maker.Run();
    ASSERT_EQ(run.m_nResult, 0) << run.m_strMessage.toStdString();

    bool ok = false;
    const QByteArray frames = RunTool(
        "ffmpeg",
        {"-v", "error", "-i", doc.m_slideshows[0]->m_strVideoFile, "-pix_fmt", "gray", "-f", "rawvideo", "-"},
        &ok);
    ASSERT_TRUE(ok);
    const qsizetype frameBytes = qsizetype(kW) * kH;
    ASSERT_EQ(frames.size(), frameBytes * (kFirstSlideFrames + kPanFrames));
    std::vector<CBright> parts;
    for (int f = kFirstSlideFrames; f < kFirstSlideFrames + kPanFrames; ++f)
        parts.push_back(BrightPart(reinterpret_cast<const uint8_t*>(frames.constData()) + f * frameBytes));
    const auto most = std::max_element(
        parts.begin(), parts.end(), [](const CBright& a, const CBright& b) { return a.pixels < b.pixels; });
    ASSERT_GT(most->pixels, 0);
    // The picture is narrower than the frame: black is left beside it.
    EXPECT_LT(most->box.width(), kW - 20);
    for (size_t i = 0; i < parts.size(); ++i) {
        // Nothing of it is cut off by an edge: all of its pixels are there in every frame.
        EXPECT_GE(parts[i].pixels, most->pixels * 99 / 100) << "frame " << kFirstSlideFrames + int(i);
        EXPECT_GE(parts[i].box.height(), most->box.height() - 2) << "frame " << kFirstSlideFrames + int(i);
    }
    // It still moves: a pan across it crosses the frame's room beside it.
    const QRect first = parts.front().box, last = parts.back().box;
    const int room = kW - most->box.width();
    if (c.effect != 6 && c.effect != 7) {
        EXPECT_GT(std::abs(last.center().x() - first.center().x()), room * 9 / 10)
            << "from " << first.x() << " to " << last.x();
    }
}

std::vector<PortraitPanCase> AllPans()
{
    std::vector<PortraitPanCase> cases;
    for (int aspect : {0, 1})
        for (const CImageEffect& effect : ImageEffectTable)
            if (effect.m_group == ImageEffectGroup::Pan) cases.push_back({aspect, effect.m_nId});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pans, PortraitPanTest, testing::ValuesIn(AllPans()), CaseName);

} // namespace
