/*
 * Fills, copies, blends and draws 32-bit images in bands of rows. The draws lead to
 * DrawTransformed, which inverts the transform, works out for each row the span of destination
 * pixels that fall inside the source, and samples that span bilinearly in 16.16 fixed point. The
 * row samplers take eight columns at a time with AVX2, then four with SSE2, then single ones in a
 * plain loop, each stage going on where the one before stopped. A destination's bits are fetched
 * before its bands start, because fetching them may detach the image.
 */
#include "render/renderimage.h"

#include "render/bandpool.h"
#include "render/rowsavx2.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kOpaque = 0xff000000u;

// Atomic because the threads that draw bands read it while another may switch it; relaxed order is
// enough, as no other data depends on the flag.
std::atomic<bool> g_bSimdRows{true};

bool SimdRows()
{
    return g_bSimdRows.load(std::memory_order_relaxed);
}

// The integer range [first, last) of x for which lo <= p + q x < hi.
void SolveSpan(double p, double q, double lo, double hi, double& first, double& last)
{
    // A coordinate that does not change along the row is inside for the whole row or for none of
    // it. The empty span 1, 0 stays empty through a second call, since first can only grow and
    // last only shrink.
    if (q == 0) {
        if (p < lo || p >= hi) {
            first = 1;
            last = 0;
        }
        return;
    }
    double a = (lo - p) / q;
    double b = (hi - p) / q;
    if (q > 0) {
        // With p = -2, q = 0.5 and the range [0, 3), a is 4 and b is 10: x = 4 lands on 0 and
        // belongs to the span, x = 10 lands on 3 and does not.
        first = std::max(first, std::ceil(a));
        last = std::min(last, std::ceil(b));
    } else {
        // On a falling line the open end comes first, so both bounds are floor + 1. With p = 3, q
        // = -0.5 and [0, 3), b is 0 and a is 6: x = 0 lands on 3 and is left out, x = 6 lands on 0
        // and is kept, which gives the span [1, 7).
        first = std::max(first, std::floor(b) + 1);
        last = std::min(last, std::floor(a) + 1);
    }
}

// Whether the point's four neighbours all lie inside the sw x sh picture.
inline bool Inside(int32_t su, int32_t sv, int sw, int sh)
{
    // The cast turns a negative column or row into a huge number, so one comparison tests both
    // ends. The last column and row do not count as inside, because they have no right or lower
    // neighbour; a picture one pixel wide or high has no inside at all.
    return unsigned(su >> 16) < unsigned(sw - 1) && unsigned(sv >> 16) < unsigned(sh - 1);
}

// su and sv are 16.16 positions counted from pixel centres: the upper half is the column or row,
// and the top eight bits of the fraction are the weight out of 256. An su of 0x18000 means column
// 1 with weight 128, halfway to column 2.
inline uint32_t Sample(const uint32_t* base, int stride, int sw, int sh, int32_t su, int32_t sv)
{
    int x0 = su >> 16;
    int y0 = sv >> 16;
    const uint32_t fx = (su >> 8) & 0xff;
    const uint32_t fy = (sv >> 8) & 0xff;
    if (Inside(su, sv, sw, sh)) {
        const uint32_t* r0 = base + y0 * stride + x0;
        return LerpPixel(LerpPixel(r0[0], r0[1], fx), LerpPixel(r0[stride], r0[stride + 1], fx), fy);
    }
    // At the border the neighbours are clamped, so the edge pixel repeats outwards. For su =
    // -0x8000 the shift gives x0 = -1 and x1 = 0; both end at column 0, and the weight no longer
    // matters. x1 has to be taken before x0 is clamped, or it would become 1.
    int x1 = std::clamp(x0 + 1, 0, sw - 1);
    int y1 = std::clamp(y0 + 1, 0, sh - 1);
    x0 = std::clamp(x0, 0, sw - 1);
    y0 = std::clamp(y0, 0, sh - 1);
    const uint32_t* r0 = base + y0 * stride;
    const uint32_t* r1 = base + y1 * stride;
    const uint32_t top = LerpPixel(r0[x0], r0[x1], fx);
    const uint32_t bottom = LerpPixel(r1[x0], r1[x1], fx);
    return LerpPixel(top, bottom, fy);
}

// Source-over for a source whose colours are already multiplied by its alpha. Two channels are
// scaled in one multiplication, 16 bits apart; 255 * 255 still fits in 16 bits, so none carries
// into its neighbour. With a source alpha of 128, inv is 127 and a destination channel of 200 adds
// 200 * 127 >> 8 = 99. Since a source channel does not exceed its alpha, the sums stay within a
// byte.
inline uint32_t Over(uint32_t dst, uint32_t src)
{
    const uint32_t inv = 255 - (src >> 24);
    const uint32_t rb = ((((dst & 0xff00ff) * inv) >> 8) & 0xff00ff);
    const uint32_t ag = ((((dst >> 8) & 0xff00ff) * inv) & 0xff00ff00);
    return src + rb + ag;
}

