// The rule-mapped scatter row (effect kind 18): a rule picture read beside
// the source picks, per source pixel, an entry of a spray table in a
// work-buffer slot, which moves the pixel and weights its blend.
#include <emmintrin.h>

#include <cstring>

#include "gfx/blit/blit.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/ruleblend.h"
#include "gfx/blit/workbuf.h"

namespace {

enum : int32_t { RULE_INDEX_BITS_MAX = 8, RULE_SPRAY_ENTRY_BYTES = 8 };

const int32_t kNoValues[18] = {};

int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }

int32_t useWide = 1;

// The spray-table indices of n rule pixels, four at a time in 16-bit lanes:
// the wrapping sum with the offset clamped to 0..255, each byte's top bits
// as (byte << bits) >> 8, and the three fields placed by one multiply-add
// (their bits never overlap, so the sum is the OR). Places that do not fit
// a 16-bit factor take the scalar form.
void RuleIndices(const uint32_t* rp, int32_t n, const BltRuleCall& c, int32_t* idx) {
  int32_t i = 0;
  if (c.nB + c.nG <= 14) {
    const __m128i off = _mm_setr_epi16(c.off[0], c.off[1], c.off[2], 0, c.off[0], c.off[1], c.off[2], 0);
    const auto f = [](int32_t v) { return static_cast<int16_t>(v); };
    const __m128i bits = _mm_setr_epi16(f(1 << c.nB), f(1 << c.nG), f(1 << c.nR), 0, f(1 << c.nB), f(1 << c.nG),
                                        f(1 << c.nR), 0);
    const __m128i place = _mm_setr_epi16(1, f(1 << c.nB), f(1 << (c.nB + c.nG)), 0, 1, f(1 << c.nB),
                                         f(1 << (c.nB + c.nG)), 0);
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    const auto fields = [&](__m128i v) {
      v = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(v, off), zero), top);
      return _mm_madd_epi16(_mm_srli_epi16(_mm_mullo_epi16(v, bits), 8), place);
    };
    for (; i + 4 <= n; i += 4) {
      const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rp + i));
      const __m128 lo = _mm_castsi128_ps(fields(_mm_unpacklo_epi8(r, zero)));
      const __m128 hi = _mm_castsi128_ps(fields(_mm_unpackhi_epi8(r, zero)));
      const __m128i first = _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
      const __m128i second = _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(idx + i), _mm_add_epi32(first, second));
    }
  }
  for (; i < n; ++i) idx[i] = BLTruleIndex(rp[i], c);
}

// The walks with the settings fixed at compile time (one of 32 loops each).
// The reference walk, one pixel at a time. Scan order: rows top to bottom,
// pixels left to right, each landing pixel blended over what the ones before
// left there.
template <int Mode, int Keyed, int AlphaOff, int Toned>
void RuleWalkRef(const BltRuleCall& c) {
  const int32_t A = c.st.alpha + 1;
  for (int64_t y = c.walk.top; y < c.walk.bottom; ++y) {
    const uint32_t* rp = BLTpixel(c.rule, 0, y);
    const uint32_t* sp = BLTpixel(c.src, 0, y);
    for (int64_t x = c.walk.left; x < c.walk.right; ++x) {
      const uint8_t* e = c.table + static_cast<int64_t>(BLTruleIndex(rp[x], c)) * RULE_SPRAY_ENTRY_BYTES;
      const int32_t weight = e[3];
      if (weight == 0) continue;
      int16_t dx, dy;
      std::memcpy(&dx, e + 4, 2);
      std::memcpy(&dy, e + 6, 2);
      const int64_t tx = x + c.ox + dx, ty = y + c.oy + dy;
      if (tx < c.clip.left || tx >= c.clip.right || ty < c.clip.top || ty >= c.clip.bottom) continue;
      uint32_t s = sp[x];
      if (Keyed && s == c.st.key) continue;
      if (Toned) s = BLTtonePixel(s, c.st);
      const int32_t a = AlphaOff ? BLTscaleWeight(weight, A)
                                 : BLTscaleWeight(BLTscaleWeight(static_cast<int32_t>(s >> 24), weight), A);
      uint32_t* dp = BLTpixel(c.dst, tx, ty);
      *dp = BLTcombineAt(s, *dp, a, Mode);
    }
  }
}

