/*
 * Holds what the decoders and encoders share: size limits, error reporting, bounded reads,
 * byte-order writes and palette conversion. A decoder passes its header's size through
 * BeginDecode, which applies CheckImageSize and the process-wide pixel limit before a buffer is
 * made. CByteReader keeps a position and a flag that stays false after the first failed read, so
 * several fields can be read before the flag is tested. For palette formats MakePaletteView tries
 * ExactPalette and falls back to CubePalette.
 */
#include "imagekit/codecs.h"

#include <QHash>
#include <atomic>

namespace {
// Atomic because it is shared by the whole process, so one thread may change it while others
// decode.
std::atomic<int64_t> g_decodePixelLimit{kMaxImagePixels};
}

int64_t DecodePixelLimit()
{
    return g_decodePixelLimit;
}

void SetDecodePixelLimit(int64_t pixels)
{
    g_decodePixelLimit = pixels > 0 ? pixels : kMaxImagePixels;
}

bool CheckImageSize(int64_t width, int64_t height, CxImage& image, const char* format)
{
    if (width <= 0 || height <= 0) return Fail(image, format, "the picture has no pixels");
    // The sides are tested first: the product is then at most 65535 * 65535, far inside int64_t.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > g_decodePixelLimit) {
        image.SetError(QStringLiteral("%1: a picture of %2 x %3 pixels is too large")
                           .arg(QLatin1String(format), QString::number(width), QString::number(height)));
        return false;
    }
    return true;
}

bool Fail(CxImage& image, const char* format, const char* what)
{
    image.SetError(QStringLiteral("%1: %2").arg(QLatin1String(format), QLatin1String(what)));
    return false;
}

bool CheckEnoughData(int64_t pixels, size_t left, double pixelsPerByte, CxImage& image, const char* format)
{
    // Worked in double, so a large left cannot wrap; the extra byte is slack: 10 bytes at 8 pixels
    // each admit up to 88 pixels.
    if (double(pixels) > (double(left) + 1) * pixelsPerByte)
        return Fail(image, format, "the file is truncated");
    return true;
}

bool FailWrite(const CxImage& image, const char* format, const char* what)
{
    image.SetError(QStringLiteral("%1: %2").arg(QLatin1String(format), QLatin1String(what)));
    return false;
}

bool BeginDecode(int width, int height, int bpp, const CDecodeOptions& options, CxImage& image,
                 CImageInfo& info, const char* format)
{
    if (!CheckImageSize(width, height, image, format)) return false;
    info.width = width;
    info.height = height;
    info.bpp = bpp;
    if (options.infoOnly) return true;
    if (!image.CreateBuffer(width, height, bpp)) return false;
    return true;
}

uint8_t CByteReader::U8()
{
    if (!Has(1)) {
        ok = false;
        pos = size;
        return 0;
    }
    return data[pos++];
}

uint16_t CByteReader::U16LE()
{
    const uint8_t* p = Take(2);
    return p ? uint16_t(p[0] | p[1] << 8) : 0;
}

uint32_t CByteReader::U32LE()
{
    const uint8_t* p = Take(4);
    // Each byte is widened first, since p[3] << 24 as an int could reach the sign bit.
    return p ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24 : 0;
}

uint16_t CByteReader::U16BE()
{
    const uint8_t* p = Take(2);
    return p ? uint16_t(p[0] << 8 | p[1]) : 0;
}

uint32_t CByteReader::U32BE()
{
    const uint8_t* p = Take(4);
    return p ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]) : 0;
}

const uint8_t* CByteReader::Take(size_t n)
{
    // Has compares n with the bytes left instead of adding it to pos, so a huge n cannot wrap past
    // the check.
    if (!Has(n)) {
        ok = false;
        // Moving to the end makes the reads that follow fail too, rather than resume in the middle
        // of a field.
        pos = size;
        return nullptr;
    }
    const uint8_t* p = data + pos;
    pos += n;
    return p;
}

bool CByteReader::Seek(size_t to)
{
    if (to > size) {
        ok = false;
        pos = size;
        return false;
    }
    pos = to;
    return true;
}

void PutU16LE(QByteArray& out, uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8 & 0xFF));
}

void PutU32LE(QByteArray& out, uint32_t v)
{
    PutU16LE(out, v & 0xFFFF);
    PutU16LE(out, v >> 16);
}

void PutU16BE(QByteArray& out, uint32_t v)
{
    out.append(char(v >> 8 & 0xFF));
    out.append(char(v & 0xFF));
}

void PutU32BE(QByteArray& out, uint32_t v)
{
    PutU16BE(out, v >> 16);
    PutU16BE(out, v & 0xFFFF);
}

const uint8_t* RowBits(const CxImage& image, int row)
{
    return image.Pixels().constScanLine(row);
}

void SetGreyPalette(CxImage& image, int entries)
{
    QList<QRgb> table(entries);
    for (int i = 0; i < entries; ++i) {
        // Even steps from black to white: 4 entries give 0, 85, 170, 255. A single entry is black,
        // which avoids dividing by zero.
        int v = entries > 1 ? i * 255 / (entries - 1) : 0;
        table[i] = qRgb(v, v, v);
    }
    image.Pixels().setColorTable(table);
}