#if defined(__x86_64__) || defined(__i386__)
// The AVX2 form of BlendRowPair's loop; returns where it stopped.
__attribute__((target("avx2"))) int BlendRowPairAvx2(const uint32_t* row0, const uint32_t* row1, uint32_t fy,
                                                     uint32_t* out, int lo, int hi)
{
    int i = lo;
    const __m256i w = _mm256_set1_epi16(short(fy));
    // hi is inclusive, hence i + 7. The return value is the first column not yet written, where
    // the caller's next loop goes on.
    for (; i + 7 <= hi; i += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row1 + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), LerpPixelsAvx2(a, b, w, w));
    }
    return i;
}

#endif

// out[i] = LerpPixel(row0[i], row1[i], fy) for i in [lo, hi]. Every channel sum stays below 65536,
// so 16-bit lanes give exactly the scalar result.
void BlendRowPair(const uint32_t* row0, const uint32_t* row1, uint32_t fy, uint32_t* out, int lo, int hi)
{
    int i = lo;
#if defined(__x86_64__) || defined(__i386__)
    if (RowsInAvx2()) i = BlendRowPairAvx2(row0, row1, fy, out, i, hi);
#endif
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i w = _mm_set1_epi16(short(fy)), iw = _mm_set1_epi16(short(256 - fy));
    // For lo = 0 and hi = 10 the AVX2 loop writes columns 0 to 7; three are left, too few for this
    // loop, so the plain loop below writes 8 to 10. With SIMD rows switched off the plain loop
    // does them all.
    for (; SimdRows() && i + 3 <= hi; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + i));
        const __m128i l = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), iw),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w));
        const __m128i h = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), iw),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w));
        // After the shift each lane is at most 255, so the saturating pack only narrows the lanes
        // and never alters a value.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_srli_epi16(l, 8), _mm_srli_epi16(h, 8)));
    }
#endif
    for (; i <= hi; ++i)
        out[i] = LerpPixel(row0[i], row1[i], fy);
}

#ifdef __SSE2__
// Two horizontal samples of row (at su and su + da) as 16-bit lanes.
inline __m128i SamplePair(const uint32_t* row, int32_t su, int32_t da)
{
    // Each load takes a pixel and its right neighbour in one go, so the caller must have made sure
    // that both samples have that neighbour inside the row.
    const __m128i zero = _mm_setzero_si128();
    const int32_t sb = su + da;
    const __m128i pa =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + (su >> 16))), zero);
    const __m128i pb =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + (sb >> 16))), zero);
    const short fa = short((su >> 8) & 0xff), fb = short((sb >> 8) & 0xff);
    const __m128i w = _mm_set_epi16(fb, fb, fb, fb, fa, fa, fa, fa);
    const __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
    // Regroups [left a, right a] and [left b, right b] into both left pixels and both right
    // pixels, so that one weighted sum serves the two samples. The weights have fa in the low four
    // lanes to match.
    const __m128i l = _mm_unpacklo_epi64(pa, pb), r = _mm_unpackhi_epi64(pa, pb);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(l, iw), _mm_mullo_epi16(r, w)), 8);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// Lane k = p[rel[k]] for rel in [0, 15]; second marks the lanes above 7.
__attribute__((target("avx2"))) inline __m256i PickColumnsAvx2(const uint32_t* p, __m256i rel, __m256i second)
{
    // The permute looks only at the low three bits of an index: rel = 11 picks lane 3 from either
    // half, and second then takes the one from p + 8. Sixteen pixels from p on are read whatever
    // rel holds, so they must all lie in the row.
    return _mm256_blendv_epi8(
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), rel),
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8)), rel),
        second);
}

