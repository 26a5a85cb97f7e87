/*
 * Draws gradients, pattern fills, images with effects, shadows and lines into a QImage. Where
 * pixels are written by hand the target is first brought to a 32-bit format and the area is
 * clipped to it. A picture is scaled, run through MakeImageEffect, given a shadow if asked for,
 * and then laid down by DrawMasked; pattern fills go through a palette bitmap kept in m_pattern.
 * MakeImageEffect also leaves its finding about transparency in m_bHadAlpha, which DrawBitmap
 * reads right afterwards.
 */
#include "spare/drawhelpers.h"

#include "platform/crtrand.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

// The pixel loops read a scan line as an array of QRgb, which both accepted formats allow. Any
// other format is replaced by an RGB32 copy, which loses its alpha, so this has to run before a
// painter is opened on dc or a scan line is taken from it.
void EnsureRgb32(QImage& dc)
{
    if (dc.format() != QImage::Format_RGB32 && dc.format() != QImage::Format_ARGB32)
        dc = dc.convertToFormat(QImage::Format_RGB32);
}

int ClampByte(double v)
{
    // The cast cuts towards zero before the limits apply: 190.9 gives 190, 300 gives 255.
    return std::clamp(static_cast<int>(v), 0, 255);
}

Qt::PenStyle PenStyleOf(int style)
{
    switch (style) {
    case kLineDash:
        return Qt::DashLine;
    case kLineDot:
        return Qt::DotLine;
    case kLineDashDot:
        return Qt::DashDotLine;
    case kLineDashDotDot:
        return Qt::DashDotDotLine;
    // kLineDouble lands here too: DrawRectangle and DrawLine draw it as two solid strokes.
    default:
        return Qt::SolidLine;
    }
}

// The rectangle both the destination area and the source area allow, as a destination rectangle.
QRect BlendArea(const QImage& dc, int x, int y, int w, int h, const QImage& src, int sx, int sy)
{
    const QRect dest = QRect(x, y, w, h) & dc.rect();
    // Source pixel (0, 0) falls on (x - sx, y - sy). With x 10, sx 4 and a source 20 wide it
    // covers columns 6 to 25, so a w of 30 is cut to columns 10 to 25.
    const QRect fromSource = QRect(x - sx, y - sy, src.width(), src.height());
    return dest & fromSource;
}

// A cubic bump: 0 at both ends, 1 in the middle.
double Bump(double t)
{
    // d is the distance from the middle, 1 at either end. t = 0.25 gives d = 0.5 and a result of
    // 0.875, so the top is broad and the sides are steep.
    const double d = std::fabs(2.0 * t - 1.0);
    return 1.0 - d * d * d;
}

int Noise(int granularity)
{
    if (granularity <= 0) return 0;
    // Granularity 3 gives Rand() % 7 - 3, which is -3 to 3 for a Rand that is not negative.
    return Rand() % (2 * granularity + 1) - granularity;
}

} // namespace

QRgb CDrawEffectHelper::Grey(QRgb c)
{
    // The weights add up to 1 and the cast drops the fraction: pure red gives 76.
    const int g = static_cast<int>(0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c));
    return qRgba(g, g, g, qAlpha(c));
}

QRgb CDrawEffectHelper::Invert(QRgb c)
{
    return qRgba(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c), qAlpha(c));
}

QRgb CDrawEffectHelper::Darken(QRgb c, double f)
{
    return qRgba(ClampByte(qRed(c) * f), ClampByte(qGreen(c) * f), ClampByte(qBlue(c) * f), qAlpha(c));
}

QRgb CDrawEffectHelper::Lighten(QRgb c, double f)
{
    // Multiplying leaves black black; with f = 0.25 a channel of 240 would become 300 and stops at
    // 255.
    return qRgba(ClampByte(qRed(c) * (1 + f)), ClampByte(qGreen(c) * (1 + f)), ClampByte(qBlue(c) * (1 + f)),
                 qAlpha(c));
}

QRgb CDrawEffectHelper::Mix(QRgb a, double fa, QRgb b, double fb)
{
    // The weights need not add up to 1, as each sum is clamped. Alpha comes from a alone, so the
    // blending loops set the target's alpha byte themselves afterwards.
    return qRgba(ClampByte(qRed(a) * fa + qRed(b) * fb), ClampByte(qGreen(a) * fa + qGreen(b) * fb),
                 ClampByte(qBlue(a) * fa + qBlue(b) * fb), qAlpha(a));
}

