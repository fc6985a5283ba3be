// Jumps between scripts and tasks: Connect, ExtJump, forced and reserved
// jumps, conditional and computed jumps, counted loops and the pacing reset.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "script/args.h"
#include "script/cobj.h"
#include "script/flow_cmds.h"
#include "script/flow_task.h"
#include "script/interp.h"
#include "script/random.h"
#include "script/slot.h"
#include "script/taskjump.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "shell/timer.h"

ReserveJumpEntry ReserveJumps[RESERVE_JUMPS];

void cmdConnect(VMargs* a) {
  char file[260] = "";
  VMgetStr(a, file, sizeof file);
  char name[260];
  FlowScriptName(name, sizeof name, file, 0);
  const bool system = VM.curTaskIndex == COBJ_SYSTEM;
  if (system) {
    std::snprintf(VM.curFile, sizeof VM.curFile, "%s", file);
    VMfixPath(VM.curFile);
  }
  const int32_t slot = ScrLoad(-1, name);
  if (slot == 0) return;
  const ScrCode* entry = ScrSlotEntry(slot);
  if (system) {
    FlowJumpTo(slot, entry);
    return;
  }
  // An object task sends the system task; it goes on itself.
  if (CObj* sys = CObjGet(COBJ_SYSTEM)) {
    const ScrSlot* s = ScrSlotGet(slot);
    sys->taskPC = ScrSlotCodeOffset(slot, entry);
    CObjSetTaskName(sys, s ? s->baseName : "");
    sys->taskSlot = slot;
    sys->msgText = 0;
  }
}

void cmdExtJump(VMargs* a) {
  char file[260] = "", label[256] = "";
  VMgetStr(VMgetStr(a, file, sizeof file), label, sizeof label);
  // No position (a file or label that is not there) ends the task rather
  // than running this command again.
  const ScrCode* position = VMstartTask(VM.curTaskIndex, file, label);
  VM.instrStart = position;
  VM.resultFlags |= VM_JUMP;
}

void cmdForceJump(VMargs* a) {
  int32_t mode = -1, slot = -1;
  VMgetInt(VMgetInt(a, &mode), &slot);
  if (slot < 0 || slot >= FORCE_JUMP_SLOTS) return;
  ForceJumpSlotRec& s = ForceJumpSlot[slot];
  if (mode == 0) {
    JumpRequestBits |= s.mask;
  } else if (mode == 1) {
    int32_t task = 0, mask = 0;
    char file[260] = "", label[256] = "";
    VMgetInt(VMgetStr(VMgetStr(VMgetInt(a, &task), file, sizeof file), label, sizeof label), &mask);
    // Forced jumps always restart the system task; the further operands
    // are accepted and not used.
    s.task = COBJ_SYSTEM;
    std::memcpy(s.file, file, sizeof s.file);
    std::memcpy(s.label, label, sizeof s.label);
    s.mask = static_cast<uint32_t>(mask);
  } else {
    std::memset(&s, 0, sizeof s);
  }
}

void cmdReserveJump(VMargs* a) {
  int32_t type = -1, task = -1;
  char file[260] = "", label[256] = "";
  VMgetStr(VMgetStr(VMgetInt(VMgetInt(a, &type), &task), file, sizeof file), label, sizeof label);
  if (task == -1) task = COBJ_SYSTEM;
  if (type == 0) {
    for (ReserveJumpEntry& e : ReserveJumps) {
      if (task == -2) {
        std::memset(&e, 0, sizeof e);
      } else if (e.type != 0 && e.task == task) {
        std::memset(&e, 0, sizeof e);
        break;
      }
    }
    return;
  }
  if (type != 1 && type != 2) return;
  ReserveJumpEntry* use = nullptr;
  for (ReserveJumpEntry& e : ReserveJumps) {
    if (e.type != 0 && e.task == task) {
      use = &e;
      break;
    }
  }
  for (int i = 0; !use && i < RESERVE_JUMPS; i++) {
    if (ReserveJumps[i].type == 0) use = &ReserveJumps[i];
  }
  if (!use) return;
  use->type = type;
  use->task = task;
  FlowCopyName32(use->file, file[0] ? file : VM.curFile);
  std::memcpy(use->label, label, sizeof use->label);
}

void cmdWaitR(VMargs* a) {
  int32_t n = 0;
  VMgetInt(a, &n);
  if (VMreplayGuard()) return;
  for (ReserveJumpEntry& e : ReserveJumps) {
    if (e.type == 0 || e.task != VM.curTaskIndex) continue;
    if (e.type != 1 && e.type != 2) return;
    char file[33], label[256];
    std::snprintf(file, sizeof file, "%.31s", e.file);
    std::memcpy(label, e.label, sizeof label);
    label[sizeof label - 1] = 0;
    const int32_t type = e.type;
    std::memset(&e, 0, sizeof e);
    // Without a position the task ends (instrStart is null).
    VM.instrStart = type == 1 ? VMstartTask(VM.curTaskIndex, file, label) : VMcallTask(VM.curTaskIndex, file, label);
    VM.resultFlags |= VM_JUMP;
    return;
  }
  FlowWait(n);
}

void cmdIf(VMargs* a) {
  int32_t cond = 0;
  char label[256] = "";
  VMgetStr(VMgetInt(a, &cond), label, sizeof label);
  if (cond != 0) FlowJumpLabel(label);
}

void cmdOn(VMargs* a) {
  int32_t index = -1;
  VMgetInt(a, &index);
  const int labels = a->count - a->next;
  if (index < 0 || index >= labels) return;
  a->next = static_cast<int8_t>(a->next + index);
  char label[256] = "";
  VMgetStr(a, label, sizeof label);
  FlowJumpLabel(label);
}

void cmdLoop(VMargs* a) {
  int32_t n = 0;
  char label[256] = "";
  VMgetStr(VMgetInt(a, &n), label, sizeof label);
  CObj* t = CObjGet(VM.curTaskIndex);
  if (!t) return;
  if (n < 0) {
    t->loopRemaining = 0;
    return;
  }
  const ScrCode* position = VMfindLabel(VM.curSlot, label, 1);
  if (!position) {
    t->loopTarget = 0;
    t->loopRemaining = 0;
    return;
  }
  const int32_t target = static_cast<int32_t>(ScrSlotCodeOffset(VM.curSlot, position));
  // A label at the very start of the code has offset 0, which is also "no
  // loop": a finished count there starts afresh instead of running once.
  if (t->loopTarget != target || (target == 0 && t->loopRemaining == 0)) {
    t->loopTarget = target;
    t->loopRemaining = n;
  }
  if (t->loopRemaining > 0) t->loopRemaining--;
  if (t->loopRemaining > 0) {
    FlowJumpTo(VM.curSlot, position);
  } else {
    t->loopTarget = 0;
  }
}

void cmdSkipReset(VMargs*) {
  if (VMreplayGuard()) return;
  LOOPreset(TIMERnowMs(&MainTimer));
}
