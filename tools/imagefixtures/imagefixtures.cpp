// Writes the image kit's fixture pictures (see fixturepattern.h) and the hostile ones beside them.
#include "fixturepattern.h"
#include "support/exifsegment.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gif_lib.h>
#include <openjpeg.h>
#include <tiffio.h>
#include <vector>
#include <zlib.h>

using namespace fixture;

namespace {
// Set by main before the first writer runs; the functions that open files put it in front of their
// relative names.
QString g_root;

// A growing byte buffer with explicit byte order, so the output does not depend on the host.
// Values are cut to the bytes written: le16(0x300) gives 00 03. A negative number cast to uint32_t
// comes out in two's complement, which the top-down BMP height relies on.
struct Out
{
    QByteArray b;
    void u8(int v) { b.append(char(v & 0xFF)); }
    void le16(uint32_t v) { u8(int(v)), u8(int(v >> 8)); }
    void le32(uint32_t v) { le16(v & 0xFFFF), le16(v >> 16); }
    void be16(uint32_t v) { u8(int(v >> 8)), u8(int(v)); }
    void be32(uint32_t v) { be16(v >> 16), be16(v & 0xFFFF); }
    void text(const char* s) { b.append(s); }
};

// Creates the subfolder named in the path when needed. A file that cannot be opened or fully
// written ends the program with code 1.
void Save(const QString& name, const QByteArray& bytes)
{
    const QString path = g_root + "/" + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Used to make damaged variants from good files, so the file must have been saved earlier in the
// same run.
QByteArray ReadBack(const QString& name)
{
    QFile f(g_root + "/" + name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The reference picture of a kind, pixel by pixel from Expected. Block kinds are squares of
// kBlockSide, the others kWidth x kHeight. The format is not premultiplied, so colours under
// partial alpha keep their exact values.
QImage Picture(Kind kind)
{
    const int w = IsBlocks(kind) ? kBlockSide : kWidth, h = IsBlocks(kind) ? kBlockSide : kHeight;
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, Expected(kind, x, y));
    return img;
}

// Gives the palette index or grey value of a pixel, to be looked up with PaletteOf for the same
// kind. Pal16Next adds one and wraps, 15 becoming 0, so it differs from Pal16 at every pixel while
// sharing its palette. Kinds without a palette yield 0. In Mono 1 is white; writers of formats
// where a set bit means black must invert it.
int IndexOf(Kind kind, int x, int y)
{
    switch (kind) {
    case Kind::Pal16:
        return Index16(x, y);
    case Kind::Pal16Next:
        return (Index16(x, y) + 1) % 16;
    case Kind::Pal256:
        return Index256(x, y);
    case Kind::Mono:
        return (x + y) % 2 == 0 ? 1 : 0; // palette black, white
    case Kind::Grey:
        return Grey(x, y);
    default:
        return 0;
    }
}

// Must agree with IndexOf, since together they define the pixel's colour. In Mono every entry but
// 0 is white, so a 256-entry table can be filled from it too. The default is a grey ramp.
QRgb PaletteOf(Kind kind, int i)
{
    switch (kind) {
    case Kind::Pal16:
    case Kind::Pal16Next:
        return Palette16(i);
    case Kind::Pal256:
        return Palette256(i);
    case Kind::Mono:
        return i ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    default:
        return qRgb(i, i, i);
    }
}

// --- BMP and ICO --------------------------------------------------------------------------------
// The info header and palette of a DIB; rows follow.
void DibHeader(Out& o, int w, int h, int bpp, int compression, int colours, int imageBytes)
{
    // The first field is the size of this header itself, which callers count as 40 in their
    // offsets. Height is signed: -3 is written as FD FF FF FF and tells the reader that the top
    // row comes first. The image size may stay 0 for uncompressed data, but BmpRle has to pass the
    // real one.
    o.le32(40);
    o.le32(uint32_t(w));
    o.le32(uint32_t(h));
    o.le16(1);
    o.le16(uint32_t(bpp));
    o.le32(uint32_t(compression));
    o.le32(uint32_t(imageBytes));
    o.le32(2835);
    o.le32(2835);
    o.le32(uint32_t(colours));
    o.le32(0);
}

// Entries are blue, green, red and a zero byte, hence the 4 * colours in the offset calculations.
void DibPalette(Out& o, Kind kind, int colours)
{
    for (int i = 0; i < colours; ++i) {
        const QRgb c = PaletteOf(kind, i);
        o.u8(qBlue(c)), o.u8(qGreen(c)), o.u8(qRed(c)), o.u8(0);
    }
}

// Uncompressed rows, bottom-up unless topDown.
void DibRows(Out& o, Kind kind, int bpp, bool topDown)
{
    // Rows are padded to a multiple of four bytes. Five pixels take 16 bytes at 24 bits (15 used),
    // 8 bytes at 8 bits and 4 bytes at 4 bits or 1 bit.
    const int stride = (kWidth * bpp + 31) / 32 * 4;
    for (int r = 0; r < kHeight; ++r) {
        const int y = topDown ? r : kHeight - 1 - r;
        QByteArray row(stride, '\0');
        for (int x = 0; x < kWidth; ++x) {
            if (bpp <= 8) {
                const int perByte = 8 / bpp;
                // Packs the leftmost pixel into the highest bits. At 4 bits, x = 0 is shifted by 4
                // and x = 1 by 0; at 1 bit, x = 0 is shifted by 7.
                row[x / perByte] =
                    char(row[x / perByte] | IndexOf(kind, x, y) << (8 - bpp * (x % perByte + 1)));
                continue;
            }
            const QRgb c = Expected(kind, x, y);
            char* p = row.data() + x * bpp / 8;
            p[0] = char(qBlue(c)), p[1] = char(qGreen(c)), p[2] = char(qRed(c));
            if (bpp == 32) p[3] = char(qAlpha(c));
        }
        o.b.append(row);
    }
}

void Bmp(const QString& name, Kind kind, int bpp, bool topDown = false)
{
    // The DIB is built first because the file header in front of it needs its size.
    Out dib;
    const int colours = bpp <= 8 ? 1 << bpp : 0;
    DibHeader(dib, kWidth, topDown ? -kHeight : kHeight, bpp, 0, colours, 0);
    DibPalette(dib, kind, colours);
    DibRows(dib, kind, bpp, topDown);
    Out o;
    o.text("BM");
    o.le32(uint32_t(14 + dib.b.size()));
    o.le32(0);
    // Where the pixels begin: file header, info header, palette. That is 54 for 24-bit files and
    // 14 + 40 + 1024 = 1078 with 256 colours.
    o.le32(uint32_t(14 + 40 + 4 * colours));
    o.b.append(dib.b);
    Save(name, o.b);
}

// RLE8 or RLE4: the top row (last in the file) in absolute mode, the others as runs of one.
void BmpRle(const QString& name, Kind kind, bool four)
{
    // The pixel data is encoded before any header is written, since its length goes into both
    // headers.
    Out px;
    for (int y = kHeight - 1; y >= 0; --y) {
        if (y == 0) {
            // A zero followed by a count opens an absolute run. Counts 0, 1 and 2 are escape
            // codes, so this works only for rows of at least three pixels.
            px.u8(0), px.u8(kWidth);
            QByteArray abs;
            for (int x = 0; x < kWidth; ++x) {
                const int v = IndexOf(kind, x, y);
                // RLE8 stores one index per byte, RLE4 two with the left pixel in the high half:
                // five pixels become 5 or 3 bytes.
                if (!four)
                    abs.append(char(v));
                else if (x % 2 == 0)
                    abs.append(char(v << 4));
                else
                    abs[x / 2] = char(abs[x / 2] | v);
            }
            // Absolute runs must end on an even byte, so the 5 or 3 bytes grow to 6 or 4.
            if (abs.size() % 2) abs.append('\0');
            px.b.append(abs);
        } else {
            // An RLE4 run alternates between the high and low half of its byte. With a count of
            // one only the high half is used, so the index is shifted there.
            for (int x = 0; x < kWidth; ++x)
                px.u8(1), px.u8(four ? IndexOf(kind, x, y) << 4 : IndexOf(kind, x, y));
        }
        // The pair 0 0 ends the row; the pair 0 1 after the loop ends the bitmap.
        px.u8(0), px.u8(0);
    }
    px.u8(0), px.u8(1);
    const int colours = four ? 16 : 256;
    Out o;
    o.text("BM");
    o.le32(uint32_t(14 + 40 + 4 * colours + px.b.size()));
    o.le32(0);
    o.le32(uint32_t(14 + 40 + 4 * colours));
    // Compression 1 stands for RLE8 and 2 for RLE4, and each goes with its own bit depth.
    DibHeader(o, kWidth, kHeight, four ? 4 : 8, four ? 2 : 1, colours, int(px.b.size()));
    DibPalette(o, kind, colours);
    o.b.append(px.b);
    Save(name, o.b);
}

// A DIB as stored in an icon: double height, AND mask after the colours; (0, 0) masked out.
QByteArray IconDib(Kind kind, int bpp, int w, int h)
{
    Out o;
    const int colours = bpp <= 8 ? 1 << bpp : 0;
    DibHeader(o, w, 2 * h, bpp, 0, colours, 0);
    DibPalette(o, kind, colours);
    // DibRows knows only the fixture size. An image of another size gets zeroed rows, that is
    // index 0 throughout, which for Mono is black.
    if (w == kWidth && h == kHeight) {
        DibRows(o, kind, bpp, false);
    } else {
        o.b.append(QByteArray((w * bpp + 31) / 32 * 4 * h, '\0'));
    }
    // The mask has one bit per pixel and the same four-byte row padding as the colours.
    const int maskStride = (w + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        // Rows run bottom-up, so y = 0 is the last one written, and 0x80 is its leftmost pixel. At
        // 32 bits the alpha channel carries the transparency and the mask stays empty.
        if (y == 0 && bpp < 32) row[0] = char(0x80);
        o.b.append(row);
    }
    return o.b;
}

// Writes the directory and then the images in the same order. The array holds width, height and
// bits per pixel. The image bytes are copied as they are, so an entry may be a DIB or a whole PNG
// file.
void Ico(const QString& name, const std::vector<std::pair<QByteArray, std::array<int, 3>>>& images)
{
    Out o;
    o.le16(0), o.le16(1), o.le16(uint32_t(images.size()));
    // The first image follows the 6-byte header and the 16-byte entries: with two images it starts
    // at 38. Each later offset adds the size of the one before, so both loops must keep the same
    // order.
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (const auto& [bytes, whb] : images) {
        // Sizes are single bytes in which 0 means 256. The colour count is given for depths below
        // 8 bits, such as 16 for 4 bits, and is 0 otherwise.
        o.u8(whb[0]), o.u8(whb[1]), o.u8(whb[2] < 8 ? 1 << whb[2] : 0), o.u8(0);
        o.le16(1), o.le16(uint32_t(whb[2]));
        o.le32(uint32_t(bytes.size())), o.le32(offset);
        offset += uint32_t(bytes.size());
    }
    for (const auto& entry : images)
        o.b.append(entry.first);
    Save(name, o.b);
}

// --- TGA, PCX, WBMP, PNM, PGX, Sun raster --------------------------------------------------------
void TgaHeader(Out& o, int mapType, int type, int mapLength, int mapBits, int bits, int descriptor,
               int w = kWidth, int h = kHeight)
{
    // Writes 18 bytes with no identification field, so the colour map or the pixels follow at
    // once. In the descriptor 0x20 means the top row comes first, and the low four bits count the
    // alpha bits: 0x28 is top-down with 8 bits of alpha.
    o.u8(0), o.u8(mapType), o.u8(type);
    o.le16(0), o.le16(uint32_t(mapLength)), o.u8(mapBits);
    o.le32(0);
    o.le16(uint32_t(w)), o.le16(uint32_t(h)), o.u8(bits), o.u8(descriptor);
}

void Tga()
{
    {
        Out o; // raw 24-bit, bottom-up
        TgaHeader(o, 0, 2, 0, 0, 24, 0);
        for (int y = kHeight - 1; y >= 0; --y)
            for (int x = 0; x < kWidth; ++x) {
                const QRgb c = Colour(x, y);
                o.u8(qBlue(c)), o.u8(qGreen(c)), o.u8(qRed(c));
            }
        Save("raster/rgb24.tga", o.b);
    }
    {
        Out o; // RLE 32-bit with alpha, top-down: a run of one then raw packets of the rest of each row
        TgaHeader(o, 0, 10, 0, 0, 32, 0x28);
        auto put = [&](int x, int y) {
            const QRgb c = Expected(Kind::Rgba, x, y);
            o.u8(qBlue(c)), o.u8(qGreen(c)), o.u8(qRed(c)), o.u8(qAlpha(c));
        };
        for (int y = 0; y < kHeight; ++y) {
            // Packet counts are stored less one. 0x80 is a run of a single pixel, and kWidth - 2 =
            // 3 announces four raw pixels, which completes a row of five.
            o.u8(0x80);
            put(0, y);
            o.u8(kWidth - 2);
            for (int x = 1; x < kWidth; ++x)
                put(x, y);
        }
        Save("raster/rgba32_rle.tga", o.b);
    }
    {
        Out o; // RLE colour-mapped: raw packets of four pixels running across rows, bottom-up
        TgaHeader(o, 1, 9, 256, 24, 8, 0);
        for (int i = 0; i < 256; ++i) {
            const QRgb c = Palette256(i);
            o.u8(qBlue(c)), o.u8(qGreen(c)), o.u8(qRed(c));
        }
        // The indices are flattened first so that packets can ignore row ends. The 15 pixels split
        // into packets of 4, 4, 4 and 3, and the second one already covers the end of one row and
        // the start of the next.
        std::vector<int> order;
        for (int y = kHeight - 1; y >= 0; --y)
            for (int x = 0; x < kWidth; ++x)
                order.push_back(Index256(x, y));
        for (size_t i = 0; i < order.size(); i += 4) {
            const size_t n = std::min<size_t>(4, order.size() - i);
            o.u8(int(n - 1));
            for (size_t k = 0; k < n; ++k)
                o.u8(order[i + k]);
        }
        Save("raster/pal8_rle.tga", o.b);
    }
    {
        Out o; // raw grey, top-down
        TgaHeader(o, 0, 3, 0, 0, 8, 0x20);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                o.u8(Grey(x, y));
        Save("raster/grey.tga", o.b);
    }
    {
        Out o;
        // The header promises 16384 x 16384 pixels of three bytes, about 805 million bytes, while
        // only 30 follow.
        TgaHeader(o, 0, 2, 0, 0, 24, 0, 16384, 16384);
        o.b.append(QByteArray(30, '\x10'));
        Save("raster/bad_huge.tga", o.b);
    }
}

// Must be called on an empty buffer, because the padding to 128 bytes is worked out from the
// buffer's total size. The limits are inclusive, so a width of 5 is stored as 0 to 4. Only Pal16
// fills the 16-colour table; for other kinds it is black.
void PcxHeader(Out& o, int bits, int planes, int bytesPerLine, Kind kind, int w = kWidth, int h = kHeight)
{
    o.u8(0x0A), o.u8(5), o.u8(1), o.u8(bits);
    o.le16(0), o.le16(0), o.le16(uint32_t(w - 1)), o.le16(uint32_t(h - 1));
    o.le16(72), o.le16(72);
    for (int i = 0; i < 16; ++i) {
        const QRgb c = kind == Kind::Pal16 ? Palette16(i) : 0;
        o.u8(qRed(c)), o.u8(qGreen(c)), o.u8(qBlue(c));
    }
    o.u8(0), o.u8(planes), o.le16(uint32_t(bytesPerLine)), o.le16(1);
    o.b.append(QByteArray(128 - o.b.size(), '\0'));
}

// Every byte as a run (count 1 or 2), so both packet kinds appear.
void PcxBytes(Out& o, const QByteArray& line)
{
    // The top two bits mark a count held in the lower six, so 0xC2 means twice and 0xC1 once. A
    // bare byte of 0xC0 or more would be taken for a count, which giving every byte a prefix
    // avoids. Three bytes 07 07 07 become C2 07 C1 07. Callers pass one line at a time, so no run
    // crosses a line.
    for (int i = 0; i < line.size(); ++i) {
        if (i + 1 < line.size() && line[i] == line[i + 1]) {
            o.u8(0xC2), o.u8(uint8_t(line[i]));
            ++i;
        } else {
            o.u8(0xC1), o.u8(uint8_t(line[i]));
        }
    }
}

void Pcx()
{
    {
        Out o;
        // Lines hold an even number of bytes: five pixels plus one byte of padding.
        PcxHeader(o, 8, 1, 6, Kind::Pal256);
        for (int y = 0; y < kHeight; ++y) {
            QByteArray line(6, '\0');
            for (int x = 0; x < kWidth; ++x)
                line[x] = char(Index256(x, y));
            PcxBytes(o, line);
        }
        // This marker byte announces the 256-colour palette, the last 768 bytes of the file.
        o.u8(0x0C);
        for (int i = 0; i < 256; ++i)
            o.u8(qRed(Palette256(i))), o.u8(qGreen(Palette256(i))), o.u8(qBlue(Palette256(i)));
        Save("raster/pal8.pcx", o.b);
    }
    {
        Out o;
        PcxHeader(o, 8, 3, 6, Kind::Rgb);
        for (int y = 0; y < kHeight; ++y)
            for (int p = 0; p < 3; ++p) {
                // Each row is stored as three separate lines, all its reds, then its greens, then
                // its blues, and each is encoded on its own.
                QByteArray line(6, '\0');
                for (int x = 0; x < kWidth; ++x) {
                    const QRgb c = Colour(x, y);
                    line[x] = char(p == 0 ? qRed(c) : (p == 1 ? qGreen(c) : qBlue(c)));
                }
                PcxBytes(o, line);
            }
        Save("raster/rgb24.pcx", o.b);
    }
    {
        Out o; // 1 bit: a set bit is white
        PcxHeader(o, 1, 1, 2, Kind::Mono);
        for (int y = 0; y < kHeight; ++y) {
            QByteArray line(2, '\0');
            for (int x = 0; x < kWidth; ++x)
                if (IndexOf(Kind::Mono, x, y)) line[x / 8] = char(line[x / 8] | 0x80 >> (x % 8));
            PcxBytes(o, line);
        }
        Save("raster/mono.pcx", o.b);
    }
    {
        Out o; // 16 colours in four bit planes, header palette
        PcxHeader(o, 1, 4, 2, Kind::Pal16);
        for (int y = 0; y < kHeight; ++y)
            for (int p = 0; p < 4; ++p) {
                // Plane p collects bit p of the indices, lowest first. Index 5, binary 0101, sets
                // its pixel in planes 0 and 2.
                QByteArray line(2, '\0');
                for (int x = 0; x < kWidth; ++x)
                    if (Index16(x, y) >> p & 1) line[x / 8] = char(line[x / 8] | 0x80 >> (x % 8));
                PcxBytes(o, line);
            }
        Save("raster/ega16.pcx", o.b);
    }
    {
        Out o;
        PcxHeader(o, 8, 3, 16384, Kind::Rgb, 16384, 16384);
        o.b.append(QByteArray(64, '\xC1'));
        Save("raster/bad_huge.pcx", o.b);
    }
}

void Wbmp()
{
    Out o;
    // Sizes below 128 fit in one byte of the multi-byte form, which kWidth and kHeight do.
    o.u8(0), o.u8(0), o.u8(kWidth), o.u8(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        // A row of five pixels fits in a single byte, leftmost pixel highest; more than eight
        // would need further bytes. A set bit is white here, so IndexOf is used as it stands.
        int bits = 0;
        for (int x = 0; x < kWidth; ++x)
            if (IndexOf(Kind::Mono, x, y)) bits |= 0x80 >> x;
        o.u8(bits);
    }
    Save("raster/mono.wbmp", o.b);
    Out bad; // 16384 x 16384 in multi-byte integers, a few bytes of pixels
    // Each byte carries seven bits, and a set high bit means more follow: 81 80 00 is 1 * 128 *
    // 128 = 16384.
    bad.u8(0), bad.u8(0), bad.u8(0x81), bad.u8(0x80), bad.u8(0x00), bad.u8(0x81), bad.u8(0x80), bad.u8(0x00);
    bad.b.append(QByteArray(16, '\xFF'));
    Save("raster/bad_huge.wbmp", bad.b);
}

void Pnm()
{
    // Puts a comment line between the magic number and the size, so readers have to skip it. The
    // two bitmap formats have no maximum value and leave that line out.
    auto header = [](const char* magic, bool max, int maxValue = 255) {
        QByteArray h = QByteArray(magic) + "\n# fixture\n" + QByteArray::number(kWidth) + " " +
                       QByteArray::number(kHeight) + "\n";
        if (max) h += QByteArray::number(maxValue) + "\n";
        return h;
    };
    QByteArray p1 = header("P1", false), p2 = header("P2", true), p3 = header("P3", true);
    QByteArray p4 = header("P4", false), p5 = header("P5", true), p6 = header("P6", true);
    QByteArray p5w = header("P5", true, 65535);
    for (int y = 0; y < kHeight; ++y) {
        int bits = 0;
        for (int x = 0; x < kWidth; ++x) {
            // P1 and P4 store 1 for black, the opposite of IndexOf, so the test is for index 0.
            const bool black = IndexOf(Kind::Mono, x, y) == 0;
            p1 += black ? "1" : "0"; // P1 bits need no blanks between them
            if (black) bits |= 0x80 >> x;
            p2 += QByteArray::number(Grey(x, y)) + " ";
            const QRgb c = Colour(x, y);
            p3 += QByteArray::number(qRed(c)) + " " + QByteArray::number(qGreen(c)) + " " +
                  QByteArray::number(qBlue(c)) + "  ";
            p5 += char(Grey(x, y));
            p5w += char(Grey(x, y)), p5w += char(Grey(x, y)); // v * 257, big-endian
            p6 += char(qRed(c)), p6 += char(qGreen(c)), p6 += char(qBlue(c));
        }
        // Each P4 row starts on a new byte; the five pixels occupy its upper bits.
        p4 += char(bits);
        p1 += "\n", p2 += "\n", p3 += "\n";
    }
    Save("raster/p1.pbm", p1);
    Save("raster/p2.pgm", p2);
    Save("raster/p3.ppm", p3);
    Save("raster/p4.pbm", p4);
    Save("raster/p5.pgm", p5);
    Save("raster/p5_16.pgm", p5w);
    Save("raster/p6.ppm", p6);
    Save("raster/bad_huge.ppm", QByteArray("P6\n16384 16384\n255\n") + QByteArray(64, 'x'));
    // The width does not fit in 32 bits, so this one tests the parsing of the number itself,
    // before any size check.
    Save("raster/bad_overflow.ppm", QByteArray("P6\n99999999999 3\n255\n") + QByteArray(64, 'x'));
}

void Pgx()
{
    // ML puts the high byte first and LM the low byte first. The size 5 3 is written out in the
    // text and must be kept equal to kWidth and kHeight by hand.
    QByteArray g8 = "PG ML + 8 5 3\n", g12 = "PG LM +12 5 3\n";
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            g8 += char(Grey(x, y));
            // Scales 0..255 to 0..4095 with rounding. Grey 100 gives (409500 + 127) / 255 = 1606,
            // or 0x646, stored low byte first as 46 06.
            const int v = (Grey(x, y) * 4095 + 127) / 255;
            g12 += char(v & 0xFF), g12 += char(v >> 8);
        }
    Save("raster/grey8.pgx", g8);
    Save("raster/grey12_lm.pgx", g12);
    Save("raster/bad_huge.pgx", QByteArray("PG ML +8 16384 16384\n") + QByteArray(64, 'x'));
}

void RasHeader(Out& o, int depth, int type, int mapType, int mapLength, int w = kWidth, int h = kHeight)
{
    // Rows are padded to 16 bits, not 32 as in a BMP: five pixels take 16 bytes at 24 bits and 2
    // bytes at 1 bit. RasRows repeats the formula, and the two must stay the same.
    const int stride = (w * depth + 15) / 16 * 2;
    o.be32(0x59A66A95u), o.be32(uint32_t(w)), o.be32(uint32_t(h)), o.be32(uint32_t(depth));
    o.be32(uint32_t(stride * h)), o.be32(uint32_t(type)), o.be32(uint32_t(mapType)),
        o.be32(uint32_t(mapLength));
}

// Returns the raw rows, top row first, which Ras stores directly or run-length encodes. Colours
// are blue, green, red unless rgbOrder is set, which goes with type 3 in the header.
QByteArray RasRows(Kind kind, int depth, bool rgbOrder)
{
    QByteArray all;
    const int w = IsBlocks(kind) ? kBlockSide : kWidth, h = IsBlocks(kind) ? kBlockSide : kHeight;
    const int stride = (w * depth + 15) / 16 * 2;
    for (int y = 0; y < h; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            if (depth == 1) {
                if (IndexOf(Kind::Mono, x, y) == 0)
                    row[x / 8] = char(row[x / 8] | 0x80 >> (x % 8)); // 1 = black
            } else if (depth == 8) {
                row[x] = char(IndexOf(kind, x, y));
            } else {
                const QRgb c = Expected(kind, x, y);
                // A 32-bit pixel begins with an unused byte, left at zero, so its colours start
                // one byte later.
                char* p = row.data() + x * depth / 8 + (depth == 32 ? 1 : 0);
                p[0] = char(rgbOrder ? qRed(c) : qBlue(c)), p[1] = char(qGreen(c)),
                p[2] = char(rgbOrder ? qBlue(c) : qRed(c));
            }
        }
        all += row;
    }
    return all;
}

void Ras()
{
    {
        Out o;
        RasHeader(o, 8, 1, 1, 768);
        // The colour map is stored by channel, 256 reds, then 256 greens, then 256 blues, which
        // makes the 768 bytes given in the header.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 256; ++i) {
                const QRgb c = Palette256(i);
                o.u8(ch == 0 ? qRed(c) : (ch == 1 ? qGreen(c) : qBlue(c)));
            }
        o.b += RasRows(Kind::Pal256, 8, false);
        Save("raster/pal8.ras", o.b);
    }
    {
        Out o;
        RasHeader(o, 24, 1, 0, 0);
        o.b += RasRows(Kind::Rgb, 24, false);
        Save("raster/rgb24.ras", o.b);
    }
    {
        Out o; // byte-encoded: runs as 0x80 n v, a lone 0x80 as 0x80 0; grey blocks give long runs
        RasHeader(o, 24, 2, 0, 0, kBlockSide, kBlockSide);
        const QByteArray raw = RasRows(Kind::GreyBlocks, 24, false);
        // The rows are encoded as one stream, so a run may go on into the next row. The count is
        // stored less one in a byte, which limits a run to 256. Because runs have at least two
        // bytes their count is never 0, and that keeps 80 00 free for the lone 0x80. For example
        // 80 80 80 becomes 80 02 80.
        for (qsizetype i = 0; i < raw.size();) {
            qsizetype n = 1;
            while (i + n < raw.size() && n < 256 && raw[i + n] == raw[i])
                ++n;
            const uint8_t v = uint8_t(raw[i]);
            if (n >= 2)
                o.u8(0x80), o.u8(int(n - 1)), o.u8(v);
            else if (v == 0x80)
                o.u8(0x80), o.u8(0);
            else
                o.u8(v);
            i += n;
        }
        Save("raster/blocks24_rle.ras", o.b);
    }
    {
        Out o;
        RasHeader(o, 1, 1, 0, 0);
        o.b += RasRows(Kind::Mono, 1, false);
        Save("raster/mono.ras", o.b);
    }
    {
        Out o;
        RasHeader(o, 32, 3, 0, 0);
        o.b += RasRows(Kind::Rgb, 32, true);
        Save("raster/xrgb32.ras", o.b);
    }
    {
        Out o;
        RasHeader(o, 24, 1, 0, 0, 16384, 16384);
        o.b.append(QByteArray(64, 'x'));
        Save("raster/bad_huge.ras", o.b);
    }
}

