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
inline uint32_t BLTcombineAt(uint32_t s, uint32_t d, int32_t a, int32_t mode) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const int32_t sc = static_cast<int32_t>((s >> (8 * i)) & 0xFF), dc = static_cast<int32_t>((d >> (8 * i)) & 0xFF);
    const int32_t ws = BLTweight(sc, a);
    int32_t c = mode == BLT_MODE_ADD ? ws + dc : (mode == BLT_MODE_SUB ? dc - ws : ws + BLTweight(dc, 255 - a));
    c = c < 0 ? 0 : (c > 255 ? 255 : c);
    out |= static_cast<uint32_t>(c) << (8 * i);
  }
  return out;
}

// One pixel of the weighted mask rows (kinds 2 and 35) for mask value m;
// returns the new destination pixel.
uint32_t BLTtriPixel(uint32_t s, uint32_t d, int32_t m, const BltSettings& st);

// Calls pick.template operator()<Mode, Keyed, AlphaOff, Toned>() for the
// settings, so that a row can take one of 32 loops fixed at compile time.
template <int Mode, typename F>
auto BLTwithFlags(const BltSettings& st, F pick) {
  if (st.keyed) {
    if (st.srcAlphaOff)
      return st.tone < 255 ? pick.template operator()<Mode, 1, 1, 1>() : pick.template operator()<Mode, 1, 1, 0>();
    return st.tone < 255 ? pick.template operator()<Mode, 1, 0, 1>() : pick.template operator()<Mode, 1, 0, 0>();
  }
  if (st.srcAlphaOff)
    return st.tone < 255 ? pick.template operator()<Mode, 0, 1, 1>() : pick.template operator()<Mode, 0, 1, 0>();
  return st.tone < 255 ? pick.template operator()<Mode, 0, 0, 1>() : pick.template operator()<Mode, 0, 0, 0>();
}

template <typename F>
auto BLTwithSettings(const BltSettings& st, F pick) {
  switch (st.mode) {
    case BLT_MODE_ADD:
      return BLTwithFlags<BLT_MODE_ADD>(st, pick);
    case BLT_MODE_SUB:
      return BLTwithFlags<BLT_MODE_SUB>(st, pick);
    case BLT_MODE_BLEND:
      return BLTwithFlags<BLT_MODE_BLEND>(st, pick);
    default:
      return BLTwithFlags<BLT_MODE_PLAIN>(st, pick);
  }
}
