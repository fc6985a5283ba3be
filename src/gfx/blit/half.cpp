// The half-size row (effect kind 17): each destination pixel averages a 2x2
// source block, keyed samples replaced by the old destination pixel. Message
// text drawn at twice its size comes out smoothed.
#include <emmintrin.h>

#include <algorithm>

#include "gfx/blit/blit.h"
#include "gfx/blit/half.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/validate.h"
#include "text/text.h"


namespace {

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int64_t FloorDiv2(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Keyed samples take the destination pixel of their block.
inline __m128i Unkey(__m128i v, __m128i key, __m128i dest) {
  const __m128i m = _mm_cmpeq_epi32(v, key);
  return _mm_or_si128(_mm_and_si128(m, dest), _mm_andnot_si128(m, v));
}

// Four destination pixels from two rows of eight source pixels, each byte
// floor((a + b + c + d) / 4) from byte averages, exactly. With A and C the
// rounded-up averages of the column pairs (a, b) and (c, d), x and y the low
// bits of a + b and c + d, and S = A + C, the sum is 2S - x - y: where x and
// y are clear the result is floor(S / 2), otherwise floor((2S - 1) / 4) or
// floor((2S - 2) / 4), both ceil(S / 2) - 1. So it is round-up-average(A, C)
// less one where x, y or S is odd (never below zero: A = C = 0 only when
// all four are 0).
template <bool Keyed>
inline void HalfFour(uint32_t* d, const uint32_t* r0, const uint32_t* r1, __m128i key) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i ones = _mm_set1_epi8(1);
  __m128i a0 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r0)), opaque);
  __m128i a1 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 4)), opaque);
  __m128i b0 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r1)), opaque);
  __m128i b1 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 4)), opaque);
  if (Keyed) {
    // The destination is read only where a sample matches the key.
    const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(a0, key), _mm_cmpeq_epi32(a1, key)),
                                   _mm_or_si128(_mm_cmpeq_epi32(b0, key), _mm_cmpeq_epi32(b1, key)));
    if (_mm_movemask_epi8(m)) {
      const __m128i dd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
      const __m128i dlo = _mm_unpacklo_epi32(dd, dd), dhi = _mm_unpackhi_epi32(dd, dd);
      a0 = Unkey(a0, key, dlo);
      b0 = Unkey(b0, key, dlo);
      a1 = Unkey(a1, key, dhi);
      b1 = Unkey(b1, key, dhi);
    }
  }
  const __m128 c0 = _mm_castsi128_ps(_mm_avg_epu8(a0, b0)), c1 = _mm_castsi128_ps(_mm_avg_epu8(a1, b1));
  const __m128 x0 = _mm_castsi128_ps(_mm_xor_si128(a0, b0)), x1 = _mm_castsi128_ps(_mm_xor_si128(a1, b1));
  const __m128i l = _mm_castps_si128(_mm_shuffle_ps(c0, c1, 0x88));
  const __m128i r = _mm_castps_si128(_mm_shuffle_ps(c0, c1, 0xDD));
  const __m128i odd = _mm_or_si128(_mm_castps_si128(_mm_shuffle_ps(x0, x1, 0x88)),
                                   _mm_castps_si128(_mm_shuffle_ps(x0, x1, 0xDD)));
  const __m128i less = _mm_and_si128(_mm_or_si128(odd, _mm_xor_si128(l, r)), ones);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_sub_epi8(_mm_avg_epu8(l, r), less));
}

template <bool Keyed>
int32_t HalfRun(uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, __m128i key) {
  int32_t p = 0;
  for (; p + 4 <= n; p += 4) {
    // The two source rows stream from far caches or memory: ask for them
    // 2 KB ahead (a prefetch past the rows is harmless).
    _mm_prefetch(reinterpret_cast<const char*>(r0 + 2 * p + 512), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(r1 + 2 * p + 512), _MM_HINT_T0);
    HalfFour<Keyed>(dst + p, r0 + 2 * p, r1 + 2 * p, key);
  }
  return p;
}

}  // namespace

uint32_t BLThalfPixel(uint32_t s00, uint32_t s01, uint32_t s10, uint32_t s11, uint32_t d, uint32_t key) {
  const uint32_t s[4] = {s00 | 0xFF000000u, s01 | 0xFF000000u, s10 | 0xFF000000u, s11 | 0xFF000000u};
  uint32_t sum[4] = {0, 0, 0, 0};
  int32_t kept = 0;
  for (uint32_t v : s) {
    if (v == key) continue;
    ++kept;
    for (int i = 0; i < 4; ++i) sum[i] += (v >> (8 * i)) & 0xFF;
  }
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    out |= ((sum[i] + static_cast<uint32_t>(4 - kept) * ((d >> (8 * i)) & 0xFF)) >> 2) << (8 * i);
  }
  return out;
}

