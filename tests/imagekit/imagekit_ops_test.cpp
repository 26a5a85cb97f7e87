// The kit's operations as its callers use them: geometry, filters, pixels, palette, alpha, drawing
// and QImage sharing.
#include "imagekit/ximage.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {
// A 3 x 2 picture whose pixel (x, y) (top-down) has red 10 * x + 100 * y + 1.
CxImage Numbered(int w = 3, int h = 2)
{
    // The defaults give rows 1 11 21 and 101 111 121, all different, so a misplaced pixel shows
    // up. qRgb keeps only eight bits of each part, so a larger picture has unique reds only while
    // 10 * x + 100 * y + 1 stays at or below 255.
    QImage px(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.setPixel(x, y, qRgb(10 * x + 100 * y + 1, 0, 0));
    CxImage image;
    image.CreateFromQImage(px);
    return image;
}

// Red values row by row from the top.
std::vector<int> Reds(const CxImage& image)
{
    std::vector<int> out;
    // GetPixelColor counts rows from the bottom, so the walk starts at the highest y to list the
    // top row first, as the expected lists are written.
    for (int y = image.GetHeight() - 1; y >= 0; --y)
        for (int x = 0; x < image.GetWidth(); ++x)
            out.push_back(image.GetPixelColor(x, y).rgbRed);
    return out;
}

TEST(Geometry, TurnsFlipsAndMirrors)
{
    // Each case names an operation, the size it must leave and the reds it must give. A quarter
    // turn swaps 3 x 2 to 2 x 3: turning left makes the right column 21, 121 the new top row.
    struct
    {
        const char* name;
        bool (CxImage::*op)();
        int w, h;
        std::vector<int> reds;
    } cases[] = {
        // source rows: 1 11 21 / 101 111 121
        {"RotateLeft", &CxImage::RotateLeft, 2, 3, {21, 121, 11, 111, 1, 101}},
        {"RotateRight", &CxImage::RotateRight, 2, 3, {101, 1, 111, 11, 121, 21}},
        {"Rotate180", &CxImage::Rotate180, 3, 2, {121, 111, 101, 21, 11, 1}},
        {"Flip", &CxImage::Flip, 3, 2, {101, 111, 121, 1, 11, 21}},
        {"Mirror", &CxImage::Mirror, 3, 2, {21, 11, 1, 121, 111, 101}},
    };
    for (const auto& c : cases) {
        // The operations change the picture they are called on, so each case starts from a new
        // one.
        CxImage image = Numbered();
        ASSERT_TRUE((image.*c.op)()) << c.name;
        EXPECT_EQ(image.GetWidth(), c.w) << c.name;
        EXPECT_EQ(image.GetHeight(), c.h) << c.name;
        EXPECT_EQ(Reds(image), c.reds) << c.name;
    }
    // A picture without pixels makes the operations report failure.
    CxImage empty;
    EXPECT_FALSE(empty.RotateLeft());
    EXPECT_FALSE(empty.Flip());
}

// Pictures of 8 MB and more live in buffers of their own (huge pages); half turns and flips change
// them in place, crops copy only what is kept.
TEST(Geometry, BigPicturesTurnInPlaceAndCrop)
{
    // A 24-bit picture holds four bytes a pixel here, an 8-bit one holds one, so the 8-bit picture
    // is four times as tall. Both come to 9.6 million bytes: 1600 * 1500 * 4 and 1600 * 6000.
    for (int bpp : {24, 8}) {
        CxImage image(1600, 1500 * (bpp == 8 ? 4 : 1), bpp);
        ASSERT_TRUE(image.IsValid());
        const int w = image.GetWidth(), h = image.GetHeight();
        QImage& pixels = image.Pixels();
        // Coordinates here are QImage's, with y = 0 at the top, unlike those of GetPixelColor. The
        // value is a palette index at 8 bits and the low 24 bits of a QRgb otherwise.
        auto mark = [&](int x, int y, uint v) {
            if (bpp == 8)
                pixels.scanLine(y)[x] = uchar(v);
            else
                reinterpret_cast<QRgb*>(pixels.scanLine(y))[x] = 0xFF000000u | v;
        };
        // Reading through constScanLine matters: the non-const scanLine would detach a shared
        // QImage and could itself cause the second buffer this test rules out.
        auto at = [&](int x, int y) {
            return bpp == 8 ? uint(image.Pixels().constScanLine(y)[x])
                            : reinterpret_cast<const QRgb*>(image.Pixels().constScanLine(y))[x] & 0xFFFFFFu;
        };
        // Two marks in different rows and columns follow the whole chain. The half turn takes (w -
        // 2, 1) to (1, h - 2), the flip takes it to (1, 1), and the mirror brings it back to (w -
        // 2, 1).
        mark(0, 0, 1);
        mark(w - 2, 1, 2);
        // The address is taken after the marks are written, because writing through scanLine may
        // detach the image and move its pixels.
        const uchar* buffer = image.Pixels().constBits();
        ASSERT_TRUE(image.Rotate180());
        EXPECT_EQ(at(w - 1, h - 1), 1u) << bpp;
        EXPECT_EQ(at(1, h - 2), 2u) << bpp;
        ASSERT_TRUE(image.Flip());
        EXPECT_EQ(at(w - 1, 0), 1u) << bpp;
        ASSERT_TRUE(image.Mirror());
        EXPECT_EQ(at(0, 0), 1u) << bpp;
        EXPECT_EQ(at(w - 2, 1), 2u) << bpp;
        EXPECT_EQ(image.Pixels().constBits(), buffer) << "no second buffer";
        // The right and bottom edges are exclusive: columns w - 3 to w - 1 and rows 0 to 2 stay,
        // so the mark at column w - 2 lands in column 1.
        ASSERT_TRUE(image.Crop(w - 3, 0, w, 3));
        EXPECT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(at(1, 1), 2u) << bpp;
        if (bpp == 8) {
            EXPECT_EQ(image.GetPaletteSize(), 256);
        }
    }
}

TEST(Geometry, QuarterTurnsKeepThePalette)
{
    CxImage image(4, 2, 8);
    // Both the index and the colour are checked after the turn: the index shows that the pixel
    // moved, the colour that its palette entry came along.
    image.SetPaletteColor(7, MakeRgbQuad(1, 2, 3));
    image.SetPixelIndex(3, 1, 7); // top-right
    ASSERT_TRUE(image.RotateRight());
    EXPECT_TRUE(image.IsIndexed());
    EXPECT_EQ(image.GetPixelIndex(1, 0), 7); // bottom-right after a clockwise turn
    EXPECT_EQ(image.GetPixelColor(1, 0), MakeRgbQuad(1, 2, 3));
}

TEST(Geometry, CropTakesCornersInAnyOrderAndClips)
{
    CxImage image = Numbered();
    // Sorted, the corners are (1, 0) and (3, 2), which keeps columns 1 and 2 of both rows.
    ASSERT_TRUE(image.Crop(3, 2, 1, 0)); // corners swapped
    EXPECT_EQ(Reds(image), (std::vector<int>{11, 21, 111, 121}));
    image = Numbered();
    // Crop counts y from the top: row 1 is the lower row, 101 111 121. Clipping leaves columns 0
    // and 1 of it.
    ASSERT_TRUE(image.Crop(-5, 1, 2, 99)); // clipped to the picture
    EXPECT_EQ(Reds(image), (std::vector<int>{101, 111}));
    image = Numbered();
    // Equal left and right edges enclose nothing, and a box wholly outside the picture has nothing
    // left after clipping.
    EXPECT_FALSE(image.Crop(1, 1, 1, 2));
    EXPECT_FALSE(image.Crop(5, 5, 9, 9));
    EXPECT_EQ(image.GetWidth(), 3) << "a failed crop leaves the picture";
}

TEST(Geometry, ResampleSmoothAndNearest)
{
    QImage px(8, 8, QImage::Format_RGB32);
    px.fill(qRgb(0, 0, 0));
    // Even columns are light and odd ones dark, so at half the width each target pixel covers one
    // of both: (200 + 0) / 2 = 100.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; x += 2)
            px.setPixel(x, y, qRgb(200, 200, 200));
    CxImage image;
    image.CreateFromQImage(px);
    // The copy is made before the first Resample so that both modes start from the same 8 x 8
    // stripes.
    CxImage nearest = image;
    ASSERT_TRUE(image.Resample(4, 4, 0));
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_NEAR(image.GetPixelColor(1, 1).rgbRed, 100, 2) << "area filter averages the stripes";
    ASSERT_TRUE(nearest.Resample(4, 4, 1));
    const int v = nearest.GetPixelColor(1, 1).rgbRed;
    // Nearest sampling picks a source pixel without mixing, so either stripe colour is right, but
    // nothing between them.
    EXPECT_TRUE(v == 0 || v == 200);
    CxImage palette(4, 4, 8);
    // The default mode turns a palette picture into 24 bits, as blended colours need not exist in
    // the palette.
    ASSERT_TRUE(palette.Resample(2, 2));
    EXPECT_EQ(palette.GetBpp(), 24);
    EXPECT_FALSE(palette.Resample(0, 2));
    CxImage alpha(4, 4, 32);
    alpha.AlphaSet(0, 0, 0);
    ASSERT_TRUE(alpha.Resample(8, 8));
    EXPECT_TRUE(alpha.AlphaIsValid());
}

TEST(Filters, ConvolutionTruncatesThenOffsets)
{
    // Centre 100 and neighbours 110 under the sharpen kernel: (15 * 100 - 8 * 110) / 7 = 88.57 -> 88.
    QImage px(3, 3, QImage::Format_RGB32);
    px.fill(qRgb(110, 110, 110));
    px.setPixel(1, 1, qRgb(100, 100, 100));
    CxImage image;
    image.CreateFromQImage(px);
    // The weights add up to 15 - 8 = 7, the divisor, so an even area keeps its colour.
    const int sharpen[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};
    ASSERT_TRUE(image.Filter(sharpen, 3, 7, 0));
    // Past an edge the nearest inside pixel is repeated. For the corner below, seven of the eight
    // neighbours therefore read 110 and one reads 100: 780 / 7 = 111.4, truncated to 111.
    EXPECT_EQ(image.GetPixelColor(1, 1).rgbRed, 88);
    // A corner sees its nearest neighbours inside: 110 * 7 + 100 * 1 - ... = (15*110 - 7*110 - 100) / 7.
    EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, (15 * 110 - 7 * 110 - 100) / 7);
    // A new 24-bit picture starts white. The soften weights add up to 16, so 255 * 16 / 16 - 10
    // gives 245.
    CxImage flat(4, 4, 24);
    const int soften[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};
    ASSERT_TRUE(flat.Filter(soften, 3, 16, -10));
    EXPECT_EQ(flat.GetPixelColor(2, 2).rgbGreen, 245);
    // Negative sums truncate toward zero and clamp at 0.
    const int negative[9] = {0, 0, 0, 0, -1, 0, 0, 0, 0};
    // The picture holds 245 from the filter before, so this computes -245 / 2 = -122.
    ASSERT_TRUE(flat.Filter(negative, 3, 2, 0));
    EXPECT_EQ(flat.GetPixelColor(2, 2).rgbGreen, 0);
    // A divisor of zero and a kernel of even size, which has no centre, are refused.
    EXPECT_FALSE(flat.Filter(soften, 3, 0, 0));
    EXPECT_FALSE(flat.Filter(soften, 2, 1, 0));
}