// SampleRowOpaque's loop eight columns at a time where every column pair lies inside the row: the
// pairs loaded and picked (gathered for long or backward steps), each lane weighted as SamplePair
// weights it; a column at an edge alone, as the plain loop does it. Returns where it stopped; su follows.
__attribute__((target("avx2"))) int SampleRowOpaqueAvx2(const uint32_t* row, int sw, int32_t& su, int32_t da,
                                                        uint32_t* d, int x, int xe)
{
    // The offsets of the eight columns from su, computed once: 0, da, 2 da and so on up to 7 da.
    const __m256i steps =
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(da));
    const __m256i low8 = _mm256_set1_epi32(0xff), opaque = _mm256_set1_epi32(int(kOpaque));
    const int* left = reinterpret_cast<const int*>(row);
    const int* right = reinterpret_cast<const int*>(row + 1);
    // Steps of up to two columns keep eight pairs within sixteen columns (the last at most 15 on).
    const bool forward = da > 0 && da <= 0x20000;
    const __m256i seven = _mm256_set1_epi32(7);
    while (x + 8 <= xe) {
        // The eight columns run one way, so the ends bound them all.
        const int i0 = su >> 16, i7 = int32_t(uint32_t(su) + 7 * uint32_t(da)) >> 16;
        // The right neighbour must exist too, hence sw - 1. When the block touches an edge only
        // one column is written and the test is made again from the next, so a draw that starts
        // outside the left edge still gets to full blocks further in.
        if (std::min(i0, i7) < 0 || std::max(i0, i7) >= sw - 1) {
            const int i1 = std::min(i0 + 1, sw - 1);
            d[x++] = LerpPixel(row[std::max(i0, 0)], row[std::max(i1, 0)], (su >> 8) & 0xff) | kOpaque;
            su = int32_t(uint32_t(su) + uint32_t(da));
            continue;
        }
        const __m256i u = _mm256_add_epi32(_mm256_set1_epi32(su), steps);
        const __m256i at = _mm256_srai_epi32(u, 16);
        __m256i a, b;
        if (da == 0x10000) {
            // A step of one column (every pan): the pairs lie side by side.
            a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i0));
            // The test above holds i0 + 7 below sw - 1, so this load ends at the last column at
            // the latest.
            b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i0 + 1));
        } else if (forward && i0 + 16 < sw) {
            // The pairs lie within sixteen columns from i0: loaded, then picked.
            const __m256i rel = _mm256_sub_epi32(at, _mm256_set1_epi32(i0));
            const __m256i second = _mm256_cmpgt_epi32(rel, seven);
            a = PickColumnsAvx2(row + i0, rel, second);
            // The right neighbours start one column later, so these loads reach column i0 + 16;
            // that is why the branch asks for i0 + 16 < sw, although the pixels picked may end
            // earlier.
            b = PickColumnsAvx2(row + i0 + 1, rel, second);
        } else {
            // Gathering reads just the pixels named by at, so it also suits backward steps and the
            // blocks near the right edge where a sixteen-column load would leave the row.
            a = _mm256_i32gather_epi32(left, at, 4);
            b = _mm256_i32gather_epi32(right, at, 4);
        }
        __m256i wl, wh;
        SpreadWeightsAvx2(_mm256_and_si256(_mm256_srli_epi32(u, 8), low8), wl, wh);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_or_si256(LerpPixelsAvx2(a, b, wl, wh), opaque));
        x += 8;
        // Stepping in unsigned arithmetic wraps where a signed overflow would be undefined; su may
        // pass beyond the last column that is drawn.
        su = int32_t(uint32_t(su) + 8 * uint32_t(da));
    }
    return x;
}
#endif

} // namespace

// Writes d[x] for x in [xs, xe), where d is indexed by destination column but su is the source
// position that belongs to xs. Positions outside the row repeat its edge pixel, and the alpha is
// set to 255 whatever the source holds.
void SampleRowOpaque(const uint32_t* row, int sw, int32_t su, int32_t da, uint32_t* d, int xs, int xe)
{
    int x = xs;
#if defined(__x86_64__) || defined(__i386__)
    // su is taken by reference and moves along with x, so the loops below carry on from the
    // matching source position.
    if (RowsInAvx2()) x = SampleRowOpaqueAvx2(row, sw, su, da, d, x, xe);
#endif
#ifdef __SSE2__
    const __m128i opaque = _mm_set1_epi32(int(kOpaque));
    while (SimdRows() && x + 4 <= xe) {
        // The four columns run one way, so the ends bound them all.
        const int i0 = su >> 16, i3 = int32_t(su + 3 * da) >> 16;
        if (std::min(i0, i3) < 0 || std::max(i0, i3) >= sw - 1) {
            const int i1 = std::min(i0 + 1, sw - 1);
            d[x] = LerpPixel(row[std::max(i0, 0)], row[std::max(i1, 0)], (su >> 8) & 0xff) | kOpaque;
            ++x;
            su += da;
            continue;
        }
        // The second pair starts two steps on: the four samples are at su, su + da, su + 2 da and
        // su + 3 da.
        const __m128i lo = SamplePair(row, su, da), hi = SamplePair(row, su + 2 * da, da);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
        x += 4;
        su += 4 * da;
    }
#endif
    // Takes the columns left over, or the whole span without SIMD. In a row of 100, i0 = 99 has i1
    // held at 99, so the last pixel is blended with itself.
    for (; x < xe; ++x, su += da) {
        const int i0 = su >> 16;
        const int i1 = std::min(i0 + 1, sw - 1);
        d[x] = LerpPixel(row[std::max(i0, 0)], row[std::max(i1, 0)], (su >> 8) & 0xff) | kOpaque;
    }
}

namespace {

#ifdef __SSE2__
// Bilinear samples at two source points (a and b), as 16-bit lanes [a, b]: rows blended across with
// each point's fx, then down with its fy, exactly as Sample does inside the picture.
inline __m128i SampleTwo(const uint32_t* base, int stride, int32_t sua, int32_t sva, int32_t sub, int32_t svb)
{
    const __m128i zero = _mm_setzero_si128();
    // Each point needs its right, lower and diagonal neighbours, and nothing is clamped here: both
    // points must have passed Inside.
    const uint32_t* pa = base + (sva >> 16) * stride + (sua >> 16);
    const uint32_t* pb = base + (svb >> 16) * stride + (sub >> 16);
    auto across = [&](const uint32_t* ra, const uint32_t* rb, __m128i w, __m128i iw) {
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ra)), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rb)), zero);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi64(a, b), iw),
                                            _mm_mullo_epi16(_mm_unpackhi_epi64(a, b), w)),
                              8);
    };
    const short fxa = short((sua >> 8) & 0xff), fxb = short((sub >> 8) & 0xff);
    const short fya = short((sva >> 8) & 0xff), fyb = short((svb >> 8) & 0xff);
    const __m128i full = _mm_set1_epi16(256);
    const __m128i wx = _mm_set_epi16(fxb, fxb, fxb, fxb, fxa, fxa, fxa, fxa);
    const __m128i wy = _mm_set_epi16(fyb, fyb, fyb, fyb, fya, fya, fya, fya);
    const __m128i iwx = _mm_sub_epi16(full, wx), iwy = _mm_sub_epi16(full, wy);
    const __m128i top = across(pa, pb, wx, iwx);
    const __m128i bottom = across(pa + stride, pb + stride, wx, iwx);
    // The results across were already cut to eight bits, and the blend down cuts again. Keeping
    // that order and both shifts is what makes the bytes agree with the nested blends in Sample.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, iwy), _mm_mullo_epi16(bottom, wy)), 8);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// SampleRowTurnedOpaque's loop eight points at a time where all lie inside the picture: the four
