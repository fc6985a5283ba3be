// The point-grid warp row (effect kind 21): the destination is cut into
// 16 x 16 cells whose corners carry displacements from a point grid held in a
// work-buffer slot; each pixel samples the source at the position found by
// stepping down the cell's two edges and then across the scanline.
#include <algorithm>
#include <cstring>

#include "gfx/blit/blit.h"
#include "gfx/blit/gather.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/validate.h"
#include "gfx/blit/workbuf.h"

namespace {

enum : int32_t { WARP_CELL = 16, WARP_MAX_CELLS = 255 };

// A walk from p to p + d in 16 equal steps of whole pixels, read at step k:
// p + sign(d) * floor(k * |d| / 16).
struct Axis {
  int64_t p, ad;
  int32_t sign;
  Axis() : p(0), ad(0), sign(1) {}
  Axis(int64_t from, int64_t to) : p(from), ad(to >= from ? to - from : from - to), sign(to >= from ? 1 : -1) {}
  int64_t at(int64_t k) const { return p + sign * ((k * ad) >> 4); }
};

struct WarpPoint {
  int16_t dx, dy;
};

WarpPoint WarpPointAt(const uint8_t* p) {
  WarpPoint w;
  std::memcpy(&w.dx, p, 2);
  std::memcpy(&w.dy, p + 2, 2);
  return w;
}

}  // namespace

