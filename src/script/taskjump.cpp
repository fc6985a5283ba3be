/*
 * Restarts tasks from a cleared record and turns pending request bits into such restarts.
 * VMfireForcedJumps hands each matching slot to VMstartTask and then clears that slot's bits.
 */
#include "script/taskjump.h"

#include <cstdio>
#include <cstring>

#include "script/cobj.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/vm.h"

ForceJumpSlotRec ForceJumpSlot[FORCE_JUMP_SLOTS];
uint32_t JumpRequestBits;
int (*VMloadExecHook)() = nullptr;

const ScrCode* VMstartTask(int32_t n, const char* file, const char* label) {
  CObj* o = CObjGet(n);
  if (!o) return nullptr;
  std::memset(o, 0, sizeof *o);
  // Zero would be a valid code offset, so the cleared position must be marked as none before the
  // load can fail.
  o->taskPC = COBJ_NOPOS;
  CObjSetTaskName(o, file);
  // The file is loaded by its full name, not the 31 bytes the record keeps.
  const int32_t slot = ScrLoad(-1, file);
  o->taskSlot = slot;
  if (slot == 0) return nullptr;
  const ScrCode* position = VMfindLabel(slot, label, 1);
  o->taskPC = ScrSlotCodeOffset(slot, position);
  // A failed load has returned by now, leaving VM as it was; a missing label still gets here and
  // makes VM.instrStart null.
  if (n == VM.curTaskIndex) {
    std::snprintf(VM.curFile, sizeof VM.curFile, "%s", o->taskName);
    VM.curSlot = slot;
    VM.instrStart = position;
  }
  return position;
}

void VMfireForcedJumps() {
  for (ForceJumpSlotRec& s : ForceJumpSlot) {
    if (!(s.mask & JumpRequestBits) || (JumpRequestBits & JUMP_REQ_LOAD)) continue;
    char file[260], label[256];
    std::memcpy(file, s.file, sizeof file);
    std::memcpy(label, s.label, sizeof label);
    file[sizeof file - 1] = 0;
    label[sizeof label - 1] = 0;
    VMstartTask(s.task, file, label);
    // The bits go even when the start failed, so a later slot fires only if its mask still meets a
    // remaining bit.
    JumpRequestBits &= ~s.mask;
  }
}
