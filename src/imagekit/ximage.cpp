/*
 * Creates, adopts, converts and paints a picture held in one QImage, and reads and writes its
 * pixels, palette and transparency. The format of that QImage decides the path most methods take:
 * palette index, plain colour or colour with alpha. CreateBuffer and CreateFromQImage empty the
 * object first, so a refused size leaves it without pixels. Methods that change the format set
 * m_nBpp along with it. Single-pixel access turns bottom-up rows into stored ones through Row,
 * while whole-picture loops walk the scan lines as stored.
 */
#include "imagekit/ximage.h"

#include "imagekit/codecs.h"

#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {
// Without alpha the reserved byte becomes 0, not 255, so such a quad equals one that MakeRgbQuad
// builds with its default alpha.
RGBQUAD QuadFromRgb(QRgb c, bool withAlpha)
{
    return MakeRgbQuad(qRed(c), qGreen(c), qBlue(c), withAlpha ? qAlpha(c) : 0);
}

// Alpha is left out of the comparison, so a half-transparent pixel can still match the transparent
// colour.
bool SameRgb(QRgb c, RGBQUAD q)
{
    return qRed(c) == q.rgbRed && qGreen(c) == q.rgbGreen && qBlue(c) == q.rgbBlue;
}
} // namespace

CxImage::CxImage(int width, int height, int bpp)
{
    // Depths below 8 are raised to 8 so that the palette has room for index 255, which is filled
    // in below. When the buffer is refused the object stays empty and IsValid is false.
    if (!CreateBuffer(width, height, bpp <= 8 ? 8 : bpp)) return;
    if (IsIndexed()) {
        SetGreyPalette(*this, 256);
        m_image.fill(255);
    } else {
        m_image.fill(0xFFFFFFFFu);
    }
}

// The frame to load next, the JPEG quality and the error text stay, so emptying the picture in
// CreateBuffer costs the caller no settings.
void CxImage::Destroy()
{
    m_image = QImage();
    m_nBpp = 0;
    m_nTransIndex = -1;
    m_transColor = RGBQUAD();
    m_nNumFrames = 0;
    m_nType = IMAGE_FORMAT_UNKNOWN;
}

QImage AllocatePixels(int width, int height, QImage::Format format)
{
    constexpr qsizetype kHugeBufferBytes = qsizetype(8) << 20;
    constexpr size_t kHugePage = size_t(2) << 20;
    if (width <= 0 || height <= 0) return QImage();
    const qsizetype pixelBytes = format == QImage::Format_Indexed8 ? 1 : 4;
    // Rows are padded to a multiple of 4 bytes: 5 palette pixels take 8. The arithmetic runs in
    // qsizetype because the byte count of a large picture can pass the range of int.
    const qsizetype bytesPerLine = (qsizetype(width) * pixelBytes + 3) / 4 * 4;
    const qsizetype bytes = bytesPerLine * height;
    if (bytes < kHugeBufferBytes || (format != QImage::Format_Indexed8 && format != QImage::Format_RGB32 &&
                                     format != QImage::Format_ARGB32))
        return QImage(width, height, format);
    // aligned_alloc wants a multiple of the alignment, so the size is rounded up to whole 2 MB
    // pages: 5000 x 4000 pixels of 4 bytes are 80,000,000 bytes and take 39 pages.
    const size_t size = (size_t(bytes) + kHugePage - 1) / kHugePage * kHugePage;
    void* data = std::aligned_alloc(kHugePage, size);
    if (!data) return QImage();
    // This is only a hint; the result is ignored because the buffer works with ordinary pages too.
    madvise(data, size, MADV_HUGEPAGE);
    // QImage does not own memory handed to it, so the cleanup function frees the block once the
    // last QImage sharing it is gone.
    return QImage(
        static_cast<uchar*>(data), width, height, bytesPerLine, format, [](void* p) { std::free(p); }, data);
}

