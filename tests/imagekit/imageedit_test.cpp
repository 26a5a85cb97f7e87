// The editor's operations on the kit's image: brightness/contrast table, Mix, DrawString.
#include "imagekit/ximage.h"

#include <QGuiApplication>
#include <functional>
#include <gtest/gtest.h>

namespace {
// A 256 x 1 grey ramp: pixel v has blue = green = red = v.
CxImage Ramp()
{
    CxImage image(256, 1, 24);
    for (int v = 0; v < 256; ++v)
        image.SetPixelColor(v, 0, MakeRgbQuad(v, v, v));
    return image;
}

// The last argument of SetPixelColor is true for 32-bit images alone, so the colour's alpha is
// stored there and ignored in the 24-bit ones.
CxImage Filled(int w, int h, RGBQUAD colour, int bpp = 24)
{
    CxImage image(w, h, bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixelColor(x, y, colour, bpp == 32);
    return image;
}

TEST(Light, MapsEveryValueByTheTable)
{
    struct
    {
        long brightness, contrast;
        // Holding the expectation as a function lets one table carry a different formula per row.
        // For brightness 5, value 128 becomes 133, 200 becomes 204, and 255 would become 259 but
        // is capped at 255. Contrast -100 flattens the whole ramp to 128.
        std::function<int(int)> expected;
    } cases[] = {
        // The float 0.01 makes c just below 1: values above 128 lose one.
        {0, 0, [](int v) { return v <= 128 ? v : v - 1; }},
        {5, 0, [](int v) { return std::min(255, v <= 128 ? v + 5 : v + 4); }},
        {0, -100, [](int) { return 128; }},
    };
    for (const auto& c : cases) {
        CxImage image = Ramp();
        ASSERT_TRUE(image.Light(c.brightness, c.contrast));
        for (int v = 0; v < 256; ++v) {
            const RGBQUAD p = image.GetPixelColor(v, 0, false);
            ASSERT_EQ(p.rgbRed, c.expected(v)) << c.brightness << "," << c.contrast << " at " << v;
            // The ramp is grey and the same table applies to the three channels, so they must stay
            // equal.
            ASSERT_EQ(p.rgbGreen, p.rgbRed);
            ASSERT_EQ(p.rgbBlue, p.rgbRed);
        }
    }
    // The two ends show the clamping without the formula: 0 rises to 5, and 255 stays 255 instead
    // of wrapping round to a dark value.
    CxImage ramp = Ramp();
    ramp.Light(5, 0);
    EXPECT_EQ(ramp.GetPixelColor(0, 0).rgbRed, 5);
    EXPECT_EQ(ramp.GetPixelColor(255, 0).rgbRed, 255);
    // An image without pixels is reported as a failure, not treated as an empty success.
    CxImage empty;
    EXPECT_FALSE(empty.Light(0, 0));
}

TEST(Mix, AlphaBlendWeighsTheSourceByItsAlpha)
{
    // The source's alpha of 128 weighs it by 128 and the target by 127. For red that is (20 * 128
    // + 200 * 127) >> 8 = 27960 >> 8 = 109. The weights add up to 255 while the shift divides by
    // 256, so the expected values repeat the integer formula instead of an exact average.
    const RGBQUAD d = MakeRgbQuad(200, 100, 10), s = MakeRgbQuad(20, 60, 250, 128);
    CxImage target = Filled(4, 4, d);
    CxImage source = Filled(4, 4, s, 32);
    // The maximum is the scale of the alpha channel, 255, even though the pixels hold 128. The
    // weights below depend on it.
    ASSERT_EQ(source.AlphaGetMax(), 255);
    target.Mix(source, OpAlphaBlend, 0, 0, false);
    const RGBQUAD r = target.GetPixelColor(2, 1);
    EXPECT_EQ(r.rgbRed, (20 * 128 + 200 * 127) >> 8);
    EXPECT_EQ(r.rgbGreen, (60 * 128 + 100 * 127) >> 8);
    EXPECT_EQ(r.rgbBlue, (250 * 128 + 10 * 127) >> 8);
    EXPECT_FALSE(target.AlphaIsValid()); // no alpha asked for

    // With mixAlpha the target gets an alpha channel: ((255 + 1) * 128) >> 8.
    CxImage withAlpha = Filled(4, 4, d);
    withAlpha.Mix(source, OpAlphaBlend, 0, 0, true);
    ASSERT_TRUE(withAlpha.AlphaIsValid());
    EXPECT_EQ(withAlpha.AlphaGet(0, 0), 128);
}

TEST(Mix, OpaqueSourceIsCopiedAndItsTransparentColourLeftOut)
{
    // One source serves two runs. Its middle pixel is black, which is an ordinary colour in the
    // first run and the transparent one in the second.
    CxImage source(3, 1, 24);
    source.SetPixelColor(0, 0, MakeRgbQuad(1, 2, 3));
    source.SetPixelColor(1, 0, MakeRgbQuad(0, 0, 0));
    source.SetPixelColor(2, 0, MakeRgbQuad(250, 0, 9));
    const RGBQUAD d = MakeRgbQuad(90, 90, 90);

    CxImage copied = Filled(3, 1, d);
    // No transparent colour is set yet, so black is copied like the other two pixels.
    copied.Mix(source, OpAlphaBlend, 0, 0, false);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(copied.GetPixelColor(x, 0, false), source.GetPixelColor(x, 0, false)) << x;

    // From here on black is marked as transparent. This has to come after the first Mix, which
    // expects black to be copied.
    source.SetTransIndex(0);
    source.SetTransColor(MakeRgbQuad(0, 0, 0));
    CxImage keyed = Filled(3, 1, d);
    keyed.Mix(source, OpAlphaBlend, 0, 0, false);
    EXPECT_EQ(keyed.GetPixelColor(0, 0, false), MakeRgbQuad(1, 2, 3));
    EXPECT_EQ(keyed.GetPixelColor(1, 0, false), d); // black source pixel keeps the destination
    EXPECT_EQ(keyed.GetPixelColor(2, 0, false), MakeRgbQuad(250, 0, 9));
}

TEST(Mix, OffsetsCoverOnlyWhatTheSourceHolds)
{
    const RGBQUAD d = MakeRgbQuad(0, 0, 255), s = MakeRgbQuad(255, 0, 0);
    CxImage target = Filled(100, 8, d);
    // The offset is added to the target's column to find the source's column. With -10, target
    // column 10 reads source column 0 and column 39 reads column 29. Column 40 would need column
    // 30, which the source lacks, so the target keeps its colour there.
    target.Mix(Filled(30, 8, s), OpAlphaBlend, -10, 0, false);
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(target.GetPixelColor(x, 3, false), x >= 10 && x < 40 ? s : d) << x;

    // Top-left corner at column 5, top-down row 2 of a 20 x 10 picture, for a 4 x 3 source.
    CxImage placed = Filled(20, 10, d);
    // Rows count from the bottom here, so the vertical offset is minus the number of rows below
    // the source: 10 - 2 - 3 = 5. The source then fills rows 5 to 7 from the bottom, which are
    // top-down rows 4 to 2.
    placed.Mix(Filled(4, 3, s), OpAlphaBlend, -5, -(10 - 2 - 3), false);
    for (int row = 0; row < 10; ++row)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 5 && x < 9 && row >= 2 && row < 5;
            ASSERT_EQ(placed.GetPixelColor(x, 9 - row, false), inside ? s : d) << x << "," << row;
        }
}

TEST(Mix, TableOperations)
{
    // The values are picked to reach both limits. Adding gives 200 + 100 = 300 and 0x0F + 0xF1 =
    // 256, both held at 255. Subtracting takes the source from the target: 200 - 100 = 100, while
    // 15 - 241 and 40 - 50 stop at 0.
    const RGBQUAD d = MakeRgbQuad(200, 0x0F, 40), s = MakeRgbQuad(100, 0xF1, 50);
    struct
    {
        ImageOpType op;
        RGBQUAD expected;
    } cases[] = {
        {OpAdd, MakeRgbQuad(255, 255, 90)},
        {OpAnd, MakeRgbQuad(200 & 100, 0x01, 40 & 50)},
        {OpXor, MakeRgbQuad(200 ^ 100, 0xFE, 40 ^ 50)},
        {OpOr, MakeRgbQuad(200 | 100, 0xFF, 40 | 50)},
        {OpSubtract, MakeRgbQuad(100, 0, 0)},
        {OpCopyOpaque, s},
    };
    for (const auto& c : cases) {
        CxImage target = Filled(2, 2, d);
        target.Mix(Filled(2, 2, s), c.op, 0, 0, false);
        EXPECT_EQ(target.GetPixelColor(1, 1, false), c.expected) << c.op;
    }
}

// Rows (top-down) of the picture that hold any pixel of the colour.
std::vector<int> RowsWith(const CxImage& image, RGBQUAD colour)
{
    std::vector<int> rows;
    for (int row = 0; row < image.GetHeight(); ++row)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetPixelColor(x, image.GetHeight() - 1 - row, false) == colour) {
                // One match is enough for a row, so the break keeps rows free of duplicates. The
                // list ascends: front() is the topmost row and back() the lowest.
                rows.push_back(row);
                break;
            }
    return rows;
}

