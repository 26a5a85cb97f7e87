/*
 * Keeps a device-independent bitmap in one memory block: info header, then palette, then pixel
 * rows stored bottom-up. Create lays out the block and sets the size fields that the row, pixel
 * and palette methods use for their offsets, so it has to succeed before there is anything to draw
 * on. Depths up to 8 bits store palette indexes, while 16, 24 and 32 bits store colours directly
 * and have a palette count of 0. ToImage and Grab convert to and from QImage, and SaveBmp needs
 * only a file header in front of the block.
 */
#include "spare/palettedib.h"

#include "platform/replacefile.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Large enough for any face or fill the controls make; keeps size arithmetic far from overflow.
constexpr std::int64_t kMaxImageBytes = 256LL * 1024 * 1024;

// Writes the low byte first whatever the processor's byte order, as the bitmap format requires:
// 0x1234 becomes 0x34, 0x12.
void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

} // namespace

// Rounds a row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes. A result too large for int becomes 0, which Create treats as failure.
int CPaletteDib::StrideFor(int width, int bitCount)
{
    const std::int64_t stride = ((std::int64_t(width) * bitCount + 31) / 32) * 4;
    return stride > std::numeric_limits<int>::max() ? 0 : int(stride);
}

int CPaletteDib::PaletteCountFor(int bitCount)
{
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

const std::uint8_t* CPaletteDib::Create(int width, int height, int bitCount)
{
    // The old bitmap is dropped before the arguments are checked, so a failed call leaves an empty
    // object with zero sizes. Pointers from earlier calls to Pixels or Row no longer hold after
    // this.
    m_block.clear();
    m_nWidth = m_nHeight = m_nBitCount = m_nStride = m_nPaletteCount = 0;
    const bool knownDepth =
        bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
    if (width <= 0 || height <= 0 || !knownDepth) return nullptr;
    const int stride = StrideFor(width, bitCount);
    // Computed in 64 bits so the limit is tested on the true size. At 32 bits, 8192 x 8192 needs
    // exactly 256 MB and passes; one more row is refused.
    const std::int64_t imageBytes = std::int64_t(stride) * height;
    if (stride <= 0 || imageBytes > kMaxImageBytes) return nullptr;
    const int paletteCount = PaletteCountFor(bitCount);
    m_block.assign(kHeaderSize + std::size_t(paletteCount) * 4 + std::size_t(imageBytes), 0);
    std::uint8_t* h = m_block.data();
    Put32(h, kHeaderSize);
    Put32(h + 4, std::uint32_t(width));
    // A positive height marks the rows as bottom-up, which Row relies on.
    Put32(h + 8, std::uint32_t(height));
    Put16(h + 12, 1);
    Put16(h + 14, std::uint16_t(bitCount));
    Put32(h + 20, std::uint32_t(imageBytes)); // compression (16) stays 0
    m_nWidth = width;
    m_nHeight = height;
    m_nBitCount = bitCount;
    m_nStride = stride;
    m_nPaletteCount = paletteCount;
    return m_block.data();
}

bool CPaletteDib::CopyFrom(const CPaletteDib& other)
{
    // Create clears the block, so copying from itself would wipe the source. An invalid source is
    // refused before Create runs and leaves this bitmap as it was.
    if (&other == this) return IsValid();
    if (!other.IsValid() || !Create(other.m_nWidth, other.m_nHeight, other.m_nBitCount)) return false;
    m_block = other.m_block;
    return true;
}

std::uint8_t* CPaletteDib::Pixels()
{
    return m_block.empty() ? nullptr : m_block.data() + kHeaderSize + m_nPaletteCount * 4;
}

const std::uint8_t* CPaletteDib::Pixels() const
{
    return m_block.empty() ? nullptr : m_block.data() + kHeaderSize + m_nPaletteCount * 4;
}

std::uint8_t* CPaletteDib::Row(int y)
{
    // The last row comes first in memory: with height 3, row 0 starts 2 strides in and row 2 at
    // the first pixel byte. Neither the block nor y is checked, so callers do that first.
    return Pixels() + std::size_t(m_nHeight - y - 1) * m_nStride;
}

const std::uint8_t* CPaletteDib::Row(int y) const
{
    return Pixels() + std::size_t(m_nHeight - y - 1) * m_nStride;
}

std::uint8_t* CPaletteDib::Entry(int index)
{
    // No range check: callers keep index below m_nPaletteCount, since a larger one would land in
    // the pixels.
    return m_block.data() + kHeaderSize + index * 4;
}

void CPaletteDib::Fill(std::uint8_t value)
{
    if (IsValid()) std::memset(Pixels(), value, std::size_t(m_nStride) * m_nHeight);
}

void CPaletteDib::SetPixelIndex(int x, int y, std::uint8_t index)
{
    // Direct-colour bitmaps have no indexes and are left alone, as are positions outside the
    // bitmap.
    if (m_nPaletteCount == 0 || x < 0 || x >= m_nWidth || y < 0 || y >= m_nHeight) return;
    std::uint8_t* row = Row(y);
    if (m_nBitCount == 8) {
        row[x] = index;
    } else if (m_nBitCount == 4) {
        // Two pixels share a byte, the left one in the high half. For x = 3 and index 5, byte 1
        // keeps its high half and gets 5 in the low one. Higher bits of the index are cut off.
        const int shift = (x % 2 == 0) ? 4 : 0;
        row[x / 2] = std::uint8_t((row[x / 2] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
    } else {
        // The leftmost pixel is the highest bit: x = 10 is byte 1, bit 7 - 2 = 5.
        const int bit = 7 - x % 8;
        row[x / 8] = std::uint8_t((row[x / 8] & ~(1 << bit)) | ((index & 1) << bit));
    }
}

int CPaletteDib::PixelIndex(int x, int y) const
{
    // -1 cannot be confused with an index, which lies in 0..255.
    if (m_nPaletteCount == 0 || x < 0 || x >= m_nWidth || y < 0 || y >= m_nHeight) return -1;
    const std::uint8_t* row = Row(y);
    if (m_nBitCount == 8) return row[x];
    if (m_nBitCount == 4) return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

void CPaletteDib::SetPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // The index wraps at 256 before the size check, so 256 sets entry 0. In a 16-colour palette,
    // 20 stays 20 and is ignored. PaletteEntry does not wrap and returns black out of range.
    index &= 0xFF;
    if (index >= m_nPaletteCount) return;
    std::uint8_t* e = Entry(index);
    // Palette entries are stored blue, green, red and an unused zero byte.
    e[0] = blue;
    e[1] = green;
    e[2] = red;
    e[3] = 0;
}

QRgb CPaletteDib::PaletteEntry(int index) const
{
    if (index < 0 || index >= m_nPaletteCount) return qRgb(0, 0, 0);
    const std::uint8_t* e = m_block.data() + kHeaderSize + index * 4;
    return qRgb(e[2], e[1], e[0]);
}

void CPaletteDib::BlendPalette(const QColor& color, int percent)
{
    const int p = std::clamp(percent, 0, 100);
    // Listed in the byte order of an entry, so that c indexes both. Blending 25 percent of 200
    // into 100 gives (200 * 25 + 100 * 75) / 100 = 125, and fractions are dropped.
    const int channel[3] = {color.blue(), color.green(), color.red()};
    for (int i = 0; i < m_nPaletteCount; ++i) {
        std::uint8_t* e = Entry(i);
        for (int c = 0; c < 3; ++c)
            e[c] = std::uint8_t((channel[c] * p + e[c] * (100 - p)) / 100);
    }
}

void CPaletteDib::SetGreyPalette()
{
    if (m_nPaletteCount == 0) return;
    for (int i = 0; i < m_nPaletteCount; ++i)
        SetPaletteEntry(i, std::uint8_t(i), std::uint8_t(i), std::uint8_t(i));
    // Pins the ends to black and white. This matters for small palettes: in a 2-colour one the
    // loop gives entry 1 the grey level 1, which is nearly black.
    SetPaletteEntry(0, 0, 0, 0);
    SetPaletteEntry(m_nPaletteCount - 1, 255, 255, 255);
}

QImage CPaletteDib::ToImage() const
{
    if (!IsValid()) return {};
    if (m_nPaletteCount > 0) {
        // Indexed depths of 1, 4 and 8 bits all become one byte per pixel here, so PixelIndex does
        // the unpacking.
        QImage image(m_nWidth, m_nHeight, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < m_nPaletteCount; ++i)
            table.append(PaletteEntry(i));
        image.setColorTable(table);
        for (int y = 0; y < m_nHeight; ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < m_nWidth; ++x)
                line[x] = uchar(PixelIndex(x, y));
        }
        return image;
    }
    const QImage::Format format = m_nBitCount == 16   ? QImage::Format_RGB555
                                  : m_nBitCount == 24 ? QImage::Format_BGR888
                                                      : QImage::Format_RGB32;
    QImage image(m_nWidth, m_nHeight, format);
    // The two row lengths may differ in padding, so the shorter one bounds the copy. Going row by
    // row also turns the bottom-up rows into top-down ones.
    const int rowBytes = std::min<int>(m_nStride, int(image.bytesPerLine()));
    for (int y = 0; y < m_nHeight; ++y)
        std::memcpy(image.scanLine(y), Row(y), std::size_t(rowBytes));
    return image;
}

void CPaletteDib::Draw(QPainter& painter, int x, int y) const
{
    if (IsValid()) painter.drawImage(QPoint(x, y), ToImage());
}

bool CPaletteDib::Grab(const QImage& picture, int x, int y)
{
    if (!IsValid() || picture.isNull()) return false;
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    // Starts from the present contents, so direct-colour pixels with no counterpart in the picture
    // keep their colour. Palette bitmaps are written in place instead and do not use this copy.
    QImage area = ToImage().convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < m_nHeight; ++row) {
        for (int col = 0; col < m_nWidth; ++col) {
            const QPoint from(x + col, y + row);
            if (!source.rect().contains(from)) continue;
            const QRgb c = source.pixel(from);
            if (m_nPaletteCount == 0) {
                area.setPixel(col, row, c);
                continue;
            }
            // Finds the palette colour with the smallest squared distance; the lowest index wins a
            // tie. The largest distance is 3 * 255 * 255 = 195075, well inside int.
            int best = 0, bestDistance = std::numeric_limits<int>::max();
            for (int i = 0; i < m_nPaletteCount; ++i) {
                const QRgb e = PaletteEntry(i);
                const int dr = qRed(e) - qRed(c), dg = qGreen(e) - qGreen(c), db = qBlue(e) - qBlue(c);
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < bestDistance) best = i, bestDistance = distance;
            }
            SetPixelIndex(col, row, std::uint8_t(best));
        }
    }
    if (m_nPaletteCount > 0) return true;
    // Converting back to the format ToImage uses for this depth makes the bytes match the block's
    // own layout, so whole rows can be copied.
    const QImage converted = area.convertToFormat(ToImage().format());
    const int rowBytes = std::min<int>(m_nStride, int(converted.bytesPerLine()));
    for (int row = 0; row < m_nHeight; ++row)
        std::memcpy(Row(row), converted.constScanLine(row), std::size_t(rowBytes));
    return true;
}

int CPaletteDib::SaveBmp(const QString& path) const
{
    if (path.isEmpty() || !IsValid()) return 0;
    std::uint8_t header[kFileHeaderSize] = {'B', 'M'};
    // The size at offset 2 counts this header too, and offset 10 tells where the pixels start,
    // past both headers and the palette. The remaining bytes stay zero from the initialiser.
    Put32(header + 2, std::uint32_t(m_block.size() + kFileHeaderSize));
    Put32(header + 10, std::uint32_t(kFileHeaderSize + kHeaderSize + m_nPaletteCount * 4));
    QByteArray bytes(reinterpret_cast<const char*>(header), kFileHeaderSize);
    bytes.append(reinterpret_cast<const char*>(m_block.data()), qsizetype(m_block.size()));
    return WriteReplacingFile(path, bytes) ? 1 : 0;
}
