/*
 * Places the main window, switches it between window and full screen and handles its events.
 * SwitchMode hides the window, changes the display mode and posts WIN_MSG_MODE_SWITCHED; WINproc
 * hands that event to ModeSwitched, which shows the window, fits it and draws again.
 * ModeSwitchBusy stays set between the two halves and turns further switch requests away. Global
 * values 11 and 12 hold the position of the outer window, frame included.
 */
#include "shell/window.h"

#include <cstring>

#include "adv/adv.h"
#include "adv/excmd.h"
#include "adv/gblsave.h"
#include "gfx/display.h"
#include "gfx/surface.h"
#include "input/ime.h"
#include "input/input.h"
#include "platform/display.h"
#include "script/vm.h"
#include "shell/appinfo.h"
#include "shell/frame.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "sound/sound.h"

int32_t FullScreen = 0;
int32_t ModeSwitchBusy = 0;
char SavedCursorName[260];
int32_t SavedMousePos[2];
int32_t QuitPosted = 0;
int32_t QuitValue = 0;

namespace {

// With the bias, x = 0 is stored as 65536 and x = -5 as 65531, so both differ from the empty
// value.
constexpr int32_t kPosBias = 0x10000;  // a stored 0 means "no position yet"

// Outer size of the window for the 800x600 picture with the current style.
void OuterSize(int* w, int* h, int* left, int* top) {
  int l = 0, t = 0, r = 0, b = 0;
  // In full screen the borders stay 0 and the outer size equals the picture.
  if (!FullScreen) PLATwindowBorders(&l, &t, &r, &b);
  *w = ScreenWidth + l + r;
  *h = ScreenHeight + t + b;
  *left = l;
  *top = t;
}

void CentredPos(int* x, int* y) {
  int w, h, l, t;
  OuterSize(&w, &h, &l, &t);
  int dw = 0, dh = 0;
  PLATdesktopSize(&dw, &dh);
  *x = (dw - w) / 2;
  *y = (dh - h) / 2;
}

void PostQuit(int32_t value) {
  QuitPosted = 1;
  QuitValue = value;
}

// The shutdown of the destroy and close rows, run once.
void Shutdown() {
  // Closing and destroying both come here, so whichever comes second finds EngineLive at 0 and
  // does nothing.
  if (!EngineLive) return;
  // Set first, because these flags stop painting, position storing and activation-driven mode
  // switches while the engine is taken down.
  EngineActive = 0;
  WindowClosing = 1;
  if (FullScreen) {
    WINtoWindowed();
    GblFlagSet(21);  // start in full screen next time
  }
  HOOKenable(nullptr, 1, 0);
  CursorLoad(nullptr);
  GameTerm(0);
  EngineLive = 0;
}

void SwitchMode(int toFull) {
  ModeSwitchBusy = 1;
  DisplayRebuildFlag = 1;
  MoviePushState();
  // The name is copied before CursorLoad(nullptr) drops the cursor. strncpy adds no terminator
  // when the name fills the space, hence the explicit one.
  std::strncpy(SavedCursorName, CursorName(), sizeof SavedCursorName - 1);
  SavedCursorName[sizeof SavedCursorName - 1] = 0;
  SavedMousePos[0] = ActionState.mouseX;
  SavedMousePos[1] = ActionState.mouseY;
  CursorLoad(nullptr);
  PLATwindowShow(0);
  uint32_t flags = toFull ? (DXGLdevice.flags | DXGL_FULLSCREEN) : (DXGLdevice.flags & ~DXGL_FULLSCREEN);
  DXGLchangeMode(ScreenWidth, ScreenHeight, 32, flags);
  FullScreen = toFull;
  WINsetStyle(toFull);
  MoviePopState();
  INPreset(nullptr);
  OGGsysSetOwner();
  CursorSetPos(SavedMousePos[0], SavedMousePos[1]);
  // ModeSwitchBusy and DisplayRebuildFlag remain set until this event comes back through WINproc.
  PLATwindowPost(WIN_MSG_MODE_SWITCHED, toFull);
}

void ModeSwitched(int32_t toFull) {
  if (!WindowClosing) PLATwindowShow(1);
  // FullScreen already has its new value here, so this places a window but returns at once for
  // full screen.
  WINfit(0);
  DXGLnopCheck();
  CursorLoad(SavedCursorName);
  CursorSetPos(SavedMousePos[0], SavedMousePos[1]);
  if (!WindowClosing) {
    if (toFull) {
      GblFlagSet(21);
    } else {
      GblFlagClear(21);
    }
    VMvarSet(31, 1);  // tells scripts the display mode changed
  }
  DisplayRebuildFlag = 0;
  if (EngineLive) GamePresent(nullptr);
  ModeSwitchBusy = 0;
}

}  // namespace

