// The gather of a scaled row: out[i] = row[xs[i]].
#pragma once
#include <cstdint>

// A wide gather for rows whose indices move by less than a pixel a step
// (enlarged or mirrored and enlarged): eight pixels from one load and one
// permute wherever eight indices lie within eight pixels that the row of
// `width` pixels holds, the others one by one. Null without AVX2.
using BltGatherFn = void (*)(uint32_t* out, const uint32_t* row, const int32_t* xs, int32_t w, int32_t width);
BltGatherFn BLTgatherAvx2();