void BmpAll()
{
    Bmp("raster/rgb24.bmp", Kind::Rgb, 24);
    Bmp("raster/topdown24.bmp", Kind::Rgb, 24, true);
    Bmp("raster/rgba32.bmp", Kind::Rgba, 32);
    Bmp("raster/pal8.bmp", Kind::Pal256, 8);
    Bmp("raster/pal4.bmp", Kind::Pal16, 4);
    Bmp("raster/pal1.bmp", Kind::Mono, 1);
    BmpRle("raster/rle8.bmp", Kind::Pal256, false);
    BmpRle("raster/rle4.bmp", Kind::Pal16, true);
    Out bad;
    bad.text("BM");
    // The pixel offset 54 is the two headers, 14 + 40, with no palette between them and the
    // pixels.
    bad.le32(100), bad.le32(0), bad.le32(54);
    DibHeader(bad, 16384, 16384, 24, 0, 0, 0);
    bad.b.append(QByteArray(32, 'x'));
    Save("raster/bad_huge.bmp", bad.b);
    Out neg = bad; // a negative width
    // The width lies at byte 18, after the 14-byte file header and the 4-byte size field. Four FF
    // bytes make it -1; the height stays huge.
    neg.b[18] = char(0xFF), neg.b[19] = char(0xFF), neg.b[20] = char(0xFF), neg.b[21] = char(0xFF);
    Save("raster/bad_width.bmp", neg.b);
}