void CDrawEffectHelper::Gradient(QImage& dc, const QRect& rect, const QColor& from, const QColor& to,
                                 bool horizontal)
{
    EnsureRgb32(dc);
    constexpr int kBands = 64;
    const int length = horizontal ? rect.width() : rect.height();
    if (length <= 0) return;
    QPainter p(&dc);
    for (int k = 0; k < kBands; ++k) {
        // Each band starts where the one before ended, so no gap appears and the last ends at
        // length. A length of 100 gives 0 to 1, then 1 to 3; below 64 pixels some bands are empty
        // and skipped.
        const int start = k * length / kBands, end = (k + 1) * length / kBands;
        if (end <= start) continue;
        // k stops at 63, so the last band lies one step short of the end colour: from 0 to 255 it
        // reaches 251.
        auto channel = [k](int a, int b) { return a + (b - a) * k / kBands; };
        const QColor c(channel(from.red(), to.red()), channel(from.green(), to.green()),
                       channel(from.blue(), to.blue()));
        const QRect band = horizontal ? QRect(rect.left() + start, rect.top(), end - start, rect.height())
                                      : QRect(rect.left(), rect.top() + start, rect.width(), end - start);
        p.fillRect(band, c);
    }
}

void CDrawEffectHelper::FillEffect(QImage& dc, int type, const QRect& rect, const QColor& color,
                                   const QColor& color2, const QColor& color3, int granularity, int blend)
{
    EnsureRgb32(dc);
    // The second half takes the odd pixel: a width of 5 splits into 2 and 3.
    const int halfW = rect.width() / 2, halfH = rect.height() / 2;
    const QRect left(rect.left(), rect.top(), halfW, rect.height());
    const QRect right(rect.left() + halfW, rect.top(), rect.width() - halfW, rect.height());
    const QRect top(rect.left(), rect.top(), rect.width(), halfH);
    const QRect bottom(rect.left(), rect.top() + halfH, rect.width(), rect.height() - halfH);
    switch (type) {
    case kFillLeftToRight:
        // The two-colour fills and the mirrors run between color and color3; color2 counts only in
        // the three-colour fills and the patterns.
        Gradient(dc, rect, color, color3, true);
        break;
    case kFillTopToBottom:
        Gradient(dc, rect, color, color3, false);
        break;
    case kFillHorizontalMirror:
        Gradient(dc, left, color, color3, true);
        // The colours are swapped, so both halves meet in color3 and the outer edges are color.
        Gradient(dc, right, color3, color, true);
        break;
    case kFillVerticalMirror:
        Gradient(dc, top, color, color3, false);
        Gradient(dc, bottom, color3, color, false);
        break;
    case kFillHorizontalThree:
        Gradient(dc, left, color, color2, true);
        Gradient(dc, right, color2, color3, true);
        break;
    case kFillVerticalThree:
        Gradient(dc, top, color, color2, false);
        Gradient(dc, bottom, color2, color3, false);
        break;
    default:
        // Relies on the pattern types having consecutive values from kFillNoise to kFillMetal;
        // another unknown type becomes a plain fill with color.
        if (type >= kFillNoise && type <= kFillMetal) {
            PatternFill(dc, type, rect, color, color2, color3, granularity, blend);
        } else {
            QPainter p(&dc);
            p.fillRect(rect, color);
        }
        break;
    }
}