// neighbours of each gathered, blended across with its fx and down with its fy as SampleTwo does; a
// point at an edge alone, as Sample does it. Returns where it stopped; su and sv follow.
__attribute__((target("avx2"))) int SampleRowTurnedOpaqueAvx2(const uint32_t* base, int stride, int sw,
                                                              int sh, int32_t& su, int32_t& sv, int32_t da,
                                                              int32_t dc, uint32_t* d, int x, int xe)
{
    const __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i stepU = _mm256_mullo_epi32(k, _mm256_set1_epi32(da));
    const __m256i stepV = _mm256_mullo_epi32(k, _mm256_set1_epi32(dc));
    const __m256i zero = _mm256_setzero_si256(), low8 = _mm256_set1_epi32(0xff);
    const __m256i rowStep = _mm256_set1_epi32(stride), opaque = _mm256_set1_epi32(int(kOpaque));
    // Four base pointers, one for each neighbour, let the same index vector serve all four
    // gathers.
    const int* topLeft = reinterpret_cast<const int*>(base);
    const int* topRight = topLeft + 1;
    const int* bottomLeft = topLeft + stride;
    const int* bottomRight = bottomLeft + 1;
    while (x + 8 <= xe) {
        // The eight points lie on a line, so its ends bound them all.
        const int32_t su7 = int32_t(uint32_t(su) + 7 * uint32_t(da)),
                      sv7 = int32_t(uint32_t(sv) + 7 * uint32_t(dc));
        // A rectangle contains the whole line between two points it contains, so the first and
        // eighth points are enough to test. Near an edge one point goes through Sample, which
        // clamps, and the next block is tried from the following point.
        if (!Inside(su, sv, sw, sh) || !Inside(su7, sv7, sw, sh)) {
            d[x++] = Sample(base, stride, sw, sh, su, sv) | kOpaque;
            su = int32_t(uint32_t(su) + uint32_t(da));
            sv = int32_t(uint32_t(sv) + uint32_t(dc));
            continue;
        }
        const __m256i u = _mm256_add_epi32(_mm256_set1_epi32(su), stepU);
        const __m256i v = _mm256_add_epi32(_mm256_set1_epi32(sv), stepV);
        // The index in pixels from the base: row times stride plus column, which the gathers scale
        // by four bytes.
        const __m256i at =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), rowStep), _mm256_srai_epi32(u, 16));
        const __m256i tl = _mm256_i32gather_epi32(topLeft, at, 4),
                      tr = _mm256_i32gather_epi32(topRight, at, 4);
        const __m256i bl = _mm256_i32gather_epi32(bottomLeft, at, 4);
        const __m256i br = _mm256_i32gather_epi32(bottomRight, at, 4);
        // Each weight in the 16-bit lanes of its pixel's bytes, for the low and the high pixel pairs.
        __m256i wxl, wxh, wyl, wyh;
        SpreadWeightsAvx2(_mm256_and_si256(_mm256_srli_epi32(u, 8), low8), wxl, wxh);
        SpreadWeightsAvx2(_mm256_and_si256(_mm256_srli_epi32(v, 8), low8), wyl, wyh);
        const __m256i l = LerpLanesAvx2(
            LerpLanesAvx2(_mm256_unpacklo_epi8(tl, zero), _mm256_unpacklo_epi8(tr, zero), wxl),
            LerpLanesAvx2(_mm256_unpacklo_epi8(bl, zero), _mm256_unpacklo_epi8(br, zero), wxl), wyl);
        const __m256i h = LerpLanesAvx2(
            LerpLanesAvx2(_mm256_unpackhi_epi8(tl, zero), _mm256_unpackhi_epi8(tr, zero), wxh),
            LerpLanesAvx2(_mm256_unpackhi_epi8(bl, zero), _mm256_unpackhi_epi8(br, zero), wxh), wyh);
        // Unpacking split the pixels within each 128-bit half, and the pack joins them within the
        // same halves, so the eight pixels come out in their original order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_or_si256(_mm256_packus_epi16(l, h), opaque));
        x += 8;
        su = int32_t(uint32_t(su) + 8 * uint32_t(da));
        sv = int32_t(uint32_t(sv) + 8 * uint32_t(dc));
    }
    return x;
}
#endif

