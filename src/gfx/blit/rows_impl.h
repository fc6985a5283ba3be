// The row kernels, written once over a vector type V (SSE2: 4 pixels a
// register, AVX2: 8). Included only by the kernel files, each compiled for
// its own instruction set.
//
// A pixel's four bytes are widened to 16-bit lanes holding c << 8, so that
// one unsigned high multiply gives a weighting: W(c, w) = (c * k) >> 7 with
// k = (w + 1) >> 1 equals mulhi(c << 8, 2k). The destination factor of a
// blend is 128 - k, and each term is truncated on its own.
#pragma once
#include <cstdint>
#include <cstring>

#include "gfx/blit/pixel.h"

namespace bltkernel {

template <class V>
struct Consts {
  typename V::Reg toneF2, toneOff, ks2, kd2, alpha1, key, one, notOne, w256, max255, zero;
  explicit Consts(const BltSettings& st) {
    const int16_t f2 = static_cast<int16_t>(((st.tone + 1) >> 1) * 2);
    toneF2 = V::set16x4(f2, f2, f2, 256);
    toneOff = V::set16x4(st.toneOff[0], st.toneOff[1], st.toneOff[2], st.toneOff[3]);
    const int16_t k2 = static_cast<int16_t>((st.alpha + 1) & ~1);
    ks2 = V::set16(k2);
    kd2 = V::set16(static_cast<int16_t>(256 - k2));
    alpha1 = V::set16(static_cast<int16_t>(st.alpha + 1));
    key = V::set32(static_cast<int32_t>(st.key));
    one = V::set16(1);
    notOne = V::set16(static_cast<int16_t>(~1));
    w256 = V::set16(256);
    max255 = V::set16(255);
    zero = V::zero();
  }
};

// Half a register of pixels: s8 and d8 hold source and destination channels
// << 8. Returns the new channels (0..255 after the final saturating pack).
template <class V, int SAOFF, int MODE, int TONE>
inline typename V::Reg Half(typename V::Reg s8, typename V::Reg d8, const Consts<V>& c) {
  using R = typename V::Reg;
  R a;  // effective alpha per lane (SAOFF: unused)
  if (TONE) {
    R t = V::adds16(V::mulhiu16(s8, c.toneF2), c.toneOff);
    t = V::min16(V::max16(t, c.zero), c.max255);
    if (MODE == BLT_MODE_PLAIN && SAOFF) return t;
    if (!SAOFF) a = V::alphaLanes(t);
    s8 = V::slli16(t, 8);
  } else if (!SAOFF) {
    a = V::srli16(V::alphaLanes(s8), 8);
  }
  R ks2, kd2;
  if (SAOFF) {
    ks2 = c.ks2;
    kd2 = c.kd2;
  } else {
    if (MODE != BLT_MODE_PLAIN) a = V::srli16(V::subsu16(V::mullo16(a, c.alpha1), c.one), 8);
    ks2 = V::and_(V::add16(a, c.one), c.notOne);
    kd2 = V::sub16(c.w256, ks2);
  }
  const R ws = V::mulhiu16(s8, ks2);
  // Add and subtract return W(S, a) alone (0..255); the caller combines it
  // with the destination bytes by a saturating byte add or subtract.
  if (MODE == BLT_MODE_ADD || MODE == BLT_MODE_SUB) return ws;
  return V::add16(ws, V::mulhiu16(d8, kd2));
}

template <class V, int KEY>
inline typename V::Reg Keyed(typename V::Reg s, typename V::Reg d, typename V::Reg out, const Consts<V>& c) {
  if (!KEY) return out;
  const typename V::Reg m = V::cmpeq32(s, c.key);
  return V::or_(V::and_(m, d), V::andnot(m, out));
}

// One register of pixels.
template <class V, int KEY, int SAOFF, int MODE, int TONE>
inline void Pixels(uint32_t* dst, const uint32_t* src, const Consts<V>& c) {
  using R = typename V::Reg;
  const R s = V::load(src), d = V::load(dst);
  R out = s;
  if (TONE || !SAOFF || MODE != BLT_MODE_PLAIN) {
    const R lo = Half<V, SAOFF, MODE, TONE>(V::unpacklo8(c.zero, s), V::unpacklo8(c.zero, d), c);
    const R hi = Half<V, SAOFF, MODE, TONE>(V::unpackhi8(c.zero, s), V::unpackhi8(c.zero, d), c);
    out = V::packus16(lo, hi);
    if (MODE == BLT_MODE_ADD) out = V::addsu8(d, out);
    if (MODE == BLT_MODE_SUB) out = V::subsu8(d, out);
  }
  V::store(dst, Keyed<V, KEY>(s, d, out, c));
}

template <class V, int KEY, int SAOFF, int MODE, int TONE>
void Row(uint32_t* dst, const uint32_t* src, int32_t n, const BltSettings& st) {
  using R = typename V::Reg;
  constexpr int32_t P = V::kPixels;
  if (!KEY && SAOFF && MODE == BLT_MODE_PLAIN && !TONE) {
    std::memcpy(dst, src, static_cast<size_t>(n) * 4);
    return;
  }
  const Consts<V> c(st);
  int32_t i = 0;
  if (SAOFF && !TONE && (MODE == BLT_MODE_ADD || MODE == BLT_MODE_SUB) && st.alpha == 255) {
    // Full weight: W(S, 255) = S, a saturating byte add or subtract.
    for (; i + P <= n; i += P) {
      const R s = V::load(src + i), d = V::load(dst + i);
      const R out = MODE == BLT_MODE_ADD ? V::addsu8(d, s) : V::subsu8(d, s);
      V::store(dst + i, Keyed<V, KEY>(s, d, out, c));
    }
  } else {
    // Two registers a pass, so that the multiplies of one overlap the loads
    // and packs of the other.
    for (; i + 2 * P <= n; i += 2 * P) {
      Pixels<V, KEY, SAOFF, MODE, TONE>(dst + i, src + i, c);
      Pixels<V, KEY, SAOFF, MODE, TONE>(dst + i + P, src + i + P, c);
    }
    for (; i + P <= n; i += P) Pixels<V, KEY, SAOFF, MODE, TONE>(dst + i, src + i, c);
  }
  if (i < n) BLTrowRef(dst + i, src + i, n - i, st);
}

// The 32 instantiations in BLTvariant order: key x 16 + source-alpha bit x 8
// + mode x 2 + tone.
template <class V>
struct Table {
  using Fn = void (*)(uint32_t*, const uint32_t*, int32_t, const BltSettings&);
#define VLMR_K_TONE(K, A, M) Row<V, K, A, M, 0>, Row<V, K, A, M, 1>
#define VLMR_K_MODE(K, A) VLMR_K_TONE(K, A, 0), VLMR_K_TONE(K, A, 1), VLMR_K_TONE(K, A, 2), VLMR_K_TONE(K, A, 3)
#define VLMR_K_ALPHA(K) VLMR_K_MODE(K, 0), VLMR_K_MODE(K, 1)
  static constexpr Fn kRows[32] = {VLMR_K_ALPHA(0), VLMR_K_ALPHA(1)};
#undef VLMR_K_ALPHA
#undef VLMR_K_MODE
#undef VLMR_K_TONE
};

}  // namespace bltkernel
