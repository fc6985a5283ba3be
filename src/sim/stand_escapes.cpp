// The stand escapes of message text: a character's chain built from part
// numbers and added while the text is typed, and waits on the stand slots.
#include "adv/adv.h"
#include "script/interp.h"
#include "sim/stand.h"
#include "text/msgout.h"
#include "text/msgwin.h"

namespace {

// The text of the current window appears at once, or the frame loop runs
// at the fast pace.
bool InstantText() { return MsgTextAtOnce(CurrentMsgWin) != 0 || StateSkipWord != 0; }

// Duration, slot and part numbers; the part numbers go into sheet s when s
// is a slot. 1 when s is a slot.
bool ReadChain(VMargs* a, int32_t* d, int32_t* s) {
  VMgetInt(a, d);
  VMgetInt(a, s);
  int32_t numbers[16];
  const int32_t n = AutoDBreadParts(a, numbers);
  if (*s < 0 || *s >= STAND_SLOTS) return false;
  AutoDBsetParts(*s, numbers, n);
  return true;
}

void Wait(int endSteps) {
  // Neither escape takes an operand: the "all" flag is 0.
  if (StandWait(-1, 0, endSteps)) VM.resultFlags |= VM_YIELD | VM_REPEAT;
}

}  // namespace

void escStandS(VMargs* a) {
  MsgTextPrologue();
  int32_t d = -1, s = -1;
  if (!ReadChain(a, &d, &s) || d < 0) return;
  AutoDBaddChain(s, InstantText() ? 0 : d, CHAIN_TEXT);
}

void escStandM(VMargs* a) {
  MsgTextPrologue();
  int32_t d = -1, s = -1;
  if (!ReadChain(a, &d, &s)) return;
  const int slot = AutoDBaddChain(s, d, CHAIN_SHORT);
  if (slot >= 0 && d > 0 && InstantText())
    StandSlots[slot].w[SS_FLAGS] = static_cast<int32_t>(static_cast<uint32_t>(StandSlots[slot].w[SS_FLAGS]) | STAND_JUMP_ALL);
}

void escStandW(VMargs*) {
  MsgTextPrologue();
  Wait(0);
}

void escStandE(VMargs*) {
  MsgTextPrologue();
  Wait(1);
}
