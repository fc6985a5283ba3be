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

// The 8 x 8 transpose of 32-bit pixels: rows in, columns out.
inline void Transpose(V m[8]) {
  V t[8], u[8];
  for (int i = 0; i < 4; ++i) {
    t[2 * i] = _mm256_unpacklo_epi32(m[2 * i], m[2 * i + 1]);
    t[2 * i + 1] = _mm256_unpackhi_epi32(m[2 * i], m[2 * i + 1]);
  }
  for (int h = 0; h < 2; ++h) {
    u[4 * h] = _mm256_unpacklo_epi64(t[4 * h], t[4 * h + 2]);
    u[4 * h + 1] = _mm256_unpackhi_epi64(t[4 * h], t[4 * h + 2]);
    u[4 * h + 2] = _mm256_unpacklo_epi64(t[4 * h + 1], t[4 * h + 3]);
    u[4 * h + 3] = _mm256_unpackhi_epi64(t[4 * h + 1], t[4 * h + 3]);
  }
  for (int i = 0; i < 4; ++i) {
    m[i] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x20);
    m[i + 4] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x31);
  }
}

// The rows of a block (rows past the block repeat its last row; their
// results are never stored).
struct Rows {
  const uint8_t* at[8];
  Rows(const uint32_t* base, int32_t pitch, int32_t rows) {
    for (int r = 0; r < 8; ++r)
      at[r] = reinterpret_cast<const uint8_t*>(base) + static_cast<int64_t>(std::min(r, rows - 1)) * pitch;
  }
  uint32_t px(int r, int64_t j) const { return reinterpret_cast<const uint32_t*>(at[r])[j]; }
};

// cols[j] = column j of the block, eight columns a transpose.
void LoadColumns(V* cols, const Rows& rows, int32_t w) {
  int32_t j = 0;
  for (; j + 8 <= w; j += 8) {
    V* m = cols + j;
    for (int r = 0; r < 8; ++r) m[r] = _mm256_loadu_si256(reinterpret_cast<const V*>(rows.at[r] + 4 * j));
    Transpose(m);
  }
  for (; j < w; ++j)
    cols[j] = _mm256_setr_epi32(static_cast<int32_t>(rows.px(0, j)), static_cast<int32_t>(rows.px(1, j)),
                                static_cast<int32_t>(rows.px(2, j)), static_cast<int32_t>(rows.px(3, j)),
                                static_cast<int32_t>(rows.px(4, j)), static_cast<int32_t>(rows.px(5, j)),
                                static_cast<int32_t>(rows.px(6, j)), static_cast<int32_t>(rows.px(7, j)));
}

// Writes the first `rows` lanes of cols[0..w-1] back as rows.
void StoreColumns(uint32_t* base, int32_t pitch, int32_t rows, V* cols, int32_t w) {
  auto row = [&](int r) { return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(base) + static_cast<int64_t>(r) * pitch); };
  int32_t j = 0;
  for (; j + 8 <= w; j += 8) {
    V* m = cols + j;
    Transpose(m);
    for (int r = 0; r < rows; ++r) _mm256_storeu_si256(reinterpret_cast<V*>(row(r) + j), m[r]);
  }
  alignas(32) uint32_t px[8];
  for (; j < w; ++j) {
    _mm256_store_si256(reinterpret_cast<V*>(px), cols[j]);
    for (int r = 0; r < rows; ++r) row(r)[j] = px[r];
  }
}

inline V Chan(V px, int i) { return _mm256_and_si256(_mm256_srli_epi32(px, 8 * i), Set(0xFF)); }

// The running values of eight rows, kept in registers.
struct Run {
  V c0, c1, c2, c3;
  explicit Run(V px)
      : c0(_mm256_slli_epi32(Chan(px, 0), 11)), c1(_mm256_slli_epi32(Chan(px, 1), 11)),
        c2(_mm256_slli_epi32(Chan(px, 2), 11)), c3(_mm256_slli_epi32(Chan(px, 3), 11)) {}
  // Keeps k/2048 of the running value and takes (2048 - k)/2048 of the pixel.
  void step(V k, V rest, V px) {
    c0 = _mm256_add_epi32(_mm256_srai_epi32(Mul(k, c0), 11), Mul(Chan(px, 0), rest));
    c1 = _mm256_add_epi32(_mm256_srai_epi32(Mul(k, c1), 11), Mul(Chan(px, 1), rest));
    c2 = _mm256_add_epi32(_mm256_srai_epi32(Mul(k, c2), 11), Mul(Chan(px, 2), rest));
    c3 = _mm256_add_epi32(_mm256_srai_epi32(Mul(k, c3), 11), Mul(Chan(px, 3), rest));
  }
  void put(Chans* buf, int64_t j) const {
    V* out = buf[j].c;
    _mm256_store_si256(out, c0);
    _mm256_store_si256(out + 1, c1);
    _mm256_store_si256(out + 2, c2);
    _mm256_store_si256(out + 3, c3);
  }
};

// The passes of the scalar row for eight rows: b1 (and b2 for the two-sided
// filter) in the same places.
void Passes(Chans* b1, Chans* b2, const V* s, int32_t w, int32_t k1, int32_t k2) {
  const V K1 = Set(k1), R1 = Set(2048 - k1), K2 = Set(k2), R2 = Set(2048 - k2);
  if (k1 > 0 && k2 > 0) {
    const int32_t p = std::min(BLTfilterLead[k1], w - 1), q = std::min(BLTfilterLead[k2], w - 1);
    Run a(s[0]);
    for (int32_t j = p; j < w; ++j) {
      a.step(K1, R1, s[j]);
      a.put(b1, j - p);
    }
    for (int32_t j = w - p; j < w; ++j) {
      a.step(K1, R1, s[w - 1]);
      a.put(b1, j);
    }
    Run z(s[w - 1]);
    for (int32_t j = w - 1 - q; j >= 0; --j) {
      z.step(K2, R2, s[j]);
      z.put(b2, j + q);
    }
    for (int32_t j = q - 1; j >= 0; --j) {
      z.step(K2, R2, s[0]);
      z.put(b2, j);
    }
  } else if (k1 > 0) {
    Run a(s[0]);
    for (int32_t j = 0; j < w; ++j) {
      a.step(K1, R1, s[j]);
      a.put(b1, j);
    }
  } else {
    Run a(s[w - 1]);
    for (int32_t j = w - 1; j >= 0; --j) {
      a.step(K2, R2, s[j]);
      a.put(b1, j);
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
  const int32_t w = b.width;
  V* cols = reinterpret_cast<V*>(b.scratch);  // the source, then the output
  V* dcols = cols + w;                          // the destination
  Chans* b1 = reinterpret_cast<Chans*>(dcols + w);
  Chans* b2 = b1 + w;
  LoadColumns(cols, Rows(b.src, b.srcPitch, b.rows), w);
  LoadColumns(dcols, Rows(b.dst, b.dstPitch, b.rows), w);
  Passes(b1, b2, cols, w, b.k1, b.k2);
  const bool both = b.k1 > 0 && b.k2 > 0;
  for (int32_t j = 0; j < w; ++j) {
    Chans f;
    for (int i = 0; i < 4; ++i)
      f.c[i] = both ? _mm256_srai_epi32(_mm256_add_epi32(b1[j].c[i], b2[j].c[i]), 12) : _mm256_srai_epi32(b1[j].c[i], 11);
    cols[j] = Output<Mode, AlphaOff, Toned>(f, dcols[j], st);
  }
  StoreColumns(b.dst, b.dstPitch, b.rows, cols, w);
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
