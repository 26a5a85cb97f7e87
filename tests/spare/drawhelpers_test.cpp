/*
 * Checks the drawing helpers and the monitor list against numbers worked out by hand. The palette
 * bitmap tests compare the raw block, laid out as a 40-byte header, the palette and then the pixel
 * rows, with what the accessors, drawing and the saved file give back. The effect tests share a
 * fixture that hands each test a fresh picture of one known colour, so a changed or untouched
 * pixel can be told by its value. Within a test the calls often build on each other's pixels, so
 * their order matters. The monitor test asks about relations between rectangles, as the real
 * screen sizes are not known beforehand.
 */
#include "platform/crtrand.h"
#include "spare/drawhelpers.h"
#include "spare/monitorlist.h"
#include "spare/palettedib.h"
#include "widgets/widgettestapp.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(PaletteDib, StrideSizesAndPaletteCounts)
{
    // A row takes width times bits, rounded up to whole 4-byte units. 33 pixels at 1 bit need 33
    // bits, so 8 bytes; 3 pixels at 24 bits need 72 bits, so 12 bytes. Depths up to 8 bits have 2
    // to the power of bits palette entries, and deeper ones have none.
    const struct
    {
        int width, bits, stride, palette;
    } cases[] = {{10, 1, 4, 2},  {33, 1, 8, 2},  {10, 4, 8, 16}, {4, 8, 4, 256},
                 {5, 8, 8, 256}, {3, 24, 12, 0}, {3, 32, 12, 0}, {3, 16, 8, 0}};
    for (const auto& c : cases) {
        CPaletteDib dib;
        ASSERT_NE(nullptr, dib.Create(c.width, 3, c.bits)) << c.width << "x" << c.bits;
        EXPECT_EQ(c.stride, dib.Stride());
        EXPECT_EQ(c.palette, dib.PaletteCount());
        // For 10x3 at 1 bit this is 40 + 4 * 2 + 4 * 3 = 60 bytes.
        EXPECT_EQ(std::size_t(40 + 4 * c.palette + c.stride * 3), dib.BlockSize());
    }
    // Refused in turn are a zero width, a negative height, an unsupported bit count and a size
    // whose byte count overflows 32 bits. A refused Create returns null and leaves the object
    // invalid.
    CPaletteDib dib;
    EXPECT_EQ(nullptr, dib.Create(0, 4, 8));
    EXPECT_EQ(nullptr, dib.Create(4, -1, 8));
    EXPECT_EQ(nullptr, dib.Create(4, 4, 7));
    EXPECT_EQ(nullptr, dib.Create(1 << 30, 1 << 30, 32));
    EXPECT_FALSE(dib.IsValid());
}

// Every pixel write stays inside its row, whatever the bit count, and reads back.
TEST(PaletteDib, PixelWritesStayInsideTheBuffer)
{
    for (int bits : {1, 4, 8}) {
        CPaletteDib dib;
        ASSERT_NE(nullptr, dib.Create(10, 3, bits));
        // Copies the header and palette before any write, so that a pixel landing in front of the
        // rows shows up in the comparison below.
        const std::vector<std::uint8_t> before(dib.Block(), dib.Block() + 40 + 4 * dib.PaletteCount());
        // The highest index for the depth, 1, 15 or 255, sets all bits of a pixel, so a write that
        // spills into a neighbour or misses a bit is noticed.
        const int top = (1 << std::min(bits, 8)) - 1;
        // The loops go one step past each edge, to -1 and to 10 or 3. Those writes must be
        // ignored, not wrapped into the next row.
        for (int y = -1; y <= 3; ++y)
            for (int x = -1; x <= 10; ++x)
                dib.SetPixelIndex(x, y, std::uint8_t(top));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(top, dib.PixelIndex(x, y)) << bits << " " << x << "," << y;
        // Header and palette untouched.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), dib.Block())) << bits;
        // At 1 and 4 bits pixel 3 shares its byte with pixel 2, so clearing it must mask out its
        // own bits and keep the rest.
        dib.SetPixelIndex(3, 1, 0);
        EXPECT_EQ(0, dib.PixelIndex(3, 1));
        EXPECT_EQ(top, dib.PixelIndex(2, 1));
        EXPECT_EQ(top, dib.PixelIndex(4, 1));
    }
    CPaletteDib rgb;
    ASSERT_NE(nullptr, rgb.Create(4, 4, 24));
    rgb.SetPixelIndex(0, 0, 9); // no palette: nothing written
    // Row 0 is stored last, at 3 rows of 12 bytes. The zero expected here also relies on new
    // pixels starting out as zero.
    EXPECT_EQ(0, rgb.Pixels()[12 * 3]);
}