TEST(Filters, LutOnPixelsAndPalettes)
{
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(255 - i);
    CxImage rgb = Numbered();
    rgb.AlphaCreate();
    // If alpha went through the inverting table, 77 would come out as 178.
    rgb.AlphaSet(0, 0, 77);
    ASSERT_TRUE(rgb.Lut(table));
    EXPECT_EQ(rgb.GetPixelColor(0, 1).rgbRed, 254);
    EXPECT_EQ(rgb.GetPixelColor(0, 1).rgbGreen, 255);
    EXPECT_EQ(rgb.AlphaGet(0, 0), 77) << "alpha is not a colour";
    CxImage palette(2, 2, 8);
    palette.SetPaletteColor(0, MakeRgbQuad(10, 20, 30));
    // For a palette picture the table is applied to the palette colours, not to the indices: 10,
    // 20, 30 become 245, 235, 225.
    ASSERT_TRUE(palette.Lut(table));
    EXPECT_EQ(palette.GetPaletteColor(0), MakeRgbQuad(245, 235, 225));
    EXPECT_TRUE(palette.IsIndexed());
}

TEST(Pixels, RowsCountFromTheBottom)
{
    CxImage image = Numbered();
    EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, 101) << "y = 0 is the bottom row";
    // In a picture two rows high, y = 1 is the top row, which QImage calls row 0.
    image.SetPixelColor(2, 1, MakeRgbQuad(9, 8, 7));
    EXPECT_EQ(qRed(image.ToQImage().pixel(2, 0)), 9);
    image.SetPixelColor(5, 5, MakeRgbQuad(1, 1, 1)); // outside: nothing
    // The fourth value, 99, is given to show that it does not come back: a read outside the
    // picture returns the colour with 0 there.
    image.SetTransColor(MakeRgbQuad(4, 5, 6, 99));
    EXPECT_EQ(image.GetPixelColor(-1, 0), MakeRgbQuad(4, 5, 6, 0)) << "outside gives the transparent colour";
}

