// The rule-mapped scatter row's per-call state and per-pixel steps, shared by
// its SSE2 walk (ruleblend.cpp) and its AVX2 walk (ruleblend_avx2.cpp).
#pragma once
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "gfx/blit/pixel.h"
#include "gfx/blit/triblend.h"
#include "gfx/blit/validate.h"

// What one call of the row fixes before its walk.
struct BltRuleCall {
  BltSettings st;
  const SurfRec *src, *dst, *rule;
  const uint8_t* table;  // the spray entries: 3 unused bytes, weight, dx, dy
  BltRect walk, clip;
  int16_t off[3];
  int32_t nB, nG, nR;
  int64_t ox, oy;  // destination position minus source position
};

// A rule byte plus its offset, summed in 16 bits (wrapping), clamped 0..255.
inline int32_t BLTruleByte(uint32_t r, int i, int16_t offset) {
  const int16_t sum = static_cast<int16_t>(static_cast<int32_t>((r >> (8 * i)) & 0xFF) + offset);
  return sum < 0 ? 0 : (sum > 255 ? 255 : sum);
}

// The spray-table index of a rule pixel: each byte's top bits, blue lowest.
inline int32_t BLTruleIndex(uint32_t r, const BltRuleCall& c) {
  return (BLTruleByte(r, 0, c.off[0]) >> (8 - c.nB)) | ((BLTruleByte(r, 1, c.off[1]) >> (8 - c.nG)) << c.nB) |
         ((BLTruleByte(r, 2, c.off[2]) >> (8 - c.nR)) << (c.nB + c.nG));
}

// The first pass of one pixel at (x, y) whose rule pixel picked entry index:
// 1 when it lands, with the byte offset of its target in the destination,
// its source after tone and its weight. Nothing here reads the destination.
template <int Keyed, int AlphaOff, int Toned>
inline int32_t BLTruleLand(const BltRuleCall& c, int32_t index, int64_t x, int64_t y, uint32_t s, int32_t* off,
                           uint32_t* src, int32_t* weight) {
  uint8_t e[8];
  std::memcpy(e, c.table + static_cast<int64_t>(index) * 8, sizeof e);
  if (e[3] == 0) return 0;
  int16_t dx, dy;
  std::memcpy(&dx, e + 4, 2);
  std::memcpy(&dy, e + 6, 2);
  const int64_t tx = x + c.ox + dx, ty = y + c.oy + dy;
  if (tx < c.clip.left || tx >= c.clip.right || ty < c.clip.top || ty >= c.clip.bottom) return 0;
  if (Keyed && s == c.st.key) return 0;
  if (Toned) s = BLTtonePixel(s, c.st);
  const int32_t A = c.st.alpha + 1;
  // Inside the destination, so the offset is below its size.
  *off = static_cast<int32_t>(ty * c.dst->pitch + tx * 4);
  *src = s;
  *weight = AlphaOff ? BLTscaleWeight(e[3], A) : BLTscaleWeight(BLTscaleWeight(static_cast<int32_t>(s >> 24), e[3]), A);
  return 1;
}

// BLTcombineAt in 16-bit lanes: W(c, w) = c x ((w + 1) >> 1) >> 7 stays
// below 32768, and the pack saturates to 0..255 as the clamp does.
template <int Mode>
inline uint32_t BLTruleCombine(uint32_t s, uint32_t d, int32_t a) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sv = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(s)), zero);
  const __m128i dv = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(d)), zero);
  const __m128i ws = _mm_srli_epi16(_mm_mullo_epi16(sv, _mm_set1_epi16(static_cast<int16_t>((a + 1) >> 1))), 7);
  __m128i r;
  if (Mode == BLT_MODE_ADD) {
    r = _mm_add_epi16(ws, dv);
  } else if (Mode == BLT_MODE_SUB) {
    r = _mm_sub_epi16(dv, ws);
  } else {
    const __m128i wd = _mm_srli_epi16(_mm_mullo_epi16(dv, _mm_set1_epi16(static_cast<int16_t>((256 - a) >> 1))), 7);
    r = _mm_add_epi16(ws, wd);
  }
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(r, zero)));
}

// A walk of the whole call in scan order.
using BltRuleWalkFn = void (*)(const BltRuleCall& c);
// The AVX2 walk for these settings, or null without AVX2. It needs every
// target coordinate (x + ox + dx, y + oy + dy) to fit in 32 bits.
BltRuleWalkFn BLTruleAvx2(const BltSettings& st);

// 0 keeps the SSE2 walk even where the AVX2 one could run (1, the default);
// the tests compare both with the reference.
void BLTruleUseWide(int32_t on);
