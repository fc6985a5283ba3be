// The software cursors: animated pictures from the cursor sheet (surface
// 998) drawn over the back buffer each frame, with the pixels under them kept
// in the save-under (surface 999, loaded from the same picture, so every
// frame's save-under lies at the frame's own place in it).
#pragma once
#include <cstdint>

#include "gfx/surface.h"

constexpr int CURSOR_KINDS = 16;
constexpr int CURSOR_FRAMES = 16;
constexpr int CURSOR_SAVEUNDERS = 8;  // kinds 0..7 can be drawn
constexpr int CURSOR_ROLES = 33;      // the mouse cursor, then one per message window

// One frame of a cursor kind; durations count logic steps, the frame after
// this one is frame + 1 + skip.
struct CursorFrame {
  int32_t duration, skip, sheetX, sheetY, width, height, hotX, hotY;
};
static_assert(sizeof(CursorFrame) == 32);

// Filled by the cursor commands.
extern CursorFrame CursorFrames[CURSOR_KINDS][CURSOR_FRAMES];
// Word 0: kind of the mouse cursor; word 1 + k: kind of the wait cursor of a
// message window whose wait-cursor kind is k.
extern int32_t CursorKindMap[CURSOR_ROLES];

// Animation state of each kind.
struct CursorAnim {
  int32_t time, frame;
};
extern CursorAnim CursorAnimState[CURSOR_KINDS];

struct CursorSaveUnderRec {
  int32_t sheetSurf;
  SurfRect sheetRect;
  int32_t saveSurf;  // in use while above 0
  SurfRect saveRect;
  int32_t targetSurf;
  SurfRect screenRect;
};
extern CursorSaveUnderRec CursorSaveUnder[CURSOR_SAVEUNDERS];

// 1 after a frame in which a software cursor was drawn.
extern int32_t CursorPassWord;

// A cursor to draw this frame: its kind and where its hot spot lies.
struct CursorReq {
  int32_t kind, x, y;
};

// The cursor pass with the cursors collected for this frame: restores (or,
// when `redrawn`, drops) last frame's save-unders, advances each kind's
// animation by the frame's logic steps, saves the pixels under every cursor
// and then draws them. 1 when a cursor was drawn. A kind outside 0..7 is
// refused, a second cursor of a kind already collected is left out (both
// would share one save-under), and frames whose duration is not above 0 or
// whose skip leads out of the kind stay where they are.
int RENdrawCursorList(int redrawn, const CursorReq* list, int count);

// The mouse cursor's part of the pass, registered by the cursor module: 1
// with the cursor to collect at the mouse, 0 for none (a cursor file shows
// the system's pointer instead). Null: no mouse cursor.
using RENmouseCursorFn = int (*)(CursorReq* out);
void RENsetMouseCursor(RENmouseCursorFn fn);