// The same walk in stretches of a row, each done in two passes: first every
// landing pixel's target, source and weight (nothing there reads the
// destination; the indices in lanes), then the blends in scan order, in
// lanes. The order in which colliding pixels land is the reference's.
template <int Mode, int Keyed, int AlphaOff, int Toned>
void RuleWalk(const BltRuleCall& c) {
  constexpr int64_t kStretch = 128;
  int32_t target[kStretch];
  uint32_t source[kStretch];
  int32_t weight[kStretch];
  int32_t index[kStretch];
  uint8_t* const base = c.dst->pixels;
  for (int64_t y = c.walk.top; y < c.walk.bottom; ++y) {
    const uint32_t* rp = BLTpixel(c.rule, 0, y);
    const uint32_t* sp = BLTpixel(c.src, 0, y);
    for (int64_t x0 = c.walk.left; x0 < c.walk.right; x0 += kStretch) {
      const int64_t x1 = Min(x0 + kStretch, c.walk.right);
      int32_t n = 0;
      RuleIndices(rp + x0, static_cast<int32_t>(x1 - x0), c, index);
      for (int64_t x = x0; x < x1; ++x)
        n += BLTruleLand<Keyed, AlphaOff, Toned>(c, index[x - x0], x, y, sp[x], target + n, source + n, weight + n);
      for (int32_t i = 0; i < n; ++i) {
        uint32_t* dp = reinterpret_cast<uint32_t*>(base + target[i]);
        *dp = BLTruleCombine<Mode>(source[i], *dp, weight[i]);
      }
    }
  }
}

}  // namespace

int32_t BLTruleBlend(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                     SurfRect* srcRect, const SurfRect*, const int32_t*, int32_t extValue0, int32_t, int32_t,
                     const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  if (!dstRect || !srcRect) return 0;
  const int32_t* v = extValues ? extValues : kNoValues;  // v[k] is value k + 1
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  SurfRec* rule = dst ? BLTsurf(extValue0) : nullptr;
  if (!src || !dst || !rule) return 0;

  const int32_t nB = v[1], nG = v[2], nR = v[3];
  if (nB < 0 || nB > RULE_INDEX_BITS_MAX || nG < 0 || nG > RULE_INDEX_BITS_MAX || nR < 0 ||
      nR > RULE_INDEX_BITS_MAX) {
    return 1;
  }
  // The table must hold an entry for every index the rule can form.
  const int64_t entries = int64_t{1} << (nB + nG + nR);
  const uint8_t* table = WBUFspan(v[0], 0, entries * RULE_SPRAY_ENTRY_BYTES);
  if (!table) return 1;

  // Only source pixels that both the source and the rule surface hold are
  // walked; a pixel keeps its own destination position dL + i, dT + j.
  const BltRect s = BLTrect(*srcRect);
  const BltRect walk{Max(s.left, 0), Max(s.top, 0), Min(Min(s.right, src->width), rule->width),
                     Min(Min(s.bottom, src->height), rule->height)};
  if (BLTempty(walk)) return 1;
  // Targets land inside the clip and inside the destination surface.
  BltRect clip = BLTbounds(dst);
  if (dstClip) {
    const BltRect c = BLTrect(*dstClip);
    clip = BltRect{Max(clip.left, c.left), Max(clip.top, c.top), Min(clip.right, c.right), Min(clip.bottom, c.bottom)};
  }
  if (BLTempty(clip)) return 1;

  BltRuleCall c{};
  c.st = BLTcallSettings(toneOffsets, colourKey);
  c.src = src;
  c.dst = dst;
  c.rule = rule;
  c.table = table;
  c.walk = walk;
  c.clip = clip;
  for (int i = 0; i < 3; ++i) c.off[i] = static_cast<int16_t>(static_cast<uint32_t>(v[4 + i]) & 0xFFFF);
  c.nB = nB;
  c.nG = nG;
  c.nR = nR;
  c.ox = static_cast<int64_t>(dstRect->left) - s.left;
  c.oy = static_cast<int64_t>(dstRect->top) - s.top;
  // The stretches read their source and rule pixels before blending: when
  // either shares the destination's pixels, each pixel must see the writes
  // before it, so the pixel-by-pixel walk runs.
  const int32_t reference = BLTscalarPath() || BLTsameBuffer(src, dst) || BLTsameBuffer(rule, dst);
  // The AVX2 walk forms targets in 32 bits; surfaces lie far below 2^30.
  constexpr int64_t kFar = int64_t{1} << 30;
  const int32_t near = c.ox > -kFar && c.ox < kFar && c.oy > -kFar && c.oy < kFar;
  const BltRuleWalkFn wide = useWide && near ? BLTruleAvx2(c.st) : nullptr;
  if (!reference && wide) {
    wide(c);
    return 1;
  }
  BLTwithSettings(c.st, [&c, reference]<int M, int K, int A, int T>() {
    if (reference) {
      RuleWalkRef<M, K, A, T>(c);
    } else {
      RuleWalk<M, K, A, T>(c);
    }
    return 0;
  });
  return 1;
}

void BLTruleUseWide(int32_t on) { useWide = on; }
