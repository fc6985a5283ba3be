// Helpers the flow commands share: the running task's call stack, jumps to
// positions and labels of the running script, and script names.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/trx.h"

// The call stack of the running task (its list position, else 50); also
// recorded in VM.callStackIndex.
int FlowStack();
// The call stack of task n.
int FlowStackOf(int32_t n);

// Continues the running task at `position` of slot `slot`, which becomes
// its script (VM.curSlot and the task's name and slot). A null position
// ends the task.
void FlowJumpTo(int32_t slot, const ScrCode* position);
// Jump to a label of the running script (a box when it is missing; the task
// then ends).
void FlowJumpLabel(const char* label);

// Copies a name into a 32-byte field: at most 31 bytes, never half a
// double-byte character, zero-filled behind.
void FlowCopyName32(char (&dst)[32], const char* src);
// The script file a flow command names: `file` with ':' and '/' turned into
// '\', its extension cut when `cutExt`, then ".trs" appended; cut to fit.
void FlowScriptName(char* out, size_t cap, const char* file, int cutExt);

// Pushes a frame {given name of `slot`, offset} onto stack i; 0 when the
// stack is full or the slot is empty.
int FlowPushFrame(int i, int32_t slot, uint32_t offset);

// The wait of Wait and WaitR: n logic steps pass, the task continues in
// step n + 1 (n <= 0 continues at once).
void FlowWait(int32_t n);

// The cell at a byte offset of a slot's code, the end of the code included
// (a task continuing there ends); null when the offset lies elsewhere.
const ScrCode* FlowCodeAt(int32_t slot, uint32_t offset);
