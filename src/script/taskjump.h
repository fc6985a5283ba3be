// Restarting a task at a label of a file, and the forced jumps that the
// scheduler fires for the system task before it runs.
#pragma once
#include <cstdint>

#include "script/trx.h"

constexpr int FORCE_JUMP_SLOTS = 8;
constexpr uint32_t JUMP_REQ_LOAD = 1u << 24;  // a state load is pending

struct ForceJumpSlotRec {
  int32_t task;    // always 1500
  uint32_t mask;   // trigger bits
  char file[260];
  char label[256];
};
extern ForceJumpSlotRec ForceJumpSlot[FORCE_JUMP_SLOTS];
// Pending trigger bits; bit 24 is a pending state load.
extern uint32_t JumpRequestBits;
// The state load of a set bit 24, carried out by the saves before the
// forced jumps and tasks of a step (null: none); 1 when a state was restored.
extern int (*VMloadExecHook)();

// Starts task n afresh at a label of a file: its whole record is cleared,
// the file loaded and the position found; the running task also continues
// there (VM.instrStart). Returns the position, null when there is none.
const ScrCode* VMstartTask(int32_t n, const char* file, const char* label);

// Calls a label of a file in task n: a return frame goes onto n's stack
// (refused when it holds 32), the file's extension is replaced by .trs.
// The running task continues there (VM.instrStart); another task's taskPC
// is moved. Returns the position, null when there is none.
const ScrCode* VMcallTask(int32_t n, const char* file, const char* label);

// Fires the forced jumps whose masks meet JumpRequestBits, in slot order.
void VMfireForcedJumps();
