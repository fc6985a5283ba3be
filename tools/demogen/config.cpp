// The settings panel: a backdrop, three rows (music volume, text speed,
// full screen) in a normal and a hover look, the sliders' hit picture whose
// colour gives the level under the pointer, and the level bar.
#include <string>

#include "demogen.h"
#include "imagewrite.h"

namespace {
uint32_t Argb(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

Picture Backdrop() {
  Picture p(220, 110);
  for (int y = 0; y < 110; ++y)
    for (int x = 0; x < 220; ++x) {
      const bool border = x < 2 || y < 2 || x >= 218 || y >= 108;
      p.at(x, y) = border ? Argb(255, 220, 220, 160) : Argb(180, 20, 30, 20);
    }
  return p;
}

// Row r (0-2) in look l (0 normal, 1 hover) at (200 l, 28 r): a frame, a
// track for the sliders or a box for the toggle, and a small icon.
Picture Rows() {
  Picture p(400, 84, Argb(0, 0, 0, 0));
  for (int r = 0; r < 3; ++r)
    for (int l = 0; l < 2; ++l)
      for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 200; ++x) {
          const bool edge = x < 2 || y < 2 || x >= 198 || y >= 26;
          uint32_t c = l ? Argb(230, 70, 90, 60) : Argb(200, 35, 45, 35);
          if (edge) c = l ? Argb(255, 255, 255, 200) : Argb(255, 120, 130, 100);
          const bool icon = x >= 8 && x < 28 && y >= 6 && y < 22;
          if (icon) c = r == 0 ? Argb(255, 240, 180, 60) : r == 1 ? Argb(255, 90, 200, 240) : Argb(255, 230, 90, 90);
          const bool track = r < 2 && x >= 40 && x < 190 && y >= 12 && y < 16;
          if (track) c = Argb(255, 90, 90, 90);
          const bool box = r == 2 && x >= 40 && x < 64 && y >= 6 && y < 22 && (x < 42 || x >= 62 || y < 8 || y >= 20);
          if (box) c = Argb(255, 200, 200, 200);
          p.at(200 * l + x, 28 * r + y) = c;
        }
  return p;
}

// The sliders' hit picture, laid out as the rows: from x = 40 the colour's
// low byte is the level 0-10 under the pointer, 1 before the track.
Picture SliderHit() {
  Picture p(400, 56, Argb(0, 0, 0, 0));
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 400; ++x) {
      const int lx = x % 200;
      const int level = lx < 40 ? 0 : lx >= 190 ? 10 : (lx - 40) * 10 / 149;
      p.at(x, y) = Argb(255, 0, 1, level);
    }
  return p;
}

Picture Bar() {
  Picture p(160, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 160; ++x) p.at(x, y) = Argb(255, 250, 230, 120);
  return p;
}
}  // namespace

DEMOGEN_WRITER(ConfigPanel) {
  return WriteFileBytes(outDir + "/Graph/cfgback.png", PngEncode(Backdrop(), true)) &&
         WriteFileBytes(outDir + "/Graph/cfgrows.png", PngEncode(Rows(), true)) &&
         WriteFileBytes(outDir + "/Graph/cfghit.png", PngEncode(SliderHit(), true)) &&
         WriteFileBytes(outDir + "/Graph/cfgbar.png", PngEncode(Bar(), false));
}
