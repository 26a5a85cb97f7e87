#include "render/strips.h"

#include "render/renderimage.h"

#include <algorithm>
#include <cmath>

namespace {

// The pixel range covered by [start, start + length) within [0, limit), and the 16.16 source
// position and step for its first pixel.
bool StripSpan(double start, double length, int limit, int srcLen, int& first, int& last, int32_t& u,
               int32_t& du)
{
    if (!(length > 0) || srcLen <= 0 || !std::isfinite(start + length)) return false;
    first = int(std::max(0.0, std::ceil(start - 0.5)));
    last = int(std::min(double(limit), std::ceil(start + length - 0.5)));
    if (first >= last) return false;
    const double scale = srcLen / length;
    u = int32_t(std::lround(((first + 0.5 - start) * scale - 0.5) * 65536));
    du = int32_t(std::lround(scale * 65536));
    return true;
}

inline uint32_t Linear(const uint32_t* src, int stride, int len, int32_t u)
{
    int i0 = u >> 16;
    const uint32_t f = (u >> 8) & 0xff;
    const int i1 = std::clamp(i0 + 1, 0, len - 1);
    i0 = std::clamp(i0, 0, len - 1);
    return LerpPixel(src[i0 * stride], src[i1 * stride], f);
}

} // namespace

void DrawRowStrip(QImage& dst, int dstY, double start, double length, const QImage& src, int srcY)
{
    if (dstY < 0 || dstY >= dst.height() || srcY < 0 || srcY >= src.height() || src.width() >= 16384) return;
    int first, last;
    int32_t u, du;
    if (!StripSpan(start, length, dst.width(), src.width(), first, last, u, du)) return;
    const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constScanLine(srcY));
    uint32_t* d = reinterpret_cast<uint32_t*>(dst.scanLine(dstY));
    // The vector sampler reads no column past the last; the rounding of u and du may reach it at the end.
    const int len = src.width();
    int inside = last;
    while (inside > first && (int64_t(u) + int64_t(du) * (inside - 1 - first)) >> 16 > len - 1)
        --inside;
    SampleRowOpaque(s, len, u, du, d, first, inside);
    u = int32_t(int64_t(u) + int64_t(du) * (inside - first));
    for (int x = inside; x < last; ++x, u += du)
        d[x] = Linear(s, 1, len, u) | 0xff000000u;
}

void DrawColumnStrip(QImage& dst, int dstX, double start, double length, const QImage& src, int srcX)
{
    if (dstX < 0 || dstX >= dst.width() || srcX < 0 || srcX >= src.width() || src.height() >= 16384) return;
    int first, last;
    int32_t u, du;
    if (!StripSpan(start, length, dst.height(), src.height(), first, last, u, du)) return;
    const int srcStride = int(src.bytesPerLine() / 4), dstStride = int(dst.bytesPerLine() / 4);
    const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constBits()) + srcX;
    uint32_t* d = reinterpret_cast<uint32_t*>(dst.bits()) + dstX;
    for (int y = first; y < last; ++y, u += du)
        d[size_t(y) * dstStride] = Linear(s, srcStride, src.height(), u) | 0xff000000u;
}

void DrawFace(QImage& dst, const QImage& picture, StripKind kind, double K, bool fromEnd, const QRectF& rect)
{
    const bool rows = kind == kRowStrips;
    const int n = rows ? picture.height() : picture.width();
    const double S = rows ? picture.width() : picture.height();
    // Across the strips: destination lines of the rect, each showing the strip nearest its centre.
    const double across0 = rows ? rect.y() : rect.x(), acrossLen = rows ? rect.height() : rect.width();
    const double along0 = rows ? rect.x() : rect.y(), alongLen = rows ? rect.width() : rect.height();
    if (!(acrossLen > 0) || !(alongLen > 0) || !std::isfinite(K) || n <= 0) return;
    const int limit = rows ? dst.height() : dst.width();
    const int first = std::max(0, int(std::ceil(across0 - 0.5)));
    const int last = std::min(limit, int(std::ceil(across0 + acrossLen - 0.5)));
    const double toStrip = n / acrossLen, toDst = alongLen / S;
    for (int line = first; line < last; ++line) {
        const int j = std::clamp(int((line + 0.5 - across0) * toStrip), 0, n - 1);
        const double inset = (fromEnd ? n - j : j) * K;
        const double start = along0 + inset * toDst, length = (S - 2 * inset) * toDst;
        if (rows)
            DrawRowStrip(dst, line, start, length, picture, j);
        else
            DrawColumnStrip(dst, line, start, length, picture, j);
    }
}
