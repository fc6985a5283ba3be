// The wave row (effect kind 1): each row of the picture drawn shifted
// sideways by one sine wave and taken from a source row displaced by a
// second, so that the picture ripples. The pixels are the 1:1 blitter's.
#include <algorithm>

#include "gfx/blit/blit.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/validate.h"
#include "script/random.h"

namespace {

// (FixSin(phase) * amplitude) >> 16 on 32-bit integers, the product wrapping.
int32_t WaveShift(uint32_t phase, int32_t amplitude) {
  const uint32_t prod = static_cast<uint32_t>(FixSin(static_cast<int32_t>(phase))) * static_cast<uint32_t>(amplitude);
  return static_cast<int32_t>(prod) >> 16;
}

BltRect Intersect(const BltRect& a, const BltRect& b) {
  return BltRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

}  // namespace

int32_t BLTwave(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                SurfRect* srcRect, const SurfRect* srcClip, const int32_t*, int32_t, int32_t, int32_t,
                const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  if (!dstRect || !srcRect) return 0;
  const BltRect s = BLTrect(*srcRect);
  const BltRect d{dstRect->left, dstRect->top, dstRect->left + (s.right - s.left), dstRect->top + (s.bottom - s.top)};
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  if (!src || !dst) return 0;
  if (BLTempty(s)) return 1;

  // Rows are clamped into the source limits, which never reach outside the
  // source surface; columns and rows are never written outside the clip or
  // the destination surface (no clip: the whole destination).
  const BltRect limits = Intersect(srcClip ? BLTrect(*srcClip) : s, BLTbounds(src));
  if (BLTempty(limits)) return 1;
  const BltRect clip = Intersect(dstClip ? BLTrect(*dstClip) : BLTbounds(dst), BLTbounds(dst));
  const int64_t yTop = std::max(d.top, clip.top), yEnd = std::min(d.bottom, clip.bottom);
  if (yTop >= yEnd || clip.left >= clip.right) return 1;

  static const int32_t kZero[6] = {0, 0, 0, 0, 0, 0};
  const int32_t* v = extValues ? extValues : kZero;
  const BltSettings st = BLTcallSettings(toneOffsets, colourKey);
  const BltRowFn row = BLTsameBuffer(src, dst) ? BLTrowRef : BLTrowKernel(st);
  // The phases of the first drawn row, as if every row above had stepped them.
  const uint32_t skipped = static_cast<uint32_t>(yTop - d.top);
  uint32_t p1 = static_cast<uint32_t>(v[1]) + static_cast<uint32_t>(v[2]) * skipped;
  uint32_t p2 = static_cast<uint32_t>(v[4]) + static_cast<uint32_t>(v[5]) * skipped;
  for (int64_t y = yTop; y < yEnd; ++y) {
    const int64_t dx = WaveShift(p1, v[0]);
    const int64_t dy = WaveShift(p2, v[3]);
    p1 += static_cast<uint32_t>(v[2]);
    p2 += static_cast<uint32_t>(v[5]);
    const int64_t sy = std::clamp<int64_t>(s.top + (y - d.top) - dy, limits.top, limits.bottom - 1);
    // Columns x take source column s.left + (x - d.left - dx): cut to the
    // clip and to what the source surface holds.
    const int64_t shift = s.left - d.left - dx;
    const int64_t x0 = std::max({d.left + dx, clip.left, -shift});
    const int64_t x1 = std::min({d.right + dx, clip.right, src->width - shift});
    if (x0 >= x1) continue;
    row(BLTpixel(dst, x0, y), BLTpixel(src, x0 + shift, sy), static_cast<int32_t>(x1 - x0), st);
  }
  return 1;
}
