// Every transition on flat red (old) into flat blue (new): what its first and last transition frames
// show, and one property of its geometry in between.
#include "rendertestkit.h"

#include "model/transitionparam.h"
#include "model/transitiontypes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rendertest;

namespace {

constexpr int kW = 224, kH = 168, kT = 20;

using Frames = std::vector<QImage>;
using Check = std::function<void(const Frames& f)>;

struct TransitionCase
{
    const char* name;
    CRenderTransition transition;
    Check check; // frames 0 .. kT - 1 are the transition frames
};

double OldShare(const QImage& f, QRect area = {})
{
    return Share(f, IsOld, area);
}
double NewShare(const QImage& f, QRect area = {})
{
    return Share(f, IsNew, area);
}
double BgShare(const QImage& f, QRect area = {})
{
    return Share(f, IsBackground, area);
}
QRect Column(int x)
{
    return QRect(x, 0, 1, kH);
}
QRect Row(int y)
{
    return QRect(0, y, kW, 1);
}

// Every pixel within tolerance of one colour.
void ExpectUniform(const QImage& f, uint32_t colour, int tolerance, const char* what)
{
    int worst = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            worst = std::max(worst, MaxChannelDifference(Px(f, x, y), colour));
    EXPECT_LE(worst, tolerance) << what;
}

uint32_t Mix(uint32_t a, uint32_t b, double share)
{
    auto ch = [&](int ca, int cb) { return uint32_t(std::lround(ca + (cb - ca) * share)); };
    return 0xff000000u | ch(R(a), R(b)) << 16 | ch(G(a), G(b)) << 8 | ch(B(a), B(b));
}

// The share of pixels whose class differs from that of their mirror image.
double MirrorMismatch(const QImage& f, bool horizontal, bool vertical)
{
    long long bad = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t a = Px(f, x, y);
            const uint32_t b = Px(f, horizontal ? kW - 1 - x : x, vertical ? kH - 1 - y : y);
            bad += IsOld(a) != IsOld(b) || IsNew(a) != IsNew(b) ? 1 : 0;
        }
    return double(bad) / (kW * kH);
}

