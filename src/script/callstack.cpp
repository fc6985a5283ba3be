/*
 * Clears a call stack or moves it whole, frames with depth; bad indexes do nothing, nor does a
 * self-move, which would otherwise end by clearing the stack.
 */
#include "script/callstack.h"

#include <cstring>

CallFrame CallStacks[CALL_STACKS][CALL_DEPTH];
uint32_t CallDepth[CALL_STACKS];

void CallStackClear(int i) {
  if (i < 0 || i >= CALL_STACKS) return;
  std::memset(CallStacks[i], 0, sizeof CallStacks[i]);
  CallDepth[i] = 0;
}

void CallStackMove(int to, int from) {
  if (to < 0 || to >= CALL_STACKS || from < 0 || from >= CALL_STACKS || to == from) return;
  std::memcpy(CallStacks[to], CallStacks[from], sizeof CallStacks[to]);
  CallDepth[to] = CallDepth[from];
  CallStackClear(from);
}
