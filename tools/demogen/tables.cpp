// The effect-table part of the sample game: a picture for the raster wave
// and the ripple, an index picture with its palette for the colour cycling,
// a rule picture that scatters the spray dissolve, and the records of a
// polyline star and of a row of gem sprites.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "demogen.h"
#include "imagewrite.h"

namespace {

constexpr int kW = 192, kH = 112;

uint32_t Rgb(int r, int g, int b) {
  return 0xFF000000u | static_cast<uint32_t>(r & 0xFF) << 16 | static_cast<uint32_t>(g & 0xFF) << 8 |
         static_cast<uint32_t>(b & 0xFF);
}

// Checks and rings in warm colours: lines that show every bend of a warp.
Picture Scene() {
  Picture p(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const double d = std::hypot(x - kW / 2.0, y - kH / 2.0);
      const bool check = ((x / 12) + (y / 12)) % 2 == 0;
      const bool ring = static_cast<int>(d) % 16 < 3;
      int r = check ? 230 : 60, g = check ? 170 : 40, b = check ? 60 : 120;
      if (ring) r = 255, g = 255, b = 255;
      if (x < 2 || y < 2 || x >= kW - 2 || y >= kH - 2) r = g = b = 20;
      p.at(x, y) = Rgb(r, g, b);
    }
  }
  return p;
}

// The blue byte of every pixel is a palette index: rings and spokes.
Picture Index() {
  Picture p(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const double dx = x - kW / 2.0, dy = y - kH / 2.0;
      const double a = std::atan2(dy, dx) / (2 * M_PI) + 0.5;
      const int i = (static_cast<int>(std::hypot(dx, dy) * 3) + static_cast<int>(a * 64)) & 0xFF;
      p.at(x, y) = 0xFF000000u | static_cast<uint32_t>(i);
    }
  }
  return p;
}

// Red rising from left to right (the script adds the step, so the dissolve
// sweeps across), green a direction, blue a particle, scattered by a hash.
Picture Rule() {
  Picture p(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
      h ^= h >> 13;
      h *= 0x5bd1e995u;
      h ^= h >> 15;
      const uint32_t red = static_cast<uint32_t>(x * 128 / kW);
      const uint32_t particle = (h >> 16) % 3;  // the three brightest of four
      p.at(x, y) = 0xFF000000u | red << 16 | (h & 0xFF00u) | particle << 6;
    }
  }
  return p;
}

// 512 entries: a rainbow twice, so an index plus a bias of 0..255 cycles.
std::vector<unsigned char> Palette() {
  std::vector<unsigned char> out;
  for (int i = 0; i < 512; ++i) {
    const double t = (i % 256) / 256.0 * 2 * M_PI;
    const int r = static_cast<int>(127 + 127 * std::sin(t)), g = static_cast<int>(127 + 127 * std::sin(t + 2.1));
    const int b = static_cast<int>(127 + 127 * std::sin(t + 4.2));
    const unsigned char e[4] = {static_cast<unsigned char>(b), static_cast<unsigned char>(g),
                                static_cast<unsigned char>(r), 0};
    out.insert(out.end(), e, e + 4);
  }
  return out;
}

// A small gem with its own alpha, for the instance sprites.
Picture Gem() {
  Picture p(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double dx = std::fabs(x - 15.5), dy = std::fabs(y - 15.5);
      if (dx + dy > 15) continue;
      const int shine = static_cast<int>(120 - 8 * (dx + dy));
      p.at(x, y) = static_cast<uint32_t>(255 - static_cast<int>((dx + dy) * 3)) << 24 |
                   (Rgb(120 + shine, 40 + shine, 255) & 0xFFFFFFu);
    }
  }
  return p;
}

void PutWord(std::vector<unsigned char>* out, uint32_t w) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(w >> (8 * i)));
}
void PutFloat(std::vector<unsigned char>* out, float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  PutWord(out, w);
}

// Polyline records of 24 bytes (flags, x, y, three spare words): the
// outline of a five-pointed star about the origin, closed.
std::vector<unsigned char> StarRecords() {
  std::vector<unsigned char> out;
  for (int i = 0; i <= 10; ++i) {
    const double a = (i % 10) * M_PI / 5 - M_PI / 2, r = i % 2 ? 24 : 60;
    PutWord(&out, 0);
    PutFloat(&out, static_cast<float>(r * std::cos(a)));
    PutFloat(&out, static_cast<float>(r * std::sin(a)));
    for (int k = 0; k < 3; ++k) PutWord(&out, 0);
  }
  return out;
}

// Instance records of 44 bytes (flags, x, y, two spare words, scale x and
// y, four spare words): eight gems in a row of three sizes.
std::vector<unsigned char> GemRecords() {
  std::vector<unsigned char> out;
  for (int i = 0; i < 8; ++i) {
    const float scale = 0.5f + 0.25f * static_cast<float>(i % 3);
    PutWord(&out, 0);
    PutFloat(&out, static_cast<float>(60 + i * 95));
    PutFloat(&out, 150.0f);
    PutWord(&out, 0);
    PutWord(&out, 0);
    PutFloat(&out, scale);
    PutFloat(&out, scale);
    for (int k = 0; k < 4; ++k) PutWord(&out, 0);
  }
  return out;
}

}  // namespace

DEMOGEN_WRITER(EffectTables) {
  return WriteFileBytes(outDir + "/Graph/tblpic.png", PngEncode(Scene(), false)) &&
         WriteFileBytes(outDir + "/Graph/tblidx.png", PngEncode(Index(), true)) &&
         WriteFileBytes(outDir + "/Graph/tblrule.png", PngEncode(Rule(), true)) &&
         WriteFileBytes(outDir + "/Graph/tblpal.pal", Palette()) &&
         WriteFileBytes(outDir + "/Graph/tblgem.png", PngEncode(Gem(), true)) &&
         WriteFileBytes(outDir + "/Graph/tblstar.pal", StarRecords()) &&
         WriteFileBytes(outDir + "/Graph/tblgems.pal", GemRecords());
}
