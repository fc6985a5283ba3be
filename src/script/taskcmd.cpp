/*
 * Carries out the object task commands. Those with arguments read them into preset defaults first
 * and only then ask VMreplayGuard, which stops the command before it changes anything. A command
 * that ends the task running it sets VM_ENDED in VM.resultFlags.
 */
#include "script/taskcmd.h"

#include "script/args.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/slot.h"

void cmdCInit(VMargs*) {
  if (VMreplayGuard()) return;
  for (int32_t n = 0; n < COBJ_SYSTEM; n++) CObjFree(n);
  ObjTaskList.count = 0;
  // An object task has just freed its own record.
  if (VM.curTaskIndex >= 0 && VM.curTaskIndex < COBJ_SYSTEM) VM.resultFlags |= VM_ENDED;
}

void cmdCChk(VMargs* a) {
  int32_t var = -1, n = -1;
  VMgetInt(VMgetInt(a, &var), &n);
  if (VMreplayGuard() || var < 0) return;
  // A negative n asks for the running task's own index; otherwise the answer is n itself, or -1
  // when CObjGet finds no record.
  if (n < 0) VMvarSet(var, VM.curTaskIndex);
  else VMvarSet(var, CObjGet(n) ? n : -1);
}

void cmdCAChk(VMargs* a) {
  int32_t var = -1, n = -1;
  VMgetInt(VMgetInt(a, &var), &n);
  if (VMreplayGuard() || var < 0) return;
  VMvarSet(var, CObjGet(n) && CTaskListPos(n) >= 0 ? 1 : 0);
}

void cmdCAnime(VMargs* a) {
  int32_t n = -1;
  char label[256] = "";
  VMgetStr(VMgetInt(a, &n), label, sizeof label);
  if (VMreplayGuard()) return;
  // The label is looked up in the slot of the running script, so the new task shares that script.
  const ScrCode* position = VMfindLabel(VM.curSlot, label, 1);
  if (!position) {
    // No label: the object gets no task rather than one without a position.
    CTaskStop(n);
    return;
  }
  const ScrSlot* s = ScrSlotGet(VM.curSlot);
  CTaskStart(n, s ? s->baseName : "", position);
}

void cmdCExtAnime(VMargs* a) {
  int32_t n = -1;
  char file[260] = "";
  char label[256] = "";
  VMgetStr(VMgetStr(VMgetInt(a, &n), file, sizeof file), label, sizeof label);
  if (VMreplayGuard()) return;
  CTaskStartFile(n, file, label, 0);
}

void cmdCAStop(VMargs* a) {
  int32_t n = -1, end = -1;
  VMgetInt(VMgetInt(a, &n), &end);
  if (VMreplayGuard()) return;
  CTaskStop(n);
  // With task 5 running, an end of 1 sets VM_ENDED for n = -1 or n = 5, but not for n = 6.
  if (end == 1 && VM.curTaskIndex >= 0 && VM.curTaskIndex < COBJ_SYSTEM &&
      (n == -1 || n == VM.curTaskIndex))
    VM.resultFlags |= VM_ENDED;
}
