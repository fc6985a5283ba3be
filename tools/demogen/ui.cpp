// The sample game's cursors: an animated pointer with a twinkling star
// (Cursor\star.ANI), a plain static pointer (Cursor\point.CUR) and the
// cursor sheet of the software cursor, four frames of a turning ring and
// four of the message windows' wait cursor on the green key
// (Graph\cursheet.png).
#include <cmath>
#include <string>
#include <vector>

#include "cursorwrite.h"
#include "demogen.h"
#include "imagewrite.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

uint32_t Argb(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

// An arrow pointer with its tip at (1, 1): a white body with a dark edge.
Picture Pointer(uint32_t body) {
  Picture p(32, 32, 0);
  for (int y = 1; y < 24; ++y)
    for (int x = 1; x < 18; ++x) {
      const int dx = x - 1, dy = y - 1;
      const bool inside = dx <= dy && dx + dy / 3 < 16 && !(dy > 17 && dx < dy - 17);
      if (!inside) continue;
      const bool edge = dx == 0 || dx == dy || dx + dy / 3 >= 15 || dy == 22;
      p.at(x, y) = edge ? Argb(255, 20, 20, 40) : body;
    }
  return p;
}

// The pointer with a star of four points near its tail, its size by phase.
Picture StarPointer(int phase, int phases) {
  Picture p = Pointer(Argb(255, 250, 250, 255));
  const double grow = 0.5 + 0.5 * std::sin(2 * kPi * phase / phases);
  const double cx = 23.5, cy = 22.5, r = 3 + 5 * grow;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double dx = std::abs(x - cx), dy = std::abs(y - cy);
      if (dx * dy < 1.6 * (1 + grow) && dx + dy < r) p.at(x, y) = Argb(255, 255, 220 - 60 * phase / phases, 60);
    }
  return p;
}

// Four 32 x 32 frames of a ring with one bright dot going round; below
// them four 16 x 16 frames of the message windows' wait cursor, a small
// gold triangle bobbing down and up.
Picture Sheet() {
  Picture p(128, 48, Argb(255, 0, 255, 0));
  const int bob[4] = {0, 1, 2, 1};
  for (int f = 0; f < 4; ++f)
    for (int y = 0; y < 10; ++y)
      for (int x = y / 2; x < 12 - y / 2; ++x) {
        const bool edge = y == 0 || x == y / 2 || x == 11 - y / 2;
        p.at(f * 16 + 2 + x, 32 + 2 + bob[f] + y) = edge ? Argb(255, 120, 70, 10) : Argb(255, 255, 210, 60);
      }
  for (int f = 0; f < 4; ++f)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const double dx = x - 15.5, dy = y - 15.5, d = std::hypot(dx, dy);
        if (d < 9 || d > 14) continue;
        const double a = std::atan2(dy, dx) + kPi;  // 0 .. 2 pi
        const double lead = std::fmod(a - f * kPi / 2 + 4 * kPi, 2 * kPi);
        const int shade = static_cast<int>(255 - 150 * lead / (2 * kPi));
        p.at(f * 32 + x, y) = Argb(255, shade, shade / 2, 255 - shade / 3);
      }
  return p;
}
}  // namespace

DEMOGEN_WRITER(UiCursors) {
  std::vector<std::vector<unsigned char>> frames;
  const int phases = 6;
  for (int i = 0; i < phases; ++i) frames.push_back(CurEncode(StarPointer(i, phases), 32, 1, 1));
  return WriteFileBytes(outDir + "/Cursor/star.ANI", AniEncode(frames, {}, {}, 6)) &&
         WriteFileBytes(outDir + "/Cursor/point.CUR", CurEncode(Pointer(Argb(255, 140, 220, 255)), 32, 1, 1)) &&
         WriteFileBytes(outDir + "/Graph/cursheet.png", PngEncode(Sheet(), false));
}
