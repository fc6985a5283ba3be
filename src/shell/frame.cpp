/*
 * Runs the logic steps of a frame and then renders once, leaving timings that the pacing reads
 * before the next frame. Other modules are reached through GameFrameCalls, while flags such as
 * RedrawRequest, DisplayLost and FullRedraw carry requests from one stage to a later one. A quit
 * skips the render and destroys the window; an inactive engine draws nothing.
 */
#include "shell/frame.h"

#include "adv/adv.h"
#include "common/debuglog.h"
#include "gfx/view3d.h"
#include "gfx/display.h"
#include "gfx/surface.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "shell/timer.h"
#include "sim/sim.h"
#include "sound/sound.h"

int32_t FrameStart = 0;
int32_t FrameSteps = 0;
int32_t SettleTrigger = 1;
int32_t SettleCount = 0;
int32_t AppActive = 0;
int32_t PrevAppActive = 1;
int32_t RedrawRequest = 0;
int32_t Presented = 0;
int32_t ImeLatchClear = 0;
int32_t WindowClosing = 0;
int32_t FullRedraw = 0;

int32_t FrameQuitRequest() { return VMvarGet(10); }

namespace {

// The frame's own timer: taken on entry, dropped on every exit.
struct FrameClock {
  FrameTimer timer;
  FrameClock() { TIMERstart(&timer); }
  ~FrameClock() { TIMERstop(); }
  int32_t Now() const { return static_cast<int32_t>(TIMERnowMs(&timer)); }
};

void Render(const FrameClock& clock) {
  UpdateTimeMs = clock.Now() - FrameStart;
  if (!EngineActive) return;
  FrameCalls& c = GameFrameCalls;
  bool drew = false;
  const bool full = FrameRenderPasses(&drew) != 0;
  // Measured before the present, so time spent waiting there does not count as rendering.
  RenderTimeMs = clock.Now() - UpdateTimeMs - FrameStart;
  if (full) {
    c.present(0, nullptr, 1);
  } else if (drew) {
    const ScreenRect* rects = nullptr;
    int count = c.dirtyRects(&rects);
    // With an empty dirty list the null pointer makes this a present of the whole picture.
    c.present(0, count > 0 ? rects : nullptr, count > 0 ? count : 1);
  } else {
    DebugLogNop();
  }
  Presented = 1;
  FullRedraw = 0;
}

}  // namespace

int FrameRenderPasses(bool* drew) {
  FrameCalls& c = GameFrameCalls;
  BackBufferIndex = 0;
  c.buildDrawList();
  c.sortDrawList();
  if (c.moviePoll()) FullRedraw = 1;
  const bool full = c.redrawIfNeeded() != 0;
  // Emptied between the object redraw and the overlays, so rectangles recorded by the former do
  // not reach the partial present.
  c.resetDirtyRects();
  const uint32_t fullMask = full ? 0x80000000u : 0;
  bool d = c.drawOverlays(fullMask) != 0;
  // The call stands left of the || so that cursors are drawn even when an overlay already was. Bit
  // 0 of the mask reports drawn overlays, bit 31 redrawn objects.
  d = (c.drawCursors((d ? 1u : 0u) | fullMask) != 0) || d;
  c.clearChanged();
  *drew = d;
  return full ? 1 : 0;
}

void GameFrame(int steps) {
  FrameClock clock;
  FrameStart = clock.Now();
  FrameCalls& c = GameFrameCalls;
  c.imeUpdate();
  if (ImeLatchClear) {
    c.clearLatches(1, 1, 0, 0);
    ImeLatchClear = 0;
  }
  StepsLastFrame = 0;
  FrameSteps = steps;
  int remaining = steps;
  while (remaining > 0) {
    --remaining;
    if (FrameQuitRequest() == 1) goto quit;
    if (!EngineActive) return;
    c.inputPoll();
    if ((AppActive && !PrevAppActive) || SettleTrigger) {
      SettleTrigger = 0;
      SettleCount = 1000 / FrameIntervalMs;
    }
    // Every settling step sets remaining back to 1, so the loop continues until SettleCount is 0,
    // whatever steps was, unless a quit, a redraw request or an inactive engine ends it. At 16 ms
    // that is 1000 / 16 = 62 steps with the latches cleared, then one ordinary step.
    if (SettleCount > 0) {
      remaining = 1;
      c.clearLatches(1, 1, 0, 0);
      --SettleCount;
    }
    PrevAppActive = AppActive;
    if (DisplayLost) {
      c.resetDisplay();
      FullRedraw = 1;
      DisplayLost = 0;
      c.clearLatches(1, 1, 0, 0);
    }
    c.loaderStep();
    // Bit 0 holds back the tasks and the updates after them, but the step still counts in
    // StepsLastFrame.
    if (!(c.buttonUiFrame() & 1u)) {
      if (c.runTasks()) goto quit;
      c.uiFrameStep();
      c.chipUpdateAll();
      c.standDraw(1, -1);
    }
    ++StepsLastFrame;
    Presented = 0;
    if (RedrawRequest) {
      RedrawRequest = 0;
      break;
    }
  }
  Render(clock);
  return;
quit:
  // Set first, so that code run by the window's destruction already sees it.
  WindowClosing = 1;
  c.destroyWindow();
}
