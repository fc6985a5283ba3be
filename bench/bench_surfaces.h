// Shared by the blit benchmarks: random pixels in a numbered surface.
#pragma once
#include <cstddef>
#include <cstdint>
#include <random>

#include "gfx/surface.h"

inline void BenchFillRandom(int number, uint32_t seed) {
  std::mt19937 rng(seed);
  SurfRec* s = SurfTable[number];
  for (int y = 0; y < s->height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(s->pixels + static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->width; ++x) row[x] = rng();
  }
}