TEST(PaletteDib, RowsAreBottomUpAndPaletteDrawsThrough)
{
    EnsureWidgetApp();
    CPaletteDib dib;
    ASSERT_NE(nullptr, dib.Create(4, 4, 8));
    dib.SetGreyPalette();
    EXPECT_EQ(qRgb(0, 0, 0), dib.PaletteEntry(0));
    EXPECT_EQ(qRgb(100, 100, 100), dib.PaletteEntry(100));
    EXPECT_EQ(qRgb(255, 255, 255), dib.PaletteEntry(255));
    dib.SetPaletteEntry(0x105, 10, 20, 30); // low byte: entry 5
    EXPECT_EQ(qRgb(10, 20, 30), dib.PaletteEntry(5));
    dib.SetPixelIndex(1, 0, 5);
    EXPECT_EQ(5, dib.Pixels()[3 * 4 + 1]); // the top row is stored last
    EXPECT_EQ(qRgb(10, 20, 30), dib.ToImage().pixel(1, 0));
    // Half way from (10, 20, 30) to (110, 220, 130) is (60, 120, 80).
    dib.BlendPalette(QColor(110, 220, 130), 50);
    EXPECT_EQ(qRgb(60, 120, 80), dib.PaletteEntry(5));
    dib.BlendPalette(QColor(1, 2, 3), 400); // capped at 100
    // At the full 100 percent each entry becomes the blend colour, so entry 200 shows it as well
    // as entry 5 would.
    EXPECT_EQ(qRgb(1, 2, 3), dib.PaletteEntry(200));
    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(Qt::red);
    QPainter p(&target);
    // The 4x4 bitmap covers 2 to 5 in both directions. Target pixel (3, 2) is bitmap pixel (1, 0),
    // while (1, 1) lies outside and stays red.
    dib.Draw(p, 2, 2);
    p.end();
    EXPECT_EQ(qRgb(1, 2, 3), target.pixel(3, 2));
    EXPECT_EQ(qRgb(255, 0, 0), target.pixel(1, 1));
    CPaletteDib copy;
    ASSERT_TRUE(copy.CopyFrom(dib));
    EXPECT_TRUE(std::equal(dib.Block(), dib.Block() + dib.BlockSize(), copy.Block()));
    // Grabbing a picture takes the nearest entries.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 0));
    // The blend left all entries the same colour, which would make each one equally near. The grey
    // palette makes entry 0 the one exact match for black.
    dib.SetGreyPalette();
    ASSERT_TRUE(dib.Grab(picture, 0, 0));
    EXPECT_EQ(0, dib.PixelIndex(2, 2));
}

