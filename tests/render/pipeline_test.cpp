// Frame counts, pacing results and stop tests of the whole slideshow render, through the recording
// sink and the encode sink.
#include "rendertestkit.h"

#include "model/slideeffect.h"
#include "platform/stoptoken.h"
#include "render/encodesink.h"
#include "tmmodules/framerates.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace rendertest;

namespace {

constexpr int kW = 64, kH = 48;

struct PictureTimes
{
    int still;
    int transition;
    int type;
};

struct CountCase
{
    const char* name;
    const char* frameRateText;
    std::vector<PictureTimes> pictures;
    int stopAfter; // frame (1-based) after which the stop event is set; 0: never
    int expectedFrames;
    int expectedResult;
};

CRenderSlideshow MakeShow(const std::vector<PictureTimes>& times)
{
    CRenderSlideshow show;
    for (size_t i = 0; i < times.size(); ++i) {
        CRenderPicture picture;
        picture.m_strTempFile = SolidFile(kW, kH, i % 2 ? kBlue : kRed);
        picture.m_nSingleEffect = kImageEffectNone;
        picture.m_nStillTime = times[i].still;
        picture.m_nTransitionTime = times[i].transition;
        picture.m_transition = {times[i].type, 0, 40};
        show.m_pictures.push_back(picture);
    }
    return show;
}

class FrameCountTest : public testing::TestWithParam<CountCase>
{
};

TEST_P(FrameCountTest, RendersTheSpecifiedFrames)
{
    const CountCase& c = GetParam();
    const CRenderSlideshow show = MakeShow(c.pictures);
    CStopToken stop;
    CRecordingSink sink;
    if (c.stopAfter > 0) sink.SetStopAfter(c.stopAfter, &stop);
    CRenderSession session(kRenderEncode, kW, kH, &sink, &stop);
    session.Context().m_pSlideshow = &show;
    const int r = RenderSlideshow(session.Context(), EncodeFrameRate(c.frameRateText));
    EXPECT_EQ(r, c.expectedResult);
    EXPECT_EQ(sink.Count(), c.expectedFrames);
}

// Each picture lasts what the model counts for it: after picture i, trunc((still + transition) x fps +
// the frames before), then the opening keeps one second of picture 0's transition; at 29.97 the
// truncation is per picture (5 s is 149 frames, the opening 3 + 1 s of them 119).
INSTANTIATE_TEST_SUITE_P(
    Slideshows, FrameCountTest,
    testing::Values(
        CountCase{"OnePicture", "25", {{3, 2, 0}}, 0, 100, 0},
        CountCase{"OnePicture2997", "29.97", {{3, 2, 0}}, 0, 119, 0},
        CountCase{"TwoPictures25", "25", {{3, 5, 0}, {3, 2, 0}}, 0, 100 + 125, 0},
        CountCase{"TwoPictures2997", "29.97", {{3, 2, 0}, {3, 2, 9}}, 0, 119 + 149, 0},
        CountCase{"Short2997", "29.97", {{0, 1, 0}, {0, 1, 4}, {1, 0, 7}}, 0, 29 + 29 + 29, 0},
        CountCase{"Long2997", "29.97", {{30, 4, 0}, {45, 7, 2}}, 0, 928 + 1558, 0},
        CountCase{"StopAtTheEndOf2997", "29.97", {{3, 2, 0}, {3, 2, 9}}, 268, 268, 2},
        CountCase{"TransitionTimeZero", "25", {{1, 2, 0}, {2, 0, 3}}, 0, 50 + 50, 0},
        CountCase{"StillTimeZero", "25", {{0, 2, 0}, {0, 2, 12}}, 0, 25 + 50, 0},
        CountCase{
            "TypeOutsideRange", "25", {{1, 2, 0}, {2, 2, 18}, {2, 2, -1}, {1, 1, 16}}, 0, 50 + 0 + 0 + 50, 0},
        CountCase{"EmptySlideshow", "25", {}, 0, 0, 0},
        CountCase{"StopDuringFadeIn", "25", {{3, 2, 0}, {3, 2, 0}}, 5, 5, 2},
        CountCase{"StopInTransition", "25", {{1, 2, 0}, {3, 2, 5}}, 60, 60, 2},
        CountCase{"StopAtLastFrame", "25", {{1, 2, 0}}, 50, 50, 2},
        CountCase{"NegativeTimes", "25", {{-4, 2, 0}, {-1, -3, 0}}, 0, 25, 0},
        CountCase{"UnparsableRate", "abc", {{3, 2, 0}}, 0, 0, 0}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST(FrameRate, EncodeTakesTheProfilesRateAndPreviewsTheIndex)
{
    // "29.97" is the model's 32-bit 29.97, so both count the same frames.
    EXPECT_EQ(EncodeFrameRate("29.97"), double(29.97f));
    EXPECT_EQ(EncodeFrameRate("25"), 25.0);
    EXPECT_EQ(EncodeFrameRate(" 30"), 30.0);
    EXPECT_EQ(EncodeFrameRate("24x"), 24.0);
    EXPECT_EQ(EncodeFrameRate("abc"), 0.0);
    EXPECT_EQ(EncodeFrameRate("-5"), 0.0);
    EXPECT_EQ(PreviewFps(1), 25);
    EXPECT_EQ(PreviewFps(0), 30);
    EXPECT_EQ(PreviewFps(7), 30);
    // Every rate of the table counts the frames the model counts, its text blank-padded or not.
    for (const FrameRateEntry& row : FrameRateTable) {
        EXPECT_EQ(EncodeFrameRate(row.text), double(FrameRateOf(row.index))) << row.text;
        EXPECT_EQ(EncodeFrameRate(QString(" %1 ").arg(row.text)), double(FrameRateOf(row.index))) << row.text;
    }
    // Hand-edited times cannot overflow the frame counts.
    EXPECT_GT(FramesFor(30, 2000000000LL), 0);
    EXPECT_EQ(FramesFor(30, -5), 0);
    EXPECT_EQ(FramesFor(29.97f, 2), 59);
}

TEST(Opening, FadesInFromWhiteThenHoldsThePicture)
{
    const CRenderSlideshow show = MakeShow({{1, 2, 0}});
    CRecordingSink sink(true);
    CRenderSession session(kRenderEncode, kW, kH, &sink, nullptr);
    session.Context().m_pSlideshow = &show;
    ASSERT_EQ(RenderSlideshow(session.Context(), 25), 0);
    ASSERT_EQ(sink.Count(), 50);
    const auto& f = sink.Frames();
    // Frame 0: red at alpha 1/25 over white.
    EXPECT_EQ(R(Px(f[0], 10, 10)), 255);
    EXPECT_NEAR(G(Px(f[0], 10, 10)), 255 * 24 / 25, 1);
    // Halfway the white share is about a half, and the fade never goes backwards.
    EXPECT_NEAR(G(Px(f[12], 10, 10)), 255 * 12 / 25, 2);
    for (int i = 1; i < 25; ++i)
        EXPECT_LE(G(Px(f[size_t(i)], 30, 30)), G(Px(f[size_t(i - 1)], 30, 30)));
    // The last fade frame is the picture itself: the fade cannot stop short of full.
    EXPECT_EQ(Px(f[24], 10, 10), kRed);
    EXPECT_EQ(HashFrame(f[24]), HashFrame(f[49]));
}

TEST(Pipeline, MissingPictureShowsTheBackgroundForItsFrames)
{
    CRenderSlideshow show = MakeShow({{1, 2, 0}, {1, 1, 0}, {1, 1, 16}});
    show.m_pictures[1].m_strTempFile = QDir(TestFolder()).filePath("no-such-picture.jpg");
    CRecordingSink sink(true);
    CRenderSession session(kRenderEncode, kW, kH, &sink, nullptr);
    session.Context().m_pSlideshow = &show;
    ASSERT_EQ(RenderSlideshow(session.Context(), 25), 0);
    ASSERT_EQ(sink.Count(), 50 + 50 + 50);
    // Picture 1's cross-fade ends on the background, and its still frames show it.
    EXPECT_EQ(Px(sink.Frames()[74], 5, 5), kBlack);
    EXPECT_EQ(Px(sink.Frames()[99], 40, 30), kBlack);
    // Picture 2 wipes in over it.
    EXPECT_EQ(Px(sink.Frames()[149], 5, 5), kRed);
}

TEST(Pipeline, EncoderErrorEndsTheRenderAtOnce)
{
    const CRenderSlideshow show = MakeShow({{3, 2, 0}, {3, 2, 1}});
    CStopToken stop;
    CRecordingSink sink;
    sink.SetFailAt(110, 7);
    sink.SetStopAfter(110, &stop); // an encoder error wins over a stop on the same frame
    CRenderSession session(kRenderEncode, kW, kH, &sink, &stop);
    session.Context().m_pSlideshow = &show;
    EXPECT_EQ(RenderSlideshow(session.Context(), 25), 7);
    EXPECT_EQ(sink.Count(), 110);
    EXPECT_TRUE(stop.IsStopRequested()); // still asked after the render
}

TEST(Pipeline, SlideshowPreviewShowsTheFirstPictureAtTheEndEvenWhenStopped)
{
    const CRenderSlideshow show = MakeShow({{1, 2, 0}, {1, 1, 0}});
    CStopToken stop;
    CRecordingSink sink;
    sink.SetStopAfter(3, &stop);
    CRenderSession session(kRenderSlideshowPreview, kW, kH, &sink, &stop);
    session.Context().m_pSlideshow = &show;
    EXPECT_EQ(RenderSlideshow(session.Context(), 30), 2);
    EXPECT_EQ(sink.Count(), 3);
    ASSERT_EQ(sink.PresentCount(), 1);
    EXPECT_EQ(Px(sink.LastPresented(), kW / 2, kH / 2), kRed);
}

TEST(Pipeline, TransitionPreviewShowsTheFirstPictureBeforeAndAfter)
{
    CTransitionPreviewRequest request;
    request.m_nFrameRateIndex = 1;
    request.m_strFirstPicture = SolidFile(kW, kH, kRed);
    request.m_strSecondPicture = SolidFile(kW, kH, kBlue);
    request.m_nStillTime = 1;
    request.m_nTransitionTime = 2;
    for (int type : {0, 9, 17, 18}) {
        request.m_transition = {type, 1, 0};
        CRecordingSink sink(true);
        CRenderSession session(kRenderTransitionPreview, kW, kH, &sink, nullptr);
        session.Context().m_pPreview = &request;
        EXPECT_EQ(RenderTransitionPreview(session.Context()), 0);
        EXPECT_EQ(sink.Count(), type == 18 ? 0 : 75) << type;
        EXPECT_EQ(sink.PresentCount(), 2);
        EXPECT_EQ(Px(sink.LastPresented(), 1, 1), kRed);
        if (type != 18) {
            EXPECT_EQ(Px(sink.Frames().back(), 1, 1), kBlue);
        }
    }
}

TEST(Pipeline, LetterboxFitsWideAndTallPictures)
{
    EXPECT_EQ(LetterboxRect(224, 168, 400, 100), QRectF(0, 56, 224, 56));
    EXPECT_EQ(LetterboxRect(224, 168, 100, 400), QRectF(91, 0, 42, 168));
    EXPECT_EQ(LetterboxRect(224, 168, 0, 10), QRectF());
}

int g_nProgressCalls = 0;
int g_nLastProgress = -1;
int g_nEncodeCalls = 0;
int g_nFailAt = -1;

int CountingEncoder(unsigned char*)
{
    ++g_nEncodeCalls;
    return g_nEncodeCalls == g_nFailAt ? 9 : 0;
}

void RecordProgress(int progress, void* user)
{
    ++g_nProgressCalls;
    g_nLastProgress = progress;
    EXPECT_EQ(user, &g_nProgressCalls);
}

TEST(EncodeSink, ProgressReachesTheTopAtTheModelsFrameCount)
{
    const CRenderSlideshow show = MakeShow({{1, 1, 0}, {1, 1, 0}});
    g_nProgressCalls = g_nEncodeCalls = 0, g_nFailAt = -1;
    CEncodeSink sink(kW, kH, CountingEncoder, RecordProgress, &g_nProgressCalls, 50 + 50);
    CRenderSession session(kRenderEncode, kW, kH, &sink, nullptr);
    session.Context().m_pSlideshow = &show;
    EXPECT_EQ(RenderSlideshow(session.Context(), 25), 0);
    EXPECT_EQ(g_nEncodeCalls, 100);
    EXPECT_EQ(g_nProgressCalls, 100);
    EXPECT_GE(g_nLastProgress, 65534);
    EXPECT_LE(g_nLastProgress, 65535);
}

TEST(EncodeSink, FailingFrameStopsWithoutProgress)
{
    const CRenderSlideshow show = MakeShow({{1, 1, 0}, {1, 1, 0}});
    g_nProgressCalls = g_nEncodeCalls = 0, g_nFailAt = 30;
    CEncodeSink sink(kW, kH, CountingEncoder, RecordProgress, &g_nProgressCalls, 100);
    CRenderSession session(kRenderEncode, kW, kH, &sink, nullptr);
    session.Context().m_pSlideshow = &show;
    EXPECT_EQ(RenderSlideshow(session.Context(), 25), 9);
    EXPECT_EQ(g_nEncodeCalls, 30);
    EXPECT_EQ(g_nProgressCalls, 29);
}

} // namespace

namespace {

// The preview sink paces frames to the frame interval and draws them source-over, so transparent
// parts of a frame leave the window as it was.
TEST(PreviewSink, PacesFramesAndKeepsTheWindowUnderTransparentParts)
{
    CPreviewSink sink(8, 4, 1);
    EXPECT_EQ(sink.FrameInterval(), 40);
    EXPECT_EQ(CPreviewSink(8, 4, 0).FrameInterval(), 33);
    QImage frame = MakeRenderImage(8, 4, true);
    FillRect(frame, QRect(0, 0, 4, 4), kRed);
    const auto start = std::chrono::steady_clock::now();
    sink.Present(frame);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sink.Emit(frame), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3 * 40 - 5));
    const QImage window = sink.CopyWindowImage();
    EXPECT_EQ(Px(window, 1, 1), kRed);
    EXPECT_EQ(Px(window, 6, 1), kBlack);
}

} // namespace
