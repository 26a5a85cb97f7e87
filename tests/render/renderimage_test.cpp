#include "render/renderimage.h"
#include "rendertestkit.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>

using rendertest::Noise;
using rendertest::RowLoops;
constexpr auto At = rendertest::Px;

// The opaque draw (its own row loops, axis-aligned and turned) gives the bytes of a full-opacity
// blend (the general loop) for shrinking, stretching, mirrored, turned and partly outside placements;
// the slide's fill and draw in one pass (the fill only beside the drawn span) gives those of a fill
// under the same draw, the frame's edges and the rows the picture misses included.
// Shrunk, stretched, mirrored, turned, partly outside, missing some rows, wholly outside: a 157 x 93
// picture into a 201 x 133 frame.
struct Placement
{
    double sx, sy, dx, dy, degrees;
    QTransform Transform() const
    {
        return QTransform(sx, 0, 0, sy, dx, dy) *
               QTransform().translate(100, 66).rotate(degrees).translate(-100, -66);
    }
};
const Placement Placements[] = {
    {1.0, 1.0, 0.37, 0.61, 0},     {0.73, 0.81, 5.2, 3.9, 0},     {1.31, 1.27, -20.4, -11.7, 0},
    {2.9, 3.1, 0.5, 0.5, 0},       {-1.12, 1.05, 190.3, 2.2, 0},  {1.0, -0.95, 3.3, 120.8, 0},
    {0.26, 0.31, 150.6, 90.1, 0},  {1.05, 1.05, -7.75, -4.25, 0}, {1.0, 1.0, 20.3, 10.1, 7.5},
    {1.25, 1.2, -30.2, -15.6, 30}, {0.8, 0.85, 100.4, 12.9, -45}, {1.4, 1.4, 150.2, 20.7, 93},
    {-1.1, 1.0, 160.5, -5.5, 0.3}, {2.2, 2.1, -60.1, -70.3, 179}, {1.0, 1.0, 400.5, 300.5, 0},
    {1.0, 1.0, 12.6, 7.0, 0},      {0.6, 1.0, 3.3, -4.0, 0}};

TEST(DrawImage, OpaqueDrawEqualsFullOpacityBlend)
{
    const QImage src = Noise(157, 93);
    for (const Placement& c : Placements) {
        SCOPED_TRACE(testing::Message()
                     << c.sx << " " << c.sy << " " << c.dx << " " << c.dy << " " << c.degrees);
        const QTransform t = c.Transform();
        QImage opaque = MakeRenderImage(201, 133), blend = MakeRenderImage(201, 133);
        DrawImageTransformed(opaque, src, src.rect(), t, kDrawOpaque);
        DrawImageTransformed(blend, src, src.rect(), t, kDrawBlend, 256);
        const uint32_t fill = 0xff123456u;
        QImage filledUnder = MakeRenderImage(201, 133), onePass = MakeRenderImage(201, 133);
        FillImage(filledUnder, fill);
        DrawImageTransformed(filledUnder, src, src.rect(), t, kDrawOpaque);
        FillAndDrawTransformed(onePass, fill, src, t);
        for (int y = 0; y < opaque.height(); ++y)
            for (int x = 0; x < opaque.width(); ++x) {
                ASSERT_EQ(At(opaque, x, y), At(blend, x, y)) << "at " << x << "," << y;
                ASSERT_EQ(At(onePass, x, y), At(filledUnder, x, y)) << "filled, at " << x << "," << y;
            }
    }
}

// The vector loops (SSE2, and AVX2 where the processor has it) draw the bytes of the plain loops:
// opaque, shaded and blended, over a frame that already holds a picture, at every placement.
TEST(DrawImage, VectorRowsDrawWhatThePlainLoopsDraw)
{
    const QImage src = Noise(157, 93), under = Noise(201, 133);
    const struct
    {
        DrawMode mode;
        int opacity, shade;
    } modes[] = {{kDrawOpaque, 256, 0},
                 {kDrawOpaque, 256, 77},
                 {kDrawBlend, 256, 0},
                 {kDrawBlend, 101, 0},
                 {kDrawBlend, 180, 40}};
    for (const Placement& c : Placements) {
        for (const auto& m : modes) {
            SCOPED_TRACE(testing::Message()
                         << c.sx << " " << c.sy << " " << c.dx << " " << c.dy << " " << c.degrees << " mode "
                         << m.mode << " " << m.opacity << " " << m.shade);
            QImage drawn[2];
            for (const bool simd : {true, false}) {
                const RowLoops loops(simd);
                drawn[simd] = under.copy();
                DrawImageTransformed(drawn[simd], src, src.rect(), c.Transform(), m.mode, m.opacity, m.shade);
            }
            for (int y = 0; y < under.height(); ++y)
                for (int x = 0; x < under.width(); ++x)
                    ASSERT_EQ(At(drawn[1], x, y), At(drawn[0], x, y)) << "at " << x << "," << y;
        }
    }
}

// A shift by whole rows and part of a column blends each pixel from its two source columns alone.
TEST(DrawImage, WholeRowShiftBlendsTheTwoSourceColumns)
{
    const QImage src = Noise(131, 40);
    for (const bool simd : {true, false}) {
        QImage dst = MakeRenderImage(140, 45);
        {
            const RowLoops loops(simd);
            DrawImageTransformed(dst, src, src.rect(), QTransform::fromTranslate(3.25, 2), kDrawOpaque);
        }
        for (int y = 2; y < 2 + src.height(); ++y)
            for (int x = 4; x < 3 + src.width(); ++x)
                ASSERT_EQ(At(dst, x, y),
                          LerpPixel(At(src, x - 4, y - 2), At(src, x - 3, y - 2), 192) | 0xff000000u)
                    << "at " << x << "," << y << (simd ? " vector" : " plain");
    }
}

// A whole-column, quarter-row shift blends each pixel from its two source rows and nothing else.
TEST(DrawImage, QuarterRowShiftBlendsTheTwoSourceRows)
{
    const QImage src = Noise(131, 40);
    QImage dst = MakeRenderImage(140, 45);
    DrawImageTransformed(dst, src, src.rect(), QTransform::fromTranslate(3, 0.25), kDrawOpaque);
    for (int y = 1; y < src.height(); ++y)
        for (int x = 3; x < 3 + src.width(); ++x)
            ASSERT_EQ(At(dst, x, y), LerpPixel(At(src, x - 3, y - 1), At(src, x - 3, y), 192) | 0xff000000u)
                << "at " << x << "," << y;
}