// d[x] = opaque Sample at (su, sv), stepping by (da, dc), for x in [xs, xe) (a turned draw).
void SampleRowTurnedOpaque(const uint32_t* base, int stride, int sw, int sh, int32_t su, int32_t sv,
                           int32_t da, int32_t dc, uint32_t* d, int xs, int xe)
{
    int x = xs;
#if defined(__x86_64__) || defined(__i386__)
    // su and sv both follow by reference; the loops below need the pair to match the x returned.
    if (RowsInAvx2()) x = SampleRowTurnedOpaqueAvx2(base, stride, sw, sh, su, sv, da, dc, d, x, xe);
#endif
#ifdef __SSE2__
    const __m128i opaque = _mm_set1_epi32(int(kOpaque));
    while (SimdRows() && x + 4 <= xe) {
        // The four points lie on a line, so its ends bound them all.
        const int32_t su3 = int32_t(uint32_t(su) + 3 * uint32_t(da)),
                      sv3 = int32_t(uint32_t(sv) + 3 * uint32_t(dc));
        if (!Inside(su, sv, sw, sh) || !Inside(su3, sv3, sw, sh)) {
            d[x++] = Sample(base, stride, sw, sh, su, sv) | kOpaque;
            su = int32_t(uint32_t(su) + uint32_t(da));
            sv = int32_t(uint32_t(sv) + uint32_t(dc));
            continue;
        }
        const int32_t su1 = int32_t(uint32_t(su) + uint32_t(da)), sv1 = int32_t(uint32_t(sv) + uint32_t(dc));
        const int32_t su2 = int32_t(uint32_t(su1) + uint32_t(da)),
                      sv2 = int32_t(uint32_t(sv1) + uint32_t(dc));
        const __m128i lo = SampleTwo(base, stride, su, sv, su1, sv1);
        const __m128i hi = SampleTwo(base, stride, su2, sv2, su3, sv3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
        x += 4;
        // su3 and sv3 are the fourth point, so one more step leads to the first point of the next
        // block.
        su = int32_t(uint32_t(su3) + uint32_t(da));
        sv = int32_t(uint32_t(sv3) + uint32_t(dc));
    }
#endif
    for (; x < xe; ++x, su += da, sv += dc)
        d[x] = Sample(base, stride, sw, sh, su, sv) | kOpaque;
}

// True for no change or a pure move by whole pixels. Sampling would then hit pixel centres
// exactly, so DrawTransformed can copy rows instead.
bool IsIntegerShift(const QTransform& t)
{
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy());
}

} // namespace

// Governs the SSE2 and the AVX2 loops alike, since RowsInAvx2 asks the same flag; with false the
// plain loops do all the work.
void UseSimdRows(bool on)
{
    g_bSimdRows.store(on, std::memory_order_relaxed);
}

bool RowsInAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    // The processor is asked once, on the first call, while the switch is read on each call and so
    // can still change afterwards.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has && SimdRows();
#else
    return false;
#endif
}

// A size below one is raised to one, so a caller gets an image with at least one pixel. With alpha
// it starts fully transparent, otherwise opaque black.
QImage MakeRenderImage(int width, int height, bool withAlpha)
{
    QImage image(std::max(width, 1), std::max(height, 1),
                 withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(withAlpha ? 0u : kOpaque);
    return image;
}

void FillImage(QImage& image, uint32_t argb)
{
    FillRect(image, image.rect(), argb);
}

// argb is stored as it stands: for an image with alpha it must already be premultiplied, and for
// an RGB32 image it should carry alpha 255. The part of rect outside the image is dropped.
void FillRect(QImage& image, const QRect& rect, uint32_t argb)
{
    const QRect r = rect.intersected(image.rect());
    if (r.isEmpty()) return;
    uchar* bits = image.bits(); // detached once, before the bands share it
    const qsizetype bpl = image.bytesPerLine();
    // The band's numbers count from the top of the clipped rectangle, not from the top of the
    // image.
    RunInBands(r.height(), [&](int first, int last) {
        for (int y = r.top() + first; y < r.top() + last; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(bits + y * bpl) + r.left();
            std::fill(row, row + r.width(), argb);
        }
    });
}

void CopyImageAt(QImage& dst, const QImage& src, int x, int y, bool keepAlpha)
{
    CopyRegionAt(dst, src, src.rect(), x, y, keepAlpha);
}

void CopyRegionAt(QImage& dst, const QImage& src, const QRect& srcRect, int x, int y, bool keepAlpha)
{
    const QRect sr = srcRect.intersected(src.rect());
    // Clipping the source moves the target along, so the remaining pixels stay where they belong.
    // For srcRect starting at column 10 with width 20 and x = -5, the destination keeps columns 0
    // to 14, and column 0 reads source column 0 + 5 + 10 = 15.
    const QRect r =
        QRect(x + sr.left() - srcRect.left(), y + sr.top() - srcRect.top(), sr.width(), sr.height())
            .intersected(dst.rect());
    if (r.isEmpty()) return;
    // Source pixel of destination (dx, dy) is (dx - x + srcRect.left, dy - y + srcRect.top).
    uchar* bits = dst.bits();
    const qsizetype bpl = dst.bytesPerLine();
    RunInBands(r.height(), [&](int first, int last) {
        for (int row = r.top() + first; row < r.top() + last; ++row) {
            const uint32_t* s =
                reinterpret_cast<const uint32_t*>(src.constScanLine(row - y + srcRect.top())) +
                (r.left() - x + srcRect.left());
            uint32_t* d = reinterpret_cast<uint32_t*>(bits + row * bpl) + r.left();
            if (keepAlpha) {
                std::memcpy(d, s, size_t(r.width()) * 4);
            } else {
                for (int i = 0; i < r.width(); ++i)
                    d[i] = s[i] | kOpaque;
            }
        }
    });
}

// Weight 0 gives a and 256 gives b: at 64, channels of 100 and 200 give (100 * 192 + 200 * 64) /
// 256 = 125. Only the area common to all three images, from the top left corner, is written; the
// rest of dst stays.
void BlendImages(QImage& dst, const QImage& a, const QImage& b, int weight256)
{
    const int w = std::min({dst.width(), a.width(), b.width()});
    const int h = std::min({dst.height(), a.height(), b.height()});
    const uint32_t wt = uint32_t(std::clamp(weight256, 0, 256));
    if (w <= 0 || h <= 0) return;
    uchar* bits = dst.bits();
    const qsizetype bpl = dst.bytesPerLine();
    RunInBands(h, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const uint32_t* pa = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
            const uint32_t* pb = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
            uint32_t* d = reinterpret_cast<uint32_t*>(bits + y * bpl);
            for (int x = 0; x < w; ++x)
                d[x] = LerpPixel(pa[x], pb[x], wt) | kOpaque;
        }
    });
}

