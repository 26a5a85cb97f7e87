#pragma once

// The program's random generator: the 15-bit run-time formula every random rule is written for
// (0..32767). One state for the whole process; seeded once at start-up, tests seed it themselves.
constexpr int kRandMax = 32767;

void SeedRand(unsigned int seed);
void SeedRandFromTime();
int Rand();

// What a draw among `count` values divides Rand() by.
constexpr int RandDivisor(int count)
{
    return kRandMax / count;
}
// One draw among 0..count-1 (count 1..kRandMax): Rand() / RandDivisor(count), a result past the top
// taken as count - 1, which makes the top value slightly more likely. A rule written "rand() / d,
// with n taken as n - 1" is this draw when d is RandDivisor(n).
int RandIndex(int count);
