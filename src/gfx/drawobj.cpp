/*
 * Turns a cell object into the arguments of one blit and performs it. RENobjectArgs does the
 * arithmetic without drawing: Axis works out each direction, then alpha and tone become weights
 * and offsets, and the collected feature bits or the effect kind choose the row. The RENdraw
 * functions pass the result to DrawWith, which publishes the object and its rectangle in globals
 * around the blit. A DrawArgs is usable only when RENobjectArgs returned 1.
 */
#include "gfx/drawobj.h"

#include <algorithm>
#include <cmath>

#include "gfx/blit/blit.h"
#include "gfx/blit/cext.h"
#include "gfx/clip.h"
#include "script/cobj.h"
#include "sound/sound.h"

SurfRect LastDrawnRect = {0, 0, 0, 0};

namespace {

// Beyond this no surface side reaches; a scaled result past it is not drawn.
constexpr int64_t kMaxCoord = 1 << 28;

// trunc(v) into *out; false when v is not finite or out of reach.
bool Trunc(double v, int32_t* out) {
  // The range test comes before the cast, because converting a double that does not fit an int32_t
  // is undefined.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(kMaxCoord)) return false;
  *out = static_cast<int32_t>(std::trunc(v));
  return true;
}

bool Fits(int64_t v) { return v >= -kMaxCoord && v <= kMaxCoord; }

// One axis of an object: source from `lo` to `hi` (reversed when mirrored),
// destination from `dlo` to `dhi`. Unscaled when `scaled` is false.
bool Axis(bool scaled, int32_t pos, int32_t src, int32_t size, int32_t anchor, float scale, int32_t* lo,
          int32_t* hi, int32_t* dlo, int32_t* dhi) {
  const int64_t p = pos, sx = src, w = size, an = anchor;
  int64_t l, h, dl, dh;
  // With position 100, source 10, size 20 and anchor 5, the source runs 10 to 30 and the
  // destination 95 to 115.
  if (!scaled) {
    l = sx;
    h = sx + w;
    dl = p - an;
    dh = dl + w;
  } else {
    const double s = scale;
    int32_t a = 0, sw = 0;
    // Scale 1.5 on the same values truncates 7.5 to an offset of 7 and gives a size of 30, so the
    // destination is 93 to 123. A NaN scale fails this test and is then refused by Trunc in the
    // other branch.
    if (scale >= 0) {
      if (!Trunc(static_cast<double>(an) * s, &a) || !Trunc(static_cast<double>(w) * s, &sw)) return false;
      l = sx;
      h = sx + w;
      dl = p - a;
      dh = dl + sw;
    } else {
      if (!Trunc(static_cast<double>(w - an) * s, &a) || !Trunc(static_cast<double>(w) * s, &sw)) return false;
      // A mirrored source starts at its last pixel and ends one before its first, while the
      // destination still runs upward. Scale -1 on the same values gives source 29 down to 9 and
      // destination 84 to 104.
      l = sx + w - 1;
      h = sx - 1;
      dl = a + p - 1;
      dh = dl - sw;
    }
  }
  if (!Fits(l) || !Fits(h) || !Fits(dl) || !Fits(dh)) return false;
  *lo = static_cast<int32_t>(l);
  *hi = static_cast<int32_t>(h);
  *dlo = static_cast<int32_t>(dl);
  *dhi = static_cast<int32_t>(dh);
  return true;
}

// A missing surface yields an empty rectangle, so a clip built from it lets nothing through.
SurfRect Bounds(int32_t number) {
  const SurfRec* s = DXGLsurf(number);
  return s ? SurfRect{0, 0, s->width, s->height} : SurfRect{0, 0, 0, 0};
}

void Intersect(SurfRect* r, const SurfRect& c) {
  r->left = std::max(r->left, c.left);
  r->top = std::max(r->top, c.top);
  r->right = std::min(r->right, c.right);
  r->bottom = std::min(r->bottom, c.bottom);
}

void Fill4(int32_t* v, int32_t x) { v[0] = v[1] = v[2] = v[3] = x; }

const int32_t kNoValues[CEXT_VALUES] = {};

}  // namespace