int OpacityWeight(double opacity)
{
    // Written as a negated comparison so that a NaN gives 0 too, instead of reaching lround.
    if (!(opacity > 0)) return 0;
    if (opacity >= 1) return 256;
    return std::clamp(int(std::lround(opacity * 256)), 0, 256);
}

namespace {

// The transformed draw; with fill, every row of dst is first filled with *fill in the same band
// pass (the slide's background under its picture).
void DrawTransformed(QImage& dst, const QImage& src, const QRect& srcRect, const QTransform& srcToDst,
                     DrawMode mode, int opacity256, int shade256, const uint32_t* fill)
{
    // Every way out that draws no picture must still lay down the background, or dst would keep
    // its previous content.
    auto fillOnly = [&] {
        if (fill) FillImage(dst, *fill);
    };
    const QRect sr = srcRect.intersected(src.rect());
    // The side limit keeps 16.16 positions in 32 bits: 16384 columns would be 2^30, which leaves
    // room for positions a little outside the picture.
    if (sr.isEmpty() || dst.isNull() || opacity256 <= 0 || sr.width() >= 16384 || sr.height() >= 16384)
        return fillOnly();
    bool invertible = false;
    const QTransform inv = srcToDst.inverted(&invertible);
    // RectTransform gives an all-zero matrix for an empty source, and it ends here as not
    // invertible. The sum is a single test for an infinity or NaN in any of the six entries.
    if (!invertible || !std::isfinite(inv.m11() + inv.m12() + inv.m21() + inv.m22() + inv.dx() + inv.dy()))
        return fillOnly();
    if (mode == kDrawOpaque && shade256 <= 0 && IsIntegerShift(srcToDst)) {
        fillOnly();
        CopyRegionAt(dst, src, sr, int(srcToDst.dx()), int(srcToDst.dy()));
        return;
    }
    const QRectF box = srcToDst.mapRect(QRectF(0, 0, sr.width(), sr.height()));
    // The rows the picture may touch, with one to spare at the bottom; a row that it misses after
    // all gets an empty span from SolveSpan.
    const int y0 = std::max(0, int(std::floor(box.top())));
    const int y1 = std::min(dst.height(), int(std::ceil(box.bottom())) + 1);
    const int sw = sr.width(), sh = sr.height();
    const int stride = int(src.bytesPerLine() / 4);
    // Starts at the corner of the clipped source rectangle, so the samplers clamp at that
    // rectangle's edges and no neighbouring pixels of a larger image bleed in.
    const uint32_t* base = reinterpret_cast<const uint32_t*>(src.constBits()) + sr.top() * stride + sr.left();
    const double a = inv.m11(), c = inv.m12();
    // The source movement for one destination column. Rounding is off by at most 2^-17 of a pixel
    // a step, about 0.015 over 1920 columns, and it does not build up from row to row, because
    // each row's start is computed afresh.
    const int32_t da = int32_t(std::lround(a * 65536)), dc = int32_t(std::lround(c * 65536));
    const uint32_t op = uint32_t(std::min(opacity256, 256));
    const uint32_t shade = uint32_t(std::clamp(shade256, 0, 256));
    // Shading comes first and pulls the sample towards opaque black, fully at 256; then the mode
    // decides how the result meets the destination.
    auto put = [&](uint32_t& d, uint32_t s) {
        if (shade) s = LerpPixel(s, kOpaque, shade);
        if (mode == kDrawOpaque)
            d = s | kOpaque;
        else if (mode == kDrawBlend)
            d = LerpPixel(d, s, op) | kOpaque;
        else
            d = Over(d, s);
    };
    // Scaling without turning (every pan and zoom step): one source row pair per destination row,
    // blended vertically once, then sampled along the row.
    const bool axisAligned = c == 0 && inv.m21() == 0;
    uchar* bits = dst.bits();
    const qsizetype bpl = dst.bytesPerLine();
    const int dstWidth = dst.width();
    // An opaque draw covers its span of a row: the fill goes only beside it, each pixel written once.
    const uint32_t* fillBeside = mode == kDrawOpaque && !shade ? fill : nullptr;
    // The opaque samplers set alpha, which only the draw over a picture with alpha reads: the shaded
    // and the blended draws take their samples from them too, then put each.
    const bool sampleOpaque = mode != kDrawOpaque || shade;
    // Three ways follow: an unshaded opaque draw samples straight into dst, a shaded opaque or a
    // blended one samples into scratch and puts each pixel, and a draw over keeps the source alpha
    // and goes pixel by pixel.
    const bool sampleFirst = sampleOpaque && mode != kDrawOver;
    auto rows = [&](int yFirst, int yLast) {
        // Scratch kept per thread, so that no frame allocates.
        thread_local std::vector<uint32_t> blended, sampled;
        // The blended row is indexed by source column and the sampled one by destination column,
        // hence the two sizes. They only grow, and what an earlier row left in them is never read,
        // as just the columns written for this row are used.
        if (axisAligned && blended.size() < size_t(sw)) blended.resize(size_t(sw));
        if (sampleFirst && sampled.size() < size_t(dstWidth)) sampled.resize(size_t(dstWidth));
        for (int y = yFirst; y < yLast; ++y) {
            // The source position of the centre of destination pixel 0 in this row; x columns
            // further it is u0 + a x, v0 + c x. A pixel is drawn when its centre falls in the
            // source, so edges are not softened.
            const double u0 = inv.m21() * (y + 0.5) + inv.dx() + a * 0.5;
            const double v0 = inv.m22() * (y + 0.5) + inv.dy() + c * 0.5;
            double first = 0, last = dstWidth;
            SolveSpan(u0, a, 0, sw, first, last);
            SolveSpan(v0, c, 0, sh, first, last);
            uint32_t* d = reinterpret_cast<uint32_t*>(bits + y * bpl);
            if (first >= last) {
                if (fillBeside) std::fill(d, d + dstWidth, *fillBeside);
                continue;
            }
            const int xs = int(first), xe = int(last);
            if (fillBeside) {
                std::fill(d, d + xs, *fillBeside);
                std::fill(d + xe, d + dstWidth, *fillBeside);
            }
            // Taking off half a pixel makes whole numbers stand for source pixel centres. At
            // double size a is 0.5 and u0 is 0.25: x = 0 gives -0.25, which clamps to column 0,
            // and x = 1 gives 0.25, a weight of 64 for column 1.
            int32_t su = int32_t(std::lround((u0 + a * xs - 0.5) * 65536));
            int32_t sv = int32_t(std::lround((v0 + c * xs - 0.5) * 65536));
            if (axisAligned) {
                // Only the source columns this span reads are blended, with one more for the right
                // neighbour: positions from 10.5 to 40.2 need columns 10 to 41. Minimum and
                // maximum cover a mirrored draw, where su falls.
                const int64_t suLast = int64_t(su) + int64_t(da) * (xe - 1 - xs);
                const int lo = std::clamp(int(std::min<int64_t>(su, suLast) >> 16), 0, sw - 1);
                const int hi = std::clamp(int((std::max<int64_t>(su, suLast) >> 16) + 1), 0, sw - 1);
                const int r0 = std::clamp(sv >> 16, 0, sh - 1), r1 = std::clamp((sv >> 16) + 1, 0, sh - 1);
                const uint32_t fy = (sv >> 8) & 0xff;
                const uint32_t* row0 = base + r0 * stride;
                const uint32_t* row1 = base + r1 * stride;
                // With no weight on the lower row the blend is the upper row itself.
                const uint32_t* across = row0;
                if (fy != 0) {
                    BlendRowPair(row0, row1, fy, blended.data(), lo, hi);
                    across = blended.data();
                }
                if (!sampleOpaque || sampleFirst) {
                    SampleRowOpaque(across, sw, su, da, sampleFirst ? sampled.data() : d, xs, xe);
                    for (int x = xs; sampleFirst && x < xe; ++x)
                        put(d[x], sampled[size_t(x)]);
                    continue;
                }
                // Reached by the draw over, which needs the sample's own alpha and so cannot use
                // SampleRowOpaque.
                for (int x = xs; x < xe; ++x, su += da) {
                    const int i0 = su >> 16;
                    const int i1 = std::min(i0 + 1, sw - 1);
                    put(d[x], LerpPixel(across[std::max(i0, 0)], across[std::max(i1, 0)], (su >> 8) & 0xff));
                }
                continue;
            }
            if (!sampleOpaque || sampleFirst) {
                SampleRowTurnedOpaque(base, stride, sw, sh, su, sv, da, dc, sampleFirst ? sampled.data() : d,
                                      xs, xe);
                for (int x = xs; sampleFirst && x < xe; ++x)
                    put(d[x], sampled[size_t(x)]);
                continue;
            }
            for (int x = xs; x < xe; ++x, su += da, sv += dc)
                put(d[x], Sample(base, stride, sw, sh, su, sv));
        }
    };
    if (fill) {
        const int height = dst.height();
        auto fillRows = [&](int yFirst, int yLast) {
            for (int y = yFirst; y < yLast; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(bits + y * bpl);
                std::fill(row, row + dstWidth, *fill);
            }
        };
        RunInBands(height, [&](int first, int last) {
            // Each band covers rows of the whole image and splits into above, picture and below.
            // With y0 = 30 and y1 = 70, a band of rows 0 to 49 fills 0 to 29 and draws 30 to 49; a
            // band of rows 0 to 19 clamps both to 20 and only fills.
            const int top = std::clamp(y0, first, last), bottom = std::clamp(y1, top, last);
            // When the draw reads the destination or leaves the sides alone, the background has to
            // be there before the picture's rows are drawn.
            if (!fillBeside) fillRows(top, bottom);
            fillRows(first, top);
            rows(top, bottom);
            fillRows(bottom, last);
        });
        return;
    }
    if (y1 > y0) RunInBands(y1 - y0, [&](int first, int last) { rows(y0 + first, y0 + last); });
}

} // namespace

