/*
 * Converts two rows of 4-byte pixels at a time into two rows of luma and one row each of U and V.
 * ConvertBgraRowPair runs the vector loop the level names, which does whole groups of 16 or 8
 * columns and returns where it stopped; PlainColumns does the rest. The loops share the same
 * weights, rounding and shifts, so a change to one has to be made in the others, or the bytes
 * would depend on the processor and the width. The level is one atomic for the whole process,
 * found on first use.
 */
#include "render/bgrayuv.h"

#include <algorithm>
#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TM_X86 1
#endif

namespace {

// 0.257, 0.504, 0.098; 0.148, 0.291, 0.439; 0.439, 0.368, 0.071 in 13 fraction bits.
constexpr int kYR = 2105, kYG = 4129, kYB = 803;
// Red and green together weigh as much as blue, 1212 + 2384 = 3596, so a grey sums to 0 and U is
// 128. Pure blue gives (3596 * 1020 + 16384) >> 15 = 112, thus 240; pure yellow gives -112, thus
// 16.
constexpr int kUR = 1212, kUG = 2384, kUB = 3596;
// These sum to -1, not 0; the rounding term absorbs it: white gives (-1020 + 16384) >> 15 = 0, so
// V is still 128.
constexpr int kVR = 3596, kVG = 3015, kVB = 582;

// The weights sum to 7037, so white gives (7037 * 255 + 4096) >> 13 = 219, thus 235, and black
// gives 16: the result fits a byte without a clamp.
inline uint8_t Luma(const uint8_t* p)
{
    return uint8_t(((kYR * p[2] + kYG * p[1] + kYB * p[0] + (1 << 12)) >> 13) + 16);
}

// Does the columns from up to, but not including, to. Both must be even, as each step takes
// columns x and x + 1 and x / 2 is the chroma index.
void PlainColumns(const uint8_t* r0, const uint8_t* r1, int from, int to, uint8_t* y0, uint8_t* y1,
                  uint8_t* u, uint8_t* v)
{
    for (int x = from; x < to; x += 2) {
        const uint8_t* a = r0 + x * 4;
        const uint8_t* b = r1 + x * 4;
        y0[x] = Luma(a), y0[x + 1] = Luma(a + 4), y1[x] = Luma(b), y1[x + 1] = Luma(b + 4);
        const int b4 = a[0] + a[4] + b[0] + b[4], g4 = a[1] + a[5] + b[1] + b[5],
                  r4 = a[2] + a[6] + b[2] + b[6];
        // The sums of four keep two more fraction bits; the shift rounds down, as the reference's does.
        u[x / 2] = uint8_t(((-kUR * r4 - kUG * g4 + kUB * b4 + (1 << 14)) >> 15) + 128);
        v[x / 2] = uint8_t(((kVR * r4 - kVG * g4 - kVB * b4 + (1 << 14)) >> 15) + 128);
    }
}

#ifdef TM_X86

// [a0+a1, a2+a3, b0+b1, b2+b3] without SSSE3.
inline __m128i PairSums(__m128i a, __m128i b)
{
    // The casts only relabel the bits, to reach the float shuffle that takes lanes from two
    // sources. The first shuffle picks a0, a2, b0, b2 and the second a1, a3, b1, b3.
    const __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// The four pixels' weighted sums (coefficients per B, G, R, A lane pair) of 16-bit lanes lo (pixels
// 0, 1) and hi (pixels 2, 3).
inline __m128i WeightedSums(__m128i lo, __m128i hi, __m128i coef)
{
    // madd leaves two 32-bit lanes per pixel, B with G and R with the fourth byte; the pair sums
    // join them into one lane per pixel.
    return PairSums(_mm_madd_epi16(lo, coef), _mm_madd_epi16(hi, coef));
}

inline __m128i LumaOf4(__m128i px, __m128i coef, __m128i round)
{
    const __m128i zero = _mm_setzero_si128();
    // Interleaving with zero widens the bytes to the 16-bit lanes madd works on.
    const __m128i s = WeightedSums(_mm_unpacklo_epi8(px, zero), _mm_unpackhi_epi8(px, zero), coef);
    return _mm_srai_epi32(_mm_add_epi32(s, round), 13);
}

// Chroma of two 2 x 2 blocks from rows a and b (four pixels each).
inline __m128i BlockSums(__m128i a, __m128i b, __m128i coef)
{
    const __m128i zero = _mm_setzero_si128();
    // The rows are added before the weighting, which saves half the multiplications; two bytes
    // make at most 510, far inside a signed 16-bit lane.
    const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    return WeightedSums(lo, hi, coef); // per pixel column pair summed below
}

// Returns the first column not done, the largest multiple of 8 within width: a row of 358 pixels
// stops at 352 and leaves 6.
int Sse2Columns(const uint8_t* r0, const uint8_t* r1, int width, uint8_t* y0, uint8_t* y1, uint8_t* u,
                uint8_t* v)
{
    // The lanes follow the bytes in memory, B, G, R; the 0 drops the fourth byte.
    const __m128i ycoef = _mm_setr_epi16(kYB, kYG, kYR, 0, kYB, kYG, kYR, 0);
    const __m128i ucoef = _mm_setr_epi16(kUB, -kUG, -kUR, 0, kUB, -kUG, -kUR, 0);
    const __m128i vcoef = _mm_setr_epi16(-kVB, -kVG, kVR, 0, -kVB, -kVG, kVR, 0);
    const __m128i yround = _mm_set1_epi32(1 << 12), cround = _mm_set1_epi32(1 << 14);
    const __m128i y16 = _mm_set1_epi16(16), c128 = _mm_set1_epi16(128);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + x * 4));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + x * 4 + 16));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + x * 4));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + x * 4 + 16));
        const __m128i ya =
            _mm_add_epi16(_mm_packs_epi32(LumaOf4(a0, ycoef, yround), LumaOf4(a1, ycoef, yround)), y16);
        const __m128i yb =
            _mm_add_epi16(_mm_packs_epi32(LumaOf4(b0, ycoef, yround), LumaOf4(b1, ycoef, yround)), y16);
        // Row a fills the low 8 bytes and row b the high 8. The packs saturate nothing, as luma
        // stays within 16 to 235.
        const __m128i ys = _mm_packus_epi16(ya, yb);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(y0 + x), ys);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(y1 + x), _mm_unpackhi_epi64(ys, ys));
        // Pixel sums, then the column pairs of each block summed: 4 blocks.
        const __m128i us = _mm_srai_epi32(
            _mm_add_epi32(PairSums(BlockSums(a0, b0, ucoef), BlockSums(a1, b1, ucoef)), cround), 15);
        const __m128i vs = _mm_srai_epi32(
            _mm_add_epi32(PairSums(BlockSums(a0, b0, vcoef), BlockSums(a1, b1, vcoef)), cround), 15);
        const __m128i uv =
            _mm_packus_epi16(_mm_add_epi16(_mm_packs_epi32(us, vs), c128), _mm_setzero_si128());
        // The low 4 bytes are U and the next 4 are V. Storing exactly 4 of each keeps the write
        // within the chroma of these 8 pixels.
        const uint32_t bytes0 = uint32_t(_mm_cvtsi128_si32(uv));
        const uint32_t bytes1 = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(uv, 4)));
        __builtin_memcpy(u + x / 2, &bytes0, 4);
        __builtin_memcpy(v + x / 2, &bytes1, 4);
    }
    return x;
}

