// Row kernels of the blit rows: one specialised loop per combination of
// settings (colour key, source-alpha bit, mode, tone), four channels at a time
// in 16-bit lanes, giving the same bytes as the scalar reference BLTrowRef.
#pragma once
#include <cstdint>

#include "gfx/blit/pixel.h"

// One row of n pixels; dst and src must not overlap.
using BltRowFn = void (*)(uint32_t* dst, const uint32_t* src, int32_t n, const BltSettings& st);

// The loop variant for these settings (0..31), as the kernels are indexed.
int32_t BLTvariant(const BltSettings& st);

// The fast kernel for these settings: AVX2 where the processor has it, else
// SSE2 (the scalar reference while BLTsetScalarPath is on).
BltRowFn BLTrowKernel(const BltSettings& st);
// The SSE2 kernel, whatever the processor offers.
BltRowFn BLTrowKernelSse2(const BltSettings& st);
// The 32 AVX2 kernels in BLTvariant order, or null without AVX2.
const BltRowFn* BLTavx2Rows();

// Which walk the blit rows use: 0 the fast kernels (the default), 1 the
// scalar reference for every pixel. Used to compare the two.
void BLTsetScalarPath(int32_t on);
int32_t BLTscalarPath();