const std::vector<TransitionCase>& Cases()
{
    static const std::vector<TransitionCase> cases = {
        {"AlphaCrossFade",
         {0, 0, 0},
         [](const Frames& f) {
             for (int i : {0, 7, kT - 1})
                 ExpectUniform(f[size_t(i)], Mix(kRed, kBlue, double(i + 1) / kT), 1, "cross-fade share");
         }},
        {"AlphaThroughWhite",
         {0, 1, 0},
         [](const Frames& f) {
             ExpectUniform(f[0], Mix(kRed, kWhite, 2.0 / kT), 1, "first frame: a thin white veil");
             ExpectUniform(f[kT / 2 - 1], kWhite, 0, "middle: white");
             ExpectUniform(f[kT / 2], Mix(kWhite, kBlue, 2.0 / kT), 1, "new picture out of the white");
             ExpectUniform(f[kT - 1], kBlue, 0, "last frame");
         }},
        {"AlphaThroughBlack",
         {0, 2, 0},
         [](const Frames& f) {
             ExpectUniform(f[3], Mix(kRed, kBlack, 8.0 / kT), 1, "old picture under black");
             ExpectUniform(f[kT / 2 - 1], kBlack, 0, "middle: black");
             ExpectUniform(f[kT - 1], kBlue, 0, "last frame");
         }},
        {"AlphaUnknownModeKeepsOld",
         {0, 3, 0},
         [](const Frames& f) {
             ExpectUniform(f[0], kRed, 0, "first");
             ExpectUniform(f[kT - 1], kRed, 0, "last");
         }},
        {"AccordionLeftToRight",
         {1, 0, 0},
         [](const Frames& f) {
             EXPECT_GT(OldShare(f[0]), 0.9);
             // Odd strips: the old ones darken from 255 / T, the new ones brighten to none in the end.
             EXPECT_NEAR(R(Px(f[0], 224 / 6 + 20, kH - 2)), 255 - 255 / kT, 2);
             EXPECT_GT(NewShare(f[kT - 1]), 0.99);
             ExpectUniform(f[kT - 1], kBlue, 2, "last frame: the new strips in their places, unshaded");
             // Halfway the new picture has unfolded over the left half, the old folded into the right.
             const QImage& mid = f[kT / 2 - 1];
             EXPECT_GT(NewShare(mid, QRect(0, 40, kW / 2 - 12, 80)), 0.97);
             EXPECT_GT(OldShare(mid, QRect(kW / 2 + 12, 40, kW / 2 - 12, 80)), 0.97);
         }},
        {"AccordionRightToLeft",
         {1, 1, 0},
         [](const Frames& f) {
             const QImage& mid = f[kT / 2 - 1];
             EXPECT_GT(OldShare(mid, QRect(0, 40, kW / 2 - 12, 80)), 0.97);
             EXPECT_GT(NewShare(mid, QRect(kW / 2 + 12, 40, kW / 2 - 12, 80)), 0.97);
             EXPECT_GT(NewShare(f[kT - 1]), 0.99);
         }},
        {"BlindsLeftToRight",
         {2, 0, 4},
         [](const Frames& f) {
             // Strip k starts at trunc(T k 0.4 / n): frame 0 narrows only strip 0, symmetrically.
             const QImage& first = f[0];
             EXPECT_TRUE(IsBackground(Px(first, 0, 80)));
             EXPECT_TRUE(IsBackground(Px(first, 55, 80)));
             EXPECT_TRUE(IsOld(Px(first, 28, 80)));
             EXPECT_EQ(OldShare(first, QRect(56, 0, 168, kH)), 1.0);
             // Frame 5: strip 0 has shrunk to nothing, strip 3 (start 6) is untouched.
             EXPECT_GT(BgShare(f[5], QRect(0, 0, 56, kH)), 0.95);
             EXPECT_EQ(OldShare(f[5], QRect(168, 0, 56, kH)), 1.0);
             // Frame 11: strip 0 has widened back with the new picture.
             EXPECT_EQ(NewShare(f[11], QRect(0, 0, 56, kH)), 1.0);
             ExpectUniform(f[kT - 1], kBlue, 0, "last frame");
         }},
        {"BlindsRightToLeftStartsWithTheRightmostStrip",
         {2, 1, 4},
         [](const Frames& f) {
             // Strip 3 starts at trunc(0.4 T / n) = 2, not at frame 0.
             ExpectUniform(f[1], kRed, 0, "frames before the first start");
             EXPECT_LT(OldShare(f[2], QRect(168, 0, 56, kH)), 1.0);
             EXPECT_EQ(OldShare(f[2], QRect(0, 0, 168, kH)), 1.0);
             ExpectUniform(f[kT - 1], kBlue, 0, "last frame");
         }},
        {"BlindsUnknownDirectionStartsAllAtOnce",
         {2, 5, 4},
         [](const Frames& f) {
             for (int k = 0; k < 4; ++k)
                 EXPECT_TRUE(IsBackground(Px(f[0], k * 56, 80))) << k;
         }},
        {"BlindsDamagedCounts",
         {2, 0, 0},
         [](const Frames& f) {
             ExpectUniform(f[kT - 1], kBlue, 0, "a count of 0 still ends on the new picture");
         }},
        {"CircleSmallToBig",
         {3, 0, 40},
         [](const Frames& f) {
             EXPECT_LT(R(Px(f[0], kW / 2, kH / 2)), 255);
             EXPECT_EQ(Px(f[0], 0, 0), kRed);
             const QImage& mid = f[kT / 2];
             EXPECT_EQ(MirrorMismatch(mid, true, false), 0.0);
             EXPECT_EQ(MirrorMismatch(mid, false, true), 0.0);
             // The old picture's share grows with the distance from the centre.
             for (int x = kW / 2 + 1; x < kW; ++x)
                 EXPECT_GE(R(Px(mid, x, kH / 2)), R(Px(mid, x - 1, kH / 2))) << x;
             EXPECT_EQ(Px(f[kT - 1], kW / 2, kH / 2), kBlue);
             EXPECT_GT(NewShare(f[kT - 1]), 0.99);
         }},
        {"CircleBigToSmall",
         {3, 1, 40},
         [](const Frames& f) {
             EXPECT_EQ(Px(f[0], kW / 2, kH / 2), kRed);
             EXPECT_LT(R(Px(f[0], 0, 0)), 255);
             const QImage& mid = f[kT / 2];
             for (int x = kW / 2 + 1; x < kW; ++x)
                 EXPECT_LE(R(Px(mid, x, kH / 2)), R(Px(mid, x - 1, kH / 2))) << x;
             EXPECT_TRUE(IsNew(Px(f[kT - 1], kW / 2, kH / 2)));
         }},
        {"ClockOneFingerHard",
         {4, 0, 0},
         [](const Frames& f) {
             // Frame 0 has swept 18 degrees clockwise from twelve o'clock.
             EXPECT_EQ(Px(f[0], kW / 2 + 10, 5), kBlue);
             EXPECT_EQ(Px(f[0], kW / 2 - 10, 5), kRed);
             EXPECT_EQ(Px(f[0], kW - 1, kH / 2), kRed);
             // Halfway: the right half is new, the left half old, with a hard edge.
             const QImage& mid = f[kT / 2 - 1];
             EXPECT_EQ(NewShare(mid, QRect(kW / 2, 0, kW / 2, kH)), 1.0);
             EXPECT_EQ(OldShare(mid, QRect(0, 0, kW / 2, kH)), 1.0);
             ExpectUniform(f[kT - 1], kBlue, 0, "a full turn");
         }},
        {"ClockFourFingersHard",
         {4, 2, 0},
         [](const Frames& f) {
             EXPECT_EQ(MirrorMismatch(f[kT / 2], true, true), 0.0);
             ExpectUniform(f[kT - 1], kBlue, 0, "four quarter pies cover the frame");
         }},
        {"ClockTwoFingersSmooth",
         {4, 1, 1},
         [](const Frames& f) {
             EXPECT_LT(MirrorMismatch(f[kT / 2], true, true), 0.01);
             // The soft trail of the last swept edge keeps a little of the old picture, the start of
             // the sweep none.
             EXPECT_GT(NewShare(f[kT - 1]), 0.95);
             EXPECT_EQ(Px(f[kT - 1], kW / 2 + 30, 2), kBlue);
             EXPECT_EQ(Px(f[kT - 1], kW / 2 - 30, kH - 2), kBlue);
         }},
        {"CubeFlyBottomToUp",
         {5, 0, 0},
         [](const Frames& f) {
             EXPECT_GT(OldShare(f[0]), 0.85);
             // The shared edge moves up by H / T per frame: old face above, new face below.
             const QImage& mid = f[kT / 2 - 1];
             EXPECT_TRUE(IsOld(Px(mid, kW / 2, kH / 2 - 15)));
             EXPECT_TRUE(IsNew(Px(mid, kW / 2, kH / 2 + 15)));
             // Turning about a horizontal axis each face is shortest at its far edge.
             EXPECT_LT(OldShare(mid, Row(32)), OldShare(mid, Row(kH / 2 - 4)));
             EXPECT_GT(NewShare(mid, Row(kH / 2 + 4)), NewShare(mid, Row(kH - 4)));
             EXPECT_GT(NewShare(f[kT - 1]), 0.97);
         }},
        {"CubeFlyLeftToRight",
         {5, 2, 0},
         [](const Frames& f) {
             const QImage& mid = f[kT / 2 - 1];
             EXPECT_TRUE(IsNew(Px(mid, kW / 2 - 20, kH / 2)));
             EXPECT_TRUE(IsOld(Px(mid, kW / 2 + 20, kH / 2)));
             // About a vertical axis the insets run the other way: shortest at the shared edge.
             EXPECT_GT(NewShare(mid, Column(4)), NewShare(mid, Column(kW / 2 - 4)));
             EXPECT_LT(OldShare(mid, Column(kW / 2 + 4)), OldShare(mid, Column(kW * 4 / 5)));
             EXPECT_GT(NewShare(f[kT - 1]), 0.97);
         }},
        {"CubeFlyUnknownDirection",
         {5, 7, 0},
         [](const Frames& f) { ExpectUniform(f[kT / 2], kBlack, 0, "background during the transition"); }},
        {"DiagonalSweepLeftToRight",
         {6, 0, 40},
         [](const Frames& f) {
             EXPECT_LT(R(Px(f[0], 0, 0)), 255);
             EXPECT_EQ(Px(f[0], kW - 1, kH - 1), kRed);
             // Pixels further right or further down were reached later, so keep more of the old.
             const QImage& mid = f[kT / 2];
             for (int x = 1; x < kW; ++x)
                 EXPECT_GE(R(Px(mid, x, 40)), R(Px(mid, x - 1, 40))) << x;
             for (int y = 1; y < kH; ++y)
                 EXPECT_GE(R(Px(mid, 100, y)), R(Px(mid, 100, y - 1))) << y;
             EXPECT_EQ(Px(f[kT - 1], 0, 0), kBlue);
             EXPECT_GT(NewShare(f[kT - 1]), 0.99);
         }},
        {"DoorOpen",
         {7, 0, 0},
         [](const Frames& f) {
             EXPECT_GT(OldShare(f[0]), 0.9);
             EXPECT_TRUE(IsNew(Px(f[0], kW / 2, kH - 1)));
             EXPECT_LT(MirrorMismatch(f[kT / 2], true, false), 0.01);
             EXPECT_GT(NewShare(f[kT - 1]), 0.98);
         }},
        {"DoorClose",
         {7, 1, 0},
         [](const Frames& f) {
             EXPECT_GT(OldShare(f[0]), 0.9);
             EXPECT_TRUE(IsNew(Px(f[0], 2, kH / 2)));
             EXPECT_LT(MirrorMismatch(f[kT / 2], true, false), 0.01);
             EXPECT_GT(NewShare(f[kT - 1]), 0.99);
         }},
        {"FlipVertical",
         {8, 0, 0},
         [](const Frames& f) {
             EXPECT_GT(OldShare(f[0]), 0.85);
             // Turning away, the left edge grows past the frame and the right edge shrinks: at frame
             // 6 of 20 the right edge is H (1 - 0.7 x 0.7) high.
             EXPECT_GT(OldShare(f[6], Column(82)), 0.99);
             EXPECT_NEAR(OldShare(f[6], Column(145)), 0.52, 0.03);
             // Frame g - 1: the old picture edge-on, nothing but background.
             ExpectUniform(f[kT / 2 - 1], kBlack, 0, "edge-on");
             // From frame g the new picture has a short left edge and a tall right edge.
             const QImage& second = f[kT / 2 + 3];
             EXPECT_LT(NewShare(second, Column(kW / 2 - 20)), NewShare(second, Column(kW / 2 + 20)));
             EXPECT_GT(NewShare(f[kT - 1]), 0.98);
         }},
        {"FlipHorizontal",
         {8, 1, 0},
         [](const Frames& f) {
             ExpectUniform(f[kT / 2 - 1], kBlack, 0, "edge-on");
             EXPECT_GT(NewShare(f[kT - 1]), 0.98);
         }},
        {"FlyOut",
         {9, 1, 0},
         [](const Frames& f) {
             EXPECT_GT(OldShare(f[0]), 0.85);
             EXPECT_TRUE(IsNew(Px(f[0], 1, 1)));
             // Halfway the old picture lies flat: its top edge at 0.75 H, half the width there.
             const QImage& mid = f[kT / 2 - 1];
             EXPECT_EQ(NewShare(mid, QRect(0, 0, kW, int(0.75 * kH) - 2)), 1.0);
             EXPECT_NEAR(OldShare(mid, Row(int(0.75 * kH) + 1)), 0.5, 0.05);
             EXPECT_GT(OldShare(mid, Row(kH - 1)), 0.98);
             EXPECT_GT(NewShare(f[kT - 1]), 0.98);
         }},
        {"FlyIn",
         {9, 0, 0},
         [](const Frames& f) {
             EXPECT_GT(OldShare(f[0]), 0.9);
             EXPECT_TRUE(IsNew(Px(f[0], kW / 2, kH / 2 + 6)));
             const QImage& mid = f[kT / 2 - 1];
             EXPECT_EQ(OldShare(mid, QRect(0, 0, kW, int(0.75 * kH) - 2)), 1.0);
             EXPECT_GT(NewShare(mid, Row(kH - 1)), 0.98);
             EXPECT_GT(NewShare(f[kT - 1]), 0.99);
         }},
        {"PolygonFourFlyOut",
         {10, 4, 1},
         [](const Frames& f) {
             EXPECT_GT(OldShare(f[0]), 0.9);
             // The half discs leave along 45, 135, 225 and 315 degrees: the frame stays mirror-symmetric.
             EXPECT_LT(MirrorMismatch(f[kT / 2], true, false), 0.01);
             EXPECT_LT(MirrorMismatch(f[kT / 2], false, true), 0.01);
             ExpectUniform(f[kT - 1], kBlue, 0, "every disc has left the frame");
         }},
        {"PolygonThreeFlyIn",
         {10, 3, 0},
         [](const Frames& f) {
             EXPECT_GT(OldShare(f[0]), 0.5);
             // Three discs fly along 60, 180 and 300 degrees: symmetric about the horizontal axis.
             EXPECT_LT(MirrorMismatch(f[kT / 2], false, true), 0.01);
             ExpectUniform(f[kT - 1], kBlue, 0, "the discs meet at their places");
         }},
        {"PolygonDamagedCount",
         {10, 0, 1},
         [](const Frames& f) {
             ExpectUniform(f[kT - 1], kBlue, 0, "a count of 0 is held to the disc store");
         }},
        {"RotateInClockwise",
         {11, 0, 0},
         [](const Frames& f) {
             EXPECT_GT(OldShare(f[0]), 0.9);
             EXPECT_TRUE(IsNew(Px(f[0], kW / 2, kH / 2)));
             // The left edge is the tall one.
             const QImage& mid = f[kT / 2];
             EXPECT_GT(NewShare(mid, Column(kW / 2 - 50)), NewShare(mid, Column(kW / 2 + 50)));
             ExpectUniform(f[kT - 1], kBlue, 0, "the new picture fills the frame");
         }},
        {"RotateInAntiClockwiseKeepsTheRightEdgeFull",
         {11, 1, 0},
         [](const Frames& f) {
             for (int i : {2, kT / 2, kT - 2}) {
                 int right = kW / 2;
                 while (right + 1 < kW && IsNew(Px(f[size_t(i)], right + 1, kH / 2)))
                     ++right;
                 EXPECT_GT(NewShare(f[size_t(i)], Column(right)), 0.99) << i;
                 EXPECT_LT(NewShare(f[size_t(i)], Column(kW - 1 - right)),
                           NewShare(f[size_t(i)], Column(right)));
             }
             ExpectUniform(f[kT - 1], kBlue, 0, "the new picture fills the frame");
         }},
        {"ShutterVertical",
         {12, 0, 40},
         [](const Frames& f) {
             EXPECT_LT(R(Px(f[0], 0, 50)), 255);
             EXPECT_LT(R(Px(f[0], kW - 1, 50)), 255);
             EXPECT_EQ(Px(f[0], kW / 2, 50), kRed);
             EXPECT_LT(MirrorMismatch(f[kT / 3], true, false), 0.01);
             // All rows alike.
             EXPECT_EQ(HashFrame(f[kT / 3].copy(0, 0, kW, 1)), HashFrame(f[kT / 3].copy(0, 90, kW, 1)));
             EXPECT_GT(NewShare(f[kT - 1]), 0.99);
         }},
        {"SpinClockwise",
         {13, 0, 0},
         [](const Frames& f) {
             EXPECT_GT(OldShare(f[0]), 0.5);
             EXPECT_LT(MirrorMismatch(f[3], true, true), 0.01); // turned about the centre
             ExpectUniform(f[kT / 2 - 1], kBlack, 0, "shrunk to nothing at the centre");
             EXPECT_GT(NewShare(f[kT - 1]), 0.995);
         }},
        {"SweepLeftToRight",
         {14, 0, 40},
         [](const Frames& f) {
             EXPECT_LT(R(Px(f[0], 0, 0)), 255);
             EXPECT_EQ(Px(f[0], 40, 0), kRed);
             const QImage& mid = f[kT / 2];
             for (int x = 1; x < kW; ++x)
                 EXPECT_GE(R(Px(mid, x, 10)), R(Px(mid, x - 1, 10))) << x;
             EXPECT_EQ(HashFrame(mid.copy(0, 0, kW, 1)), HashFrame(mid.copy(0, kH - 1, kW, 1)));
             EXPECT_GT(NewShare(f[kT - 1]), 0.99);
         }},
        {"SweepBottomToUp",
         {14, 2, 40},
         [](const Frames& f) {
             EXPECT_LT(R(Px(f[0], 0, kH - 1)), 255);
             EXPECT_EQ(Px(f[0], 0, 0), kRed);
             const QImage& mid = f[kT / 2];
             for (int y = 1; y < kH; ++y)
                 EXPECT_LE(R(Px(mid, 7, y)), R(Px(mid, 7, y - 1))) << y;
         }},
        {"SweepHardEdge",
         {14, 0, 0},
         [](const Frames& f) {
             // Band width 0: the old picture vanishes at once inside the mask.
             const int edge = (0 + kW) / kT; // after frame 0
             EXPECT_EQ(NewShare(f[0], QRect(0, 0, edge - 1, kH)), 1.0);
             EXPECT_EQ(OldShare(f[0], QRect(edge + 1, 0, kW - edge - 1, kH)), 1.0);
         }},
        {"TwistLeftToRight",
         {15, 0, 0},
         [](const Frames& f) {
             EXPECT_GT(OldShare(f[0]), 0.95);
             // Frame 9: the pinch line at W / 2. Columns a quarter width away have their full height,
             // at an eighth the squeezed height is H (1/2)^(1/1.3).
             const QImage& mid = f[9];
             EXPECT_EQ(NewShare(mid, Column(10)), 1.0);
             EXPECT_EQ(OldShare(mid, Column(kW - 10)), 1.0);
             EXPECT_GT(BgShare(mid, Column(kW / 2)), 0.95);
             EXPECT_NEAR(NewShare(mid, Column(kW / 2 - kW / 8)), std::pow(0.5, 1 / 1.3), 0.02);
             EXPECT_NEAR(OldShare(mid, Column(kW / 2 + kW / 8)), std::pow(0.5, 1 / 1.3), 0.02);
             ExpectUniform(f[kT - 1], kBlue, 0, "the line has left the frame");
         }},
        {"TwistRightToLeft",
         {15, 1, 0},
         [](const Frames& f) {
             EXPECT_EQ(OldShare(f[9], Column(10)), 1.0);
             EXPECT_EQ(NewShare(f[9], Column(kW - 10)), 1.0);
             ExpectUniform(f[kT - 1], kBlue, 0, "last");
         }},
        {"WipePushLeftToRight",
         {16, 0, 1},
         [](const Frames& f) {
             // The new picture's right edge touches the old picture's left edge in every frame.
             for (int i = 0; i < kT; ++i) {
                 const int edge = int(std::lround((i + 1) * double(kW) / kT));
                 EXPECT_EQ(NewShare(f[size_t(i)], QRect(0, 0, edge, kH)), 1.0) << i;
                 if (edge < kW) {
                     EXPECT_EQ(OldShare(f[size_t(i)], QRect(edge, 0, kW - edge, kH)), 1.0) << i;
                 }
             }
         }},
        {"WipeUpToBottom",
         {16, 3, 0},
         [](const Frames& f) {
             const int edge = int(std::lround(5 * double(kH) / kT));
             EXPECT_EQ(NewShare(f[4], QRect(0, 0, kW, edge)), 1.0);
             EXPECT_EQ(OldShare(f[4], QRect(0, edge, kW, kH - edge)), 1.0);
             ExpectUniform(f[kT - 1], kBlue, 0, "last");
         }},
        {"WipeUnknownDirection",
         {16, 9, 0},
         [](const Frames& f) { ExpectUniform(f[0], kBlue, 0, "the new picture from the first frame"); }},
        {"ZoomIn",
         {17, 0, 0},
         [](const Frames& f) {
             // The old picture, enlarged past the frame, fades from 0.85 towards 0 over the new one.
             ExpectUniform(f[0], Mix(kBlue, kRed, 0.85), 2, "first");
             ExpectUniform(f[kT / 2], Mix(kBlue, kRed, 0.85 * 0.5), 2, "middle");
             ExpectUniform(f[kT - 1], Mix(kBlue, kRed, 0.85 / kT), 2, "last");
         }},
        {"ZoomOut",
         {17, 1, 0},
         [](const Frames& f) {
             ExpectUniform(f[0], kRed, 0, "the new picture at opacity 0");
             ExpectUniform(f[kT / 2], Mix(kRed, kBlue, 0.85 * 0.5), 2, "middle");
             ExpectUniform(f[kT - 1], Mix(kRed, kBlue, 0.85 * (kT - 1) / kT), 2, "last");
         }},
    };
    return cases;
}

