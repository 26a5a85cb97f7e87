// The one preview thread: starts, stops, quick successions, the random effect and the request's
// life.
#include "model/imageeffects.h"
#include "model/randseed.h"
#include "platform/crtrand.h"
#include "preview/transitionpreviewstatic.h"
#include "previewtestkit.h"

#include <QTimer>
#include <random>

using namespace previewtest;

namespace {

constexpr QRgb kRed = 0xff0000, kBlue = 0x0000ff, kGreen = 0x00ff00, kYellow = 0xffff00;

} // namespace

TEST_F(PreviewTest, AStartWhileAPreviewRunsStopsItFirstAndTheNewOneRenders)
{
    CTransitionPreviewStatic area{g_Project};
    area.show();
    CTransitionPreviewArgs first =
        Args(&area, Picture("red", kRed | 0xff000000), Picture("blue", kBlue | 0xff000000));
    ASSERT_EQ(StartTransitionPreview(&first), 0);
    ASSERT_TRUE(WaitFor([&] { return Near(Shown(area, 112, 84), kBlue); })) << "the first preview plays";
    EXPECT_TRUE(IsPreviewRunning());

    CTransitionPreviewArgs second =
        Args(&area, Picture("green", kGreen | 0xff000000), Picture("yellow", kYellow | 0xff000000));
    ASSERT_EQ(StartTransitionPreview(&second), 0);
    // The new thread starts only once the old one has confirmed its end.
    EXPECT_EQ(PreviewThreadCount(), 1);
    ASSERT_TRUE(WaitFor([&] { return Near(Shown(area, 112, 84), kYellow); })) << "the new preview plays";
    EXPECT_EQ(PeakPreviewThreadCount(), 1);
    StopPreview();
    EXPECT_FALSE(IsPreviewRunning());
    // The area shows its still again at once, before the thread's end has arrived.
    EXPECT_EQ(area.grab().toImage().convertToFormat(QImage::Format_RGB32), area.StillView());
    EXPECT_TRUE(WaitPreviewEnded());
}

// Starts and stops in quick succession, as clicks and key repeats give them: never two threads,
// never a hang, also when a preview ends by itself at the moment it is stopped.
TEST_F(PreviewTest, QuickSuccessionsLeaveOneOrNoThread)
{
    CTransitionPreviewStatic area{g_Project};
    area.show();
    const QString red = Picture("red", 0xffff0000), blue = Picture("blue", 0xff0000ff);
    const struct
    {
        const char* name;
        int transitionTime, stillTime; // 0 and 0: the preview ends by itself at once
        bool stopBetween;
    } cases[] = {
        {"alternating starts and stops", 1, 5, true},
        {"starts only", 1, 5, false},
        {"previews that end at once, stopped", 0, 0, true},
        {"previews that end at once, restarted", 0, 0, false},
    };
    std::mt19937 random(7);
    for (const auto& c : cases) {
        CTransitionPreviewArgs args = Args(&area, red, blue, c.transitionTime, c.stillTime);
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(StartTransitionPreview(&args), 0) << c.name << " " << i;
            EXPECT_LE(PreviewThreadCount(), 1) << c.name;
            if (random() % 3 == 0) QTest::qWait(int(random() % 5));
            if (c.stopBetween) {
                StopPreview();
                EXPECT_FALSE(IsPreviewRunning()) << c.name;
                EXPECT_LE(PreviewThreadCount(), 1) << c.name;
            }
        }
        StopPreview();
        EXPECT_TRUE(WaitPreviewEnded()) << c.name;
        EXPECT_EQ(PeakPreviewThreadCount(), 1) << c.name;
    }
}

// What the user may do while a stopped preview's thread finishes its frame: a start waits for the
// end (the latest one wins), a stop drops the waiting start, a second stop does nothing. Never a
// second thread, never a wait.
struct CDuringStopCase
{
    const char* m_pszName;
    const char* m_pszSteps; // 'p' start (of the blue-into-green preview), 's' stop
    bool m_bRunsAfter;      // a preview runs once the old thread's end has arrived
};

class PreviewDuringAStop : public PreviewTest, public testing::WithParamInterface<CDuringStopCase>
{
};

TEST_P(PreviewDuringAStop, StartsWaitForTheEndAndStopsDropThem)
{
    const CDuringStopCase& c = GetParam();
    CTransitionPreviewStatic area{g_Project};
    area.show();
    CTransitionPreviewArgs first = Args(&area, Picture("red", 0xffff0000), Picture("blue", 0xff0000ff));
    CTransitionPreviewArgs second =
        Args(&area, Picture("blue", 0xff0000ff), Picture("green", 0xff00ff00), 0, 5);
    ASSERT_EQ(StartTransitionPreview(&first), 0);
    ASSERT_TRUE(WaitFor([] { return PreviewThreadCount() == 1; }));
    StopPreview();
    EXPECT_TRUE(IsPreviewStopping() || PreviewThreadCount() == 0);
    for (const char* step = c.m_pszSteps; *step; ++step) {
        if (*step == 'p')
            EXPECT_EQ(StartTransitionPreview(&second), 0);
        else
            StopPreview();
        EXPECT_LE(PreviewThreadCount(), 1);
    }
    EXPECT_EQ(IsPreviewRunning(), c.m_bRunsAfter);
    if (c.m_bRunsAfter) {
        ASSERT_TRUE(WaitFor([&] { return Near(Shown(area, 112, 84), kGreen); })) << "the waiting start runs";
        EXPECT_EQ(PeakPreviewThreadCount(), 1);
        StopPreview();
    }
    EXPECT_TRUE(WaitPreviewEnded());
    EXPECT_EQ(area.grab().toImage().convertToFormat(QImage::Format_RGB32), area.StillView());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PreviewDuringAStop,
    testing::Values(CDuringStopCase{"StopTwice", "s", false}, CDuringStopCase{"Start", "p", true},
                    CDuringStopCase{"StartTwice", "pp", true}, CDuringStopCase{"StartThenStop", "ps", false},
                    CDuringStopCase{"StartStopStart", "psp", true}),
    [](const testing::TestParamInfo<CDuringStopCase>& info) { return std::string(info.param.m_pszName); });

