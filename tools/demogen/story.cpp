// The story part of the sample game: a small backdrop of hills under a dusk
// sky, a panel strip and a walker sprite.
#include <cstdint>

#include "demogen.h"
#include "imagewrite.h"

namespace {

// Channels are clamped to 0..255 rather than wrapped, so 260 becomes 255.
uint32_t Rgb(int r, int g, int b, int a = 255) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

Picture Backdrop() {
  Picture p(120, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      // The ridge is a triangle wave between rows 38 and 43: x = 1 gives 13 / 4 = 3, so row 41.
      // Rows grow downwards, so a larger value is a lower ridge.
      const int hill = 38 + ((x * 13) % 40 < 20 ? (x * 13) % 40 / 4 : (40 - (x * 13) % 40) / 4);
      p.at(x, y) = y > hill ? Rgb(40, 90 + y, 50) : Rgb(200 - y * 2, 120 - y, 150 + y);
    }
  return p;
}

Picture Panel() {
  Picture p(120, 14);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 120; ++x) p.at(x, y) = (y == 0 || y == 13) ? Rgb(230, 230, 240) : Rgb(30, 40, 80 + x / 2);
  return p;
}

Picture Walker() {
  Picture p(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int dx = x - 8, dy = y - 5;
      // Head is tested first and wins where it overlaps the body, at pixel (8, 8).
      const bool head = dx * dx + dy * dy < 10, body = y > 7 && y < 15 && x > 5 && x < 11;
      // Zero has alpha 0, so the surroundings stay transparent in the RGBA PNG.
      p.at(x, y) = head ? Rgb(250, 220, 180) : body ? Rgb(200, 60, 60) : 0;
    }
  return p;
}

}  // namespace

// The && chain stops at the first failed write.
DEMOGEN_WRITER(StoryPictures) {
  return WriteFileBytes(outDir + "/Graph/sback.bmp", BmpEncode(Backdrop(), 24)) &&
         WriteFileBytes(outDir + "/Graph/spanel.bmp", BmpEncode(Panel(), 24)) &&
         WriteFileBytes(outDir + "/Graph/swalker.png", PngEncode(Walker(), true));
}
