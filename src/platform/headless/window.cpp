// The headless window: its state and the presented picture live in memory;
// events come from the test and from PLATwindowPost.
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/display.h"
#include "platform/headless/hl_window.h"
#include "platform/movie.h"
#include "platform/window.h"
#include "platform/headless/hl_records.h"
#include "platform/codepage.h"

namespace {
// Keeps a single window as plain state plus a picture buffer, so that a program can run without a
// display. Presenting copies pixels into the buffer, which tests read back with the visible movies
// drawn on top. Events posted by the program or injected by a test wait in one queue until
// PLATwindowPump hands them to the handler. The lock protects just that queue; the remaining state
// is used without it.
std::mutex gLock;  // the queue may be filled from another thread
bool gExists = false;
bool gShown = false;
bool gFull = false;
std::string gTitle;
int gX = 0, gY = 0;
// Left, top, right, bottom.
int gBorders[4] = {1, 24, 1, 1};
bool gWorkAreaSet = false;
PlatRect gWorkArea{};
std::vector<uint32_t> gScreen(static_cast<size_t>(WIN_PICTURE_WIDTH) * WIN_PICTURE_HEIGHT, 0);
std::vector<uint32_t> gView;  // the screen with the movie layers over it
int gPresents = 0;
PlatRect gLastRect{};
int gLastWaited = 0;
// Makes the next otherwise valid present fail, once.
bool gLosePending = false;
WinEventHandler gHandler = nullptr;
std::deque<WinEvent> gQueue;

void Desktop(int* w, int* h) {
  if (!PLATdesktopSize(w, h)) *w = WIN_PICTURE_WIDTH, *h = WIN_PICTURE_HEIGHT;
}
}  // namespace

int PLATwindowCreate(std::string_view sjisTitle, int fullScreen) {
  if (gExists) return 0;
  gExists = true;
  // A new window starts hidden at 0, 0 until PLATwindowShow.
  gShown = false;
  gFull = fullScreen != 0;
  gTitle = std::string(sjisTitle);
  HLlog("title " + PLATsjisToUtf8(gTitle));
  gX = gY = 0;
  return 1;
}

void PLATwindowDestroy() {
  gExists = false;
  gShown = false;
  std::lock_guard<std::mutex> hold(gLock);
  // Events not yet delivered are dropped, so they cannot reach a window created later.
  gQueue.clear();
}

int PLATwindowExists() { return gExists ? 1 : 0; }

int PLATwindowSetTitle(std::string_view sjisTitle) {
  if (!gExists) return 0;
  gTitle = std::string(sjisTitle);
  HLlog("title " + PLATsjisToUtf8(gTitle));
  return 1;
}

std::string PLATwindowTitle() { return gTitle; }

int PLATwindowShow(int show) {
  if (!gExists) return 0;
  gShown = show != 0;
  return 1;
}

int PLATwindowShown() { return gExists && gShown ? 1 : 0; }

int PLATwindowSetPos(int x, int y) {
  // Moves are refused in full screen, so the windowed position is kept and reported again after
  // leaving it.
  if (!gExists || gFull) return 0;
  gX = x;
  gY = y;
  return 1;
}

int PLATwindowGetPos(int* x, int* y) {
  if (!gExists) return 0;
  *x = gFull ? 0 : gX;
  *y = gFull ? 0 : gY;
  return 1;
}

int PLATwindowBorders(int* left, int* top, int* right, int* bottom) {
  bool none = gFull;
  *left = none ? 0 : gBorders[0];
  *top = none ? 0 : gBorders[1];
  *right = none ? 0 : gBorders[2];
  *bottom = none ? 0 : gBorders[3];
  return 1;
}

int PLATwindowWorkArea(PlatRect* area) {
  if (gWorkAreaSet) {
    *area = gWorkArea;
  } else {
    // Without a set area, the desktop less 40 rows at the bottom is reported: 1920 by 1080 gives a
    // height of 1040. The maximum keeps a very low desktop from going negative.
    int w, h;
    Desktop(&w, &h);
    *area = PlatRect{0, 0, w, std::max(0, h - 40)};
  }
  return 1;
}

int PLATwindowSetFullScreen(int fullScreen) {
  if (!gExists) return 0;
  gFull = fullScreen != 0;
  return 1;
}

int PLATwindowIsFullScreen() { return gExists && gFull ? 1 : 0; }