// Writes palette indices, not colours: the formulas give a brightness from 0 to 255, and the
// palette set up by PatternFill turns it into a colour, high values towards the first one. tx and
// ty run from 0 to 1 across the bitmap. An empty bitmap, or one that is not 8-bit, is left alone.
void FillShadePattern(CPaletteDib& dib, int shadeType, int granularity)
{
    const int w = dib.Width(), h = dib.Height();
    if (w <= 0 || h <= 0 || dib.BitCount() != 8) return;
    // One less than the size, so the last pixel gets exactly 1; at least 1, so a bitmap one pixel
    // wide does not divide by zero.
    const double wd = std::max(1, w - 1), hd = std::max(1, h - 1);
    auto put = [&](int x, int y, double value) {
        // Clamped after the noise is added, since noise can push a value near 0 or 255 out of the
        // byte's range.
        dib.SetPixelIndex(x, y, std::uint8_t(std::clamp(int(value) + Noise(granularity), 0, 255)));
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double tx = x / wd, ty = y / hd;
            // Shade types without a formula, 0 among them, keep this middle index, so only the
            // noise varies them.
            double v = 128;
            switch (shadeType) {
            case 1:
                // A diagonal: 255 at (0, 0), 127 in the middle and 0 at the opposite corner.
                v = 255 * (1.0 - (tx + ty) / 2);
                break;
            case 2:
                v = 255 * (1.0 - ty);
                break;
            case 3:
                v = 255 * (1.0 - tx);
                break;
            case 4:
                v = 255 * Bump(ty);
                break;
            case 5:
                v = 255 * Bump(tx);
                break;
            case 6:
                v = 255 * Bump(tx) * Bump(ty);
                break;
            case 7: {
                const double dx = tx - 0.33, dy = ty - 0.3;
                // A dome of at most 200 plus a highlight of at most 120 around (0.33, 0.3). There
                // the sum is about 180 + 120 = 300, which put cuts to 255.
                v = 200 * Bump(tx) * Bump(ty) + 120 * std::exp(-(dx * dx + dy * dy) * 18);
                break;
            }
            case 8:
                // Before noise this runs from 90, at the ends of the last row, to 240 in the
                // middle of the first.
                v = 90 + 120 * (1.0 - ty) + 30 * std::sin(tx * 3.14159);
                break;
            default:
                break;
            }
            put(x, y, v);
        }
    }
    if (shadeType == 8) {
        // Brushed metal: light and dark streaks along the rows.
        for (int i = 0; i < 200; ++i) {
            // A streak is 1 to w / 2 pixels long for w of 2 or more; the loop below cuts it off at
            // the right edge.
            const int y = Rand() % h, x0 = Rand() % w, length = 1 + Rand() % std::max(1, w / 2);
            // From -20 to 20, added to the index already there, so this pass must follow the main
            // loop, and streaks that cross add up.
            const int delta = Rand() % 41 - 20;
            for (int x = x0; x < std::min(w, x0 + length); ++x)
                dib.SetPixelIndex(x, y, std::uint8_t(std::clamp(dib.PixelIndex(x, y) + delta, 0, 255)));
        }
    }
}

void CDrawEffectHelper::PatternFill(QImage& dc, int type, const QRect& rect, const QColor& color,
                                    const QColor& color2, const QColor& color3, int granularity, int blend)
{
    // The bitmap is made anew at the size of rect for each fill; when that fails, nothing is
    // drawn.
    if (!m_pattern.Create(rect.width(), rect.height(), 8)) return;
    // 0..128 from the third colour to the second, 128..255 from the second to the first.
    auto ramp = [this](int from, int to, const QColor& a, const QColor& b) {
        for (int i = from; i <= to; ++i) {
            // Entry 64 has t = 0.5, halfway between the third and the second colour.
            const double t = double(i - from) / (to - from);
            m_pattern.SetPaletteEntry(i, std::uint8_t(a.red() + (b.red() - a.red()) * t),
                                      std::uint8_t(a.green() + (b.green() - a.green()) * t),
                                      std::uint8_t(a.blue() + (b.blue() - a.blue()) * t));
        }
    };
    ramp(0, 128, color3, color2);
    // Both ramps write entry 128 as color2, so they join without a jump.
    ramp(128, 255, color2, color);
    // Must follow both ramps, which write every entry and would undo its work.
    m_pattern.BlendPalette(color, blend);
    // kFillNoise becomes shade type 0, the flat ground with noise.
    FillShadePattern(m_pattern, type - kFillNoise, granularity);
    QPainter p(&dc);
    m_pattern.Draw(p, rect.left(), rect.top());
}

QImage CDrawEffectHelper::MakeImageEffect(const QImage& bitmap, unsigned flags, bool useKey, QRgb key,
                                          const QColor& color)
{
    QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
    // Reset on each call, so the member speaks only for the latest image.
    m_bHadAlpha = false;
    const bool sourceAlpha = bitmap.hasAlphaChannel();
    const QRgb keyRgb = key & 0xFFFFFF, replacement = color.rgb() & 0xFFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            QRgb c = line[x];
            // The source's alpha byte is put aside here and put back at the end, so the effects
            // change colours only.
            const QRgb top = c & 0xFF000000u;
            if (sourceAlpha && top != 0xFF000000u) m_bHadAlpha = true;
            if (useKey && (c & 0xFFFFFF) == keyRgb) {
                // Key pixels turn black and skip the colour effects, but not the inversion below;
                // DrawBitmap builds its mask on that.
                c = top;
            } else {
                if (flags & kEffectGrey) c = Grey(c);
                if (flags & kEffectDarken) c = Darken(c, 0.75);
                if (flags & kEffectLighten) c = Lighten(c, 0.25);
                // Comes last of the four, so it overrides grey, darken and lighten, which
                // otherwise build on one another.
                if (flags & kEffectColorize) c = top | replacement;
            }
            if (flags & kEffectInvert) c = Invert(c);
            line[x] = top | (c & 0xFFFFFF);
        }
    }
    return out;
}