// srcToDst maps from the corner of srcRect, once clipped to the image, and not from the corner of
// the image.
void DrawImageTransformed(QImage& dst, const QImage& src, const QRect& srcRect, const QTransform& srcToDst,
                          DrawMode mode, int opacity256, int shade256)
{
    DrawTransformed(dst, src, srcRect, srcToDst, mode, opacity256, shade256, nullptr);
}

// Writes every pixel of dst, even when the picture cannot be drawn, so the previous slide never
// shows through.
void FillAndDrawTransformed(QImage& dst, uint32_t fill, const QImage& src, const QTransform& srcToDst)
{
    DrawTransformed(dst, src, src.rect(), srcToDst, kDrawOpaque, 256, 0, &fill);
}

// Maps a source of the given size onto dstRect: a 50 x 100 picture in a rectangle at (10, 20) of
// 100 x 100 is scaled by 2 and 1, and its corner (50, 100) lands on (110, 120).
QTransform RectTransform(const QRectF& dstRect, double srcWidth, double srcHeight)
{
    if (srcWidth <= 0 || srcHeight <= 0) return QTransform(0, 0, 0, 0, 0, 0);
    return QTransform(dstRect.width() / srcWidth, 0, 0, dstRect.height() / srcHeight, dstRect.x(),
                      dstRect.y());
}

