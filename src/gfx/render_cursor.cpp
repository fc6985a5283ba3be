/*
 * Draws up to two animated cursors over the back buffer and keeps the pixels they cover, so that
 * the next frame can take them away without a redraw. CursorSaveUnder carries the rectangles from
 * one frame to the next, with one record per kind. The steps are strictly ordered: restore the old
 * pixels, collect and animate, save, then draw.
 */
#include "gfx/render_cursor.h"

#include "gfx/display.h"
#include "gfx/render.h"
#include "shell/frame.h"
#include "text/msgpage.h"

CursorFrame CursorFrames[CURSOR_KINDS][CURSOR_FRAMES];
int32_t CursorKindMap[CURSOR_ROLES];
CursorAnim CursorAnimState[CURSOR_KINDS];
CursorSaveUnderRec CursorSaveUnder[CURSOR_SAVEUNDERS];
int32_t CursorPassWord = 0;

namespace {

// Moves a kind's animation on by `steps` logic steps and returns its frame.
const CursorFrame& Advance(int kind, int32_t steps) {
  CursorAnim& a = CursorAnimState[kind];
  if (a.frame < 0 || a.frame >= CURSOR_FRAMES) a.frame = 0;
  // Time left over carries into the next frame of the animation. With two frames of 5 steps, time
  // 3 and 4 more steps give 7, so the second frame starts at time 2.
  a.time += steps > 0 ? steps : 0;
  for (;;) {
    const CursorFrame& f = CursorFrames[kind][a.frame];
    if (f.duration <= 0) {
      a.time = 0;  // a frame without a duration holds
      break;
    }
    if (a.time < f.duration) break;
    a.time -= f.duration;
    // Widened to 64 bits so that a large skip cannot overflow. When next is out of range the frame
    // stays, but its duration has been subtracted, so the loop still ends.
    const int64_t next = static_cast<int64_t>(a.frame) + f.skip + 1;
    if (next >= 0 && next < CURSOR_FRAMES) a.frame = static_cast<int32_t>(next);
  }
  return CursorFrames[kind][a.frame];
}

}  // namespace

int RENdrawCursorList(int redrawn, const CursorReq* list, int count) {
  if (forceNoDraw) return 0;
  for (CursorSaveUnderRec& s : CursorSaveUnder) {
    if (s.saveSurf <= 0) continue;
    // After a redraw the back buffer no longer shows the old cursor, and putting the saved pixels
    // back would spoil the new picture.
    if (!redrawn) {
      DXGLblitRect(s.saveSurf, &s.saveRect, s.targetSurf, &s.screenRect, SURF_NO_KEY);
      RENaddDirtyRect(s.screenRect);
    }
    s.saveSurf = 0;
  }

  int kinds[2];
  int n = 0;
  const bool sheets = DXGLisSurf(SURF_CURSOR_SHEET) && DXGLisSurf(SURF_CURSOR_SAVE);
  for (int i = 0; sheets && i < count && n < 2; ++i) {
    const int k = list[i].kind;
    if (k < 0 || k >= CURSOR_SAVEUNDERS) continue;
    bool seen = false;
    for (int j = 0; j < n; ++j) seen = seen || kinds[j] == k;
    if (seen) continue;
    const CursorFrame& f = Advance(k, FrameSteps);
    CursorSaveUnderRec& s = CursorSaveUnder[k];
    s.sheetSurf = SURF_CURSOR_SHEET;
    s.sheetRect = {f.sheetX, f.sheetY, f.sheetX + f.width, f.sheetY + f.height};
    s.saveSurf = SURF_CURSOR_SAVE;
    s.saveRect = s.sheetRect;
    s.targetSurf = SURF_BACK0 + BackBufferIndex;
    const int32_t left = list[i].x - f.hotX, top = list[i].y - f.hotY;
    s.screenRect = {left, top, left + f.width, top + f.height};
    kinds[n++] = k;
  }
  if (n == 0) {
    if (CursorPassWord) FullRedraw = 1;
    CursorPassWord = 0;
    return 0;
  }
  CursorPassWord = 1;
  // All saves come before any draw: were they interleaved, a second cursor overlapping the first
  // would save the first one's pixels and bring them back next frame.
  for (int j = 0; j < n; ++j) {
    const CursorSaveUnderRec& s = CursorSaveUnder[kinds[j]];
    DXGLblitRect(s.targetSurf, &s.screenRect, s.saveSurf, &s.saveRect, SURF_NO_KEY);
  }
  for (int j = 0; j < n; ++j) {
    const CursorSaveUnderRec& s = CursorSaveUnder[kinds[j]];
    DXGLblitRect(s.sheetSurf, &s.sheetRect, s.targetSurf, &s.screenRect, 0xFF00FF00u);
    RENaddDirtyRect(s.screenRect);
  }
  return 1;
}

namespace {
RENmouseCursorFn gMouseCursor = nullptr;
}

void RENsetMouseCursor(RENmouseCursorFn fn) { gMouseCursor = fn; }

int RENdrawCursors(int redrawn) {
  // The wait cursor of the message windows comes first, then the mouse cursor.
  CursorReq list[2];
  int count = 0;
  if (TxtWaitCursor(&list[count])) ++count;
  if (gMouseCursor && gMouseCursor(&list[count])) ++count;
  return RENdrawCursorList(redrawn, list, count);
}
