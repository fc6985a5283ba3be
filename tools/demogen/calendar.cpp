// The calendar's part of the sample game: the plan file (its UTF-8 source
// written as Shift-JIS) and the pictures of the calendar panel: a backdrop,
// a sheet of digits and a sheet of day marks (weekday, rokuyo, holiday).
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "demogen.h"
#include "imagewrite.h"
#include "platform/codepage.h"

namespace {

uint32_t Argb(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

void Fill(Picture& p, int x0, int y0, int w, int h, uint32_t c) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) p.at(x, y) = c;
}

void Disc(Picture& p, int cx, int cy, int r, uint32_t c) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      if (std::hypot(x - cx, y - cy) <= r + 0.3) p.at(x, y) = c;
}

// 250 x 64, dark and half transparent, with the two dashes of YYYY-MM-DD.
Picture Backdrop() {
  Picture p(250, 64, Argb(170, 16, 20, 40));
  const uint32_t edge = Argb(255, 140, 160, 220);
  Fill(p, 0, 0, 250, 1, edge);
  Fill(p, 0, 63, 250, 1, edge);
  Fill(p, 0, 0, 1, 64, edge);
  Fill(p, 249, 0, 1, 64, edge);
  Fill(p, 82, 17, 8, 3, Argb(255, 230, 230, 240));
  Fill(p, 136, 17, 8, 3, Argb(255, 230, 230, 240));
  return p;
}

// Ten seven-segment digits of 16 x 24 side by side.
Picture Digits() {
  static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  Picture p(160, 24);
  const uint32_t on = Argb(255, 250, 240, 200);
  for (int d = 0; d < 10; ++d) {
    const int x = d * 16, s = kSegments[d];
    if (s & 0x01) Fill(p, x + 3, 1, 10, 2, on);   // top
    if (s & 0x02) Fill(p, x + 12, 2, 2, 10, on);  // upper right
    if (s & 0x04) Fill(p, x + 12, 12, 2, 10, on); // lower right
    if (s & 0x08) Fill(p, x + 3, 21, 10, 2, on);  // bottom
    if (s & 0x10) Fill(p, x + 2, 12, 2, 10, on);  // lower left
    if (s & 0x20) Fill(p, x + 2, 2, 2, 10, on);   // upper left
    if (s & 0x40) Fill(p, x + 3, 11, 10, 2, on);  // middle
  }
  return p;
}

// 84 marks of 234 x 24, one under the other, mark (weekday * 6 + rokuyo) * 2
// + holiday: seven squares Sunday to Saturday with the day's lit, six discs
// for the rokuyo with the day's lit, and a red lamp on holidays.
Picture Marks() {
  Picture p(234, 24 * 84);
  for (int weekday = 0; weekday < 7; ++weekday)
    for (int rokuyo = 0; rokuyo < 6; ++rokuyo)
      for (int holiday = 0; holiday < 2; ++holiday) {
        const int y = ((weekday * 6 + rokuyo) * 2 + holiday) * 24;
        for (int k = 0; k < 7; ++k) {
          const bool lit = k == weekday;
          const int r = k == 0 ? 230 : k == 6 ? 80 : 200, g = k == 0 ? 70 : k == 6 ? 120 : 200,
                    b = k == 0 ? 70 : k == 6 ? 240 : 200;
          const uint32_t c = lit ? Argb(255, r, g, b) : Argb(255, r / 4, g / 4, b / 4);
          Fill(p, 4 + k * 17, y + 5, 14, 14, c);
        }
        for (int k = 0; k < 6; ++k) {
          const bool lit = k == rokuyo;
          Disc(p, 134 + k * 15, y + 12, 6, lit ? Argb(255, 250, 220, 90) : Argb(255, 70, 60, 30));
        }
        Disc(p, 222, y + 12, 8, holiday ? Argb(255, 250, 40, 40) : Argb(255, 60, 20, 20));
      }
  return p;
}

// The plan file: the UTF-8 source beside the sample game's scripts.
bool PlanFile(const std::string& outDir) {
  std::ifstream in(std::string(VLMR_DEMO_DIR) + "/data/KV_PlanS.txt", std::ios::binary);
  if (!in) return false;
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string sjis = PLATutf8ToSjis(utf8);
  if (sjis.empty() && !utf8.empty()) return false;
  return WriteFileBytes(outDir + "/Dat/KV_PlanS.CPD", std::vector<unsigned char>(sjis.begin(), sjis.end()));
}

}  // namespace

DEMOGEN_WRITER(CalendarPanel) {
  return PlanFile(outDir) && WriteFileBytes(outDir + "/Graph/calbak.png", PngEncode(Backdrop(), true)) &&
         WriteFileBytes(outDir + "/Graph/caldigit.png", PngEncode(Digits(), true)) &&
         WriteFileBytes(outDir + "/Graph/calmark.png", PngEncode(Marks(), true));
}
