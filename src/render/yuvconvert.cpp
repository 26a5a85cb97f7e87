/*
 * Turns 24-bit BGR or 32-bit BGRA pictures into planar YUV 4:2:0 and copies packed frames into
 * buffers with other line lengths. The BGR functions check the size, see that xvidcore is
 * initialised, work out the three plane pointers and hand over to ConvertBlock, which shares the
 * width between two converters. The BGRA path does without InitConverter and writes through a
 * CYuvLayout, one pair of source rows at a time. Bands of rows start and end on even rows, since
 * two luma rows share one chroma row.
 */
#include "render/yuvconvert.h"

#include "render/bgrayuv.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <xvid.h>

// xvidcore keeps its converters as function pointers set up by xvid_global(XVID_GBL_INIT); the public
// XVID_GBL_CONVERT takes only YV12 input, so the packed converter is declared here.
extern "C" {
typedef void(XvidPackedFunc)(uint8_t* x_ptr, int x_stride, uint8_t* y_dst, uint8_t* u_dst, uint8_t* v_dst,
                             int y_stride, int uv_stride, int width, int height, int vflip);
extern XvidPackedFunc* bgr_to_yv12;
XvidPackedFunc bgr_to_yv12_c;
}

namespace {

void InitConverter()
{
    // Bands may be converted on several threads at once; call_once makes late callers wait until
    // the function pointers are set.
    static std::once_flag once;
    std::call_once(once, [] {
        xvid_gbl_init_t init;
        std::memset(&init, 0, sizeof(init));
        init.version = XVID_VERSION;
        xvid_global(nullptr, XVID_GBL_INIT, &init, nullptr);
    });
}

} // namespace

void CopyRowsBottomUp(uint8_t* dst, const uint8_t* src, int width, int height)
{
    const size_t row = size_t(width) * 3;
    // With height 4, source rows 0, 1, 2, 3 land in rows 3, 2, 1, 0. The two buffers must not
    // overlap.
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + size_t(height - 1 - y) * row, src + size_t(y) * row, row);
}

namespace {

// x: the first source row of the block; vflip 1 when its rows run upwards (x then points at the
// block's bottom row in memory order, as xvidcore expects). 24-bit BGR pixels.
void ConvertBlock(uint8_t* x, int stride, int width, int rows, int vflip, uint8_t* y, uint8_t* u, uint8_t* v)
{
    // The optimised converter works in blocks of 16 pixels and reads whole words: as xvidcore's own
    // image input does, it takes the columns it can read safely and the plain converter the rest.
    int opt = width - 2;
    // Width 100 with stride 300 is short of 112 * 3 = 336, so opt becomes 96 and rest 4. Width 96
    // with stride 288 is just enough: opt stays 94 and rest is 2.
    if (stride < 3 * ((width + 15) / 16) * 16) opt = width & ~15;
    const int rest = width - opt;
    if (opt > 0) bgr_to_yv12(x, stride, y, u, v, width, width / 2, opt, rows, vflip);
    // The remaining strip starts opt pixels in: 3 bytes a pixel in the source, one in Y, half of
    // one in U and V. opt is even, so the halves are exact.
    if (rest > 0)
        bgr_to_yv12_c(x + opt * 3, stride, y + opt, u + opt / 2, v + opt / 2, width, width / 2, rest, rows,
                      vflip);
}

} // namespace

void ConvertBottomUpBgrToYv12(const uint8_t* src, int width, int height, uint8_t* yuv)
{
    if (width < 2 || height < 2 || (width & 1) || (height & 1)) return;
    InitConverter();
    uint8_t* y = yuv;
    uint8_t* u = yuv + width * height;
    // U takes a quarter of the luma size: a 4 x 2 frame has U at 8, V at 10 and ends at 12.
    uint8_t* v = yuv + width * height * 5 / 4;
    ConvertBlock(const_cast<uint8_t*>(src), width * 3, width, height, 1, y, u, v);
}

