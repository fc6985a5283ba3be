#include "gfx/blit/snap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/surface.h"

uint8_t SaveThumb[SNAP_THUMB_BYTES];
uint8_t PreviewThumb[SNAP_THUMB_BYTES];
int32_t CaptureSurface = -1;

namespace {

constexpr int32_t kScreenW = 800, kScreenH = 600;

// Positions of `count` samples spread over `span` pixels: steps of
// span / count, one more whenever the error term (from count / 2, growing by
// span mod count) reaches count.
std::vector<int32_t> SamplePositions(int32_t span, int32_t count) {
  std::vector<int32_t> at(static_cast<size_t>(count));
  const int32_t step = span / count, rem = span % count;
  int32_t pos = 0, err = count / 2;
  for (int32_t i = 0; i < count; ++i) {
    at[static_cast<size_t>(i)] = pos;
    pos += step;
    err += rem;
    if (err >= count) {
      ++pos;
      err -= count;
    }
  }
  return at;
}

}  // namespace

int SNAPthumbnail(uint8_t* dst, int32_t surface, int32_t outW, int32_t outH, int32_t fx, int32_t fy) {
  if (!dst || outW < 1 || outW > kScreenW - 1 || outH < 1 || fx < 1 || fy < 1) return 0;
  // More samples than pixels per output pixel would only repeat samples, and
  // keeps the sample counts and sums far inside 32 bits.
  if (fx > kScreenW || fy > kScreenH || static_cast<int64_t>(outH) * fy > (1 << 24)) return 0;
  const int n = DXGLresolveSurf(surface);
  SurfRec* s = surface < 0 ? nullptr : DXGLsurf(n);
  if (!s) return 0;
  const uint8_t* px = DXGLlockSurf(s, 1);
  if (!px) return 0;
  const int32_t sw = outW * fx, sh = outH * fy;
  const std::vector<int32_t> xs = SamplePositions(kScreenW, sw), ys = SamplePositions(kScreenH, sh);
  std::vector<uint32_t> sums(static_cast<size_t>(outW) * 3);
  const uint32_t count = static_cast<uint32_t>(fx) * static_cast<uint32_t>(fy);
  for (int32_t oy = 0; oy < outH; ++oy) {
    std::fill(sums.begin(), sums.end(), 0u);
    for (int32_t r = 0; r < fy; ++r) {
      const int32_t y = ys[static_cast<size_t>(oy) * fy + r];
      if (y >= s->height) continue;  // beyond the surface: black
      const uint8_t* row = px + static_cast<size_t>(y) * s->pitch;
      for (int32_t i = 0; i < sw; ++i) {
        const int32_t x = xs[static_cast<size_t>(i)];
        if (x >= s->width) continue;
        const uint8_t* p = row + static_cast<size_t>(x) * 4;
        uint32_t* sum = &sums[static_cast<size_t>(i / fx) * 3];
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
      }
    }
    uint8_t* out = dst + static_cast<size_t>(oy) * outW * 3;
    for (size_t k = 0; k < sums.size(); ++k) out[k] = static_cast<uint8_t>(sums[k] / count);
  }
  DXGLlockSurf(s, 0);
  return 1;
}

int SNAPcopy(int32_t surface, int32_t x, int32_t y, const uint8_t* src, int32_t w, int32_t h) {
  if (!src) return 0;
  SurfRec* s = DXGLsurf(DXGLresolveSurf(surface));
  if (!s) return 0;
  uint8_t* px = DXGLlockSurf(s, 1);
  if (!px) return 0;
  // The part of the thumbnail that lands on the surface, in thumbnail pixels.
  const int64_t c0 = std::max<int64_t>(0, -static_cast<int64_t>(x));
  const int64_t c1 = std::min<int64_t>(w, static_cast<int64_t>(s->width) - x);
  const int64_t r0 = std::max<int64_t>(0, -static_cast<int64_t>(y));
  const int64_t r1 = std::min<int64_t>(h, static_cast<int64_t>(s->height) - y);
  for (int64_t r = r0; r < r1; ++r) {
    const uint8_t* from = src + static_cast<size_t>(r * w + c0) * 3;
    uint8_t* to = px + static_cast<size_t>(y + r) * s->pitch + static_cast<size_t>(x + c0) * 4;
    for (int64_t c = c0; c < c1; ++c, from += 3, to += 4) std::memcpy(to, from, 3);
  }
  DXGLlockSurf(s, 0);
  return 1;
}
