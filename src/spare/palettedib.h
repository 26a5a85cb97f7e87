#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;

// An in-memory device-independent bitmap: one packed block of a 40-byte header, the palette (2, 16
// or 256 entries for 1, 4 and 8 bits; none otherwise) and bottom-up pixel rows of 32-bit aligned
// stride. Every write is bounded by the block.
class CPaletteDib
{
public:
    static constexpr int kHeaderSize = 40;
    static constexpr int kFileHeaderSize = 14;

    CPaletteDib() = default;
    virtual ~CPaletteDib() = default;

    // Frees the old block and makes a new one of zero bytes; null for an unusable size or bit count.
    const std::uint8_t* Create(int width, int height, int bitCount);
    bool CopyFrom(const CPaletteDib& other);
    void Fill(std::uint8_t value);
    // Pixel (x, y) counted from the top; 1- and 4-bit pixels are packed into their bits.
    void SetPixelIndex(int x, int y, std::uint8_t index);
    int PixelIndex(int x, int y) const; // -1 outside or without a palette
    void SetPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    QRgb PaletteEntry(int index) const;
    // Every entry moves towards the colour by percent (capped at 100).
    void BlendPalette(const QColor& color, int percent);
    void SetGreyPalette();

    QImage ToImage() const;
    void Draw(QPainter& painter, int x, int y) const;
    // Takes the area of the picture at (x, y) of the bitmap's size; palette bitmaps take the nearest
    // entry. Pixels outside the picture stay as they are.
    bool Grab(const QImage& picture, int x, int y);
    // 1 written (whole file replaced), 0 nothing to write or the file could not be written.
    int SaveBmp(const QString& path) const;

    bool IsValid() const { return !m_block.empty(); }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int Stride() const { return m_nStride; }
    int BitCount() const { return m_nBitCount; }
    int PaletteCount() const { return m_nPaletteCount; }
    std::uint8_t* Pixels();
    const std::uint8_t* Pixels() const;
    std::size_t BlockSize() const { return m_block.size(); }
    const std::uint8_t* Block() const { return m_block.empty() ? nullptr : m_block.data(); }

    static int StrideFor(int width, int bitCount);
    static int PaletteCountFor(int bitCount);

private:
    std::uint8_t* Row(int y); // y from the top
    const std::uint8_t* Row(int y) const;
    std::uint8_t* Entry(int index);

    std::vector<std::uint8_t> m_block;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBitCount = 0;
    int m_nStride = 0;
    int m_nPaletteCount = 0;
};