// Encodes in memory so that the PNG can be placed inside an icon.
QByteArray PngOf(const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

void IcoAll()
{
    Ico("raster/mask16.ico", {{IconDib(Kind::Pal16, 4, kWidth, kHeight), {kWidth, kHeight, 4}}});
    // A 1 x 1 image first, then the 5 x 3 one with alpha: the larger is loaded by default.
    Ico("raster/two.ico", {{IconDib(Kind::Mono, 8, 1, 1), {1, 1, 8}},
                           {IconDib(Kind::Rgba, 32, kWidth, kHeight), {kWidth, kHeight, 32}}});
    Ico("raster/png.ico", {{PngOf(Picture(Kind::Rgba)), {kWidth, kHeight, 32}}});
    Out dib;
    // As in IconDib the height is doubled to count the mask, so the image claims 16384 x 16384.
    // The directory sizes of 0 stand for 256, so only the inner header shows the full claim.
    DibHeader(dib, 16384, 2 * 16384, 32, 0, 0, 0);
    dib.b.append(QByteArray(32, 'x'));
    Ico("raster/bad_huge.ico", {{dib.b, {0, 0, 32}}});
}

// --- GIF ----------------------------------------------------------------------------------------
int WriteGif(GifFileType* gif, const GifByteType* data, int n)
{
    // Called by giflib for each piece of output. UserData is the byte array given to EGifOpen,
    // which must live until the file is closed. Returning n reports that everything was written.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), n);
    return n;
}

// Frames of one file share the palette of the first, so their kinds must use the same colours, as
// Pal16 and Pal16Next do.
struct GifFrame
{
    Kind kind;
    int transparent; // -1: none
    bool interlaced;
};

// Writes full-size frames over one global palette. The frame list must not be empty, because its
// first kind supplies the palette, and giflib accepts only a power of two as the number of
// colours.
void Gif(const QString& name, int colours, const std::vector<GifFrame>& frames, int screenW = kWidth,
         int screenH = kHeight)
{
    QByteArray bytes;
    int err = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteGif, &err);
    std::vector<GifColorType> table(static_cast<size_t>(colours));
    for (int i = 0; i < colours; ++i) {
        const QRgb c = PaletteOf(frames[0].kind, i);
        table[size_t(i)] = GifColorType{uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))};
    }
    ColorMapObject* map = GifMakeMapObject(colours, table.data());
    // Selects the 89a version, to which the graphics control block used for transparency belongs.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenW, screenH, 8, 0, map);
    for (const GifFrame& f : frames) {
        // The control block applies to the image that follows it, so it has to be written before
        // that image's descriptor. Its first byte, 1, says that the last one is a transparent
        // index.
        if (f.transparent >= 0) {
            GifByteType gce[4] = {1, 0, 0, GifByteType(f.transparent)};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
        }
        const int w = std::min(screenW, kWidth), h = std::min(screenH, kHeight);
        EGifPutImageDesc(gif, 0, 0, w, h, f.interlaced, nullptr);
        std::vector<int> order;
        // giflib stores lines in the order it is given them, and the flag alone does not reorder
        // them. The four passes start at rows 0, 4, 2 and 1; with three rows the order is 0, 2, 1.
        if (f.interlaced) {
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < h; y += step[p])
                    order.push_back(y);
        } else {
            for (int y = 0; y < h; ++y)
                order.push_back(y);
        }
        for (int y : order) {
            std::vector<GifPixelType> line(static_cast<size_t>(w));
            for (int x = 0; x < w; ++x)
                line[size_t(x)] = GifPixelType(IndexOf(f.kind, x, y));
            EGifPutLine(gif, line.data(), w);
        }
    }
    // Closing writes the end of the file into the byte array, so it must come before the save.
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    Save(name, bytes);
}

