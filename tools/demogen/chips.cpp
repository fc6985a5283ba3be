// The chips' pictures: a warm glow for the fountain and a four-pointed
// sparkle for the twinkles, both on black so that they add light.
#include <algorithm>
#include <cmath>

#include "demogen.h"
#include "imagewrite.h"

namespace {

// Each channel is clamped before it is shifted, so that no value spills into its neighbour; alpha
// is always full.
uint32_t Rgb(double r, double g, double b) {
  const auto c = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

Picture Glow(int size) {
  Picture p(size, size);
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The distance is 0 at the centre and 1 at the middle of each side; the corners lie beyond 1
      // and stay black.
      const double d = std::hypot(x - c, y - c) / c;
      // Blue falls off with the square of k, so the rim is redder than the centre: at d = 0.5, k
      // is 0.25 and the colour 63, 47, 5.
      const double k = d >= 1 ? 0 : (1 - d) * (1 - d);
      p.at(x, y) = Rgb(255 * k, 190 * k, 80 * k * k);
    }
  return p;
}

Picture Sparkle(int size) {
  Picture p(size, size);
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double dx = std::fabs(x - c) / c, dy = std::fabs(y - c) / c;
      // Each product is one bar of the cross: it is gone at a sixth of the half width to its sides
      // and thins out towards its tips.
      const double ray = std::max(0.0, 1 - dx * 6) * std::max(0.0, 1 - dy) + std::max(0.0, 1 - dy * 6) * std::max(0.0, 1 - dx);
      const double core = std::max(0.0, 1 - std::hypot(dx, dy) * 2.5);
      const double k = std::min(1.0, ray + core);
      p.at(x, y) = Rgb(150 * k, 220 * k, 255 * k);
    }
  return p;
}

}  // namespace

DEMOGEN_WRITER(ChipPictures) {
  return WriteFileBytes(outDir + "/Graph/chipglow.png", PngEncode(Glow(32), false)) &&
         WriteFileBytes(outDir + "/Graph/chipspk.png", PngEncode(Sparkle(24), false));
}