bool CxImage::CreateBuffer(int width, int height, int bpp)
{
    Destroy();
    if (!CheckImageSize(width, height, *this, "image")) return false;
    QImage::Format format =
        bpp <= 8 ? QImage::Format_Indexed8 : (bpp == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    m_image = AllocatePixels(width, height, format);
    if (m_image.isNull()) {
        m_strError = QStringLiteral("not enough memory for a picture of %1 x %2").arg(width).arg(height);
        return false;
    }
    // Palette depths differ only in the length of the table: bpp 4 gives 16 entries, bpp 8 gives
    // 256. They start black, and the caller fills in both table and pixels.
    if (format == QImage::Format_Indexed8)
        m_image.setColorTable(QList<QRgb>(1 << (bpp < 1 ? 8 : bpp), qRgb(0, 0, 0)));
    m_nBpp = bpp;
    return true;
}

bool CxImage::CreateFromQImage(const QImage& image)
{
    Destroy();
    if (image.isNull()) return false;
    if (!CheckImageSize(image.width(), image.height(), *this, "image")) return false;
    switch (image.format()) {
    case QImage::Format_Indexed8:
        m_image = image;
        m_nBpp = 8;
        break;
    case QImage::Format_RGB32:
        m_image = image;
        m_nBpp = 24;
        break;
    case QImage::Format_ARGB32:
        m_image = image;
        m_nBpp = 32;
        break;
    // Premultiplied formats come out with straight alpha, which the pixel methods work on. Format
    // and depth follow the same test on the source, so they agree.
    default:
        m_image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        m_nBpp = image.hasAlphaChannel() ? 32 : 24;
    }
    return !m_image.isNull();
}

QImage CxImage::ToDrawableImage() const
{
    if (m_image.isNull()) return QImage();
    if (IsIndexed()) {
        // Clearing one table entry makes every pixel of that index transparent. setColor detaches
        // the copy, so the palette of this picture is untouched.
        QImage copy = m_image;
        if (m_nTransIndex >= 0 && m_nTransIndex < copy.colorCount()) copy.setColor(m_nTransIndex, 0);
        return copy.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (m_nTransIndex < 0) return m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Colours are compared in straight ARGB32, because premultiplied channels of a
    // half-transparent pixel would no longer equal m_transColor. Zero means fully transparent in
    // both forms.
    QImage out = m_image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (SameRgb(row[x], m_transColor)) row[x] = 0;
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void CxImage::Draw2(QPainter& painter, int x, int y, int cx, int cy) const
{
    if (IsValid()) painter.drawImage(QRect(x, y, cx, cy), ToDrawableImage());
}

void CxImage::Stretch(QPainter& painter, int x, int y, int cx, int cy) const
{
    if (!IsValid()) return;
    if (AlphaIsValid()) {
        // The copy is detached before its format changes, so this picture keeps its alpha.
        QImage opaque = m_image;
        opaque.detach();
        opaque.reinterpretAsFormat(QImage::Format_RGB32);
        painter.drawImage(QRect(x, y, cx, cy), opaque);
    } else {
        painter.drawImage(QRect(x, y, cx, cy), m_image);
    }
}

RGBQUAD CxImage::GetPixelColor(int x, int y, bool getAlpha) const
{
    if (!Inside(x, y)) {
        RGBQUAD c = GetTransColor();
        c.rgbReserved = 0;
        return c;
    }
    if (IsIndexed()) return GetPaletteColor(GetPixelIndex(x, y));
    QRgb c = reinterpret_cast<const QRgb*>(m_image.constScanLine(Row(y)))[x];
    return QuadFromRgb(c, getAlpha && AlphaIsValid());
}

void CxImage::SetPixelColor(int x, int y, RGBQUAD colour, bool setAlpha)
{
    if (!Inside(x, y)) return;
    if (IsIndexed()) {
        // The palette is not extended: the closest existing entry stands in for the colour, and
        // its alpha is dropped.
        SetPixelIndex(x, y, uint8_t(GetNearestIndex(colour)));
        return;
    }
    QRgb& c = reinterpret_cast<QRgb*>(m_image.scanLine(Row(y)))[x];
    // Without setAlpha a 32-bit pixel keeps its old alpha. A 24-bit pixel gets 255 whatever the
    // caller passes, which AlphaCreate relies on.
    int alpha = AlphaIsValid() ? (setAlpha ? colour.rgbReserved : qAlpha(c)) : 255;
    c = qRgba(colour.rgbRed, colour.rgbGreen, colour.rgbBlue, alpha);
}

uint8_t CxImage::GetPixelIndex(int x, int y) const
{
    if (!IsIndexed() || !Inside(x, y)) return 0;
    return m_image.constScanLine(Row(y))[x];
}

void CxImage::SetPixelIndex(int x, int y, uint8_t index)
{
    if (IsIndexed() && Inside(x, y)) m_image.scanLine(Row(y))[x] = index;
}

int CxImage::GetPaletteSize() const
{
    return IsIndexed() ? int(m_image.colorCount()) : 0;
}

RGBQUAD CxImage::GetPaletteColor(int index) const
{
    if (index < 0 || index >= GetPaletteSize()) return RGBQUAD();
    return QuadFromRgb(m_image.color(index), false);
}

void CxImage::SetPaletteColor(int index, RGBQUAD colour)
{
    if (index >= 0 && index < GetPaletteSize())
        m_image.setColor(index, qRgb(colour.rgbRed, colour.rgbGreen, colour.rgbBlue));
}

// The squared distance is at most 3 * 255 * 255 = 195075, well within int. The strict comparison
// keeps the lowest index among equals, and an empty palette gives 0.
int CxImage::GetNearestIndex(RGBQUAD colour) const
{
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < GetPaletteSize(); ++i) {
        QRgb c = m_image.color(i);
        int dr = qRed(c) - colour.rgbRed, dg = qGreen(c) - colour.rgbGreen, db = qBlue(c) - colour.rgbBlue;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// A colour comes back even when transparency is off, so ask IsTransparent whether it applies.
RGBQUAD CxImage::GetTransColor() const
{
    if (IsIndexed() && m_nTransIndex >= 0 && m_nTransIndex < GetPaletteSize())
        return GetPaletteColor(m_nTransIndex);
    return m_transColor;
}

bool CxImage::IsTransparent(int x, int y) const
{
    if (!Inside(x, y)) return false;
    // Alpha 0 counts even without a transparent index; the index and colour tests below need
    // m_nTransIndex switched on.
    if (AlphaIsValid() && AlphaGet(x, y) == 0) return true;
    if (m_nTransIndex < 0) return false;
    if (IsIndexed()) return GetPixelIndex(x, y) == m_nTransIndex;
    QRgb c = reinterpret_cast<const QRgb*>(m_image.constScanLine(Row(y)))[x];
    return SameRgb(c, m_transColor);
}

bool CxImage::AlphaCreate()
{
    if (!IsValid()) return false;
    if (AlphaIsValid()) return true;
    if (IsIndexed()) {
        // Table entries may carry alpha of their own; qRgb sets it to 255 so that the new channel
        // starts opaque.
        QList<QRgb> table = m_image.colorTable();
        for (QRgb& c : table)
            c = qRgb(qRed(c), qGreen(c), qBlue(c));
        QImage opaque = m_image;
        opaque.setColorTable(table);
        m_image = opaque.convertToFormat(QImage::Format_ARGB32);
    } else {
        // No pixel is rewritten: the top byte of an RGB32 pixel is already 255 and now counts as
        // alpha.
        m_image.reinterpretAsFormat(QImage::Format_ARGB32);
    }
    m_nBpp = 32;
    return !m_image.isNull();
}

void CxImage::AlphaDelete()
{
    if (!AlphaIsValid()) return;
    for (int y = 0; y < m_image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        // The top byte must be 255 in RGB32; left as it was, a later AlphaCreate would bring the
        // old alpha back.
        for (int x = 0; x < m_image.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    m_image.reinterpretAsFormat(QImage::Format_RGB32);
    m_nBpp = 24;
}

void CxImage::AlphaStrip()
{
    if (!AlphaIsValid()) return;
    const RGBQUAD bg = m_transColor;
    for (int y = 0; y < m_image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < m_image.width(); ++x) {
            QRgb c = row[x];
            // Weights a and n add up to 255, so alpha 255 keeps the colour and alpha 0 gives the
            // background. Red 200 at alpha 128 over red 255 becomes (25600 + 32385) / 255 = 227.
            int a = qAlpha(c), n = 255 - a;
            row[x] = qRgb((qRed(c) * a + bg.rgbRed * n) / 255, (qGreen(c) * a + bg.rgbGreen * n) / 255,
                          (qBlue(c) * a + bg.rgbBlue * n) / 255);
        }
    }
    m_image.reinterpretAsFormat(QImage::Format_RGB32);
    m_nBpp = 24;
}

uint8_t CxImage::AlphaGet(int x, int y) const
{
    if (!AlphaIsValid() || !Inside(x, y)) return 255;
    return uint8_t(qAlpha(reinterpret_cast<const QRgb*>(m_image.constScanLine(Row(y)))[x]));
}

void CxImage::AlphaSet(int x, int y, uint8_t alpha)
{
    if (!AlphaIsValid() || !Inside(x, y)) return;
    QRgb& c = reinterpret_cast<QRgb*>(m_image.scanLine(Row(y)))[x];
    c = (c & 0x00FFFFFFu) | uint32_t(alpha) << 24;
}

// The transparent colour has to be taken from the palette before the conversion, since
// GetPaletteSize is 0 afterwards. m_nTransIndex stays set and keeps transparency on, now by
// colour: pixels of another index with the same colour count as transparent too.
void CxImage::IncreaseBpp24()
{
    if (!IsIndexed()) return;
    // A transparent index turns into the transparent colour, as on every 24-bit image.
    if (m_nTransIndex >= 0 && m_nTransIndex < GetPaletteSize()) m_transColor = GetPaletteColor(m_nTransIndex);
    QList<QRgb> table = m_image.colorTable();
    for (QRgb& c : table)
        c = qRgb(qRed(c), qGreen(c), qBlue(c));
    QImage source = m_image;
    source.setColorTable(table);
    m_image = source.convertToFormat(QImage::Format_RGB32);
    m_nBpp = 24;
}
