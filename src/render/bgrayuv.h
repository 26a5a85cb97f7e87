#pragma once

#include <cstdint>

// Two rows of 32-bit pixels (B, G, R, then an ignored byte) to YUV 4:2:0: width luma bytes of each
// row into y0 and y1, width / 2 chroma bytes into u and v. The same BT.601 integer arithmetic as
// xvidcore's converters (13-bit coefficients, chroma from the sum of each 2 x 2 block), so the bytes
// are theirs; vectorised with AVX2 where the processor has it, else SSE2. width is even.
void ConvertBgraRowPair(const uint8_t* row0, const uint8_t* row1, int width, uint8_t* y0, uint8_t* y1,
                        uint8_t* u, uint8_t* v);

// Which loop ConvertBgraRowPair runs: 2 AVX2, 1 SSE2, 0 plain. Tests force each in turn.
int BgraConverterLevel();
void SetBgraConverterLevel(int level);