void CDrawEffectHelper::DrawMasked(QImage& dc, int x, int y, const QImage& image, const QImage& mask,
                                   bool alpha)
{
    // image and mask must be 32-bit and of equal size, because both are indexed with the same
    // offsets from (x, y).
    const QRect area = QRect(x, y, image.width(), image.height()) & dc.rect();
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto* out = reinterpret_cast<QRgb*>(dc.scanLine(row));
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(row - y));
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(row - y));
        for (int col = area.left(); col <= area.right(); ++col) {
            const QRgb s = in[col - x];
            // With alpha the mask plays no part: alpha 0 keeps the target's colour, 255 replaces
            // it. Without it, a pixel is copied where the mask is black.
            if (alpha) {
                const double a = qAlpha(s) / 255.0;
                out[col] = Mix(s, a, out[col], 1.0 - a) | 0xFF000000u;
            } else if ((m[col - x] & 0xFF) == 0) {
                out[col] = s | 0xFF000000u;
            }
        }
    }
}

void CDrawEffectHelper::DrawBitmap(QImage& dc, int x, int y, int width, int height, const QImage& bitmap,
                                   bool useKey, QRgb key, unsigned flags, bool shadow, int dx, int dy,
                                   int blurX, int blurY, const QColor& color)
{
    if (bitmap.isNull() || width <= 0 || height <= 0) return;
    EnsureRgb32(dc);
    const QImage sized = bitmap.size() == QSize(width, height)
                             ? bitmap
                             : bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Key pixels come out black and are inverted to white, the others are coloured white and
    // inverted to black. So white marks what is not drawn, both for DrawMasked and for the shadow.
    const QImage mask = MakeImageEffect(sized, kEffectColorize | kEffectInvert, useKey, key, Qt::white);
    const QImage image = MakeImageEffect(sized, flags, useKey, key, color);
    const bool alpha = m_bHadAlpha;
    const bool shadowFlags = (flags & (kEffectShadow | kEffectBlurredShadow)) != 0;
    // The shadow goes down first, so that the picture covers it. It takes both the shadow argument
    // and one of the two shadow flags.
    if (shadow && shadowFlags)
        DrawShadow(dc, x + dx, y + dy, width, height, mask, (flags & kEffectBlurredShadow) != 0, blurX,
                   blurY);
    // With a shadow flag the offset moves the shadow and the picture stays at (x, y); without one
    // it moves the picture itself.
    if (!shadowFlags) x += dx, y += dy;
    DrawMasked(dc, x, y, image, mask, alpha);
}

void CDrawEffectHelper::DrawIcon(QImage& dc, int x, int y, int width, int height, const QImage& icon,
                                 unsigned flags, bool shadow, int dx, int dy, int blurX, int blurY,
                                 const QColor& color)
{
    if (icon.isNull() || width <= 0 || height <= 0) return;
    EnsureRgb32(dc);
    const QImage sized = StretchIcon(icon, width, height);
    // The icon's own mask: white where it is transparent.
    QImage mask(sized.size(), QImage::Format_ARGB32);
    // Only alpha 0 counts as transparent, so half-transparent edge pixels cast a full shadow.
    for (int row = 0; row < sized.height(); ++row)
        for (int col = 0; col < sized.width(); ++col)
            mask.setPixel(col, row, qAlpha(sized.pixel(col, row)) == 0 ? 0xFFFFFFFFu : 0xFF000000u);
    const QImage image = MakeImageEffect(sized, flags, false, 0, color);
    const bool shadowFlags = (flags & (kEffectShadow | kEffectBlurredShadow)) != 0;
    if (shadow && shadowFlags)
        DrawShadow(dc, x + dx, y + dy, width, height, mask, (flags & kEffectBlurredShadow) != 0, blurX,
                   blurY);
    if (!shadowFlags) x += dx, y += dy;
    // An icon is drawn by its own alpha in every case; the mask serves only the shadow.
    DrawMasked(dc, x, y, image, mask, true);
}

