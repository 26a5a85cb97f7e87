// Sun raster: 1, 8, 24 and 32 bit, standard, byte-encoded (run-length) and RGB kinds, colour maps.
#include "imagekit/codecs.h"

#include <algorithm>
#include <vector>

namespace {
// DecodeRas compares the header's type word with these values and rejects anything above
// RT_FORMAT_RGB, so that one has to stay the highest. RT_OLD and RT_STANDARD decode alike.
enum : uint32_t
{
    RT_OLD = 0,
    RT_STANDARD = 1,
    RT_BYTE_ENCODED = 2,
    RT_FORMAT_RGB = 3,
};

// Byte-encoded data: 0x80 n v gives n + 1 copies of v, 0x80 0 a single 0x80. Runs may go on from
// one row into the next.
class CRasRle
{
public:
    explicit CRasRle(CByteReader& in) : m_in(in) {}
    // Writes exactly n bytes, or returns false if the input ends first. What is left of a run
    // stays in m_count for the next call, so one object has to serve all rows. With 3 bytes of a
    // row left, 0x80 4 7 writes three 7s and the next call starts with the other two.
    bool Fill(uint8_t* out, size_t n)
    {
        size_t i = 0;
        while (i < n) {
            if (m_count > 0) {
                out[i++] = m_value;
                --m_count;
                continue;
            }
            const uint8_t* p = m_in.Take(1);
            if (!p) return false;
            // A literal is treated as a run of one, which the top of the loop then writes. The
            // escape 0x80 0 needs no more than this, as m_value is already 0x80.
            m_value = *p;
            m_count = 1;
            if (*p != 0x80) continue;
            const uint8_t* c = m_in.Take(1);
            if (!c) return false;
            if (*c == 0) continue; // a single 0x80
            const uint8_t* v = m_in.Take(1);
            if (!v) return false;
            m_value = *v;
            // The count reaches 256 when *c is 255, which is why m_count is wider than a byte.
            m_count = *c + 1;
        }
        return true;
    }

private:
    CByteReader& m_in;
    uint8_t m_value = 0;
    int m_count = 0;
};
} // namespace

