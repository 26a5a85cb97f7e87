// Every transition at the preview size and the largest output sizes, with moving new pictures, and
// every transition over damaged values and very short transitions: frame counts hold, nothing is
// drawn outside the frame (the sanitizer build checks that), and the still frames follow.
#include "rendertestkit.h"

#include "model/transitionparam.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace rendertest;

namespace {

// A picture with edges and colour in every corner, larger than the frame, so that the samplers
// reach every border.
QString PatternFile(int W, int H)
{
    QImage image(W * 3 / 2, H * 3 / 2, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 230));
    QPainter p(&image);
    for (int i = 0; i < 12; ++i)
        p.fillRect(i * image.width() / 12, (i * 37) % image.height(), image.width() / 24, image.height() / 5,
                   QColor(40, 240, 240));
    p.end();
    return WritePicture(QString("pattern_%1x%2").arg(W).arg(H), image);
}

class TransitionSizeTest : public testing::TestWithParam<QSize>
{
};

TEST_P(TransitionSizeTest, EveryTypeRendersItsFrames)
{
    const int W = GetParam().width(), H = GetParam().height();
    const QString newPath = PatternFile(W, H);
    const QImage old = Solid(W, H, kRed);
    constexpr int T = 8, N = T + 2;
    for (int t = 0; t < kConcreteTransitionCount; ++t) {
        const int effect = (t * 5) % 21; // pans, zooms, rotations and none
        const auto [first, second] = DefaultTransitionValues(t);
        const PairRun run = RenderPair(old, newPath, {t, first, second}, T, N, effect);
        ASSERT_EQ(run.result, 0) << t;
        ASSERT_EQ(int(run.frames.size()), N) << t;
        EXPECT_EQ(run.frameCounter, 1 + N) << t;
        for (const QImage& f : run.frames)
            ASSERT_EQ(f.size(), QSize(W, H)) << t;
        // No red of the old picture is left once the still frames start.
        EXPECT_EQ(Share(run.frames[T], IsOld), 0.0) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(FrameSizes, TransitionSizeTest,
                         testing::Values(QSize(224, 168), QSize(720, 480), QSize(960, 540)),
                         [](const testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

// Values from a damaged file, and transitions of one, two and three frames (halves of zero frames).
TEST(TransitionValues, DamagedValuesAndShortTransitionsStayInBounds)
{
    const int W = 96, H = 54;
    const QString newPath = PatternFile(W, H);
    const QImage old = Solid(W, H, kRed);
    for (int t = 0; t < kConcreteTransitionCount; ++t)
        for (int v1 : {-7, -1, 0, 1, 2, 3, 10, 1000000})
            for (int v2 : {-40, 0, 1, 40, 100000})
                for (int T : {1, 2, 3}) {
                    const PairRun run = RenderPair(old, newPath, {t, v1, v2}, T, T + 1, 8);
                    ASSERT_EQ(run.result, 0);
                    ASSERT_EQ(int(run.frames.size()), T + 1) << t << " " << v1 << " " << v2 << " " << T;
                }
}

} // namespace

namespace {

// Running or frozen, every renderer hands over to the still frames at motion step T + 1: the first
// still frame is the same picture for all of them, and the same as the cut of a transition time 0
// taken T frames later.
TEST(TransitionMotion, StillFramesContinueTheMotionFromStepT)
{
    const int W = 224, H = 168;
    const QString newPath = PatternFile(W, H);
    const QImage old = Solid(W, H, kRed);
    constexpr int T = 10, N = T + 3;
    for (int effect : {1, 8, 13, 18}) {
        const PairRun cut = RenderPair(old, newPath, {0, 0, 0}, 0, N, effect);
        ASSERT_EQ(int(cut.frames.size()), N);
        for (int t = 0; t < kConcreteTransitionCount; ++t) {
            const auto [first, second] = DefaultTransitionValues(t);
            const PairRun run = RenderPair(old, newPath, {t, first, second}, T, N, effect);
            ASSERT_EQ(int(run.frames.size()), N);
            for (int i = T; i < N; ++i) {
                int worst = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        worst = std::max(worst, MaxChannelDifference(Px(run.frames[size_t(i)], x, y),
                                                                     Px(cut.frames[size_t(i)], x, y)));
                EXPECT_LE(worst, 2) << "type " << t << " effect " << effect << " frame " << i;
            }
        }
    }
}

} // namespace
