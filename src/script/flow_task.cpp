/*
 * Changes where the running task continues and keeps its return frames. The jumps here end in
 * FlowJumpTo, which leaves the position in VM.instrStart and raises VM_JUMP for VMstep to pick up.
 * A frame holds a script name and byte offset rather than a pointer, so a return loads the script
 * by name and FlowCodeAt turns the offset back into a cell.
 */
#include "script/flow_task.h"

#include <cstring>

#include "common/sjis.h"
#include "script/callstack.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/random.h"
#include "script/slot.h"
#include "script/vm.h"

int FlowStackOf(int32_t n) {
  const int32_t pos = n == COBJ_SYSTEM ? -1 : CTaskListPos(n);
  // A negative or too large list position falls back to the system task's stack.
  return pos >= 0 && pos < CALL_SYSTEM_STACK ? pos : CALL_SYSTEM_STACK;
}

int FlowStack() {
  VM.callStackIndex = FlowStackOf(VM.curTaskIndex);
  return VM.callStackIndex;
}

void FlowJumpTo(int32_t slot, const ScrCode* position) {
  VM.instrStart = position;
  VM.resultFlags |= VM_JUMP;
  // VMstep ends the task on a null position, so its slot and name stay as they were.
  if (!position) return;
  VM.curSlot = slot;
  if (CObj* t = CObjGet(VM.curTaskIndex)) {
    const ScrSlot* s = ScrSlotGet(slot);
    CObjSetTaskName(t, s ? s->baseName : "");
    t->taskSlot = slot;
  }
}

void FlowJumpLabel(const char* label) { FlowJumpTo(VM.curSlot, VMfindLabel(VM.curSlot, label, 1)); }

void FlowCopyName32(char (&dst)[32], const char* src) {
  size_t n = 0;
  while (src[n] && n < 31) {
    if (SjisIsLead(src[n])) {
      // A pair starting at byte 30 would take the terminator's place, so the copy stops at 30
      // bytes.
      if (n + 2 > 31 || !src[n + 1]) break;
      n += 2;
    } else {
      n++;
    }
  }
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, sizeof dst - n);
}

void FlowScriptName(char* out, size_t cap, const char* file, int cutExt) {
  if (cap < 5) {
    if (cap) out[0] = 0;
    return;
  }
  // Room for ".trs" and the terminator; never half a character.
  const size_t room = cap - 5;
  size_t len = 0;
  long dot = -1;
  while (file[len] && len < room) {
    if (SjisIsLead(file[len]) && file[len + 1]) {
      if (len + 2 > room) break;
      out[len] = file[len];
      out[len + 1] = file[len + 1];
      len += 2;
      continue;
    }
    // A dot before a separator belongs to a folder: a.b\c has no extension to cut.
    if (file[len] == '\\' || file[len] == ':') dot = -1;
    else if (file[len] == '.') dot = static_cast<long>(len);
    out[len] = file[len];
    len++;
  }
  if (cutExt && dot >= 0) len = static_cast<size_t>(dot);
  // Terminated for VMfixPath; the suffix copied below overwrites this zero.
  out[len] = 0;
  VMfixPath(out);
  std::memcpy(out + len, ".trs", 5);
}

int FlowPushFrame(int i, int32_t slot, uint32_t offset) {
  if (i < 0 || i >= CALL_STACKS || CallDepth[i] >= CALL_DEPTH) return 0;
  const ScrSlot* s = ScrSlotGet(slot);
  if (!s || !s->baseName[0]) return 0;
  CallFrame& f = CallStacks[i][CallDepth[i]];
  FlowCopyName32(f.file, s->givenName);
  f.offset = static_cast<int32_t>(offset);
  CallDepth[i]++;
  return 1;
}

const ScrCode* FlowCodeAt(int32_t slot, uint32_t offset) {
  uint32_t count = 0;
  const ScrCode* code = ScrSlotCode(slot, &count);
  if (!code || offset % sizeof(ScrCode) != 0 || offset / sizeof(ScrCode) > count) return nullptr;
  return code + offset / sizeof(ScrCode);
}
