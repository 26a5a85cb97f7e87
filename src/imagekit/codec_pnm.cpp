// Portable any-map P1 to P6 (ASCII and raw bitmaps, grey maps and pixel maps, up to 16 bits a sample)
// and the JPEG-2000 test format PGX (one grey component).
#include "imagekit/codecs.h"

#include <cctype>
#include <cstring>

namespace {
// Header numbers: blanks and # comments between them.
class CPnmTokens
{
public:
    // Works on the caller's own reader, so the caller can go on reading raw bytes from where the
    // last token ended.
    explicit CPnmTokens(CByteReader& in) : m_in(in) {}
    // Skips blanks and comments, then reads decimal digits and stops on the first character after
    // them. It fails, leaving value untouched, if no digit follows or the number exceeds max.
    bool Number(uint32_t& value, uint32_t max)
    {
        SkipBlanks();
        if (!m_in.Has(1) || !std::isdigit(m_in.data[m_in.pos])) return false;
        uint64_t v = 0;
        while (m_in.Has(1) && std::isdigit(m_in.data[m_in.pos])) {
            v = v * 10 + uint64_t(m_in.data[m_in.pos++] - '0');
            // Tested after each digit, so a long string of digits is refused before the 64-bit sum
            // could overflow.
            if (v > max) return false;
        }
        value = uint32_t(v);
        return true;
    }
    // P1 bits may stand without blanks between them.
    bool Bit(uint8_t& bit)
    {
        SkipBlanks();
        if (!m_in.Has(1)) return false;
        const uint8_t c = m_in.data[m_in.pos++];
        if (c != '0' && c != '1') return false;
        bit = c - '0';
        return true;
    }
    void SkipBlanks()
    {
        while (m_in.Has(1)) {
            const uint8_t c = m_in.data[m_in.pos];
            if (c == '#') {
                // Stops in front of the line end, which the next round skips as a blank.
                while (m_in.Has(1) && m_in.data[m_in.pos] != '\n' && m_in.data[m_in.pos] != '\r')
                    ++m_in.pos;
            } else if (std::isspace(c)) {
                ++m_in.pos;
            } else {
                return;
            }
        }
    }

private:
    CByteReader& m_in;
};

// Maps 0..max to 0..255, rounded to the nearest: 512 of 1023 gives (130560 + 511) / 1023 = 128.
// Samples above max are clamped. A max of zero would divide by zero; both decoders rule it out
// beforehand.
int Scale8(uint32_t v, uint32_t max)
{
    if (v > max) v = max;
    return int((uint64_t(v) * 255 + max / 2) / max);
}

bool ReadSample(CByteReader& in, CPnmTokens& tokens, bool ascii, uint32_t max, uint32_t& v)
{
    // The limit here is 65535 and not max, so a text sample above max does not fail but is clamped
    // when scaled.
    if (ascii) return tokens.Number(v, 65535);
    // Raw samples take two bytes, high byte first, as soon as max no longer fits in one.
    if (max > 255) {
        v = in.U16BE();
    } else {
        v = in.U8();
    }
    return in.ok;
}

bool DecodeBits(CByteReader& in, CPnmTokens& tokens, bool ascii, CxImage& image)
{
    QImage& px = image.Pixels();
    // Raw rows start on a byte boundary: 10 pixels take 2 bytes, and the last 6 bits go unused.
    const size_t stride = (size_t(px.width()) + 7) / 8;
    for (int y = 0; y < px.height(); ++y) {
        uint8_t* out = px.scanLine(y);
        const uint8_t* row = ascii ? nullptr : in.Take(stride);
        if (!ascii && !row) return false;
        for (int x = 0; x < px.width(); ++x) {
            uint8_t bit = 0;
            if (ascii && !tokens.Bit(bit)) return false;
            // The highest bit is the leftmost pixel. Each bit becomes a whole index byte in the
            // image.
            out[x] = ascii ? bit : uint8_t(row[x / 8] >> (7 - x % 8) & 1);
        }
    }
    return true;
}
} // namespace

