// The pixel arithmetic of the mask rows (effect kinds 2, 34, 35), shared
// with the rule-mapped scatter row (kind 18), exposed for their tests.
#pragma once
#include <cstdint>

#include "gfx/blit/pixel.h"

// Mask value of a mask pixel: B x w1, G x w2, R x w3 each wrapped to signed
// 16 bits, summed in that order and then w4 with 16-bit saturation, the sum
// clamped to 0..255. The alpha byte is not used. w holds the four weights as
// the low 16 bits of each entry, signed.
int32_t BLTmaskValue(uint32_t m, const int16_t w[4]);

// (x * y - 1) >> 8, or 0 when x * y is 0: the scaling of an 8-bit weight by
// another 8-bit weight or by an alpha factor 1..256.
inline int32_t BLTscaleWeight(int32_t x, int32_t y) {
  const int32_t p = x * y;
  return p <= 0 ? 0 : (p - 1) >> 8;
}

// Source s (after the tone stage) combined with destination d at weight a
// by the mode: blend W(s, a) + W(d, 255 - a), add W(s, a) + d, subtract
// d - W(s, a); every byte clamped to 0..255 and all four written.
uint32_t BLTcombineAt(uint32_t s, uint32_t d, int32_t a, int32_t mode);

// One pixel of the weighted mask rows (kinds 2 and 35) for mask value m;
// returns the new destination pixel.
uint32_t BLTtriPixel(uint32_t s, uint32_t d, int32_t m, const BltSettings& st);
