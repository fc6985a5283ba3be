// The clip table: rectangles to which cell objects can be limited when they
// are drawn. Entry 0 is the screen; entries are only ever added.
#pragma once
#include <cstdint>

#include "gfx/surface.h"

constexpr int CLIP_ENTRIES = 16;

extern SurfRect CClipTable[CLIP_ENTRIES];
extern int32_t ClipTableCount;

// The index of the rectangle in the table, adding it when it is new; -1 when
// it is new and the table is full.
int CClipAddRect(const SurfRect* rect);
// CClipAddRect, and when the result is not -1 and the cell object exists,
// the object's clipIndex becomes it.
int CClipAdd(int32_t object, const SurfRect* rect);
// The rectangle of an entry. An index outside the entries in use (a stale or
// tampered clipIndex) gives the screen's rectangle, entry 0.
const SurfRect* CClipRect(int32_t index);

struct VMargs;
// CClip obj, left, top, right, bottom.
void cmdCClip(VMargs* args);
