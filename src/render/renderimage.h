#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <cstdint>

// Pixel loops of the render. Every image here is 32 bits per pixel (Format_RGB32 for the 24-bit
// bitmaps, Format_ARGB32_Premultiplied where a transparent key is needed); the loops write opaque
// pixels unless a draw mode says otherwise. Geometry follows pixel centres: a destination pixel is
// covered when its centre maps inside the source rectangle.

enum DrawMode : int
{
    kDrawOpaque = 0, // the sample replaces the pixel, alpha forced opaque
    kDrawBlend,      // the sample is laid over with a constant opacity (0..256)
    kDrawOver        // premultiplied source-over: the sample's own alpha decides
};

// Off: the draws' rows go through their plain loops alone, which the vector loops must match
// (tests compare the two). On by default.
void UseSimdRows(bool on);
// The processor has AVX2 and the vector rows are on.
bool RowsInAvx2();

QImage MakeRenderImage(int width, int height, bool withAlpha = false);

void FillImage(QImage& image, uint32_t argb);
void FillRect(QImage& image, const QRect& rect, uint32_t argb);

// Copies src with its upper-left corner at (x, y), clipped; the copy is made opaque unless keepAlpha.
void CopyImageAt(QImage& dst, const QImage& src, int x, int y, bool keepAlpha = false);
// Copies the srcRect part of src with that part's upper-left corner at (x, y), clipped.
void CopyRegionAt(QImage& dst, const QImage& src, const QRect& srcRect, int x, int y, bool keepAlpha = false);

// d[x] for x in [xs, xe), opaque: row sampled at su (16.16) stepping by da, between a column and the
// next. A column before the row's first takes the first; su >> 16 stays below sw.
void SampleRowOpaque(const uint32_t* row, int sw, int32_t su, int32_t da, uint32_t* d, int xs, int xe);

// dst := a + (b - a) x weight / 256 for every pixel (all three of the same size).
void BlendImages(QImage& dst, const QImage& a, const QImage& b, int weight256);

// Opacity 0..1 as the weight of the blends; out-of-range values are held to 0..256.
int OpacityWeight(double opacity);

// Draws the srcRect part of src through srcToDst (which maps srcRect-local coordinates, 0..w x 0..h,
// to the destination), bilinear, clipped to dst. A degenerate transform draws nothing.
// shade256 veils the samples with black of that weight (0: none).
void DrawImageTransformed(QImage& dst, const QImage& src, const QRect& srcRect, const QTransform& srcToDst,
                          DrawMode mode = kDrawOpaque, int opacity256 = 256, int shade256 = 0);

// FillImage(dst, fill) and then the whole of src drawn opaque through srcToDst, in one pass.
void FillAndDrawTransformed(QImage& dst, uint32_t fill, const QImage& src, const QTransform& srcToDst);

// The whole of src scaled into a float rectangle (a negative width or height mirrors it).
void DrawImageRect(QImage& dst, const QImage& src, const QRectF& dstRect, DrawMode mode = kDrawOpaque,
                   int opacity256 = 256);

// The transform of a parallelogram draw: the source's upper-left corner on p0, upper-right on p1,
// lower-left on p2.
QTransform ParallelogramTransform(const QPointF& p0, const QPointF& p1, const QPointF& p2, double srcWidth,
                                  double srcHeight);
QTransform RectTransform(const QRectF& dstRect, double srcWidth, double srcHeight);
// A turn by degrees about (cx, cy) in a frame whose pixels are pixelAspect times as wide as high on
// the display: the picture turns as it is seen there, unsheared.
QTransform TurnAbout(double cx, double cy, double degrees, double pixelAspect = 1);

inline uint32_t LerpPixel(uint32_t a, uint32_t b, uint32_t w256)
{
    const uint32_t iw = 256 - w256;
    const uint32_t rb = (((a & 0xff00ff) * iw + (b & 0xff00ff) * w256) >> 8) & 0xff00ff;
    const uint32_t ag = ((((a >> 8) & 0xff00ff) * iw + ((b >> 8) & 0xff00ff) * w256)) & 0xff00ff00;
    return rb | ag;
}

// dst := colour + (src - colour) x weight / 256 (the opening's fade from white).
void BlendColourImage(QImage& dst, uint32_t colour, const QImage& src, int weight256);
