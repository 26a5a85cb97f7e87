// Geometry and filters of the kit's image.
#include "imagekit/ximage.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Copies pixel (sx, sy) of the source to (dx, dy) of the target for 1- or 4-byte pixels.
template <typename Pixel, typename Map> QImage Remap(const QImage& source, int width, int height, Map map)
{
    // The same format is kept, so Pixel must match its width. If the memory is lacking, the null
    // image goes back to the caller, and Transform turns it into an error.
    QImage target(width, height, source.format());
    if (target.isNull()) return target;
    // Indexed pixels are copied as bare numbers and would have no colours without the palette.
    if (source.format() == QImage::Format_Indexed8) target.setColorTable(source.colorTable());
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<Pixel*>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // map runs backwards, from a target position to its source, so every target pixel is
            // written exactly once.
            auto [sx, sy] = map(x, y);
            out[x] = reinterpret_cast<const Pixel*>(source.constScanLine(sy))[sx];
        }
    }
    return target;
}

template <typename Map> QImage RemapAny(const QImage& source, int width, int height, Map map)
{
    // Everything that is not Indexed8 is handled as 4 bytes per pixel, so the image must be in one
    // of these two layouts.
    if (source.format() == QImage::Format_Indexed8) return Remap<uint8_t>(source, width, height, map);
    return Remap<uint32_t>(source, width, height, map);
}

void FlipRows(QImage& image)
{
    const qsizetype bytes = image.bytesPerLine();
    std::vector<uchar> spare(static_cast<size_t>(bytes));
    // Swaps rows from the outside inwards through a one-row buffer. With an odd height the middle
    // row stays where it is.
    for (int top = 0, bottom = image.height() - 1; top < bottom; ++top, --bottom) {
        uchar* a = image.scanLine(top);
        uchar* b = image.scanLine(bottom);
        std::memcpy(spare.data(), a, size_t(bytes));
        std::memcpy(a, b, size_t(bytes));
        std::memcpy(b, spare.data(), size_t(bytes));
    }
}

// Each row's pixels in reverse order (1- or 4-byte pixels).
void ReverseRows(QImage& image)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        if (image.format() == QImage::Format_Indexed8) {
            uchar* row = image.scanLine(y);
            std::reverse(row, row + width);
        } else {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            std::reverse(row, row + width);
        }
    }
}

inline int Clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
} // namespace

// Common last step of operations that build a new image. A null image means the allocation failed:
// the old picture is kept and the error set.
bool CxImage::Transform(const QImage& turned)
{
    if (turned.isNull()) {
        m_strError = QStringLiteral("not enough memory to change the picture");
        return false;
    }
    m_image = turned;
    return true;
}

bool CxImage::Crop(int left, int top, int right, int bottom)
{
    if (!IsValid()) return false;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // right and bottom are exclusive. On a 100 x 80 picture, Crop(90, 10, 120, 30) has its right
    // edge cut to 100 and keeps 10 x 20 pixels. A rectangle wholly outside shrinks to nothing and
    // returns false with the picture unchanged.
    left = std::clamp(left, 0, GetWidth());
    right = std::clamp(right, 0, GetWidth());
    top = std::clamp(top, 0, GetHeight());
    bottom = std::clamp(bottom, 0, GetHeight());
    if (right <= left || bottom <= top) return false;
    QImage kept = AllocatePixels(right - left, bottom - top, m_image.format());
    if (kept.isNull()) return Transform(kept);
    if (m_image.format() == QImage::Format_Indexed8) kept.setColorTable(m_image.colorTable());
    const int pixelBytes = m_image.depth() / 8;
    // Copied row by row because the two images differ in row length and padding.
    for (int y = top; y < bottom; ++y)
        std::memcpy(kept.scanLine(y - top), m_image.constScanLine(y) + qsizetype(left) * pixelBytes,
                    size_t(right - left) * pixelBytes);
    return Transform(kept);
}

bool CxImage::RotateLeft()
{
    if (!IsValid()) return false;
    const int w = GetWidth();
    // Counter-clockwise: the target's top row is the source's right column.
    return Transform(RemapAny(m_image, GetHeight(), w, [w](int x, int y) {
        // For a 3 x 2 source, target (0, 0) comes from (2, 0) and target (1, 0) from (2, 1), which
        // is the right column read downwards.
        return std::pair{w - 1 - y, x};
    }));
}