// The attribute allows AVX2 instructions here whatever the build's own target is, so these
// functions may run only where the processor has them.
__attribute__((target("avx2"))) inline __m256i PairSums256(__m256i a, __m256i b)
{
    // Adds within each 128-bit half: [a0+a1, a2+a3, b0+b1, b2+b3 | a4+a5, a6+a7, b4+b5, b6+b7].
    // After a low and high unpack of one vector this is pixel order again; for two neighbouring
    // vectors it is not, hence chromaOrder.
    return _mm256_hadd_epi32(a, b);
}

// Luma of 8 pixels, as 32-bit lanes in pixel order.
__attribute__((target("avx2"))) inline __m256i LumaOf8(__m256i px, __m256i coef, __m256i round)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i s = PairSums256(_mm256_madd_epi16(_mm256_unpacklo_epi8(px, zero), coef),
                                  _mm256_madd_epi16(_mm256_unpackhi_epi8(px, zero), coef));
    return _mm256_srai_epi32(_mm256_add_epi32(s, round), 13);
}

// Weighted sums of the 8 pixels of a and b summed column by column, in pixel order.
__attribute__((target("avx2"))) inline __m256i ColumnSums8(__m256i a, __m256i b, __m256i coef)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = _mm256_add_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero));
    const __m256i hi = _mm256_add_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero));
    return PairSums256(_mm256_madd_epi16(lo, coef), _mm256_madd_epi16(hi, coef));
}

