// The scaled and mirrored blitter: rows 8-15. Nearest-pixel sampling by
// 16.16 steps; a reversed pair of source sides walks that axis backwards.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/blit/blit.h"
#include "gfx/blit/gather.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/step.h"
#include "gfx/blit/validate.h"

namespace {

// Source offsets of the destination positions [first, last) of an axis of
// n destination pixels walked with ratio r, clamped so that every sample
// lies on the surface (base + offset within 0..limit - 1). Positions before
// first are walked too, so clipping never shifts the picture.
void AxisTable(int32_t r, int64_t first, int64_t last, int64_t base, int64_t limit, std::vector<int32_t>* out) {
  BLTstep step;
  BLTdda(&step, r, 65536);
  out->clear();
  // Jump straight to the first visible position: after i steps the walk
  // stands at sign * floor(i * |r| / 65536) with the fraction's remainder
  // in the accumulator.
  const unsigned __int128 travelled = static_cast<unsigned __int128>(first) * static_cast<uint32_t>(step.sign * r);
  int64_t pos = static_cast<int64_t>(travelled >> 16) * step.sign;
  step.acc = static_cast<int32_t>(travelled & 0xFFFF);
  for (int64_t i = first; i < last; ++i) {
    int64_t at = base + pos;
    at = at < 0 ? 0 : (at >= limit ? limit - 1 : at);
    out->push_back(static_cast<int32_t>(at));
    pos = BLTadvance(&step, pos);
  }
}

// rx for the extent of a source axis over a destination extent; 0 when it
// does not fit in 32 bits.
int32_t Ratio(int64_t srcExtent, int64_t dstExtent, int32_t* ok) {
  const int64_t r = srcExtent * 65536 / dstExtent;
  if (r > INT32_MAX || r < -INT32_MAX) *ok = 0;
  return static_cast<int32_t>(r);
}

// out[i] = row[xs[i]]: eight at a time where the processor allows and the
// indices lie close, else four at a time.
void Gather(uint32_t* out, const uint32_t* row, const int32_t* xs, int32_t w, int32_t width) {
  static const BltGatherFn wide = BLTgatherAvx2();
  if (wide) {
    wide(out, row, xs, w, width);
    return;
  }
  int32_t i = 0;
  for (; i + 4 <= w; i += 4) {
    const uint32_t a = row[xs[i]], b = row[xs[i + 1]], c = row[xs[i + 2]], d = row[xs[i + 3]];
    out[i] = a;
    out[i + 1] = b;
    out[i + 2] = c;
    out[i + 3] = d;
  }
  for (; i < w; ++i) out[i] = row[xs[i]];
}

}  // namespace

int32_t BLTscaled(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                  SurfRect* srcRect, const SurfRect*, const int32_t*, int32_t, int32_t, int32_t, const int32_t*,
                  const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  if (!dstRect || !srcRect) return 0;
  const BltRect d = BLTrect(*dstRect);
  if (BLTempty(d)) return 1;
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  if (!src || !dst) return 0;
  const BltRect s = BLTrect(*srcRect);

  // The visible part: the clip (the destination surface when none is given)
  // within the destination surface.
  BltRect clip = dstClip ? BLTrect(*dstClip) : BLTbounds(dst);
  const BltRect db = BLTbounds(dst);
  if (clip.left < db.left) clip.left = db.left;
  if (clip.top < db.top) clip.top = db.top;
  if (clip.right > db.right) clip.right = db.right;
  if (clip.bottom > db.bottom) clip.bottom = db.bottom;
  const int64_t x0 = std::max(d.left, clip.left), x1 = std::min(d.right, clip.right);
  const int64_t y0 = std::max(d.top, clip.top), y1 = std::min(d.bottom, clip.bottom);
  if (x0 >= x1 || y0 >= y1) return 1;

  int32_t ok = 1;
  const int32_t rx = Ratio(s.right - s.left, d.right - d.left, &ok);
  const int32_t ry = Ratio(s.bottom - s.top, d.bottom - d.top, &ok);
  if (!ok) return 1;
  std::vector<int32_t> xs, ys;
  AxisTable(rx, x0 - d.left, x1 - d.left, s.left, src->width, &xs);
  AxisTable(ry, y0 - d.top, y1 - d.top, s.top, src->height, &ys);

  const BltSettings st = BLTcallSettings(toneOffsets, colourKey);
  const int32_t w = static_cast<int32_t>(x1 - x0);
  if (BLTsameBuffer(src, dst) || BLTscalarPath()) {
    // One buffer (and the reference): the in-order walk, pixel by pixel.
    for (int64_t j = 0; j < y1 - y0; ++j) {
      uint32_t* drow = BLTpixel(dst, x0, y0 + j);
      for (int32_t i = 0; i < w; ++i) drow[i] = BLTpixelRef(*BLTpixel(src, xs[i], ys[j]), drow[i], st);
    }
    return 1;
  }
  const BltRowFn row = BLTrowKernel(st);
  const bool plainCopy = !st.keyed && st.srcAlphaOff && st.mode == BLT_MODE_PLAIN && st.tone == 255;
  if (plainCopy) {
    // Each source row is gathered straight into the first destination row
    // that shows it; the rows after it that show it again copy that row.
    const uint32_t* last = nullptr;
    for (int64_t j = 0; j < y1 - y0; ++j) {
      uint32_t* drow = BLTpixel(dst, x0, y0 + j);
      if (last && ys[j] == ys[j - 1]) {
        std::memcpy(drow, last, static_cast<size_t>(w) * 4);
      } else {
        Gather(drow, BLTpixel(src, 0, ys[j]), xs.data(), w, src->width);
      }
      last = drow;
    }
    return 1;
  }
  // A source row is gathered once and reused while the walk stays on it.
  std::vector<uint32_t> gathered(static_cast<size_t>(w));
  int64_t gatheredRow = -1;
  for (int64_t j = 0; j < y1 - y0; ++j) {
    uint32_t* drow = BLTpixel(dst, x0, y0 + j);
    if (ys[j] != gatheredRow) {
      Gather(gathered.data(), BLTpixel(src, 0, ys[j]), xs.data(), w, src->width);
      gatheredRow = ys[j];
    }
    row(drow, gathered.data(), w, st);
  }
  return 1;
}