TEST(Pixels, PaletteAccessAndNearestIndex)
{
    CxImage image(2, 2, 8);
    EXPECT_EQ(image.GetPaletteSize(), 256);
    // A new 8-bit picture has a grey ramp as its palette, so entry 128 is (128, 128, 128). An
    // index past the end reads as a zeroed colour.
    EXPECT_EQ(image.GetPaletteColor(128), MakeRgbQuad(128, 128, 128));
    EXPECT_EQ(image.GetPaletteColor(300), RGBQUAD());
    image.SetPaletteColor(3, MakeRgbQuad(250, 0, 0));
    EXPECT_EQ(image.GetNearestIndex(MakeRgbQuad(240, 10, 0)), 3);
    // Setting a colour in a palette picture stores the index of the nearest entry. (251, 1, 1)
    // therefore reads back as (250, 0, 0), also after the change to 24 bits below.
    image.SetPixelColor(0, 0, MakeRgbQuad(251, 1, 1));
    EXPECT_EQ(image.GetPixelIndex(0, 0), 3);
    EXPECT_EQ(CxImage(2, 2, 24).GetPaletteSize(), 0);
    image.IncreaseBpp24();
    EXPECT_EQ(image.GetBpp(), 24);
    EXPECT_EQ(image.GetPixelColor(0, 0), MakeRgbQuad(250, 0, 0));
}