namespace {
int BitsFor(int entries)
{
    return entries <= 2 ? 1 : (entries <= 16 ? 4 : 8);
}

// Numbers colours in order of first appearance, using the hash to find the index of one already
// met. False when a 256th distinct colour turns up or the index image cannot be made; view may
// then be partly filled.
bool ExactPalette(const CxImage& image, bool keepTransparent, CPaletteView& view)
{
    const QImage& px = image.Pixels();
    QHash<QRgb, int> seen;
    QList<QRgb> table;
    bool anyTransparent = false;
    const int w = px.width(), h = px.height();
    view.indices = QImage(w, h, QImage::Format_Indexed8);
    if (view.indices.isNull()) return false;
    for (int y = 0; y < h; ++y) {
        uint8_t* out = view.indices.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // IsTransparent counts rows from the bottom, while scanLine and PixelAt count from the
            // top, hence h - 1 - y.
            if (keepTransparent && image.IsTransparent(x, h - 1 - y)) {
                anyTransparent = true;
                out[x] = 0; // patched below once the entry is known
                continue;
            }
            // Alpha is forced to opaque so that pixels differing only in alpha share one entry.
            const QRgb c = PixelAt(image, x, y) | 0xFF000000u;
            auto it = seen.constFind(c);
            if (it == seen.constEnd()) {
                if (table.size() >= 255) return false;
                it = seen.insert(c, int(table.size()));
                table.append(c);
            }
            out[x] = uint8_t(*it);
        }
    }
    if (anyTransparent) {
        // The transparent entry comes after the colours, so its index is known only now. It is an
        // entry of its own: opaque black keeps a different index.
        view.transIndex = int(table.size());
        table.append(qRgb(0, 0, 0));
        for (int y = 0; y < h; ++y) {
            uint8_t* out = view.indices.scanLine(y);
            for (int x = 0; x < w; ++x)
                if (image.IsTransparent(x, h - 1 - y)) out[x] = uint8_t(view.transIndex);
        }
    }
    if (table.isEmpty()) table.append(qRgb(0, 0, 0));
    view.bpp = BitsFor(int(table.size()));
    // The table is padded to its full depth: 5 colours need 4 bits and get 16 entries.
    while (table.size() < (1 << view.bpp))
        table.append(qRgb(0, 0, 0));
    view.indices.setColorTable(table);
    return true;
}

void CubePalette(const CxImage& image, bool keepTransparent, CPaletteView& view)
{
    // 6 * 7 * 6 makes 252 entries, leaving index 252 for transparency. view.indices must already
    // have the image's size.
    constexpr int R = 6, G = 7, B = 6;
    QList<QRgb> table;
    for (int r = 0; r < R; ++r)
        for (int g = 0; g < G; ++g)
            for (int b = 0; b < B; ++b)
                table.append(qRgb(r * 255 / (R - 1), g * 255 / (G - 1), b * 255 / (B - 1)));
    view.transIndex = keepTransparent ? int(table.size()) : -1;
    while (table.size() < 256)
        table.append(qRgb(0, 0, 0));
    const QImage& px = image.Pixels();
    const int w = px.width(), h = px.height();
    for (int y = 0; y < h; ++y) {
        uint8_t* out = view.indices.scanLine(y);
        for (int x = 0; x < w; ++x) {
            if (keepTransparent && image.IsTransparent(x, h - 1 - y)) {
                out[x] = uint8_t(view.transIndex);
                continue;
            }
            const QRgb c = PixelAt(image, x, y);
            // Adding 127 rounds to the nearest level: red 200 gives 1127 / 255 = 4, shown as 204.
            // The index below follows the nesting order of the loops that built the table.
            const int r = (qRed(c) * (R - 1) + 127) / 255, g = (qGreen(c) * (G - 1) + 127) / 255,
                      b = (qBlue(c) * (B - 1) + 127) / 255;
            out[x] = uint8_t((r * G + g) * B + b);
        }
    }
    view.indices.setColorTable(table);
    view.bpp = 8;
}
} // namespace

bool MakePaletteView(const CxImage& image, bool keepTransparent, CPaletteView& view)
{
    view = CPaletteView();
    if (!image.IsValid()) return false;
    if (image.IsIndexed()) {
        view.indices = image.Pixels();
        view.transIndex = keepTransparent ? image.GetTransIndex() : -1;
        if (view.transIndex >= image.GetPaletteSize()) view.transIndex = -1;
        view.bpp = image.GetBpp() == 1 || image.GetBpp() == 4 ? image.GetBpp() : 8;
        if (image.GetPaletteSize() > (1 << view.bpp)) view.bpp = 8;
        return true;
    }
    // Alpha below 128 counts as transparent for palette formats; IsTransparent sees only alpha 0.
    CxImage source;
    if (keepTransparent && image.AlphaIsValid()) {
        QImage copy = image.Pixels().copy();
        for (int y = 0; y < copy.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(copy.scanLine(y));
            for (int x = 0; x < copy.width(); ++x)
                row[x] = qAlpha(row[x]) < 128 ? (row[x] & 0x00FFFFFFu) : (row[x] | 0xFF000000u);
        }
        source.CreateFromQImage(copy);
        source.SetTransIndex(image.GetTransIndex());
        source.SetTransColor(image.GetTransColor());
    }
    const CxImage& from = source.IsValid() ? source : image;
    if (ExactPalette(from, keepTransparent, view)) return true;
    // ExactPalette may have stopped halfway, so the view starts afresh, with the buffer
    // CubePalette writes into.
    view = CPaletteView();
    view.indices = QImage(image.GetWidth(), image.GetHeight(), QImage::Format_Indexed8);
    if (view.indices.isNull()) return false;
    CubePalette(from, keepTransparent, view);
    return true;
}