TEST(PaletteDib, SaveBmpWritesHeaderPaletteAndRows)
{
    CPaletteDib dib;
    EXPECT_EQ(0, dib.SaveBmp(QStringLiteral("x.bmp"))); // nothing to write
    ASSERT_NE(nullptr, dib.Create(4, 4, 8));
    dib.SetGreyPalette();
    const QString dir = qEnvironmentVariable("TM_TEST_TMP", QDir::tempPath());
    const QString path = dir + "/palettedib_4x4.bmp";
    EXPECT_EQ(0, dib.SaveBmp(QString()));
    ASSERT_EQ(1, dib.SaveBmp(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 14 bytes of file header, 40 of bitmap header, 256 entries of 4 bytes and 4 rows of 4 bytes
    // make 1094.
    ASSERT_EQ(14 + 40 + 1024 + 16, bytes.size());
    EXPECT_EQ('B', bytes[0]);
    EXPECT_EQ('M', bytes[1]);
    // Each byte passes through quint8 first, since a plain char may be signed and a value from
    // 0x80 up would then spread ones over the higher bytes.
    auto le32 = [&](int at) {
        return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 |
               quint32(quint8(bytes[at + 2])) << 16 | quint32(quint8(bytes[at + 3])) << 24;
    };
    // The fields read are the file size at 2, the offset of the pixels at 10, the bitmap header
    // size at 14 and, 20 bytes into that header, the size of the pixel data.
    EXPECT_EQ(quint32(bytes.size()), le32(2));
    EXPECT_EQ(14u + 40 + 1024, le32(10));
    EXPECT_EQ(40u, le32(14));
    EXPECT_EQ(16u, le32(14 + 20));
    EXPECT_FALSE(QImage(path).isNull());
    // SaveBmp does not create missing folders; it reports failure with 0, as it does for an empty
    // path or an empty bitmap.
    EXPECT_EQ(0, dib.SaveBmp(dir + "/no/such/folder/x.bmp"));
}

// Gives each test its own 128x32 picture filled with (10, 20, 30), the value later checks take as
// "not painted". The application object is made once for the whole suite.
class DrawEffectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override
    {
        m_dc = QImage(128, 32, QImage::Format_RGB32);
        m_dc.fill(qRgb(10, 20, 30));
    }
    QImage m_dc;
    CDrawEffectHelper m_helper;
};

TEST_F(DrawEffectTest, AlphaBlendRectByPercent)
{
    QImage src(128, 32, QImage::Format_RGB32);
    src.fill(qRgb(210, 120, 230));
    // Works on a copy so that m_dc stays as the reference for the blend at 0 percent, which must
    // change nothing.
    QImage dc = m_dc;
    m_helper.AlphaBlendRect(dc, 0, 0, 128, 32, src, 0, 0, 0);
    EXPECT_EQ(m_dc, dc);
    m_helper.AlphaBlendRect(dc, 0, 0, 64, 32, src, 0, 0, 100);
    EXPECT_EQ(qRgb(210, 120, 230), dc.pixel(10, 10));
    EXPECT_EQ(qRgb(10, 20, 30), dc.pixel(100, 10));
    // The right half is still (10, 20, 30), so half of (210, 120, 230) gives (110, 70, 130).
    m_helper.AlphaBlendRect(dc, 64, 0, 64, 32, src, 0, 0, 50);
    EXPECT_EQ(qRgb(110, 70, 130), dc.pixel(100, 10));
    // Areas reaching past either picture are clipped.
    m_helper.AlphaBlendRect(dc, 120, 28, 50, 50, src, 100, 20, 100);
    // The clipped calls touch the bottom right and top left corners, away from x = 64 and 65, so
    // the values checked below still come from the 50 percent blend.
    m_helper.AlphaBlendRect(dc, -20, -20, 40, 40, src, 0, 0, 30);
    QImage alpha(8, 8, QImage::Format_ARGB32);
    // White with zero alpha must leave no trace. The one opaque pixel replaces the target, and its
    // neighbour keeps the earlier blend.
    alpha.fill(qRgba(255, 255, 255, 0));
    alpha.setPixel(0, 0, qRgba(250, 0, 0, 255));
    m_helper.AlphaBlendBySourceAlpha(dc, 64, 0, 8, 8, alpha, 0, 0);
    EXPECT_EQ(qRgb(250, 0, 0), dc.pixel(64, 0));
    EXPECT_EQ(qRgb(110, 70, 130), dc.pixel(65, 0));
}

TEST_F(DrawEffectTest, FillsAndGradients)
{
    // A solid fill uses the first of the three colours; red and green must not appear.
    m_helper.FillEffect(m_dc, kFillSolid, QRect(0, 0, 10, 10), Qt::blue, Qt::red, Qt::green, 0, 0);
    EXPECT_EQ(qRgb(0, 0, 255), m_dc.pixel(5, 5));
    EXPECT_EQ(qRgb(10, 20, 30), m_dc.pixel(11, 5));
    // 64 bands across 128 pixels: band k from + (to - from) * k / 64.
    m_helper.Gradient(m_dc, m_dc.rect(), QColor(0, 0, 0), QColor(128, 255, 64), true);
    EXPECT_EQ(qRgb(0, 0, 0), m_dc.pixel(1, 0));
    // Bands are 2 pixels wide here, so x = 2 is in band 1: 128 / 64 = 2, 255 / 64 = 3 and 64 / 64
    // = 1, with fractions dropped. Pixel 127 is in band 63, which gives 126, 251 and 63.
    EXPECT_EQ(qRgb(2, 3, 1), m_dc.pixel(2, 31));
    EXPECT_EQ(qRgb(126, 251, 63), m_dc.pixel(127, 5));
    // Narrower than the bands: empty bands are skipped, nothing past the rectangle.
    m_helper.Gradient(m_dc, QRect(0, 0, 3, 32), Qt::white, Qt::black, true);
    EXPECT_EQ(qRgb(126, 251, 63), m_dc.pixel(127, 5));
    m_helper.FillEffect(m_dc, kFillHorizontalMirror, m_dc.rect(), Qt::black, Qt::gray, Qt::white, 0, 0);
    EXPECT_EQ(qRgb(0, 0, 0), m_dc.pixel(0, 0));
    // The mirror runs from the first colour to the third in the middle and back. Qt::gray has a
    // red of about 160, so a value above 240 can't come from the second colour.
    EXPECT_GT(qRed(m_dc.pixel(63, 0)), 240);
    EXPECT_LT(qRed(m_dc.pixel(127, 0)), 15);
    SeedRand(7);
    // Relies on the pattern types having consecutive values from kFillNoise to kFillMetal. The
    // pattern bitmap must take the size of the rectangle, not of the whole picture.
    for (int type = kFillNoise; type <= kFillMetal; ++type) {
        m_helper.FillEffect(m_dc, type, QRect(4, 4, 40, 20), Qt::white, Qt::gray, Qt::black, 10, 20);
        EXPECT_EQ(QSize(40, 20), QSize(m_helper.PatternBitmap().Width(), m_helper.PatternBitmap().Height()));
    }
    // An empty rectangle has no result to compare; the call just has to return.
    m_helper.FillEffect(m_dc, kFillMetal, QRect(0, 0, 0, 0), Qt::white, Qt::gray, Qt::black, 10, 20);
}

TEST_F(DrawEffectTest, ImageEffectsInOrder)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 255));
    image.setPixel(1, 0, qRgb(200, 100, 40));
    const struct
    {
        // Pixel 0 has the key colour and turns black; pixel 1 is (200, 100, 40). Grey is weighted,
        // as the plain average would be 113 and not 123. Darken gives three quarters and lighten
        // five quarters of each channel. Invert comes last: colorize sets (1, 2, 3), which turns
        // into (254, 253, 252), and the black key pixel turns white.
        unsigned flags;
        QRgb key, other;
    } cases[] = {{0, qRgb(0, 0, 0), qRgb(200, 100, 40)},
                 {kEffectGrey, qRgb(0, 0, 0), qRgb(123, 123, 123)},
                 {kEffectDarken, qRgb(0, 0, 0), qRgb(150, 75, 30)},
                 {kEffectLighten, qRgb(0, 0, 0), qRgb(250, 125, 50)},
                 {kEffectColorize, qRgb(0, 0, 0), qRgb(1, 2, 3)},
                 {kEffectColorize | kEffectInvert, qRgb(255, 255, 255), qRgb(254, 253, 252)}};
    for (const auto& c : cases) {
        const QImage out = m_helper.MakeImageEffect(image, c.flags, true, 0xFF00FF, QColor(1, 2, 3));
        EXPECT_EQ(c.key, out.pixel(0, 0)) << c.flags;
        EXPECT_EQ(c.other, out.pixel(1, 0)) << c.flags;
    }
    EXPECT_FALSE(m_helper.LastImageHadAlpha());
}