bool DecodePnm(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info)
{
    CByteReader in(data, size);
    if (size < 2 || data[0] != 'P' || data[1] < '1' || data[1] > '6')
        return Fail(image, "PNM", "not a PNM file");
    const int kind = data[1] - '0';
    in.Skip(2);
    CPnmTokens tokens(in);
    uint32_t width = 0, height = 0, max = 1;
    if (!tokens.Number(width, 1u << 30) || !tokens.Number(height, 1u << 30))
        return Fail(image, "PNM", "the header is damaged");
    // Kinds 1 to 3 are text and 4 to 6 their raw forms, in the same order: bits, grey, colour.
    const bool bits = kind == 1 || kind == 4, colour = kind == 3 || kind == 6, ascii = kind <= 3;
    // Bitmaps have no maximum in the header, so none is read for them; a zero is refused because
    // samples are divided by it.
    if (!bits && (!tokens.Number(max, 65535) || max == 0)) return Fail(image, "PNM", "the header is damaged");
    if (!ascii) {
        // Exactly one blank ends the header of a raw file.
        if (!in.Has(1) || !std::isspace(in.data[in.pos])) return Fail(image, "PNM", "the header is damaged");
        in.Skip(1);
    }
    if (!CheckImageSize(width, height, image, "PNM")) return false;
    const int64_t samples = int64_t(width) * height * (colour ? 3 : 1);
    // The most samples one byte can hold: 8 for raw bits, 1 for text bits, and half for a text
    // number, which needs a digit and a blank before it, or for a 16-bit sample.
    const double perByte = bits ? (ascii ? 1.0 : 8.0) : (ascii ? 0.5 : (max > 255 ? 0.5 : 1.0));
    if (!CheckEnoughData(samples, in.Left(), perByte, image, "PNM")) return false;
    if (!BeginDecode(int(width), int(height), bits ? 1 : (colour ? 24 : 8), options, image, info, "PNM"))
        return false;
    if (options.infoOnly) return true;
    QImage& px = image.Pixels();
    bool ok = true;
    if (bits) {
        px.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // a set bit is black
        ok = DecodeBits(in, tokens, ascii, image);
    } else {
        if (!colour) SetGreyPalette(image, 256);
        // The first bad sample clears ok, which ends both loops; the half-filled image is
        // destroyed below.
        for (int y = 0; ok && y < px.height(); ++y) {
            uint8_t* out = px.scanLine(y);
            for (int x = 0; ok && x < px.width(); ++x) {
                uint32_t r = 0, g = 0, b = 0;
                ok = ReadSample(in, tokens, ascii, max, r);
                if (colour)
                    ok = ok && ReadSample(in, tokens, ascii, max, g) && ReadSample(in, tokens, ascii, max, b);
                if (colour)
                    reinterpret_cast<QRgb*>(out)[x] = qRgb(Scale8(r, max), Scale8(g, max), Scale8(b, max));
                else
                    out[x] = uint8_t(Scale8(r, max));
            }
        }
    }
    if (!ok) {
        image.Destroy();
        return Fail(image, "PNM", "the pixels are truncated or damaged");
    }
    return true;
}

namespace {
// A palette of two entries, black and white: the bitmap kind.
bool IsBlackAndWhite(const CxImage& image)
{
    if (!image.IsIndexed() || image.GetPaletteSize() != 2) return false;
    // Alpha is masked off, and either order of the two colours will do.
    const QRgb a = image.Pixels().color(0) & 0xFFFFFFu, b = image.Pixels().color(1) & 0xFFFFFFu;
    return (a == 0 && b == 0xFFFFFFu) || (a == 0xFFFFFFu && b == 0);
}

bool IsGrey(const CxImage& image)
{
    if (!image.IsIndexed()) return false;
    for (QRgb c : image.Pixels().colorTable())
        if (qRed(c) != qGreen(c) || qRed(c) != qBlue(c)) return false;
    return true;
}
} // namespace

