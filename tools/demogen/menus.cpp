// The sample game's buttons, menus and name entry: the title panel with its
// entry highlight, the dimming over an entry not yet available, the text
// cursor of the name field, the five buttons by the message window (a sheet
// of eight looks each and the hit picture that names them), the quit panel
// with its Yes and No buttons, and the voice said on the way out.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "demogen.h"
#include "imagewrite.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

uint32_t Argb(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

// A framed box of fill colour with a border of width 2.
void Box(Picture* p, int x0, int y0, int w, int h, uint32_t fill, uint32_t border) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const bool edge = x < x0 + 2 || y < y0 + 2 || x >= x0 + w - 2 || y >= y0 + h - 2;
      p->at(x, y) = edge ? border : fill;
    }
}

// The title panel: three entry rows and, below them, the name field's box.
Picture TitleBack() {
  Picture p(148, 126, 0);
  Box(&p, 0, 0, 148, 126, Argb(255, 250, 244, 225), Argb(255, 120, 90, 50));
  Box(&p, 6, 92, 136, 28, Argb(255, 255, 255, 255), Argb(255, 150, 140, 120));
  return p;
}

// The highlight under the pointer: a warm bar, brighter at its rim.
Picture TitleHighlight() {
  Picture p(132, 26, 0);
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 132; ++x) {
      const bool rim = x < 2 || y < 2 || x >= 130 || y >= 24;
      p.at(x, y) = rim ? Argb(255, 230, 150, 30) : Argb(110, 255, 200, 60);
    }
  return p;
}

// A veil of the panel's colour over an entry that cannot be chosen yet.
Picture TitleDim() { return Picture(132, 26, Argb(170, 250, 244, 225)); }

Picture Caret() { return Picture(2, 18, Argb(255, 20, 20, 20)); }

// The icon of button i at (x0, y0) in a 60 x 24 cell: Save a disk, Load an
// arrow up, Log three lines, Auto a triangle, Skip two triangles.
bool Icon(int i, int x, int y) {
  const int cx = 30, cy = 12;
  const int dx = x - cx, dy = y - cy;
  switch (i) {
    case 0: return std::abs(dx) <= 7 && std::abs(dy) <= 7 && !(dy < -2 && std::abs(dx) < 4);
    case 1: return (dy >= 0 && dy <= 7 && std::abs(dx) <= 2) || (dy < 0 && dy >= -7 && std::abs(dx) <= 7 + dy);
    case 2: return std::abs(dx) <= 9 && (dy == -6 || dy == -5 || dy == 0 || dy == 1 || dy == 6 || dy == 7);
    case 3: return dx >= -5 && dx <= 6 && std::abs(dy) * 11 <= (6 - dx) * 7;
    default: {
      const int ex = dx < 0 ? dx + 5 : dx - 5;
      return ex >= -5 && ex <= 5 && std::abs(dy) * 10 <= (5 - ex) * 7;
    }
  }
}

// Five rows of eight cells, 60 x 24 each: cell (2 state + hover, button).
Picture ButtonSheet() {
  const uint32_t faces[4] = {Argb(210, 110, 110, 115), Argb(225, 40, 60, 110), Argb(235, 40, 130, 70),
                             Argb(235, 170, 100, 30)};
  Picture p(480, 120, 0);
  for (int b = 0; b < 5; ++b)
    for (int s = 0; s < 4; ++s)
      for (int h = 0; h < 2; ++h) {
        const int x0 = 60 * (2 * s + h), y0 = 24 * b;
        const uint32_t face = faces[s];
        const uint32_t lift = h ? 0x00282828u : 0u;
        Box(&p, x0, y0, 60, 24, face + lift, h ? Argb(255, 255, 240, 170) : Argb(255, 20, 25, 40));
        for (int y = 0; y < 24; ++y)
          for (int x = 0; x < 60; ++x)
            if (Icon(b, x, y)) p.at(x0 + x, y0 + y) = s == 0 ? Argb(255, 170, 170, 170) : Argb(255, 250, 250, 250);
      }
  return p;
}

// The buttons' hit picture: blue 4 (i + 1) over button i, one under the
// other 28 pixels apart.
Picture ButtonHit() {
  Picture p(60, 136, 0);
  for (int y = 0; y < 136; ++y)
    for (int x = 0; x < 60; ++x)
      if (y % 28 < 24) p.at(x, y) = Argb(255, 0, 0, 4 * (y / 28 + 1));
  return p;
}

Picture QuitPanel() {
  Picture p(260, 100, 0);
  Box(&p, 0, 0, 260, 100, Argb(255, 250, 244, 225), Argb(255, 120, 90, 50));
  return p;
}

// Yes at x 0 and No at x 100; the normal look above, the hover look below.
Picture QuitButtons() {
  Picture p(200, 60, 0);
  for (int b = 0; b < 2; ++b) {
    Box(&p, 100 * b, 0, 100, 30, Argb(255, 225, 215, 195), Argb(255, 90, 70, 50));
    Box(&p, 100 * b, 30, 100, 30, Argb(255, 255, 228, 140), Argb(255, 220, 140, 20));
  }
  return p;
}

int16_t Sample(double v) { return static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32000)); }

// A farewell: two syllables whose pitch falls, at 22,050 Hz mono.
std::vector<int16_t> Farewell() {
  const int rate = 22050, n = rate * 8 / 10;
  std::vector<int16_t> s;
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double pitch = 210 - 90 * t;
    phase += 2 * kPi * pitch / rate;
    double v = 0;
    for (int h = 1; h <= 12; ++h) {
      const double f = h * pitch, formant = t < 0.38 ? 600 : 900;
      v += (std::exp(-std::pow((f - formant) / 200, 2)) + 0.08) * std::sin(h * phase) / h;
    }
    const double syl = t < 0.35 ? std::sin(kPi * t / 0.35) : t > 0.4 ? std::sin(kPi * (t - 0.4) / 0.4) : 0;
    s.push_back(Sample(0.6 * v * syl));
  }
  return s;
}
}  // namespace

DEMOGEN_WRITER(MenusParts) {
  const std::string g = outDir + "/Graph/";
  return WriteFileBytes(g + "ttlback.png", PngEncode(TitleBack(), true)) &&
         WriteFileBytes(g + "ttlhi.png", PngEncode(TitleHighlight(), true)) &&
         WriteFileBytes(g + "ttldim.png", PngEncode(TitleDim(), true)) &&
         WriteFileBytes(g + "caret.png", PngEncode(Caret(), true)) &&
         WriteFileBytes(g + "mwbtn.png", PngEncode(ButtonSheet(), true)) &&
         WriteFileBytes(g + "mwhit.png", PngEncode(ButtonHit(), true)) &&
         WriteFileBytes(g + "qpanel.png", PngEncode(QuitPanel(), true)) &&
         WriteFileBytes(g + "qbtn.png", PngEncode(QuitButtons(), true)) &&
         WriteFileBytes(outDir + "/Sound/vo_bye.wav", WavEncode(Farewell(), 1, 22050));
}
