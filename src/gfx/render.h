// The render passes of a frame: the draw list of cell objects, its sort, the
// redraw of the normal objects, the overlay objects with their save-unders,
// the software cursors with theirs, and the list of dirty rectangles that a
// frame without a full redraw presents.
//
// The frame function (shell/frame.cpp) runs them in this order after its
// logic steps:
//   BackBufferIndex = 0; RENbuildDrawList(); RENsortDrawList();
//   FullRedraw |= MoviePoll(); r = RENredrawIfNeeded();
//   RENresetDirtyRects(); o = RENdrawOverlays(r); c = RENdrawCursors(o || r);
//   RENclearChanged();
//   present: the whole back buffer when r; else, when o or c, the box of
//   DirtyRects (the whole back buffer when the list is empty); else nothing;
//   then FullRedraw = 0.
// FullRedraw (shell/frame.h) is the full-redraw request: non-zero, the next
// render redraws every object.
#pragma once
#include <cstdint>

#include "gfx/surface.h"

constexpr int DRAWLIST_MAX = 1500;
constexpr int DIRTY_MAX = 16;

// Overlay types of CObj::overlayType.
constexpr int32_t OVL_NORMAL = 0;
constexpr int32_t OVL_OVERLAY = 2;    // drawn after the normal objects when changed
constexpr int32_t OVL_SAVEUNDER = 3;  // keeps the back buffer under its linked object

struct DrawListRec {
  int32_t index[DRAWLIST_MAX];  // cell-object numbers of this frame
  int32_t count;
  int32_t overlayCount;  // how many of them are overlay objects (types 2 and 3)
  uint32_t kinds;        // OR of the groupBits of the changed normal objects
};
extern DrawListRec DrawList;

struct DirtyRectListRec {
  SurfRect rect[DIRTY_MAX];
  int32_t count;
};
extern DirtyRectListRec DirtyRects;

// Non-zero: overlay objects of type 2 are drawn with the normal objects and
// those of type 3 not at all.
extern int32_t overlaysOff;

// Reasons held in forceNoDraw (gfx/display.h): while any is set no pass
// draws and nothing is presented. Each holder sets and clears only its own.
constexpr int32_t NODRAW_SCRIPT = 1;  // the ForceNoDraw command
constexpr int32_t NODRAW_MOVIE = 2;   // a shown movie plays
void RENsetNoDraw(int32_t reason, int on);

void RENbuildDrawList();
// Shell sort by orderKey (signed), ties by object number.
void RENsortDrawList();
// 1 when normal objects were redrawn (a full present is due).
int RENredrawIfNeeded();
// Draws the listed objects whose overlay type has its bit in the mask (and
// type 2 while overlays are off).
void RENredrawKinds(uint32_t typeMask);
// 1 when an overlay or save-under was drawn; `redrawn`: the normal objects were.
int RENdrawOverlays(int redrawn);
// 1 when a software cursor was drawn.
int RENdrawCursors(int redrawn);
// Clears `changed` of the listed objects except the save-unders.
void RENclearChanged();

void RENresetDirtyRects();
// Records a rectangle; when 16 are held the last one grows to cover it, so no
// area is left out of the present.
void RENaddDirtyRect(const SurfRect& r);
