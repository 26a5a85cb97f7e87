// BMP and the device-independent bitmap inside icons: 1, 4, 8, 16, 24 and 32 bit, RLE4 and RLE8,
// bit fields, top-down and bottom-up.
#include "imagekit/codecs.h"

#include <bit>
#include <vector>

namespace {
enum : uint32_t
{
    BI_RGB = 0,
    BI_RLE8 = 1,
    BI_RLE4 = 2,
    BI_BITFIELDS = 3,
    // Unlike BI_BITFIELDS, this makes ReadHeader take a fourth mask, for alpha, even after a
    // 40-byte header.
    BI_ALPHABITFIELDS = 6
};

struct CDibHeader
{
    // 64 bits wide, so that negating a stored height of -2147483648 gives 2147483648 instead of
    // overflowing. ReadHeader leaves the height non-negative and keeps the sign in topDown.
    int64_t width = 0, height = 0;
    int bpp = 0;
    uint32_t compression = BI_RGB;
    // Palette length as stored; 0 stands for the full 1 << bpp entries.
    uint32_t colours = 0;
    // Red, green, blue and alpha, in that order. With a zero alpha mask DecodeRow uses 255.
    uint32_t masks[4] = {0, 0, 0, 0};
    bool topDown = false;
    bool core = false; // OS/2 header: three-byte palette entries
};

// Shifts the masked bits down to bit 0 and scales them to 0..255 by the largest value the mask can
// hold. With mask 0x7C00 the maximum is 31, so a field of 31 gives 255 and one of 16 gives 16 *
// 255 / 31 = 131. A zero mask returns early, since it would make the divisor 0.
uint32_t MaskedValue(uint32_t pixel, uint32_t mask)
{
    if (mask == 0) return 0;
    const uint64_t v = (pixel & mask) >> std::countr_zero(mask);
    const uint64_t max = (uint64_t(1) << std::popcount(mask)) - 1;
    return uint32_t(v * 255 / max);
}

// Leaves the reader just behind the header, or behind the masks that follow a 40-byte one, which
// is where ReadPalette starts. Reads past the end are not tested one by one: the reader's ok flag
// is checked once, before the values are judged.
bool ReadHeader(CByteReader& in, CDibHeader& h, CxImage& image)
{
    const size_t start = in.pos;
    const uint32_t size = in.U32LE();
    if (size == 12) {
        h.core = true;
        h.width = in.U16LE();
        h.height = in.U16LE();
        in.U16LE();
        h.bpp = in.U16LE();
    } else if (size >= 40 && size <= 1024) {
        h.width = int32_t(in.U32LE());
        h.height = int32_t(in.U32LE());
        in.U16LE();
        h.bpp = in.U16LE();
        h.compression = in.U32LE();
        // Passes the image size and the two resolution fields, which the decoder does not use.
        in.Skip(12);
        h.colours = in.U32LE();
        in.U32LE();
        const bool fields = h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS;
        if (size >= 52 || fields) {
            // A header of 52 bytes or more holds the masks inside itself at offset 40; after a
            // 40-byte header they come next in the stream. The alpha mask exists from 56 bytes on.
            if (size >= 52) in.Seek(start + 40);
            const int count = size >= 56 || h.compression == BI_ALPHABITFIELDS ? 4 : 3;
            for (int i = 0; i < count; ++i)
                h.masks[i] = in.U32LE();
        }
        if (size > 40) in.Seek(start + size);
    } else {
        return Fail(image, "BMP", "unknown bitmap header");
    }
    if (!in.ok) return Fail(image, "BMP", "the file is truncated");
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    switch (h.bpp) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return Fail(image, "BMP", "unsupported bit depth");
    }
    const bool okCompression = h.compression == BI_RGB || (h.compression == BI_RLE8 && h.bpp == 8) ||
                               (h.compression == BI_RLE4 && h.bpp == 4) ||
                               ((h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) &&
                                (h.bpp == 16 || h.bpp == 32));
    if (!okCompression) return Fail(image, "BMP", "unsupported compression");
    // DecodeRle counts its rows from the bottom and never looks at topDown.
    if (h.topDown && (h.compression == BI_RLE4 || h.compression == BI_RLE8))
        return Fail(image, "BMP", "a compressed bitmap cannot be top-down");
    return true;
}

