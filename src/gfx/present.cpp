// Presentation: the back buffer is copied into the primary surface at the
// screen offset, the bands the offset uncovers are made black, and the part
// of the primary that changed goes to the window.
#include <algorithm>
#include <cstring>

#include "gfx/display.h"
#include "platform/window.h"
#include "shell/loop.h"

namespace {

bool Empty(const SurfRect& r) { return r.left >= r.right || r.top >= r.bottom; }

void Grow(SurfRect* box, const SurfRect& r) {
  if (Empty(r)) return;
  if (Empty(*box)) {
    *box = r;
    return;
  }
  box->left = std::min(box->left, r.left);
  box->top = std::min(box->top, r.top);
  box->right = std::max(box->right, r.right);
  box->bottom = std::max(box->bottom, r.bottom);
}

}  // namespace

int DXGLpresent(int index, const SurfRect* list, int count) {
  if (forceNoDraw) return 0;
  int backNo = SURF_BACK + index;
  if ((index != 0 && index != 1) || !DXGLisSurf(SURF_PRIMARY) || !DXGLisSurf(backNo)) {
    DisplayLost = 1;
    return 0;
  }
  SurfRec* primary = SurfTable[SURF_PRIMARY];
  SurfRec* back = SurfTable[backNo];
  const int W = std::min(back->width, primary->width);
  const int H = std::min(back->height, primary->height);
  const int dx = ScreenOffset.dx, dy = ScreenOffset.dy;

  // The part of the back buffer shown (S) and where it lands (D).
  SurfRect S{std::max(0, -dx), std::max(0, -dy), W - std::max(0, dx), H - std::max(0, dy)};
  SurfRect D{std::max(0, dx), std::max(0, dy), 0, 0};
  D.right = D.left + (S.right - S.left);
  D.bottom = D.top + (S.bottom - S.top);
  const SurfRect picture = D;  // the whole shifted picture, before the dirty box

  SurfRect changed{0, 0, 0, 0};  // what changed on the primary
  if (!Empty(S)) {
    if (list && count > 0) {
      SurfRect box = list[0];
      for (int i = 1; i < count; ++i) Grow(&box, list[i]);
      // Only the source side is cut to the dirty box: the dirty part of the
      // picture is shown whole, wherever the offset puts it.
      if (!DXGLclipRects(&D, &S, &box)) S = D = SurfRect{0, 0, 0, 0};
    }
    if (!Empty(S)) {
      uint8_t* to = DXGLlockSurf(primary, 1);
      const uint8_t* from = DXGLlockSurf(back, 1);
      if (!to || !from) {
        DisplayLost = 1;
        return 0;
      }
      for (int y = 0; y < S.bottom - S.top; ++y)
        std::memcpy(to + static_cast<size_t>(D.top + y) * primary->pitch + static_cast<size_t>(D.left) * 4,
                    from + static_cast<size_t>(S.top + y) * back->pitch + static_cast<size_t>(S.left) * 4,
                    static_cast<size_t>(S.right - S.left) * 4);
      changed = D;
    }
  }

  // Every band the shifted picture leaves uncovered is black, whole, at
  // every present: columns beside the picture, rows above or below it, and
  // the corner where both meet.
  if (dx != 0 || dy != 0) {
    SurfRect cols = dx > 0 ? SurfRect{0, 0, std::min(dx, W), 0} : SurfRect{std::max(W + dx, 0), 0, W, 0};
    SurfRect rows = dy > 0 ? SurfRect{0, 0, 0, std::min(dy, H)} : SurfRect{0, std::max(H + dy, 0), 0, H};
    SurfRect bands[3] = {
        {cols.left, picture.top, cols.right, picture.bottom},
        {picture.left, rows.top, picture.right, rows.bottom},
        {cols.left, rows.top, cols.right, rows.bottom},
    };
    if (dx == 0) bands[0] = bands[2] = SurfRect{0, 0, 0, 0};
    if (dy == 0) bands[1] = bands[2] = SurfRect{0, 0, 0, 0};
    // A shift of the whole width or height leaves no picture: all is band.
    if (Empty(picture)) bands[0] = SurfRect{0, 0, W, H}, bands[1] = bands[2] = SurfRect{0, 0, 0, 0};
    for (const SurfRect& b : bands) {
      if (Empty(b)) continue;
      DXGLfillRect(SURF_PRIMARY, &b, 0);
      Grow(&changed, b);
    }
  }
  if (Empty(changed)) return 1;

  const uint8_t* shown = DXGLlockSurf(primary, 1);
  PlatRect r{changed.left, changed.top, changed.right, changed.bottom};
  int ok = PLATpresent(shown, primary->pitch, primary->width, primary->height, &r, PresentWaitVBlank);
  DXGLlockSurf(primary, 0);
  DXGLlockSurf(back, 0);
  if (!ok) {
    DisplayLost = 1;
    return 0;
  }
  return 1;
}