class DrawString : public ::testing::Test
{
protected:
    // Qt needs a QGuiApplication before fonts can be used. It keeps references to argc and argv
    // for its whole life, so these are static, and the check for an existing instance avoids
    // creating a second one.
    static void SetUpTestSuite()
    {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "imagekit_tests";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
    }
    const RGBQUAD white = MakeRgbQuad(255, 255, 255), red = MakeRgbQuad(255, 0, 0);
};

TEST_F(DrawString, BottomOfTheTextLandsOnRowY)
{
    CxImage tall = Filled(120, 60, white);
    tall.DrawString(4, 40, "Wy", red, "DejaVu Sans", -20, 400, 0, 0, false);
    const std::vector<int> rows = RowsWith(tall, red);
    ASSERT_FALSE(rows.empty());
    // The text may end above row 40 but not below it, and it must start below row 10, which bounds
    // its height to 30 rows.
    EXPECT_LE(rows.back(), 40);
    EXPECT_GT(rows.front(), 40 - 30);
    // Solid colour, no anti-aliasing: every pixel is the text colour or the untouched white.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const RGBQUAD p = tall.GetPixelColor(x, y, false);
            ASSERT_TRUE(p == red || p == white) << x << "," << y;
        }

    // At y = 0 only the text rectangle's bottom row shows, on the top row of the picture.
    CxImage top = Filled(120, 60, white);
    top.DrawString(4, 0, "Wy", red, "DejaVu Sans", -20, 400, 0, 0, false);
    // Both pictures are read at the bottom row of the text rectangle. In the first it is top-down
    // row 40, or 19 from the bottom, and in the second it is row 0, or 59 from the bottom.
    for (int x = 0; x < 120; ++x)
        ASSERT_EQ(top.GetPixelColor(x, 59, false), tall.GetPixelColor(x, 60 - 1 - 40, false)) << x;
    // An empty list passes too, because the rectangle's bottom row need not hold a text pixel.
    for (int row : RowsWith(top, red))
        EXPECT_EQ(row, 0);
}

