/*
 * Picks the cell objects a frame has to draw, orders them and draws them in passes that share
 * DrawList. The list holds object numbers, not pointers, so the drawing passes look each object up
 * again and skip one that is gone. Normal objects go first; the overlay pass then restores old
 * backgrounds, captures new ones and draws the overlays on top, recording the areas it touches in
 * DirtyRects. The changed flags drive these choices, so they may be cleared only after the last
 * pass.
 */
#include "gfx/render.h"

#include <algorithm>

#include "gfx/display.h"
#include "gfx/drawobj.h"
#include "script/cobj.h"
#include "shell/frame.h"

DrawListRec DrawList;
DirtyRectListRec DirtyRects;
int32_t overlaysOff = 0;

namespace {

// A normal object, or an overlay that overlaysOff draws with them.
bool Eligible(const CObj* o) {
  return o->overlayType == OVL_NORMAL || (o->overlayType == OVL_OVERLAY && overlaysOff);
}

bool IsOverlay(const CObj* o) { return o->overlayType == OVL_OVERLAY || o->overlayType == OVL_SAVEUNDER; }

CObj* Listed(int i) { return CObjGet(DrawList.index[i]); }

bool Precedes(int32_t a, int32_t b) {
  // The object number breaks ties, which makes the order total; a shell sort alone would not keep
  // equal objects in place.
  const int32_t ka = CObjGet(a)->order, kb = CObjGet(b)->order;
  return ka < kb || (ka == kb && a < b);
}

}  // namespace

void RENsetNoDraw(int32_t reason, int on) {
  if (on)
    forceNoDraw |= reason;
  else
    forceNoDraw &= ~reason;
}

void RENbuildDrawList() {
  DrawList.count = 0;
  DrawList.overlayCount = 0;
  DrawList.kinds = 0;
  if (forceNoDraw) return;
  // This pass must finish before the next one starts, since a late object can pull in an early
  // one. If object 900 changed and has groupBits 4, kinds gets bit 4, and an unchanged object 3
  // with 4 in its redrawMask is listed too.
  for (int n = 0; n < DRAWLIST_MAX; ++n) {
    const CObj* o = CObjGet(n);
    if (o && Eligible(o) && (o->changed || FullRedraw)) DrawList.kinds |= o->groupBits;
  }
  for (int n = 0; n < DRAWLIST_MAX; ++n) {
    const CObj* o = CObjGet(n);
    if (!o) continue;
    // Overlays are listed even when unchanged, because RENdrawOverlays decides later which are
    // due. Counting them apart lets RENredrawIfNeeded see whether a normal object is listed.
    if (!overlaysOff && IsOverlay(o)) {
      DrawList.index[DrawList.count++] = n;
      ++DrawList.overlayCount;
    } else if (Eligible(o) && (FullRedraw || o->changed || (o->redrawMask & DrawList.kinds))) {
      DrawList.index[DrawList.count++] = n;
    }
  }
}

void RENsortDrawList() {
  const int n = DrawList.count;
  int32_t* v = DrawList.index;
  // The gaps run 1, 4, 13, 40 and so on. With 100 entries h stops at 40, and h /= 3 then gives 13,
  // 4 and 1; the last gap of 1 finishes the order.
  int h = 1;
  while (h < n / 3) h = 3 * h + 1;
  for (; h > 0; h /= 3) {
    for (int i = h; i < n; ++i) {
      const int32_t x = v[i];
      int j = i;
      while (j >= h && Precedes(x, v[j - h])) {
        v[j] = v[j - h];
        j -= h;
      }
      v[j] = x;
    }
  }
}

int RENredrawIfNeeded() {
  if (forceNoDraw || DrawList.count <= DrawList.overlayCount) return 0;
  RENredrawKinds(1u << OVL_NORMAL);
  return 1;
}

void RENredrawKinds(uint32_t typeMask) {
  if (forceNoDraw) return;
  for (int i = 0; i < DrawList.count; ++i) {
    const CObj* o = Listed(i);
    if (!o) continue;
    const int32_t t = o->overlayType;
    // The range test comes first because a shift by a negative count or by 32 and more is
    // undefined.
    const bool inMask = t >= 0 && t < 32 && (typeMask >> t & 1u);
    if (inMask || (t == OVL_OVERLAY && overlaysOff)) RENdrawObject(o->target, DrawList.index[i], nullptr);
  }
}

