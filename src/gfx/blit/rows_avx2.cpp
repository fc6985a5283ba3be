// The AVX2 kernels: the same loops eight pixels a register. This file is
// compiled for AVX2; its code runs only when the processor reports it.
#include <immintrin.h>

#include "gfx/blit/rows.h"
#include "gfx/blit/rows_impl.h"

namespace {

// Supplies the register type and operations from which the shared kernel template builds its
// loops. Byte unpacking and packing work within each 128-bit half: unpacklo8 takes pixels 0, 1, 4
// and 5, unpackhi8 the others, and packus16 of the two restores the pixel order.
struct Avx2 {
  using Reg = __m256i;
  static constexpr int32_t kPixels = 8;
  // Unaligned access, so a row may start at any pixel.
  static Reg load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void store(uint32_t* p, Reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static Reg zero() { return _mm256_setzero_si256(); }
  static Reg set16(int16_t v) { return _mm256_set1_epi16(v); }
  static Reg set32(int32_t v) { return _mm256_set1_epi32(v); }
  // The first argument lands in the lowest lane, which is blue in an unpacked pixel, and the four
  // repeat for each pixel.
  static Reg set16x4(int16_t a, int16_t b, int16_t c, int16_t d) {
    return _mm256_setr_epi16(a, b, c, d, a, b, c, d, a, b, c, d, a, b, c, d);
  }
  static Reg unpacklo8(Reg a, Reg b) { return _mm256_unpacklo_epi8(a, b); }
  static Reg unpackhi8(Reg a, Reg b) { return _mm256_unpackhi_epi8(a, b); }
  // Reads the lanes as signed and clamps them to 0..255.
  static Reg packus16(Reg a, Reg b) { return _mm256_packus_epi16(a, b); }
  static Reg mulhiu16(Reg a, Reg b) { return _mm256_mulhi_epu16(a, b); }
  static Reg mullo16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
  static Reg add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
  static Reg sub16(Reg a, Reg b) { return _mm256_sub_epi16(a, b); }
  static Reg adds16(Reg a, Reg b) { return _mm256_adds_epi16(a, b); }
  static Reg subsu16(Reg a, Reg b) { return _mm256_subs_epu16(a, b); }
  static Reg addsu8(Reg a, Reg b) { return _mm256_adds_epu8(a, b); }
  static Reg subsu8(Reg a, Reg b) { return _mm256_subs_epu8(a, b); }
  static Reg min16(Reg a, Reg b) { return _mm256_min_epi16(a, b); }
  static Reg max16(Reg a, Reg b) { return _mm256_max_epi16(a, b); }
  static Reg slli16(Reg a, int n) { return _mm256_slli_epi16(a, n); }
  static Reg srli16(Reg a, int n) { return _mm256_srli_epi16(a, n); }
  static Reg and_(Reg a, Reg b) { return _mm256_and_si256(a, b); }
  static Reg or_(Reg a, Reg b) { return _mm256_or_si256(a, b); }
  // Inverts the first operand, not the second: (~a) & b.
  static Reg andnot(Reg a, Reg b) { return _mm256_andnot_si256(a, b); }
  static Reg cmpeq32(Reg a, Reg b) { return _mm256_cmpeq_epi32(a, b); }
  // Copies lane 3 of each unpacked pixel, its alpha, over all four of its lanes; one shuffle
  // serves each pixel of a half.
  static Reg alphaLanes(Reg x) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  }
};

}  // namespace

const BltRowFn* BLTavx2Rows() {
  // The processor is asked before the table is handed out, so a null result means another kernel
  // must be used.
  if (!__builtin_cpu_supports("avx2")) return nullptr;
  return bltkernel::Table<Avx2>::kRows;
}
