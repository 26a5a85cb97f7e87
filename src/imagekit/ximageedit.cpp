// The editor's image operations: brightness and contrast, combining two pictures, and text.
#include "imagekit/ximage.h"

#include "imagekit/fontmapping.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// The cast drops the fraction, and the limits come first because converting an out-of-range
// floating value to uint8_t is undefined.
inline uint8_t Clamp255(long double v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}
inline uint8_t Clamp255(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Channels are promoted to int, so a sum up to 510 reaches Clamp255 whole: 200 + 100 gives 255
// instead of wrapping to 44.
RGBQUAD Add(RGBQUAD d, RGBQUAD s)
{
    return RGBQUAD{Clamp255(d.rgbBlue + s.rgbBlue), Clamp255(d.rgbGreen + s.rgbGreen),
                   Clamp255(d.rgbRed + s.rgbRed), Clamp255(d.rgbReserved + s.rgbReserved)};
}

RGBQUAD Subtract(RGBQUAD d, RGBQUAD s)
{
    return RGBQUAD{Clamp255(d.rgbBlue - s.rgbBlue), Clamp255(d.rgbGreen - s.rgbGreen),
                   Clamp255(d.rgbRed - s.rgbRed), Clamp255(d.rgbReserved - s.rgbReserved)};
}

// And, or and exclusive or of two bytes stay within a byte, so the casts lose nothing.
template <typename Op> RGBQUAD Bitwise(RGBQUAD d, RGBQUAD s, Op op)
{
    return RGBQUAD{uint8_t(op(d.rgbBlue, s.rgbBlue)), uint8_t(op(d.rgbGreen, s.rgbGreen)),
                   uint8_t(op(d.rgbRed, s.rgbRed)), uint8_t(op(d.rgbReserved, s.rgbReserved))};
}

// Near the transparent colour the destination fades towards the source's blue value.
RGBQUAD ColourDistanceBlend(RGBQUAD d, RGBQUAD s, RGBQUAD t)
{
    if (d == t) return s;
    // The mean channel difference sets the blend. From 17 on the pixel stays as it is; at 16 the
    // weights below are 1 and 0, so the fade ends without a step.
    const int dist = (std::abs(d.rgbRed - t.rgbRed) + std::abs(d.rgbGreen - t.rgbGreen) +
                      std::abs(d.rgbBlue - t.rgbBlue)) /
                     3;
    if (dist >= 17) return d;
    // With a black transparent colour, a destination of 24 in each channel has distance 8, so both
    // weights are one half; a source blue of 200 then gives 12 + 100 = 112 in each channel.
    const double large = dist / 16.0;
    const double small = (16 - dist) / 16.0 * s.rgbBlue;
    auto mix = [&](uint8_t channel) { return Clamp255(int(std::trunc(channel * large + small))); };
    return RGBQUAD{mix(d.rgbBlue), mix(d.rgbGreen), mix(d.rgbRed), d.rgbReserved};
}

// Computes r and the blend weight a of the alpha blend for one pixel.
RGBQUAD AlphaBlend(const CxImage& source, int sx, int sy, RGBQUAD d, RGBQUAD s, int& a)
{
    // This test comes first because a source without alpha can still have a transparent index or
    // colour; such pixels must not reach the opaque case below.
    if (source.IsTransparent(sx, sy)) {
        a = 0;
        return d;
    }
    if (!source.AlphaIsValid()) {
        a = 255;
        return s;
    }
    // With the default maximum of 255 the factor is 256 and the shift undoes it, so the weight
    // equals the source alpha.
    a = (source.AlphaGet(sx, sy) * (source.AlphaGetMax() + 1)) >> 8;
    // Both ends return early because the blend divides by 256 while its weights add up to 255: at
    // full weight a channel of 255 would come out as 254.
    if (a == 0) return d;
    if (a == 255) return s;
    const int n = 255 - a;
    RGBQUAD r = s;
    r.rgbBlue = uint8_t((s.rgbBlue * a + d.rgbBlue * n) >> 8);
    r.rgbGreen = uint8_t((s.rgbGreen * a + d.rgbGreen * n) >> 8);
    r.rgbRed = uint8_t((s.rgbRed * a + d.rgbRed * n) >> 8);
    return r;
}

// The operations are numbered without gaps, so two comparisons suffice. An operation added after
// OpAlphaBlend must move the upper limit, or Mix returns without doing anything.
bool KnownOp(ImageOpType op)
{
    return op >= OpAdd && op <= OpAlphaBlend;
}
} // namespace

bool CxImage::Light(long brightness, long contrast)
{
    if (!IsValid()) return false;
    // 0.01 is a float on purpose: with it (0, 0) is not the identity, as stored edits expect.
    const long double c = (long double)(contrast + 100) * (long double)0.01f;
    const long double b = brightness + 128;
    uint8_t table[256];
    // The curve is worked out once per channel value. With brightness and contrast 0, value 228
    // has i = 100 and gives just under 228, truncated to 227, while 128 stays 128. Contrast -100
    // makes c zero, so every value becomes 128 + brightness, clamped.
    for (int i = -128; i < 128; ++i)
        table[i + 128] = Clamp255(std::trunc((long double)i * c + b));
    return Lut(table);
}