class TransitionTest : public testing::TestWithParam<TransitionCase>
{
};

TEST_P(TransitionTest, ComposesItsFrames)
{
    const TransitionCase& c = GetParam();
    const int N = kT + 2;
    const PairRun run = RenderPair(Solid(kW, kH, kRed), SolidFile(kW, kH, kBlue), c.transition, kT, N);
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(int(run.frames.size()), N);
    // Every motion step or frozen frame advances the frame counter once.
    EXPECT_EQ(run.frameCounter, 1 + N);
    c.check(run.frames);
    // The first still frame shows the new picture alone.
    ExpectUniform(run.frames[kT], kBlue, 0, "first still frame");
}

INSTANTIATE_TEST_SUITE_P(AllTypes, TransitionTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TransitionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(TransitionTable, EveryTypeHasItsRendererInOrder)
{
    const TransitionRenderFn renderers[kConcreteTransitionCount] = {
        RenderTransitionAlpha,         RenderTransitionAccordion, RenderTransitionBlinds,
        RenderTransitionCircle,        RenderTransitionClock,     RenderTransitionCubeFly,
        RenderTransitionDiagonalSweep, RenderTransitionDoor,      RenderTransitionFlip,
        RenderTransitionFly,           RenderTransitionPolygon,   RenderTransitionRotateIn,
        RenderTransitionShutter,       RenderTransitionSpin,      RenderTransitionSweep,
        RenderTransitionTwist,         RenderTransitionWipe,      RenderTransitionZoom};
    for (int t = 0; t < kConcreteTransitionCount; ++t) {
        const CTransitionRenderer* r = FindTransitionRenderer(t);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_nType, t);
        EXPECT_EQ(r->m_pfnRender, renderers[t]) << t;
    }
    EXPECT_EQ(FindTransitionRenderer(TRANSITION_RANDOM), nullptr);
    EXPECT_EQ(FindTransitionRenderer(-1), nullptr);
}

