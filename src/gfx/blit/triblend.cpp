// The three-surface mask rows: a mask picture, read beside the source,
// weights the source pixel by pixel (kinds 2 and 35) or picks the source
// pixels drawn by a band of mask values (kind 34).
#include "gfx/blit/triblend.h"

#include <emmintrin.h>

#include "gfx/blit/blit.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/validate.h"

namespace {

int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

int32_t Sat16(int32_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

int32_t Chan(uint32_t p, int i) { return static_cast<int32_t>((p >> (8 * i)) & 0xFF); }

int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF); }

enum TriKind { TRI_WEIGHT, TRI_BAND, TRI_WEIGHT_AT };

// Pixels the picking row draws at a time through the 1:1 kernel.
constexpr int64_t kChunk = 256;

// A fresh effect record: every value 0.
const int32_t kNoValues[18] = {};

int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }

// One row of the weighted rows with the settings fixed at compile time, so
// that no setting is tested per pixel: the same arithmetic as BLTtriPixel.
using TriRowFn = void (*)(uint32_t* d, const uint32_t* s, const uint32_t* m, int64_t n, const int16_t w[4],
                          const BltSettings& st);

template <int Mode, int Keyed, int AlphaOff, int Toned>
void TriRow(uint32_t* d, const uint32_t* s, const uint32_t* m, int64_t n, const int16_t w[4], const BltSettings& st) {
  const int32_t A = st.alpha + 1;
  for (int64_t i = 0; i < n; ++i) {
    const int32_t mv = BLTmaskValue(m[i], w);
    uint32_t sp = s[i];
    if (Keyed && sp == st.key) continue;
    if (Toned) sp = BLTtonePixel(sp, st);
    const int32_t a = AlphaOff ? BLTscaleWeight(mv, A) : BLTscaleWeight(BLTscaleWeight(Chan(sp, 3), mv), A);
    d[i] = BLTcombineAt(sp, d[i], a, Mode);
  }
}

// (x * y - 1) >> 8 per 16-bit lane, 0 where x * y is 0 (products below 65536).
inline __m128i ScaleWeight16(__m128i x, __m128i y) {
  return _mm_srli_epi16(_mm_subs_epu16(_mm_mullo_epi16(x, y), _mm_set1_epi16(1)), 8);
}

// Each pixel's lane 0 copied into its four lanes.
inline __m128i Spread0(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0), 0); }

// The same row two pixels at a time in 16-bit lanes; the odd pixel at the
// end goes through the scalar loop. Needs d apart from s and m.
template <int Mode, int Keyed, int AlphaOff, int Toned>
void TriRowSse2(uint32_t* d, const uint32_t* s, const uint32_t* m, int64_t n, const int16_t w[4],
                const BltSettings& st) {
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
  const __m128i wv = _mm_setr_epi16(w[0], w[1], w[2], 0, w[0], w[1], w[2], 0);
  const __m128i w4 = _mm_setr_epi16(w[3], 0, 0, 0, w[3], 0, 0, 0);
  const __m128i A = _mm_set1_epi16(static_cast<int16_t>(st.alpha + 1));
  const int16_t f = static_cast<int16_t>((st.tone + 1) >> 1);
  const __m128i toneF = _mm_setr_epi16(f, f, f, 128, f, f, f, 128);
  const __m128i toneO = _mm_setr_epi16(st.toneOff[0], st.toneOff[1], st.toneOff[2], st.toneOff[3], st.toneOff[0],
                                       st.toneOff[1], st.toneOff[2], st.toneOff[3]);
  const __m128i key = _mm_set1_epi32(static_cast<int32_t>(st.key));
  int64_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128i s8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
    const __m128i d8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i));
    const __m128i m16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + i)), zero);
    // Mask value: wrapped products, summed blue, green, red, w4 with
    // saturation, clamped to 0..255.
    const __m128i prod = _mm_mullo_epi16(m16, wv);
    __m128i mv = _mm_adds_epi16(prod, _mm_srli_epi64(prod, 16));
    mv = _mm_adds_epi16(mv, _mm_srli_epi64(prod, 32));
    mv = _mm_adds_epi16(mv, w4);
    mv = Spread0(_mm_min_epi16(_mm_max_epi16(mv, zero), c255));
    __m128i s16 = _mm_unpacklo_epi8(s8, zero);
    if (Toned) {
      s16 = _mm_adds_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, toneF), 7), toneO);
      s16 = _mm_min_epi16(_mm_max_epi16(s16, zero), c255);
    }
    __m128i a;
    if (AlphaOff) {
      a = ScaleWeight16(mv, A);
    } else {
      const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
      a = ScaleWeight16(ScaleWeight16(sa, mv), A);
    }
    const __m128i d16 = _mm_unpacklo_epi8(d8, zero);
    const __m128i ws = _mm_srli_epi16(_mm_mullo_epi16(s16, _mm_srli_epi16(_mm_add_epi16(a, one), 1)), 7);
    __m128i r;
    if (Mode == BLT_MODE_ADD) {
      r = _mm_add_epi16(ws, d16);
    } else if (Mode == BLT_MODE_SUB) {
      r = _mm_sub_epi16(d16, ws);
    } else {
      const __m128i inv = _mm_sub_epi16(c255, a);
      r = _mm_add_epi16(ws, _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_srli_epi16(_mm_add_epi16(inv, one), 1)), 7));
    }
    __m128i out = _mm_packus_epi16(r, zero);
    if (Keyed) {
      const __m128i hit = _mm_cmpeq_epi32(s8, key);
      out = _mm_or_si128(_mm_and_si128(hit, d8), _mm_andnot_si128(hit, out));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), out);
  }
  if (i < n) TriRow<Mode, Keyed, AlphaOff, Toned>(d + i, s + i, m + i, n - i, w, st);
}

