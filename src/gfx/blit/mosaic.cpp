// The mosaic row (effect kind 20): a grid of cells over the object's area,
// each filled with one colour picked at random from sample pixels of a chosen
// surface (often the destination itself: a pixelated look of what lies
// beneath). The object's own picture, when it has one, masks the cells.
#include <algorithm>

#include "gfx/blit/blit.h"
#include "gfx/blit/validate.h"
#include "script/random.h"

namespace {

enum : int32_t { MOSAIC_SAMPLES = 256 };

BltRect Intersect(const BltRect& a, const BltRect& b) {
  return BltRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// One axis of the grid: the phase of the first cell, the cell count and the
// range [first, end) of cells whose destination span meets [lo, hi).
struct Axis {
  int64_t size, half, origin, first, end;
};

Axis GridAxis(int64_t phase, int64_t size, int64_t extent, int64_t pos, int64_t lo, int64_t hi) {
  Axis a{size, size / 2, 0, 0, 0};
  const int64_t r = (phase - a.half) % size;
  a.origin = r > 0 ? r - a.half : r + a.half;
  const int64_t count = (extent - a.origin + a.half + size - 1) / size + 1;
  // Cell k spans base + k * size .. + size in the destination.
  const int64_t base = pos - a.half + a.origin;
  a.first = std::max<int64_t>(0, FloorDiv(lo - base - size, size) + 1);
  a.end = std::min(count, FloorDiv(hi - base + size - 1, size));
  return a;
}

}  // namespace

int32_t BLTmosaic(int32_t dstSurf, SurfRect*, const SurfRect* dstClip, const int32_t*, int32_t srcSurf, SurfRect*,
                  const SurfRect*, const int32_t*, int32_t extValue0, int32_t, int32_t, const int32_t* extValues,
                  const int32_t*, int32_t, uint32_t colourKey) {
  SurfRec* dst = BLTsurf(dstSurf);
  SurfRec* sample = dst ? BLTsurf(extValue0) : nullptr;
  if (!dst || !sample) return 0;
  SurfRec* mask = srcSurf >= 0 ? BLTsurf(srcSurf) : nullptr;
  if (!extValues) return 1;
  const int32_t* v = extValues;
  const int64_t tw = v[2], th = v[3], stepX = v[10], stepY = v[11];
  if (tw < 1 || th < 1 || stepX < 1 || stepY < 1 || v[8] < 1 || v[9] < 1) return 1;

  // Cells are cut to the clip, which never reaches outside the destination
  // (no clip: the whole destination).
  const BltRect clip = Intersect(dstClip ? BLTrect(*dstClip) : BLTbounds(dst), BLTbounds(dst));
  if (BLTempty(clip)) return 1;
  const BltObjWords o = BLTobjWords(BLTdrawObject);
  const BltRect pic{o.srcX, o.srcY, static_cast<int64_t>(o.srcX) + o.srcW, static_cast<int64_t>(o.srcY) + o.srcH};
  const Axis ax = GridAxis(v[0], tw, o.srcW, o.x, clip.left, clip.right);
  const Axis ay = GridAxis(v[1], th, o.srcH, o.y, clip.top, clip.bottom);
  const int64_t dx = static_cast<int64_t>(o.x) - ax.half - o.srcX, dy = static_cast<int64_t>(o.y) - ay.half - o.srcY;

  const int32_t fromDst = extValue0 == dstSurf;
  const BltRect limits = fromDst ? clip : Intersect(pic, BLTbounds(sample));
  if (BLTempty(limits)) return 1;
  const uint32_t skip = static_cast<uint32_t>(v[5]);
  const int32_t keyed = colourKey != BLT_NO_KEY;
  uint32_t list[MOSAIC_SAMPLES];

  for (int64_t j = ay.first; j < ay.end; ++j) {
    const int64_t cy = pic.top + ay.origin + j * th;
    for (int64_t i = ax.first; i < ax.end; ++i) {
      const int64_t cx = pic.left + ax.origin + i * tw;
      if (mask) {
        const int32_t inside = cx >= pic.left && cx < pic.right && cy >= pic.top && cy < pic.bottom &&
                               cx >= 0 && cx < mask->width && cy >= 0 && cy < mask->height;
        // A cell origin that the picture does not cover counts as outside.
        if (inside ? (keyed && *BLTpixel(mask, cx, cy) == colourKey) : v[4] <= 0) continue;
      }
      const int64_t sx0 = (fromDst ? cx + dx + ax.half : cx) + v[6];
      const int64_t sy0 = (fromDst ? cy + dy + ay.half : cy) + v[7];
      // At most MOSAIC_SAMPLES positions are looked at per cell.
      int32_t n = 0, looked = 0;
      for (int64_t sy = sy0; sy < sy0 + v[9] && looked < MOSAIC_SAMPLES; sy += stepY) {
        const int64_t py = std::clamp(sy, limits.top, limits.bottom - 1);
        for (int64_t sx = sx0; sx < sx0 + v[8] && looked < MOSAIC_SAMPLES; sx += stepX, ++looked) {
          const uint32_t c = *BLTpixel(sample, std::clamp(sx, limits.left, limits.right - 1), py);
          if (c != skip) list[n++] = c;
        }
      }
      if (n == 0) continue;
      const uint32_t colour = list[RndNext(static_cast<uint32_t>(n))];
      const BltRect cell = Intersect(BltRect{cx + dx, cy + dy, cx + dx + tw, cy + dy + th}, clip);
      for (int64_t y = cell.top; y < cell.bottom; ++y) std::fill_n(BLTpixel(dst, cell.left, y), cell.right - cell.left, colour);
    }
  }
  return 1;
}
