// The arithmetic of the half-size row, exposed for its tests and benchmarks.
#pragma once
#include <cstdint>

// One destination pixel from a 2x2 block: each sample's alpha byte set to
// 255, samples equal to key left out, every byte (sum of the kept samples +
// (4 - kept) x the destination byte) >> 2.
uint32_t BLThalfPixel(uint32_t s00, uint32_t s01, uint32_t s10, uint32_t s11, uint32_t d, uint32_t key);
// n destination pixels from two source rows of 2n pixels: the scalar
// reference (in order, safe on one buffer) and the fast path.
void BLThalfRowRef(uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, uint32_t key);
void BLThalfRow(uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, uint32_t key);
// The fast path on SSE2 alone, whatever the processor offers.
void BLThalfRowSse2(uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, uint32_t key);

// A wide kernel: the leading pixels it did (a multiple of its width); keyed
// is 1 when key can match a sample (its alpha byte is 255).
using BltHalfRunFn = int32_t (*)(uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, uint32_t key,
                                 int32_t keyed);
// The AVX2 kernel, or null without AVX2.
BltHalfRunFn BLThalfAvx2();