bool DecodeRas(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info)
{
    CByteReader in(data, size);
    if (in.U32BE() != 0x59A66A95u) return Fail(image, "Sun raster", "not a Sun raster file");
    const uint32_t width = in.U32BE(), height = in.U32BE(), depth = in.U32BE();
    // The length word is passed over: the bytes needed are worked out from width, height and depth
    // below.
    in.U32BE();
    const uint32_t type = in.U32BE(), mapType = in.U32BE(), mapLength = in.U32BE();
    if (!in.ok) return Fail(image, "Sun raster", "the file is truncated");
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32)
        return Fail(image, "Sun raster", "unsupported bit depth");
    if (type > RT_FORMAT_RGB || mapType > 2) return Fail(image, "Sun raster", "unsupported kind");
    if (!CheckImageSize(width, height, image, "Sun raster")) return false;
    QList<QRgb> palette;
    // The map is taken even when its kind or the depth means it goes unused, because the pixels
    // start right behind it.
    const uint8_t* map = in.Take(mapLength);
    if (!map) return Fail(image, "Sun raster", "the colour map is truncated");
    if (mapType == 1 && depth <= 8) {
        // The map holds all reds, then all greens, then all blues. With 768 bytes the greens start
        // at 256 and the blues at 512. The cap keeps a 1-bit picture to 2 entries.
        const uint32_t n = std::min<uint32_t>(mapLength / 3, 1u << depth);
        for (uint32_t i = 0; i < n; ++i)
            palette.append(qRgb(map[i], map[mapLength / 3 + i], map[2 * (mapLength / 3) + i]));
    }
    // Rows are padded to 16 bits: 3 pixels of 24 bits are 72 bits, which gives 5 words or 10
    // bytes, the last one padding.
    const size_t stride = (size_t(width) * depth + 15) / 16 * 2;
    const bool encoded = type == RT_BYTE_ENCODED;
    // Three encoded bytes yield at most 256, hence the ratio.
    if (!CheckEnoughData(int64_t(stride) * height, in.Left(), encoded ? 256.0 / 3 : 1.0, image, "Sun raster"))
        return false;
    const int bpp = depth <= 8 ? int(depth) : 24; // the pad byte of 32-bit rows carries nothing
    if (!BeginDecode(int(width), int(height), bpp, options, image, info, "Sun raster")) return false;
    if (options.infoOnly) return true;
    QImage& px = image.Pixels();
    if (depth <= 8) {
        // Without a map, a 1-bit picture shows 0 as white and 1 as black.
        if (palette.isEmpty() && depth == 1) palette = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
        if (palette.isEmpty()) {
            SetGreyPalette(image, 256);
        } else {
            // A short map is filled up with black so that each index a pixel can hold has a
            // colour.
            while (palette.size() < (1 << depth))
                palette.append(qRgb(0, 0, 0));
            px.setColorTable(palette);
        }
    }
    const bool rgb = type == RT_FORMAT_RGB;
    CRasRle rle(in);
    std::vector<uint8_t> line(stride);
    for (uint32_t y = 0; y < height; ++y) {
        // Encoded rows are unpacked with their padding into line; raw rows are used where they lie
        // in the input.
        const uint8_t* src =
            encoded ? (rle.Fill(line.data(), stride) ? line.data() : nullptr) : in.Take(stride);
        if (!src) {
            image.Destroy();
            return Fail(image, "Sun raster", "the pixels are truncated");
        }
        uint8_t* out = px.scanLine(int(y));
        for (uint32_t x = 0; x < width; ++x) {
            if (depth == 1) {
                // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
                out[x] = src[x / 8] >> (7 - x % 8) & 1;
            } else if (depth == 8) {
                out[x] = src[x];
            } else {
                // In 32-bit pixels the pad byte comes first, so pixel 2 has its colours at offset
                // 9.
                const uint8_t* p = src + x * (depth / 8) + (depth == 32 ? 1 : 0);
                reinterpret_cast<QRgb*>(out)[x] = rgb ? qRgb(p[0], p[1], p[2]) : qRgb(p[2], p[1], p[0]);
            }
        }
    }
    return true;
}

bool EncodeRas(const CxImage& image, QByteArray& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const bool indexed = image.IsIndexed();
    const uint32_t depth = indexed ? 8 : 24;
    const size_t stride = (size_t(w) * depth + 15) / 16 * 2;
    PutU32BE(out, 0x59A66A95u);
    PutU32BE(out, uint32_t(w));
    PutU32BE(out, uint32_t(h));
    PutU32BE(out, depth);
    // The length includes the row padding, in step with the rows appended below.
    PutU32BE(out, uint32_t(stride * size_t(h)));
    PutU32BE(out, RT_STANDARD);
    PutU32BE(out, indexed ? 1 : 0);
    PutU32BE(out, indexed ? 768 : 0);
    if (indexed) {
        const QImage& px = image.Pixels();
        for (int channel = 0; channel < 3; ++channel)
            for (int i = 0; i < 256; ++i) {
                // The map is written as three planes of 256 bytes; entries the picture lacks
                // become 0.
                const QRgb c = i < px.colorCount() ? px.color(i) : 0;
                out.append(char(channel == 0 ? qRed(c) : (channel == 1 ? qGreen(c) : qBlue(c))));
            }
    }
    // The loop sets pixel bytes alone, so a pad byte at the end of the row keeps its 0.
    QByteArray row(qsizetype(stride), '\0');
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = RowBits(image, y);
        for (int x = 0; x < w; ++x) {
            if (indexed) {
                row[x] = char(src[x]);
                continue;
            }
            const QRgb c = reinterpret_cast<const QRgb*>(src)[x];
            row[3 * x] = char(qBlue(c));
            row[3 * x + 1] = char(qGreen(c));
            row[3 * x + 2] = char(qRed(c));
        }
        out.append(row);
    }
    return true;
}