TEST(Alpha, CreateSetStripAndDelete)
{
    CxImage image(2, 1, 24);
    // Without an alpha channel every pixel reads as opaque.
    EXPECT_EQ(image.AlphaGet(0, 0), 255);
    ASSERT_TRUE(image.AlphaCreate());
    EXPECT_EQ(image.GetBpp(), 32);
    image.SetPixelColor(0, 0, MakeRgbQuad(200, 100, 0));
    image.AlphaSet(0, 0, 128);
    image.AlphaSet(1, 0, 0);
    // Only full transparency counts: alpha 0 is transparent, 128 is not.
    EXPECT_TRUE(image.IsTransparent(1, 0));
    EXPECT_FALSE(image.IsTransparent(0, 0));
    // AlphaStrip blends the picture over this colour, so it has to be set first. A pixel with
    // alpha 0 becomes exactly this colour.
    image.SetTransColor(MakeRgbQuad(0, 0, 255));
    image.AlphaStrip();
    EXPECT_FALSE(image.AlphaIsValid());
    // (200 * 128 + 0 * 127) / 255 = 100, (0 * 128 + 255 * 127) / 255 = 127: truncated.
    EXPECT_EQ(image.GetPixelColor(0, 0), MakeRgbQuad(100, 50, 127));
    EXPECT_EQ(image.GetPixelColor(1, 0), MakeRgbQuad(0, 0, 255));
    CxImage other(1, 1, 32);
    other.AlphaSet(0, 0, 10);
    // After the channel is dropped, the 10 set before is gone and the pixel reads as opaque again.
    other.AlphaDelete();
    EXPECT_EQ(other.GetBpp(), 24);
    EXPECT_EQ(other.AlphaGet(0, 0), 255);
}