int PLATwindowPictureRect(PlatRect* rect) {
  if (!gExists) return 0;
  if (gFull) {
    int w, h;
    Desktop(&w, &h);
    *rect = PLATletterbox(w, h, WIN_PICTURE_WIDTH, WIN_PICTURE_HEIGHT);
  } else {
    *rect = PlatRect{0, 0, WIN_PICTURE_WIDTH, WIN_PICTURE_HEIGHT};
  }
  return 1;
}

int PLATpresent(const uint8_t* pixels, int pitch, int width, int height, const PlatRect* rect, int waitVBlank) {
  if (!gExists || !pixels) return 0;
  // Cleared as it fires, so a retry succeeds. The failed call copies nothing and is not counted as
  // a present.
  if (gLosePending) {
    gLosePending = false;
    return 0;
  }
  PlatRect r = rect ? *rect : PlatRect{0, 0, width, height};
  // The rectangle is clipped to both the source and the picture, since the copy below has no
  // checks of its own. A left of -5 becomes 0, and a right beyond the source width becomes that
  // width.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min({r.right, width, WIN_PICTURE_WIDTH});
  r.bottom = std::min({r.bottom, height, WIN_PICTURE_HEIGHT});
  for (int y = r.top; y < r.bottom; ++y) {
    // Source and target use the same coordinates, so a partial present updates its area in place
    // and keeps the rest of the last picture. Pitch is in bytes, with four bytes to a pixel.
    std::memcpy(&gScreen[static_cast<size_t>(y) * WIN_PICTURE_WIDTH + r.left],
                pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(r.left) * 4,
                static_cast<size_t>(std::max(0, r.right - r.left)) * 4);
  }
  ++gPresents;
  // Tests see the clipped rectangle, not the one passed in.
  gLastRect = r;
  gLastWaited = waitVBlank ? 1 : 0;
  return 1;
}

void PLATwindowSetHandler(WinEventHandler handler) { gHandler = handler; }

int PLATwindowPump() {
  int delivered = 0;
  for (;;) {
    WinEvent ev;
    {
      // The lock is held only to take one event. The handler runs without it and can therefore
      // post more events, which this same loop then delivers.
      std::lock_guard<std::mutex> hold(gLock);
      if (gQueue.empty()) break;
      ev = std::move(gQueue.front());
      gQueue.pop_front();
    }
    // With no handler set, events are still removed and counted.
    if (gHandler) gHandler(ev);
    ++delivered;
  }
  return delivered;
}

int PLATwindowPost(int32_t code, int32_t param) {
  // A post needs a window, whereas HLwindowInject queues without one.
  if (!gExists) return 0;
  WinEvent ev{};
  ev.kind = WEV_PRIVATE;
  ev.a = code;
  ev.b = param;
  std::lock_guard<std::mutex> hold(gLock);
  gQueue.push_back(std::move(ev));
  return 1;
}

const uint32_t* HLwindowScreen() {
  // As a window shows it: the visible movies over the last presented picture.
  if (!PLATmovieAnyVisible()) return gScreen.data();
  // Movies are drawn into a copy, so they never become part of the presented picture. The copy is
  // overwritten by the next call that finds a visible movie.
  gView = gScreen;
  PLATmovieDrawLayers(gView.data(), WIN_PICTURE_WIDTH, WIN_PICTURE_HEIGHT, WIN_PICTURE_WIDTH * 4);
  return gView.data();
}

uint32_t HLwindowScreenPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= WIN_PICTURE_WIDTH || y >= WIN_PICTURE_HEIGHT) return 0;
  // While a movie is visible, each pixel read composes the whole picture anew; for many pixels,
  // call HLwindowScreen once.
  return HLwindowScreen()[static_cast<size_t>(y) * WIN_PICTURE_WIDTH + x];
}

int HLwindowPresentCount() { return gPresents; }
PlatRect HLwindowLastPresentRect() { return gLastRect; }
int HLwindowLastPresentWaited() { return gLastWaited; }
void HLwindowLoseTarget() { gLosePending = true; }

void HLwindowInject(const WinEvent& ev) {
  std::lock_guard<std::mutex> hold(gLock);
  gQueue.push_back(ev);
}

void HLwindowSetBorders(int left, int top, int right, int bottom) {
  gBorders[0] = left;
  gBorders[1] = top;
  gBorders[2] = right;
  gBorders[3] = bottom;
}

void HLwindowSetWorkArea(const PlatRect& area) {
  gWorkArea = area;
  // From here on the set area replaces the one derived from the desktop, even if the desktop size
  // changes.
  gWorkAreaSet = true;
}