// Three frames over one palette: the whole picture; the right two columns of the next indices, one
// pixel transparent, disposed to the background; a single pixel at the top-left.
void GifDelta(const QString& name)
{
    QByteArray bytes;
    int err = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteGif, &err);
    std::vector<GifColorType> table;
    for (int i = 0; i < 16; ++i)
        table.push_back(GifColorType{uint8_t(qRed(Palette16(i))), uint8_t(qGreen(Palette16(i))),
                                     uint8_t(qBlue(Palette16(i)))});
    ColorMapObject* map = GifMakeMapObject(16, table.data());
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
    // Writes one frame at a place on the screen. The index function receives screen coordinates,
    // not frame ones, so a partial frame lines up with the pictures under it.
    auto frame = [&](int left, int top, int w, int h, int transparent, int disposal, auto index) {
        // Disposal sits above the transparency flag: disposal 2 with a transparent index gives 2
        // << 2 | 1 = 9.
        GifByteType gce[4] = {GifByteType(disposal << 2 | (transparent >= 0 ? 1 : 0)), 0, 0,
                              GifByteType(transparent >= 0 ? transparent : 0)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
        EGifPutImageDesc(gif, left, top, w, h, false, nullptr);
        for (int y = top; y < top + h; ++y) {
            std::vector<GifPixelType> line;
            for (int x = left; x < left + w; ++x)
                line.push_back(GifPixelType(index(x, y)));
            EGifPutLine(gif, line.data(), w);
        }
    };
    frame(0, 0, kWidth, kHeight, -1, 1, [](int x, int y) { return Index16(x, y); });
    // Index 4 appears in this area only at (3, 0): that pixel is transparent.
    frame(3, 0, 2, kHeight, 4, 2, [](int x, int y) { return (Index16(x, y) + 1) % 16; });
    // By the time this frame is shown, the area of the second has been cleared but the rest of the
    // first is still there, so a reader must carry the screen over from frame to frame.
    frame(0, 0, 1, 1, -1, 1, [](int, int) { return 7; });
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    Save(name, bytes);
}

