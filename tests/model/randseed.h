#pragma once

#include "platform/crtrand.h"

// Seeds the generator so that its draw number `draw` (0-based) after seeding gives r: the
// generator's step is inverted, the multiplier being odd and so invertible mod 2^32.
inline void SeedForDraw(int r, int draw)
{
    constexpr unsigned int a = 214013u, c = 2531011u;
    unsigned int inverse = a; // Newton's iteration for the inverse mod 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - a * inverse;
    unsigned int state = static_cast<unsigned int>(r) << 16;
    for (int i = 0; i <= draw; ++i)
        state = (state - c) * inverse;
    SeedRand(state);
}
