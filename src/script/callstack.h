// The call stacks of the tasks: stack i (0-49) belongs to the task at
// position i of ObjTaskList, stack 50 to the system task and to tasks that
// are not registered. Frames keep the script's name and a byte offset, so a
// return can reload a script that has left its slot.
#pragma once
#include <cstdint>

constexpr int CALL_STACKS = 51;
constexpr int CALL_DEPTH = 32;
constexpr int CALL_SYSTEM_STACK = 50;

struct CallFrame {
  char file[32];   // given name of the script to return into
  int32_t offset;  // byte offset of the return position in its code
};
static_assert(sizeof(CallFrame) == 36);

extern CallFrame CallStacks[CALL_STACKS][CALL_DEPTH];
extern uint32_t CallDepth[CALL_STACKS];

// Empties stack i: all frames cleared, depth 0.
void CallStackClear(int i);
// Stack `from` moves to `to` (frames and depth); `from` is left empty.
void CallStackMove(int to, int from);
