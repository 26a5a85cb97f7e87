// Every format of the kit: the committed fixtures decode to the pictures of fixturepattern.h, every
// writable format round-trips, and damaged or hostile files fail cleanly.
#include "imagekit/codecs.h"
#include "imagekit/fixturepattern.h"
#include "imagekit/ximage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <tiffio.h>
#include <vector>

using fixture::Kind;

namespace {
// TM_SOURCE_DIR comes from the build as a string literal and is joined to the path at compile
// time. The trailing slash lets the tests append a fixture's name directly.
const QString kFixtures = QStringLiteral(TM_SOURCE_DIR "/tests/fixtures/imagekit/");

// A file that does not open is recorded as a failure but does not stop the test, because a
// function that returns a value cannot use ASSERT. The caller then gets an empty array.
QByteArray ReadFixture(const QString& name)
{
    QFile f(kFixtures + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

QString TempPath(const QString& name)
{
    // The environment variable overrides the system's temporary folder. Just the imagekit folder
    // is created, so deeper folders in a name stay missing, which the save test relies on. Equal
    // names give equal paths, so later writers replace earlier files.
    const QString dir = qEnvironmentVariable("TM_TEST_TMP", QDir::tempPath()) + "/imagekit";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// The kit's pixel as a QRgb with alpha (255 without an alpha channel), top-down coordinates.
QRgb KitPixel(const CxImage& image, int x, int y)
{
    // The kit counts rows from the bottom. In a picture three rows high, top-down row 0 is the
    // kit's row 2.
    const RGBQUAD q = image.GetPixelColor(x, image.GetHeight() - 1 - y, true);
    // Without an alpha channel the reserved byte is no alpha, so 255 takes its place and such
    // pixels compare as opaque.
    const int alpha = image.AlphaIsValid() ? q.rgbReserved : 255;
    return qRgba(q.rgbRed, q.rgbGreen, q.rgbBlue, alpha);
}

// The tolerance applies to each colour channel on its own and includes the limit itself. Alpha is
// left out, so callers that care about it compare it separately.
bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string Hex(QRgb c)
{
    // The value prints as alpha, red, green, blue. The sign, eight digits and the closing zero
    // take 10 of the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", c);
    return text;
}

// Compares every pixel (away from block edges for the lossy kinds); alpha where the kind has it.
void ExpectPicture(const CxImage& image, Kind kind, int tolerance, bool transparentCorner,
                   const std::string& what)
{
    const bool blocks = fixture::IsBlocks(kind);
    const int w = blocks ? fixture::kBlockSide : fixture::kWidth,
              h = blocks ? fixture::kBlockSide : fixture::kHeight;
    // A wrong size ends the helper before the loops, which would otherwise read outside the
    // picture.
    ASSERT_EQ(image.GetWidth(), w) << what;
    ASSERT_EQ(image.GetHeight(), h) << what;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The quadrants are 8 pixels wide, and positions 2 to 5 within each are compared, on
            // both axes. That leaves 4 x 4 pixels per quadrant, clear of the edges where lossy
            // compression smears the colours.
            const int half = fixture::kBlockSide / 2;
            if (blocks && (x % half < 2 || x % half > half - 3 || y % half < 2 || y % half > half - 3))
                continue;
            const QRgb want = fixture::Expected(kind, x, y), got = KitPixel(image, x, y);
            // Only transparency is required of this pixel, as its stored colour does not matter.
            // Its row is h - 1 because IsTransparent counts from the bottom.
            if (transparentCorner && x == 0 && y == 0) {
                EXPECT_TRUE(image.IsTransparent(0, h - 1)) << what;
                continue;
            }
            EXPECT_TRUE(Near(got, want, tolerance))
                << what << " at " << x << "," << y << ": " << Hex(got) << " instead of " << Hex(want);
            // Alpha must match exactly even where colours have a tolerance. The colour was
            // compared before this, also at the top-left corner where alpha is 0, so a decoder may
            // not clear the colour of a transparent pixel. Pictures of the other kinds may not
            // contain transparent pixels.
            if (kind == Kind::Rgba) {
                EXPECT_EQ(qAlpha(got), qAlpha(want)) << what << " alpha at " << x << "," << y;
            } else {
                EXPECT_FALSE(image.IsTransparent(x, h - 1 - y)) << what << " at " << x << "," << y;
            }
        }
}

struct FixtureCase
{
    const char* file;
    int format;
    // The depth after decoding, which can differ from the file's own: the 16-bit greys come back
    // as 8 and the 32-bit raster without alpha as 24.
    int bpp;
    Kind kind;
    // With -1 no particular frame is asked for. That is not the same as 0: in two.ico it gives the
    // 5 x 3 picture, while frame 0 is a 1 x 1 icon.
    int frame = -1;
    int tolerance = 0;
    bool transparentCorner = false;
};

// The table drives more than the pixel test. The truncation, detection and thread tests run over
// it too, so a new row has to satisfy all of them. Tolerances are set where precision is lost: 1
// for the 12-bit grey and 8 or 12 for JPEG data.
const FixtureCase kFixtureCases[] = {
    {"raster/rgb24.bmp", IMAGE_FORMAT_BMP, 24, Kind::Rgb},
    {"raster/topdown24.bmp", IMAGE_FORMAT_BMP, 24, Kind::Rgb},
    {"raster/rgba32.bmp", IMAGE_FORMAT_BMP, 32, Kind::Rgba},
    {"raster/pal8.bmp", IMAGE_FORMAT_BMP, 8, Kind::Pal256},
    {"raster/pal4.bmp", IMAGE_FORMAT_BMP, 4, Kind::Pal16},
    {"raster/pal1.bmp", IMAGE_FORMAT_BMP, 1, Kind::Mono},
    {"raster/rle8.bmp", IMAGE_FORMAT_BMP, 8, Kind::Pal256},
    {"raster/rle4.bmp", IMAGE_FORMAT_BMP, 4, Kind::Pal16},
    {"raster/mask16.ico", IMAGE_FORMAT_ICO, 32, Kind::Pal16, -1, 0, true},
    {"raster/two.ico", IMAGE_FORMAT_ICO, 32, Kind::Rgba},
    {"raster/png.ico", IMAGE_FORMAT_ICO, 32, Kind::Rgba},
    {"raster/rgb24.tga", IMAGE_FORMAT_TGA, 24, Kind::Rgb},
    {"raster/rgba32_rle.tga", IMAGE_FORMAT_TGA, 32, Kind::Rgba},
    {"raster/pal8_rle.tga", IMAGE_FORMAT_TGA, 8, Kind::Pal256},
    {"raster/grey.tga", IMAGE_FORMAT_TGA, 8, Kind::Grey},
    {"raster/pal8.pcx", IMAGE_FORMAT_PCX, 8, Kind::Pal256},
    {"raster/rgb24.pcx", IMAGE_FORMAT_PCX, 24, Kind::Rgb},
    {"raster/mono.pcx", IMAGE_FORMAT_PCX, 1, Kind::Mono},
    {"raster/ega16.pcx", IMAGE_FORMAT_PCX, 4, Kind::Pal16},
    {"raster/mono.wbmp", IMAGE_FORMAT_WBMP, 1, Kind::Mono},
    {"raster/p1.pbm", IMAGE_FORMAT_PNM, 1, Kind::Mono},
    {"raster/p2.pgm", IMAGE_FORMAT_PNM, 8, Kind::Grey},
    {"raster/p3.ppm", IMAGE_FORMAT_PNM, 24, Kind::Rgb},
    {"raster/p4.pbm", IMAGE_FORMAT_PNM, 1, Kind::Mono},
    {"raster/p5.pgm", IMAGE_FORMAT_PNM, 8, Kind::Grey},
    {"raster/p5_16.pgm", IMAGE_FORMAT_PNM, 8, Kind::Grey},
    {"raster/p6.ppm", IMAGE_FORMAT_PNM, 24, Kind::Rgb},
    {"raster/grey8.pgx", IMAGE_FORMAT_PGX, 8, Kind::Grey},
    {"raster/grey12_lm.pgx", IMAGE_FORMAT_PGX, 8, Kind::Grey, -1, 1},
    {"raster/pal8.ras", IMAGE_FORMAT_RAS, 8, Kind::Pal256},
    {"raster/rgb24.ras", IMAGE_FORMAT_RAS, 24, Kind::Rgb},
    {"raster/blocks24_rle.ras", IMAGE_FORMAT_RAS, 24, Kind::GreyBlocks},
    {"raster/mono.ras", IMAGE_FORMAT_RAS, 1, Kind::Mono},
    {"raster/xrgb32.ras", IMAGE_FORMAT_RAS, 24, Kind::Rgb},
    {"gif/pal16.gif", IMAGE_FORMAT_GIF, 4, Kind::Pal16},
    {"gif/trans.gif", IMAGE_FORMAT_GIF, 4, Kind::Pal16, -1, 0, true},
    {"gif/frames.gif", IMAGE_FORMAT_GIF, 4, Kind::Pal16, 0},
    {"gif/frames.gif", IMAGE_FORMAT_GIF, 32, Kind::Pal16Next, 1}, // later frames are composed in 32 bits
    {"gif/interlaced.gif", IMAGE_FORMAT_GIF, 8, Kind::Pal256},
    {"tiff/rgb_lzw.tif", IMAGE_FORMAT_TIFF, 24, Kind::Rgb},
    {"tiff/rgba_deflate.tif", IMAGE_FORMAT_TIFF, 32, Kind::Rgba},
    {"tiff/pal8_packbits.tif", IMAGE_FORMAT_TIFF, 8, Kind::Pal256},
    {"tiff/mono_g4.tif", IMAGE_FORMAT_TIFF, 1, Kind::Mono},
    {"tiff/grey.tif", IMAGE_FORMAT_TIFF, 8, Kind::Grey},
    {"tiff/rgb16.tif", IMAGE_FORMAT_TIFF, 24, Kind::Rgb},
    {"tiff/pages.tif", IMAGE_FORMAT_TIFF, 4, Kind::Pal16, 0},
    {"tiff/pages.tif", IMAGE_FORMAT_TIFF, 4, Kind::Pal16Next, 1},
    {"tiff/tiled.tif", IMAGE_FORMAT_TIFF, 24, Kind::Rgb},
    {"tiff/blocks_jpeg.tif", IMAGE_FORMAT_TIFF, 24, Kind::Blocks, -1, 12},
    {"jpegpng/rgb.png", IMAGE_FORMAT_PNG, 24, Kind::Rgb},
    {"jpegpng/rgba.png", IMAGE_FORMAT_PNG, 32, Kind::Rgba},
    {"jpegpng/pal16.png", IMAGE_FORMAT_PNG, 8, Kind::Pal16},
    {"jpegpng/trans.png", IMAGE_FORMAT_PNG, 8, Kind::Pal16, -1, 0, true},
    {"jpegpng/grey16.png", IMAGE_FORMAT_PNG, 8, Kind::Grey},
    {"jpegpng/blocks.jpg", IMAGE_FORMAT_JPEG, 24, Kind::Blocks, -1, 12},
    {"jpegpng/grey.jpg", IMAGE_FORMAT_JPEG, 8, Kind::GreyBlocks, -1, 8},
    {"jp2/rgb.jp2", IMAGE_FORMAT_JP2, 24, Kind::Rgb},
    {"jp2/rgba.jp2", IMAGE_FORMAT_JP2, 32, Kind::Rgba},
    {"jp2/rgb.jpc", IMAGE_FORMAT_JPC, 24, Kind::Rgb},
    {"jp2/grey.jpc", IMAGE_FORMAT_JPC, 8, Kind::Grey},
};

class FixtureTest : public testing::TestWithParam<FixtureCase>
{
};

TEST_P(FixtureTest, DecodesToTheExpectedPixels)
{
    const FixtureCase& c = GetParam();
    const QString path = kFixtures + c.file;
    const std::string what = std::string(c.file) + " frame " + std::to_string(c.frame);
    // The file is loaded twice, by its own id and by detection, and both must give the same type,
    // depth and pixels.
    for (int format : {c.format, int(IMAGE_FORMAT_UNKNOWN)}) {
        // TGA and WBMP carry no signature: only their own id reads them.
        if (format == IMAGE_FORMAT_UNKNOWN && (c.format == IMAGE_FORMAT_TGA || c.format == IMAGE_FORMAT_WBMP))
            continue;
        CxImage image;
        // The frame has to be chosen before the load, which reads it.
        image.SetFrame(c.frame);
        ASSERT_TRUE(image.Load(path, format)) << what << ": " << image.GetLastError().toStdString();
        EXPECT_EQ(image.GetType(), c.format) << what;
        EXPECT_EQ(image.GetBpp(), c.bpp) << what;
        ExpectPicture(image, c.kind, c.tolerance, c.transparentCorner, what);
    }
    CImageInfo info;
    QString error;
    // ReadInfo has no frame argument, so for files with several pictures the size it reports need
    // not be that of the chosen frame. The width is therefore just required to be positive.
    ASSERT_TRUE(CxImage::ReadInfo(path, c.format, info, &error)) << what << ": " << error.toStdString();
    EXPECT_EQ(info.format, c.format);
    EXPECT_GT(info.width, 0);
    EXPECT_TRUE(IsReadableImageFile(path) || c.format == IMAGE_FORMAT_TGA || c.format == IMAGE_FORMAT_WBMP)
        << what;
}

// Where a JPEG's first scan begins: past its header, it decodes what it holds.
qsizetype JpegFirstScanStart(const QByteArray& bytes)
{
    // The search starts after the two-byte start marker and looks for FF DA, the start of a scan.
    // The two bytes behind it are a big-endian length that includes itself. A marker at 600 with
    // length 12 puts the scan data at 600 + 2 + 12 = 614. The bound i + 3 keeps the length inside
    // the array, and a file without a scan gives its full size.
    for (qsizetype i = 2; i + 3 < bytes.size(); ++i)
        if (uchar(bytes[i]) == 0xFF && uchar(bytes[i + 1]) == 0xDA)
            return i + 2 + ((uchar(bytes[i + 2]) << 8) | uchar(bytes[i + 3]));
    return bytes.size();
}

// Truncated copies never crash and fail with a message; a copy cut in half always fails, but for
// a JPEG cut in its scans, which decodes at its full size.
TEST_P(FixtureTest, TruncatedCopiesFailCleanly)
{
    const FixtureCase& c = GetParam();
    const QByteArray bytes = ReadFixture(c.file);
    const bool jpeg = c.format == IMAGE_FORMAT_JPEG;
    // The intact file has to decode first: it proves the fixture and supplies the size that a
    // shortened JPEG must still report.
    CxImage whole;
    whole.SetFrame(c.frame);
    ASSERT_TRUE(whole.Decode(bytes, c.format)) << c.file;
    // The lengths run from 0 to one byte short of the file, so the complete file is not among
    // them.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        CxImage image;
        image.SetFrame(c.frame);
        if (image.Decode(bytes.left(n), c.format)) {
            // Success is accepted from half of the bytes on, since the data lost at the end may be
            // padding or a later frame. A JPEG may succeed once its header and the scan header are
            // complete.
            EXPECT_GE(n, jpeg ? JpegFirstScanStart(bytes) : bytes.size() / 2)
                << c.file << " decoded from " << n << " bytes";
            EXPECT_TRUE(image.IsValid());
            if (jpeg) {
                EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()),
                          QSize(whole.GetWidth(), whole.GetHeight()));
            }
            continue;
        }
        // For a JPEG this is the other half of the rule: a cut inside its scans must not fail. For
        // the other formats the condition holds for any n in this loop, so they may fail at any
        // length.
        EXPECT_LT(n, jpeg ? JpegFirstScanStart(bytes) : bytes.size())
            << c.file << " cut in its scans at " << n;
        // A failed decode leaves no partial picture behind, so a caller can rely on IsValid as
        // well as on the return value.
        EXPECT_FALSE(image.IsValid());
        EXPECT_FALSE(image.GetLastError().isEmpty()) << c.file << " cut at " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(AllFormats, FixtureTest, testing::ValuesIn(kFixtureCases));

// A JPEG cut in its scans, as a copy broken off: the lines it holds come back as written, the rest
// is one flat fill, as picture viewers show such a file.
TEST(JpegCutShort, KeepsTheLinesItHolds)
{
    {
        // The picture is tall, so half of its scan data ends well above the last row. The colours
        // change along both axes, which makes the flat fill easy to tell from real content.
        QImage source(64, 256, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, qRgb(x * 4, y % 256, 255 - x * 2));
        CxImage picture;
        ASSERT_TRUE(picture.CreateFromQImage(source));
        QByteArray bytes;
        ASSERT_TRUE(picture.Encode(bytes, IMAGE_FORMAT_JPEG));
        CxImage whole, cut;
        ASSERT_TRUE(whole.Decode(bytes, IMAGE_FORMAT_JPEG));
        const qsizetype scans = JpegFirstScanStart(bytes);
        ASSERT_LT(scans, bytes.size());
        // Cutting halfway between the start of the scan data and the end of the file keeps the
        // header whole and loses the lower lines.
        ASSERT_TRUE(cut.Decode(bytes.left(scans + (bytes.size() - scans) / 2), IMAGE_FORMAT_JPEG))
            << cut.GetLastError().toStdString();
        ASSERT_EQ(cut.GetWidth(), 64);
        ASSERT_EQ(cut.GetHeight(), 256);
        const QImage a = whole.ToDrawableImage(), b = cut.ToDrawableImage();
        // Row 3 lies in the part that survives. Both pictures come from the same bytes there, so
        // the pixels must be equal without a tolerance.
        for (int x = 0; x < 64; x += 9)
            EXPECT_EQ(b.pixel(x, 3), a.pixel(x, 3)) << "x " << x;
        // The last row is beyond the cut. Its pixels must all share one colour, and the intact
        // picture must differ from that colour at column 40, or the cut would not have reached
        // this row.
        const QRgb fill = b.pixel(0, 255);
        for (int x = 0; x < 64; x += 7)
            EXPECT_EQ(b.pixel(x, 255), fill) << "x " << x;
        EXPECT_NE(a.pixel(40, 255), fill);
    }
}

// Tiled TIFF pages of several tiles, written here because the committed fixture holds a single tile.
enum class TileKind
{
    Rgb,
    Rgba,
    Grey,
    Palette,
};

// The colour depends on both coordinates, so a tile in the wrong place shows. Within the sizes of
// kTiledCases, red is x * 6 up to 234 and green is y * 7 up to 217, neither of them wrapping, so
// these two alone tell the position of an RGB pixel.
QRgb TiledPixel(TileKind kind, int x, int y)
{
    const int v = (x * 5 + y * 3) % 256;
    switch (kind) {
    case TileKind::Rgb:
        return qRgb(x * 6 % 256, y * 7 % 256, (x * 3 + y * 5) % 256);
    case TileKind::Rgba: // 0 and faint alphas: colours survive only when read as stored
        return qRgba(x * 6 % 256, y * 7 % 256, (x * 3 + y * 5) % 256, (x * 7 + y * 3) % 256);
    case TileKind::Grey:
        return qRgb(v, v, v);
    case TileKind::Palette:
        // WriteTiled stores v as the index and builds its colour map with this same formula. The
        // two must change together.
        return qRgb(v, 255 - v, v * 7 % 256);
    }
    return 0;
}

struct TiledCase
{
    const char* name;
    TileKind kind;
    int compression;
    uint32_t width, height, tileWidth, tileHeight;
    // The depth expected after loading. Grey and palette pages have one sample per pixel in the
    // file but come back as 24 bits here.
    int bpp;
};

// 40 x 24 in 16 x 16 tiles: three by two, the last column and row overhanging the page.
const TiledCase kTiledCases[] = {
    {"rgb_none", TileKind::Rgb, COMPRESSION_NONE, 40, 24, 16, 16, 24},
    {"rgb_lzw", TileKind::Rgb, COMPRESSION_LZW, 40, 24, 16, 16, 24},
    {"rgb_none_fitting", TileKind::Rgb, COMPRESSION_NONE, 32, 32, 16, 16, 24},
    {"rgb_deflate_wide_tiles", TileKind::Rgb, COMPRESSION_ADOBE_DEFLATE, 33, 17, 32, 16, 24},
    {"rgba_none", TileKind::Rgba, COMPRESSION_NONE, 40, 24, 16, 16, 32},
    {"rgba_deflate_wide_tiles", TileKind::Rgba, COMPRESSION_ADOBE_DEFLATE, 33, 17, 32, 16, 32},
    {"grey_none", TileKind::Grey, COMPRESSION_NONE, 40, 24, 16, 16, 24},
    {"grey_lzw", TileKind::Grey, COMPRESSION_LZW, 40, 24, 16, 16, 24},
    {"palette_none", TileKind::Palette, COMPRESSION_NONE, 40, 24, 16, 16, 24},
    {"palette_packbits_wide_tiles", TileKind::Palette, COMPRESSION_PACKBITS, 33, 17, 32, 16, 24},
};

// The test framework finds this function by its name and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const TiledCase& c, std::ostream* os)
{
    *os << c.name;
}

// Returns nothing because ASSERT needs that. The caller wraps the call to stop when the file could
// not be written.
void WriteTiled(const QString& path, const TiledCase& c)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_TRUE(tif);
    // Palette pages have one sample as well: the index.
    const int samples = c.kind == TileKind::Rgb ? 3 : (c.kind == TileKind::Rgba ? 4 : 1);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, c.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, c.height);
    // TIFFSetField takes variable arguments, so the compiler cannot convert a value to the type a
    // tag wants. The casts state it here.
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(c.compression));
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, c.tileWidth);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, c.tileHeight);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 samples >= 3 ? PHOTOMETRIC_RGB
                              : (c.kind == TileKind::Palette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_MINISBLACK));
    if (c.kind == TileKind::Rgba) {
        // Unassociated alpha means that the colours are not multiplied by it, so even a pixel with
        // alpha 0 has a colour to be compared.
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // A TIFF colour map holds 16-bit values: 256 reds, then the greens, then the blues.
    // Multiplying by 257 spreads a byte over the full range, so 255 becomes 65535 and 0 stays 0.
    std::vector<uint16_t> map(3 * 256);
    if (c.kind == TileKind::Palette) {
        for (int i = 0; i < 256; ++i) {
            const QRgb colour = qRgb(i, 255 - i, i * 7 % 256);
            map[size_t(i)] = uint16_t(qRed(colour) * 257);
            map[size_t(256 + i)] = uint16_t(qGreen(colour) * 257);
            map[size_t(512 + i)] = uint16_t(qBlue(colour) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
    }
    // Tiles are stored whole, even at the edges. In a page 40 wide with 16-wide tiles, the third
    // column starts at 32 and has 8 real pixels per row, and the rest is padding.
    std::vector<uint8_t> tile(size_t(c.tileWidth) * c.tileHeight * size_t(samples));
    for (uint32_t top = 0; top < c.height; top += c.tileHeight)
        for (uint32_t left = 0; left < c.width; left += c.tileWidth) {
            std::fill(tile.begin(), tile.end(), uint8_t(0xA5)); // padding that must not show
            for (uint32_t y = top; y < std::min(top + c.tileHeight, c.height); ++y)
                for (uint32_t x = left; x < std::min(left + c.tileWidth, c.width); ++x) {
                    const QRgb colour = TiledPixel(c.kind, int(x), int(y));
                    // The offset is counted inside the tile. Pixel (35, 18) of an RGB page is in
                    // the tile at left 32, top 16, so it starts at byte (2 * 16 + 3) * 3 = 105.
                    uint8_t* p = tile.data() + ((y - top) * c.tileWidth + (x - left)) * size_t(samples);
                    // For grey and palette pages TiledPixel puts v in red, and v is the grey value
                    // or the palette index.
                    if (samples == 1) {
                        p[0] = uint8_t(qRed(colour));
                        continue;
                    }
                    p[0] = uint8_t(qRed(colour)), p[1] = uint8_t(qGreen(colour)),
                    p[2] = uint8_t(qBlue(colour));
                    if (samples == 4) p[3] = uint8_t(qAlpha(colour));
                }
            // The tile is addressed by the page coordinates of its corner. A negative result means
            // that writing failed.
            ASSERT_GE(TIFFWriteTile(tif, tile.data(), left, top, 0, 0), 0);
        }
    // Closing writes the page directory, without which the file cannot be loaded, so it has to
    // happen before the test opens the path.
    TIFFClose(tif);
}

class TiledTiffTest : public testing::TestWithParam<TiledCase>
{
};

TEST_P(TiledTiffTest, EveryTileLandsInItsPlace)
{
    const TiledCase& c = GetParam();
    const QString path = TempPath(QStringLiteral("tiled_%1.tif").arg(c.name));
    ASSERT_NO_FATAL_FAILURE(WriteTiled(path, c));
    CxImage image;
    ASSERT_TRUE(image.Load(path, IMAGE_FORMAT_TIFF)) << c.name << ": " << image.GetLastError().toStdString();
    EXPECT_EQ(image.GetBpp(), c.bpp);
    ASSERT_EQ(image.GetWidth(), int(c.width));
    ASSERT_EQ(image.GetHeight(), int(c.height));
    int wrong = 0;
    for (int y = 0; y < int(c.height); ++y)
        for (int x = 0; x < int(c.width); ++x) {
            const QRgb want = TiledPixel(c.kind, x, y), got = KitPixel(image, x, y);
            // For kinds without alpha the wanted colour has alpha 255, so the result is made
            // opaque before comparing. The RGBA kind has to match in all four channels.
            const bool same = c.kind == TileKind::Rgba ? got == want : (got | 0xFF000000) == want;
            // A misplaced tile would spoil hundreds of pixels. The first five are reported one by
            // one, while the counter goes on and gives the total below.
            if (!same && ++wrong <= 5)
                ADD_FAILURE() << c.name << " at " << x << "," << y << ": " << Hex(got) << " instead of "
                              << Hex(want);
        }
    EXPECT_EQ(wrong, 0) << c.name;
}

// The generator turns the case names into test names, so they must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TiledPages, TiledTiffTest, testing::ValuesIn(kTiledCases),
                         [](const testing::TestParamInfo<TiledCase>& info) { return info.param.name; });

TEST(ImageFrames, FrameCountsAndSelection)
{
    struct
    {
        const char* file;
        int frames;
    } cases[] = {{"gif/frames.gif", 2}, {"tiff/pages.tif", 2}, {"raster/two.ico", 2}, {"gif/pal16.gif", 1}};
    for (const auto& c : cases) {
        CxImage image;
        ASSERT_TRUE(image.Load(kFixtures + c.file, IMAGE_FORMAT_UNKNOWN)) << c.file;
        EXPECT_EQ(image.GetNumFrames(), c.frames) << c.file;
        // Frames count from 0, so the number of frames is the first number past the end. Loading
        // it must fail instead of falling back to an existing frame.
        image.SetFrame(c.frames);
        EXPECT_FALSE(image.Load(kFixtures + c.file, IMAGE_FORMAT_UNKNOWN)) << c.file << " has no such frame";
        EXPECT_FALSE(image.GetLastError().isEmpty());
    }
    // The small first icon is still reachable by its number.
    CxImage icon;
    icon.SetFrame(0);
    ASSERT_TRUE(icon.Load(kFixtures + "raster/two.ico", IMAGE_FORMAT_ICO));
    EXPECT_EQ(icon.GetWidth(), 1);
    EXPECT_EQ(icon.GetHeight(), 1);
}

// Later frames are drawn over the earlier ones: a transparent pixel shows what was there, a frame
// disposed to the background leaves its area transparent for the next.
TEST(ImageFrames, FramesComposeOverTheEarlierOnes)
{
    using fixture::Index16;
    using fixture::Palette16;
    for (int frame : {1, 2}) {
        CxImage image;
        image.SetFrame(frame);
        ASSERT_TRUE(image.Load(kFixtures + "gif/delta.gif", IMAGE_FORMAT_GIF))
            << image.GetLastError().toStdString();
        EXPECT_EQ(image.GetNumFrames(), 3);
        ASSERT_EQ(image.GetWidth(), fixture::kWidth);
        for (int y = 0; y < fixture::kHeight; ++y)
            for (int x = 0; x < fixture::kWidth; ++x) {
                const QRgb got = KitPixel(image, x, y);
                // The expected picture is built in layers, and later lines override earlier ones.
                // Pixel (4, 1) has index 9: frame 1 shows entry 10 there, and in frame 2 the pixel
                // is cleared to 0, which is transparent black. Pixel (3, 0) is transparent in
                // frame 1 and shows the first frame's colour.
                QRgb want = Palette16(Index16(x, y));
                if (x >= 3 && !(x == 3 && y == 0)) want = Palette16((Index16(x, y) + 1) % 16);
                if (frame == 2 && x >= 3) want = 0; // frame 1's area went back to the background
                // Frame 2 paints this one corner itself, and what it does not cover comes from the
                // frames before.
                if (frame == 2 && x == 0 && y == 0) want = Palette16(7);
                // Comparing the texts includes alpha and makes a failure readable as a colour.
                EXPECT_EQ(Hex(got), Hex(want)) << "frame " << frame << " at " << x << "," << y;
            }
    }
}

// One pass gives every frame exactly as loading it by its number does.
TEST(ImageFrames, AllFramesInOnePassMatchEachFrameLoadedAlone)
{
    for (const char* file :
         {"gif/delta.gif", "gif/frames.gif", "gif/trans.gif", "tiff/pages.tif", "raster/two.ico"}) {
        std::vector<CxImage> frames;
        // A successful load must clear the text that was there before, so that an empty error can
        // be taken as success.
        QString error = "stale";
        ASSERT_TRUE(CxImage::LoadAllFrames(kFixtures + file, IMAGE_FORMAT_UNKNOWN, frames, &error)) << file;
        EXPECT_TRUE(error.isEmpty());
        CxImage first;
        ASSERT_TRUE(first.Load(kFixtures + file, IMAGE_FORMAT_UNKNOWN));
        // An ordinary load reports the number of frames in the file, and the single pass must
        // deliver that many.
        ASSERT_EQ(int(frames.size()), first.GetNumFrames()) << file;
        for (int i = 0; i < int(frames.size()); ++i) {
            CxImage alone;
            // A fresh image per frame makes sure that nothing carries over from the frame loaded
            // before it.
            alone.SetFrame(i);
            ASSERT_TRUE(alone.Load(kFixtures + file, IMAGE_FORMAT_UNKNOWN)) << file << " frame " << i;
            const CxImage& got = frames[size_t(i)];
            EXPECT_EQ(got.GetFrame(), i);
            EXPECT_EQ(got.GetNumFrames(), alone.GetNumFrames()) << file << " frame " << i;
            EXPECT_EQ(got.GetType(), alone.GetType());
            EXPECT_EQ(got.GetBpp(), alone.GetBpp()) << file << " frame " << i;
            EXPECT_EQ(got.GetTransIndex(), alone.GetTransIndex()) << file << " frame " << i;
            EXPECT_TRUE(got.Pixels() == alone.Pixels()) << file << " frame " << i;
        }
    }
}

TEST(ImageFrames, AllFramesOfDamagedOrOversizedFiles)
{
    const QByteArray gif = ReadFixture("gif/delta.gif");
    struct
    {
        int cut;    // bytes dropped from the end
        // Losing 4 bytes damages the third frame, and the two before it are still delivered.
        // Keeping just the first 20 bytes, or none, leaves no complete frame and the load fails.
        int frames; // 0: the load fails
    } cases[] = {{4, 2}, {int(gif.size()) - 20, 0}, {int(gif.size()), 0}};
    for (const auto& c : cases) {
        const QString path = TempPath("allframes_cut.gif");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(gif.left(gif.size() - c.cut));
        out.close();
        // The list starts with one image in it, so the count below also shows that old content is
        // removed, even when the load fails.
        std::vector<CxImage> frames(1);
        QString error;
        EXPECT_EQ(CxImage::LoadAllFrames(path, IMAGE_FORMAT_GIF, frames, &error), c.frames > 0) << c.cut;
        EXPECT_EQ(int(frames.size()), c.frames) << c.cut;
        EXPECT_EQ(error.isEmpty(), c.frames > 0) << c.cut;
        for (const CxImage& frame : frames)
            EXPECT_EQ(frame.GetNumFrames(), c.frames);
    }
    std::vector<CxImage> frames;
    QString error;
    EXPECT_FALSE(CxImage::LoadAllFrames(kFixtures + "missing.gif", IMAGE_FORMAT_GIF, frames, &error));
    EXPECT_FALSE(error.isEmpty());

    // Each frame fits the pixel bound, all three together do not.
    SetDecodePixelLimit(int64_t(fixture::kWidth) * fixture::kHeight * 2);
    // The limit is 5 * 3 * 2 = 30 pixels. One frame has 15 and passes, but three frames kept
    // together have 45 and are refused.
    CxImage last;
    last.SetFrame(2);
    EXPECT_TRUE(last.Load(kFixtures + "gif/delta.gif", IMAGE_FORMAT_GIF));
    EXPECT_FALSE(CxImage::LoadAllFrames(kFixtures + "gif/delta.gif", IMAGE_FORMAT_GIF, frames, &error));
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(error.contains("too many pixels")) << error.toStdString();
    // The limit outlives this test. Setting it to 0 lifts the bound of 30 pixels, which would make
    // the larger pictures of later tests fail.
    SetDecodePixelLimit(0);
}

// Headers claiming 16384 x 16384 (or sizes that overflow) are refused before any buffer is made.
TEST(HostileFiles, HugeSizesAreRefused)
{
    struct
    {
        const char* file;
        int format;
        // False marks files that are refused for another reason than the size limit. They still
        // need a message, but its wording is not checked.
        bool tooLarge; // the message names the size
    } cases[] = {
        {"raster/bad_huge.bmp", IMAGE_FORMAT_BMP, true},
        {"raster/bad_width.bmp", IMAGE_FORMAT_BMP, false},
        {"raster/bad_huge.ico", IMAGE_FORMAT_ICO, true},
        {"raster/bad_huge.tga", IMAGE_FORMAT_TGA, true},
        {"raster/bad_huge.pcx", IMAGE_FORMAT_PCX, true},
        {"raster/bad_huge.wbmp", IMAGE_FORMAT_WBMP, true},
        {"raster/bad_huge.ppm", IMAGE_FORMAT_PNM, true},
        {"raster/bad_overflow.ppm", IMAGE_FORMAT_PNM, false},
        {"raster/bad_huge.pgx", IMAGE_FORMAT_PGX, true},
        {"raster/bad_huge.ras", IMAGE_FORMAT_RAS, true},
        {"gif/bad_huge.gif", IMAGE_FORMAT_GIF, true},
        {"tiff/bad_huge.tif", IMAGE_FORMAT_TIFF, true},
        {"jpegpng/bad_huge.png", IMAGE_FORMAT_PNG, true},
        {"jpegpng/bad_huge.jpg", IMAGE_FORMAT_JPEG, true},
        {"jp2/bad_huge.jp2", IMAGE_FORMAT_JP2, true},
        {"jp2/bad_huge.jpc", IMAGE_FORMAT_JPC, true},
    };
    for (const auto& c : cases) {
        CxImage image;
        EXPECT_FALSE(image.Load(kFixtures + c.file, c.format)) << c.file;
        EXPECT_FALSE(image.IsValid());
        const std::string error = image.GetLastError().toStdString();
        EXPECT_FALSE(error.empty()) << c.file;
        if (c.tooLarge) {
            EXPECT_NE(error.find("too large"), std::string::npos) << c.file << ": " << error;
        }
        // The refusal must already happen when just the header is read, so code that asks for the
        // size or tests for readability turns the file down as well.
        CImageInfo info;
        EXPECT_FALSE(CxImage::ReadInfo(kFixtures + c.file, c.format, info)) << c.file;
        EXPECT_FALSE(IsReadableImageFile(kFixtures + c.file)) << c.file;
    }
}

TEST(HostileFiles, MetafilesAreRefusedWithAMessage)
{
    // The file is found to be a metafile by detection, and the message has to say so instead of
    // reporting an unknown format.
    CxImage image;
    EXPECT_FALSE(image.Load(kFixtures + "raster/refused.wmf", IMAGE_FORMAT_UNKNOWN));
    EXPECT_EQ(image.GetLastError(),
              QStringLiteral("WMF/EMF: Windows metafiles cannot be read by this program"));
    EXPECT_FALSE(IsReadableImageFile(kFixtures + "raster/refused.wmf"));
}

TEST(HostileFiles, MissingAndEmptyFiles)
{
    CxImage image;
    EXPECT_FALSE(image.Load(TempPath("does-not-exist.png"), IMAGE_FORMAT_PNG));
    EXPECT_FALSE(image.GetLastError().isEmpty());
    // Runs over all the formats, including those without a signature and the metafiles. Three zero
    // bytes are a separate case from no bytes, as they get past a check for emptiness.
    for (int format = 1; format < IMAGE_FORMAT_COUNT; ++format) {
        EXPECT_FALSE(image.Decode(QByteArray(), format)) << format;
        EXPECT_FALSE(image.Decode(QByteArray(3, '\0'), format)) << format;
        EXPECT_FALSE(image.GetLastError().isEmpty()) << format;
    }
}

// --- round trips -------------------------------------------------------------------------------
enum class Source
{
    Rgb,
    Rgba,
    Pal16,
    Pal256,
    Mono,
    Blocks
};

CxImage MakeSource(Source source)
{
    CxImage image;
    // Translates to the fixture kind so that the true-colour path at the end can take its pixels
    // from Expected. The indexed sources are built by hand, since they must keep their palette.
    const Kind kind = source == Source::Rgb      ? Kind::Rgb
                      : source == Source::Rgba   ? Kind::Rgba
                      : source == Source::Pal16  ? Kind::Pal16
                      : source == Source::Pal256 ? Kind::Pal256
                      : source == Source::Mono   ? Kind::Mono
                                                 : Kind::Blocks;
    const int w = source == Source::Blocks ? fixture::kBlockSide : fixture::kWidth;
    const int h = source == Source::Blocks ? fixture::kBlockSide : fixture::kHeight;
    if (source == Source::Pal16 || source == Source::Pal256 || source == Source::Mono) {
        const int entries = source == Source::Pal16 ? 16 : (source == Source::Mono ? 2 : 256);
        // The indexed pictures are first made with one byte per pixel, which allows plain writes
        // to a row. The largest Pal256 index is 14 * 17 = 238, so it fits both the byte and the
        // 256 entries.
        QImage px(w, h, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < entries; ++i)
            table.append(source == Source::Pal16    ? fixture::Palette16(i)
                         : source == Source::Pal256 ? fixture::Palette256(i)
                                                    : (i ? qRgb(255, 255, 255) : qRgb(0, 0, 0)));
        px.setColorTable(table);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px.scanLine(y)[x] = uint8_t(source == Source::Pal16    ? fixture::Index16(x, y)
                                            : source == Source::Pal256 ? fixture::Index256(x, y)
                                                                       : ((x + y) % 2 == 0 ? 1 : 0));
        image.CreateFromQImage(px);
        // Brings the picture to the depth that the format under test should see: 4 bits for 16
        // colours and 1 bit for black and white. It comes after the pixels are set.
        image.SetBpp(source == Source::Pal16 ? 4 : (source == Source::Mono ? 1 : 8));
        return image;
    }
    // The source with alpha needs a format that stores colour and alpha unmultiplied, as colours
    // at low alpha would otherwise lose precision.
    QImage px(w, h, kind == Kind::Rgba ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.setPixel(x, y, fixture::Expected(kind, x, y));
    image.CreateFromQImage(px);
    return image;
}

int Grey(QRgb c)
{
    // The weights add up to 1000, and the 500 rounds to nearest. For the colour (40, 30, 250) the
    // sum is 11960 + 17610 + 28500 = 58070, which gives 58.
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114 + 500) / 1000;
}

// What a format gives back for one source pixel.
QRgb AfterRoundTrip(int format, Source source, QRgb c)
{
    // The order of the tests below matters. The formats that reduce colour to grey or to black and
    // white are handled first, whatever the source. Then a source with alpha passes unchanged
    // where the format stores alpha, and the rest comes back opaque. GIF transparency is dealt
    // with by the caller.
    const bool keepsAlpha = format == IMAGE_FORMAT_BMP || format == IMAGE_FORMAT_ICO ||
                            format == IMAGE_FORMAT_TGA || format == IMAGE_FORMAT_PCX ||
                            format == IMAGE_FORMAT_TIFF || format == IMAGE_FORMAT_PNG ||
                            format == IMAGE_FORMAT_JP2 || format == IMAGE_FORMAT_JPC;
    if (format == IMAGE_FORMAT_PGX) return qRgb(Grey(c), Grey(c), Grey(c));
    if (format == IMAGE_FORMAT_WBMP) return Grey(c) >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    if (source == Source::Rgba && keepsAlpha) return c;
    return c | 0xFF000000u;
}

struct RoundTrip
{
    int format;
    Source source;
    // Tells whether the result still has a palette, which depends on the format as much as on the
    // source: GIF makes one from true colour, while ICO and PNM give up the one of a 16-colour
    // picture.
    bool staysIndexed;
    int tolerance = 0;
};

// JPEG appears with the flat blocks alone, because its loss would spoil the small patterns. The
// other rows have tolerance 0, JPEG 2000 included, so these writers must keep each colour that
// AfterRoundTrip predicts.
const RoundTrip kRoundTrips[] = {
    {IMAGE_FORMAT_BMP, Source::Rgb, false},         {IMAGE_FORMAT_BMP, Source::Rgba, false},
    {IMAGE_FORMAT_BMP, Source::Pal16, true},        {IMAGE_FORMAT_BMP, Source::Pal256, true},
    {IMAGE_FORMAT_BMP, Source::Mono, true},         {IMAGE_FORMAT_GIF, Source::Rgb, true},
    {IMAGE_FORMAT_GIF, Source::Rgba, true},         {IMAGE_FORMAT_GIF, Source::Pal16, true},
    {IMAGE_FORMAT_GIF, Source::Pal256, true},       {IMAGE_FORMAT_GIF, Source::Mono, true},
    {IMAGE_FORMAT_JPEG, Source::Blocks, false, 12}, {IMAGE_FORMAT_PNG, Source::Rgb, false},
    {IMAGE_FORMAT_PNG, Source::Rgba, false},        {IMAGE_FORMAT_PNG, Source::Pal16, true},
    {IMAGE_FORMAT_PNG, Source::Pal256, true},       {IMAGE_FORMAT_ICO, Source::Rgb, false},
    {IMAGE_FORMAT_ICO, Source::Rgba, false},        {IMAGE_FORMAT_ICO, Source::Pal16, false},
    {IMAGE_FORMAT_TIFF, Source::Rgb, false},        {IMAGE_FORMAT_TIFF, Source::Rgba, false},
    {IMAGE_FORMAT_TIFF, Source::Pal256, true},      {IMAGE_FORMAT_TIFF, Source::Pal16, true},
    {IMAGE_FORMAT_TGA, Source::Rgb, false},         {IMAGE_FORMAT_TGA, Source::Rgba, false},
    {IMAGE_FORMAT_TGA, Source::Pal256, true},       {IMAGE_FORMAT_TGA, Source::Blocks, false},
    {IMAGE_FORMAT_PCX, Source::Rgb, false},         {IMAGE_FORMAT_PCX, Source::Rgba, false},
    {IMAGE_FORMAT_PCX, Source::Pal256, true},       {IMAGE_FORMAT_PCX, Source::Blocks, false},
    {IMAGE_FORMAT_WBMP, Source::Mono, true},        {IMAGE_FORMAT_WBMP, Source::Rgb, true},
    {IMAGE_FORMAT_JP2, Source::Rgb, false},         {IMAGE_FORMAT_JP2, Source::Rgba, false},
    {IMAGE_FORMAT_JPC, Source::Rgb, false},         {IMAGE_FORMAT_JPC, Source::Blocks, false},
    {IMAGE_FORMAT_PGX, Source::Pal256, true},       {IMAGE_FORMAT_PGX, Source::Rgb, true},
    {IMAGE_FORMAT_PNM, Source::Rgb, false},         {IMAGE_FORMAT_PNM, Source::Mono, true},
    {IMAGE_FORMAT_PNM, Source::Pal16, false},       {IMAGE_FORMAT_RAS, Source::Rgb, false},
    {IMAGE_FORMAT_RAS, Source::Pal256, true},       {IMAGE_FORMAT_RAS, Source::Pal16, true},
};

class RoundTripTest : public testing::TestWithParam<RoundTrip>
{
};

TEST_P(RoundTripTest, WritesWhatItReads)
{
    const RoundTrip& c = GetParam();
    const CxImage source = MakeSource(c.source);
    QByteArray bytes;
    ASSERT_TRUE(source.Encode(bytes, c.format))
        << ImageFormatName(c.format) << ": " << source.GetLastError().toStdString();
    CxImage back;
    ASSERT_TRUE(back.Decode(bytes, c.format))
        << ImageFormatName(c.format) << ": " << back.GetLastError().toStdString();
    ASSERT_EQ(back.GetWidth(), source.GetWidth());
    ASSERT_EQ(back.GetHeight(), source.GetHeight());
    EXPECT_EQ(back.IsIndexed(), c.staysIndexed) << ImageFormatName(c.format);
    // BMP is written at the depth of the source, so 1, 4, 8, 24 and 32 bits must come back the
    // same. Other formats may pick another depth.
    if (c.format == IMAGE_FORMAT_BMP) {
        EXPECT_EQ(back.GetBpp(), source.GetBpp());
    }
    const int h = source.GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < source.GetWidth(); ++x) {
            // The expectation starts from the source image as the kit holds it, not from the
            // fixture formula, so both sides are read in the same way.
            const QRgb want = AfterRoundTrip(c.format, c.source, KitPixel(source, x, y));
            const QRgb got = KitPixel(back, x, y);
            // GIF keeps transparency as an index: alpha below 128 reads back transparent.
            if (c.format == IMAGE_FORMAT_GIF && c.source == Source::Rgba &&
                qAlpha(KitPixel(source, x, y)) < 128) {
                // The source's alpha is x * 60 + y * 5. Pixel (2, 1) has 125 and must be
                // transparent, while (2, 2) has 130 and must keep its colour.
                EXPECT_TRUE(back.IsTransparent(x, h - 1 - y)) << x << "," << y;
                continue;
            }
            const int half = fixture::kBlockSide / 2;
            if (c.tolerance && (x % half < 2 || x % half > half - 3 || y % half < 2 || y % half > half - 3))
                continue;
            EXPECT_TRUE(Near(got, want, c.tolerance)) << ImageFormatName(c.format) << " at " << x << "," << y
                                                      << ": " << Hex(got) << " instead of " << Hex(want);
            // A format that drops alpha is checked as well: KitPixel then gives 255, which is also
            // what AfterRoundTrip expects.
            if (back.AlphaIsValid() || c.source == Source::Rgba) {
                EXPECT_EQ(qAlpha(got), qAlpha(want)) << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(WritableFormats, RoundTripTest, testing::ValuesIn(kRoundTrips));

TEST(ImageFiles, SaveReplacesTheFileAndFailsCleanly)
{
    const QString path = TempPath("saved.bmp");
    // A file left by an earlier run would hide a save that wrote nothing.
    QFile::remove(path);
    const CxImage source = MakeSource(Source::Rgb);
    ASSERT_TRUE(source.Save(path, IMAGE_FORMAT_BMP)) << source.GetLastError().toStdString();
    CxImage back;
    ASSERT_TRUE(back.Load(path, IMAGE_FORMAT_UNKNOWN));
    EXPECT_EQ(back.GetType(), IMAGE_FORMAT_BMP);
    // The bottom right pixel shows that the rows came back in the right order and that the file is
    // complete.
    EXPECT_EQ(KitPixel(back, 4, 2), fixture::Colour(4, 2));
    EXPECT_FALSE(source.Save(TempPath("no/such/folder/x.bmp"), IMAGE_FORMAT_BMP));
    EXPECT_FALSE(source.GetLastError().isEmpty());
    // This attempt goes to the path of the good file, and so does the next one with an empty
    // image. Neither may damage it, which the load at the end confirms.
    EXPECT_FALSE(source.Save(path, IMAGE_FORMAT_WMF));
    EXPECT_FALSE(CxImage().Save(path, IMAGE_FORMAT_BMP));
    // An icon side is limited to 256 pixels, and 300 exceeds it.
    CxImage big(300, 20, 24);
    EXPECT_FALSE(big.Save(TempPath("big.ico"), IMAGE_FORMAT_ICO));
    ASSERT_TRUE(back.Load(path, IMAGE_FORMAT_BMP)) << "a failed save leaves the old file";
}

// --- reduced loads -----------------------------------------------------------------------------
QString WritePicture(const QString& name, int w, int h, int format)
{
    // Red grows from left to right and green from top to bottom, while blue stays at 128. The
    // centre is near (127, 127, 128) at any size, so a reduced copy can be checked without a
    // reference picture.
    QImage px(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    CxImage image;
    image.CreateFromQImage(px);
    const QString path = TempPath(name);
    EXPECT_TRUE(image.Save(path, format)) << image.GetLastError().toStdString();
    return path;
}

TEST(ReducedLoad, FitsInsideAndKeepsTheAspect)
{
    const QString jpeg = WritePicture("reduce.jpg", 1600, 1200, IMAGE_FORMAT_JPEG);
    const QString png = WritePicture("reduce.png", 1600, 1200, IMAGE_FORMAT_PNG);
    struct
    {
        QSize max;
        ImageFit fit;
        QSize want;
    } cases[] = {
        {QSize(720, 480), ImageFit::Inside, QSize(640, 480)},
        {QSize(80, 60), ImageFit::Inside, QSize(80, 60)},
        {QSize(100, 1000), ImageFit::Inside, QSize(100, 75)},
        {QSize(4000, 4000), ImageFit::Inside, QSize(1600, 1200)}, // never enlarged
        {QSize(333, 111), ImageFit::Exact, QSize(333, 111)},
    };
    for (const QString& path : {jpeg, png})
        for (const auto& c : cases) {
            CxImage image;
            CImageInfo info;
            ASSERT_TRUE(image.LoadWithMaxSize(path, IMAGE_FORMAT_UNKNOWN, c.max, c.fit, &info))
                << image.GetLastError().toStdString();
            EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), c.want) << path.toStdString();
            // The info keeps the size of the file's own picture, whatever the size of the reduced
            // one.
            EXPECT_EQ(QSize(info.width, info.height), QSize(1600, 1200));
            EXPECT_EQ(image.GetBpp(), 24);
            // The gradient survives the reduction: the centre is mid-way on both axes.
            const RGBQUAD centre = image.GetPixelColor(image.GetWidth() / 2, image.GetHeight() / 2);
            EXPECT_NEAR(centre.rgbRed, 128, 12);
            EXPECT_NEAR(centre.rgbGreen, 128, 12);
            EXPECT_NEAR(centre.rgbBlue, 128, 12);
        }
    CxImage image;
    // A box without width is refused. The load of the oversized file below shows that asking for a
    // small result does not get round the size limit.
    EXPECT_FALSE(image.LoadWithMaxSize(jpeg, IMAGE_FORMAT_JPEG, QSize(0, 10)));
    EXPECT_FALSE(
        image.LoadWithMaxSize(kFixtures + "jpegpng/bad_huge.jpg", IMAGE_FORMAT_JPEG, QSize(720, 480)));
}

// JPEG 2000 drops resolution levels it does not need; the result is the same size and picture.
TEST(ReducedLoad, Jpeg2000DropsResolutionLevels)
{
    const QString path = WritePicture("reduce.jp2", 256, 192, IMAGE_FORMAT_JP2);
    // The first box is an eighth, so three halvings reach it exactly. The second needs 100 x 75,
    // which lies between the half of 128 x 96 and the quarter of 64 x 48, so dropping levels
    // cannot be enough and scaling must follow. The last asks for the full size.
    for (QSize max : {QSize(32, 24), QSize(100, 100), QSize(256, 192)}) {
        CxImage image;
        CImageInfo info;
        ASSERT_TRUE(image.LoadWithMaxSize(path, IMAGE_FORMAT_JP2, max, ImageFit::Inside, &info))
            << image.GetLastError().toStdString();
        const QSize want = QSize(256, 192).scaled(max, Qt::KeepAspectRatio);
        EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), want);
        EXPECT_EQ(QSize(info.width, info.height), QSize(256, 192));
        const RGBQUAD centre = image.GetPixelColor(image.GetWidth() / 2, image.GetHeight() / 2);
        EXPECT_NEAR(centre.rgbRed, 128, 12);
        EXPECT_NEAR(centre.rgbGreen, 128, 12);
        // Blue is constant in the picture, so neither scaling nor a small shift can change it
        // much, and the tolerance is tighter.
        EXPECT_NEAR(centre.rgbBlue, 128, 2);
    }
}