// Columns after the last full 16 go to PlainColumns, not to the SSE2 loop: width 360 stops at 352
// and leaves 8.
__attribute__((target("avx2"))) int Avx2Columns(const uint8_t* r0, const uint8_t* r1, int width, uint8_t* y0,
                                                uint8_t* y1, uint8_t* u, uint8_t* v)
{
    const __m256i ycoef =
        _mm256_setr_epi16(kYB, kYG, kYR, 0, kYB, kYG, kYR, 0, kYB, kYG, kYR, 0, kYB, kYG, kYR, 0);
    const __m256i ucoef =
        _mm256_setr_epi16(kUB, -kUG, -kUR, 0, kUB, -kUG, -kUR, 0, kUB, -kUG, -kUR, 0, kUB, -kUG, -kUR, 0);
    const __m256i vcoef =
        _mm256_setr_epi16(-kVB, -kVG, kVR, 0, -kVB, -kVG, kVR, 0, -kVB, -kVG, kVR, 0, -kVB, -kVG, kVR, 0);
    const __m256i yround = _mm256_set1_epi32(1 << 12), cround = _mm256_set1_epi32(1 << 14);
    const __m256i y16 = _mm256_set1_epi16(16), c128 = _mm256_set1_epi16(128);
    // packs across two 8-pixel halves leave the dwords as [h0 0-3, h1 0-3, h0 4-7, h1 4-7] per
    // 128-bit lane pair; these put them back in order.
    const __m256i lumaOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    // The pair sums arrive as blocks 0, 1, 4, 5 | 2, 3, 6, 7, and this order makes them 0 to 7.
    const __m256i chromaOrder = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + x * 4));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + x * 4 + 32));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + x * 4));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + x * 4 + 32));
        const __m256i ya =
            _mm256_add_epi16(_mm256_packs_epi32(LumaOf8(a0, ycoef, yround), LumaOf8(a1, ycoef, yround)), y16);
        const __m256i yb =
            _mm256_add_epi16(_mm256_packs_epi32(LumaOf8(b0, ycoef, yround), LumaOf8(b1, ycoef, yround)), y16);
        // Before the permute the low half holds columns 0-3 and 8-11 of row a, then of row b, and
        // the high half 4-7 and 12-15 of each. After it each row has a half of its own.
        const __m256i ys = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ya, yb), lumaOrder);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y0 + x), _mm256_castsi256_si128(ys));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y1 + x), _mm256_extracti128_si256(ys, 1));
        // Eight 2 x 2 blocks: column sums of pixel pairs, in block order after the permute.
        const __m256i us = _mm256_permutevar8x32_epi32(
            _mm256_srai_epi32(
                _mm256_add_epi32(PairSums256(ColumnSums8(a0, b0, ucoef), ColumnSums8(a1, b1, ucoef)), cround),
                15),
            chromaOrder);
        const __m256i vs = _mm256_permutevar8x32_epi32(
            _mm256_srai_epi32(
                _mm256_add_epi32(PairSums256(ColumnSums8(a0, b0, vcoef), ColumnSums8(a1, b1, vcoef)), cround),
                15),
            chromaOrder);
        // [U 0-3, V 0-3 | U 4-7, V 4-7] -> [U 0-7 | V 0-7] as 16-bit, then bytes.
        const __m256i uv = _mm256_permute4x64_epi64(_mm256_add_epi16(_mm256_packs_epi32(us, vs), c128),
                                                    _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(uv), _mm256_extracti128_si256(uv, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), bytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x / 2), _mm_unpackhi_epi64(bytes, bytes));
    }
    return x;
}

// Gives 2 or 1 in an x86 build: SSE2 is taken as given and only AVX2 is asked for.
int DetectLevel()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? 2 : 1;
}

#else

int DetectLevel()
{
    return 0;
}

#endif

std::atomic<int>& Level()
{
    // A function's static is initialised once, even if several threads get here first together.
    static std::atomic<int> level{DetectLevel()};
    return level;
}

} // namespace

void ConvertBgraRowPair(const uint8_t* row0, const uint8_t* row1, int width, uint8_t* y0, uint8_t* y1,
                        uint8_t* u, uint8_t* v)
{
    int done = 0;
#ifdef TM_X86
    // Read once per call, so a change of level takes effect only between row pairs. Relaxed order
    // is enough, as the level guards no other data.
    const int level = Level().load(std::memory_order_relaxed);
    if (level >= 2)
        done = Avx2Columns(row0, row1, width, y0, y1, u, v);
    else if (level == 1)
        done = Sse2Columns(row0, row1, width, y0, y1, u, v);
#endif
    // Does nothing when the vector loop reached the end. The mask keeps the step of two inside the
    // row: width 5 would do columns 0 to 3.
    PlainColumns(row0, row1, done, width & ~1, y0, y1, u, v);
}

int BgraConverterLevel()
{
    return Level().load();
}

void SetBgraConverterLevel(int level)
{
    // Capped at what the processor can do, or the AVX2 loop could run where its instructions are
    // missing: asking for 2 on an SSE2 machine sets 1.
    Level() = std::clamp(level, 0, DetectLevel());
}
