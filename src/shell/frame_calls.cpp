// The frame function's neighbours. Entries whose module is not built yet
// point at a local function that behaves as the engine does without that
// service (see common/pending.h); each is replaced when its module lands.
#include "adv/adv.h"
#include "gfx/display.h"
#include "gfx/loader.h"
#include "gfx/render.h"
#include "gfx/chips.h"
#include "input/ime.h"
#include "input/input.h"
#include "script/interp.h"
#include "shell/frame.h"
#include "shell/window.h"
#include "sim/sim.h"
#include "sound/sound.h"

namespace {

void ImeUpdate() { IMEupdate(); }

// The render passes take "redrawn" as a flag; the frame passes a mask.
int DrawOverlays(uint32_t redrawn) { return RENdrawOverlays(redrawn != 0); }
int DrawCursors(uint32_t redrawn) { return RENdrawCursors(redrawn != 0); }
int DirtyList(const ScreenRect** rects) {
  static ScreenRect list[DIRTY_MAX];
  for (int i = 0; i < DirtyRects.count; ++i)
    list[i] = {DirtyRects.rect[i].left, DirtyRects.rect[i].top, DirtyRects.rect[i].right, DirtyRects.rect[i].bottom};
  *rects = list;
  return DirtyRects.count;
}

int RunTasks() { return VMrunTasks() != 0 ? 1 : 0; }

int Present(int backBuffer, const ScreenRect* rects, int count) {
  if (!rects) return DXGLpresent(backBuffer, nullptr, 1);
  SurfRect list[16];
  int n = count < 16 ? count : 16;
  for (int i = 0; i < n; ++i) list[i] = {rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
  return DXGLpresent(backBuffer, list, n);
}

}  // namespace

FrameCalls GameFrameCalls = {
    ImeUpdate,         // imeUpdate
    INPpoll,           // inputPoll
    KeyClearLatches,   // clearLatches
    WINresetDisplay,   // resetDisplay
    DXGLloaderStep,    // loaderStep
    ButtonUiFrame,     // buttonUiFrame
    RunTasks,          // runTasks
    UIframeStep,       // uiFrameStep
    [] { CHIPupdateAll(); },  // chipUpdateAll
    StandDraw,         // standDraw
    WINdestroy,        // destroyWindow
    RENbuildDrawList,    // buildDrawList
    RENsortDrawList,     // sortDrawList
    MoviePoll,           // moviePoll
    RENredrawIfNeeded,   // redrawIfNeeded
    RENresetDirtyRects,  // resetDirtyRects
    DrawOverlays,        // drawOverlays
    DrawCursors,         // drawCursors
    RENclearChanged,     // clearChanged
    Present,             // present
    DirtyList,           // dirtyRects
};