TEST(Drawing, TransparentColourIsLeftUndrawn)
{
    CxImage image(2, 1, 24);
    image.SetPixelColor(0, 0, MakeRgbQuad(0, 0, 0));
    image.SetPixelColor(1, 0, MakeRgbQuad(0, 255, 0));
    image.SetTransIndex(0);
    image.SetTransColor(MakeRgbQuad(0, 0, 0));
    QImage target(4, 2, QImage::Format_RGB32);
    target.fill(qRgb(255, 0, 0));
    {
        // The inner block ends the painter before the target is read or filled again.
        QPainter p(&target);
        // The 2 x 1 picture is doubled to 4 x 2: black would cover columns 0 and 1, green covers
        // columns 2 and 3.
        image.Draw2(p, 0, 0, 4, 2);
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 0, 0)) << "black is the transparent colour";
    EXPECT_EQ(target.pixel(3, 1), qRgb(0, 255, 0));
    target.fill(qRgb(255, 0, 0));
    {
        QPainter p(&target);
        image.Stretch(p, 0, 0, 4, 2);
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0)) << "Stretch ignores transparency";
    // A palette picture with a transparent index.
    CxImage palette(1, 1, 8);
    // Transparency goes by index here: the only pixel uses entry 9, so the target keeps its fill.
    palette.SetPixelIndex(0, 0, 9);
    palette.SetTransIndex(9);
    target.fill(qRgb(1, 2, 3));
    {
        QPainter p(&target);
        palette.Draw2(p, 0, 0, 4, 2);
    }
    EXPECT_EQ(target.pixel(2, 1), qRgb(1, 2, 3));
}

TEST(QImageInterop, MatchingLayoutsShareTheBuffer)
{
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Indexed8}) {
        QImage px(16, 16, format);
        // An indexed image needs its colour table before index 0 means a colour.
        if (format == QImage::Format_Indexed8) px.setColorTable(QList<QRgb>(256, qRgb(1, 2, 3)));
        px.fill(0);
        CxImage image;
        ASSERT_TRUE(image.CreateFromQImage(px));
        // Equal addresses prove that nothing was copied. constBits is needed because bits would
        // detach the shared data and give a new address.
        EXPECT_EQ(image.ToQImage().constBits(), px.constBits()) << format;
    }
    // RGB888 packs three bytes to a pixel, unlike the formats above, so only the depth and the
    // colours are compared, not the address.
    QImage rgb888(4, 4, QImage::Format_RGB888);
    rgb888.fill(qRgb(10, 20, 30));
    CxImage image;
    ASSERT_TRUE(image.CreateFromQImage(rgb888));
    EXPECT_EQ(image.GetBpp(), 24);
    EXPECT_EQ(image.GetPixelColor(1, 1), MakeRgbQuad(10, 20, 30));
}

TEST(Limits, OversizedBuffersAreRefused)
{
    CxImage image;
    // At four bytes a pixel this would be exactly 2^30 bytes.
    EXPECT_FALSE(image.CreateBuffer(16384, 16384, 24));
    EXPECT_FALSE(image.GetLastError().isEmpty());
    // One row of 70000 pixels is only about 280 kB, so it is the length of the side that is
    // refused here, not the memory.
    EXPECT_FALSE(image.CreateBuffer(70000, 1, 24));
    EXPECT_FALSE(image.CreateBuffer(0, 5, 24));
    // Refusals leave the object usable: the same picture then takes a 48 MB buffer.
    EXPECT_TRUE(image.CreateBuffer(4000, 3000, 24));
}
// COLORREF keeps red in the low byte: the tooltip colours, the text colour of the editor and the
// colour dialog all read and write it this way.
TEST(ColorRef, LowByteIsRedBothWays)
{
    // From the low byte up: 0xCA is red, 0xDA green, 0xEF blue.
    EXPECT_EQ(ColorFromColorRef(0xEFDACA), QColor(0xCA, 0xDA, 0xEF));
    EXPECT_EQ(ColorFromColorRef(0xFF0000FF), QColor(0xFF, 0, 0)) << "the top byte is ignored";
    EXPECT_EQ(ColorRefFromColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    // A round trip alone would also pass if both functions swapped red and blue, so the fixed
    // values above pin the order.
    for (uint32_t colorRef : {0x000000u, 0xFFFFFFu, 0x4C4C4Cu, 0xFBF6F2u, 0x010203u})
        EXPECT_EQ(ColorRefFromColor(ColorFromColorRef(colorRef)), colorRef);
}
} // namespace
