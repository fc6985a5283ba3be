// The colour fill row (effect kind 0): one colour from the effect record laid
// over the object's area, toned and composed by the object's alpha mode.
#include <emmintrin.h>

#include <algorithm>

#include "gfx/blit/blit.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/validate.h"

namespace {

int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }

using FillRowFn = void (*)(uint32_t* p, int64_t n, const int32_t wc[4], int32_t keepW);

// n pixels composed with the weighted colour wc: blend (modes 0 and 1) keeps
// W(D, keepW) of the destination, add and subtract take all of it.
template <int32_t Mode>
void FillRowRef(uint32_t* p, int64_t n, const int32_t wc[4], int32_t keepW) {
  const int32_t keep = (keepW + 1) >> 1;
  for (int64_t x = 0; x < n; ++x) {
    const uint32_t q = p[x];
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
      const int32_t qb = static_cast<int32_t>((q >> (8 * i)) & 0xFF);
      int32_t v;
      if constexpr (Mode == BLT_MODE_ADD) {
        v = wc[i] + qb;
      } else if constexpr (Mode == BLT_MODE_SUB) {
        v = qb - wc[i];
      } else {
        v = wc[i] + ((qb * keep) >> 7);
      }
      out |= static_cast<uint32_t>(Clamp255(v)) << (8 * i);
    }
    p[x] = out;
  }
}

// The same, four pixels at a time in 16-bit lanes: every intermediate fits
// (W(D, keepW) <= 255, the sums <= 510) and the pack clamps to 0..255.
template <int32_t Mode>
void FillRow(uint32_t* p, int64_t n, const int32_t wc[4], int32_t keepW) {
  if (BLTscalarPath()) {
    FillRowRef<Mode>(p, n, wc, keepW);
    return;
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i c = _mm_set_epi16(static_cast<int16_t>(wc[3]), static_cast<int16_t>(wc[2]),
                                  static_cast<int16_t>(wc[1]), static_cast<int16_t>(wc[0]),
                                  static_cast<int16_t>(wc[3]), static_cast<int16_t>(wc[2]),
                                  static_cast<int16_t>(wc[1]), static_cast<int16_t>(wc[0]));
  const __m128i keep = _mm_set1_epi16(static_cast<int16_t>((keepW + 1) >> 1));
  auto half = [&](__m128i q) {
    if constexpr (Mode == BLT_MODE_ADD) return _mm_add_epi16(c, q);
    else if constexpr (Mode == BLT_MODE_SUB) return _mm_sub_epi16(q, c);
    else return _mm_add_epi16(c, _mm_srli_epi16(_mm_mullo_epi16(q, keep), 7));
  };
  int64_t x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
    const __m128i lo = half(_mm_unpacklo_epi8(q, zero)), hi = half(_mm_unpackhi_epi8(q, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x), _mm_packus_epi16(lo, hi));
  }
  FillRowRef<Mode>(p + x, n - x, wc, keepW);
}

}  // namespace

int32_t BLTfill(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t, SurfRect* srcRect,
                const SurfRect*, const int32_t*, int32_t, int32_t, int32_t, const int32_t* extValues,
                const int32_t* toneOffsets, int32_t, uint32_t) {
  if (!dstRect || !srcRect) return 0;
  const BltRect s = BLTrect(*srcRect);
  BltRect d{dstRect->left, dstRect->top, dstRect->left + (s.right - s.left), dstRect->top + (s.bottom - s.top)};
  // A reversed (mirrored) source rectangle gives an empty fill.
  if (BLTempty(s)) return 1;
  BltRect unused = d;
  if (dstClip && !BLTclip(&unused, &d, BLTrect(*dstClip))) return 1;
  SurfRec* dst = BLTsurf(dstSurf);
  if (!dst) return 0;
  if (!BLTclip(&unused, &d, BLTbounds(dst))) return 1;

  // Settings of the draw object; the source-alpha bit and key do not apply.
  const BltSettings st = BLTcallSettings(toneOffsets, BLT_NO_KEY);
  const uint32_t colour = extValues ? static_cast<uint32_t>(extValues[0]) : 0u;
  int32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = static_cast<int32_t>((colour >> (8 * i)) & 0xFF);
  if (st.tone < 255) {
    const int32_t f = (st.tone + 1) >> 1;
    for (int i = 0; i < 3; ++i) c[i] = ((c[i] * f) >> 7) + st.toneOff[i];
    c[3] += st.toneOff[3];
  }
  // The renderer's offsets keep the toned colour in 0..255; other offsets
  // are held there so that the weighting stays defined.
  for (int32_t& v : c) v = Clamp255(v);
  const int32_t a = (c[3] * (st.alpha + 1)) >> 8;
  int32_t wc[4];
  for (int i = 0; i < 4; ++i) wc[i] = BLTweight(c[i], a);
  const int32_t keepW = 255 - a;

  const int64_t w = d.right - d.left;
  // One loop per mode, so that nothing is tested per pixel.
  const FillRowFn row = st.mode == BLT_MODE_ADD ? FillRow<BLT_MODE_ADD>
                        : st.mode == BLT_MODE_SUB ? FillRow<BLT_MODE_SUB>
                                                  : FillRow<BLT_MODE_BLEND>;
  for (int64_t y = d.top; y < d.bottom; ++y) row(BLTpixel(dst, d.left, y), w, wc, keepW);
  return 1;
}