TEST_F(DrawEffectTest, BitmapKeyShadowAndCellsWithoutDividingByZero)
{
    QImage sprite(8, 8, QImage::Format_RGB32);
    sprite.fill(qRgb(255, 0, 255));
    sprite.setPixel(3, 3, qRgb(0, 200, 0));
    m_helper.DrawBitmap(m_dc, 0, 0, 8, 8, sprite, true, 0xFF00FF, 0, false, 0, 0, 0, 0, Qt::black);
    EXPECT_EQ(qRgb(0, 200, 0), m_dc.pixel(3, 3));
    EXPECT_EQ(qRgb(10, 20, 30), m_dc.pixel(0, 0)); // key stays transparent
    // A shadow of the shape first, then the picture in place.
    m_dc.fill(qRgb(200, 200, 200));
    // The sprite's one solid pixel, (3, 3), lands at (23, 3) and its shadow, moved by 2 in both
    // directions, at (25, 5). Pixel (24, 4) lies between them and must keep the background.
    m_helper.DrawBitmap(m_dc, 20, 0, 8, 8, sprite, true, 0xFF00FF, kEffectShadow, true, 2, 2, 0, 0,
                        Qt::black);
    EXPECT_EQ(qRgb(0, 200, 0), m_dc.pixel(23, 3));
    EXPECT_EQ(qRgb(0, 0, 0), m_dc.pixel(25, 5));
    EXPECT_EQ(qRgb(200, 200, 200), m_dc.pixel(24, 4));
    // Blur sizes of zero or even are made odd and at least one.
    for (int blur : {0, -3, 2, 5})
        m_helper.DrawBitmap(m_dc, 40, 0, 8, 8, sprite, true, 0xFF00FF, kEffectBlurredShadow, true, 2, 2, blur,
                            blur, Qt::black);
    const std::vector<double> f = CDrawEffectHelper::ShadowFactors(sprite, 8, 8, true, 0, 0);
    // One factor for each of the 8 x 8 pixels, even with no blur asked for.
    EXPECT_EQ(64u, f.size());
    // Cells: bad sizes, negative or past-the-end indexes draw nothing.
    const QImage before = m_dc;
    QImage strip(16, 8, QImage::Format_RGB32);
    strip.fill(Qt::yellow);
    // Cells larger than the strip are as bad as zero sizes: 16 / 17 columns or 8 / 9 rows is zero
    // in whole numbers, which must not become a divisor.
    for (QSize cell : {QSize(0, 8), QSize(8, 0), QSize(17, 8), QSize(8, 9)})
        m_helper.DrawImageListCell(m_dc, 60, 0, 8, 8, strip, 0, cell.width(), cell.height(), false, 0, 0,
                                   false, 0, 0, 0, 0, Qt::black);
    // The 16-pixel strip holds two cells of 8, so index 2 is the first past the end.
    m_helper.DrawImageListCell(m_dc, 60, 0, 8, 8, strip, 2, 8, 8, false, 0, 0, false, 0, 0, 0, 0, Qt::black);
    m_helper.DrawImageListCell(m_dc, 60, 0, 8, 8, strip, -1, 8, 8, false, 0, 0, false, 0, 0, 0, 0, Qt::black);
    EXPECT_EQ(before, m_dc);
    // The last valid index with otherwise equal arguments does paint, which shows that the
    // refusals above came from the size or index.
    m_helper.DrawImageListCell(m_dc, 60, 0, 8, 8, strip, 1, 8, 8, false, 0, 0, false, 0, 0, 0, 0, Qt::black);
    EXPECT_EQ(QColor(Qt::yellow).rgb(), m_dc.pixel(63, 3));
}

