// Windows icons and cursors: every image of the file, DIB or PNG inside; the largest by default.
#include "imagekit/codecs.h"

#include <cstring>
#include <vector>

namespace {
// One directory entry, with width and height already translated from the stored bytes.
struct CIconEntry
{
    int width = 0, height = 0, bpp = 0;
    uint32_t size = 0, offset = 0;
};

// The entry loaded for frame -1: the most pixels, then the deepest colours.
int LargestEntry(const std::vector<CIconEntry>& entries)
{
    // Expects at least one entry, which DecodeIco ensures by refusing a count of 0. The comparison
    // is strict, so the first of equal entries wins.
    int best = 0;
    for (int i = 1; i < int(entries.size()); ++i) {
        const CIconEntry& a = entries[size_t(i)];
        const CIconEntry& b = entries[size_t(best)];
        const int64_t pa = int64_t(a.width) * a.height, pb = int64_t(b.width) * b.height;
        if (pa > pb || (pa == pb && a.bpp > b.bpp)) best = i;
    }
    return best;
}
} // namespace

bool DecodeIco(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info)
{
    CByteReader in(data, size);
    const uint16_t reserved = in.U16LE(), type = in.U16LE(), count = in.U16LE();
    if (!in.ok) return Fail(image, "ICO", "the file is truncated");
    // Type 1 is an icon, 2 a cursor.
    if (reserved != 0 || (type != 1 && type != 2)) return Fail(image, "ICO", "not an icon file");
    if (count == 0) return Fail(image, "ICO", "the file holds no picture");
    std::vector<CIconEntry> entries;
    for (int i = 0; i < count; ++i) {
        CIconEntry e;
        const uint8_t w = in.U8(), h = in.U8();
        // Colour count, a reserved byte and the planes field, none of which is used.
        in.Skip(4);
        // A side of 256 does not fit in a byte and is stored as 0.
        e.width = w ? w : 256;
        e.height = h ? h : 256;
        e.bpp = in.U16LE();
        e.size = in.U32LE();
        e.offset = in.U32LE();
        if (!in.ok) return Fail(image, "ICO", "the directory is truncated");
        entries.push_back(e);
    }
    const int index = options.frame < 0 ? LargestEntry(entries) : options.frame;
    if (index >= int(entries.size())) return Fail(image, "ICO", "the file has no image of that number");
    const CIconEntry& e = entries[size_t(index)];
    // Written as a subtraction because offset plus size could wrap in 32 bits: 4294967290 + 10
    // gives 4. The first test keeps the subtraction from going below zero.
    if (e.offset >= size || e.size > size - e.offset)
        return Fail(image, "ICO", "the image lies outside the file");
    const uint8_t* part = data + e.offset;
    bool ok;
    // The content decides between PNG and DIB, not the directory. The length test comes first so
    // that memcmp stays inside the entry.
    if (e.size >= 8 && std::memcmp(part, "\x89PNG\r\n\x1A\n", 8) == 0) {
        ok = DecodePng(part, e.size, options, image, info);
    } else {
        CByteReader dib(part, e.size);
        ok = DecodeDib(dib, 0, true, options, image, info);
    }
    if (!ok) {
        image.Destroy();
        // Keeps a message the inner decoder left and adds a general one only if there is none.
        if (image.GetLastError().isEmpty()) Fail(image, "ICO", "the image is corrupt");
        return false;
    }
    // Set after the inner decoder, so the caller sees the number of directory entries.
    info.frames = count;
    return true;
}

// Writes a file with a single image, always as a DIB.
bool EncodeIco(const CxImage& image, QByteArray& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w > 256 || h > 256) return FailWrite(image, "ICO", "an icon is at most 256 x 256 pixels");
    QByteArray dib;
    EncodeDib(image, dib, true);
    // Bytes 14 and 15 of the DIB header hold the bit depth EncodeDib chose, so the directory
    // agrees with the data.
    const int bpp = int(uint8_t(dib[14]) | uint8_t(dib[15]) << 8);
    PutU16LE(out, 0);
    PutU16LE(out, 1);
    PutU16LE(out, 1);
    // 256 becomes 0 here, which DecodeIco turns back into 256.
    out.append(char(w & 0xFF));
    out.append(char(h & 0xFF));
    // 4 bits give 16 colours; from 8 bits on the field is 0.
    out.append(char(bpp < 8 ? 1 << bpp : 0));
    out.append('\0');
    PutU16LE(out, 1);
    PutU16LE(out, uint32_t(bpp));
    PutU32LE(out, uint32_t(dib.size()));
    // The image starts right after the 6-byte header and the single 16-byte entry, at 22.
    PutU32LE(out, 6 + 16);
    out.append(dib);
    return true;
}
