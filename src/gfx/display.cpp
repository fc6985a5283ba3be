#include "gfx/display.h"

#include <algorithm>
#include <cstring>

#include "gfx/imgcache.h"
#include "gfx/loader.h"
#include "gfx/view3d.h"
#include "platform/window.h"

DisplayDevice DXGLdevice;
int32_t DisplayLost;
int32_t forceNoDraw;
ScreenOffsetXY ScreenOffset;

namespace {
bool gSwitching = false;
bool gRecreating = false;
// The record of back buffer 1001 held aside during a switch, so that the
// re-created back buffer starts with the last frame's picture.
SurfRec* gSavedBack = nullptr;
}  // namespace

int DXGLreleaseAll() {
  DXGLclearCache();
  if (!gRecreating) {
    for (int n = 0; n <= SURF_SCRIPT_LAST; ++n) DXGLreleaseSurfNo(n);
  }
  for (int n = SURF_COUNT - 1; n >= SURF_PRIMARY; --n) DXGLreleaseSurfNo(n);
  DXGLdevice.ready = 0;
  return 1;
}

int DXGLinit(int width, int height, int bitsPerPixel, uint32_t flags) {
  DXGLreleaseAll();
  if (!PLATwindowExists()) return 0;
  if (width <= 0 || height <= 0 || width > SURF_MAX_SIDE || height > SURF_MAX_SIDE) return 0;
  if (!PLATwindowSetFullScreen((flags & DXGL_FULLSCREEN) ? 1 : 0)) return 0;
  const ImageCacheState& c = ImageCache;
  DXGLinitCache(c.p1, c.p2, c.p3, c.p4, c.p5);  // the budget for the parameters last set
  DXGLdevice.width = width;
  DXGLdevice.height = height;
  DXGLdevice.bitsPerPixel = bitsPerPixel;
  DXGLdevice.flags = flags;
  if (!DXGLcreateSurfNo(SURF_PRIMARY, width, height, SURF_ASK_DEVICE) ||
      !DXGLcreateSurfNo(SURF_BACK, width, height, SURF_DIB) ||
      !DXGLcreateSurfNo(SURF_BACK_OTHER, width, height, SURF_DIB)) {
    DXGLreleaseAll();
    return 0;
  }
  DXGLdevice.ready = 1;
  return 1;
}

int DXGLterm() {
  DXGLreleaseAll();
  return 1;
}

int DXGLbackupSurfs() {
  if (gSwitching) return 0;
  // The loader creates and locks surfaces: it waits until the switch is over.
  DXGLpauseLoader(1);
  // Surfaces 0..999 stay in place; only the back buffer's record is held
  // aside, because re-creating the display makes new back buffers.
  gSavedBack = SurfTable[SURF_BACK];
  SurfTable[SURF_BACK] = nullptr;
  gSwitching = true;
  return 1;
}

int DXGLrecreate(int width, int height, int bitsPerPixel, uint32_t flags) {
  if (!gSwitching) return 0;
  gRecreating = true;
  DXGLinit(width, height, bitsPerPixel, flags);
  const DXGLviewRec& v = DXGLviewParams;
  DXGLsetFov(v.nearHalf);
  DXGLupdateView(v.eye, v.distance, v.angles);
  gRecreating = false;
  return 1;
}

int DXGLrestoreSurfs() {
  if (!gSwitching) return 0;
  if (gSavedBack) {
    SurfRec* back = SurfTable[SURF_BACK];
    uint8_t* to = DXGLlockSurf(back, 1);
    const uint8_t* from = DXGLlockSurf(gSavedBack, 1);
    if (to && from) {
      int w = std::min(back->width, gSavedBack->width);
      int h = std::min(back->height, gSavedBack->height);
      for (int y = 0; y < h; ++y)
        std::memcpy(to + static_cast<size_t>(y) * back->pitch, from + static_cast<size_t>(y) * gSavedBack->pitch,
                    static_cast<size_t>(w) * 4);
    }
    DXGLfreeSurf(gSavedBack);
    gSavedBack = nullptr;
  }
  DXGLpauseLoader(0);
  gSwitching = false;
  return 1;
}

int DXGLchangeMode(int width, int height, int bitsPerPixel, uint32_t flags) {
  DXGLbackupSurfs();
  DXGLrecreate(width, height, bitsPerPixel, flags);
  DXGLrestoreSurfs();
  return 1;
}

int DXGLrecreating() { return gRecreating ? 1 : 0; }

int DXGLnopCheck() { return 1; }

int DXGLnopCheck2() { return (DXGLnopCheck() == 1 && DXGLnopCheck() == 1) ? 1 : 0; }