// A thread that has ended while its end has not been delivered (here removed, as if held back):
// a start does not wait for that end, it ends the old preview itself and starts at once.
TEST_F(PreviewTest, AStartAfterAnEndedThreadWhoseEndIsHeldBackStartsAtOnce)
{
    CTransitionPreviewStatic area{g_Project};
    area.show();
    CTransitionPreviewArgs once = Args(&area, Picture("red", 0xffff0000), Picture("blue", 0xff0000ff), 0, 0);
    ASSERT_EQ(StartTransitionPreview(&once), 0);
    ASSERT_TRUE(WaitFor([] { return PreviewThreadCount() == 0; }));
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    CTransitionPreviewArgs next =
        Args(&area, Picture("blue", 0xff0000ff), Picture("green", 0xff00ff00), 0, 5);
    ASSERT_EQ(StartTransitionPreview(&next), 0);
    EXPECT_FALSE(IsPreviewStartPending());
    ASSERT_TRUE(WaitFor([&] { return Near(Shown(area, 112, 84), kGreen); }));
    StopPreview();
    EXPECT_TRUE(WaitPreviewEnded());
}

// The draw is scaled over the motion effects (the generator's top value alone gives "none"), and
// lands in the request: a second start draws nothing more, whatever the generator would give.
TEST_F(PreviewTest, ARandomEffectIsDrawnOnceScaledOverTheMotionEffects)
{
    CTransitionPreviewStatic area{g_Project};
    CTransitionPreviewArgs args = Args(&area, Picture("red", 0xffff0000), Picture("blue", 0xff0000ff));
    struct DrawCase
    {
        int r;
        int effect;
    };
    for (const DrawCase& c : {DrawCase{0, 0}, DrawCase{1638, 0}, DrawCase{1639, 1}, DrawCase{32766, 19},
                              DrawCase{kRandMax, kImageEffectNone}}) {
        SeedForDraw(c.r, 0);
        args.m_nSingleEffect = kImageEffectRandom;
        ASSERT_EQ(StartTransitionPreview(&args), 0);
        EXPECT_EQ(args.m_nSingleEffect, c.effect) << "r=" << c.r;
        SeedForDraw(c.effect == 0 ? kRandMax : 0, 0);
        ASSERT_EQ(StartTransitionPreview(&args), 0);
        EXPECT_EQ(args.m_nSingleEffect, c.effect) << "drawn again, r=" << c.r;
    }
    StopPreview();
    EXPECT_TRUE(WaitPreviewEnded());
}

// The owner may change or delete its request, and the transition object, while the preview
// plays: the thread has its own copy.
TEST_F(PreviewTest, ARequestDeletedWhileThePreviewPlaysIsNotRead)
{
    CTransitionPreviewStatic area{g_Project};
    area.show();
    auto transition = CreateTransitionParam(0);
    auto args = std::make_unique<CTransitionPreviewArgs>(
        Args(&area, Picture("red", 0xffff0000), Picture("blue", 0xff0000ff), 1, 1));
    args->m_pTransition = transition.get();
    ASSERT_EQ(StartTransitionPreview(args.get()), 0);
    args.reset();
    transition.reset();
    const int before = area.FramesTaken();
    EXPECT_TRUE(WaitFor([&] { return !IsPreviewRunning(); }, kEventWaitMs)) << "the preview ends by itself";
    EXPECT_GT(area.FramesTaken(), before);
}

// A picture missing from disk shows the background: no crash, and not the last preview's frame.
TEST_F(PreviewTest, MissingPicturesShowTheBackgroundNotAStaleFrame)
{
    CTransitionPreviewStatic area{g_Project};
    area.show();
    CTransitionPreviewArgs shown = Args(&area, Picture("red", 0xffff0000), Picture("blue", 0xff0000ff), 0, 5);
    ASSERT_EQ(StartTransitionPreview(&shown), 0);
    ASSERT_TRUE(WaitFor([&] { return Near(Shown(area, 112, 84), kBlue); }));

    const QString gone = TestFolder() + "/no such picture.png";
    CTransitionPreviewArgs missing = Args(&area, gone, gone, 0, 5);
    ASSERT_EQ(StartTransitionPreview(&missing), 0);
    const int start = area.FramesTaken();
    ASSERT_TRUE(WaitFor([&] { return area.FramesTaken() > start + 3; }));
    EXPECT_TRUE(Near(Shown(area, 112, 84), 0x000000)) << "the render's background";
    StopPreview();
    EXPECT_TRUE(WaitPreviewEnded());

    // The default picture missing too: the area's light grey.
    const QString folder = g_Project.m_paths.m_strAppFolder;
    g_Project.m_paths.m_strAppFolder = TestFolder() + "/empty program folder";
    CTransitionPreviewStatic bare{g_Project};
    g_Project.m_paths.m_strAppFolder = folder;
    EXPECT_EQ(bare.StillView().pixel(112, 84) & 0xffffffu, CTransitionPreviewStatic::kBackground & 0xffffffu);
}
