// ZSoft PCX: 1-bit, 2- and 4-bit (packed or in planes), 8-bit with its 256-colour table, 24 and 32 bit
// in planes; run-length encoded or raw.
#include "imagekit/codecs.h"

#include <algorithm>
#include <vector>

namespace {
// Decodes and encodes PCX pictures held in memory. Decoding reads and checks the 128-byte header,
// compares the size it states with the data at hand, sets the palette, and then takes one line of
// all planes at a time from the run-length reader, turning it into palette indices or 32-bit
// pixels. The reader keeps its unfinished run between lines, so lines must be fetched in order
// from a single reader. Encoding writes 8 bits a plane, with one plane for an indexed picture and
// three or four for the others, and puts the colour table last.
struct CPcxHeader
{
    int version = 0, encoding = 0, bits = 0, planes = 0, bytesPerLine = 0;
    int64_t width = 0, height = 0;
    QRgb egaPalette[16] = {};
};

bool ReadHeader(CByteReader& in, CPcxHeader& h, CxImage& image)
{
    if (in.U8() != 0x0A) return Fail(image, "PCX", "not a PCX file");
    h.version = in.U8();
    h.encoding = in.U8();
    h.bits = in.U8();
    // The corners are stored as xmin, ymin, xmax, ymax; separate declarators are evaluated from
    // left to right, so this order follows the file.
    const int xmin = in.U16LE(), ymin = in.U16LE(), xmax = in.U16LE(), ymax = in.U16LE();
    in.Skip(4);
    for (QRgb& c : h.egaPalette) {
        const uint8_t* p = in.Take(3);
        c = p ? qRgb(p[0], p[1], p[2]) : 0;
    }
    in.Skip(1);
    h.planes = in.U8();
    h.bytesPerLine = in.U16LE();
    // The reads above go unchecked one by one; this single test covers them, and the seek puts the
    // reader on the first pixel byte.
    if (!in.ok || !in.Seek(128)) return Fail(image, "PCX", "the file is truncated");
    if (h.encoding > 1) return Fail(image, "PCX", "unknown encoding");
    if (xmax < xmin || ymax < ymin) return Fail(image, "PCX", "the picture has no pixels");
    // Both corners belong to the picture: xmin 0 and xmax 639 give 640 columns.
    h.width = int64_t(xmax) - xmin + 1;
    h.height = int64_t(ymax) - ymin + 1;
    const bool supported = (h.bits == 1 && h.planes >= 1 && h.planes <= 4) ||
                           ((h.bits == 2 || h.bits == 4) && h.planes == 1) ||
                           (h.bits == 8 && (h.planes == 1 || h.planes == 3 || h.planes == 4));
    if (!supported) return Fail(image, "PCX", "unsupported bit depth");
    // The pixel loops index a plane's line by x without further checks and rely on this. At 1 bit,
    // 640 pixels need 80 bytes: 79 * 8 = 632 is refused.
    if (int64_t(h.bytesPerLine) * 8 < h.width * h.bits)
        return Fail(image, "PCX", "the line length is too short");
    return true;
}

// Fills the next scan line (all planes); runs may continue from one line into the next.
class CPcxRle
{
public:
    CPcxRle(CByteReader& in, bool encoded) : m_in(in), m_encoded(encoded) {}
    bool Line(std::vector<uint8_t>& line)
    {
        size_t i = 0;
        while (i < line.size()) {
            if (m_count == 0) {
                const uint8_t* p = m_in.Take(1);
                if (!p) return false;
                m_value = *p;
                m_count = 1;
                // Two set top bits mark a count in the low six: 0xC5 0x20 gives five bytes of
                // 0x20. Any other byte stands for itself.
                if (m_encoded && (m_value & 0xC0) == 0xC0) {
                    m_count = m_value & 0x3F;
                    const uint8_t* v = m_in.Take(1);
                    if (!v) return false;
                    m_value = *v;
                }
                continue; // a zero run gives no byte
            }
            line[i++] = m_value;
            --m_count;
        }
        return true;
    }

private:
    CByteReader& m_in;
    bool m_encoded;
    // What is left of the current run; it outlives the call, so a run that passes the end of a
    // line goes on in the next one.
    int m_count = 0;
    uint8_t m_value = 0;
};

void SetPalette(const CPcxHeader& h, const uint8_t* data, size_t size, CxImage& image)
{
    // Entries that no branch below sets stay black.
    QList<QRgb> table(1 << image.GetBpp(), qRgb(0, 0, 0));
    const int bitsPerPixel = h.bits * h.planes;
    if (bitsPerPixel == 1) {
        table[1] = qRgb(255, 255, 255);
    } else if (bitsPerPixel <= 4) {
        for (int i = 0; i < 16 && i < table.size(); ++i)
            table[i] = h.egaPalette[i];
    } else if (size >= 128 + 769 && data[size - 769] == 0x0C) {
        // The last 768 bytes are 256 RGB triples, right after the 0x0C mark. The size test keeps
        // mark and table clear of the header.
        const uint8_t* p = data + size - 768;
        for (int i = 0; i < 256; ++i)
            table[i] = qRgb(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    } else {
        // Reached only when the version is not 5, since the decoder refuses a version 5 file
        // without its table before it comes here.
        for (int i = 0; i < 256; ++i)
            table[i] = qRgb(i, i, i);
    }
    image.Pixels().setColorTable(table);
}
} // namespace

bool DecodePcx(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info)
{
    CByteReader in(data, size);
    CPcxHeader h;
    if (!ReadHeader(in, h, image)) return false;
    const int bitsPerPixel = h.bits * h.planes;
    // Depths between 1 and 4 share the 16-colour kind: three planes of 1 bit make 3 bits and
    // become 4.
    const int bpp =
        bitsPerPixel == 1 ? 1 : (bitsPerPixel <= 4 ? 4 : (bitsPerPixel == 8 ? 8 : (h.planes == 4 ? 32 : 24)));
    if (!CheckImageSize(h.width, h.height, image, "PCX")) return false;
    const int64_t lineBytes = int64_t(h.bytesPerLine) * h.planes;
    // The best a run can do is 63 bytes out of two, hence 31.5 bytes of pixels for each byte of
    // data.
    if (!CheckEnoughData(lineBytes * h.height, in.Left(), h.encoding ? 31.5 : 1.0, image, "PCX"))
        return false;
    if (!BeginDecode(int(h.width), int(h.height), bpp, options, image, info, "PCX")) return false;
    if (options.infoOnly) return true;
    // Version 5 keeps its 256 colours after the pixels: without them the file is cut short.
    const bool tableAtEnd = size >= 128 + 769 && data[size - 769] == 0x0C;
    if (bpp == 8 && h.version == 5 && !tableAtEnd) {
        image.Destroy();
        return Fail(image, "PCX", "the colour table is missing");
    }
    if (bpp <= 8) SetPalette(h, data, size, image);
    QImage& px = image.Pixels();
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    CPcxRle rle(in, h.encoding == 1);
    bool anyAlpha = false;
    for (int y = 0; y < px.height(); ++y) {
        if (!rle.Line(line)) {
            image.Destroy();
            return Fail(image, "PCX", "the pixels are truncated");
        }
        uint8_t* out = px.scanLine(y);
        for (int x = 0; x < px.width(); ++x) {
            if (bpp > 8) {
                // Planes lie one after another in the line, red, green, blue and then alpha, each
                // bytesPerLine long.
                const size_t n = size_t(h.bytesPerLine);
                const int a = h.planes == 4 ? line[3 * n + size_t(x)] : 255;
                anyAlpha |= a != 255;
                reinterpret_cast<QRgb*>(out)[x] =
                    qRgba(line[size_t(x)], line[n + size_t(x)], line[2 * n + size_t(x)], a);
            } else if (h.planes == 1) {
                // The leftmost pixel sits in the highest bits. With 2 bits a pixel, x = 1 gives a
                // shift of 8 - 2 * 2 = 4 and a mask of 3.
                const int perByte = 8 / h.bits;
                out[x] = uint8_t(line[size_t(x / perByte)] >> (8 - h.bits * (x % perByte + 1)) &
                                 ((1 << h.bits) - 1));
            } else {
                // Plane p supplies bit p of the index: a pixel set in planes 0 and 2 gets index 5.
                int v = 0;
                for (int p = 0; p < h.planes; ++p)
                    v |= (line[size_t(p * h.bytesPerLine + x / 8)] >> (7 - x % 8) & 1) << p;
                out[x] = uint8_t(v);
            }
        }
    }
    // A fourth plane that is 255 throughout holds no transparency, so the channel is dropped.
    if (bpp == 32 && !anyAlpha) image.AlphaDelete();
    return true;
}

namespace {
void PutRleLine(QByteArray& out, const uint8_t* p, int n)
{
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 63 && p[i + run] == p[i])
            ++run;
        // A lone byte with both top bits set would be read back as a count, so it needs a run of
        // one: 0xC8 becomes 0xC1 0xC8. The count has six bits, which is why runs stop at 63.
        if (run > 1 || (p[i] & 0xC0) == 0xC0) out.append(char(0xC0 | run));
        out.append(char(p[i]));
        i += run;
    }
}
} // namespace