TEST_F(DrawEffectTest, FramesAndLines)
{
    const QImage before = m_dc;
    // Either no line style or a zero thickness must leave the picture alone.
    m_helper.DrawRectangle(m_dc, QRect(0, 0, 20, 20), Qt::white, Qt::black, kLineNone, 1);
    m_helper.DrawRectangle(m_dc, QRect(0, 0, 20, 20), Qt::white, Qt::black, kLineSolid, 0);
    m_helper.DrawLine(m_dc, 0, 0, 20, 0, Qt::white, kLineSolid, 0);
    EXPECT_EQ(before, m_dc);
    m_helper.DrawRectangle(m_dc, QRect(0, 0, 20, 20), Qt::white, Qt::black, kLineDouble, 2);
    EXPECT_EQ(qRgb(255, 255, 255), m_dc.pixel(5, 0));
    EXPECT_EQ(qRgb(0, 0, 0), m_dc.pixel(19, 10));
    // With thickness 2 the outer frame takes rows 0 and 1, a gap of the same size follows, and the
    // inner frame starts at row 4. The top takes the first colour and the right side the second.
    EXPECT_EQ(qRgb(255, 255, 255), m_dc.pixel(10, 4)); // inner frame
    m_helper.DrawLine(m_dc, 30, 10, 60, 10, Qt::red, kLineDouble, 1);
    // The second stroke of a double line lies at 10 + 2 * 1, leaving a gap of one thickness.
    EXPECT_EQ(qRgb(255, 0, 0), m_dc.pixel(40, 12));
}

