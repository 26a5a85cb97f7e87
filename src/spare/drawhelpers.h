#pragma once

#include "spare/palettedib.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <vector>

// Effects for DrawBitmap and MakeImageEffect, applied in this order.
enum DrawEffectFlag : unsigned
{
    kEffectGrey = 0x1,
    kEffectDarken = 0x2,
    kEffectLighten = 0x4,
    kEffectColorize = 0x8,
    kEffectShadow = 0x100,
    kEffectBlurredShadow = 0x200,
    kEffectInvert = 0x8000,
};

// Fill types of FillEffect: gradients 1..6, patterns 7..15, anything else solid.
enum FillEffectType : int
{
    kFillSolid = 0,
    kFillLeftToRight = 1,
    kFillTopToBottom = 2,
    kFillHorizontalMirror = 3,
    kFillVerticalMirror = 4,
    kFillHorizontalThree = 5,
    kFillVerticalThree = 6,
    kFillNoise = 7,
    kFillDiagonalShade = 8,
    kFillHorizontalShade = 9,
    kFillVerticalShade = 10,
    kFillRowBump = 11,
    kFillColumnBump = 12,
    kFillTwoWayBump = 13,
    kFillSpotBump = 14,
    kFillMetal = 15,
};

// Pen styles of DrawRectangle and DrawLine.
enum DrawLineStyle : int
{
    kLineNone = 0,
    kLineSolid = 1,
    kLineDash = 2,
    kLineDot = 3,
    kLineDashDot = 4,
    kLineDashDotDot = 5,
    kLineDouble = 6,
};

// Draws bitmaps, icons, fills, lines and shadows with simple effects into a 32-bit picture (the
// "device": any picture is taken as RGB32 first). Every area is clipped to the pictures involved.
class CDrawEffectHelper
{
public:
    CDrawEffectHelper() = default;
    virtual ~CDrawEffectHelper() = default;

    void FillEffect(QImage& dc, int type, const QRect& rect, const QColor& color, const QColor& color2,
                    const QColor& color3, int granularity, int blend);
    void Gradient(QImage& dc, const QRect& rect, const QColor& from, const QColor& to, bool horizontal);
    QImage MakeImageEffect(const QImage& bitmap, unsigned flags, bool useKey, QRgb key, const QColor& color);
    void DrawBitmap(QImage& dc, int x, int y, int width, int height, const QImage& bitmap, bool useKey,
                    QRgb key, unsigned flags, bool shadow, int dx, int dy, int blurX, int blurY,
                    const QColor& color);
    // An icon is an image with alpha: its alpha is its mask.
    void DrawIcon(QImage& dc, int x, int y, int width, int height, const QImage& icon, unsigned flags,
                  bool shadow, int dx, int dy, int blurX, int blurY, const QColor& color);
    // Cell index (row-major) of a strip of equal cells; nothing for an index past the cells or a cell
    // size that does not fit the strip.
    void DrawImageListCell(QImage& dc, int x, int y, int width, int height, const QImage& strip, int index,
                           int cellWidth, int cellHeight, bool useKey, QRgb key, unsigned flags, bool shadow,
                           int dx, int dy, int blurX, int blurY, const QColor& color);
    void AlphaBlendRect(QImage& dc, int x, int y, int w, int h, const QImage& src, int sx, int sy,
                        int percent);
    void AlphaBlendBySourceAlpha(QImage& dc, int x, int y, int w, int h, const QImage& src, int sx, int sy);
    // Darkens the area by the shape: white leaves a pixel, black makes it black.
    void DrawShadow(QImage& dc, int x, int y, int w, int h, const QImage& shape, bool blur, int blurX,
                    int blurY);
    void DrawRectangle(QImage& dc, const QRect& rect, const QColor& color, const QColor& color2, int style,
                       int width);
    void DrawLine(QImage& dc, int x1, int y1, int x2, int y2, const QColor& color, int style, int width);
    static QImage StretchIcon(const QImage& icon, int width, int height);

    bool LastImageHadAlpha() const { return m_bHadAlpha; }
    const CPaletteDib& PatternBitmap() const { return m_pattern; }

    // Colour operations on 0xAARRGGBB pixels (alpha kept).
    static QRgb Grey(QRgb c);
    static QRgb Invert(QRgb c);
    static QRgb Darken(QRgb c, double factor);  // 0 <= factor < 1: channel x factor
    static QRgb Lighten(QRgb c, double factor); // 0 < factor <= 1: channel x (1 + factor), capped
    static QRgb Mix(QRgb a, double fa, QRgb b, double fb);
    // Darkening factors of a shape (see DrawShadow), w x h values row by row.
    static std::vector<double> ShadowFactors(const QImage& shape, int w, int h, bool blur, int blurX,
                                             int blurY);

private:
    void PatternFill(QImage& dc, int type, const QRect& rect, const QColor& color, const QColor& color2,
                     const QColor& color3, int granularity, int blend);
    void DrawMasked(QImage& dc, int x, int y, const QImage& image, const QImage& mask, bool alpha);

    CPaletteDib m_pattern;
    bool m_bHadAlpha = false;
};

// The shade patterns (fill types 7..15, shade types 0..8 of a shaded face) into an 8-bit bitmap of
// the given size: indexes 0..255 with random noise of the granularity added.
void FillShadePattern(CPaletteDib& dib, int shadeType, int granularity);
