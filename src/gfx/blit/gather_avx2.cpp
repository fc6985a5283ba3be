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

// trunc(k * d / 16) in every lane, from ad = |d|: the walk's whole-pixel
// step k of 16 towards a point d away (k * ad below 2^31).
inline __m256i Step16(__m256i k, __m256i ad, __m256i d) {
  return _mm256_sign_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(k, ad), 4), d);
}

// Byte offsets of the samples k (lanes) of a cell scanline that walks from
// the point (x, y) by d = (dx, dy) over 16 steps. On this processor line a
// hardware gather beats picking the samples out of row loads, whose layout
// tests mispredict. The offsets are taken modulo 2^32: a clipped cell's
// first point may lie far outside the surface, its samples do not.
struct WarpWalk {
  __m256i at, dx, dy, adx, ady;
  WarpWalk(int32_t x, int32_t y, int32_t pitch, int32_t ddx, int32_t ddy)
      : at(_mm256_set1_epi32(static_cast<int32_t>(static_cast<int64_t>(y) * pitch + 4 * static_cast<int64_t>(x)))),
        dx(_mm256_set1_epi32(ddx)), dy(_mm256_set1_epi32(ddy)),
        adx(_mm256_abs_epi32(dx)), ady(_mm256_abs_epi32(dy)) {}
  __m256i Offsets(__m256i k, __m256i pitch) const {
    return _mm256_add_epi32(at, _mm256_add_epi32(_mm256_mullo_epi32(Step16(k, ady, dy), pitch),
                                                 _mm256_slli_epi32(Step16(k, adx, dx), 2)));
  }
};

void WarpGather(uint32_t* out, const uint8_t* pixels, int32_t pitch, const int32_t walk[6], int32_t k0, int32_t k1) {
  const int* base = reinterpret_cast<const int*>(pixels);
  const __m256i p = _mm256_set1_epi32(pitch);
  const WarpWalk w(walk[0], walk[3], pitch, walk[1] * walk[2], walk[4] * walk[5]);
  for (int32_t k = k0; k < k1; k += 8) {
    const __m256i kv = _mm256_add_epi32(_mm256_set1_epi32(k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i off = w.Offsets(kv, p);
    uint32_t* o = out + (k - k0);
    if (k + 8 <= k1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_i32gather_epi32(base, off, 1));
    } else {
      // Lanes past the end read and write nothing.
      const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(k1), kv);
      const __m256i v = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, off, in, 1);
      _mm256_maskstore_epi32(reinterpret_cast<int*>(o), in, v);
    }
  }
}

void WarpRow(uint32_t* out, const uint8_t* pixels, int32_t pitch, const int32_t* lx, const int32_t* ly, int32_t cells) {
  const int* base = reinterpret_cast<const int*>(pixels);
  const __m256i p = _mm256_set1_epi32(pitch);
  const __m256i first = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), second = _mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15);
  for (int32_t c = 0; c < cells; ++c, out += 16) {
    const WarpWalk w(lx[c], ly[c], pitch, lx[c + 1] - lx[c], ly[c + 1] - ly[c]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_i32gather_epi32(base, w.Offsets(first, p), 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), _mm256_i32gather_epi32(base, w.Offsets(second, p), 1));
  }
}

void WarpLines(const BltWarpLines& down, int32_t lines, int32_t v, const int32_t box[4], int32_t* x, int32_t* y,
               int32_t* in) {
  const __m256i k = _mm256_set1_epi32(v);
  const __m256i left = _mm256_set1_epi32(box[0] - 1), top = _mm256_set1_epi32(box[1] - 1);
  const __m256i right = _mm256_set1_epi32(box[2]), bottom = _mm256_set1_epi32(box[3]);
  const auto load = [](const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); };
  const auto store = [](int32_t* p, __m256i a) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a); };
  // Whole groups of eight: the arrays hold 256 entries.
  for (int32_t i = 0; i < lines; i += 8) {
    const __m256i dx = load(down.dx + i), dy = load(down.dy + i);
    const __m256i px = _mm256_add_epi32(load(down.x + i), Step16(k, _mm256_abs_epi32(dx), dx));
    const __m256i py = _mm256_add_epi32(load(down.y + i), Step16(k, _mm256_abs_epi32(dy), dy));
    store(x + i, px);
    store(y + i, py);
    store(in + i, _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(px, left), _mm256_cmpgt_epi32(right, px)),
                                   _mm256_and_si256(_mm256_cmpgt_epi32(py, top), _mm256_cmpgt_epi32(bottom, py))));
  }
}

}  // namespace

BltGatherFn BLTgatherAvx2() { return __builtin_cpu_supports("avx2") ? Gather : nullptr; }
BltWarpGatherFn BLTwarpGatherAvx2() { return __builtin_cpu_supports("avx2") ? WarpGather : nullptr; }
BltWarpRowFn BLTwarpRowAvx2() { return __builtin_cpu_supports("avx2") ? WarpRow : nullptr; }
BltWarpLinesFn BLTwarpLinesAvx2() { return __builtin_cpu_supports("avx2") ? WarpLines : nullptr; }