int WINstorePos(int x, int y) {
  GblValSet(11, x + kPosBias);
  GblValSet(12, y + kPosBias);
  return 1;
}

int WINclampPos(int* outX, int* outY) {
  int x = GblValGet(11), y = GblValGet(12);
  // Either value being 0 counts as no position. The centred one is stored and read back so that
  // both paths continue with biased numbers.
  if (x == 0 || y == 0) {
    CentredPos(&x, &y);
    WINstorePos(x, y);
    x = GblValGet(11);
    y = GblValGet(12);
  }
  x -= kPosBias;
  y -= kPosBias;
  int w, h, frameLeft, frameTop;
  OuterSize(&w, &h, &frameLeft, &frameTop);
  PlatRect area{0, 0, 0, 0};
  if (!PLATwindowWorkArea(&area)) {
    int dw = 0, dh = 0;
    PLATdesktopSize(&dw, &dh);
    area = {0, 0, dw, dh};
  }
  // Offsets within the window, so every test compares desktop positions:
  // f is the frame, e the client's right edge, c the caption's bottom.
  const int f = frameLeft;
  // The horizontal tests use the middle of the picture. With a frame of 8, a picture 800 wide and
  // a work area from 0 to 1920, the middle lies at x + 408: x <= -408 snaps to 0, and x >= 1512
  // snaps to 1920 - 816 = 1104. Between these the window may hang partly outside.
  const int e = f + ScreenWidth;
  const int c = frameTop;
  bool changed = false;
  const int hx = (e - f) / 2;
  if (e - hx + x <= area.left) x = area.left, changed = true;
  if (hx + f + x >= area.right) x = area.right - w, changed = true;
  // The vertical tests use the middle of the caption. With f = 8 and c = 30, hy is 11 and the
  // tested point is y + 19, so the caption stays within reach.
  const int hy = (c - f) / 2;
  if (c - hy + y <= area.top) y = area.top, changed = true;
  if (hy + f + y >= area.bottom) y = area.bottom - h, changed = true;
  if (changed) WINstorePos(x, y);
  *outX = x;
  *outY = y;
  return 1;
}

void WINfit(int centre) {
  if (FullScreen) return;  // the full-screen window covers the desktop by itself
  int w, h, frameLeft, frameTop;
  OuterSize(&w, &h, &frameLeft, &frameTop);
  int x, y;
  if (centre) {
    CentredPos(&x, &y);
    WINstorePos(x, y);
  } else {
    WINclampPos(&x, &y);
  }
  // The platform is given the picture's corner, so the frame is added here and taken off again in
  // WEV_MOVE and WINtoFullScreen.
  PLATwindowSetPos(x + frameLeft, y + frameTop);
}

int WINsetStyle(int full) { return full; }

int WINcreate() {
  if (!PLATwindowCreate(AppInfoString(0), FullScreen)) return 0;
  PLATwindowSetHandler(WINproc);
  WINfit(0);
  WINsetStyle(FullScreen);
  return 1;
}

int WINtoWindowed() {
  // A request that is already met, or comes during a switch, also returns 1.
  if (!FullScreen || ModeSwitchBusy) return 1;
  SwitchMode(0);
  return 1;
}

