// Flow-control commands beyond Jump and Wait: calls and returns across
// scripts, conditional and computed jumps, structured blocks, counted loops,
// jumps reserved for a task's next WaitR, forced jumps of the system task,
// and the pacing reset.
#pragma once
#include <cstdint>

struct VMargs;

// Jumps reserved by one task for another's next WaitR.
constexpr int RESERVE_JUMPS = 51;
struct ReserveJumpEntry {
  int32_t type;      // 0 free, 1 jump, 2 call
  int32_t task;      // table index of the task it is meant for
  char file[32];     // script name, 31 bytes and a terminator
  char label[256];
};
static_assert(sizeof(ReserveJumpEntry) == 8 + 32 + 256);
extern ReserveJumpEntry ReserveJumps[RESERVE_JUMPS];

// The value of the last Switch, compared by Case (one for the whole engine).
extern int32_t SwitchValue;

// Calls and returns.
void cmdCall(VMargs* a);
void cmdExtCall(VMargs* a);
void cmdReturn(VMargs* a);
void cmdClrRet(VMargs* a);
void cmdCallSub(VMargs* a);
void cmdExtCallSub(VMargs* a);
void cmdCallPop(VMargs* a);
void cmdCallPush(VMargs* a);
void cmdGetLabel(VMargs* a);
void cmdGetExtLabel(VMargs* a);

// Jumps between scripts and tasks.
void cmdConnect(VMargs* a);
void cmdExtJump(VMargs* a);
void cmdForceJump(VMargs* a);
void cmdReserveJump(VMargs* a);
void cmdWaitR(VMargs* a);
void cmdIf(VMargs* a);
void cmdOn(VMargs* a);
void cmdLoop(VMargs* a);
void cmdSkipReset(VMargs* a);

// Structured blocks over the running script's block table.
void cmdIf2(VMargs* a);
void cmdElse(VMargs* a);
void cmdSwitch(VMargs* a);
void cmdCase(VMargs* a);
void cmdContinue(VMargs* a);
void cmdBreak(VMargs* a);
