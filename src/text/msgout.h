// Handlers of the message blocks, the typewriter and the escapes built here.
#pragma once

struct VMargs;
struct MsgWinRec;

void cmdBlockOpen(VMargs* a);   // "{"
void cmdBlockClose(VMargs* a);  // "}"
void cmdMsgOut(VMargs* a);
void escTextWait(VMargs* a);   // \TextWait(
void escShowAll(VMargs* a);    // \w
void escShowTyped(VMargs* a);  // \r
void escFontCol(VMargs* a);    // \FontCol(
void escCol(VMargs* a);        // \Col(

// 1 when window w shows its text at once: no pace, the show-at-once key
// held, \w, text at once while skipping, or a replay.
int MsgTextAtOnce(const MsgWinRec* w);
