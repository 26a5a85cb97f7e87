/*
 * Steps one shared atomic state by a linear congruential formula and returns 15 of its upper bits.
 */
#include "platform/crtrand.h"

#include <algorithm>
#include <atomic>
#include <ctime>

namespace {
std::atomic<unsigned int> g_randState{1};
}

void SeedRand(unsigned int seed)
{
    g_randState.store(seed, std::memory_order_relaxed);
}

void SeedRandFromTime()
{
    SeedRand(static_cast<unsigned int>(std::time(nullptr)));
}

int Rand()
{
    unsigned int oldState = g_randState.load(std::memory_order_relaxed);
    unsigned int newState;
    do {
        // A failed exchange reloads oldState, so the step is worked out again from the current
        // state.
        newState = oldState * 214013u + 2531011u;
    } while (!g_randState.compare_exchange_weak(oldState, newState, std::memory_order_relaxed));
    return static_cast<int>((newState >> 16) & 0x7FFF);
}

int RandIndex(int count)
{
    // With count 10 the divisor is 3276: a draw of 32767 gives 10, taken as 9.
    return std::min(Rand() / RandDivisor(count), count - 1);
}