int RENobjectArgs(const CObj* o, int32_t target, const SurfRect* clip, DrawArgs* d) {
  if (!o || !o->shown || o->alpha == 0) return 0;
  // Zero was refused above for every mode; adding and subtracting also need a positive alpha,
  // since the sign of the weight is what separates them.
  if ((o->alphaMode == 2 || o->alphaMode == 3) && o->alpha <= 0) return 0;
  if (target < 0 || target >= SURF_COUNT) return 0;
  *d = DrawArgs{};

  d->dstClip = clip ? *clip : Bounds(target);
  Intersect(&d->dstClip, *CClipRect(o->clipIndex));
  d->hasSrcClip = DXGLsurf(o->source) != nullptr;
  if (d->hasSrcClip) d->srcClip = Bounds(o->source);

  // If only one axis is scaled, both take the scaled path; at scale 1 it gives the same rectangle
  // as the unscaled one.
  const bool scaled = !(o->scaleX == 1.0f && o->scaleY == 1.0f);
  if (scaled) d->bits |= DRAW_SCALED;
  if (!Axis(scaled, o->x, o->srcX, o->srcW, o->anchorX, o->scaleX, &d->src.left, &d->src.right, &d->dst.left,
            &d->dst.right) ||
      !Axis(scaled, o->y, o->srcY, o->srcH, o->anchorY, o->scaleY, &d->src.top, &d->src.bottom, &d->dst.top,
            &d->dst.bottom))
    return 0;

  d->srcWeights[0] = d->srcWeights[1] = d->srcWeights[2] = 255;
  const int32_t a = o->alpha;
  switch (o->alphaMode) {
    case 1:
      // Alpha 100 weighs the source 100 and the destination 155, together 255. An opaque unscaled
      // object sets no blending bits here, while an opaque scaled one does, with its destination
      // weights left at 0.
      if (a < 255) {
        Fill4(d->srcWeights, a);
        Fill4(d->dstWeights, 255 - a);
        d->bits |= DRAW_DEST | DRAW_WEIGHT;
      } else if (d->bits & DRAW_SCALED) {
        Fill4(d->srcWeights, 255);
        d->bits |= DRAW_DEST | DRAW_WEIGHT;
      }
      break;
    case 2:
    case 3:
      Fill4(d->srcWeights, o->alphaMode == 2 ? a : -a);
      Fill4(d->dstWeights, 255);
      d->bits |= DRAW_DEST | DRAW_WEIGHT;
      break;
    default:
      break;
  }

  const int32_t t = o->tone;
  if (t != 255) {
    // Tone fades the colour lanes toward toneColour and leaves the alpha lane alone. Tone 100
    // turns weight 255 into 100, and a colour lane of 128 adds 128 * 155 / 255 = 77.
    for (int i = 0; i < 3; ++i) {
      d->srcWeights[i] = static_cast<int32_t>(static_cast<int64_t>(d->srcWeights[i]) * t / 255);
      const int64_t c = (o->toneColour >> (8 * i)) & 0xFF;
      d->toneOffsets[i] = static_cast<int32_t>(c * (255 - static_cast<int64_t>(t)) / 255);
    }
    d->bits |= DRAW_WEIGHT;
  }
  if (o->colourKey != SURF_NO_KEY) d->bits |= DRAW_KEY;

  d->row = BLTrowFor(o->effectKind, d->bits);
  if (d->row < 0) return 0;
  d->extValues = nullptr;
  if (o->effectKind != 0) {
    const CExtRec* rec = CExtGet(o->effectHandle);
    d->extValue0 = rec ? rec->values[0] : 0;
    // Effect rows always get a value array, so an object without an extension record is given
    // zeros rather than null.
    d->extValues = rec ? &rec->values[1] : kNoValues;
  }
  return 1;
}

void RENdrawObject(int32_t target, int32_t index, const SurfRect* clip) {
  if (index < 0 || index >= COBJ_SYSTEM) return;
  RENdrawRecord(target, CObjGet(index), clip);
}

namespace {

void DrawWith(int32_t target, CObj* o, DrawArgs& d) {
  // This is the full destination, before clipping, and it is set even if the clip then hides
  // everything.
  LastDrawnRect = d.dst;
  BLTdrawObject = o;
  // A movie identified by the source surface is held still for the blit.
  const int movieSlot = MovieFind(o->source);
  if (movieSlot >= 0) MovieLockSlot(movieSlot);
  BLTcall(d.row, target, &d.dst, &d.dstClip, d.dstWeights, o->source, &d.src, d.hasSrcClip ? &d.srcClip : nullptr,
          d.srcWeights, d.extValue0, d.extValues, d.toneOffsets, o->colourKey);
  if (movieSlot >= 0) MovieUnlockSlot(movieSlot);
  BLTdrawObject = nullptr;
}

}  // namespace

void RENdrawRecord(int32_t target, CObj* o, const SurfRect* clip) {
  DrawArgs d;
  if (!RENobjectArgs(o, target, clip, &d)) return;
  DrawWith(target, o, d);
}

void RENdrawRecordIn(int32_t target, CObj* o, const SurfRect& clip) {
  DrawArgs d;
  if (!RENobjectArgs(o, target, &clip, &d)) return;
  // RENobjectArgs has already cut this clip to the record's clip entry, so it is rebuilt from the
  // target and the caller's clip. The other arguments do not depend on it.
  d.dstClip = Bounds(target);
  Intersect(&d.dstClip, clip);
  DrawWith(target, o, d);
}
