// SSE2 kernels of the blit rows. A pixel's four bytes are widened to 16-bit
// lanes; every product stays below 2^16, so the low halves of the 16-bit
// multiplies are exact. The two terms of a blend are truncated separately.
#include <emmintrin.h>

#include <cstring>

#include "gfx/blit/rows.h"

namespace {

int32_t g_scalarPath = 0;

// Broadcast each pixel's alpha lane (3 and 7) over its four lanes.
inline __m128i AlphaLanes(__m128i x) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

struct Consts {
  __m128i toneF, toneOff, ks, kd, alpha1, key;
};

template <int KEY, int SAOFF, int MODE, int TONE>
inline __m128i Half(__m128i s, __m128i d, const Consts& c) {
  const __m128i zero = _mm_setzero_si128();
  if (TONE) {
    s = _mm_adds_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, c.toneF), 7), c.toneOff);
    s = _mm_min_epi16(_mm_max_epi16(s, zero), _mm_set1_epi16(255));
  }
  if (MODE == BLT_MODE_PLAIN && SAOFF) return s;
  __m128i ks, kd;
  if (SAOFF) {
    ks = c.ks;
    kd = c.kd;
  } else {
    __m128i a = AlphaLanes(s);
    if (MODE != BLT_MODE_PLAIN) {
      a = _mm_srli_epi16(_mm_subs_epu16(_mm_mullo_epi16(a, c.alpha1), _mm_set1_epi16(1)), 8);
    }
    const __m128i one = _mm_set1_epi16(1);
    ks = _mm_srli_epi16(_mm_add_epi16(a, one), 1);
    kd = _mm_srli_epi16(_mm_sub_epi16(_mm_set1_epi16(256), a), 1);
  }
  const __m128i ws = _mm_srli_epi16(_mm_mullo_epi16(s, ks), 7);
  if (MODE == BLT_MODE_ADD) return _mm_add_epi16(ws, d);
  if (MODE == BLT_MODE_SUB) return _mm_sub_epi16(d, ws);
  return _mm_add_epi16(ws, _mm_srli_epi16(_mm_mullo_epi16(d, kd), 7));
}

template <int KEY, int SAOFF, int MODE, int TONE>
void Row(uint32_t* dst, const uint32_t* src, int32_t n, const BltSettings& st) {
  if (!KEY && SAOFF && MODE == BLT_MODE_PLAIN && !TONE) {
    std::memcpy(dst, src, static_cast<size_t>(n) * 4);
    return;
  }
  Consts c;
  const int16_t f = static_cast<int16_t>((st.tone + 1) >> 1);
  c.toneF = _mm_setr_epi16(f, f, f, 128, f, f, f, 128);
  c.toneOff = _mm_setr_epi16(st.toneOff[0], st.toneOff[1], st.toneOff[2], st.toneOff[3], st.toneOff[0],
                             st.toneOff[1], st.toneOff[2], st.toneOff[3]);
  c.ks = _mm_set1_epi16(static_cast<int16_t>((st.alpha + 1) >> 1));
  c.kd = _mm_set1_epi16(static_cast<int16_t>((256 - st.alpha) >> 1));
  c.alpha1 = _mm_set1_epi16(static_cast<int16_t>(st.alpha + 1));
  c.key = _mm_set1_epi32(static_cast<int32_t>(st.key));
  const __m128i zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i out;
    if (!TONE && SAOFF && MODE == BLT_MODE_PLAIN) {
      out = s;
    } else {
      const __m128i lo = Half<KEY, SAOFF, MODE, TONE>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), c);
      const __m128i hi = Half<KEY, SAOFF, MODE, TONE>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), c);
      out = _mm_packus_epi16(lo, hi);
    }
    if (KEY) {
      const __m128i m = _mm_cmpeq_epi32(s, c.key);
      out = _mm_or_si128(_mm_and_si128(m, d), _mm_andnot_si128(m, out));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  if (i < n) BLTrowRef(dst + i, src + i, n - i, st);
}

#define VLMR_ROWS_TONE(K, A, M) Row<K, A, M, 0>, Row<K, A, M, 1>
#define VLMR_ROWS_MODE(K, A) VLMR_ROWS_TONE(K, A, 0), VLMR_ROWS_TONE(K, A, 1), VLMR_ROWS_TONE(K, A, 2), VLMR_ROWS_TONE(K, A, 3)
#define VLMR_ROWS_ALPHA(K) VLMR_ROWS_MODE(K, 0), VLMR_ROWS_MODE(K, 1)

// Indexed by BLTvariant: key × 16 + source-alpha bit × 8 + mode × 2 + tone.
const BltRowFn kKernels[32] = {VLMR_ROWS_ALPHA(0), VLMR_ROWS_ALPHA(1)};

#undef VLMR_ROWS_ALPHA
#undef VLMR_ROWS_MODE
#undef VLMR_ROWS_TONE

}  // namespace

int32_t BLTvariant(const BltSettings& st) {
  return (st.keyed ? 16 : 0) + (st.srcAlphaOff ? 8 : 0) + st.mode * 2 + (st.tone < 255 ? 1 : 0);
}

BltRowFn BLTrowKernel(const BltSettings& st) {
  if (g_scalarPath) return BLTrowRef;
  return kKernels[BLTvariant(st)];
}

void BLTsetScalarPath(int32_t on) { g_scalarPath = on ? 1 : 0; }

int32_t BLTscalarPath() { return g_scalarPath; }
