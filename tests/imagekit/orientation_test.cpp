// Pictures stored turned or mirrored, with the orientation tag that says so, come upright from every
// load: full, reduced (JPEG with DCT scaling), exact size, and the header's size.
#include "imagekit/ximage.h"
#include "support/orientedpicture.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <vector>

namespace {

using namespace oriented;

constexpr int kSide = 16;
// This is the upright size. Orientations 5 to 8 include a quarter turn, so their stored pictures
// have width and height swapped.
constexpr int kWidth = kColumns * kSide, kHeight = kRows * kSide;

enum class Kind
{
    Jpeg,
    JpegWithoutExif, // the same stored pixels and no tag: shown as stored
    TiffStrips,      // 8-bit RGB strips
    TiffRgb16,       // 16-bit RGB: libtiff's RGBA reader
    TiffPalette,     // a palette page
};

const char* KindName(Kind kind)
{
    // These names go into file names and test names, so each must be unique and use only letters,
    // digits or underscores. There is no default, which lets a compiler warn when a new kind is
    // not listed.
    switch (kind) {
    case Kind::Jpeg:
        return "jpeg";
    case Kind::JpegWithoutExif:
        return "plainjpeg";
    case Kind::TiffStrips:
        return "tiffstrips";
    case Kind::TiffRgb16:
        return "tiffrgb16";
    case Kind::TiffPalette:
        return "tiffpalette";
    }
    return "";
}

// Writes the stored, still turned pixels as an uncompressed TIFF with the orientation tag. It
// returns void because the ASSERT macros leave the function with a plain return.
void WriteTiff(const QString& path, int orientation, Kind kind)
{
    const QImage stored = StoredPicture(orientation, kSide);
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_TRUE(tif);
    const bool palette = kind == Kind::TiffPalette, wide = kind == Kind::TiffRgb16;
    const int samples = palette ? 1 : 3, bytes = wide ? 2 : 1;
    // TIFFSetField takes variable arguments, so the casts must match the types libtiff reads for
    // each tag. The tags have to be set before the first scanline is written.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(stored.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(stored.height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8 * bytes));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, palette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(orientation));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // A TIFF colour map is three tables of 256 16-bit values: all reds, then greens, then blues.
    // Multiplying by 257 spreads 0..255 over the full range, so 255 becomes 65535.
    std::vector<uint16_t> map(3 * 256, 0);
    std::vector<QRgb> colours;
    // A colour's place in this list, row * kColumns + column, is its palette index both in the map
    // and in the pixels below.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            colours.push_back(BlockColour(column, row));
    if (palette) {
        for (size_t i = 0; i < colours.size(); ++i) {
            map[i] = uint16_t(qRed(colours[i]) * 257);
            map[256 + i] = uint16_t(qGreen(colours[i]) * 257);
            map[512 + i] = uint16_t(qBlue(colours[i]) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
    }
    std::vector<uint8_t> line(size_t(stored.width() * samples * bytes));
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            const QRgb c = stored.pixel(x, y);
            uint8_t* out = line.data() + size_t(x * samples * bytes);
            if (palette) {
                // This relies on each stored pixel being exactly one of the block colours. Another
                // colour would get the index just past the list, whose map entry is black.
                out[0] = uint8_t(std::find(colours.begin(), colours.end(), c) - colours.begin());
                continue;
            }
            const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
            for (int s = 0; s < 3; ++s) {
                if (wide) {
                    // The bytes are copied in the machine's own order, in which libtiff expects
                    // samples in memory. Their high byte equals the 8-bit value, so reducing to 8
                    // bits by that byte loses nothing.
                    const uint16_t w16 = uint16_t(v[s] * 257);
                    std::memcpy(out + 2 * s, &w16, 2);
                } else {
                    out[s] = uint8_t(v[s]);
                }
            }
        }
        ASSERT_GE(TIFFWriteScanline(tif, line.data(), uint32_t(y), 0), 0);
    }
    // Closing writes the directory with the tags, without which the file cannot be read.
    TIFFClose(tif);
}

struct OrientationCase
{
    Kind kind;
    int orientation;
};

class Orientation : public testing::TestWithParam<OrientationCase>
{
protected:
    // Creates the file for the current parameter and returns its path. A failed ASSERT inside
    // WriteTiff leaves only that function, so the path is still returned and the test goes on to
    // fail at reading.
    QString Write()
    {
        const auto [kind, orientation] = GetParam();
        const QString path =
            m_dir.filePath(QStringLiteral("%1_%2.%3")
                               .arg(KindName(kind))
                               .arg(orientation)
                               .arg(kind == Kind::Jpeg || kind == Kind::JpegWithoutExif ? "jpg" : "tif"));
        if (kind == Kind::Jpeg) return WriteOrientedJpeg(path, orientation, kSide);
        if (kind == Kind::JpegWithoutExif) {
            CxImage kit;
            kit.CreateFromQImage(StoredPicture(orientation, kSide));
            // High quality keeps the loss of the JPEG coding within the tolerance of 12 that the
            // test allows.
            kit.SetJpegQuality(95);
            EXPECT_TRUE(kit.Save(path, IMAGE_FORMAT_JPEG));
            return path;
        }
        WriteTiff(path, orientation, kind);
        return path;
    }
    // The TIFF kinds are stored without loss and must match exactly; JPEG coding shifts colours a
    // little.
    int Tolerance() const { return GetParam().kind == Kind::Jpeg ? 12 : 0; }