void GifAll()
{
    GifDelta("gif/delta.gif");
    Gif("gif/pal16.gif", 16, {{Kind::Pal16, -1, false}});
    Gif("gif/trans.gif", 16, {{Kind::Pal16, 0, false}});
    Gif("gif/frames.gif", 16, {{Kind::Pal16, -1, false}, {Kind::Pal16Next, -1, false}});
    Gif("gif/interlaced.gif", 256, {{Kind::Pal256, -1, true}});
    // A 16384 x 16384 screen and frame; the LZW data is a stub.
    QByteArray bad = ReadBack("gif/pal16.gif");
    auto put16 = [&](int at, int v) { bad[at] = char(v & 0xFF), bad[at + 1] = char(v >> 8); };
    // The screen size follows the six-byte signature, low byte first.
    put16(6, 16384), put16(8, 16384);
    // A comma starts the image descriptor, so no byte in front of it, palette included, may be
    // 0x2C. After the comma come left and top with two bytes each, which puts width at 5 and
    // height at 7.
    const int desc = int(bad.indexOf(','));
    put16(desc + 5, 16384), put16(desc + 7, 16384);
    Save("gif/bad_huge.gif", bad);
}

// --- TIFF ---------------------------------------------------------------------------------------
void Tiff(const QString& name, const std::vector<Kind>& pages, int compression, int bits = 8,
          bool tiled = false)
{
    // libtiff opens the path itself instead of going through Save, so the folder is created here.
    const QString path = g_root + "/" + name;
    QDir().mkpath(QFileInfo(path).path());
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    for (Kind kind : pages) {
        const bool palette = kind == Kind::Pal16 || kind == Kind::Pal16Next || kind == Kind::Pal256;
        const bool grey = kind == Kind::Grey, mono = kind == Kind::Mono, alpha = kind == Kind::Rgba;
        // The kind decides the layout: one sample for palette, grey and mono, four with alpha,
        // otherwise three. The bits argument applies only to kinds that are neither mono nor
        // 16-colour, and mono always uses fax compression, whatever the caller passes.
        const int samples = palette || grey || mono ? 1 : (alpha ? 4 : 3);
        const int depth = mono ? 1 : (kind == Kind::Pal16 || kind == Kind::Pal16Next ? 4 : bits);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(depth));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(mono ? COMPRESSION_CCITTFAX4 : compression));
        TIFFSetField(
            tif, TIFFTAG_PHOTOMETRIC,
            palette ? PHOTOMETRIC_PALETTE
                    : (mono ? PHOTOMETRIC_MINISWHITE : (grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB)));
        // The fourth sample has to be declared, and as not premultiplied, because the colours are
        // written without being multiplied by alpha.
        if (alpha) {
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        // Three tables in one block: for 4 bits red takes entries 0 to 15, green 16 to 31 and blue
        // 32 to 47. Entries are 16 bits wide, and multiplying by 257 maps 255 to exactly 65535.
        std::vector<uint16_t> map(3 << depth);
        if (palette) {
            for (int i = 0; i < 1 << depth; ++i) {
                const QRgb c = PaletteOf(kind, i);
                map[size_t(i)] = uint16_t(qRed(c) * 257);
                map[size_t((1 << depth) + i)] = uint16_t(qGreen(c) * 257);
                map[size_t((2 << depth) + i)] = uint16_t(qBlue(c) * 257);
            }
            TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + (1 << depth),
                         map.data() + (2 << depth));
        }
        if (tiled) {
            // Tile sides must be multiples of 16. The whole 5 x 3 picture fits into one tile,
            // which is why a single tile is written below.
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
        } else {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2u);
        }
        const int bytesPerSample = depth == 16 ? 2 : 1;
        // Room for a whole tile, with the area outside the picture left at zero. For strips only
        // the first rowBytes are used, as one row.
        std::vector<uint8_t> buffer(size_t(16 * 16 * samples * bytesPerSample), 0);
        const size_t rowBytes =
            tiled ? size_t(16 * samples * bytesPerSample) : size_t((kWidth * samples * depth + 7) / 8);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = buffer.data() + (tiled ? size_t(y) * rowBytes : 0);
            // Small depths are merged in with |=, so the bits of the previous row must be cleared
            // first.
            if (!tiled) std::fill(row, row + rowBytes, 0);
            for (int x = 0; x < kWidth; ++x) {
                if (depth < 8) {
                    // Mono is stored with 0 as white, matching its photometric tag, so the index
                    // is inverted.
                    const int v = mono ? (IndexOf(kind, x, y) ? 0 : 1) : IndexOf(kind, x, y);
                    const int perByte = 8 / depth;
                    row[x / perByte] |= uint8_t(v << (8 - depth * (x % perByte + 1)));
                } else if (samples == 1) {
                    row[x] = uint8_t(IndexOf(kind, x, y));
                } else {
                    const QRgb c = Expected(kind, x, y);
                    const int v[4] = {qRed(c), qGreen(c), qBlue(c), qAlpha(c)};
                    for (int s = 0; s < samples; ++s) {
                        if (depth == 16) {
                            // The samples are passed in host byte order, as libtiff expects. 255
                            // becomes 65535, so reducing to 8 bits gives back the original value.
                            const uint16_t w16 = uint16_t(v[s] * 257);
                            std::memcpy(row + (size_t(x) * samples + s) * 2, &w16, 2);
                        } else {
                            row[size_t(x) * samples + s] = uint8_t(v[s]);
                        }
                    }
                }
            }
            if (!tiled) TIFFWriteScanline(tif, row, uint32_t(y), 0);
        }
        if (tiled) TIFFWriteTile(tif, buffer.data(), 0, 0, 0, 0);
        // Finishes this page; the tags set in the next round belong to a new directory.
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