bool EncodePcx(const CxImage& image, QByteArray& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w > 65535 || h > 65535) return FailWrite(image, "PCX", "the picture is too large for PCX");
    const bool indexed = image.IsIndexed(), alpha = image.AlphaIsValid();
    const int planes = indexed ? 1 : (alpha ? 4 : 3);
    // Rounded up to an even length: 5 pixels take 6 bytes, and the extra byte stays at the zero
    // the line buffer starts with.
    const int bytesPerLine = (w + 1) & ~1;
    out.append(char(0x0A));
    out.append(char(5));
    out.append(char(1));
    out.append(char(8));
    PutU16LE(out, 0);
    PutU16LE(out, 0);
    PutU16LE(out, uint32_t(w - 1));
    PutU16LE(out, uint32_t(h - 1));
    PutU16LE(out, 72);
    PutU16LE(out, 72);
    out.append(QByteArray(48, '\0'));
    out.append('\0');
    out.append(char(planes));
    PutU16LE(out, uint32_t(bytesPerLine));
    PutU16LE(out, 1); // colour palette
    // Pads the header to 128 bytes counted from the start of the array, so out must be empty on
    // entry.
    out.append(QByteArray(128 - out.size(), '\0'));
    std::vector<uint8_t> line(size_t(bytesPerLine) * size_t(planes), 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = RowBits(image, y);
        for (int x = 0; x < w; ++x) {
            if (indexed) {
                line[size_t(x)] = src[x];
                continue;
            }
            const QRgb c = reinterpret_cast<const QRgb*>(src)[x];
            const size_t n = size_t(bytesPerLine);
            line[size_t(x)] = uint8_t(qRed(c));
            line[n + size_t(x)] = uint8_t(qGreen(c));
            line[2 * n + size_t(x)] = uint8_t(qBlue(c));
            if (alpha) line[3 * n + size_t(x)] = uint8_t(qAlpha(c));
        }
        // Planes are packed separately, so no run crosses from one plane or line into the next.
        for (int p = 0; p < planes; ++p)
            PutRleLine(out, line.data() + size_t(p) * size_t(bytesPerLine), bytesPerLine);
    }
    if (indexed) {
        out.append(char(0x0C));
        const QImage& px = image.Pixels();
        // The table always has 256 entries, black past the end of the palette, because readers
        // find it by counting 769 bytes back from the end.
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < px.colorCount() ? px.color(i) : 0;
            out.append(char(qRed(c)));
            out.append(char(qGreen(c)));
            out.append(char(qBlue(c)));
        }
    }
    return true;
}