    QTemporaryDir m_dir;
};

TEST_P(Orientation, EveryLoadGivesTheUprightPicture)
{
    const auto [kind, orientation] = GetParam();
    const QString path = Write();
    if (kind == Kind::JpegWithoutExif) {
        // Without a tag the stored pixels are the picture: the reader must not turn anything itself.
        CxImage image;
        ASSERT_TRUE(image.Load(path, IMAGE_FORMAT_UNKNOWN)) << image.GetLastError().toStdString();
        const QImage stored = StoredPicture(orientation, kSide);
        ASSERT_EQ(image.ToQImage().size(), stored.size());
        // The sample at (8, 8) is the middle of the top left block, away from the edges where JPEG
        // colours run into each other.
        EXPECT_NEAR(qRed(image.ToQImage().pixel(kSide / 2, kSide / 2)),
                    qRed(stored.pixel(kSide / 2, kSide / 2)), 12);
        return;
    }
    CImageInfo info;
    ASSERT_TRUE(CxImage::ReadInfo(path, IMAGE_FORMAT_UNKNOWN, info));
    // The header's size is already the upright one, while orientation still reports the tag as
    // stored.
    EXPECT_EQ(QSize(info.width, info.height), QSize(kWidth, kHeight));
    EXPECT_EQ(info.orientation, orientation);

    CxImage full;
    ASSERT_TRUE(full.Load(path, IMAGE_FORMAT_UNKNOWN)) << full.GetLastError().toStdString();
    ASSERT_EQ(full.ToQImage().size(), QSize(kWidth, kHeight));
    ExpectUpright(full.ToQImage(), QRect(0, 0, kWidth, kHeight), Tolerance(), "full load");

    // Half the size: a JPEG takes the 4/8 DCT scale on its stored axes.
    CxImage half;
    CImageInfo halfInfo;
    ASSERT_TRUE(half.LoadWithMaxSize(path, IMAGE_FORMAT_UNKNOWN, QSize(kWidth / 2, kHeight / 2),
                                     ImageFit::Inside, &halfInfo));
    ASSERT_EQ(half.ToQImage().size(), QSize(kWidth / 2, kHeight / 2));
    // The information filled in by a reduced load gives the size of the full picture, not of the
    // one returned.
    EXPECT_EQ(QSize(halfInfo.width, halfInfo.height), QSize(kWidth, kHeight));
    // Scaling rounds and blends, so even the lossless kinds are allowed a difference of 4 here.
    ExpectUpright(half.ToQImage(), QRect(0, 0, kWidth / 2, kHeight / 2), Tolerance() + 4, "reduced load");

    // A box taller than wide: the fit follows the upright picture.
    CxImage inside;
    // The upright picture is 3 to 2, so a width of 24 gives a height of 16. Fitting the stored
    // axes of a quarter-turned picture, 2 to 3, would give 24 x 36.
    ASSERT_TRUE(inside.LoadWithMaxSize(path, IMAGE_FORMAT_UNKNOWN, QSize(24, 100)));
    EXPECT_EQ(inside.ToQImage().size(), QSize(24, 16));

    CxImage exact;
    // Exact fills the whole box, even though 60 x 50 does not have the picture's proportions.
    ASSERT_TRUE(exact.LoadWithMaxSize(path, IMAGE_FORMAT_UNKNOWN, QSize(60, 50), ImageFit::Exact));
    ASSERT_EQ(exact.ToQImage().size(), QSize(60, 50));
    ExpectUpright(exact.ToQImage(), QRect(0, 0, 60, 50), Tolerance() + 4, "exact size");
}

// Four tagged kinds with eight orientations each, plus one untagged JPEG, make 33 cases. The
// untagged one uses the layout of tag 6, a quarter turn, so an unwanted turn would change its size
// as well.
std::vector<OrientationCase> AllCases()
{
    std::vector<OrientationCase> cases;
    for (Kind kind : {Kind::Jpeg, Kind::TiffStrips, Kind::TiffRgb16, Kind::TiffPalette})
        for (int orientation = 1; orientation <= 8; ++orientation)
            cases.push_back({kind, orientation});
    cases.push_back({Kind::JpegWithoutExif, 6});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EightTags, Orientation, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<OrientationCase>& info) {
                             // Gives names such as jpeg_6; googletest requires them to be unique
                             // within the suite.
                             return std::string(KindName(info.param.kind)) + "_" +
                                    std::to_string(info.param.orientation);
                         });