TEST(MonitorList, AnswersForThePointsAndWindows)
{
    // Qt knows its screens only once an application object exists, so this comes before the list
    // is built.
    EnsureWidgetApp();
    CMonitorList monitors;
    ASSERT_GE(monitors.Count(), 1);
    EXPECT_EQ(nullptr, monitors.At(monitors.Count()));
    EXPECT_EQ(nullptr, monitors.At(-1));
    const CMonitorInfo primary = monitors.Primary();
    ASSERT_TRUE(primary.IsValid());
    EXPECT_TRUE(primary.IsPrimary());
    EXPECT_TRUE(monitors.IsMonitor(primary.Screen()));
    EXPECT_TRUE(monitors.AllSameDisplayFormat());
    const QRect screen = primary.MonitorRect();
    // Nearest still gives a valid monitor for a point far off every screen, so a caller that needs
    // to know whether the point is on a screen has to ask IsOnAnyMonitor.
    EXPECT_TRUE(monitors.Nearest(QPoint(-100000, -100000)).IsValid());
    EXPECT_FALSE(monitors.IsOnAnyMonitor(QPoint(-100000, -100000)));
    EXPECT_TRUE(monitors.VirtualDesktopRect().contains(screen));
    // Clipping moves a rectangle back inside without resizing it.
    const QRect clipped = primary.ClipRect(QRect(screen.right() + 50, screen.bottom() + 50, 100, 80));
    EXPECT_EQ(QSize(100, 80), clipped.size());
    EXPECT_TRUE(screen.contains(clipped));
    // The odd sizes 101 and 51 have an exact middle pixel, so the two centres can be equal without
    // a rounding difference.
    EXPECT_EQ(screen.center(), primary.CenterRect(QRect(0, 0, 101, 51)).center());
}

} // namespace