// Keyed by the model's rows: each concrete row has its renderer under its own type, random none.
TEST(TransitionTable, MatchesTheModelsTypeTable)
{
    int concrete = 0;
    for (const CTransitionType& row : TransitionTypeTable) {
        const CTransitionRenderer* r = FindTransitionRenderer(row.m_nType);
        if (!row.IsConcrete()) {
            EXPECT_EQ(r, nullptr) << row.m_pszName;
            continue;
        }
        ++concrete;
        ASSERT_NE(r, nullptr) << row.m_pszName;
        EXPECT_EQ(r->m_nType, row.m_nType) << row.m_pszName;
    }
    EXPECT_EQ(concrete, kTransitionRendererCount);
}

// The render's copy of the model's transition objects: type and values as the renderers read them.
TEST(TransitionTable, CopiesTheModelsTransition)
{
    CTransitionPolygonParam polygon;
    polygon.SetParam(5, 1);
    const CRenderTransition p = MakeRenderTransition(&polygon);
    EXPECT_EQ(p.m_nType, TRANSITION_POLYGON);
    EXPECT_EQ(p.m_nValue1, 5); // corner count first
    EXPECT_EQ(p.m_nValue2, 1);
    CTransitionClockParam clock;
    EXPECT_EQ(MakeRenderTransition(&clock).m_nValue1, 2);
    EXPECT_EQ(MakeRenderTransition(&clock).m_nValue2, 1);
    CTransitionRandomParam random;
    EXPECT_EQ(FindTransitionRenderer(MakeRenderTransition(&random).m_nType), nullptr);
    EXPECT_EQ(FindTransitionRenderer(MakeRenderTransition(nullptr).m_nType), nullptr);
}