void BLThalfRowRef(uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, uint32_t key) {
  for (int32_t p = 0; p < n; ++p) dst[p] = BLThalfPixel(r0[2 * p], r0[2 * p + 1], r1[2 * p], r1[2 * p + 1], dst[p], key);
}

namespace {

// The SSE2 loops after a wide kernel's leading part, then the scalar tail.
void HalfRowFrom(int32_t p, uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, uint32_t key,
                 int32_t keyed) {
  const __m128i k = _mm_set1_epi32(static_cast<int32_t>(key));
  dst += p, r0 += 2 * p, r1 += 2 * p, n -= p;
  p = keyed ? HalfRun<true>(dst, r0, r1, n, k) : HalfRun<false>(dst, r0, r1, n, k);
  if (p < n) BLThalfRowRef(dst + p, r0 + 2 * p, r1 + 2 * p, n - p, key);
}

// A key whose alpha byte is not 255 never matches a sample.
int32_t Keyed(uint32_t key) { return key != BLT_NO_KEY && (key >> 24) == 0xFF; }

}  // namespace

void BLThalfRowSse2(uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, uint32_t key) {
  HalfRowFrom(0, dst, r0, r1, n, key, Keyed(key));
}

void BLThalfRow(uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, uint32_t key) {
  if (BLTscalarPath()) {
    BLThalfRowRef(dst, r0, r1, n, key);
    return;
  }
  static const BltHalfRunFn wide = BLThalfAvx2();
  const int32_t keyed = Keyed(key);
  HalfRowFrom(wide ? wide(dst, r0, r1, n, key, keyed) : 0, dst, r0, r1, n, key, keyed);
}

int32_t BLThalf(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey) {
  if (!dstRect || !srcRect) return 0;
  const BltRect s = BLTrect(*srcRect);
  const int64_t w2 = (s.right - s.left) / 2, h2 = (s.bottom - s.top) / 2;
  BltRect d{dstRect->left, dstRect->top, dstRect->left + w2, dstRect->top + h2};
  if (SmoothOffNow != 0) {
    SurfRect quarterDst{dstRect->left, dstRect->top, Clamp32(d.right), Clamp32(d.bottom)};
    SurfRect quarterSrc{srcRect->left, srcRect->top, Clamp32(s.left + w2), Clamp32(s.top + h2)};
    return BLTgeneric(dstSurf, &quarterDst, dstClip, dstWeights, srcSurf, &quarterSrc, srcClip, srcWeights, extValue0,
                      reserved10, reserved11, extValues, toneOffsets, reserved14, colourKey);
  }
  if (BLTempty(d)) return 1;
  BltRect h{0, 0, w2, h2};
  if (dstClip && !BLTclip(&h, &d, BLTrect(*dstClip))) return 1;
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  if (!src || !dst) return 0;
  if (!BLTclip(&h, &d, BLTbounds(dst))) return 1;
  // Only blocks that lie wholly inside the source surface (and its clip) are
  // read: block p covers source columns s.left + 2p and s.left + 2p + 1.
  BltRect sc = BLTbounds(src);
  if (srcClip) {
    const BltRect c = BLTrect(*srcClip);
    sc = BltRect{std::max(sc.left, c.left), std::max(sc.top, c.top), std::min(sc.right, c.right),
                 std::min(sc.bottom, c.bottom)};
  }
  const BltRect blocks{-FloorDiv2(s.left - sc.left), -FloorDiv2(s.top - sc.top), FloorDiv2(sc.right - s.left),
                       FloorDiv2(sc.bottom - s.top)};
  if (!BLTclip(&d, &h, blocks)) return 1;

  const int32_t n = static_cast<int32_t>(h.right - h.left);
  const int32_t same = BLTsameBuffer(src, dst);
  for (int64_t q = h.top; q < h.bottom; ++q) {
    uint32_t* drow = BLTpixel(dst, d.left, d.top + (q - h.top));
    const uint32_t* r0 = BLTpixel(src, s.left + 2 * h.left, s.top + 2 * q);
    const uint32_t* r1 = BLTpixel(src, s.left + 2 * h.left, s.top + 2 * q + 1);
    if (same) {
      BLThalfRowRef(drow, r0, r1, n, colourKey);
    } else {
      BLThalfRow(drow, r0, r1, n, colourKey);
    }
  }
  return 1;
}