TEST_F(DrawString, EmptyTextAndEmptyImageDrawNothing)
{
    CxImage image = Filled(20, 20, white);
    // Having nothing to draw still returns 1, both for an empty text and for an image without
    // pixels.
    EXPECT_EQ(image.DrawString(0, 10, "", red, "DejaVu Sans", -12, 400, 0, 0, false), 1);
    EXPECT_TRUE(RowsWith(image, red).empty());
    CxImage empty;
    EXPECT_EQ(empty.DrawString(0, 10, "x", red, "DejaVu Sans", -12, 400, 0, 0, false), 1);
}

TEST_F(DrawString, SetsAlphaOnlyWhenAsked)
{
    // The background has blue 0 and alpha 0, so blue 255 identifies the pixels that the text
    // touched. Those must carry the alpha of the text colour, 200, because the last argument of
    // DrawString asks for it.
    CxImage image = Filled(60, 30, MakeRgbQuad(0, 0, 0, 0), 32);
    image.DrawString(2, 25, "Hi", MakeRgbQuad(0, 0, 255, 200), "DejaVu Sans", -16, 700, 0, 0, true);
    int drawn = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if (image.GetPixelColor(x, y).rgbBlue == 255) {
                ++drawn;
                ASSERT_EQ(image.AlphaGet(x, y), 200);
            }
    // Without a minimum count the test would pass when no text was drawn at all.
    EXPECT_GT(drawn, 20);
}
} // namespace
