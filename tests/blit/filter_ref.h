// Straightforward per-pixel forms of the colour filter and the box mean, the
// yardsticks of the filter tests and benchmarks.
#pragma once
#include <cstdint>
#include <vector>

namespace filtref {

inline int32_t Curve(const int32_t* c, int32_t v) {
  if (c[0] >= 1 && v <= c[0]) return c[1] + (c[2] - c[1]) * v / c[0];
  return c[2] + (c[3] - c[2]) * (v - c[0]) / (255 - c[0]);
}

// The filtered pixel for strength s (0..255), mode 0 or 1, curves p (0..255).
inline uint32_t Colour(uint32_t px, int32_t s, int32_t mode, const int32_t* p) {
  const int32_t b = px & 0xFF, g = px >> 8 & 0xFF, r = px >> 16 & 0xFF;
  int32_t ob, og, orr;
  if (mode == 0) {
    ob = ((255 - s) * b + Curve(p, b) * s) / 255;
    og = ((255 - s) * g + Curve(p + 4, g) * s) / 255;
    orr = ((255 - s) * r + Curve(p + 8, r) * s) / 255;
  } else {
    const int32_t y = (b + g + r) / 3;
    orr = ((255 - s) * y + Curve(p, y) * s) / 255;
    og = ((255 - s) * y + Curve(p + 4, y) * s) / 255;
    ob = ((255 - s) * y + Curve(p + 8, y) * s) / 255;
  }
  return (px & 0xFF000000u) | static_cast<uint32_t>(orr) << 16 | static_cast<uint32_t>(og) << 8 | static_cast<uint32_t>(ob);
}

// The box mean at (x, y) of a w x h picture (row-major pixels): the box's
// sum of each byte times 2^24 / (h x w), shifted down by 24.
inline uint32_t BoxMean(const std::vector<uint32_t>& pic, int w, int h, int x, int y, int rx, int ry) {
  const int l = x - rx < 0 ? 0 : x - rx, r = x + rx + 1 > w ? w : x + rx + 1;
  const int t = y - ry < 0 ? 0 : y - ry, bo = y + ry + 1 > h ? h : y + ry + 1;
  const uint64_t recip = (uint64_t{1} << 24) / static_cast<uint64_t>((bo - t) * (r - l));
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    uint64_t sum = 0;
    for (int yy = t; yy < bo; ++yy)
      for (int xx = l; xx < r; ++xx) sum += pic[static_cast<size_t>(yy) * w + xx] >> (8 * k) & 0xFF;
    out |= static_cast<uint32_t>(sum * recip >> 24) << (8 * k);
  }
  return out;
}

}  // namespace filtref
