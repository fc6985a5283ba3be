// The smoothing row eight source rows at a time, one row a 32-bit lane: the
// recursion runs along the rows, so lanes of different rows never wait on
// each other. Every step is the scalar row's integer arithmetic. This file is
// compiled for AVX2; its code runs only when the processor reports it.
#include <immintrin.h>

#include <algorithm>

#include "gfx/blit/filter.h"

namespace {

using V = __m256i;

struct Chans {
  V c[4];  // blue, green, red, alpha of eight rows
};

inline V Set(int32_t v) { return _mm256_set1_epi32(v); }
inline V Mul(V a, V b) { return _mm256_mullo_epi32(a, b); }
inline V Clamp(V v, int32_t lo, int32_t hi) { return _mm256_min_epi32(_mm256_max_epi32(v, Set(lo)), Set(hi)); }

// Column j of the block: the pixel of each row (rows past the block repeat
// its last row; their results are never stored).
inline V Column(const uint32_t* base, V offsets, int64_t j) {
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base + j), offsets, 1);
}

inline V Chan(V px, int i) { return _mm256_and_si256(_mm256_srli_epi32(px, 8 * i), Set(0xFF)); }

inline void Start(Chans* a, V px) {
  for (int i = 0; i < 4; ++i) a->c[i] = _mm256_slli_epi32(Chan(px, i), 11);
}

// Keeps k/2048 of the running value and takes (2048 - k)/2048 of the pixel.
inline void Step(Chans* a, V k, V rest, V px) {
  for (int i = 0; i < 4; ++i) a->c[i] = _mm256_add_epi32(_mm256_srai_epi32(Mul(k, a->c[i]), 11), Mul(Chan(px, i), rest));
}

inline void Put(Chans* buf, int64_t j, const Chans& a) { buf[j] = a; }

// The passes of the scalar row for eight rows: b1 (and b2 for the two-sided
// filter) in the same places.
void Passes(Chans* b1, Chans* b2, const uint32_t* s, V offs, int32_t w, int32_t k1, int32_t k2) {
  const V K1 = Set(k1), R1 = Set(2048 - k1), K2 = Set(k2), R2 = Set(2048 - k2);
  Chans a;
  if (k1 > 0 && k2 > 0) {
    const int32_t p = std::min(BLTfilterLead[k1], w - 1), q = std::min(BLTfilterLead[k2], w - 1);
    Start(&a, Column(s, offs, 0));
    for (int32_t j = p; j < w; ++j) {
      Step(&a, K1, R1, Column(s, offs, j));
      Put(b1, j - p, a);
    }
    const V last = Column(s, offs, w - 1), first = Column(s, offs, 0);
    for (int32_t j = w - p; j < w; ++j) {
      Step(&a, K1, R1, last);
      Put(b1, j, a);
    }
    Start(&a, last);
    for (int32_t j = w - 1 - q; j >= 0; --j) {
      Step(&a, K2, R2, Column(s, offs, j));
      Put(b2, j + q, a);
    }
    for (int32_t j = q - 1; j >= 0; --j) {
      Step(&a, K2, R2, first);
      Put(b2, j, a);
    }
  } else if (k1 > 0) {
    Start(&a, Column(s, offs, 0));
    for (int32_t j = 0; j < w; ++j) {
      Step(&a, K1, R1, Column(s, offs, j));
      Put(b1, j, a);
    }
  } else {
    Start(&a, Column(s, offs, w - 1));
    for (int32_t j = w - 1; j >= 0; --j) {
      Step(&a, K2, R2, Column(s, offs, j));
      Put(b1, j, a);
    }
  }
}