int WINtoFullScreen() {
  if (FullScreen || ModeSwitchBusy) return 1;
  int x = 0, y = 0, l = 0, t = 0, r = 0, b = 0;
  PLATwindowGetPos(&x, &y);
  PLATwindowBorders(&l, &t, &r, &b);
  // Stored before the switch, while position and borders are still those of the window; WINfit
  // reads it on the way back.
  WINstorePos(x - l, y - t);
  SwitchMode(1);
  return 1;
}

// Rebuilds the display with unchanged flags in a single pass: no event is posted, so the cursor
// name and mouse position can live in locals.
int WINresetDisplay() {
  ModeSwitchBusy = 1;
  DisplayRebuildFlag = 1;
  MoviePushState();
  char savedName[260];
  std::strncpy(savedName, CursorName(), sizeof savedName - 1);
  savedName[sizeof savedName - 1] = 0;
  int mx = ActionState.mouseX, my = ActionState.mouseY;
  CursorLoad(nullptr);
  DXGLchangeMode(ScreenWidth, ScreenHeight, 32, DXGLdevice.flags);
  WINfit(0);
  MoviePopState();
  CursorLoad(savedName);
  CursorSetPos(mx, my);
  DisplayRebuildFlag = 0;
  GamePresent(nullptr);
  ModeSwitchBusy = 0;
  return 1;
}

void WINdestroy() {
  if (!PLATwindowExists()) return;
  // Runs while the window still exists, since leaving full screen hides and restyles it.
  Shutdown();
  PLATwindowDestroy();
  PostQuit(1);
}

void WINproc(const WinEvent& ev) {
  switch (ev.kind) {
    case WEV_CLOSE:
      // The close button opens the quit panel (button set 1) and a second
      // close ends the game through it; an interrupt, or a game without a
      // quit panel, runs the shutdown at once without destroying the window.
      if (!EngineLive) return;
      // A nonzero ev.a is the interrupt. Variable 10 equal to 1, as Alt+F4 sets it below, skips
      // the quit panel.
      if (ev.a == 0 && VMvarGet(10) != 1 && ExSystemClose()) return;
      Shutdown();
      PostQuit(1);
      return;
    case WEV_MOVE:
      // Moves in full screen are ignored so that the stored window position survives.
      if (EngineActive && !FullScreen) {
        int l = 0, t = 0, r = 0, b = 0;
        PLATwindowBorders(&l, &t, &r, &b);
        WINstorePos(ev.a - l, ev.b - t);
      }
      return;
    case WEV_ACTIVATE:
      INPacquire(ev.a != 0);
      AppActive = ev.a;
      // Losing activation leaves full screen, except while the device is being recreated or the
      // window or a movie is closing.
      if (FullScreen && ev.a == 0 && !DXGLrecreating() && !WindowClosing && !MovieClosing) WINtoWindowed();
      return;
    case WEV_PAINT:
      if (EngineActive) {
        ScreenRect r{ev.rect.left, ev.rect.top, ev.rect.right, ev.rect.bottom};
        GamePresent(&r);
      }
      return;
    case WEV_KEYDOWN:
      if (ev.b && ev.a == WKEY_RETURN && !ev.c) {  // Alt+Enter
        // While this is 0, paint and move events raised by the switch are ignored.
        EngineActive = 0;
        if (FullScreen) {
          WINtoWindowed();
        } else {
          WINtoFullScreen();
        }
        KeyClearLatches(1, 1, 0, 0);
        SettleTrigger = 1;
        EngineActive = 1;
      } else if (ev.b && ev.a == WKEY_F4) {  // Alt+F4
        VMvarSet(10, 1);
      }
      return;
    case WEV_WHEEL:
      WheelAccum += ev.a;
      return;
    case WEV_PRIVATE:
      // A switch completing after the shutdown has nothing left to show.
      if (ev.a == WIN_MSG_MODE_SWITCHED && EngineLive) ModeSwitched(ev.b);
      return;
    default:
      return;
  }
}
