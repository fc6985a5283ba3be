// The half-size row eight destination pixels a register. This file is
// compiled for AVX2; its code runs only when the processor reports it.
#include <immintrin.h>

#include "gfx/blit/half.h"

namespace {

inline __m256i Unkey(__m256i v, __m256i key, __m256i dest) {
  return _mm256_blendv_epi8(v, dest, _mm256_cmpeq_epi32(v, key));
}

// floor((a + b + c + d) / 4) of every byte from byte averages, exactly:
// with A and C the rounded-up averages of the two column pairs, the result
// is round-up-average(A, C) less one where either pair's sum or A + C is
// odd (see half.cpp).
template <bool Keyed>
inline __m256i HalfEight(const uint32_t* r0, const uint32_t* r1, __m256i key, const uint32_t* d) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m256i ones = _mm256_set1_epi8(1);
  __m256i a0 = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0)), opaque);
  __m256i a1 = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + 8)), opaque);
  __m256i b0 = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1)), opaque);
  __m256i b1 = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + 8)), opaque);
  if (Keyed) {
    // The destination is read only where a sample matches the key.
    const __m256i m = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi32(a0, key), _mm256_cmpeq_epi32(a1, key)),
                                      _mm256_or_si256(_mm256_cmpeq_epi32(b0, key), _mm256_cmpeq_epi32(b1, key)));
    if (!_mm256_testz_si256(m, m)) {
      const __m256i dd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
      const __m256i dlo = _mm256_permutevar8x32_epi32(dd, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
      const __m256i dhi = _mm256_permutevar8x32_epi32(dd, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
      a0 = Unkey(a0, key, dlo);
      b0 = Unkey(b0, key, dlo);
      a1 = Unkey(a1, key, dhi);
      b1 = Unkey(b1, key, dhi);
    }
  }
  // The column pairs' rounded-up averages and whether each sum was odd
  // (bit 0 of the xor).
  const __m256 c0 = _mm256_castsi256_ps(_mm256_avg_epu8(a0, b0)), c1 = _mm256_castsi256_ps(_mm256_avg_epu8(a1, b1));
  const __m256 x0 = _mm256_castsi256_ps(_mm256_xor_si256(a0, b0)), x1 = _mm256_castsi256_ps(_mm256_xor_si256(a1, b1));
  // Left and right columns of the blocks 0, 1, 4, 5 | 2, 3, 6, 7.
  const __m256i l = _mm256_castps_si256(_mm256_shuffle_ps(c0, c1, 0x88));
  const __m256i r = _mm256_castps_si256(_mm256_shuffle_ps(c0, c1, 0xDD));
  const __m256i odd = _mm256_or_si256(_mm256_castps_si256(_mm256_shuffle_ps(x0, x1, 0x88)),
                                      _mm256_castps_si256(_mm256_shuffle_ps(x0, x1, 0xDD)));
  const __m256i less = _mm256_and_si256(_mm256_or_si256(odd, _mm256_xor_si256(l, r)), ones);
  return _mm256_permute4x64_epi64(_mm256_sub_epi8(_mm256_avg_epu8(l, r), less), _MM_SHUFFLE(3, 1, 2, 0));
}

template <bool Keyed>
int32_t Run(uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, uint32_t key) {
  const __m256i k = _mm256_set1_epi32(static_cast<int32_t>(key));
  int32_t p = 0;
  for (; p + 8 <= n; p += 8) {
    // The two source rows stream from far caches or memory: ask for them
    // 2 KB ahead (a prefetch past the rows is harmless).
    _mm_prefetch(reinterpret_cast<const char*>(r0 + 2 * p + 512), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(r1 + 2 * p + 512), _MM_HINT_T0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + p), HalfEight<Keyed>(r0 + 2 * p, r1 + 2 * p, k, dst + p));
  }
  return p;
}

int32_t RunAvx2(uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, uint32_t key, int32_t keyed) {
  return keyed ? Run<true>(dst, r0, r1, n, key) : Run<false>(dst, r0, r1, n, key);
}

}  // namespace

BltHalfRunFn BLThalfAvx2() { return __builtin_cpu_supports("avx2") ? RunAvx2 : nullptr; }
