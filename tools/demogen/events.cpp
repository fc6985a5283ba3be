// The map screen of the sample game: the map, its hit map (the red byte of
// each of four areas names an item: 75, 125, 175, 225, divided by 50), the
// pin sheet (one column per place: the normal pin over the hovered one),
// the pins' blend picture and the balloons mppos001-mppos004, mppos999.
#include <algorithm>
#include <cmath>
#include <string>

#include "demogen.h"
#include "imagewrite.h"

namespace {

uint32_t Argb(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

// The four areas: centre and radius, in the order of the items 1 to 4.
constexpr int kAreas[4][3] = {{140, 200, 90}, {620, 440, 110}, {320, 360, 80}, {660, 160, 80}};
constexpr int kColours[4][3] = {{230, 200, 80}, {80, 160, 240}, {240, 120, 90}, {200, 90, 220}};

int AreaAt(int x, int y) {
  for (int k = 0; k < 4; ++k) {
    if (std::hypot(x - kAreas[k][0], y - kAreas[k][1]) < kAreas[k][2]) return k;
  }
  return -1;
}

Picture MapPicture() {
  Picture p(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool sea = x + y > 950 || (x > 560 && y > 480);
      const int k = AreaAt(x, y);
      if (k >= 0) {
        p.at(x, y) = Argb(255, kColours[k][0] / 2 + 60, kColours[k][1] / 2 + 60, kColours[k][2] / 2 + 60);
      } else if (sea) {
        p.at(x, y) = Argb(255, 40, 90, 170 + (x + y) % 30);
      } else {
        const int shade = static_cast<int>(20 * std::sin(x / 40.0) * std::cos(y / 55.0));
        p.at(x, y) = Argb(255, 90 + shade, 150 + shade, 80);
      }
    }
  return p;
}

Picture HitMap() {
  Picture p(800, 600, Argb(255, 0, 0, 0));
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const int k = AreaAt(x, y);
      if (k >= 0) p.at(x, y) = Argb(255, 75 + 50 * k, 0, 0);
    }
  return p;
}

// 5 columns of 32 x 48 (column 0 unused: the first place has no pin), the
// normal pin in the top row and the hovered one below.
Picture PinSheet() {
  Picture p(160, 96);
  for (int col = 1; col < 5; ++col)
    for (int row = 0; row < 2; ++row) {
      const int* c = kColours[col - 1];
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
          const double d = std::hypot(x - 15.5, y - 14.0);
          const bool head = d < 13, stem = std::abs(x - 15.5) < 2 && y >= 26;
          if (!head && !stem) continue;
          const int lift = row == 1 ? 60 : 0;
          const int r = std::min(255, c[0] + lift), g = std::min(255, c[1] + lift), b = std::min(255, c[2] + lift);
          p.at(col * 32 + x, row * 48 + y) = head ? Argb(255, r, g, b) : Argb(255, 60, 50, 40);
        }
    }
  return p;
}

Picture Blend() { return Picture(160, 96, Argb(255, 255, 255, 255)); }

// A round balloon with a band in the item's colour; 999 is the empty one.
Picture Balloon(int k) {
  Picture p(120, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) {
      const double d = std::hypot(x - 59.5, y - 59.5);
      if (d >= 58) continue;
      const int* c = k >= 0 ? kColours[k] : kColours[0];
      const bool band = k >= 0 && std::abs(y - 60) < 14;
      p.at(x, y) = d > 54 ? Argb(255, 40, 40, 60)
                   : band ? Argb(255, c[0], c[1], c[2])
                          : Argb(230, 250, 250, 240);
    }
  return p;
}

}  // namespace

DEMOGEN_WRITER(MapScreen) {
  const std::string g = outDir + "/Graph/";
  bool ok = WriteFileBytes(g + "evmap.png", PngEncode(MapPicture(), false)) &&
            WriteFileBytes(g + "evhit.png", PngEncode(HitMap(), false)) &&
            WriteFileBytes(g + "evpins.png", PngEncode(PinSheet(), true)) &&
            WriteFileBytes(g + "evblend.png", PngEncode(Blend(), true)) &&
            WriteFileBytes(g + "mppos999.png", PngEncode(Balloon(-1), true));
  for (int k = 0; k < 4 && ok; ++k) {
    ok = WriteFileBytes(g + "mppos00" + std::to_string(k + 1) + ".png", PngEncode(Balloon(k), true));
  }
  return ok;
}
