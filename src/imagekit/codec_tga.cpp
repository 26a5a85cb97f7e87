// Truevision TGA: colour-mapped, true-colour and grey pictures, raw or run-length encoded, any origin.
#include "imagekit/codecs.h"

#include <algorithm>
#include <vector>

namespace {
struct CTgaHeader
{
    int idLength = 0, mapType = 0, type = 0, mapFirst = 0, mapLength = 0, mapBits = 0;
    int width = 0, height = 0, bits = 0, descriptor = 0;
    bool rle() const { return type >= 9; }
    // Run-length types 9 to 11 fold onto 1 to 3, for example 10 & 7 = 2. This and rle() hold for
    // the types ReadHeader lets through.
    int kind() const { return type & 7; } // 1 colour-mapped, 2 true colour, 3 grey
};

// Little-endian, for 1 to 4 bytes: 0x12 0x34 gives 0x3412.
uint32_t ReadValue(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

// Five-bit channels are stretched so that 31 becomes 255 and 16 becomes 131; the top bit of a
// 16-bit value is ignored. Of the other depths, 32 bits takes its alpha from the high byte and 24
// bits is opaque.
QRgb ColourOf(uint32_t v, int bits)
{
    if (bits == 15 || bits == 16) {
        const int r = v >> 10 & 31, g = v >> 5 & 31, b = v & 31;
        return qRgb(r * 255 / 31, g * 255 / 31, b * 255 / 31);
    }
    if (bits == 24) return qRgb(int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF));
    return qRgba(int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF), int(v >> 24));
}

// Reads the 18 header bytes in file order and leaves the reader at the ID field. The checks here
// bound what follows: after them a pixel or map entry takes 1 to 4 bytes, and indexed pixels are 8
// bits.
bool ReadHeader(CByteReader& in, CTgaHeader& h, CxImage& image)
{
    h.idLength = in.U8();
    h.mapType = in.U8();
    h.type = in.U8();
    h.mapFirst = in.U16LE();
    h.mapLength = in.U16LE();
    h.mapBits = in.U8();
    // These are the picture's screen coordinates, which decoding does not need; the row and column
    // order comes from the descriptor.
    in.Skip(4);
    h.width = in.U16LE();
    h.height = in.U16LE();
    h.bits = in.U8();
    h.descriptor = in.U8();
    if (!in.ok) return Fail(image, "TGA", "the file is truncated");
    const bool typeOk =
        h.type == 1 || h.type == 2 || h.type == 3 || h.type == 9 || h.type == 10 || h.type == 11;
    // TGA has no signature at its start, so the type and map bytes are what tells other files
    // apart.
    if (!typeOk || h.mapType > 1) return Fail(image, "TGA", "not a TGA file or an unsupported kind");
    if (h.kind() == 1 && (h.mapType != 1 || h.bits != 8)) return Fail(image, "TGA", "unsupported colour map");
    if (h.mapType == 1 && h.mapBits != 15 && h.mapBits != 16 && h.mapBits != 24 && h.mapBits != 32)
        return Fail(image, "TGA", "unsupported colour map");
    if (h.kind() == 2 && h.bits != 15 && h.bits != 16 && h.bits != 24 && h.bits != 32)
        return Fail(image, "TGA", "unsupported bit depth");
    if (h.kind() == 3 && h.bits != 8) return Fail(image, "TGA", "unsupported bit depth");
    return true;
}

// Every pixel's raw value in file order, run-length packets expanded, handed to store(i, value).
template <typename Store> bool ReadValues(CByteReader& in, const CTgaHeader& h, Store store)
{
    // Rounded up to whole bytes: 15 bits take 2.
    const int bytes = (h.bits + 7) / 8;
    const size_t total = size_t(h.width) * size_t(h.height);
    size_t i = 0;
    while (i < total) {
        if (!h.rle()) {
            const uint8_t* p = in.Take(size_t(bytes));
            if (!p) return false;
            store(i++, ReadValue(p, bytes));
            continue;
        }
        const uint8_t packet = in.U8();
        // The low seven bits hold the count less one, so 0x83 means 4 copies. The count is cut to
        // the pixels still missing, which keeps i within total when the last packet runs over.
        // Packets may cross row ends, as i counts through the whole picture.
        const size_t count = std::min<size_t>((packet & 0x7F) + 1, total - i);
        if (packet & 0x80) {
            const uint8_t* p = in.Take(size_t(bytes));
            if (!p) return false;
            const uint32_t v = ReadValue(p, bytes);
            for (size_t k = 0; k < count; ++k)
                store(i++, v);
        } else {
            const uint8_t* p = in.Take(size_t(bytes) * count);
            if (!p) return false;
            for (size_t k = 0; k < count; ++k)
                store(i++, ReadValue(p + k * size_t(bytes), bytes));
        }
    }
    // The packet byte is read without a check of its own, so a failed read is reported here.
    return in.ok;
}
} // namespace