void CDrawEffectHelper::DrawImageListCell(QImage& dc, int x, int y, int width, int height,
                                          const QImage& strip, int index, int cellWidth, int cellHeight,
                                          bool useKey, QRgb key, unsigned flags, bool shadow, int dx, int dy,
                                          int blurX, int blurY, const QColor& color)
{
    if (cellWidth <= 0 || cellHeight <= 0 || index < 0) return;
    // Only whole cells count, so a remainder at the right or lower edge of the strip cannot be
    // reached by an index.
    const int columns = strip.width() / cellWidth, rows = strip.height() / cellHeight;
    if (columns <= 0 || rows <= 0 || index >= columns * rows) return;
    // Cells are numbered row by row: with 4 columns, index 6 is column 2 of row 1.
    const QImage cell =
        strip.copy((index % columns) * cellWidth, (index / columns) * cellHeight, cellWidth, cellHeight);
    DrawBitmap(dc, x, y, width, height, cell, useKey, key, flags, shadow, dx, dy, blurX, blurY, color);
}

void CDrawEffectHelper::AlphaBlendRect(QImage& dc, int x, int y, int w, int h, const QImage& src, int sx,
                                       int sy, int percent)
{
    EnsureRgb32(dc);
    const QImage source = src.convertToFormat(QImage::Format_ARGB32);
    const QRect area = BlendArea(dc, x, y, w, h, source, sx, sy);
    const double p = std::clamp(percent, 0, 100) / 100.0;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto* out = reinterpret_cast<QRgb*>(dc.scanLine(row));
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(row - y + sy));
        for (int col = area.left(); col <= area.right(); ++col) {
            const QRgb s = in[col - x + sx];
            // From 100 percent on, the source pixel is copied with its own alpha; below that, the
            // colours are mixed and the target keeps its alpha byte. At 50 percent, 200 over 100
            // gives 150.
            out[col] =
                percent >= 100 ? s : (Mix(s, p, out[col], 1.0 - p) & 0xFFFFFF) | (out[col] & 0xFF000000u);
        }
    }
}

void CDrawEffectHelper::AlphaBlendBySourceAlpha(QImage& dc, int x, int y, int w, int h, const QImage& src,
                                                int sx, int sy)
{
    EnsureRgb32(dc);
    const QImage source = src.convertToFormat(QImage::Format_ARGB32);
    const QRect area = BlendArea(dc, x, y, w, h, source, sx, sy);
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto* out = reinterpret_cast<QRgb*>(dc.scanLine(row));
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(row - y + sy));
        for (int col = area.left(); col <= area.right(); ++col) {
            const QRgb s = in[col - x + sx];
            // The weight comes from each source pixel: alpha 0 leaves the target as it is, 255
            // takes the source colour.
            const double a = qAlpha(s) / 255.0;
            out[col] = (Mix(s, a, out[col], 1.0 - a) & 0xFFFFFF) | (out[col] & 0xFF000000u);
        }
    }
}

// Returns w * h factors, row by row: 1 leaves a target pixel as it is, 0 makes it black. The shape
// is read through its blue channel, where white means no shadow.
std::vector<double> CDrawEffectHelper::ShadowFactors(const QImage& shape, int w, int h, bool blur, int blurX,
                                                     int blurY)
{
    // Starting at 1.0 means that a null shape darkens nothing.
    std::vector<double> factors(std::size_t(std::max(0, w)) * std::max(0, h), 1.0);
    if (w <= 0 || h <= 0 || shape.isNull()) return factors;
    if (!blur) {
        const QImage s = shape.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                factors[std::size_t(y) * w + x] =
                    s.rect().contains(x, y) ? qBlue(s.pixel(x, y)) / 255.0 : 1.0;
        return factors;
    }
    // Odd box sizes of at least one, so the box has a centre and nothing divides by zero.
    blurX = std::max(1, blurX) | 1;
    blurY = std::max(1, blurY) | 1;
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner scope ends the painter before the canvas pixels are read.
        QPainter p(&canvas);
        // The shape is shrunk to leave room for the soft edge inside w x h: with w 20 and blurX 5
        // it starts at column 2 and is 15 wide.
        const QRect inner(blurX / 2, blurY / 2, std::max(1, w - blurX), std::max(1, h - blurY));
        p.drawImage(inner, shape);
    }
    const int rx = blurX / 2, ry = blurY / 2;
    // Dividing by 255 as well brings the mean into 0 to 1: a 5 x 5 box of white sums to 6375 and
    // gives exactly 1.
    const double divisor = double(blurX) * blurY * 255.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            // The whole box is summed again for each pixel, so the time grows with w * h * blurX *
            // blurY.
            for (int j = -ry; j <= ry; ++j)
                for (int i = -rx; i <= rx; ++i) {
                    const int px = x + i, py = y + j;
                    // Points outside the canvas count as white, so the divisor holds at the
                    // borders too.
                    sum += canvas.rect().contains(px, py) ? qBlue(canvas.pixel(px, py)) : 255;
                }
            factors[std::size_t(y) * w + x] = sum / divisor;
        }
    }
    return factors;
}

