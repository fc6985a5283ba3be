// Shared by the blit benchmarks: random pixels in a numbered surface.
#pragma once
#include <cstddef>
#include <cstdint>
#include <random>

#include "gfx/surface.h"
#include "script/cobj.h"

inline void BenchFillRandom(int number, uint32_t seed) {
  std::mt19937 rng(seed);
  SurfRec* s = SurfTable[number];
  for (int y = 0; y < s->height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(s->pixels + static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->width; ++x) row[x] = rng();
  }
}

// A draw object blending a w x h source at alpha 160, for the rows that
// read the object's words.
inline CObj BenchBlendObject(int w, int h) {
  CObj o{};
  o.drawMode = 0x10001;
  o.tone = 255;
  o.alpha = 160;
  o.alphaMode = 1;
  o.srcW = w;
  o.srcH = h;
  o.scaleX = o.scaleY = 1.0f;
  return o;
}