TriRowFn TriRowFast(const BltSettings& st) {
  return BLTwithSettings(st, []<int M, int K, int A, int T>() -> TriRowFn { return TriRowSse2<M, K, A, T>; });
}

TriRowFn TriRowFor(const BltSettings& st) {
  return BLTwithSettings(st, []<int M, int K, int A, int T>() -> TriRowFn { return TriRow<M, K, A, T>; });
}

int32_t TriBlend(TriKind kind, int32_t dstSurf, const SurfRect* dstRect, const SurfRect* dstClip, int32_t srcSurf,
                 const SurfRect* srcRect, const SurfRect* srcClip, int32_t maskSurf, const int32_t* extValues,
                 const int32_t* toneOffsets, uint32_t colourKey) {
  if (!dstRect || !srcRect) return 0;
  const int32_t* v = extValues ? extValues : kNoValues;  // v[k] is value k + 1
  const BltRect passed = BLTrect(*srcRect);
  BltRect s = passed;
  BltRect d{dstRect->left, dstRect->top, dstRect->left + (s.right - s.left), dstRect->top + (s.bottom - s.top)};
  if (BLTempty(s)) return 1;
  if (srcClip && !BLTclip(&d, &s, BLTrect(*srcClip))) return 1;
  if (dstClip && !BLTclip(&s, &d, BLTrect(*dstClip))) return 1;
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  SurfRec* mask = dst ? BLTsurf(maskSurf) : nullptr;
  if (!src || !dst || !mask) return 0;

  // The mask's top-left pixel under the clipped source's top-left corner.
  int64_t mx = s.left, my = s.top;
  if (kind == TRI_WEIGHT_AT) {
    mx = static_cast<int64_t>(v[4]) + (s.left - passed.left);
    my = static_cast<int64_t>(v[5]) + (s.top - passed.top);
  }
  // Whatever the clips and the origin said, read and write only inside the
  // three surfaces: the walk keeps the part that all three cover.
  const int64_t ox = d.left - s.left, oy = d.top - s.top, kx = mx - s.left, ky = my - s.top;
  const BltRect walk{Max(Max(s.left, 0), Max(-ox, -kx)), Max(Max(s.top, 0), Max(-oy, -ky)),
                     Min(Min(s.right, src->width), Min(dst->width - ox, mask->width - kx)),
                     Min(Min(s.bottom, src->height), Min(dst->height - oy, mask->height - ky))};
  if (BLTempty(walk)) return 1;

  const BltSettings st = BLTcallSettings(toneOffsets, colourKey);
  const int16_t w[4] = {Low16(v[0]), Low16(v[1]), Low16(v[2]), Low16(v[3])};
  const int32_t lo = v[4], hi = v[5], top = v[6];
  // Shared buffers take the in-order scalar walk, as do the comparisons
  // with the scalar path.
  const int32_t apart = !BLTsameBuffer(src, dst) && !BLTsameBuffer(mask, dst) && !BLTscalarPath();
  const TriRowFn weighted = apart ? TriRowFast(st) : TriRowFor(st);
  const BltRowFn kernel = BLTrowKernel(st);
  for (int64_t y = walk.top; y < walk.bottom; ++y) {
    const uint32_t* sp = BLTpixel(src, walk.left, y);
    const uint32_t* mp = BLTpixel(mask, walk.left + kx, y + ky);
    uint32_t* dp = BLTpixel(dst, walk.left + ox, y + oy);
    // In order, each pixel read just before its destination is written, so
    // surfaces that share one buffer give the formulas' own result.
    if (kind != TRI_BAND) {
      weighted(dp, sp, mp, walk.right - walk.left, w, st);
      continue;
    }
    if (!apart) {
      for (int64_t i = 0; i < walk.right - walk.left; ++i) {
        const int32_t m = BLTmaskValue(mp[i], w);
        if ((lo <= m && m < hi) || m >= top) dp[i] = BLTpixelRef(sp[i], dp[i], st);
      }
      continue;
    }
    // Apart: the 1:1 kernel draws a chunk into a copy of the destination,
    // and the pixels inside the band take its result.
    for (int64_t c = 0; c < walk.right - walk.left; c += kChunk) {
      const int32_t n = static_cast<int32_t>(Min(kChunk, walk.right - walk.left - c));
      uint32_t tmp[kChunk];
      for (int32_t i = 0; i < n; ++i) tmp[i] = dp[c + i];
      kernel(tmp, sp + c, n, st);
      for (int32_t i = 0; i < n; ++i) {
        const int32_t m = BLTmaskValue(mp[c + i], w);
        const uint32_t take = 0u - static_cast<uint32_t>((lo <= m && m < hi) | (m >= top));
        dp[c + i] = (tmp[i] & take) | (dp[c + i] & ~take);
      }
    }
  }
  return 1;
}

}  // namespace

