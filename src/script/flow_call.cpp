// Calls with return frames, subroutine calls with parameters, the frame
// commands and label queries.
#include <cstdint>
#include <cstdio>

#include "common/debuglog.h"
#include "platform/system.h"
#include "script/args.h"
#include "script/callstack.h"
#include "script/cobj.h"
#include "script/flow_cmds.h"
#include "script/flow_task.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/taskjump.h"
#include "script/vm.h"
#include "shell/appinfo.h"

namespace {

void scriptBox(const char* text) { PLATmessageBox(kProductTitle, text, MSGBOX_OK); }

// Byte offset of a cell of the running script; the end of the code counts.
uint32_t offsetInSlot(int32_t slot, const ScrCode* cell) {
  uint32_t count = 0;
  const ScrCode* code = ScrSlotCode(slot, &count);
  if (!code || !cell || cell < code || cell > code + count) return COBJ_NOPOS;
  return static_cast<uint32_t>(cell - code) * sizeof(ScrCode);
}

// Pushes the return frame of the running task (the cell after the command).
int pushReturn(int stack) { return FlowPushFrame(stack, VM.curSlot, offsetInSlot(VM.curSlot, VM.nextPos)); }

// The parameters of CallSub and ExtCallSub: the rest of the operands into
// the variables from base (a text parameter leaves its variable alone).
void readParams(VMargs* a) {
  int32_t base = 2100;
  VMgetInt(a, &base);
  for (int64_t i = 0; a->next < a->count; i++) {
    const int64_t index = static_cast<int64_t>(base) + i;
    const bool inside = index >= 0 && index < VM_GLOBALS;
    int32_t v = inside ? GlobalVars[index] : 0;
    VMgetInt(a, &v);
    if (inside) GlobalVars[index] = v;
  }
}

// A call: the return frame is pushed and the task continues at the label,
// of the running script (file null) or of a file (no extension is cut).
// A file or label that is not there ends the task, and the frame is taken
// back. 0 when the stack is full.
int callLabel(int stack, const char* file, const char* label) {
  if (!pushReturn(stack)) return 0;
  if (!file) {
    FlowJumpLabel(label);
  } else {
    char name[260];
    FlowScriptName(name, sizeof name, file, 0);
    std::snprintf(VM.curFile, sizeof VM.curFile, "%s", name);
    int32_t slot = 0;
    const ScrCode* position = VMfindExtLabel(&slot, -1, name, label, 1);
    FlowJumpTo(slot, position);
  }
  if (!VM.instrStart) CallDepth[stack]--;
  return 1;
}

// The full-stack rule of Call and ExtCall: a box and the program stops.
void stackOverStop() {
  scriptBox("Call stack over.\n");
  VM.resultFlags |= VM_STOP;
}

// The full-stack rule of the subroutine calls: logged, and the call is
// skipped (no frame, no jump).
void stackOverflowLog(const char* format) { DebugLogNop(0, LOG_SCRIPT, format, VM.curFile); }

// Copies a frame's fields into the variables a script names.
void reportFrame(const CallFrame& f, int32_t fileVar, int32_t offsetVar) {
  if (fileVar >= 0) {
    char name[33];
    std::snprintf(name, sizeof name, "%.31s", f.file);
    VMvarSetText(fileVar, name);
  }
  if (offsetVar >= 0) VMvarSet(offsetVar, f.offset);
}

}  // namespace

const ScrCode* VMcallTask(int32_t n, const char* file, const char* label) {
  CObj* t = CObjGet(n);
  if (!t) return nullptr;
  const bool running = n == VM.curTaskIndex;
  const int32_t from = running ? VM.curSlot : t->taskSlot;
  const int stack = FlowStackOf(n);
  if (CallDepth[stack] >= CALL_DEPTH) return nullptr;
  const uint32_t back = running ? offsetInSlot(from, VM.nextPos) : t->taskPC;

  char name[260];
  FlowScriptName(name, sizeof name, file, 1);
  if (running) std::snprintf(VM.curFile, sizeof VM.curFile, "%s", name);
  int32_t slot = 0;
  const ScrCode* position = VMfindExtLabel(&slot, -1, name, label, 1);
  if (!position) {
    if (running) VM.instrStart = nullptr;
    return nullptr;
  }
  FlowPushFrame(stack, from, back);
  const ScrSlot* s = ScrSlotGet(slot);
  CObjSetTaskName(t, s ? s->baseName : "");
  t->taskSlot = slot;
  if (running) {
    VM.instrStart = position;
    VM.curSlot = slot;
  } else {
    t->taskPC = ScrSlotCodeOffset(slot, position);
  }
  return position;
}

void cmdCall(VMargs* a) {
  char label[256] = "";
  VMgetStr(a, label, sizeof label);
  if (!callLabel(FlowStack(), nullptr, label)) stackOverStop();
}

