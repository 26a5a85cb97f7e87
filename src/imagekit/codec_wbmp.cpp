// Wireless bitmap (type 0): one bit per pixel, a set bit is white.
#include "imagekit/codecs.h"

namespace {
// Multi-byte integer: seven bits a byte, high bit set on all but the last; at most four bytes.
bool ReadMbi(CByteReader& in, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t* p = in.Take(1);
        if (!p) return false;
        // Earlier groups move up seven bits: the bytes 0x82 0x2C give 2, then 2 << 7 | 44 = 300.
        value = value << 7 | (*p & 0x7F);
        if (!(*p & 0x80)) return true;
    }
    // Four bytes that all carry the high bit are refused, so a value never exceeds 28 bits and the
    // shift loses nothing.
    return false;
}

void PutMbi(QByteArray& out, uint32_t value)
{
    // Five groups of seven bits hold any 32-bit value; the do loop gives 0 one byte.
    char bytes[5];
    int n = 0;
    do {
        bytes[n++] = char(value & 0x7F);
        value >>= 7;
    } while (value);
    // The groups were gathered lowest first, so they go out backwards, and only the final one, at
    // n == 0, lacks the high bit.
    while (n > 0) {
        --n;
        out.append(char(bytes[n] | (n > 0 ? 0x80 : 0)));
    }
}
} // namespace

bool DecodeWbmp(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
                CImageInfo& info)
{
    CByteReader in(data, size);
    uint32_t type = 0, width = 0, height = 0;
    if (!ReadMbi(in, type) || type != 0) return Fail(image, "WBMP", "not a WBMP file of type 0");
    const uint8_t* fix = in.Take(1);
    if (!fix || (*fix & 0x9F) != 0) return Fail(image, "WBMP", "not a WBMP file of type 0");
    if (!ReadMbi(in, width) || !ReadMbi(in, height)) return Fail(image, "WBMP", "the file is truncated");
    if (!CheckImageSize(width, height, image, "WBMP")) return false;
    const size_t stride = (size_t(width) + 7) / 8;
    // With this checked up front, the Take of each row below cannot return null.
    if (in.Left() < stride * height) return Fail(image, "WBMP", "the pixels are truncated");
    if (!BeginDecode(int(width), int(height), 1, options, image, info, "WBMP")) return false;
    if (options.infoOnly) return true;
    image.Pixels().setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* src = in.Take(stride);
        uint8_t* out = image.Pixels().scanLine(int(y));
        // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5, giving index
        // 0 (black) or 1 (white).
        for (uint32_t x = 0; x < width; ++x)
            out[x] = src[x / 8] >> (7 - x % 8) & 1;
    }
    return true;
}

bool EncodeWbmp(const CxImage& image, QByteArray& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    out.append('\0');
    out.append('\0');
    PutMbi(out, uint32_t(w));
    PutMbi(out, uint32_t(h));
    // Width 10 takes two bytes, and the six spare bits stay 0.
    QByteArray row((w + 7) / 8, '\0');
    for (int y = 0; y < h; ++y) {
        row.fill('\0');
        for (int x = 0; x < w; ++x)
            if (GreyOf(PixelAt(image, x, y)) >= 128) row[x / 8] = char(row[x / 8] | 0x80 >> (x % 8));
        out.append(row);
    }
    return true;
}
