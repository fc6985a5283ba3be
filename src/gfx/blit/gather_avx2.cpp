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

// Eight pixels of a row picked by rel (0..15 from row[0]).
inline __m256i Pick16(const uint8_t* row, __m256i rel, __m256i high) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 32));
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(a, rel), _mm256_permutevar8x32_epi32(b, rel), high);
}

// The samples k0 <= k < k1 of one cell scanline (see BltWarpGatherFn).
inline void WarpCell(uint32_t* out, const uint8_t* pixels, int32_t pitch, int32_t width, const int32_t walk[6],
                     int32_t k0, int32_t k1) {
  const __m256i ax = _mm256_set1_epi32(walk[1]), sx = _mm256_set1_epi32(walk[2]);
  const __m256i ay = _mm256_set1_epi32(walk[4]), sy = _mm256_set1_epi32(walk[5]);
  const __m256i x = _mm256_set1_epi32(walk[0]), y = _mm256_set1_epi32(walk[3]);
  const int* base = reinterpret_cast<const int*>(pixels);
  const auto at = [walk](int32_t k, int i) { return walk[i] + walk[i + 2] * ((k * walk[i + 1]) >> 4); };
  for (int32_t k = k0; k < k1; k += 8) {
    const __m256i kv = _mm256_add_epi32(_mm256_set1_epi32(k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i px = _mm256_add_epi32(x, _mm256_sign_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(kv, ax), 4), sx));
    const __m256i py = _mm256_add_epi32(y, _mm256_sign_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(kv, ay), 4), sy));
    uint32_t* o = out + (k - k0);
    if (k + 8 <= k1) {
      // The walks are monotonic: when the eight lie on at most two adjacent
      // rows within sixteen columns that the row holds, two loads a row and
      // permutes pick them.
      const int32_t xa = at(k, 0), xb = at(k + 7, 0), ya = at(k, 3), yb = at(k + 7, 3);
      const int32_t left = xa < xb ? xa : xb;
      if (left + 16 <= width && (xa > xb ? xa - xb : xb - xa) < 16 && (ya > yb ? ya - yb : yb - ya) <= 1) {
        const __m256i rel = _mm256_sub_epi32(px, _mm256_set1_epi32(left));
        const __m256i high = _mm256_cmpgt_epi32(rel, _mm256_set1_epi32(7));
        // Both rows are read even when they are one: no branch to mispredict.
        const __m256i v = Pick16(pixels + static_cast<int64_t>(ya) * pitch + 4 * static_cast<int64_t>(left), rel, high);
        const __m256i w = Pick16(pixels + static_cast<int64_t>(yb) * pitch + 4 * static_cast<int64_t>(left), rel, high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o),
                            _mm256_blendv_epi8(v, w, _mm256_cmpeq_epi32(py, _mm256_set1_epi32(yb))));
        continue;
      }
    }
    const __m256i at8 = _mm256_add_epi32(_mm256_mullo_epi32(py, _mm256_set1_epi32(pitch)), _mm256_slli_epi32(px, 2));
    if (k + 8 <= k1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_i32gather_epi32(base, at8, 1));
    } else {
      // Lanes past the end read and write nothing.
      const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(k1), kv);
      const __m256i v = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, at8, in, 1);
      _mm256_maskstore_epi32(reinterpret_cast<int*>(o), in, v);
    }
  }
}

void WarpGather(uint32_t* out, const uint8_t* pixels, int32_t pitch, int32_t width, const int32_t walk[6], int32_t k0,
                int32_t k1) {
  WarpCell(out, pixels, pitch, width, walk, k0, k1);
}

void WarpRow(uint32_t* out, const uint8_t* pixels, int32_t pitch, int32_t width, const int32_t* lx, const int32_t* ly,
             int32_t cells) {
  for (int32_t c = 0; c < cells; ++c, out += 16) {
    const int32_t x = lx[c], y = ly[c], dx = lx[c + 1] - x, dy = ly[c + 1] - y;
    const int32_t walk[6] = {x, dx < 0 ? -dx : dx, dx < 0 ? -1 : 1, y, dy < 0 ? -dy : dy, dy < 0 ? -1 : 1};
    WarpCell(out, pixels, pitch, width, walk, 0, 16);
  }
}

}  // namespace

BltGatherFn BLTgatherAvx2() { return __builtin_cpu_supports("avx2") ? Gather : nullptr; }
BltWarpGatherFn BLTwarpGatherAvx2() { return __builtin_cpu_supports("avx2") ? WarpGather : nullptr; }
BltWarpRowFn BLTwarpRowAvx2() { return __builtin_cpu_supports("avx2") ? WarpRow : nullptr; }