bool CxImage::RotateRight()
{
    if (!IsValid()) return false;
    const int h = GetHeight();
    // Clockwise: the target's top row is the source's left column read from the bottom up, so
    // target (0, 0) comes from (0, h - 1).
    return Transform(RemapAny(m_image, h, GetWidth(), [h](int x, int y) { return std::pair{y, h - 1 - x}; }));
}

// Half turns and flips work in place: no second buffer of the picture's size. (QImage::mirror
// copies a buffer it does not own, and big pictures live in buffers of ours.)
bool CxImage::Rotate180()
{
    if (!IsValid()) return false;
    // Reversing the row order and then each row moves (x, y) to (w - 1 - x, h - 1 - y), which is a
    // half turn.
    FlipRows(m_image);
    ReverseRows(m_image);
    return true;
}

bool CxImage::Flip()
{
    if (!IsValid()) return false;
    FlipRows(m_image);
    return true;
}

bool CxImage::Mirror()
{
    if (!IsValid()) return false;
    ReverseRows(m_image);
    return true;
}

bool CxImage::Resample(int newWidth, int newHeight, int mode)
{
    if (!IsValid() || newWidth <= 0 || newHeight <= 0) return false;
    // Nothing is converted on this path, so an indexed picture stays indexed when the size is
    // unchanged.
    if (newWidth == GetWidth() && newHeight == GetHeight()) return true;
    // Palette indexes cannot be averaged, so smooth scaling needs real colours first.
    IncreaseBpp24();
    const bool alpha = AlphaIsValid();
    QImage scaled = m_image.scaled(newWidth, newHeight, Qt::IgnoreAspectRatio,
                                   mode == 1 ? Qt::FastTransformation : Qt::SmoothTransformation);
    // Smooth scaling may return another pixel format, such as premultiplied alpha. The other
    // methods read plain 32-bit pixels, so it is converted back.
    if (!scaled.isNull())
        scaled = scaled.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return Transform(scaled);
}

// Applies a square kernel of kernelSize * kernelSize weights, given row by row. The size must be
// odd so that there is a centre pixel.
bool CxImage::Filter(const int* kernel, int kernelSize, int divisor, int offset)
{
    if (!IsValid() || !kernel || kernelSize < 1 || kernelSize % 2 == 0 || divisor == 0) return false;
    IncreaseBpp24();
    // A real copy, because the result is written into m_image while neighbouring pixels still need
    // their old values.
    const QImage source = m_image.copy();
    if (source.isNull()) return Transform(source);
    const int w = GetWidth(), h = GetHeight(), half = kernelSize / 2;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0;
            for (int j = 0; j < kernelSize; ++j) {
                // Positions beyond the edge take the nearest edge pixel, so the border is filtered
                // with the full kernel weight.
                const auto* row =
                    reinterpret_cast<const QRgb*>(source.constScanLine(std::clamp(y + j - half, 0, h - 1)));
                for (int i = 0; i < kernelSize; ++i) {
                    const int k = kernel[j * kernelSize + i];
                    const QRgb c = row[std::clamp(x + i - half, 0, w - 1)];
                    r += k * qRed(c);
                    g += k * qGreen(c);
                    b += k * qBlue(c);
                }
            }
            // The sum is divided first, dropping the fraction, then shifted by offset and limited:
            // a sum of 2700 with divisor 9 and offset 0 gives 300, stored as 255. Alpha is left as
            // it was.
            out[x] = qRgba(Clamp255(r / divisor + offset), Clamp255(g / divisor + offset),
                           Clamp255(b / divisor + offset), qAlpha(out[x]));
        }
    }
    return true;
}

// Maps red, green and blue through the same table, which must have 256 entries; alpha is kept.
bool CxImage::Lut(const uint8_t* table)
{
    if (!IsValid() || !table) return false;
    // For indexed pictures changing the palette is enough, and the pixels stay untouched.
    if (IsIndexed()) {
        QList<QRgb> colours = m_image.colorTable();
        for (QRgb& c : colours)
            c = qRgba(table[qRed(c)], table[qGreen(c)], table[qBlue(c)], qAlpha(c));
        m_image.setColorTable(colours);
        return true;
    }
    for (int y = 0; y < GetHeight(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < GetWidth(); ++x) {
            const QRgb c = row[x];
            row[x] = qRgba(table[qRed(c)], table[qGreen(c)], table[qBlue(c)], qAlpha(c));
        }
    }
    return true;
}
