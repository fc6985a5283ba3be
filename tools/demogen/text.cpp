// The sample game's glyph sheet (Graph\glyphs.png): a red heart that the
// message text writes as "#H", at 24 x 24 for normal text and 48 x 48 for
// the smoothed window's double-size text, on the opaque green that the glyph
// drawing keeps transparent.
#include "demogen.h"
#include "imagewrite.h"

namespace {

constexpr uint32_t kGreen = 0xFF00FF00u;

// A heart filling a square of side n at (x0, y0), with a lighter gleam.
void Heart(Picture* p, int x0, int y0, int n) {
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The classic curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0 over [-1.2, 1.2].
      const double u = (x + 0.5) / n * 2.4 - 1.2, v = 1.1 - (y + 0.5) / n * 2.4;
      const double q = u * u + v * v - 1;
      if (q * q * q - u * u * v * v * v > 0) continue;
      const double gx = u + 0.45, gy = v - 0.35;
      const bool gleam = gx * gx + gy * gy < 0.05;
      p->at(x0 + x, y0 + y) = gleam ? 0xFFFFB0C0u : 0xFFE0203Cu;
    }
}

}  // namespace

DEMOGEN_WRITER(TextGlyphs) {
  Picture sheet(72, 48, kGreen);
  Heart(&sheet, 0, 0, 24);
  Heart(&sheet, 24, 0, 48);
  return WriteFileBytes(outDir + "/Graph/glyphs.png", PngEncode(sheet, false));
}
