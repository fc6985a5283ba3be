// The half-size row eight destination pixels a register. This file is
// compiled for AVX2; its code runs only when the processor reports it.
#include <immintrin.h>

#include "gfx/blit/half.h"

namespace {

inline __m256i Unkey(__m256i v, __m256i key, __m256i dest) {
  return _mm256_blendv_epi8(v, dest, _mm256_cmpeq_epi32(v, key));
}

// Four destination pixels in 16-bit lanes, in the order 0, 1 | 2, 3 of the
// two 128-bit halves, from eight samples of each of two rows.
template <bool Keyed>
inline __m256i SumFour(const uint32_t* r0, const uint32_t* r1, __m256i key, __m256i dup) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m256i zero = _mm256_setzero_si256();
  __m256i a = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0)), opaque);
  __m256i b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1)), opaque);
  if (Keyed) {
    a = Unkey(a, key, dup);
    b = Unkey(b, key, dup);
  }
  const __m256i lo = _mm256_add_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero));
  const __m256i hi = _mm256_add_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero));
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_unpacklo_epi64(lo, hi), _mm256_unpackhi_epi64(lo, hi)), 2);
}

template <bool Keyed>
int32_t Run(uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, uint32_t key) {
  const __m256i k = _mm256_set1_epi32(static_cast<int32_t>(key));
  const __m256i first = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3), second = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
  int32_t p = 0;
  for (; p + 8 <= n; p += 8) {
    __m256i dlo = _mm256_setzero_si256(), dhi = dlo;
    if (Keyed) {
      const __m256i dd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + p));
      dlo = _mm256_permutevar8x32_epi32(dd, first);
      dhi = _mm256_permutevar8x32_epi32(dd, second);
    }
    const __m256i a = SumFour<Keyed>(r0 + 2 * p, r1 + 2 * p, k, dlo);
    const __m256i b = SumFour<Keyed>(r0 + 2 * p + 8, r1 + 2 * p + 8, k, dhi);
    // The pack leaves the pairs as 0 1 4 5 | 2 3 6 7.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + p), packed);
  }
  return p;
}

int32_t RunAvx2(uint32_t* dst, const uint32_t* r0, const uint32_t* r1, int32_t n, uint32_t key, int32_t keyed) {
  return keyed ? Run<true>(dst, r0, r1, n, key) : Run<false>(dst, r0, r1, n, key);
}

}  // namespace

BltHalfRunFn BLThalfAvx2() { return __builtin_cpu_supports("avx2") ? RunAvx2 : nullptr; }