TEST(OrientationTag, UnreadableOrStrangeTagsLeaveThePictureAsStored)
{
    QTemporaryDir dir;
    CxImage kit;
    // Orientation 1 means the stored pixels are already upright, so any turn caused by an odd tag
    // would show.
    kit.CreateFromQImage(StoredPicture(1, kSide));
    QByteArray jpeg;
    ASSERT_TRUE(kit.Encode(jpeg, IMAGE_FORMAT_JPEG));
    // Valid values run from 1 to 8, so 9 must be ignored. The other two blocks are built with 6,
    // which would turn the picture if it were accepted.
    QByteArray badValue = MinimalExifBlock(9);
    QByteArray cutShort = MinimalExifBlock(6).left(20);
    QByteArray notExif = MinimalExifBlock(6);
    // Changes the first byte of the block's identifier, so the segment no longer announces itself
    // as Exif although the rest is intact.
    notExif[0] = 'X';
    for (const QByteArray& block : {badValue, cutShort, notExif}) {
        const QString path = dir.filePath("odd.jpg");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(JpegWithApp1(jpeg, block));
        // QFile buffers its writes, so the file is closed before ReadInfo opens it by path. Each
        // round overwrites the same file.
        file.close();
        CImageInfo info;
        ASSERT_TRUE(CxImage::ReadInfo(path, IMAGE_FORMAT_UNKNOWN, info));
        // A tag that cannot be used is reported as 1, the same as an upright picture.
        EXPECT_EQ(info.orientation, 1);
        CxImage image;
        ASSERT_TRUE(image.Load(path, IMAGE_FORMAT_UNKNOWN));
        ExpectUpright(image.ToQImage(), QRect(0, 0, kWidth, kHeight), 12, "odd tag");
    }
}

} // namespace