namespace {

// Copies the back buffer under the linked object into the save-under's own
// source surface: the object turns for one draw into a plain copy of 1001.
void CaptureUnder(int32_t n, CObj* o) {
  // Source and destination trade places for this draw. With x 200, anchorX 10 and srcX 64, the
  // copy reads the back buffer from column 190 and writes to column 64 of the save surface. The
  // whole object is put back afterwards, including its changed and shown flags.
  const CObj saved = *o;
  o->srcX = o->x - saved.anchorX;
  o->srcY = o->y - saved.anchorY;
  o->x = saved.srcX;
  o->y = saved.srcY;
  o->anchorX = o->anchorY = 0;
  o->scaleX = o->scaleY = 1.0f;
  o->alpha = 255;
  o->alphaMode = 0;
  o->tone = 255;
  o->toneColour = 0;
  o->colourKey = SURF_NO_KEY;
  o->shown = 1;
  o->changed = 1;
  o->source = SURF_BACK;
  RENdrawObject(saved.source, n, nullptr);
  *o = saved;
}

}  // namespace

int RENdrawOverlays(int redrawn) {
  if (forceNoDraw || overlaysOff) return 0;
  const bool r = redrawn || FullRedraw;
  int drawn = 0;
  // Without a redraw the back buffer still holds last frame's overlays, so saved backgrounds go
  // back first. Once one is restored, drawn makes every later save-under in the list due as well.
  if (!r) {
    for (int i = 0; i < DrawList.count; ++i) {
      const CObj* o = Listed(i);
      if (o && o->overlayType == OVL_OVERLAY && o->changed) drawn = 1;
    }
    for (int i = 0; i < DrawList.count; ++i) {
      const CObj* o = Listed(i);
      if (!o || o->overlayType != OVL_SAVEUNDER) continue;
      const bool due = drawn || (o->shown && o->changed) || (!o->shown && !o->changed);
      if (!due) continue;
      RENdrawObject(o->target, DrawList.index[i], nullptr);
      RENaddDirtyRect(LastDrawnRect);
      drawn = 1;
    }
  }
  // Captures run after the restores and before any overlay is drawn; otherwise an overlay would be
  // saved as part of its own background.
  for (int i = 0; i < DrawList.count; ++i) {
    CObj* o = Listed(i);
    if (!o || o->overlayType != OVL_SAVEUNDER) continue;
    const CObj* link = o->overlayLink < DRAWLIST_MAX ? CObjGet(o->overlayLink) : nullptr;
    if (!link) continue;
    o->x = link->x;
    o->y = link->y;
    // This reads the save-under's old shown flag, so it must stand before the next line replaces
    // it. The result outlives the frame, as RENclearChanged leaves save-unders alone, and the next
    // restore step reads it.
    o->changed = (!o->shown || link->changed) ? 1 : 0;
    o->shown = link->shown;
    if (link->shown && (o->changed || r)) CaptureUnder(DrawList.index[i], o);
  }
  // Overlays follow list order, and the first one drawn forces all later shown ones to be drawn
  // again, which keeps those above it on top.
  for (int i = 0; i < DrawList.count; ++i) {
    const CObj* o = Listed(i);
    if (!o || o->overlayType != OVL_OVERLAY || !o->shown) continue;
    if (!(o->changed || drawn || r)) continue;
    RENdrawObject(o->target, DrawList.index[i], nullptr);
    RENaddDirtyRect(LastDrawnRect);
    drawn = 1;
  }
  return drawn;
}

void RENclearChanged() {
  for (int i = 0; i < DrawList.count; ++i) {
    CObj* o = Listed(i);
    if (o && o->overlayType != OVL_SAVEUNDER) o->changed = 0;
  }
}

void RENresetDirtyRects() { DirtyRects.count = 0; }

void RENaddDirtyRect(const SurfRect& r) {
  if (DirtyRects.count < DIRTY_MAX) {
    DirtyRects.rect[DirtyRects.count++] = r;
    return;
  }
  SurfRect& last = DirtyRects.rect[DIRTY_MAX - 1];
  last.left = std::min(last.left, r.left);
  last.top = std::min(last.top, r.top);
  last.right = std::max(last.right, r.right);
  last.bottom = std::max(last.bottom, r.bottom);
}
