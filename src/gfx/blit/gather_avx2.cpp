// The scaled rows' gather eight pixels a register. This file is compiled for
// AVX2; its code runs only when the processor reports it.
#include <immintrin.h>

#include "gfx/blit/gather.h"

namespace {

void Gather(uint32_t* out, const uint32_t* row, const int32_t* xs, int32_t w, int32_t width) {
  int32_t i = 0;
  for (; i + 8 <= w; i += 8) {
    const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xs + i));
    const int32_t base = xs[i] < xs[i + 7] ? xs[i] : xs[i + 7];
    const __m256i rel = _mm256_sub_epi32(idx, _mm256_set1_epi32(base));
    // Every index within base .. base + 7, and those pixels inside the row.
    const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), rel),
                                            _mm256_cmpgt_epi32(rel, _mm256_set1_epi32(7)));
    if (base >= 0 && base + 8 <= width && _mm256_testz_si256(outside, outside)) {
      const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permutevar8x32_epi32(px, rel));
    } else {
      for (int32_t k = i; k < i + 8; ++k) out[k] = row[xs[k]];
    }
  }
  for (; i < w; ++i) out[i] = row[xs[i]];
}

}  // namespace

BltGatherFn BLTgatherAvx2() { return __builtin_cpu_supports("avx2") ? Gather : nullptr; }
