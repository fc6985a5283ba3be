// The standing character of the sample game, composed from parts: a body
// (ch01000), two faces drawn over its head (ch01001 smiling, ch01002
// surprised) and the position table Dat\ch_pos, whose row 1 places the
// body's feet (the anchor) on the screen (the centre).
#include <cmath>
#include <string>
#include <vector>

#include "demogen.h"
#include "imagewrite.h"

namespace {

constexpr int kW = 120, kH = 240;
constexpr double kHeadX = 59.5, kHeadY = 44.5, kHeadR = 30;

uint32_t Argb(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

bool InHead(int x, int y) { return std::hypot(x - kHeadX, y - kHeadY) < kHeadR; }

// Hair behind the head, the head, the neck and a dress widening to the hem.
Picture Body() {
  Picture p(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double dx = std::abs(x - kHeadX);
      const bool hair = std::hypot(x - kHeadX, y - kHeadY + 4) < kHeadR + 6 && y < 70;
      const bool neck = dx < 8 && y >= 70 && y < 84;
      const double half = 14 + (y - 84) * 0.3;
      const bool dress = y >= 84 && dx < half;
      if (InHead(x, y)) p.at(x, y) = Argb(255, 250, 220, 200);
      else if (neck) p.at(x, y) = Argb(255, 240, 205, 185);
      else if (dress) p.at(x, y) = Argb(255, 200, 70 + (y - 84) / 4, 120);
      else if (hair) p.at(x, y) = Argb(255, 90, 50, 30);
    }
  return p;
}

// A face over the head: skin, two eyes and a mouth; opaque over the whole
// head so that one face covers the one before.
Picture Face(bool surprised) {
  Picture p(kW, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < kW; ++x) {
      if (!InHead(x, y)) continue;
      uint32_t c = Argb(255, 250, 220, 200);
      const double eyeR = surprised ? 5.0 : 3.0;
      if (std::hypot(x - 48.0, y - 40.0) < eyeR || std::hypot(x - 71.0, y - 40.0) < eyeR) c = Argb(255, 40, 30, 60);
      // Open: a small round mouth; smiling: an arc below the eyes.
      const double arc = std::hypot(x - kHeadX, y - 42.0);
      const bool mouth = surprised ? std::hypot(x - kHeadX, y - 58.0) < 5 : (arc > 14 && arc < 17 && y > 52);
      if (mouth) c = Argb(255, 190, 60, 70);
      p.at(x, y) = c;
    }
  return p;
}

// Row 0 unused; row 1: four groups of (anchor x, anchor y, centre x, centre
// y): feet at the bottom middle, standing at (690, 590); the groups for
// pictures 50-99 of a thousand stand higher.
const char kPositions[] =
    "// anchor x, anchor y, centre x, centre y: four groups a row\n"
    "0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0\n"
    "60, 240, 690, 590,  60, 240, 690, 590,  60, 240, 690, 560,  60, 240, 690, 560\n";

}  // namespace

DEMOGEN_WRITER(StandCharacter) {
  const std::string g = outDir + "/Graph/";
  const std::string table(kPositions);
  return WriteFileBytes(g + "ch01000.png", PngEncode(Body(), true)) &&
         WriteFileBytes(g + "ch01001.png", PngEncode(Face(false), true)) &&
         WriteFileBytes(g + "ch01002.png", PngEncode(Face(true), true)) &&
         WriteFileBytes(outDir + "/Dat/ch_pos.txt", std::vector<unsigned char>(table.begin(), table.end()));
}
