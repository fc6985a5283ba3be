// The day plan's panel: a backdrop, five value bars, three activity icons
// (study, work, rest) and the frame of the choice.
#include <cmath>
#include <string>

#include "demogen.h"
#include "imagewrite.h"

namespace {
uint32_t Rgb(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

// Five rows of 12 pixels: knowledge, stamina, mood, experience, money.
Picture Bars() {
  static const int kColours[5][3] = {{70, 130, 240}, {60, 200, 90}, {240, 200, 60}, {180, 90, 220}, {230, 170, 40}};
  Picture p(200, 60);
  for (int row = 0; row < 5; ++row)
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 200; ++x) {
        const double shade = y < 2 || y > 9 ? 0.6 : 1.0 - 0.04 * std::abs(y - 5);
        const int* c = kColours[row];
        p.at(x, row * 12 + y) = Rgb(255, static_cast<int>(c[0] * shade), static_cast<int>(c[1] * shade),
                                    static_cast<int>(c[2] * shade));
      }
  return p;
}

// Three 64 x 64 icons side by side: a book, a coin, a moon.
Picture Icons() {
  Picture p(192, 64, Rgb(0, 0, 0, 0));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double dx = x - 31.5, dy = y - 31.5, d = std::hypot(dx, dy);
      // Book: two pages with lines.
      if (x >= 8 && x < 56 && y >= 14 && y < 50) {
        const bool spine = x == 31 || x == 32;
        const bool line = (y - 20) % 6 == 0 && y < 46 && (x % 24) > 4;
        p.at(x, y) = spine ? Rgb(255, 60, 40, 30) : line ? Rgb(255, 90, 90, 120) : Rgb(255, 235, 230, 210);
      }
      // Coin: a gold disc with a rim.
      if (d < 26) p.at(64 + x, y) = d > 22 ? Rgb(255, 180, 130, 20) : Rgb(255, 240, 200, 60);
      // Moon: a disc with a disc cut out.
      if (d < 24 && std::hypot(dx - 12, dy + 6) > 20) p.at(128 + x, y) = Rgb(255, 230, 230, 170);
    }
  return p;
}

Picture Frame() {
  Picture p(64, 64, Rgb(0, 0, 0, 0));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (x < 3 || y < 3 || x >= 61 || y >= 61) p.at(x, y) = Rgb(255, 255, 255, 255);
  return p;
}

Picture Backdrop() {
  Picture p(240, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 240; ++x) {
      const bool border = x < 2 || y < 2 || x >= 238 || y >= 198;
      p.at(x, y) = border ? Rgb(255, 200, 200, 230) : Rgb(170, 15, 15, 35);
    }
  return p;
}
}  // namespace

DEMOGEN_WRITER(PlanPanel) {
  return WriteFileBytes(outDir + "/Graph/planbar.png", PngEncode(Bars(), false)) &&
         WriteFileBytes(outDir + "/Graph/planico.png", PngEncode(Icons(), true)) &&
         WriteFileBytes(outDir + "/Graph/planfrm.png", PngEncode(Frame(), true)) &&
         WriteFileBytes(outDir + "/Graph/planbak.png", PngEncode(Backdrop(), true));
}