QTransform TurnAbout(double cx, double cy, double degrees, double pixelAspect)
{
    // QTransform puts each new step in front, so a point goes through these calls from last to
    // first: to the centre, widened to square units, turned, narrowed, moved back. With a pixel
    // aspect of 2 and 90 degrees, a point 10 columns right of the centre becomes (20, 0), then (0,
    // 20), and ends 20 rows below it.
    QTransform t = QTransform().translate(cx, cy);
    if (pixelAspect != 1) t.scale(1 / pixelAspect, 1);
    t.rotate(degrees);
    if (pixelAspect != 1) t.scale(pixelAspect, 1);
    return t.translate(-cx, -cy);
}

QTransform ParallelogramTransform(const QPointF& p0, const QPointF& p1, const QPointF& p2, double srcWidth,
                                  double srcHeight)
{
    if (srcWidth <= 0 || srcHeight <= 0) return QTransform(0, 0, 0, 0, 0, 0);
    // ex is the movement for one source column and ey for one row; the fourth corner follows as p1
    // + p2 - p0. With p0 (0, 0), p1 (100, 0), p2 (20, 50) and a 50 x 50 source, ex is (2, 0), ey
    // is (0.4, 1), and the far corner lands on (120, 50).
    const QPointF ex = (p1 - p0) / srcWidth;
    const QPointF ey = (p2 - p0) / srcHeight;
    return QTransform(ex.x(), ex.y(), ey.x(), ey.y(), p0.x(), p0.y());
}

void DrawImageRect(QImage& dst, const QImage& src, const QRectF& dstRect, DrawMode mode, int opacity256)
{
    DrawImageTransformed(dst, src, src.rect(), RectTransform(dstRect, src.width(), src.height()), mode,
                         opacity256);
}

// BlendImages with one colour in place of the first picture: weight 0 gives the colour and 256 the
// source, with alpha set to 255 in both cases.
void BlendColourImage(QImage& dst, uint32_t colour, const QImage& src, int weight256)
{
    const int w = std::min(dst.width(), src.width()), h = std::min(dst.height(), src.height());
    const uint32_t wt = uint32_t(std::clamp(weight256, 0, 256));
    if (w <= 0 || h <= 0) return;
    uchar* bits = dst.bits();
    const qsizetype bpl = dst.bytesPerLine();
    RunInBands(h, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
            uint32_t* d = reinterpret_cast<uint32_t*>(bits + y * bpl);
            for (int x = 0; x < w; ++x)
                d[x] = LerpPixel(colour, s[x], wt) | kOpaque;
        }
    });
}