void CDrawEffectHelper::DrawShadow(QImage& dc, int x, int y, int w, int h, const QImage& shape, bool blur,
                                   int blurX, int blurY)
{
    EnsureRgb32(dc);
    const std::vector<double> factors = ShadowFactors(shape, w, h, blur, blurX, blurY);
    const QRect area = QRect(x, y, w, h) & dc.rect();
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto* out = reinterpret_cast<QRgb*>(dc.scanLine(row));
        for (int col = area.left(); col <= area.right(); ++col) {
            // Indexed from the unclipped corner (x, y), so a shadow partly outside the target
            // still lines up.
            const double f = factors[std::size_t(row - y) * w + (col - x)];
            if (f < 1.0) out[col] = Darken(out[col], f);
        }
    }
}

void CDrawEffectHelper::DrawRectangle(QImage& dc, const QRect& rect, const QColor& color,
                                      const QColor& color2, int style, int width)
{
    if (style == kLineNone || width <= 0) return;
    EnsureRgb32(dc);
    QPainter p(&dc);
    auto frame = [&](const QRect& r, int penWidth) {
        // Moves the stroke's centre line in by half the pen, so that its outer edge lies on the
        // rectangle: a pen of 2 is inset by 1.
        const double inset = penWidth / 2.0;
        const QRectF f = QRectF(r).adjusted(inset, inset, -inset, -inset);
        p.setPen(QPen(color, penWidth, PenStyleOf(style), Qt::FlatCap));
        p.drawLine(f.topLeft(), f.topRight());
        p.drawLine(f.topLeft(), f.bottomLeft());
        // Top and left used color; right and bottom take color2, which gives a bevelled look when
        // the two differ.
        p.setPen(QPen(color2, penWidth, PenStyleOf(style), Qt::FlatCap));
        p.drawLine(f.topRight(), f.bottomRight());
        p.drawLine(f.bottomLeft(), f.bottomRight());
    };
    frame(rect, width);
    // Two widths further in leaves a gap of one width: with width 1 the upper edges lie on rows 0
    // and 2 of the rectangle.
    if (style == kLineDouble) frame(rect.adjusted(2 * width, 2 * width, -2 * width, -2 * width), width);
}

void CDrawEffectHelper::DrawLine(QImage& dc, int x1, int y1, int x2, int y2, const QColor& color, int style,
                                 int width)
{
    if (style == kLineNone || width <= 0) return;
    EnsureRgb32(dc);
    QPainter p(&dc);
    p.setPen(QPen(color, width, PenStyleOf(style), Qt::FlatCap));
    p.drawLine(x1, y1, x2, y2);
    if (style == kLineDouble) {
        // The second stroke is shifted across the line's main direction: down for a mostly
        // horizontal line, right for a steep one. A 45-degree line counts as horizontal.
        const bool flat = std::abs(x2 - x1) >= std::abs(y2 - y1);
        const QPoint offset = flat ? QPoint(0, 2 * width) : QPoint(2 * width, 0);
        p.drawLine(QPoint(x1, y1) + offset, QPoint(x2, y2) + offset);
    }
}

QImage CDrawEffectHelper::StretchIcon(const QImage& icon, int width, int height)
{
    if (icon.isNull() || width <= 0 || height <= 0) return {};
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    if (argb.size() == QSize(width, height)) return argb;
    // Smooth scaling may return another format, such as premultiplied ARGB, so the result is
    // converted back for callers that expect plain ARGB32.
    return argb.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}