bool ReadPalette(CByteReader& in, const CDibHeader& h, CxImage& image)
{
    const int max = 1 << h.bpp;
    int count = h.colours == 0 || h.colours > uint32_t(max) ? max : int(h.colours);
    // Sized for every index the bit depth can express, so pixels beyond a short stored palette
    // show black.
    QList<QRgb> table(max, qRgb(0, 0, 0));
    const int entry = h.core ? 3 : 4;
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = in.Take(entry);
        if (!p) return Fail(image, "BMP", "the palette is truncated");
        table[i] = qRgb(p[2], p[1], p[0]);
    }
    image.Pixels().setColorTable(table);
    return true;
}

// RLE8 and RLE4 into the index rows; rows count from the bottom.
bool DecodeRle(CByteReader& in, const CDibHeader& h, CxImage& image)
{
    QImage& px = image.Pixels();
    px.fill(0);
    const int w = int(h.width), height = int(h.height);
    const bool four = h.compression == BI_RLE4;
    int x = 0, y = 0;
    // Moves x on even when the pixel falls outside the picture, so overlong literal runs are
    // clipped while the position stays right.
    auto put = [&](uint8_t index) {
        if (x < w && y < height) px.scanLine(height - 1 - y)[x] = index;
        ++x;
    };
    // Byte pairs: a count above 0 repeats the code, and a count of 0 makes the code an escape for
    // end of line (0), end of bitmap (1), a jump (2) or a literal run of that many pixels. Pixels
    // that are jumped over keep index 0 from the fill. Success needs an end mark or a step past
    // the top row.
    while (in.Has(2)) {
        const uint8_t count = in.U8(), code = in.U8();
        if (count > 0) {
            for (int i = 0; i < count && x < w; ++i)
                put(four ? (i % 2 ? code & 0x0F : code >> 4) : code);
            continue;
        }
        if (code == 0) {
            x = 0;
            if (++y >= height) return true;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            x += in.U8();
            y += in.U8();
            if (y >= height) return true;
        } else {
            // Literal runs are padded to an even number of bytes. Five RLE4 pixels fill (5 + 1) /
            // 2 = 3 bytes, so 4 are taken.
            const int bytes = four ? (code + 1) / 2 : code;
            const uint8_t* p = in.Take(bytes + (bytes & 1));
            if (!p) break;
            for (int i = 0; i < code; ++i)
                put(four ? (i % 2 ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
        }
    }
    return Fail(image, "BMP", "the compressed pixels are truncated");
}

// Writes one index byte per pixel up to 8 bits and one QRgb per pixel above that, so dst must
// belong to an image of the matching format. anyAlpha is only ever raised, which lets DecodeRaw
// collect it over all rows.
void DecodeRow(const uint8_t* src, const CDibHeader& h, uint8_t* dst, bool& anyAlpha)
{
    const int w = int(h.width);
    if (h.bpp <= 8) {
        const int perByte = 8 / h.bpp, mask = (1 << h.bpp) - 1;
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 reads byte 1 with
            // shift 4 and x = 3 reads the same byte with shift 0.
            const int shift = 8 - h.bpp * (x % perByte + 1);
            dst[x] = uint8_t(src[x / perByte] >> shift & mask);
        }
        return;
    }
    auto* out = reinterpret_cast<QRgb*>(dst);
    const bool fields = h.compression != BI_RGB;
    for (int x = 0; x < w; ++x) {
        if (h.bpp == 24) {
            out[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            continue;
        }
        uint32_t v = h.bpp == 16 ? uint32_t(src[2 * x] | src[2 * x + 1] << 8)
                                 : uint32_t(src[4 * x]) | uint32_t(src[4 * x + 1]) << 8 |
                                       uint32_t(src[4 * x + 2]) << 16 | uint32_t(src[4 * x + 3]) << 24;
        uint32_t r, g, b, a;
        if (fields) {
            r = MaskedValue(v, h.masks[0]);
            g = MaskedValue(v, h.masks[1]);
            b = MaskedValue(v, h.masks[2]);
            a = h.masks[3] ? MaskedValue(v, h.masks[3]) : 255;
        } else if (h.bpp == 16) {
            r = MaskedValue(v, 0x7C00);
            g = MaskedValue(v, 0x03E0);
            b = MaskedValue(v, 0x001F);
            a = 255;
        } else {
            r = v >> 16 & 0xFF;
            g = v >> 8 & 0xFF;
            b = v & 0xFF;
            a = v >> 24;
        }
        // Only 32-bit pixels count, and with bit fields only if there is an alpha mask; the 255
        // filled in for a missing mask must not pass for stored alpha.
        anyAlpha |= h.bpp == 32 && a != 0 && (fields ? h.masks[3] != 0 : true);
        out[x] = qRgba(r, g, b, a);
    }
}

bool DecodeRaw(CByteReader& in, const CDibHeader& h, CxImage& image)
{
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, giving (120 + 31) / 32 * 4 =
    // 16 bytes. Checking the whole size first means Take cannot run short inside the loop.
    const int64_t stride = (h.width * h.bpp + 31) / 32 * 4;
    if (int64_t(in.Left()) < stride * h.height) return Fail(image, "BMP", "the pixels are truncated");
    QImage& px = image.Pixels();
    bool anyAlpha = false;
    for (int64_t row = 0; row < h.height; ++row) {
        const uint8_t* src = in.Take(size_t(stride));
        const int target = int(h.topDown ? row : h.height - 1 - row);
        DecodeRow(src, h, px.scanLine(target), anyAlpha);
    }
    if (h.bpp > 8) {
        // 32-bit files whose fourth byte is always 0 carry no alpha: they are opaque.
        if (!anyAlpha) {
            for (int y = 0; y < px.height(); ++y) {
                auto* r = reinterpret_cast<QRgb*>(px.scanLine(y));
                for (int x = 0; x < px.width(); ++x)
                    r[x] |= 0xFF000000u;
            }
            // Both formats use 32 bits per pixel, so the rows stay in place once their top byte is
            // 0xFF.
            px.reinterpretAsFormat(QImage::Format_RGB32);
            image.SetBpp(24);
        }
    }
    return true;
}

// The AND mask of an icon: a set bit is a transparent pixel.
void ApplyIconMask(CByteReader& in, const CDibHeader& h, CxImage& image)
{
    const int64_t stride = (h.width + 31) / 32 * 4;
    if (image.AlphaIsValid() || int64_t(in.Left()) < stride * h.height)
        return; // 32-bit icons carry alpha; a missing mask leaves the icon opaque
    // The loop writes QRgb values, so indexed rows of one byte per pixel have to be widened first.
    image.IncreaseBpp24();
    image.AlphaCreate();
    QImage& px = image.Pixels();
    for (int64_t row = 0; row < h.height; ++row) {
        const uint8_t* src = in.Take(size_t(stride));
        auto* out = reinterpret_cast<QRgb*>(px.scanLine(int(h.height - 1 - row)));
        for (int x = 0; x < h.width; ++x)
            if (src[x / 8] >> (7 - x % 8) & 1) out[x] &= 0x00FFFFFFu;
    }
}
} // namespace

// Shared by BMP files and icons. A pixelOffset of 0 means that the pixels directly follow the
// palette. The palette and pixel readers write into image.Pixels() without sizing it, so
// BeginDecode has to come before them.
bool DecodeDib(CByteReader& in, size_t pixelOffset, bool icon, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info)
{
    CDibHeader h;
    if (!ReadHeader(in, h, image)) return false;
    // An icon's header counts the colour rows and the mask rows together, so a 32-row icon states
    // 64.
    if (icon) h.height /= 2;
    const int bpp = h.bpp <= 8 ? h.bpp : (h.bpp == 16 ? 24 : h.bpp);
    // The clamp keeps a height of 2147483648 from turning negative in the conversion to int.
    if (!BeginDecode(int(std::min<int64_t>(h.width, INT32_MAX)), int(std::min<int64_t>(h.height, INT32_MAX)),
                     bpp, options, image, info, "BMP"))
        return false;
    if (options.infoOnly) return true;
    if (h.bpp <= 8 && !ReadPalette(in, h, image)) return false;
    if (pixelOffset != 0 && !in.Seek(pixelOffset))
        return Fail(image, "BMP", "the pixel offset lies outside the file");
    if (h.compression == BI_RLE4 || h.compression == BI_RLE8) return DecodeRle(in, h, image);
    if (!DecodeRaw(in, h, image)) return false;
    if (icon) ApplyIconMask(in, h, image);
    return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info)
{
    CByteReader in(data, size);
    if (in.U16LE() != 0x4D42) return Fail(image, "BMP", "not a BMP file");
    in.Skip(8);
    const uint32_t offset = in.U32LE();
    if (!in.ok) return Fail(image, "BMP", "the file is truncated");
    // The pixels cannot start before the 14-byte file header and the smallest, 12-byte bitmap
    // header. This also keeps 0, which has its own meaning in DecodeDib, from being passed on.
    if (offset < 14 + 12 || offset >= size)
        return Fail(image, "BMP", "the pixel offset lies outside the file");
    return DecodeDib(in, offset, false, options, image, info);
}

// Appends a 40-byte header, the palette, the bottom-up rows and, for an icon, the mask. Alpha goes
// out as the fourth byte of plain BI_RGB pixels, which is where DecodeRow looks for it.
void EncodeDib(const CxImage& image, QByteArray& out, bool icon)
{
    const QImage& px = image.Pixels();
    const int w = px.width(), h = px.height();
    const bool indexed = image.IsIndexed();
    int bpp = indexed ? image.GetBpp() : (image.AlphaIsValid() ? 32 : 24);
    if (indexed && (bpp != 1 && bpp != 4 && bpp != 8)) bpp = 8;
    // An index too large for the depth would spill into the neighbouring pixel when packed, so a
    // longer palette forces 8 bits.
    if (indexed && image.GetPaletteSize() > (1 << bpp)) bpp = 8;
    const int stride = (w * bpp + 31) / 32 * 4;
    const int maskStride = (w + 31) / 32 * 4;
    const int colours = indexed ? (1 << bpp) : 0;
    // Reserved once: a big picture would otherwise be moved again at every growth of the buffer.
    out.reserve(out.size() + 40 + 4 * colours + qsizetype(stride) * h +
                (icon ? qsizetype(maskStride) * h : 0));
    PutU32LE(out, 40);
    PutU32LE(out, uint32_t(w));
    PutU32LE(out, uint32_t(icon ? 2 * h : h));
    PutU16LE(out, 1);
    PutU16LE(out, uint32_t(bpp));
    PutU32LE(out, BI_RGB);
    PutU32LE(out, uint32_t(stride * h + (icon ? maskStride * h : 0)));
    PutU32LE(out, 2835);
    PutU32LE(out, 2835);
    PutU32LE(out, uint32_t(colours));
    PutU32LE(out, 0);
    for (int i = 0; i < colours; ++i) {
        // The table is written at full length, with black for entries the image lacks, because the
        // header states 1 << bpp colours.
        const QRgb c = i < px.colorCount() ? px.color(i) : 0;
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    QByteArray row(stride, '\0');
    for (int y = h - 1; y >= 0; --y) {
        // Indexed pixels are ORed into the row, so bits of the previous one must be gone. Clearing
        // also zeroes the padding.
        row.fill('\0');
        auto* dst = reinterpret_cast<uint8_t*>(row.data());
        const uint8_t* src = RowBits(image, y);
        for (int x = 0; x < w; ++x) {
            if (indexed) {
                const int perByte = 8 / bpp;
                dst[x / perByte] |= uint8_t(src[x] << (8 - bpp * (x % perByte + 1)));
                continue;
            }
            const QRgb c = reinterpret_cast<const QRgb*>(src)[x];
            uint8_t* p = dst + x * (bpp / 8);
            p[0] = uint8_t(qBlue(c));
            p[1] = uint8_t(qGreen(c));
            p[2] = uint8_t(qRed(c));
            if (bpp == 32) p[3] = uint8_t(qAlpha(c));
        }
        out.append(row);
    }
    if (!icon) return;
    QByteArray mask(maskStride, '\0');
    for (int y = h - 1; y >= 0; --y) {
        mask.fill('\0');
        for (int x = 0; x < w; ++x)
            if (image.IsTransparent(x, h - 1 - y)) mask[x / 8] = char(mask[x / 8] | 0x80 >> (x % 8));
        out.append(mask);
    }
}

bool EncodeBmp(const CxImage& image, QByteArray& out)
{
    QByteArray dib;
    EncodeDib(image, dib, false);
    // Taken from the finished header, since EncodeDib may have raised the depth. The count is at
    // most 256, so its two low bytes suffice. With 256 colours the pixels start at 14 + 40 + 1024
    // = 1078, without a palette at 54.
    const int colours = image.IsIndexed()
                            ? int(reinterpret_cast<const uint8_t*>(dib.constData())[32]) |
                                  int(reinterpret_cast<const uint8_t*>(dib.constData())[33]) << 8
                            : 0;
    out.reserve(out.size() + 14 + dib.size());
    out.append("BM");
    PutU32LE(out, uint32_t(14 + dib.size()));
    PutU32LE(out, 0);
    PutU32LE(out, uint32_t(14 + 40 + 4 * colours));
    out.append(dib);
    return true;
}
