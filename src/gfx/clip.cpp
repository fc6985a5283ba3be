/*
 * Keeps distinct clip rectangles in a small table, so that a cell object needs only an index. The
 * script command passes its operands to CClipAdd, which has CClipAddRect reuse an equal entry or
 * append one. CClipRect turns an index back into a rectangle.
 */
#include "gfx/clip.h"

#include "script/args.h"
#include "script/cobj.h"
#include "script/interp.h"

SurfRect CClipTable[CLIP_ENTRIES] = {{0, 0, 800, 600}};
int32_t ClipTableCount = 1;

int CClipAddRect(const SurfRect* rect) {
  if (!rect) return -1;
  for (int i = 0; i < ClipTableCount; ++i) {
    const SurfRect& e = CClipTable[i];
    if (e.left == rect->left && e.top == rect->top && e.right == rect->right && e.bottom == rect->bottom) return i;
  }
  if (ClipTableCount >= CLIP_ENTRIES) return -1;
  CClipTable[ClipTableCount] = *rect;
  return ClipTableCount++;
}

const SurfRect* CClipRect(int32_t index) {
  if (index < 0 || index >= ClipTableCount) return &CClipTable[0];
  return &CClipTable[index];
}

int CClipAdd(int32_t object, const SurfRect* rect) {
  int index = CClipAddRect(rect);
  if (index < 0) return -1;  // full: the object keeps its clip
  if (CObj* o = CObjGet(object)) o->clipIndex = index;
  return index;
}

void cmdCClip(VMargs* a) {
  int32_t object = -1;
  SurfRect r{0, 0, 0, 0};
  VMgetInt(VMgetInt(VMgetInt(VMgetInt(VMgetInt(a, &object), &r.left), &r.top), &r.right), &r.bottom);
  // Under the guard the operands are still read, but table and object stay unchanged.
  if (VMreplayGuard()) return;
  CClipAdd(object, &r);
}