TEST(ReducedLoad, PaletteAndTransparentPicturesBecomeTrueColour)
{
    CxImage image;
    // The box is larger than the 5 x 3 pictures, so nothing is scaled, but the result is true
    // colour all the same. A transparent index needs an alpha channel and gives 32 bits; a plain
    // palette gives 24.
    ASSERT_TRUE(image.LoadWithMaxSize(kFixtures + "gif/trans.gif", IMAGE_FORMAT_GIF, QSize(100, 100)));
    EXPECT_EQ(image.GetBpp(), 32);
    EXPECT_TRUE(image.IsTransparent(0, image.GetHeight() - 1));
    ASSERT_TRUE(image.LoadWithMaxSize(kFixtures + "raster/pal8.bmp", IMAGE_FORMAT_BMP, QSize(100, 100)));
    EXPECT_EQ(image.GetBpp(), 24);
    EXPECT_EQ(KitPixel(image, 1, 1), fixture::Palette256(fixture::Index256(1, 1)));
}

// Headers are read from the head of big files where they sit there, and from the whole file where
// they do not (a TIFF directory at the end, a GIF's frame count, sizes checked against the data).
TEST(ImageFormats, HeaderOfBigFiles)
{
    QImage px(600, 500, QImage::Format_RGB32);
    // A fixed seed gives the same noise in each run. Noise hardly compresses, which keeps even the
    // packed formats above the size required below.
    uint32_t seed = 1;
    for (int y = 0; y < px.height(); ++y)
        for (int x = 0; x < px.width(); ++x) {
            // The unsigned product wraps round by definition. The shift drops the lowest bits and
            // leaves 24 bits of colour.
            seed = seed * 1103515245u + 12345u;
            px.setPixel(x, y, seed >> 8);
        }
    CxImage image;
    image.CreateFromQImage(px);
    for (int format : {IMAGE_FORMAT_BMP, IMAGE_FORMAT_TIFF, IMAGE_FORMAT_TGA, IMAGE_FORMAT_PNM,
                       IMAGE_FORMAT_GIF, IMAGE_FORMAT_PCX, IMAGE_FORMAT_RAS, IMAGE_FORMAT_PNG}) {
        // The name ends in the format's number, so the extension gives no hint and the id passed
        // in has to do.
        const QString path = TempPath(QStringLiteral("big.%1").arg(format));
        ASSERT_TRUE(image.Save(path, format)) << ImageFormatName(format);
        // Guards the premise: a smaller file would not test how the header of a big one is read.
        // The picture has 300000 pixels, so even one byte for each exceeds 262144.
        ASSERT_GT(QFileInfo(path).size(), 256 * 1024) << ImageFormatName(format);
        CImageInfo info;
        QString error;
        ASSERT_TRUE(CxImage::ReadInfo(path, format, info, &error))
            << ImageFormatName(format) << error.toStdString();
        EXPECT_EQ(QSize(info.width, info.height), QSize(600, 500)) << ImageFormatName(format);
        EXPECT_EQ(info.frames, 1) << ImageFormatName(format);
    }
}

