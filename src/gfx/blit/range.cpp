// The raster-offset row (effect kind 22): a 1:1 blit drawn one destination
// row at a time, each row steered by a 6-byte row of a table in a work-buffer
// slot: left undrawn, drawn in place, or moved sideways and fetched from
// another source line, by its selector.
#include <algorithm>
#include <cstring>

#include "gfx/blit/blit.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/validate.h"
#include "gfx/blit/workbuf.h"

namespace {

enum : int32_t { RANGE_ROW_BYTES = 6 };

struct RangeRow {
  int16_t dx, dy, selector;
};

RangeRow RangeRowAt(const uint8_t* p) {
  RangeRow r;
  std::memcpy(&r.dx, p, 2);
  std::memcpy(&r.dy, p + 2, 2);
  std::memcpy(&r.selector, p + 4, 2);
  return r;
}

}  // namespace

int32_t BLTrange(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                 SurfRect* srcRect, const SurfRect* srcClip, const int32_t*, int32_t, int32_t, int32_t,
                 const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  if (!dstRect || !srcRect) return 0;
  const BltRect s = BLTrect(*srcRect);
  const int64_t w = s.right - s.left, h = s.bottom - s.top;
  const int64_t dl = dstRect->left, dt = dstRect->top;
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  if (!src || !dst) return 0;
  if (w <= 0 || h <= 0 || !extValues) return 1;

  // The table must hold a row for every destination row; else nothing is drawn.
  const int64_t first = extValues[1];
  if (first < 0) return 1;
  const uint8_t* table = WBUFspan(extValues[0], first * RANGE_ROW_BYTES, h * RANGE_ROW_BYTES);
  if (!table) return 1;
  const int32_t drawLo = extValues[2], drawHi = extValues[3], moveLo = extValues[4], moveHi = extValues[5];

  // Source lines are clamped into the source clip, and the clip kept inside
  // the source surface; columns outside the surface are never read.
  const BltRect sb = BLTbounds(src);
  const BltRect sc0 = srcClip ? BLTrect(*srcClip) : s;
  const int64_t sct = std::max(sc0.top, sb.top), scb = std::min(sc0.bottom, sb.bottom);
  if (sct >= scb) return 1;
  const BltRect clip = dstClip ? BLTrect(*dstClip) : BLTbounds(dst);
  const BltRect db = BLTbounds(dst);
  const int64_t cl = std::max(clip.left, db.left), cr = std::min(clip.right, db.right);
  const int64_t ct = std::max(clip.top, db.top), cb = std::min(clip.bottom, db.bottom);

  const BltSettings st = BLTcallSettings(toneOffsets, colourKey);
  const BltRowFn row = BLTsameBuffer(src, dst) ? BLTrowRef : BLTrowKernel(st);
  for (int64_t y = std::max(dt, ct); y < dt + h && y < cb; ++y) {
    const RangeRow r = RangeRowAt(table + (y - dt) * RANGE_ROW_BYTES);
    if (r.selector < drawLo || r.selector > drawHi) continue;
    const int32_t moved = r.selector >= moveLo && r.selector <= moveHi;
    const int64_t dx = moved ? r.dx : 0, line = moved ? y - r.dy : y;
    const int64_t sy = std::clamp(line - dt + s.top, sct, scb - 1);
    // The span: destination columns x0.. and source columns s.left.., n long,
    // cut to the destination clip and to the source surface's columns.
    int64_t x0 = dl + dx, sx = s.left, n = w;
    if (x0 + n > cr) n = cr - x0;
    if (x0 < cl) {
      const int64_t k = cl - x0;
      x0 += k;
      sx += k;
      n -= k;
    }
    if (sx < 0) {
      x0 -= sx;
      n += sx;
      sx = 0;
    }
    if (sx + n > sb.right) n = sb.right - sx;
    if (n <= 0) continue;
    row(BLTpixel(dst, x0, y), BLTpixel(src, sx, sy), static_cast<int32_t>(n), st);
  }
  return 1;
}