bool DecodeTga(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info)
{
    CByteReader in(data, size);
    CTgaHeader h;
    if (!ReadHeader(in, h, image)) return false;
    // Grey pictures count as indexed too: they store a byte per pixel and get a grey palette
    // instead of the file's map.
    const bool indexed = h.kind() != 2;
    const int bpp = indexed ? 8 : (h.bits == 32 ? 32 : 24);
    if (!CheckImageSize(h.width, h.height, image, "TGA")) return false;
    in.Skip(size_t(h.idLength));
    // Starts all black, so pixel values outside the file's map show black.
    QList<QRgb> palette(256, qRgb(0, 0, 0));
    if (h.mapType == 1) {
        const int bytes = (h.mapBits + 7) / 8;
        // Entries beyond index 255 are still read, and so is the map of a true-colour picture,
        // because the pixels follow the last entry. The alpha of map entries is forced to opaque.
        for (int i = 0; i < h.mapLength; ++i) {
            const uint8_t* p = in.Take(size_t(bytes));
            if (!p) return Fail(image, "TGA", "the colour map is truncated");
            const int index = h.mapFirst + i;
            if (index < 256) palette[index] = ColourOf(ReadValue(p, bytes), h.mapBits) | 0xFF000000u;
        }
    }
    const int bytes = (h.bits + 7) / 8;
    // The ratio is in pixels per byte: a run-length packet of 1 + bytes yields up to 128 pixels, a
    // raw pixel takes all its bytes.
    if (!CheckEnoughData(int64_t(h.width) * h.height, in.Left(), h.rle() ? 128.0 / (1 + bytes) : 1.0 / bytes,
                         image, "TGA"))
        return false;
    if (!BeginDecode(h.width, h.height, bpp, options, image, info, "TGA")) return false;
    if (options.infoOnly) return true;
    QImage& px = image.Pixels();
    if (indexed) {
        if (h.kind() == 3)
            SetGreyPalette(image, 256);
        else
            px.setColorTable(palette);
    }
    const bool topDown = h.descriptor & 0x20, rightToLeft = h.descriptor & 0x10;
    bool anyAlpha = false;
    const size_t w = size_t(h.width);
    auto store = [&](size_t i, uint32_t v) {
        const int row = int(i / w), col = int(i % w);
        uint8_t* out = px.scanLine(topDown ? row : h.height - 1 - row);
        const int x = rightToLeft ? h.width - 1 - col : col;
        if (indexed) {
            out[x] = uint8_t(v < 256 ? v : 0); // values index the whole map, whatever its origin
            return;
        }
        const QRgb c = ColourOf(v, h.bits);
        // Gathered over all pixels, since whether the alpha channel means anything is known after
        // the last one.
        anyAlpha |= h.bits == 32 && qAlpha(c) != 0;
        reinterpret_cast<QRgb*>(out)[x] = c;
    };
    if (!ReadValues(in, h, store)) {
        image.Destroy();
        return Fail(image, "TGA", "the pixels are truncated");
    }
    // 32-bit files whose alpha bytes are all 0 are opaque pictures.
    if (bpp == 32 && !anyAlpha) image.AlphaDelete();
    return true;
}

namespace {
// Low byte first, so a QRgb comes out as blue, green, red and, with 4 bytes, alpha. With 3 bytes
// the alpha is dropped.
void PutPixel(QByteArray& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char(v >> (8 * i) & 0xFF));
}

// Run-length packets within one row.
void PutRleRow(QByteArray& out, const std::vector<uint32_t>& p, int bytes)
{
    const size_t n = p.size();
    size_t i = 0;
    while (i < n) {
        // Two equal pixels are enough for a run. The packet byte carries the length less one, so
        // the longest run of 128 gives 0xFF.
        size_t run = 1;
        while (i + run < n && run < 128 && p[i + run] == p[i])
            ++run;
        if (run >= 2) {
            out.append(char(0x80 | (run - 1)));
            PutPixel(out, p[i], bytes);
            i += run;
            continue;
        }
        size_t j = i;
        // A literal packet ends just before the next equal pair, or at 128 pixels. A B C C becomes
        // 0x01 A B, then 0x81 C.
        while (j < n && j - i < 128 && !(j + 1 < n && p[j] == p[j + 1]))
            ++j;
        if (j == i) j = i + 1;
        out.append(char(j - i - 1));
        for (size_t k = i; k < j; ++k)
            PutPixel(out, p[k], bytes);
        i = j;
    }
}
} // namespace

// Writes run-length pictures of type 9 or 10, with the header in the order ReadHeader takes it and
// the rows from the bottom up.
bool EncodeTga(const CxImage& image, QByteArray& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    // Width and height are 16-bit fields in the header.
    if (w > 65535 || h > 65535) return FailWrite(image, "TGA", "the picture is too large for TGA");
    const bool indexed = image.IsIndexed(), alpha = image.AlphaIsValid();
    const int bytes = indexed ? 1 : (alpha ? 4 : 3);
    out.append('\0');
    out.append(char(indexed ? 1 : 0));
    out.append(char(indexed ? 9 : 10));
    PutU16LE(out, 0);
    PutU16LE(out, indexed ? 256 : 0);
    out.append(char(indexed ? 24 : 0));
    // Four zero bytes stand for both 16-bit screen coordinates.
    PutU32LE(out, 0);
    PutU16LE(out, uint32_t(w));
    PutU16LE(out, uint32_t(h));
    out.append(char(bytes * 8));
    // The low descriptor bits give the number of alpha bits. Bit 0x20 stays clear, which obliges
    // the row loop below to start with the last row.
    out.append(char(alpha ? 8 : 0)); // bottom-left origin
    const QImage& px = image.Pixels();
    // All 256 entries promised in the header are written, the ones the picture lacks as black.
    if (indexed)
        for (int i = 0; i < 256; ++i)
            PutPixel(out, (i < px.colorCount() ? px.color(i) : 0) & 0xFFFFFFu, 3);
    std::vector<uint32_t> row(size_t(w), 0);
    for (int y = h - 1; y >= 0; --y) {
        const uint8_t* src = RowBits(image, y);
        for (int x = 0; x < w; ++x)
            row[size_t(x)] = indexed ? src[x] : reinterpret_cast<const QRgb*>(src)[x];
        PutRleRow(out, row, bytes);
    }
    return true;
}
