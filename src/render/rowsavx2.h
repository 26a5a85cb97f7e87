#pragma once

// Pixel arithmetic shared by the render's AVX2 row loops; callers check RowsInAvx2() first.

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

// (a x (256 - w) + b x w) >> 8 in 16-bit lanes: a and b the bytes of one half of each pixel pair.
__attribute__((target("avx2"))) inline __m256i LerpLanesAvx2(__m256i a, __m256i b, __m256i w)
{
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_set1_epi16(256), w)),
                         _mm256_mullo_epi16(b, w)),
        8);
}

// Pixels a and b blended byte by byte, LerpPixel's arithmetic: wl weights the first two pixels of
// each 128-bit half, wh the other two.
__attribute__((target("avx2"))) inline __m256i LerpPixelsAvx2(__m256i a, __m256i b, __m256i wl, __m256i wh)
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(
        LerpLanesAvx2(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), wl),
        LerpLanesAvx2(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), wh));
}

// Eight per-pixel weights (32-bit lanes, 0..256) spread to the 16-bit lanes LerpPixelsAvx2 takes.
__attribute__((target("avx2"))) inline void SpreadWeightsAvx2(__m256i f, __m256i& wl, __m256i& wh)
{
    const __m256i f2 = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
    wl = _mm256_unpacklo_epi32(f2, f2);
    wh = _mm256_unpackhi_epi32(f2, f2);
}
#endif
