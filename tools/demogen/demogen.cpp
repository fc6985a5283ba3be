// Draws the sample game's pictures and synthesises its sounds into a folder:
//   demogen OUT_DIR
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "demogen.h"
#include "imagewrite.h"

namespace {

uint32_t Argb(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

// Cuts off the fraction and limits to 0-255, so the colour formulas may overshoot: 300 gives 255,
// -5 gives 0.
int Clamp255(double v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

// Evening sky over hills.
Picture Background() {
  Picture p(800, 600);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      double t = y / 599.0;
      int r = Clamp255(40 + 180 * t), g = Clamp255(30 + 90 * t), b = Clamp255(110 - 40 * t);
      // The ridge is the sum of two waves around row 430, so it stays between rows 370 and 490.
      // Rows count downwards, so a y above hill is ground.
      double hill = 430 + 40 * std::sin(x / 90.0) + 20 * std::sin(x / 37.0);
      if (y > hill) r = Clamp255(20 + (y - hill) / 6), g = Clamp255(60 + (y - hill) / 5), b = 40;
      p.at(x, y) = Argb(255, r, g, b);
    }
  }
  return p;
}

// A soft glowing ball with per-pixel alpha.
Picture Ball(int size, int r, int g, int b) {
  Picture p(size, size);
  double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x - c, y - c) / c;
      // Opacity falls with the square of the distance: half way out it is 0.75, an alpha of 191,
      // and from the rim on 0.
      double a = d >= 1 ? 0 : (1 - d * d);
      // The highlight is centred up and to the left of the middle, at 0.6 of c on both axes.
      double shine = std::max(0.0, 1 - std::hypot(x - c * 0.6, y - c * 0.6) / c);
      p.at(x, y) = Argb(Clamp255(a * 255), Clamp255(r + shine * 120), Clamp255(g + shine * 120), Clamp255(b + shine * 120));
    }
  }
  return p;
}

// A five-pointed star on the colour-key magenta.
Picture Star(int size) {
  // Pixels outside the star keep the exact key colour; the rim is not blended, as mixed shades
  // would no longer match the key.
  Picture p(size, size, Argb(0, 255, 0, 255));
  double c = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double dx = x + 0.5 - c, dy = y + 0.5 - c;
      double ang = std::atan2(dy, dx), rad = std::hypot(dx, dy);
      // The edge swings five times a turn between 0.15 c and 0.95 c, for size 96 between 7.2 and
      // 45.6 pixels. The shift by a quarter turn of the cosine points one tip straight up, at an
      // angle of -90 degrees.
      double edge = c * (0.55 + 0.4 * std::cos(5 * ang + M_PI / 2)) ;
      if (rad < edge) p.at(x, y) = Argb(255, 255, Clamp255(200 + rad), 40);
    }
  }
  return p;
}

// A translucent panel for a tinted layer.
Picture Panel(int w, int h) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool border = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
      p.at(x, y) = border ? Argb(255, 230, 230, 255) : Argb(160, 20, 20, 60);
    }
  }
  return p;
}

std::vector<int16_t> Chime(int rate) {
  std::vector<int16_t> s;
  const int n = rate * 6 / 10;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    double env = std::exp(-t * 6);
    // The two amplitudes add up to at most 0.9, so samples stay within 18000 and fit into 16 bits.
    double v = env * (0.6 * std::sin(2 * M_PI * 880 * t) + 0.3 * std::sin(2 * M_PI * 1320 * t));
    int16_t sample = static_cast<int16_t>(v * 20000);
    // Pushed twice, for left and right: 0.6 seconds at 44100 give 26460 frames and 52920 samples.
    s.push_back(sample);
    s.push_back(sample);
  }
  return s;
}

}  // namespace

namespace {
struct Writer {
  const char* name;
  DemoWriter fn;
};
// The list is built on its first use, so a registration during static initialisation finds it
// ready whichever source file comes first. The order across source files is then not fixed, so no
// writer may count on another's output.
std::vector<Writer>& Writers() {
  static std::vector<Writer> w;
  return w;
}
}  // namespace

int DemoRegister(const char* name, DemoWriter writer) {
  Writers().push_back({name, writer});
  return 1;
}

// The evening scene: its sky, balls, star, panel and chime.
DEMOGEN_WRITER(EveningScene) {
  const std::string& out = outDir;
  return WriteFileBytes(out + "/Graph/bg.png", PngEncode(Background(), false)) &&
         WriteFileBytes(out + "/Graph/ball.png", PngEncode(Ball(128, 60, 120, 220), true)) &&
         WriteFileBytes(out + "/Graph/ballred.png", PngEncode(Ball(128, 200, 50, 50), true)) &&
         WriteFileBytes(out + "/Graph/star.bmp", BmpEncode(Star(96), 24)) &&
         WriteFileBytes(out + "/Graph/panel.png", PngEncode(Panel(600, 140), true)) &&
         WriteFileBytes(out + "/Sound/chime.wav", WavEncode(Chime(44100), 2, 44100));
}

// Exits with 2 on wrong usage and with 1 at the first writer that fails; the writers after it do
// not run, and files already written stay.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demogen OUT_DIR\n");
    return 2;
  }
  std::string out = argv[1];
  for (const Writer& w : Writers()) {
    if (!w.fn(out)) {
      std::fprintf(stderr, "demogen: %s: cannot write into %s\n", w.name, out.c_str());
      return 1;
    }
  }
  return 0;
}