bool EncodePnm(const CxImage& image, QByteArray& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const bool bits = IsBlackAndWhite(image), grey = !bits && IsGrey(image);
    // Black and white goes out as P4, a grey palette as P5 and all else as P6, each in raw form.
    out.append(QStringLiteral("P%1\n%2 %3\n").arg(bits ? 4 : (grey ? 5 : 6)).arg(w).arg(h).toLatin1());
    if (!bits) out.append("255\n");
    for (int y = 0; y < h; ++y) {
        if (bits) {
            QByteArray row((w + 7) / 8, '\0');
            // The bit is chosen by the pixel's colour and not its index, so the palette order does
            // not matter: a dark pixel at x = 0 sets 0x80, at x = 9 it sets 0x40 in the second
            // byte.
            for (int x = 0; x < w; ++x)
                if (GreyOf(PixelAt(image, x, y)) < 128) row[x / 8] = char(row[x / 8] | 0x80 >> (x % 8));
            out.append(row);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const QRgb c = PixelAt(image, x, y);
            out.append(char(qRed(c)));
            // In a grey palette red, green and blue are equal, so the red byte alone is the
            // sample.
            if (grey) continue;
            out.append(char(qGreen(c)));
            out.append(char(qBlue(c)));
        }
    }
    return true;
}

bool DecodePgx(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info)
{
    CByteReader in(data, size);
    const uint8_t* magic = in.Take(2);
    if (!magic || std::memcmp(magic, "PG", 2) != 0) return Fail(image, "PGX", "not a PGX file");
    // strchr also matches the string's closing zero, so without the test for 0 a zero byte in the
    // data would count as a blank.
    auto skip = [&](const char* set) {
        while (in.Has(1) && std::strchr(set, in.data[in.pos]) && in.data[in.pos] != 0)
            ++in.pos;
    };
    skip(" \t");
    const uint8_t* order = in.Take(2);
    if (!order || (std::memcmp(order, "ML", 2) != 0 && std::memcmp(order, "LM", 2) != 0))
        return Fail(image, "PGX", "the header is damaged");
    const bool bigEndian = order[0] == 'M';
    bool sign = false;
    // Blanks and signs may be mixed before the depth; one minus is enough to mark the samples as
    // signed.
    while (in.Has(1) && std::strchr(" \t+-", in.data[in.pos]) && in.data[in.pos] != 0)
        sign |= in.data[in.pos++] == '-';
    CPnmTokens tokens(in);
    uint32_t depth = 0, width = 0, height = 0;
    if (!tokens.Number(depth, 32) || !tokens.Number(width, 1u << 30) || !tokens.Number(height, 1u << 30))
        return Fail(image, "PGX", "the header is damaged");
    // Depths 17 to 32 get through the number reader, so they are reported as unsupported and not
    // as a damaged header.
    if (depth < 1 || depth > 16) return Fail(image, "PGX", "unsupported bit depth");
    if (!in.Has(1) || !std::isspace(in.data[in.pos])) return Fail(image, "PGX", "the header is damaged");
    in.Skip(1);
    if (!CheckImageSize(width, height, image, "PGX")) return false;
    const int bytes = depth <= 8 ? 1 : 2;
    // Checked ahead of BeginDecode, so a file cut short is refused even when only its info is
    // wanted.
    if (in.Left() < size_t(width) * height * size_t(bytes))
        return Fail(image, "PGX", "the pixels are truncated");
    if (!BeginDecode(int(width), int(height), 8, options, image, info, "PGX")) return false;
    if (options.infoOnly) return true;
    SetGreyPalette(image, 256);
    const uint32_t max = (1u << depth) - 1, mask = max;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* out = image.Pixels().scanLine(int(y));
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t v = bytes == 1 ? in.U8() : (bigEndian ? in.U16BE() : in.U16LE());
            // Clears the bits above the depth, such as the copies of the sign bit in a signed
            // 12-bit sample held in two bytes.
            v &= mask;
            // At depth 8, -128 (0x80) becomes 0, 0 becomes 128 and 127 becomes 255, so the order
            // of brightness is kept.
            if (sign) v ^= 1u << (depth - 1); // two's complement to offset binary
            out[x] = uint8_t(Scale8(v, max));
        }
    }
    return true;
}

bool EncodePgx(const CxImage& image, QByteArray& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const bool grey = IsGrey(image);
    // Always unsigned 8-bit samples, so ML has no bearing on the bytes that follow; colour
    // pictures are reduced to grey below.
    out.append(QStringLiteral("PG ML +8 %1 %2\n").arg(w).arg(h).toLatin1());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = PixelAt(image, x, y);
            out.append(char(grey ? qRed(c) : GreyOf(c)));
        }
    return true;
}
