#pragma once

#include <QImage>
#include <cstdint>

// One-pixel strips drawn scaled along their length, exactly: the pixels whose centres lie in
// [start, start + length) receive the strip, sampled linearly; a length <= 0 draws nothing.

// Row y of src into row y of dst, over the columns [start, start + length).
void DrawRowStrip(QImage& dst, int dstY, double start, double length, const QImage& src, int srcY);
// Column srcX of src into column dstX of dst, over the rows [start, start + length).
void DrawColumnStrip(QImage& dst, int dstX, double start, double length, const QImage& src, int srcX);

// A face drawn as a symmetric trapezoid scaled into rect: the picture's n strips (rows or columns)
// with strip j inset on both sides of its length by j x K, or (n - j) x K when fromEnd, as if the
// strips were composed into a picture-sized bitmap that is then drawn into rect. Pixels outside the
// trapezoid keep their content.
enum StripKind
{
    kRowStrips,
    kColumnStrips
};
void DrawFace(QImage& dst, const QImage& picture, StripKind kind, double K, bool fromEnd, const QRectF& rect);
