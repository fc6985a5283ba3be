#include "gfx/blit/blur.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "gfx/surface.h"

namespace {

constexpr int kSide = FILT_RECIP_SIDE;
uint32_t gRecip[kSide * kSide];
std::once_flag gRecipBuilt;

// A locked picture or summed-area surface.
struct Locked {
  SurfRec* rec = nullptr;
  uint8_t* px = nullptr;
  int number = -1;
  bool Lock(int32_t n) {
    number = DXGLresolveSurf(n);
    rec = n < 0 ? nullptr : DXGLsurf(number);
    px = rec ? DXGLlockSurf(rec, 1) : nullptr;
    return px != nullptr;
  }
  ~Locked() {
    if (px) DXGLlockSurf(rec, 0);
  }
  // Entry (x, y) of a summed-area surface: four u32 sums.
  const uint8_t* Entry(int64_t x, int64_t y) const { return px + static_cast<size_t>(y) * rec->pitch + static_cast<size_t>(x) * 16; }
  uint8_t* Row(int64_t y) const { return px + static_cast<size_t>(y) * rec->pitch; }
};

// The picture and its summed-area surface, locked and of matching sizes.
bool LockPair(int32_t pic, int32_t sat, Locked* p, Locked* s) {
  if (!p->Lock(pic) || !s->Lock(sat) || p->number == s->number) return false;
  return s->rec->width == 4 * static_cast<int64_t>(p->rec->width) + 4 && s->rec->height == static_cast<int64_t>(p->rec->height) + 1;
}

int Build(int32_t sat, int32_t pic) {
  Locked s, p;
  if (!LockPair(pic, sat, &p, &s)) return 0;
  const int32_t w = p.rec->width, h = p.rec->height;
  const size_t rowBytes = (static_cast<size_t>(w) + 1) * 16;
  std::fill_n(s.Row(0), rowBytes, uint8_t{0});
  const __m128i zero = _mm_setzero_si128();
  for (int32_t y = 1; y <= h; ++y) {
    const uint8_t* above = s.Row(y - 1);
    uint8_t* cur = s.Row(y);
    const uint8_t* src = p.Row(y - 1);
    // The first column is zero by definition; clearing it keeps the sums
    // right on a surface that held something else before.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cur), zero);
    // S(x, y) = S(x, y - 1) + the sum of the row's first x pixels, which is
    // S(x - 1, y) - S(x - 1, y - 1) + S(x, y - 1) + pixel once the first
    // column is zero.
    __m128i run = zero;
    for (int32_t x = 1; x <= w; ++x) {
      __m128i px = _mm_cvtsi32_si128(*reinterpret_cast<const int32_t*>(src + static_cast<size_t>(x - 1) * 4));
      px = _mm_unpacklo_epi16(_mm_unpacklo_epi8(px, zero), zero);
      run = _mm_add_epi32(run, px);
      const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + static_cast<size_t>(x) * 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cur + static_cast<size_t>(x) * 16), _mm_add_epi32(up, run));
    }
  }
  return 1;
}

// The four lane sums of the box [l, r) x [t, b) times rc >> 24, as a pixel.
inline uint32_t BoxMean(const uint8_t* top, const uint8_t* bottom, size_t l, size_t r, uint32_t rc) {
  auto load = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  const __m128i sum = _mm_sub_epi32(_mm_sub_epi32(load(bottom + r), load(bottom + l)),
                                    _mm_sub_epi32(load(top + r), load(top + l)));
  const __m128i k = _mm_set1_epi32(static_cast<int32_t>(rc));
  const __m128i even = _mm_srli_epi64(_mm_mul_epu32(sum, k), 24);
  const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(sum, 32), k), 24);
  __m128i v = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
  v = _mm_packs_epi32(v, v);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}

void StorePixel(uint8_t* to, uint32_t v) { std::memcpy(to, &v, 4); }

// 2^24 / (h x w) from the table row of h (null past the table), else computed.
inline uint32_t RecipIn(const uint32_t* row, int64_t h, int64_t w) {
  return row && w <= kSide ? row[w - 1] : FILTrecip(h, w);
}

// Columns are done in strips, so that the summed-area entries that a strip's
// bottom rows read are still in the cache when they become its top rows:
// the time stays the same for any radius.
constexpr int64_t kStrip = 64;

