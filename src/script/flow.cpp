/*
 * Jumps to a label of the running script, or waits by repeating the same command until the task's
 * counter runs out.
 */
#include "script/flow.h"

#include <algorithm>

#include "script/args.h"
#include "script/cobj.h"
#include "script/flow_task.h"
#include "script/interp.h"
#include "shell/loop.h"

void cmdJump(VMargs* a) {
  char label[256] = "";
  VMgetStr(a, label, sizeof label);
  FlowJumpLabel(label);
}

void FlowWait(int32_t n) {
  CObj* t = CObjGet(VM.curTaskIndex);
  if (!t) return;
  int32_t& c = t->waitCounter;
  // With an interval of 16, n = 2 gives 32, 16, 0, so the third run continues.
  if (n < 0) c = 0;
  else if (c > 0) c -= FrameIntervalMs;
  else c = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(FrameIntervalMs) * n, INT32_MAX));
  if (c > 0) VM.resultFlags |= VM_REPEAT | VM_YIELD;
}

void cmdWait(VMargs* a) {
  int32_t n = 0;
  VMgetInt(a, &n);
  if (VMreplayGuard()) return;
  FlowWait(n);
}
