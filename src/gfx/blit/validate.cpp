/*
 * Prepares what a blit row needs before it touches pixels: usable surfaces, clipped rectangles and
 * draw settings. BLTsurf comes first, since the bounds and overlap tests read the record it
 * returns without a null check. Settings come from the current draw object at each call.
 */
#include "gfx/blit/validate.h"

#include <cmath>
#include <cstring>

#include "gfx/blit/blit.h"
#include "script/cobj.h"

BltRect BLTrect(const SurfRect& r) { return BltRect{r.left, r.top, r.right, r.bottom}; }

// A b of -5..20 against a clip starting at 0 adds 5 to a->left. A b wholly outside ends up
// inverted, which BLTempty reports.
int32_t BLTclip(BltRect* a, BltRect* b, const BltRect& clip) {
  if (b->left < clip.left) {
    a->left += clip.left - b->left;
    b->left = clip.left;
  }
  if (b->top < clip.top) {
    a->top += clip.top - b->top;
    b->top = clip.top;
  }
  if (b->right > clip.right) {
    a->right -= b->right - clip.right;
    b->right = clip.right;
  }
  if (b->bottom > clip.bottom) {
    a->bottom -= b->bottom - clip.bottom;
    b->bottom = clip.bottom;
  }
  return BLTempty(*b) ? 0 : 1;
}

SurfRec* BLTsurf(int32_t number) {
  SurfRec* s = DXGLsurf(number);
  // The pitch test also refuses negative pitches, so rows run forward in memory as BLTsameBuffer
  // assumes.
  if (!s || s->bytesPerPixel != 4 || s->width <= 0 || s->height <= 0 || s->pitch < s->width * 4) return nullptr;
  if (!DXGLlockSurfNo(number, 1) || !s->pixels) return nullptr;
  return s;
}

BltRect BLTbounds(const SurfRec* s) { return BltRect{0, 0, s->width, s->height}; }

int32_t BLTinside(const BltRect& r, const SurfRec* s) {
  return r.left >= 0 && r.top >= 0 && r.right <= s->width && r.bottom <= s->height && !BLTempty(r);
}

int32_t BLTsameBuffer(const SurfRec* a, const SurfRec* b) {
  const uint8_t* a0 = a->pixels;
  const uint8_t* b0 = b->pixels;
  const uint8_t* a1 = a0 + static_cast<int64_t>(a->pitch) * a->height;
  const uint8_t* b1 = b0 + static_cast<int64_t>(b->pitch) * b->height;
  // The ranges are half-open, so buffers that merely touch do not overlap.
  return a0 < b1 && b0 < a1;
}

int32_t BLTtrunc(double v, int32_t* ok) {
  // *ok is never set to 1 here, so one flag can cover several calls.
  if (!std::isfinite(v) || v > 1073741824.0 || v < -1073741824.0) {
    *ok = 0;
    return 0;
  }
  return static_cast<int32_t>(v);
}

BltSettings BLTcallSettings(const int32_t* toneOffsets, uint32_t colourKey) {
  const BltObjWords w = BLTobjWords(BLTdrawObject);
  return BLTsettings(w.drawMode, w.tone, w.alpha, w.alphaMode, toneOffsets, colourKey);
}

BltObjWords BLTobjWords(const CObj* o) {
  // The zero source size makes BLTwarp draw nothing.
  if (!o) return BltObjWords{0x10003, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f, 1.0f};
  return BltObjWords{o->drawMode, o->tone,    o->alpha,   o->alphaMode, o->x,       o->y,      o->srcX,
                     o->srcY,     o->srcW,    o->srcH,    o->anchorX,   o->anchorY, o->scaleX, o->scaleY};
}