// JPEG inside TIFF: flat blocks, YCbCr as libtiff's JPEG codec stores them.
void TiffJpeg(const QString& name)
{
    // Does not create the folder, so it has to run after a call of Tiff that put a file there.
    const QString path = g_root + "/" + name;
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kBlockSide));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kBlockSide));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    // Lets the rows be passed as RGB while the codec converts them to the YCbCr stored in the
    // file. The setting belongs to the JPEG codec and is known only once the compression tag has
    // been set.
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(kBlockSide));
    std::vector<uint8_t> row(kBlockSide * 3);
    for (int y = 0; y < kBlockSide; ++y) {
        for (int x = 0; x < kBlockSide; ++x) {
            const QRgb c = Block(x, y, false);
            row[size_t(3 * x)] = uint8_t(qRed(c)), row[size_t(3 * x + 1)] = uint8_t(qGreen(c)),
                           row[size_t(3 * x + 2)] = uint8_t(qBlue(c));
        }
        TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
    }
    TIFFWriteDirectory(tif);
    TIFFClose(tif);
}

// A hand-made directory claiming a 16384 x 16384 grey page with one byte of pixels.
QByteArray HugeTiff()
{
    Out o;
    // Little-endian mark, the number 42 and the offset of the directory, which follows directly at
    // byte 8.
    o.text("II"), o.le16(42), o.le32(8);
    // Each row is tag, type and value, in ascending tag order as the format demands. Type 3 is a
    // 16-bit and type 4 a 32-bit number.
    const uint32_t tags[][3] = {{256, 4, 16384}, {257, 4, 16384}, {258, 3, 8},     {259, 3, 1}, {262, 3, 1},
                                {273, 4, 200},   {277, 3, 1},     {278, 4, 16384}, {279, 4, 1}};
    o.le16(9);
    for (const auto& t : tags) {
        o.le16(t[0]), o.le16(t[1]), o.le32(1);
        // The value field is always four bytes; a 16-bit value takes the first two and is padded
        // with zeros.
        if (t[1] == 3)
            o.le16(t[2]), o.le16(0);
        else
            o.le32(t[2]);
    }
    o.le32(0);
    // The directory ends at 8 + 2 + 9 * 12 + 4 = 122. Padding with 82 bytes brings the file to
    // 204, so the strip offset of 200 lies within it.
    o.b.append(QByteArray(200 - o.b.size() + 4, '\0'));
    return o.b;
}

