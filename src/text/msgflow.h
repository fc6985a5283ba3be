// Handlers of the flow escapes of message text: line breaks, clearing for
// the next message, pen and window moves, step waits and page waits.
#pragma once
#include <cstdint>

struct VMargs;
struct MsgWinRec;

void escNewLine(VMargs* a);    // \n
void escEnd(VMargs* a);        // \e and \eh
void escEndAll(VMargs* a);     // \ea
void escMoveWin(VMargs* a);    // \vw
void escMoveFace(VMargs* a);   // \va
void escMove(VMargs* a);       // \v
void escStepWait(VMargs* a);   // \t
void escStepWaitK(VMargs* a);  // \tk

// Every text-extent rectangle that is still a point becomes the pen's point.
void MsgExtentsRule(const MsgWinRec* w, int scale);
