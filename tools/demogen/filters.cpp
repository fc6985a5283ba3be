// The filter part of the sample game: a bright picture to turn sepia, a
// detailed backdrop to blur, a sharp sprite for in front of it, and a depth
// map that runs from near on the left to far on the right.
#include <cmath>
#include <cstdint>

#include "demogen.h"
#include "imagewrite.h"

namespace {

constexpr int kW = 160, kH = 120;

uint32_t Rgb(int r, int g, int b, int a = 255) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// Flowers on a meadow under a blue sky: saturated colours that sepia mutes.
Picture Meadow() {
  Picture p(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      p.at(x, y) = y < 60 ? Rgb(70 + y, 140 + y, 250) : Rgb(40, 150 + (x * 7 + y * 3) % 40, 50);
  const uint32_t petals[] = {Rgb(240, 40, 60), Rgb(250, 220, 40), Rgb(200, 60, 220), Rgb(250, 130, 30)};
  for (int i = 0; i < 9; ++i) {
    const double cx = 12 + i * 17.0, cy = 80 + 14 * std::sin(i * 1.7);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d < 3) p.at(x, y) = Rgb(250, 250, 200);
        else if (d < 7) p.at(x, y) = petals[i % 4];
      }
  }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (std::hypot(x - 130, y - 22) < 14) p.at(x, y) = Rgb(255, 240, 120);
  return p;
}

// Checks and stripes: fine detail that a blur visibly smooths.
Picture Backdrop() {
  Picture p(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool check = ((x / 10) + (y / 10)) % 2 == 0;
      const int stripe = (x + y) % 16 < 3 ? 80 : 0;
      p.at(x, y) = check ? Rgb(230 - stripe, 200, 90 + stripe) : Rgb(40, 70 + stripe, 160);
    }
  return p;
}

// A white diamond with a dark rim, transparent around it.
Picture Sprite() {
  Picture p(48, 48, 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const int d = std::abs(x - 24) + std::abs(y - 24);
      if (d < 20) p.at(x, y) = d > 16 ? Rgb(20, 20, 20) : Rgb(255, 255, 255 - d * 6);
    }
  return p;
}

// Depth in the blue byte: 0 at the left edge, 255 at the right.
Picture DepthMap() {
  Picture p(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) p.at(x, y) = Rgb(0, 0, x * 255 / (kW - 1));
  return p;
}

}  // namespace

DEMOGEN_WRITER(FilterPictures) {
  return WriteFileBytes(outDir + "/Graph/fmeadow.png", PngEncode(Meadow(), false)) &&
         WriteFileBytes(outDir + "/Graph/fbackdr.png", PngEncode(Backdrop(), false)) &&
         WriteFileBytes(outDir + "/Graph/fsprite.png", PngEncode(Sprite(), true)) &&
         WriteFileBytes(outDir + "/Graph/fdepth.png", PngEncode(DepthMap(), false));
}