void TiffAll()
{
    Tiff("tiff/rgb_lzw.tif", {Kind::Rgb}, COMPRESSION_LZW);
    Tiff("tiff/rgba_deflate.tif", {Kind::Rgba}, COMPRESSION_ADOBE_DEFLATE);
    Tiff("tiff/pal8_packbits.tif", {Kind::Pal256}, COMPRESSION_PACKBITS);
    Tiff("tiff/mono_g4.tif", {Kind::Mono}, COMPRESSION_CCITTFAX4);
    Tiff("tiff/grey.tif", {Kind::Grey}, COMPRESSION_NONE);
    Tiff("tiff/rgb16.tif", {Kind::Rgb}, COMPRESSION_NONE, 16);
    Tiff("tiff/pages.tif", {Kind::Pal16, Kind::Pal16Next}, COMPRESSION_LZW);
    Tiff("tiff/tiled.tif", {Kind::Rgb}, COMPRESSION_LZW, 8, true);
    TiffJpeg("tiff/blocks_jpeg.tif");
    Save("tiff/bad_huge.tif", HugeTiff());
}

// --- PNG and JPEG through Qt ----------------------------------------------------------------------
QByteArray Encoded(const QImage& img, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it is named explicitly. A quality of
    // -1 leaves the encoder's default.
    QImageWriter w(&buf, format);
    if (quality >= 0) w.setQuality(quality);
    if (!w.write(img)) std::fprintf(stderr, "cannot encode %s: %s\n", format, qPrintable(w.errorString()));
    return bytes;
}

QImage Indexed(Kind kind, int colours, int transparent = -1)
{
    QImage img(kWidth, kHeight, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.append(i == transparent ? (PaletteOf(kind, i) & 0xFFFFFFu) : PaletteOf(kind, i));
    img.setColorTable(table);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            img.scanLine(y)[x] = uint8_t(IndexOf(kind, x, y));
    return img;
}

// Recomputes a chunk's checksum after its data has been changed. The argument is the offset of the
// chunk's length field; the checksum covers type and data but not the length. For the header chunk
// at 8, with 13 bytes of data, it covers bytes 12 to 28 and is stored at 29.
void PngCrc(QByteArray& b, int chunk)
{
    const int len = int(uint8_t(b[chunk]) << 24 | uint8_t(b[chunk + 1]) << 16 | uint8_t(b[chunk + 2]) << 8 |
                        uint8_t(b[chunk + 3]));
    const uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.constData() + chunk + 4), uInt(len + 4)));
    for (int i = 0; i < 4; ++i)
        b[chunk + 8 + len + i] = char(crc >> (24 - 8 * i));
}

void PngJpegAll()
{
    Save("jpegpng/rgb.png", Encoded(Picture(Kind::Rgb).convertToFormat(QImage::Format_RGB32), "png"));
    Save("jpegpng/rgba.png", Encoded(Picture(Kind::Rgba), "png"));
    Save("jpegpng/pal16.png", Encoded(Indexed(Kind::Pal16, 16), "png"));
    Save("jpegpng/trans.png", Encoded(Indexed(Kind::Pal16, 16, 0), "png"));
    // Multiplying by 257 repeats the grey value in both bytes, so 0 and 255 reach the ends of the
    // 16-bit range.
    QImage grey16(kWidth, kHeight, QImage::Format_Grayscale16);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            reinterpret_cast<uint16_t*>(grey16.scanLine(y))[x] = uint16_t(Grey(x, y) * 257);
    Save("jpegpng/grey16.png", Encoded(grey16, "png"));
    Save("jpegpng/blocks.jpg",
         Encoded(Picture(Kind::Blocks).convertToFormat(QImage::Format_RGB32), "jpeg", 95));
    Save("jpegpng/grey.jpg",
         Encoded(Picture(Kind::GreyBlocks).convertToFormat(QImage::Format_Grayscale8), "jpeg", 95));
    // A camera's Exif block saying the picture is stored a quarter turn off.
    Save("jpegpng/exif_turned.jpg", JpegWithApp1(ReadBack("jpegpng/blocks.jpg"), MinimalExifBlock(6)));
    QByteArray png = ReadBack("jpegpng/rgb.png");
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char(v >> (24 - 8 * i));
    };
    // Width and height are the first two fields of the header chunk's data, after the 8-byte
    // signature and the chunk's length and type.
    put32(16, 16384), put32(20, 16384);
    // Without a matching checksum a reader would reject the file for that, before the size
    // mattered.
    PngCrc(png, 8);
    Save("jpegpng/bad_huge.png", png);
    QByteArray jpg = ReadBack("jpegpng/blocks.jpg");
    // Finds the frame header of the baseline JPEG written above. Marker, length and precision take
    // five bytes, then come height and width, high byte first: 40 00 is 16384.
    const int sof = int(jpg.indexOf("\xFF\xC0"));
    jpg[sof + 5] = char(0x40), jpg[sof + 6] = 0, jpg[sof + 7] = char(0x40), jpg[sof + 8] = 0;
    Save("jpegpng/bad_huge.jpg", jpg);
}

