// The page wait of message text (\p), where its wait cursor goes
// (\WaitPos() and the wait cursor that the cursor pass draws.
#pragma once

struct VMargs;
struct CursorReq;

void escPageWait(VMargs* a);  // \p
void escWaitPos(VMargs* a);   // \WaitPos(

// The wait cursor of the first window waiting for the player: 1 and the
// request, or 0 when none waits, the cursor is hidden or the cursor
// surfaces are missing.
int TxtWaitCursor(CursorReq* out);
