// The frame function: the logic steps of one frame, then one render and at
// most one present; and the values it drives.
#pragma once
#include <cstdint>

struct ScreenRect {
  int32_t left, top, right, bottom;
};

extern int32_t FrameStart;
extern int32_t FrameSteps;
extern int32_t SettleTrigger;
extern int32_t SettleCount;
extern int32_t AppActive;
extern int32_t PrevAppActive;
extern int32_t RedrawRequest;
extern int32_t Presented;
extern int32_t ImeLatchClear;
extern int32_t WindowClosing;
extern int32_t FullRedraw;  // draw every object this frame

// The calls the frame function makes into the other modules, in one table so
// the order of a frame can be observed and each neighbour replaced.
struct FrameCalls {
  void (*imeUpdate)();
  void (*inputPoll)();
  int (*clearLatches)(int current, int raw, int previous, int previousRaw);
  int (*resetDisplay)();
  void (*loaderStep)();  // queued picture loads reach their surfaces
  uint32_t (*buttonUiFrame)();
  int (*runTasks)();  // non-zero: quit
  void (*uiFrameStep)();
  void (*chipUpdateAll)();
  void (*standDraw)(int mode, int slot);
  void (*destroyWindow)();
  void (*buildDrawList)();
  void (*sortDrawList)();
  int (*moviePoll)();
  int (*redrawIfNeeded)();
  void (*resetDirtyRects)();
  int (*drawOverlays)(uint32_t mask);
  int (*drawCursors)(uint32_t mask);
  void (*clearChanged)();
  int (*present)(int backBuffer, const ScreenRect* rects, int count);  // rects null: whole picture
  int (*dirtyRects)(const ScreenRect** rects);                        // the dirty list and its count
};
extern FrameCalls GameFrameCalls;

// The quit request: script variable 10.
int32_t FrameQuitRequest();

void GameFrame(int steps);
// The render passes of a frame without its present: back buffer 0, the draw
// list built and sorted, the movies polled, the changed objects redrawn, then
// the overlays and cursors, and the changed marks cleared. 1 when the normal
// objects were redrawn; *drew: an overlay or cursor was drawn.
int FrameRenderPasses(bool* drew);