// --- JPEG 2000 through OpenJPEG -------------------------------------------------------------------
struct J2kSink
{
    // Output that can be written out of order. The position may lie before the end, but the
    // functions below keep it from ever lying past it.
    QByteArray b;
    qsizetype pos = 0;
};

// Grows the array only when the data runs past its end; after a seek backwards it overwrites in
// place. OpenJPEG needs that to fill in JP2 box lengths it learns later.
OPJ_SIZE_T WriteJ2k(void* data, OPJ_SIZE_T n, void* user)
{
    auto* s = static_cast<J2kSink*>(user);
    if (s->pos + qsizetype(n) > s->b.size()) s->b.resize(s->pos + qsizetype(n));
    std::memcpy(s->b.data() + s->pos, data, n);
    s->pos += qsizetype(n);
    return n;
}

OPJ_OFF_T SkipJ2k(OPJ_OFF_T n, void* user)
{
    auto* s = static_cast<J2kSink*>(user);
    s->pos += qsizetype(n);
    // Keeps the position inside the array, as WriteJ2k and the final result expect.
    if (s->pos > s->b.size()) s->b.resize(s->pos);
    return n;
}

OPJ_BOOL SeekJ2k(OPJ_OFF_T to, void* user)
{
    auto* s = static_cast<J2kSink*>(user);
    s->pos = qsizetype(to);
    if (s->pos > s->b.size()) s->b.resize(s->pos);
    return OPJ_TRUE;
}

// Encodes a kind in memory, without loss, as a JP2 file or a bare codestream. Grey has one
// component, Rgba four, the others three.
QByteArray J2k(Kind kind, OPJ_CODEC_FORMAT format)
{
    const int comps = kind == Kind::Grey ? 1 : (kind == Kind::Rgba ? 4 : 3);
    opj_image_cmptparm_t parms[4] = {};
    for (int i = 0; i < comps; ++i) {
        parms[i].dx = parms[i].dy = 1;
        parms[i].w = kWidth;
        parms[i].h = kHeight;
        parms[i].prec = 8;
    }
    opj_image_t* img =
        opj_image_create(uint32_t(comps), parms, comps == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    // The image's extent on the reference grid is not set by opj_image_create, so it is filled in
    // here to match the component sizes.
    img->x1 = kWidth;
    img->y1 = kHeight;
    // Marks the fourth component as opacity; otherwise it would be just another channel.
    if (comps == 4) img->comps[3].alpha = 1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QRgb c = Expected(kind, x, y);
            const int v[4] = {qRed(c), qGreen(c), qBlue(c), qAlpha(c)};
            for (int i = 0; i < comps; ++i)
                img->comps[i].data[y * kWidth + x] = v[i];
        }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    // A rate of 0 in the only layer means that nothing is cut off. With the default reversible
    // transform the pixels come back exactly.
    params.tcp_rates[0] = 0;
    params.cp_disto_alloc = 1;
    // Each further resolution halves the picture, and 5 x 3 leaves little to halve, so there are
    // only two.
    params.numresolution = 2;
    J2kSink out;
    opj_codec_t* codec = opj_create_compress(format);
    opj_setup_encoder(codec, &params, img);
    opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_FALSE);
    // The sink is a local variable, so no function to free it is given; it must outlive the
    // stream.
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, WriteJ2k);
    opj_stream_set_skip_function(stream, SkipJ2k);
    opj_stream_set_seek_function(stream, SeekJ2k);
    if (!opj_start_compress(codec, img, stream) || !opj_encode(codec, stream) ||
        !opj_end_compress(codec, stream))
        std::fprintf(stderr, "OpenJPEG failed\n");
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(img);
    return out.b;
}

// Sets the size fields of the SIZ marker (and of the JP2 header box) to 16384 x 16384.
QByteArray Huge(QByteArray b)
{
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (24 - 8 * i));
    };
    // In the box the height and width follow the type name directly. A bare codestream has no such
    // box, and this step is skipped.
    const int ihdr = int(b.indexOf("ihdr"));
    if (ihdr >= 0) put32(ihdr + 4, 16384), put32(ihdr + 8, 16384);
    // Marker, length and capabilities take six bytes, then come width and height; the offsets at
    // 14 to 21 stay as they are. The tile size at 22 and 26 is raised too, so one tile still
    // covers the whole picture.
    const int siz = int(b.indexOf("\xFF\x51"));
    put32(siz + 6, 16384), put32(siz + 10, 16384), put32(siz + 22, 16384), put32(siz + 26, 16384);
    return b;
}

void Jp2All()
{
    Save("jp2/rgb.jp2", J2k(Kind::Rgb, OPJ_CODEC_JP2));
    Save("jp2/rgba.jp2", J2k(Kind::Rgba, OPJ_CODEC_JP2));
    Save("jp2/rgb.jpc", J2k(Kind::Rgb, OPJ_CODEC_J2K));
    Save("jp2/grey.jpc", J2k(Kind::Grey, OPJ_CODEC_J2K));
    Save("jp2/bad_huge.jp2", Huge(ReadBack("jp2/rgb.jp2")));
    Save("jp2/bad_huge.jpc", Huge(ReadBack("jp2/rgb.jpc")));
}

// A placeable metafile header: the kit refuses metafiles.
void Wmf()
{
    Out o;
    o.le32(0x9AC6CDD7u), o.le16(0), o.le16(0), o.le16(0), o.le16(100), o.le16(100), o.le16(1440), o.le32(0);
    o.le16(0);
    // Sizes in this header count 16-bit words: 9 for the header plus 3 for the closing record give
    // the 12. The largest record is that same one, 3 words.
    o.le16(1), o.le16(9), o.le16(0x300), o.le32(12), o.le16(0), o.le32(3), o.le16(0);
    o.le32(3), o.le16(0);
    Save("raster/refused.wmf", o.b);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: imagefixtures <output folder>\n");
        return 2;
    }
    // Has to come first, as the writers build their paths from it. The groups below do not use
    // each other's files; the order matters only within a group, where damaged files are made from
    // good ones.
    g_root = QString::fromLocal8Bit(argv[1]);
    BmpAll();
    IcoAll();
    Tga();
    Pcx();
    Wbmp();
    Pnm();
    Pgx();
    Ras();
    Wmf();
    GifAll();
    TiffAll();
    PngJpegAll();
    Jp2All();
    std::printf("fixtures written to %s\n", argv[1]);
    return 0;
}