// Loaders run on worker threads: the same files decode alike on several threads at once.
TEST(ImageFormats, DecodersRunOnSeveralThreadsAtOnce)
{
    // The files are read before the threads start, so the threads share nothing but bytes that no
    // one changes.
    std::vector<QByteArray> files;
    for (const FixtureCase& c : kFixtureCases)
        files.push_back(ReadFixture(c.file));
    // The threads count failures instead of asserting, and the main thread checks the sum once.
    // The counter is atomic because all of them add to it.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 5; ++round)
                for (size_t i = 0; i < files.size(); ++i) {
                    // Each decode has an image of its own, so a failure would point to state
                    // shared inside the decoders.
                    CxImage image;
                    image.SetFrame(kFixtureCases[i].frame);
                    if (!image.Decode(files[i], kFixtureCases[i].format) ||
                        image.GetBpp() != kFixtureCases[i].bpp)
                        ++failures;
                }
        });
    // The threads use the local lists and the counter by reference. They must have ended before
    // the counter is read and before these go out of scope.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
}

TEST(ImageFormats, DetectionBySignature)
{
    for (const FixtureCase& c : kFixtureCases) {
        const QByteArray bytes = ReadFixture(c.file);
        const ImageFormat detected = DetectImageFormat(
            reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
        // TGA and WBMP have no signature, so detection must answer 0 for them instead of guessing
        // another format.
        const int expected = c.format == IMAGE_FORMAT_TGA || c.format == IMAGE_FORMAT_WBMP ? 0 : c.format;
        EXPECT_EQ(int(detected), expected) << c.file;
    }
    EXPECT_STREQ(ImageFormatName(IMAGE_FORMAT_RAS), "Sun raster");
    // An id outside the table gives a fixed text, so the name can be printed without checking the
    // id.
    EXPECT_STREQ(ImageFormatName(99), "unknown");
}
} // namespace

