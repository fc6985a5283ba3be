// Random generators, fixed-point trigonometry and the two file-name helpers
// that the script commands and several other modules share.
#pragma once
#include <cstdint>

// The fast generator: a linear congruential step tempered as the Mersenne
// Twister tempers its output; the tempered value is the next state.
extern uint32_t RndState;
void RndSeedClock();
uint32_t RndNext(uint32_t n);

// MT19937.
void MTseed(uint32_t seed);
void MTseedClock();
uint32_t MTrand(uint32_t n);

// A fixed clock seed for deterministic runs: while set, both clock seeds use
// this value instead of the clock.
void RndFixClockSeed(bool fixed, uint32_t seed);
// The seed the clock gives now (or the fixed one).
uint32_t RndClockSeed();

// 16.16 cosine and sine of an angle of 65536 units per turn.
int32_t FixCos(int32_t angle);
int32_t FixSin(int32_t angle);
// The angle of the vector (x, y) in 65536 units per turn and its length x 256,
// both rounded to nearest, from a 257 x 257 table of the first quadrant built
// on first use; larger components are scaled down by powers of two and the
// table is read bilinearly. A length beyond the 32-bit range gives INT32_MAX.
void FixPolar(int32_t* angle, int32_t* length, int32_t x, int32_t y);

// In place: every ':' and '/' becomes '\'.
void VMfixPath(char* name);
// The part of path after its last '\' (the whole path when it has none).
const char* VMbaseName(const char* path);
