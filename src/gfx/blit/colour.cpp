#include "gfx/blit/colour.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gfx/regsurf.h"
#include "gfx/surface.h"

namespace {

int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }

// One channel's blended result for every source value, shifted into place.
void BuildLane(uint32_t lane[256], const int32_t curve[4], int32_t s, int shift) {
  for (int32_t v = 0; v < 256; ++v)
    lane[v] = static_cast<uint32_t>(Clamp255(((255 - s) * v + FILTcurve(curve, v) * s) / 255)) << shift;
}

// (b + g + r) / 3 for every sum.
struct Thirds {
  uint8_t v[766];
  constexpr Thirds() : v() {
    for (int i = 0; i < 766; ++i) v[i] = static_cast<uint8_t>(i / 3);
  }
  constexpr uint8_t operator[](uint32_t i) const { return v[i]; }
};
constexpr Thirds kThird;

// Pixel rows `pitch` bytes apart.
struct Plane {
  uint8_t* px;
  int32_t pitch;
  uint8_t* Row(int32_t y) const { return px + static_cast<size_t>(y) * pitch; }
};

// One row: the mapped colour of each source pixel under the destination's alpha.
template <bool InPlace, typename Map>
void ColourRow(const uint8_t* from, uint8_t* to, int32_t w, const uint32_t (*lane)[256], Map map) {
  for (int32_t x = 0; x < w; ++x) {
    uint32_t sv, dv;
    std::memcpy(&sv, from + static_cast<size_t>(x) * 4, 4);
    if constexpr (InPlace) dv = sv;
    else std::memcpy(&dv, to + static_cast<size_t>(x) * 4, 4);
    const uint32_t v = map(sv, lane) | (dv & 0xFF000000u);
    std::memcpy(to + static_cast<size_t>(x) * 4, &v, 4);
  }
}

template <typename Map>
void ColourPicture(const Plane& from, const Plane& to, int32_t w, int32_t h, const uint32_t (*lane)[256], Map map) {
  for (int32_t y = 0; y < h; ++y) {
    // In place, the source pixel holds the alpha that stays.
    if (from.px == to.px) ColourRow<true>(from.Row(y), to.Row(y), w, lane, map);
    else ColourRow<false>(from.Row(y), to.Row(y), w, lane, map);
  }
}

// The surface's pixels, locked; null when it holds none.
uint8_t* Pixels(SurfRec* s) { return s ? DXGLlockSurf(s, 1) : nullptr; }

void RecordLayer(int32_t surface, int32_t mode, int32_t strength, const int32_t q[FILT_CURVE_VALUES]) {
  if (DisplayRebuildFlag) return;
  const int index = RegSurfFind(surface);
  if (index < 0) return;
  uint32_t words[REGSURF_LAYER_WORDS] = {0, 0, (static_cast<uint32_t>(mode) << 8) + static_cast<uint32_t>(strength)};
  for (int g = 0; g < 3; ++g) {
    const int32_t* c = q + 4 * g;
    words[3 + g] = static_cast<uint32_t>(c[3]) << 24 | static_cast<uint32_t>(c[2]) << 16 |
                   static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[0]);
  }
  RegSurfAddLayer(index, FILT_LAYER_KEY, words);  // a full entry keeps its four layers
}

}  // namespace

int32_t FILTcurve(const int32_t c[4], int32_t v) {
  const int32_t knee = c[0];
  if (knee >= 1 && v <= knee) return c[1] + (c[2] - c[1]) * v / knee;
  return c[2] + (c[3] - c[2]) * (v - knee) / (255 - knee);
}

int FILTcolor(int32_t dst, int32_t src, int32_t strength, int32_t mode, const int32_t p[FILT_CURVE_VALUES]) {
  const int dn = DXGLresolveSurf(dst), sn = DXGLresolveSurf(src);
  SurfRec* d = dst < 0 ? nullptr : DXGLsurf(dn);
  SurfRec* s = src < 0 ? nullptr : DXGLsurf(sn);
  uint8_t* dp = Pixels(d);
  uint8_t* sp = Pixels(s);
  if (!dp || !sp) {
    if (d) DXGLlockSurf(d, 0);
    if (s) DXGLlockSurf(s, 0);
    return 0;
  }
  // One byte a value in the recorded layer: filter and record the same.
  const int32_t level = Clamp255(strength);
  int32_t q[FILT_CURVE_VALUES];
  for (int i = 0; i < FILT_CURVE_VALUES; ++i) q[i] = Clamp255(p[i]);

  if (mode == 0 || mode == 1) {
    // Each channel's result for every value, already in its place in the
    // pixel. Mode 0: the groups give blue, green, red; mode 1: red, green, blue.
    const int group[2][3] = {{0, 1, 2}, {2, 1, 0}};
    uint32_t lane[3][256];
    for (int c = 0; c < 3; ++c) BuildLane(lane[c], q + 4 * group[mode][c], level, 8 * c);
    const Plane from{sp, s->pitch}, to{dp, d->pitch};
    const int32_t w = std::min(d->width, s->width), h = std::min(d->height, s->height);
    if (mode == 0) {
      ColourPicture(from, to, w, h, lane, [](uint32_t sv, const uint32_t(*l)[256]) {
        return l[0][sv & 0xFF] | l[1][sv >> 8 & 0xFF] | l[2][sv >> 16 & 0xFF];
      });
    } else {
      ColourPicture(from, to, w, h, lane, [](uint32_t sv, const uint32_t(*l)[256]) {
        const uint32_t v = kThird[(sv & 0xFF) + (sv >> 8 & 0xFF) + (sv >> 16 & 0xFF)];
        return l[0][v] | l[1][v] | l[2][v];
      });
    }
  }
  DXGLlockSurf(d, 0);
  DXGLlockSurf(s, 0);
  if (dn == sn) RecordLayer(dn, mode, level, q);
  return 1;
}