void cmdExtCall(VMargs* a) {
  char file[260] = "", label[256] = "";
  VMgetStr(VMgetStr(a, file, sizeof file), label, sizeof label);
  if (!callLabel(FlowStack(), file, label)) stackOverStop();
}

void cmdReturn(VMargs*) {
  const int stack = FlowStack();
  if (CallDepth[stack] == 0) {
    scriptBox("Call stack under.\n");
    VM.resultFlags |= VM_STOP;
    return;
  }
  const CallFrame& f = CallStacks[stack][--CallDepth[stack]];
  char file[33];
  std::snprintf(file, sizeof file, "%.31s", f.file);
  const int32_t slot = ScrLoad(-1, file);
  if (slot == 0) return;  // the frame stays dropped; go on after the Return
  std::snprintf(VM.curFile, sizeof VM.curFile, "%s", file);
  FlowJumpTo(slot, FlowCodeAt(slot, static_cast<uint32_t>(f.offset)));
}

void cmdClrRet(VMargs*) {
  for (uint32_t& d : CallDepth) d = 0;
}

void cmdCallSub(VMargs* a) {
  char label[256] = "";
  VMgetStr(a, label, sizeof label);
  readParams(a);
  if (!callLabel(FlowStack(), nullptr, label)) stackOverflowLog("CallSub stack overflow in [%s].\n");
}

void cmdExtCallSub(VMargs* a) {
  char file[260] = "", label[256] = "";
  VMgetStr(VMgetStr(a, file, sizeof file), label, sizeof label);
  readParams(a);
  if (!callLabel(FlowStack(), file, label)) stackOverflowLog("ExtCallSub stack overflow in [%s].\n");
}

void cmdCallPop(VMargs* a) {
  int32_t n = 1, depthVar = -1, fileVar = -1, offsetVar = -1;
  VMgetInt(VMgetInt(VMgetInt(VMgetInt(a, &n), &depthVar), &fileVar), &offsetVar);
  const int stack = FlowStack();
  const int64_t d = CallDepth[stack];
  if (n >= 1) {
    const int64_t nd = d - n > 0 ? d - n : 0;
    CallDepth[stack] = static_cast<uint32_t>(nd);
    if (depthVar >= 0) VMvarSet(depthVar, static_cast<int32_t>(nd));
    // The last frame dropped; at depth 0 with nothing dropped, frame 0.
    reportFrame(CallStacks[stack][nd < CALL_DEPTH ? nd : CALL_DEPTH - 1], fileVar, offsetVar);
  } else if (n == 0) {
    if (depthVar >= 0) VMvarSet(depthVar, static_cast<int32_t>(d));
  } else {
    const int64_t back = -static_cast<int64_t>(n);
    const int64_t k = (back == d || back < d) ? d - back : 0;
    if (depthVar >= 0) VMvarSet(depthVar, static_cast<int32_t>(d));
    reportFrame(CallStacks[stack][k < CALL_DEPTH ? k : CALL_DEPTH - 1], fileVar, offsetVar);
  }
}

void cmdCallPush(VMargs* a) {
  char file[260] = "";
  int32_t offset = 0;
  VMgetInt(VMgetStr(a, file, sizeof file), &offset);
  char name[260];
  FlowScriptName(name, sizeof name, file, 0);
  const int32_t slot = ScrLoad(-1, name);
  if (slot == 0) return;
  // A full stack takes no frame.
  FlowPushFrame(FlowStack(), slot, static_cast<uint32_t>(offset));
}

void cmdGetLabel(VMargs* a) {
  char label[256] = "";
  int32_t nameVar = -1, posVar = -1;
  VMgetInt(VMgetInt(VMgetStr(a, label, sizeof label), &nameVar), &posVar);
  const ScrCode* position = VMfindLabel(VM.curSlot, label, 0);
  if (!position) {
    if (posVar >= 0) VMvarSet(posVar, -1);
    return;
  }
  const ScrSlot* s = ScrSlotGet(VM.curSlot);
  if (nameVar >= 0 && s) VMvarSetText(nameVar, s->givenName);
  if (posVar >= 0) VMvarSet(posVar, static_cast<int32_t>(offsetInSlot(VM.curSlot, position)));
}

void cmdGetExtLabel(VMargs* a) {
  char file[260] = "", label[256] = "";
  int32_t posVar = -1;
  VMgetInt(VMgetStr(VMgetStr(a, file, sizeof file), label, sizeof label), &posVar);
  int32_t slot = 0;
  const ScrCode* position = VMfindExtLabel(&slot, -1, file, label, 0);
  if (posVar >= 0) VMvarSet(posVar, position ? static_cast<int32_t>(offsetInSlot(slot, position)) : -1);
}
