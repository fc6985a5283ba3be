/*
 * Fills, reads and compares numbered surfaces for the blit tests. Get and Set lock the surface on
 * every access and step by its pitch, so padded rows work too; Fill, Random and Pixels loop over
 * them row by row. Nothing checks bounds: the surface must have been made first and the position
 * must lie inside it.
 */
#include "fixture.h"

#include <cstring>

namespace blittest {

void Make(int n, int w, int h, uint32_t flags) { DXGLcreateSurfNo(n, w, h, flags); }

uint32_t Get(int n, int x, int y) {
  SurfRec* s = SurfTable[n];
  uint8_t* p = DXGLlockSurf(s, 1);
  uint32_t v;
  std::memcpy(&v, p + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, 4);
  return v;
}

void Set(int n, int x, int y, uint32_t v) {
  SurfRec* s = SurfTable[n];
  uint8_t* p = DXGLlockSurf(s, 1);
  std::memcpy(p + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, &v, 4);
}

void Fill(int n, uint32_t v) {
  for (int y = 0; y < SurfTable[n]->height; ++y)
    for (int x = 0; x < SurfTable[n]->width; ++x) Set(n, x, y, v);
}

void Random(int n, std::mt19937* rng, uint32_t key, int keyEvery) {
  for (int y = 0; y < SurfTable[n]->height; ++y) {
    for (int x = 0; x < SurfTable[n]->width; ++x) {
      uint32_t v = (*rng)();
      // With keyEvery above 0 a second number is drawn per pixel, which changes the sequence for a
      // given seed.
      if (keyEvery > 0 && (*rng)() % keyEvery == 0) v = key;
      Set(n, x, y, v);
    }
  }
}

std::vector<uint32_t> Pixels(int n) {
  std::vector<uint32_t> out;
  for (int y = 0; y < SurfTable[n]->height; ++y)
    for (int x = 0; x < SurfTable[n]->width; ++x) out.push_back(Get(n, x, y));
  return out;
}

CObj Object(int32_t alphaMode, int32_t alpha, int32_t tone, uint32_t drawMode) {
  CObj o;
  std::memset(&o, 0, sizeof o);
  o.target = 1001;
  o.drawMode = drawMode;
  o.scaleX = o.scaleY = o.scaleZ = 1.0f;
  o.tone = tone;
  o.alpha = alpha;
  o.alphaMode = alphaMode;
  o.colourKey = 0xFFFFFF;
  return o;
}

}  // namespace blittest