namespace {
// More than 256 colours: GIF falls back to a fixed colour cube; every pixel lands on its nearest level.
TEST(RoundTripLimits, GifOfManyColoursTakesTheNearestCubeColour)
{
    // Red and green encode x and y in steps of 8, so the 1024 pixels have 1024 different colours,
    // far more than a GIF palette can hold.
    QImage px(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            px.setPixel(x, y, qRgb(x * 8, y * 8, (x + y) * 4));
    CxImage source;
    source.CreateFromQImage(px);
    QByteArray bytes;
    ASSERT_TRUE(source.Encode(bytes, IMAGE_FORMAT_GIF));
    CxImage back;
    ASSERT_TRUE(back.Decode(bytes, IMAGE_FORMAT_GIF));
    EXPECT_EQ(back.GetBpp(), 8);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The nearest level is at most half a step away: 25.5 for red and blue and 21.25 for
            // green, rounded up to 26 and 22. The cube has 6 * 7 * 6 = 252 colours and so fits in
            // 256 entries.
            const QRgb got = KitPixel(back, x, y), want = px.pixel(x, y);
            // Six levels of red and blue (steps of 51) and seven of green (steps of 42.5).
            EXPECT_LE(std::abs(qRed(got) - qRed(want)), 26) << x << "," << y;
            EXPECT_LE(std::abs(qGreen(got) - qGreen(want)), 22) << x << "," << y;
            EXPECT_LE(std::abs(qBlue(got) - qBlue(want)), 26) << x << "," << y;
        }
}
} // namespace