int32_t BLTwarp(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                SurfRect*, const SurfRect*, const int32_t*, int32_t, int32_t, int32_t, const int32_t* extValues,
                const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  if (!src || !dst) return 0;
  if (!dstRect || !extValues) return 1;

  const int64_t slot = extValues[0], c0 = extValues[1], r0 = extValues[2];
  const int64_t nx = extValues[3], ny = extValues[4], ox = extValues[5], oy = extValues[6];
  if (nx <= 0 || ny <= 0 || nx > WARP_MAX_CELLS || c0 < 0 || r0 < 0) return 1;
  if (slot < 0 || slot >= WORKBUF_SLOTS) return 1;
  const uint8_t* head = WBUFspan(static_cast<int32_t>(slot), 0, 4);
  if (!head) return 1;
  uint16_t gw = 0, gh = 0;
  std::memcpy(&gw, head, 2);
  std::memcpy(&gh, head + 2, 2);
  // The part read, columns c0..c0 + nx of rows r0..r0 + ny, must lie inside
  // the grid and the grid inside the slot's block.
  if (c0 + nx >= gw || r0 + ny >= gh) return 1;
  const uint8_t* grid = WBUFspan(static_cast<int32_t>(slot), 4, 4 * static_cast<int64_t>(gw) * gh);
  if (!grid) return 1;
  auto point = [&](int64_t i, int64_t j) { return WarpPointAt(grid + 4 * ((r0 + j) * gw + c0 + i)); };

  const BltObjWords ow = BLTobjWords(BLTdrawObject);
  const BltRect srcBox{ow.srcX, ow.srcY, static_cast<int64_t>(ow.srcX) + ow.srcW,
                       static_cast<int64_t>(ow.srcY) + ow.srcH};
  // Samples are tested against the source rectangle where it lies inside the
  // source surface.
  const BltRect sb = BLTbounds(src);
  const BltRect sr{std::max(srcBox.left, sb.left), std::max(srcBox.top, sb.top), std::min(srcBox.right, sb.right),
                   std::min(srcBox.bottom, sb.bottom)};
  if (BLTempty(sr)) return 1;

  const int64_t dstX = dstRect->left, dstY = dstRect->top;
  const int64_t right = dstX + WARP_CELL * nx, bottom = dstY + WARP_CELL * ny;
  const BltRect clip = dstClip ? BLTrect(*dstClip) : BLTbounds(dst);
  const BltRect db = BLTbounds(dst);
  const int64_t cl = std::max(clip.left, db.left), ct = std::max(clip.top, db.top);
  const int64_t cr = std::min({clip.right, db.right, right}), cb = std::min({clip.bottom, db.bottom, bottom});
  const int64_t x0 = std::max(dstX, cl), y0 = std::max(dstY, ct);
  if (x0 >= cr || y0 >= cb) return 1;

  const BltSettings st = BLTcallSettings(toneOffsets, colourKey);
  auto nodeX = [&](int64_t i, int64_t j) { return srcBox.left + ox + WARP_CELL * i + point(i, j).dx; };
  auto nodeY = [&](int64_t i, int64_t j) { return srcBox.top + oy + WARP_CELL * j + point(i, j).dy; };

  // Source positions of the column lines on the current scanline.
  int64_t lineX[WARP_MAX_CELLS + 1], lineY[WARP_MAX_CELLS + 1];
  // The same in 32 bits, from the first cell drawn, and whether each line
  // lies inside the source rectangle on it (-1 or 0).
  int32_t lineX32[WARP_MAX_CELLS + 1], lineY32[WARP_MAX_CELLS + 1], lineIn[WARP_MAX_CELLS + 1];
  // The column lines' walks down the current row of cells, set once a row;
  // also in 32 bits, from the first cell drawn, where every node of the row
  // lies within 2^26 of the origin (all but hostile grids).
  Axis downX[WARP_MAX_CELLS + 1] = {}, downY[WARP_MAX_CELLS + 1] = {};
  BltWarpLines down32 = {};
  int32_t near = 0;
  int64_t downRow = -1;
  // The samples of one scanline, drawn in runs of pixels that lie inside the
  // source rectangle by the row kernels. When source and destination share
  // pixels each sample is drawn at once, so that it sees earlier writes.
  // The buffer starts at the first cell drawn; samples[x - x0] is pixel x's.
  uint32_t cellSamples[WARP_CELL * WARP_MAX_CELLS];
  const int32_t same = BLTsameBuffer(src, dst);
  const BltRowFn kernel = same ? BLTrowRef : BLTrowKernel(st);
  const int64_t firstCell = (x0 - dstX) / WARP_CELL, lastCell = (cr - 1 - dstX) / WARP_CELL;
  const int64_t firstLeft = dstX + WARP_CELL * firstCell;
  uint32_t* const samples = cellSamples + (x0 - firstLeft);
  const auto inside = [&sr](int64_t x, int64_t y) { return x >= sr.left && x < sr.right && y >= sr.top && y < sr.bottom; };
  uint8_t* const srcPixels = src->pixels;
  const int64_t srcPitch = src->pitch;
  const auto sample = [srcPixels, srcPitch](int64_t x, int64_t y) {
    return reinterpret_cast<const uint32_t*>(srcPixels + y * srcPitch + x * 4);
  };
  // The wide gathers work in 32 bits: cells whose walks step less than 2^26
  // pixels (all but hostile grids) keep every product inside them. A cell
  // whose two lines lie inside the source rectangle steps less than it.
  static const BltWarpGatherFn wideGather = BLTwarpGatherAvx2();
  static const BltWarpRowFn wideRowGather = BLTwarpRowAvx2();
  static const BltWarpLinesFn wideLinesStep = BLTwarpLinesAvx2();
  const BltWarpGatherFn wide = BLTscalarPath() ? nullptr : wideGather;
  const BltWarpLinesFn wideLines = BLTscalarPath() ? nullptr : wideLinesStep;
  constexpr int64_t kNearStep = int64_t{1} << 26;
  const BltWarpRowFn wideRow = (BLTscalarPath() || same || sr.right - sr.left >= kNearStep ||
                                sr.bottom - sr.top >= kNearStep) ? nullptr : wideRowGather;
  const int32_t box[4] = {static_cast<int32_t>(sr.left), static_cast<int32_t>(sr.top), static_cast<int32_t>(sr.right),
                          static_cast<int32_t>(sr.bottom)};
  const int64_t lines = lastCell + 2 - firstCell;
  const auto nearNode = [](int64_t v) { return v > -kNearStep && v < kNearStep; };
  // Line i's position, from whichever form the row of cells took.
  const auto atX = [&](int64_t i) { return near ? int64_t{lineX32[i - firstCell]} : lineX[i]; };
  const auto atY = [&](int64_t i) { return near ? int64_t{lineY32[i - firstCell]} : lineY[i]; };
  for (int64_t y = y0; y < cb; ++y) {
    const int64_t j = (y - dstY) / WARP_CELL, v = (y - dstY) % WARP_CELL;
    if (j != downRow) {
      near = wideLines != nullptr;
      for (int64_t i = firstCell; i <= lastCell + 1; ++i) {
        const int64_t xa = nodeX(i, j), xb = nodeX(i, j + 1), ya = nodeY(i, j), yb = nodeY(i, j + 1);
        downX[i] = Axis(xa, xb);
        downY[i] = Axis(ya, yb);
        near &= nearNode(xa) & nearNode(xb) & nearNode(ya) & nearNode(yb);
        const int64_t n = i - firstCell;
        down32.x[n] = static_cast<int32_t>(xa);
        down32.dx[n] = static_cast<int32_t>(xb - xa);
        down32.y[n] = static_cast<int32_t>(ya);
        down32.dy[n] = static_cast<int32_t>(yb - ya);
      }
      downRow = j;
    }
    if (near) {
      wideLines(down32, static_cast<int32_t>(lines), static_cast<int32_t>(v), box, lineX32, lineY32, lineIn);
    } else {
      for (int64_t i = firstCell; i <= lastCell + 1; ++i) {
        lineX[i] = downX[i].at(v);
        lineY[i] = downY[i].at(v);
        lineIn[i - firstCell] = inside(lineX[i], lineY[i]) ? -1 : 0;
        lineX32[i - firstCell] = static_cast<int32_t>(lineX[i]);
        lineY32[i - firstCell] = static_cast<int32_t>(lineY[i]);
      }
    }
    uint32_t* drow = BLTpixel(dst, x0, y);
    int64_t run = 0;  // samples gathered since the last pixel outside
    auto flush = [&](int64_t end) {
      if (run > 0) kernel(drow + (end - run), samples + (end - run), static_cast<int32_t>(run), st);
      run = 0;
    };
    for (int64_t i = firstCell; i <= lastCell; ++i) {
      const int64_t cellLeft = dstX + WARP_CELL * i;
      if (wideRow && lineIn[i - firstCell] && lineIn[i + 1 - firstCell]) {
        // Both walks are monotonic: a cell between two lines inside the
        // source rectangle samples only inside it. Its whole run of such
        // cells is gathered at once (a clipped end cell in full: the
        // buffer holds its samples outside the clip too).
        int64_t e = i + 1;
        while (e <= lastCell && lineIn[e + 1 - firstCell]) ++e;
        wideRow(cellSamples + WARP_CELL * (i - firstCell), srcPixels, src->pitch, lineX32 + (i - firstCell),
                lineY32 + (i - firstCell), static_cast<int32_t>(e - i));
        run += std::min(dstX + WARP_CELL * e, cr) - std::max(cellLeft, x0);
        i = e - 1;
        continue;
      }
      const int64_t xs = std::max(cellLeft, x0), xe = std::min(cellLeft + WARP_CELL, cr);
      const Axis ax(atX(i), atX(i + 1)), ay(atY(i), atY(i + 1));
      const int64_t k0 = xs - cellLeft, k1 = xe - cellLeft;
      // When the walks' ends lie inside the source rectangle, every sample
      // between does.
      if (!same && inside(ax.at(k0), ay.at(k0)) && inside(ax.at(k1 - 1), ay.at(k1 - 1))) {
        uint32_t* out = samples + (xs - x0);
        if (wide && ax.ad < kNearStep && ay.ad < kNearStep) {
          const int32_t walk[6] = {static_cast<int32_t>(ax.p), static_cast<int32_t>(ax.ad), ax.sign,
                                   static_cast<int32_t>(ay.p), static_cast<int32_t>(ay.ad), ay.sign};
          wide(out, srcPixels, src->pitch, walk, static_cast<int32_t>(k0), static_cast<int32_t>(k1));
        } else {
          for (int64_t k = k0; k < k1; ++k) *out++ = *sample(ax.at(k), ay.at(k));
        }
        run += k1 - k0;
        continue;
      }
      for (int64_t k = k0; k < k1; ++k) {
        const int64_t x = cellLeft + k - x0, sx = ax.at(k), sy = ay.at(k);
        if (inside(sx, sy)) {
          const uint32_t s = *sample(sx, sy);
          if (same) {
            drow[x] = BLTpixelRef(s, drow[x], st);
          } else {
            samples[x] = s;
            ++run;
          }
        } else {
          flush(x);
        }
      }
    }
    flush(cr - x0);
  }
  return 1;
}
