#pragma once

// The pictures the committed image fixtures hold. tools/imagefixtures writes them; the image kit's
// tests expect them. Coordinates are top-down.

#include <QRgb>

namespace fixture {
// Odd width: every format's row padding is exercised.
constexpr int kWidth = 5;
constexpr int kHeight = 3;
// The lossy formats get flat blocks, compared away from the block edges.
constexpr int kBlockSide = 16;

enum class Kind
{
    Rgb,        // Colour(x, y)
    Rgba,       // Colour(x, y) with Alpha(x, y)
    Pal16,      // Palette16(Index16(x, y))
    Pal16Next,  // Palette16(Index16(x, y) + 1): the second frame or page
    Pal256,     // Palette256(Index256(x, y))
    Mono,       // white where x + y is even, else black
    Grey,       // Grey(x, y)
    Blocks,     // four flat colour quadrants of kBlockSide x kBlockSide
    GreyBlocks, // four flat grey quadrants
};

inline QRgb Colour(int x, int y)
{
    return qRgb(40 + 50 * x, 30 + 100 * y, 250 - 40 * x - 30 * y);
}

inline int Alpha(int x, int y)
{
    return x * 60 + y * 5; // 0 at the top-left corner
}

inline int Index16(int x, int y)
{
    return (x + kWidth * y) % 16;
}

inline QRgb Palette16(int i)
{
    return qRgb(i * 37 % 256, (i * 91 + 20) % 256, 255 - i * 13);
}

inline int Index256(int x, int y)
{
    return (x + kWidth * y) * 17;
}

inline QRgb Palette256(int i)
{
    return qRgb(i, 255 - i, i * 7 % 256);
}

inline int Grey(int x, int y)
{
    return 10 + 16 * (x + kWidth * y);
}

inline QRgb Block(int x, int y, bool grey)
{
    const int q = (x >= kBlockSide / 2 ? 1 : 0) + (y >= kBlockSide / 2 ? 2 : 0);
    static const QRgb colours[4] = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200),
                                    qRgb(220, 220, 40)};
    static const int greys[4] = {40, 100, 160, 220};
    return grey ? qRgb(greys[q], greys[q], greys[q]) : colours[q];
}

// The expected colour with alpha; 255 alpha where the kind has none.
inline QRgb Expected(Kind kind, int x, int y)
{
    switch (kind) {
    case Kind::Rgb:
        return Colour(x, y);
    case Kind::Rgba:
        return (Colour(x, y) & 0xFFFFFFu) | uint32_t(Alpha(x, y)) << 24;
    case Kind::Pal16:
        return Palette16(Index16(x, y));
    case Kind::Pal16Next:
        return Palette16((Index16(x, y) + 1) % 16);
    case Kind::Pal256:
        return Palette256(Index256(x, y));
    case Kind::Mono:
        return (x + y) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    case Kind::Grey:
        return qRgb(Grey(x, y), Grey(x, y), Grey(x, y));
    case Kind::Blocks:
        return Block(x, y, false);
    case Kind::GreyBlocks:
        return Block(x, y, true);
    }
    return 0;
}

inline bool IsBlocks(Kind kind)
{
    return kind == Kind::Blocks || kind == Kind::GreyBlocks;
}
} // namespace fixture
