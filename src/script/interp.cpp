#include "script/interp.h"

#include "input/modeword.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system.h"
#include "script/args.h"
#include "shell/appinfo.h"
#include "shell/loop.h"
#include "script/cmdtable.h"
#include "script/cobj.h"
#include "script/slot.h"
#include "script/srcread.h"
#include "script/taskjump.h"
#include "script/vm.h"

namespace {
VMtraceFn gTrace = nullptr;

int engineActive() { return EngineActive != 0; }

// The script engine's message boxes: the product title as caption, OK.
void scriptBox(const char* text) { PLATmessageBox(kProductTitle, text, MSGBOX_OK); }

// Ends the running task: an object task leaves the task list; for the
// system task the scheduler ends the program.
const ScrCode* endTask(uint32_t* result) {
  if (VM.curTaskIndex >= 0 && VM.curTaskIndex < COBJ_SYSTEM) CTaskStop(VM.curTaskIndex);
  VM.resultFlags = VM_ENDED;
  *result = VM_ENDED;
  return nullptr;
}

// Sets the registers for task i; its record or null.
CObj* enterTask(int32_t i) {
  VM.curTaskIndex = i;
  VM.curTask = CObjGet(i);
  VM.curSlot = VM.curTask ? VM.curTask->taskSlot : 0;
  return VM.curTask;
}

// Stores where the task continues; the record is found by index, since a
// handler may have freed it.
void storePosition(const ScrCode* p) {
  CObj* t = CObjGet(VM.curTaskIndex);
  VM.curTask = t;
  if (t) t->taskPC = ScrSlotCodeOffset(t->taskSlot, p);
}

const ScrCode* taskPosition(const CObj* t) { return t ? ScrSlotCodeAt(t->taskSlot, t->taskPC) : nullptr; }
}  // namespace

void VMsetTrace(VMtraceFn fn) { gTrace = fn; }

int VMreplayGuard() {
  return (EngineModeWord & MODE_REPLAY) && ReplayTask >= 0 && VM.curTaskIndex == ReplayTask;
}

const ScrCode* VMstep(const ScrCode* p, uint32_t* result) {
  VM.resultFlags = 0;
  *result = 0;
  for (;;) {
    if (!engineActive()) {
      *result = VM_STOP;
      return p;
    }
    uint32_t count = 0;
    const ScrCode* code = ScrSlotCode(VM.curSlot, &count);
    const ScrCode* end = code ? code + count : nullptr;
    if (!code || !p || p < code || p >= end) return endTask(result);
    VM.instrStart = p;
    const ScrCode* start = p;
    while (p < end && (p->opcode & OP_OPERAND)) {
      if (VM.opTop < VM_OPSTACK) VM.opStack[VM.opTop++] = *p;
      p++;
    }
    if (p == end) return endTask(result);  // operands with no command behind them
    VM.resultFlags = 0;
    VM.nextPos = p + 1;
    const ScrCmdDef* row = ScrCmdRow(p->opcode);
    if (gTrace) gTrace(VM.curTaskIndex, p);
    if (row && row->handler) {
      VMargs args = VMtakeArgs(static_cast<int8_t>(p->argCount + row->leftCount), p->opcode, p->value);
      row->handler(&args);
    }
    if (VM.resultFlags & VM_JUMP) p = VM.instrStart;
    else if (VM.resultFlags & VM_REPEAT) p = start;
    else p = VM.nextPos;
    if (VM.resultFlags & VM_STOPMASK) {
      *result = VM.resultFlags;
      return p;
    }
  }
}

