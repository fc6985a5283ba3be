// The page wait of message text (\p), where its wait cursor goes
// (\WaitPos() and the wait cursor that the cursor pass draws.
#pragma once
#include <cstdint>

struct VMargs;
struct CursorReq;
struct MsgWinRec;

void escPageWait(VMargs* a);  // \p
void escWaitPos(VMargs* a);   // \WaitPos(

// The hide and show handling a page wait runs first: 1 when it holds the
// wait for this step (the command has been told to run again).
int TxtPageWaitHides(MsgWinRec* w);
// Places the wait cursor of a window from its text cursor, the \WaitPos(
// offsets and its cell's position, with the cursor kind.
void TxtPlaceWaitCursor(MsgWinRec* w, int32_t kind);

// The wait cursor of the first window waiting for the player: 1 and the
// request, or 0 when none waits, the cursor is hidden or the cursor
// surfaces are missing.
int TxtWaitCursor(CursorReq* out);
