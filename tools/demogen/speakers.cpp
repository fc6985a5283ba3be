// The speakers of the sample game: a sheet of four faces of one character
// (packed into an FBX file as the face escape loads it), the backlog panel's
// buttons in their five states with the scroll thumb, and three short
// spoken phrases of the character's voice.
#include <cmath>
#include <cstdint>
#include <vector>

#include "demogen.h"
#include "fs/fbx.h"
#include "imagewrite.h"

namespace {

uint32_t Rgb(int r, int g, int b, int a = 255) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

constexpr int kCell = 64;

// Expression e of the face in a 64 x 64 cell at (ox, oy): hair, skin, eyes
// open, smiling or closed, and a mouth that smiles, opens or frowns.
void Face(Picture& p, int ox, int oy, int e) {
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      const double dx = x - 32, dy = y - 34;
      const double r = std::sqrt(dx * dx + dy * dy);
      uint32_t c = Rgb(40, 50, 90);                     // backdrop
      if (r < 30 && (dy < -12 || std::fabs(dx) > 22)) c = Rgb(90, 50, 40);  // hair
      else if (r < 26) c = Rgb(250, 215, 185);          // skin
      p.at(ox + x, oy + y) = c;
    }
  for (int side : {-1, 1}) {
    const int ex = 32 + side * 10, ey = 32;
    for (int y = -3; y <= 3; ++y)
      for (int x = -3; x <= 3; ++x) {
        const bool closed = e == 3 ? (y == 0) : e == 1 ? (y == -1 + (x * x) / 4 && y <= 0) : x * x + y * y <= 8;
        if (closed) p.at(ox + ex + x, oy + ey + y) = Rgb(30, 30, 40);
      }
  }
  for (int x = -8; x <= 8; ++x) {
    const int curve = e == 2 ? -(x * x) / 10 : (x * x) / 10;
    const int y0 = 46 + (e == 2 ? 4 : 0) - curve, open = e == 1 ? 3 : 1;
    for (int y = 0; y < open; ++y) p.at(ox + 32 + x, oy + y0 + y) = Rgb(190, 60, 70);
  }
}

Picture FaceSheet() {
  Picture p(2 * kCell, 2 * kCell);
  for (int e = 0; e < 4; ++e) Face(p, (e % 2) * kCell, (e / 2) * kCell, e);
  return p;
}

// Buttons 16 x 16: rows close, voice, up, down; columns the states disabled,
// normal, hovered, playing, playing and hovered.
Picture Buttons() {
  Picture p(5 * 16, 4 * 16);
  const uint32_t back[5] = {Rgb(60, 60, 70), Rgb(40, 70, 130), Rgb(80, 130, 220), Rgb(170, 120, 40), Rgb(230, 170, 60)};
  for (int row = 0; row < 4; ++row)
    for (int state = 0; state < 5; ++state)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
          bool mark = false;
          if (row == 0) mark = (x == y || x == 15 - y) && x > 3 && x < 12;            // a cross
          if (row == 1) mark = (x > 3 && x < 7 && y > 5 && y < 10) || (x >= 7 && x < 11 && std::abs(y - 8) <= x - 6);
          if (row == 2) mark = y > 4 && y < 11 && std::abs(x - 8) <= y - 4;           // up
          if (row == 3) mark = y > 4 && y < 11 && std::abs(x - 8) <= 10 - y;          // down
          p.at(state * 16 + x, row * 16 + y) = edge ? Rgb(200, 210, 230) : mark ? (state ? Rgb(255, 255, 255) : Rgb(120, 120, 130)) : back[state];
        }
  return p;
}

Picture Thumb() { return Picture(6, 72, Rgb(230, 200, 90)); }

// The panel, 152 x 120: a frame, the rows' ground and the track's groove.
Picture Panel() {
  Picture p(152, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 152; ++x) {
      const bool edge = x == 0 || y == 0 || x == 151 || y == 119;
      const bool groove = x >= 127 && x < 133 && y >= 22 && y < 94;
      p.at(x, y) = edge ? Rgb(180, 190, 220) : groove ? Rgb(50, 56, 90) : Rgb(16, 20, 40);
    }
  return p;
}

int16_t Sample(double v) { return static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 30000)); }

// A phrase of n syllables at 22,050 Hz mono: a voiced buzz through two
// moving formants, its pitch falling over each syllable.
std::vector<int16_t> Phrase(int n, double base) {
  const int rate = 22050, per = rate / 5;
  std::vector<int16_t> s;
  double phase = 0;
  for (int k = 0; k < n; ++k) {
    const double f1 = 500 + 250 * ((k * 7) % 3), f2 = 1300 + 400 * ((k * 5) % 3);
    for (int i = 0; i < per; ++i) {
      const double t = static_cast<double>(i) / per;
      const double pitch = base * (1.1 - 0.2 * t) * (k == n - 1 ? 0.9 : 1.0);
      phase += 2 * M_PI * pitch / rate;
      double v = 0;
      for (int h = 1; h <= 16; ++h) {
        const double f = h * pitch;
        const double w = std::exp(-std::pow((f - f1) / 160, 2)) + 0.5 * std::exp(-std::pow((f - f2) / 220, 2)) + 0.03;
        v += w * std::sin(h * phase) / h;
      }
      s.push_back(Sample(0.6 * v * std::sin(M_PI * t)));
    }
  }
  return s;
}

bool WriteFbx(const std::string& path, const std::vector<unsigned char>& bytes, const char* ext) {
  std::vector<uint8_t> packed;
  if (!FBXpack(bytes.data(), bytes.size(), ext, &packed)) return false;
  return WriteFileBytes(path, std::vector<unsigned char>(packed.begin(), packed.end()));
}

}  // namespace

DEMOGEN_WRITER(SpeakerPictures) {
  const std::string g = outDir + "/Graph/";
  return WriteFbx(g + "face03.FBX", BmpEncode(FaceSheet(), 24), "BMP") &&
         WriteFileBytes(g + "spkbtn.png", PngEncode(Buttons(), false)) &&
         WriteFileBytes(g + "spkthumb.bmp", BmpEncode(Thumb(), 24)) &&
         WriteFileBytes(g + "spkpanel.bmp", BmpEncode(Panel(), 24));
}

DEMOGEN_WRITER(SpeakerVoices) {
  const std::string s = outDir + "/Sound/";
  return WriteFileBytes(s + "03_00001.wav", WavEncode(Phrase(5, 230), 1, 22050)) &&
         WriteFileBytes(s + "03_00002.wav", WavEncode(Phrase(7, 250), 1, 22050)) &&
         WriteFileBytes(s + "03_00003.wav", WavEncode(Phrase(6, 240), 1, 22050));
}
