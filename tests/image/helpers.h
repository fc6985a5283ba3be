// Shared by the picture tests: pixels of surfaces and small picture descriptions.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/surface.h"
#include "support/pic_png.h"

// The pixels of a surface, rows top-down, as 0xAARRGGBB.
inline std::vector<uint32_t> SurfPixels(int number) {
  std::vector<uint32_t> out;
  SurfRec* s = DXGLsurf(number);
  if (!s) return out;
  uint8_t* p = DXGLlockSurf(s, 1);
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) {
      uint32_t v;
      std::memcpy(&v, p + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, 4);
      out.push_back(v);
    }
  DXGLlockSurf(s, 0);
  return out;
}

// An RGBA picture of 8-bit samples from 0xAARRGGBB pixels.
inline PicPngDesc RgbaDesc(int w, int h, const std::vector<uint32_t>& px) {
  PicPngDesc s;
  s.width = w;
  s.height = h;
  s.type = PIC_RGBA;
  for (uint32_t v : px) {
    s.samples.push_back((v >> 16) & 0xFF);
    s.samples.push_back((v >> 8) & 0xFF);
    s.samples.push_back(v & 0xFF);
    s.samples.push_back(v >> 24);
  }
  return s;
}

// A w x h picture whose pixel (x, y) is opaque with blue x, green y and
// red the seed.
inline std::vector<uint32_t> Pattern(int w, int h, uint8_t seed) {
  std::vector<uint32_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px.push_back(0xFF000000u | static_cast<uint32_t>(seed) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 |
                   static_cast<uint32_t>(x & 0xFF));
  return px;
}

#include <gtest/gtest.h>

#include "gfx/imgcache.h"
#include "gfx/regsurf.h"

// Starts every picture test from an empty surface table, an empty
// registered-surface list and a cache that is off, so tests also pass when
// run in one process.
class PictureTest : public testing::Test {
 protected:
  void SetUp() override {
    DXGLinitCache(0, 0, 0, 0, 0);
    for (int n = 0; n < SURF_COUNT; ++n) DXGLreleaseSurfNo(n);
    RegSurfReset(-1);
  }
};
