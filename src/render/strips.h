#pragma once

#include <QImage>
#include <cstdint>

// One-pixel strips drawn scaled along their length, exactly: the pixels whose centres lie in
// [start, start + length) receive the strip, sampled linearly; a length <= 0 draws nothing.

// Row y of src into row y of dst, over the columns [start, start + length).
void DrawRowStrip(QImage& dst, int dstY, double start, double length, const QImage& src, int srcY);
// Column srcX of src into column dstX of dst, over the rows [start, start + length).
void DrawColumnStrip(QImage& dst, int dstX, double start, double length, const QImage& src, int srcX);