int32_t BLTmaskValue(uint32_t m, const int16_t w[4]) {
  int32_t sum = static_cast<int16_t>(Chan(m, 0) * w[0]);
  sum = Sat16(sum + static_cast<int16_t>(Chan(m, 1) * w[1]));
  sum = Sat16(sum + static_cast<int16_t>(Chan(m, 2) * w[2]));
  sum = Sat16(sum + w[3]);
  return Clamp255(sum);
}

uint32_t BLTtriPixel(uint32_t s, uint32_t d, int32_t m, const BltSettings& st) {
  if (st.keyed && s == st.key) return d;
  if (st.tone < 255) s = BLTtonePixel(s, st);
  const int32_t A = st.alpha + 1;
  const int32_t a = st.srcAlphaOff ? BLTscaleWeight(m, A) : BLTscaleWeight(BLTscaleWeight(Chan(s, 3), m), A);
  return BLTcombineAt(s, d, a, st.mode);
}

int32_t BLTtriBlend(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                    SurfRect* srcRect, const SurfRect* srcClip, const int32_t*, int32_t extValue0, int32_t, int32_t,
                    const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  return TriBlend(TRI_WEIGHT, dstSurf, dstRect, dstClip, srcSurf, srcRect, srcClip, extValue0, extValues,
                  toneOffsets, colourKey);
}

int32_t BLTtriBlend2(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                     SurfRect* srcRect, const SurfRect* srcClip, const int32_t*, int32_t extValue0, int32_t, int32_t,
                     const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  return TriBlend(TRI_BAND, dstSurf, dstRect, dstClip, srcSurf, srcRect, srcClip, extValue0, extValues,
                  toneOffsets, colourKey);
}

int32_t BLTtriBlend3(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                     SurfRect* srcRect, const SurfRect* srcClip, const int32_t*, int32_t extValue0, int32_t, int32_t,
                     const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  return TriBlend(TRI_WEIGHT_AT, dstSurf, dstRect, dstClip, srcSurf, srcRect, srcClip, extValue0, extValues,
                  toneOffsets, colourKey);
}
