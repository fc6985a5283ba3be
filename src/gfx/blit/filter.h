// The horizontal smoothing row's lead-distance table: for each strength k,
// half the number of steps after which the one-pole filter keeps 2/3 of a
// value; the two-sided filter takes each pass's result that far ahead.
#pragma once
#include <cstdint>

#include "gfx/blit/pixel.h"

enum : int32_t { BLT_FILTER_STRENGTHS = 2048 };

// Empty until the first call that smooths builds it; never changed after.
extern int32_t BLTfilterLead[BLT_FILTER_STRENGTHS];
void BLTfilterBuildLead();

// Eight rows (or the last few) of the smoothing row at once: the source and
// destination rows start at src and dst, pitches in bytes; scratch holds
// BLT_FILTER_SCRATCH x width bytes aligned to 32. The same bytes as the scalar rows.
enum : int32_t { BLT_FILTER_SCRATCH = 320 };
struct BltFilterBlock {
  const uint32_t* src;
  uint32_t* dst;
  int32_t srcPitch, dstPitch;
  int32_t width, rows;  // rows 1..8
  int32_t k1, k2;
  void* scratch;
};
using BltFilterBlockFn = void (*)(const BltFilterBlock& block, const BltSettings& st);
// The AVX2 kernel, or null without AVX2.
BltFilterBlockFn BLTfilterAvx2();
