/*
 * Hands out cell-object records from a fixed pool and runs the bookkeeping of the script tasks
 * attached to them. CObjAlloc must fill an entry before CTaskStart can write its task words and
 * give it a call stack. Object tasks also take a place in ObjTaskList, while the system task uses
 * its separate stack. CTaskStop reverses the registration, and CObjFree calls it first so that no
 * list entry outlives its record.
 */
#include "script/cobj.h"

#include <cstring>

#include "script/callstack.h"
#include "script/flow_task.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/vm.h"

CObj* CObjTable[COBJ_COUNT];
ObjTaskListRec ObjTaskList;

namespace {
// Records live here; the table points at the ones in use.
CObj gRecords[COBJ_COUNT];

bool inTable(int32_t n) { return n >= 0 && n < COBJ_COUNT; }

void clearTaskWords(CObj* o) {
  std::memset(o->taskName, 0, sizeof o->taskName);
  o->taskSlot = 0;
  o->taskPC = COBJ_NOPOS;
}
}  // namespace

uint32_t CObjWord(const CObj* o, int n) {
  uint32_t v = 0;
  // Copies raw bits, so a float word is not converted: a scale of 1.0f reads as 0x3F800000.
  if (o && n >= 0 && n < 62) std::memcpy(&v, reinterpret_cast<const char*>(o) + n * 4, 4);
  return v;
}

void CObjSetWord(CObj* o, int n, uint32_t v) {
  if (o && n >= 0 && n < 62) std::memcpy(reinterpret_cast<char*>(o) + n * 4, &v, 4);
}

void CObjSetTaskName(CObj* o, const char* name) {
  if (o) FlowCopyName32(o->taskName, name ? name : "");
}

CObj* CObjGet(int32_t n) { return inTable(n) ? CObjTable[n] : nullptr; }

CObj* CObjAlloc(int32_t n) {
  if (!inTable(n)) return nullptr;
  CObjFree(n);
  CObj* o = &gRecords[n];
  CObjSetDefaults(o);
  CObjTable[n] = o;
  return o;
}

void CObjSetDefaults(CObj* o) {
  std::memset(o, 0, sizeof *o);
  o->target = 1001;
  o->groupBits = 0xFFFFFFFFu;
  o->redrawMask = 0xFFFFFFFFu;
  o->drawMode = 0x10003;
  o->ratio = 1.0f;
  o->scaleX = o->scaleY = o->scaleZ = 1.0f;
  o->tone = 255;
  o->alpha = 255;
  o->colourKey = 0xFFFFFF;
  // Zero would be a real position, the first byte of the slot's code, so the zero fill is not
  // enough here.
  o->taskPC = COBJ_NOPOS;
}

void CObjFree(int32_t n) {
  if (!inTable(n) || !CObjTable[n]) return;
  CTaskStop(n);
  std::memset(CObjTable[n], 0, sizeof(CObj));
  CObjTable[n] = nullptr;
}

int32_t CTaskListPos(int32_t n) {
  for (int32_t i = 0; i < ObjTaskList.count; i++) {
    if (ObjTaskList.index[i] == n) return i;
  }
  return -1;
}

int CTaskStart(int32_t n, const char* name, const ScrCode* position) {
  CObj* o = CObjGet(n);
  if (!o) return 0;
  int32_t i = n == COBJ_SYSTEM ? CALL_SYSTEM_STACK : CTaskListPos(n);
  if (i < 0) {
    if (ObjTaskList.count >= COBJ_TASK_MAX) return 0;  // no call stack left for a 51st task
    i = ObjTaskList.count;
  }
  CObjSetTaskName(o, name);
  o->taskSlot = VM.curSlot;
  o->taskPC = position ? ScrSlotCodeOffset(VM.curSlot, position) : COBJ_NOPOS;
  CallStackClear(i);
  // The system task has its own stack and never enters the object list.
  if (n != COBJ_SYSTEM) {
    ObjTaskList.index[i] = n;
    if (i == ObjTaskList.count) ObjTaskList.count++;
  }
  return 1;
}

const ScrCode* CTaskStartFile(int32_t n, const char* file, const char* label, int showBox) {
  char name[260];
  FlowScriptName(name, sizeof name, file, 1);

  int32_t slot = 0;
  const ScrCode* position = VMfindExtLabel(&slot, -1, name, label, showBox);
  if (!position) return nullptr;
  const int32_t saved = VM.curSlot;
  // CTaskStart reads VM.curSlot for both taskSlot and the code offset, so the slot of the label is
  // set for that call and the caller's slot is put back even when the start fails.
  VM.curSlot = slot;
  const int started = CTaskStart(n, name, position);
  VM.curSlot = saved;
  return started ? position : nullptr;
}

void CTaskStop(int32_t n) {
  int32_t first = n, last = n;
  if (n == -1) {
    first = 0;
    last = COBJ_SYSTEM - 1;
  } else if (!inTable(n)) {
    return;
  }
  for (int32_t e = first; e <= last; e++) {
    if (CObj* o = CObjTable[e]) clearTaskWords(o);
    const int32_t i = CTaskListPos(e);
    if (i < 0) continue;
    // Call stacks move with their entries: with objects 7, 9 and 12 listed, stopping 9 brings 12
    // and its stack to position 1, then clears stack 2.
    for (int32_t k = i; k + 1 < ObjTaskList.count; k++) {
      ObjTaskList.index[k] = ObjTaskList.index[k + 1];
      CallStackMove(k, k + 1);
    }
    ObjTaskList.count--;
    CallStackClear(ObjTaskList.count);
  }
}