// The output stage of the scalar row on eight rows of one column.
template <int32_t Mode, int32_t AlphaOff, int32_t Toned>
inline V Output(Chans f, V d, const BltSettings& st) {
  V* c = f.c;
  if (AlphaOff) c[3] = Set(255);
  if (Toned) {
    const V t = Set((st.tone + 1) >> 1);
    for (int i = 0; i < 3; ++i)
      c[i] = Clamp(_mm256_add_epi32(_mm256_srai_epi32(Mul(c[i], t), 7), Set(st.toneOff[i])), -32768, 32767);
    c[3] = Clamp(_mm256_add_epi32(c[3], Set(st.toneOff[3])), -32768, 32767);
  }
  // The alpha product is a 16-bit lane shifted down logically.
  const V e = AlphaOff ? Set(st.alpha)
                       : _mm256_srli_epi32(_mm256_and_si256(Mul(c[3], Set(st.alpha + 1)), Set(0xFFFF)), 8);
  const V ks = _mm256_srai_epi32(_mm256_add_epi32(e, Set(1)), 1);
  const V kd = _mm256_srai_epi32(_mm256_sub_epi32(Set(256), e), 1);
  V out = _mm256_setzero_si256();
  for (int i = 0; i < 4; ++i) {
    const V dc = Chan(d, i);
    const V ws = Clamp(_mm256_srai_epi32(Mul(c[i], ks), 7), -32768, 32767);
    V v;
    if (Mode == BLT_MODE_ADD) {
      v = _mm256_add_epi32(ws, dc);
    } else if (Mode == BLT_MODE_SUB) {
      v = _mm256_sub_epi32(dc, ws);
    } else {
      v = _mm256_add_epi32(ws, _mm256_srai_epi32(Mul(dc, kd), 7));
    }
    // Saturating to 16 bits and then to 0..255 is saturating to 0..255.
    out = _mm256_or_si256(out, _mm256_slli_epi32(Clamp(v, 0, 255), 8 * i));
  }
  return out;
}

template <int32_t Mode, int32_t AlphaOff, int32_t Toned>
void Block(const BltFilterBlock& b, const BltSettings& st) {
  alignas(32) int32_t lanes[8];
  for (int r = 0; r < 8; ++r) lanes[r] = static_cast<int32_t>(std::min(r, b.rows - 1));
  const V rowNo = _mm256_load_si256(reinterpret_cast<const V*>(lanes));
  const V srcOffs = Mul(rowNo, Set(b.srcPitch)), dstOffs = Mul(rowNo, Set(b.dstPitch));
  Chans* b1 = reinterpret_cast<Chans*>(b.scratch);
  Chans* b2 = b1 + b.width;
  Passes(b1, b2, b.src, srcOffs, b.width, b.k1, b.k2);
  const bool both = b.k1 > 0 && b.k2 > 0;
  alignas(32) uint32_t px[8];
  for (int32_t j = 0; j < b.width; ++j) {
    Chans f;
    for (int i = 0; i < 4; ++i)
      f.c[i] = both ? _mm256_srai_epi32(_mm256_add_epi32(b1[j].c[i], b2[j].c[i]), 12) : _mm256_srai_epi32(b1[j].c[i], 11);
    const V out = Output<Mode, AlphaOff, Toned>(f, Column(b.dst, dstOffs, j), st);
    _mm256_store_si256(reinterpret_cast<V*>(px), out);
    for (int r = 0; r < b.rows; ++r)
      *reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(b.dst + j) + static_cast<int64_t>(r) * b.dstPitch) =
          px[r];
  }
}

using BlockFn = void (*)(const BltFilterBlock&, const BltSettings&);

template <int32_t Mode>
BlockFn BlockFor(const BltSettings& st) {
  const int32_t toned = st.tone < 255;
  if (st.srcAlphaOff) return toned ? Block<Mode, 1, 1> : Block<Mode, 1, 0>;
  return toned ? Block<Mode, 0, 1> : Block<Mode, 0, 0>;
}

void RunBlock(const BltFilterBlock& b, const BltSettings& st) {
  const BlockFn fn = st.mode == BLT_MODE_ADD   ? BlockFor<BLT_MODE_ADD>(st)
                     : st.mode == BLT_MODE_SUB ? BlockFor<BLT_MODE_SUB>(st)
                                               : BlockFor<BLT_MODE_BLEND>(st);
  fn(b, st);
}

}  // namespace

BltFilterBlockFn BLTfilterAvx2() { return __builtin_cpu_supports("avx2") ? RunBlock : nullptr; }