namespace {

void ConvertRows(const uint8_t* src, int stride, int width, int height, int first, int last, uint8_t* yuv)
{
    // An odd bound would split two rows that share chroma, so nothing is written then. Clamping
    // afterwards keeps the bounds even, because 0 and height are.
    if (width < 2 || height < 2 || (width & 1) || (height & 1) || (first & 1) || (last & 1)) return;
    first = std::max(first, 0);
    last = std::min(last, height);
    if (first >= last) return;
    InitConverter();
    // Two luma rows make one chroma row: first 4 at width 8 skips 2 rows of 4 bytes.
    const size_t chroma = size_t(first / 2) * size_t(width / 2);
    uint8_t* y = yuv + size_t(first) * width;
    uint8_t* u = yuv + size_t(width) * height + chroma;
    uint8_t* v = yuv + size_t(width) * height * 5 / 4 + chroma;
    ConvertBlock(const_cast<uint8_t*>(src) + size_t(first) * stride, stride, width, last - first, 0, y, u, v);
}

} // namespace

void ConvertBgrRowsToYv12(const uint8_t* src, int width, int height, int first, int last, uint8_t* yuv)
{
    ConvertRows(src, width * 3, width, height, first, last, yuv);
}

CYuvLayout CYuvLayout::Packed(int width, int height)
{
    CYuvLayout layout;
    const size_t luma = size_t(width) * height;
    layout.offset[1] = luma;
    layout.offset[2] = luma + luma / 4;
    layout.line[0] = width;
    layout.line[1] = layout.line[2] = width / 2;
    layout.bytes = luma * 3 / 2;
    return layout;
}

bool CYuvLayout::Fits(int width, int height) const
{
    if (width < 2 || height < 2) return false;
    for (int p = 0; p < 3; ++p) {
        const int w = p ? width / 2 : width, h = p ? height / 2 : height;
        // The last line needs only its w bytes, not a whole line step, so a buffer that ends with
        // the last pixel still fits.
        if (line[p] < w || offset[p] + size_t(line[p]) * (h - 1) + size_t(w) > bytes) return false;
    }
    return true;
}

void ConvertBgraRowsToYuv(const uint8_t* src, int stride, int width, int height, int first, int last,
                          const CYuvLayout& layout, uint8_t* yuv)
{
    if (stride < width * 4 || width < 2 || height < 2 || (width & 1) || (height & 1) || (first & 1) ||
        (last & 1) || layout.line[0] < width || layout.line[1] < width / 2 || layout.line[2] < width / 2)
        return;
    first = std::max(first, 0);
    last = std::min(last, height);
    uint8_t* y = yuv + layout.offset[0];
    uint8_t* u = yuv + layout.offset[1];
    uint8_t* v = yuv + layout.offset[2];
    const size_t yl = size_t(layout.line[0]), ul = size_t(layout.line[1]), vl = size_t(layout.line[2]);
    // last is even and at most height, so row r + 1 exists for each r.
    for (int r = first; r < last; r += 2) {
        const uint8_t* row = src + size_t(r) * stride;
        ConvertBgraRowPair(row, row + stride, width, y + r * yl, y + (r + 1) * yl, u + r / 2 * ul,
                           v + r / 2 * vl);
    }
}

void CopyPackedYuv(const uint8_t* packed, int width, int height, const CYuvLayout& layout, uint8_t* yuv)
{
    const CYuvLayout from = CYuvLayout::Packed(width, height);
    for (int p = 0; p < 3; ++p) {
        const int w = p ? width / 2 : width, h = p ? height / 2 : height;
        // Line by line, because the target's lines may be longer; bytes beyond the plane's width
        // stay untouched.
        for (int r = 0; r < h; ++r)
            std::memcpy(yuv + layout.offset[p] + size_t(r) * layout.line[p],
                        packed + from.offset[p] + size_t(r) * from.line[p], size_t(w));
    }
}
