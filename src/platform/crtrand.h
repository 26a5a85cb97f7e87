#pragma once

// The program's random generator: the 15-bit run-time formula every random rule is written for
// (0..32767). One state for the whole process; seeded once at start-up, tests seed it themselves.
constexpr int kRandMax = 32767;

void SeedRand(unsigned int seed);
void SeedRandFromTime();
int Rand();