TEST(TransitionTable, TransitionTimeZeroGoesStraightToTheStillFrames)
{
    for (int t = 0; t < kConcreteTransitionCount; ++t) {
        const PairRun run = RenderPair(Solid(kW, kH, kRed), SolidFile(kW, kH, kBlue), {t, 0, 40}, 0, 3);
        ASSERT_EQ(run.frames.size(), 3u) << t;
        ExpectUniform(run.frames[0], kBlue, 0, "the new picture replaces the old at once");
    }
}

TEST(TransitionTable, StopEndsTheRendererAfterTheFrameInProgress)
{
    for (int t = 0; t < kConcreteTransitionCount; ++t) {
        CRecordingSink sink(true);
        sink.SetFailAt(4, 2);
        const PairRun run = RenderPair(Solid(kW, kH, kRed), SolidFile(kW, kH, kBlue), {t, 0, 40}, 10, 15,
                                       kImageEffectNone, &sink);
        EXPECT_EQ(run.result, 2) << t;
        EXPECT_EQ(sink.Count(), 4) << t;
    }
}

} // namespace

namespace {

// The shade of the odd strips: black of alpha trunc((i + 1) x 255 / T) over the old strips and 255
// minus that over the new ones, reaching full in the last frame for every T.
TEST(Accordion, ShadeRunsFromOneStepToFull)
{
    struct ShadeCase
    {
        int T;
        int firstAlpha;
    };
    for (const ShadeCase c : {ShadeCase{60, 4}, ShadeCase{50, 5}, ShadeCase{7, 36}}) {
        const PairRun run = RenderPair(Solid(kW, kH, kRed), SolidFile(kW, kH, kBlue), {1, 0, 0}, c.T, c.T);
        ASSERT_EQ(int(run.frames.size()), c.T);
        // Frame 0 of a slow fold: strip 1 (odd) of the old picture, well inside it; an even strip
        // carries no shade.
        if (c.T >= 50) {
            EXPECT_NEAR(R(Px(run.frames[0], 224 / 6 + 18, 100)), 255 - c.firstAlpha, 1) << c.T;
            EXPECT_EQ(Px(run.frames[0], 224 / 6 * 2 + 18, 100), kRed) << c.T;
        }
        // The last frame: the new strips in their places, the odd ones unshaded.
        ExpectUniform(run.frames.back(), kBlue, 0, "last frame");
    }
}

// Television frames are shown wider or narrower than stored: what turns or spreads in circles is
// round on the display, not in the frame's pixels.
struct TransitionShapeCase
{
    const char* name;
    CRenderTransition transition;
    int width, height;
    double pixelAspect;
    int frames;              // T
    int at;                  // the frame measured
    bool (*picks)(uint32_t); // the pixels of the disc; null: the clock hand's first eighth
};

bool IsWhite(uint32_t p)
{
    return R(p) > 128 && G(p) > 128 && B(p) > 128;
}

// Red or white: what is left of the old picture (the new one may be pillarboxed in black).
bool IsOldPicture(uint32_t p)
{
    return R(p) > 128;
}

// The first eighth of one clock hand: 100 rows above the centre the new picture reaches 100 rows to
// the right as shown.
double ClockEighthShape(const QImage& f, double par)
{
    const int y = f.height() / 2 - 100;
    int n = 0;
    for (int x = f.width() / 2; x < f.width(); ++x)
        n += IsNew(Px(f, x, y)) ? 1 : 0;
    return n * par / 100.0;
}

const TransitionShapeCase TransitionShapeCases[] = {
    {"CircleGrowsNtsc", {3, 0, 0}, 720, 480, 8.0 / 9, 20, 4, IsNew},
    {"CircleGrowsPalWide", {3, 0, 0}, 720, 576, 64.0 / 45, 20, 4, IsNew},
    {"CircleShrinksNtscWide", {3, 1, 0}, 720, 480, 32.0 / 27, 20, 11, IsOldPicture},
    {"CircleGrowsSquare", {3, 0, 0}, 640, 480, 1, 20, 4, IsNew},
    {"ClockNtsc", {4, 0, 0}, 720, 480, 8.0 / 9, 8, 0, nullptr},
    {"ClockVcdWide", {4, 0, 0}, 352, 240, 10000.0 / 8437, 8, 0, nullptr},
    {"SpinNtscWide", {13, 0, 0}, 720, 480, 32.0 / 27, 20, 3, IsWhite},
    {"SpinPal", {13, 1, 0}, 720, 576, 16.0 / 15, 20, 2, IsWhite},
};

class TransitionShapeTest : public testing::TestWithParam<TransitionShapeCase>
{
};

TEST_P(TransitionShapeTest, RoundOnTheDisplay)
{
    const TransitionShapeCase& c = GetParam();
    // Red with a white disc, round as shown: Spin turns it; the masks reveal flat blue.
    const QImage old = DiscPicture(c.width, c.height, c.pixelAspect, c.height * 0.3, kWhite, kRed);
    const PairRun run = RenderPair(old, SolidFile(c.width, c.height, kBlue), c.transition, c.frames,
                                   c.frames + 1, kImageEffectNone, nullptr, float(c.pixelAspect));
    ASSERT_EQ(run.result, 0);
    ASSERT_GT(int(run.frames.size()), c.at);
    const QImage& f = run.frames[size_t(c.at)];
    if (!c.picks) {
        EXPECT_NEAR(ClockEighthShape(f, c.pixelAspect), 1.0, 0.03);
        return;
    }
    const QSizeF extent = Extent(f, c.picks);
    // Wholly inside the frame, so that its extent is its size.
    ASSERT_GT(extent.height(), 20);
    ASSERT_LT(extent.height(), c.height - 2);
    // A pixel either way of each side is the measure's own error.
    EXPECT_NEAR(ShownShape(f, c.pixelAspect, c.picks), 1.0, std::max(0.01, 2.0 / extent.height()))
        << "extent " << extent.width() << " x " << extent.height() << " pixels";
}

INSTANTIATE_TEST_SUITE_P(TelevisionFrames, TransitionShapeTest, testing::ValuesIn(TransitionShapeCases),
                         [](const testing::TestParamInfo<TransitionShapeCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
