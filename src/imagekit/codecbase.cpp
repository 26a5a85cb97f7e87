#include "imagekit/codecs.h"

#include <atomic>

namespace {
std::atomic<int64_t> g_decodePixelLimit{kMaxImagePixels};
}

void SetDecodePixelLimit(int64_t pixels)
{
    g_decodePixelLimit = pixels > 0 ? pixels : kMaxImagePixels;
}

bool CheckImageSize(int64_t width, int64_t height, CxImage& image, const char* format)
{
    if (width <= 0 || height <= 0) return Fail(image, format, "the picture has no pixels");
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > g_decodePixelLimit) {
        image.SetError(QStringLiteral("%1: a picture of %2 x %3 pixels is too large")
                           .arg(QLatin1String(format))
                           .arg(width)
                           .arg(height));
        return false;
    }
    return true;
}

bool Fail(CxImage& image, const char* format, const char* what)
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
    if (!Has(n)) {
        ok = false;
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
        int v = entries > 1 ? i * 255 / (entries - 1) : 0;
        table[i] = qRgb(v, v, v);
    }
    image.Pixels().setColorTable(table);
}
