// The checks every blit row applies to what it takes from its arguments, an
// object's words or an effect record: surfaces exist and hold 32-bit pixels,
// rectangles lie inside their surfaces, work-buffer spans lie inside their
// slot, counts are bounded. In-range calls draw exactly as without them.
#pragma once
#include <cstdint>

#include "gfx/blit/pixel.h"
#include "gfx/surface.h"

struct CObj;

// A rectangle in 64-bit coordinates, so that hostile values cannot overflow.
struct BltRect {
  int64_t left, top, right, bottom;
};

BltRect BLTrect(const SurfRect& r);
inline int32_t BLTempty(const BltRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Clips b to clip, moving the same sides of a by the same amounts; 1 when b
// is not empty afterwards.
int32_t BLTclip(BltRect* a, BltRect* b, const BltRect& clip);

// The surface of a number, locked (source before destination, as callers
// order their calls), when it exists and holds 4-byte pixels; else null.
SurfRec* BLTsurf(int32_t number);
BltRect BLTbounds(const SurfRec* s);
// The pixels [left, right) that a source axis from a to b covers: a..b - 1,
// or b + 1..a when reversed (mirrored). Only left and right are set.
inline BltRect BLTspan(int64_t a, int64_t b) { return a <= b ? BltRect{a, 0, b, 0} : BltRect{b + 1, 0, a + 1, 0}; }
// 1 when r lies inside the surface.
int32_t BLTinside(const BltRect& r, const SurfRec* s);
// 1 when the pixel memory of the two surfaces overlaps (one buffer).
int32_t BLTsameBuffer(const SurfRec* a, const SurfRec* b);

inline uint32_t* BLTpixel(const SurfRec* s, int64_t x, int64_t y) {
  return reinterpret_cast<uint32_t*>(s->pixels + y * s->pitch + x * 4);
}

// The geometry and draw words of the current draw object (defaults when none).
struct BltObjWords {
  uint32_t drawMode;
  int32_t tone, alpha, alphaMode;
  int32_t x, y, srcX, srcY, srcW, srcH, anchorX, anchorY;
  float scaleX, scaleY;
};
BltObjWords BLTobjWords(const CObj* obj);

// The per-call settings from the draw object, tone offsets and key.
BltSettings BLTcallSettings(const int32_t* toneOffsets, uint32_t colourKey);

// A float result truncated toward zero, or 0 (with *ok cleared) when it is
// not finite or lies beyond +-2^30, where no surface reaches.
int32_t BLTtrunc(double v, int32_t* ok);