void CxImage::Mix(const CxImage& source, ImageOpType op, long xOffset, long yOffset, bool mixAlpha)
{
    if (!IsValid() || !source.IsValid() || !KnownOp(op)) return;
    const bool editAlpha = source.AlphaIsValid() && mixAlpha;
    // The channel has to exist before pixels are written: without it SetPixelColor stores 255
    // instead of the alpha worked out here.
    if (editAlpha && !AlphaIsValid()) AlphaCreate();
    // This is the colour of the destination; OpCopyOpaque compares source pixels with it too.
    const RGBQUAD t = GetTransColor();
    // Only pixels whose source position lies in the source count; the loops skip the others.
    const long x0 = std::max(0L, -xOffset), y0 = std::max(0L, -yOffset);
    // With xOffset -10, a source 50 wide and a destination 100 wide, x runs from 10 to 59 and sx
    // from 0 to 49.
    const long x1 = std::min<long>(GetWidth(), source.GetWidth() - xOffset);
    const long y1 = std::min<long>(GetHeight(), source.GetHeight() - yOffset);
    for (long y = y0; y < y1; ++y) {
        for (long x = x0; x < x1; ++x) {
            const int sx = int(x + xOffset), sy = int(y + yOffset);
            if (!SelectionIsInside(int(x), int(y)) || !source.SelectionIsInside(sx, sy)) continue;
            const RGBQUAD d = GetPixelColor(int(x), int(y), true);
            const RGBQUAD s = source.GetPixelColor(sx, sy, true);
            RGBQUAD r = d;
            switch (op) {
            case OpAdd:
                r = Add(d, s);
                break;
            case OpAnd:
                r = Bitwise(d, s, [](int p, int q) { return p & q; });
                break;
            case OpXor:
                r = Bitwise(d, s, [](int p, int q) { return p ^ q; });
                break;
            case OpOr:
                r = Bitwise(d, s, [](int p, int q) { return p | q; });
                break;
            case OpMask:
                r = (s.rgbBlue == 0 && s.rgbGreen == 0 && s.rgbRed == 0) ? t : d;
                break;
            case OpFillTransparent:
                // The comparison includes rgbReserved, so a 32-bit pixel matches only when its
                // alpha equals that of t as well.
                r = d == t ? s : d;
                break;
            case OpCopyOpaque:
                r = s == t ? d : s;
                break;
            case OpSubtract:
                r = Subtract(d, s);
                break;
            case OpColourDistanceBlend:
                r = ColourDistanceBlend(d, s, t);
                break;
            case OpAlphaBlend: {
                int a = 0;
                r = AlphaBlend(source, sx, sy, d, s, a);
                if (editAlpha) r.rgbReserved = uint8_t(((d.rgbReserved + 1) * a) >> 8);
                break;
            }
            }
            // Unless editAlpha is set, the reserved byte of r is ignored and the destination keeps
            // its alpha. A palette destination takes the nearest entry.
            SetPixelColor(int(x), int(y), r, editAlpha);
        }
    }
}

// The text is painted white on black into a mask of its own, then each lit mask pixel is set in
// this picture. That way palette images work too, and the pixels between the letters are not
// touched.
long CxImage::DrawString(long x, long y, const QString& text, RGBQUAD colour, const QString& face,
                         long height, long weight, uint8_t italic, uint8_t underline, bool setAlpha)
{
    if (!IsValid()) return 1;
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    bool created = false;
    QFont font = FontFromLogicalFont(face, int(height), int(weight), italic != 0, underline != 0, &created);
    if (!created) font = QFont();
    // Smoothed edges would leave grey mask pixels, and the copy below takes any pixel that is not
    // black, so letters would grow fatter.
    font.setStyleStrategy(QFont::NoAntialias);
    const QRect measured = QFontMetrics(font).boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, lines);
    // The width gets the height added: room for an italic overhang.
    const int w = measured.width() + measured.height(), h = measured.height();
    if (w <= 0 || h <= 0) return 1;
    QImage mask(w, h, QImage::Format_RGB32);
    if (mask.isNull()) return 1;
    mask.fill(Qt::black);
    {
        // The inner block ends the painter before the mask is read.
        QPainter painter(&mask);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignTop, lines);
    }
    // Mask row r (top-down) lands on bottom-up row (height - y - 1) + (h - 1 - r).
    const long base = GetHeight() - y - 1;
    // In a picture 100 high with y = 20 and h = 12, base is 79: the last mask row lands on
    // bottom-up row 79, which is top-down row 20, and the first on 90. Rows outside are skipped
    // here; columns outside are dropped by SetPixelColor.
    for (int r = 0; r < h; ++r) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(r));
        const long ty = base + (h - 1 - r);
        if (ty < 0 || ty >= GetHeight()) continue;
        for (int i = 0; i < w; ++i)
            if (qBlue(row[i]) != 0) SetPixelColor(int(x + i), int(ty), colour, setAlpha);
    }
    return 1;
}
