// Bounded access to the script variables that the simulation records read
// and write. An index below 1 names no variable (reads give 0, writes are
// skipped) and nothing beyond the last variable is touched; a block or bit
// set whose first index is below 1 is absent as a whole. Indices are summed
// in 64 bits, so no script value can wrap them back into range.
#pragma once
#include <cstdint>

int32_t SLGvarGet(int64_t index);
void SLGvarSet(int64_t index, int32_t value);
// Element k of the block that starts at variable `base`.
int32_t SLGblockGet(int32_t base, int64_t k);
void SLGblockSet(int32_t base, int64_t k, int32_t value);
// Output k (0 ... 9) of slot s: 0 when the slot has no output variables.
int32_t SLGoutGet(int32_t slot, int k);
void SLGoutSet(int32_t slot, int k, int32_t value);
// Input block of slot s (its word 1), 0 for a slot outside 0 ... 7.
int32_t SLGinputBlock(int32_t slot);
// Bit i (0 ... 1023) of the set of 32 words that starts at `base`.
int SLGbitGet(int32_t base, int64_t i);
void SLGbitSet(int32_t base, int64_t i);
// The low 32 bits of a 64-bit result.
inline int32_t SLGwrap(int64_t v) { return static_cast<int32_t>(static_cast<uint64_t>(v)); }
