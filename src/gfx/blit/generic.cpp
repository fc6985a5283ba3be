// The 1:1 blitter: rows 0-7, 16-31 and every effect row without a function
// of its own.
#include "gfx/blit/blit.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/validate.h"

int32_t BLTgeneric(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                   SurfRect* srcRect, const SurfRect* srcClip, const int32_t*, int32_t, int32_t, int32_t,
                   const int32_t*, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  if (!dstRect || !srcRect) return 0;
  BltRect s = BLTrect(*srcRect);
  BltRect d{dstRect->left, dstRect->top, dstRect->left + (s.right - s.left), dstRect->top + (s.bottom - s.top)};
  if (BLTempty(s)) return 1;
  if (srcClip && !BLTclip(&d, &s, BLTrect(*srcClip))) return 1;
  if (dstClip && !BLTclip(&s, &d, BLTrect(*dstClip))) return 1;
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  if (!src || !dst) return 0;
  // Whatever the clips said, never read or write outside the surfaces.
  if (!BLTclip(&d, &s, BLTbounds(src)) || !BLTclip(&s, &d, BLTbounds(dst))) return 1;

  const BltSettings st = BLTcallSettings(toneOffsets, colourKey);
  const int32_t w = static_cast<int32_t>(d.right - d.left);
  const int64_t h = d.bottom - d.top;
  // One buffer: the in-order walk, each pixel read just before its
  // destination is written, so the result is the formulas' own.
  const BltRowFn row = BLTsameBuffer(src, dst) ? BLTrowRef : BLTrowKernel(st);
  for (int64_t y = 0; y < h; ++y) row(BLTpixel(dst, d.left, d.top + y), BLTpixel(src, s.left, s.top + y), w, st);
  return 1;
}