int32_t VMrunTasks() {
  if (JumpRequestBits & JUMP_REQ_LOAD) {
    if (VMloadExecHook) VMloadExecHook();
    JumpRequestBits &= ~JUMP_REQ_LOAD;
  }
  VMfireForcedJumps();

  uint32_t r = 0;
  enterTask(COBJ_SYSTEM);
  for (;;) {
    const ScrCode* p = VMstep(taskPosition(VM.curTask), &r);
    if (!engineActive()) return 1;
    if (r & (VM_STOP | VM_ENDED)) return 1;
    storePosition(p);
    if (r & VM_STOPMASK) break;
  }

  for (int32_t i = 0; i < ObjTaskList.count;) {
    enterTask(ObjTaskList.index[i]);
    for (;;) {
      const ScrCode* p = VMstep(taskPosition(VM.curTask), &r);
      if (!engineActive()) return 1;
      if (r & VM_STOP) return 1;
      if (r & VM_ENDED) {
        // The task has left the list, which has closed up: the next task
        // now stands at i. A task that reported its end but is still listed
        // is taken off, so the pass always moves on.
        if (i < ObjTaskList.count && ObjTaskList.index[i] == VM.curTaskIndex) CTaskStop(VM.curTaskIndex);
        break;
      }
      storePosition(p);
      if (r & VM_STOPMASK) {
        i++;
        break;
      }
    }
  }
  return 0;
}

const ScrCode* VMfindLabel(int32_t slot, const char* label, int showBox) {
  const ScrSlot* s = ScrSlotGet(slot);
  if (!s || !s->baseName[0]) {
    if (showBox) scriptBox("Label src_buf not found.\n");
    return nullptr;
  }
  if (!label) return ScrSlotEntry(slot);
  const ScrCode* p = ScrSlotLabel(slot, label);
  if (!p && showBox) {
    char text[300];
    std::snprintf(text, sizeof text, "Label %s not found.\n", label);
    scriptBox(text);
  }
  return p;
}

const ScrCode* VMfindExtLabel(int32_t* slotOut, int32_t slotChoice, const char* file, const char* label,
                              int showBox) {
  const int32_t slot = ScrLoad(slotChoice, file);
  if (slot == 0) {
    if (showBox) {
      char text[300];
      std::snprintf(text, sizeof text, "ExtLabel %s not found.\n", file);
      scriptBox(text);
    }
    return nullptr;
  }
  const ScrCode* p = VMfindLabel(slot, label, showBox);
  if (p && slotOut) *slotOut = slot;
  return p;
}

int VMloadSystemTask(const char* name) {
  const int32_t slot = ScrLoad(-1, name);
  if (slot == 0) return 0;
  CObj* sys = CObjGet(COBJ_SYSTEM);
  if (!sys) sys = CObjAlloc(COBJ_SYSTEM);
  const ScrSlot* s = ScrSlotGet(slot);
  sys->taskPC = ScrSlotCodeOffset(slot, ScrSlotEntry(slot));
  sys->msgText = 0;
  VM.curSlot = slot;
  CObjSetTaskName(sys, s->baseName);
  sys->taskSlot = slot;
  return 1;
}

namespace {
struct LifeHooks {
  void (*start)();
  void (*stop)();
};
std::vector<LifeHooks> gLifeHooks;
}  // namespace

void VMaddLifeHooks(void (*start)(), void (*stop)()) {
  for (const LifeHooks& h : gLifeHooks)
    if (h.start == start && h.stop == stop) return;
  gLifeHooks.push_back({start, stop});
}

void VMinit() {
  // The compiler's global symbol table, then the modules' own start-up
  // (the font table).
  ScrSymAlloc(&ScrGlobalSyms, 8192, 4096);
  CObj* sys = CObjAlloc(COBJ_SYSTEM);
  sys->taskPC = COBJ_NOPOS;
  VM.curTaskIndex = COBJ_SYSTEM;
  VM.curTask = sys;
  for (const LifeHooks& h : gLifeHooks)
    if (h.start) h.start();
}

void VMterm() {
  // The glyph sheet is released by the text module (listed in
  // common/pending.h); the fonts by their hook.
  for (auto it = gLifeHooks.rbegin(); it != gLifeHooks.rend(); ++it)
    if (it->stop) it->stop();
  CObjFree(COBJ_SYSTEM);
}
