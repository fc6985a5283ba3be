// The SSE2 kernels (the x86-64 baseline) and the choice of kernel set.
#include <emmintrin.h>

#include "gfx/blit/rows.h"
#include "gfx/blit/rows_impl.h"

namespace {

// The operation set that the row templates take as V. Each name must keep the meaning the kernels
// rely on, including signedness, saturation and operand order.
struct Sse2 {
  using Reg = __m128i;
  static constexpr int32_t kPixels = 4;
  // Unaligned, since Row steps from whatever pixel the caller starts at; an aligned load could
  // fault.
  static Reg load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void store(uint32_t* p, Reg v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static Reg zero() { return _mm_setzero_si128(); }
  static Reg set16(int16_t v) { return _mm_set1_epi16(v); }
  static Reg set32(int32_t v) { return _mm_set1_epi32(v); }
  static Reg set16x4(int16_t a, int16_t b, int16_t c, int16_t d) { return _mm_setr_epi16(a, b, c, d, a, b, c, d); }
  // Half passes zero as a, so each byte of b lands in the high half of its lane, giving c << 8.
  static Reg unpacklo8(Reg a, Reg b) { return _mm_unpacklo_epi8(a, b); }
  static Reg unpackhi8(Reg a, Reg b) { return _mm_unpackhi_epi8(a, b); }
  static Reg packus16(Reg a, Reg b) { return _mm_packus_epi16(a, b); }
  static Reg mulhiu16(Reg a, Reg b) { return _mm_mulhi_epu16(a, b); }
  static Reg mullo16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
  static Reg add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
  static Reg sub16(Reg a, Reg b) { return _mm_sub_epi16(a, b); }
  // Signed saturation lets offsets be negative and keeps large sums from wrapping: 255 + 32767
  // stays 32767, which Half then clamps to 255.
  static Reg adds16(Reg a, Reg b) { return _mm_adds_epi16(a, b); }
  // Stops at 0: a zero alpha product less 1 would otherwise wrap to 65535 and shift down to 255.
  static Reg subsu16(Reg a, Reg b) { return _mm_subs_epu16(a, b); }
  static Reg addsu8(Reg a, Reg b) { return _mm_adds_epu8(a, b); }
  static Reg subsu8(Reg a, Reg b) { return _mm_subs_epu8(a, b); }
  static Reg min16(Reg a, Reg b) { return _mm_min_epi16(a, b); }
  static Reg max16(Reg a, Reg b) { return _mm_max_epi16(a, b); }
  static Reg slli16(Reg a, int n) { return _mm_slli_epi16(a, n); }
  static Reg srli16(Reg a, int n) { return _mm_srli_epi16(a, n); }
  static Reg and_(Reg a, Reg b) { return _mm_and_si128(a, b); }
  static Reg or_(Reg a, Reg b) { return _mm_or_si128(a, b); }
  // Complements a, not b, so Keyed must pass its mask first.
  static Reg andnot(Reg a, Reg b) { return _mm_andnot_si128(a, b); }
  static Reg cmpeq32(Reg a, Reg b) { return _mm_cmpeq_epi32(a, b); }
  // Copies lane 3 of each pixel over its four lanes; one shuffle handles the low pixel, the other
  // the high.
  static Reg alphaLanes(Reg x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  }
};

int32_t g_scalarPath = 0;

}  // namespace

// Must match the order of Table::kRows. Keyed, source alpha off, mode 2 and tone 255 give 16 + 8 +
// 4 + 0 = 28. A mode outside 0..3 would spill into the alpha bit.
int32_t BLTvariant(const BltSettings& st) {
  return (st.keyed ? 16 : 0) + (st.srcAlphaOff ? 8 : 0) + st.mode * 2 + (st.tone < 255 ? 1 : 0);
}

// Ignores the scalar switch and the AVX2 rows, so it yields the SSE2 row regardless of either.
BltRowFn BLTrowKernelSse2(const BltSettings& st) { return bltkernel::Table<Sse2>::kRows[BLTvariant(st)]; }

BltRowFn BLTrowKernel(const BltSettings& st) {
  if (g_scalarPath) return BLTrowRef;
  // Looked up once, on the first call that gets past the scalar test; a null result is kept too.
  // The scalar switch is read on every call and can still change.
  static const BltRowFn* const wide = BLTavx2Rows();
  if (wide) return wide[BLTvariant(st)];
  return BLTrowKernelSse2(st);
}

void BLTsetScalarPath(int32_t on) { g_scalarPath = on ? 1 : 0; }

int32_t BLTscalarPath() { return g_scalarPath; }