int Box(int32_t pic, int32_t sat, int32_t rxIn, int32_t ryIn) {
  Locked p, s;
  if (!LockPair(pic, sat, &p, &s)) return 0;
  FILTbuildRecip();
  const int64_t w = p.rec->width, h = p.rec->height;
  const int64_t rx = std::clamp<int64_t>(rxIn, 0, w), ry = std::clamp<int64_t>(ryIn, 0, h);
  // Entry byte offsets of each column's box sides, and its width.
  std::vector<size_t> left(static_cast<size_t>(w)), right(static_cast<size_t>(w));
  std::vector<int64_t> width(static_cast<size_t>(w));
  for (int64_t x = 0; x < w; ++x) {
    const int64_t l = std::max<int64_t>(x - rx, 0), r = std::min<int64_t>(x + rx + 1, w);
    left[static_cast<size_t>(x)] = static_cast<size_t>(l) * 16;
    right[static_cast<size_t>(x)] = static_cast<size_t>(r) * 16;
    width[static_cast<size_t>(x)] = r - l;
  }
  for (int64_t x0 = 0; x0 < w; x0 += kStrip) {
    const size_t x1 = static_cast<size_t>(std::min(x0 + kStrip, w));
    for (int64_t y = 0; y < h; ++y) {
      const int64_t t = std::max<int64_t>(y - ry, 0), b = std::min<int64_t>(y + ry + 1, h), bh = b - t;
      const uint32_t* recip = bh <= kSide ? gRecip + (bh - 1) * kSide : nullptr;
      const uint8_t *top = s.Row(t), *bottom = s.Row(b);
      uint8_t* out = p.Row(y);
      for (size_t x = static_cast<size_t>(x0); x < x1; ++x)
        StorePixel(out + x * 4, BoxMean(top, bottom, left[x], right[x], RecipIn(recip, bh, width[x])));
    }
  }
  return 1;
}

int Depth(int32_t pic, int32_t sat, const FiltDepth& prm) {
  Locked p, s, d;
  if (!LockPair(pic, sat, &p, &s) || !d.Lock(prm.depth) || d.number == p.number) return 0;
  FILTbuildRecip();
  const int64_t w = p.rec->width, h = p.rec->height, dw = d.rec->width, dh = d.rec->height;
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* depthRow = d.Row(std::clamp<int64_t>(y + prm.dy, 0, dh - 1));
    uint8_t* out = p.Row(y);
    for (int64_t x = 0; x < w; ++x) {
      const int32_t z = depthRow[static_cast<size_t>(std::clamp<int64_t>(x + prm.dx, 0, dw - 1)) * 4];
      const int64_t rho = std::min(FILTdepthRadius(prm, z), std::max(w, h));
      const int64_t l = std::max<int64_t>(x - rho, 0), r = std::min<int64_t>(x + rho + 1, w);
      const int64_t t = std::max<int64_t>(y - rho, 0), b = std::min<int64_t>(y + rho + 1, h);
      StorePixel(out + x * 4, BoxMean(s.Row(t), s.Row(b), static_cast<size_t>(l) * 16, static_cast<size_t>(r) * 16,
                                      FILTrecip(b - t, r - l)));
    }
  }
  return 1;
}

}  // namespace

void FILTbuildRecip() {
  std::call_once(gRecipBuilt, [] {
    for (int hh = 1; hh <= kSide; ++hh)
      for (int ww = 1; ww <= kSide; ++ww)
        gRecip[(hh - 1) * kSide + (ww - 1)] = static_cast<uint32_t>((uint64_t{1} << 24) / static_cast<uint64_t>(hh * ww));
  });
}

uint32_t FILTrecip(int64_t h, int64_t w) {
  if (h < 1 || w < 1) return 0;
  if (h <= kSide && w <= kSide) {
    FILTbuildRecip();
    return gRecip[(h - 1) * kSide + (w - 1)];
  }
  return static_cast<uint32_t>((uint64_t{1} << 24) / (static_cast<uint64_t>(h) * static_cast<uint64_t>(w)));
}

int64_t FILTdepthRadius(const FiltDepth& p, int32_t z) {
  // Negative radii count as 0, which also keeps the ramp products in 64 bits.
  const int64_t rIn = std::max(p.rIn, 0), rOut = std::max(p.rOut, 0);
  const int64_t nearEnd = static_cast<int64_t>(p.focus) - p.nearIn, nearStart = nearEnd - p.nearRamp;
  const int64_t farStart = static_cast<int64_t>(p.focus) + p.farIn, farEnd = farStart + p.farRamp;
  // The rows in order: a ramp of width 0 or less is an empty row.
  if (z < nearStart) return rOut;
  if (z < nearEnd) return (rOut - rIn) * (nearEnd - z) / p.nearRamp + rIn;
  if (z < farStart) return rIn;
  if (z < farEnd) return (z - farStart) * (rOut - rIn) / p.farRamp + rIn;
  return rOut;
}

int FILTblur(int32_t mode, int32_t a, int32_t b, const int32_t* params) {
  switch (mode) {
    case 0:
    case 255: FILTbuildRecip(); return 1;
    case 1: return Build(a, b);
    case 2: return Box(a, b, params ? params[0] : 0, params ? params[1] : 0);
    case 3: {
      if (!params) return 0;
      const FiltDepth d{params[0], params[1], params[2], params[3], params[4],
                        params[5], params[6], params[7], params[8], params[9]};
      return Depth(a, b, d);
    }
    default: return 0;
  }
}
