// ISave, IFileChk, ILoad, ILoadCall, ILoadReg and the state load that the
// scheduler carries out at the start of its step.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adv/adv.h"
#include "adv/cmd_saves.h"
#include "adv/savenames.h"
#include "adv/slotsave.h"
#include "adv/snapring.h"
#include "adv/statehooks.h"
#include "gfx/blit/snap.h"
#include "gfx/cmd_args.h"
#include "platform/system.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/taskjump.h"
#include "script/vm.h"

// The call to make after the next load; an empty label means none. ILoadCall fills the pair, ILoad
// empties it and AfterLoad uses it up.
char LoadCallFile[260];
char LoadCallLabel[256];

namespace {
// The ring's slot numbers carry bit 23; a number of the ring's family
// without it, or above 24 bits, names nothing.
bool Refused(const char* command, int32_t slot) {
  // Numbers below 0x10000 pass, negative ones included, so callers deal with those themselves.
  // 0x800001 passes as a ring slot, while 0x10000 and 0x1000000 are refused.
  if (slot >= 0x10000 && (slot > 0xFFFFFF || !(slot & SLOT_RING_BIT))) {
    PLATdebugOutput(std::string(command) + ": slot " + std::to_string(slot) + " refused\n");
    return true;
  }
  return false;
}

// Sends the restored system task into the after-load call.
int AfterLoad() {
  if (!LoadCallLabel[0]) return 0;
  char file[260];
  const CObj* sys = CObjGet(COBJ_SYSTEM);
  // Without a file of its own the call goes to the file the system task is already in; the empty
  // name stays only when there is no such task.
  std::snprintf(file, sizeof file, "%s", LoadCallFile[0] || !sys ? LoadCallFile : sys->taskName);
  char label[256];
  std::memcpy(label, LoadCallLabel, sizeof label);
  // Cleared before the call so that it is made once; the local copies keep the text.
  LoadCallFile[0] = LoadCallLabel[0] = 0;
  return VMcallTask(COBJ_SYSTEM, file, label) ? 1 : 0;
}

// Only leaves a request, replacing an earlier one; ILoadExec does the loading. The slot takes the
// low 24 bits, which is why callers run Refused first: 0x800003 comes back whole from the mask
// 0xFFFFFF and names ring number 3.
void Arm(int32_t slot) {
  JumpRequestBits = slot >= 0 ? (static_cast<uint32_t>(slot) | JUMP_REQ_LOAD) : 0x2000000u;
}

// Constructing the one instance at program start installs the hooks, so no other code has to call
// SlotSaveWire. Calling it again merely stores the same pointers.
struct Wiring {
  Wiring() { SlotSaveWire(); }
} gWiring;
}  // namespace

void SlotSaveWire() {
  StateHooks.afterLoad = AfterLoad;
  VMloadExecHook = ILoadExec;
}

// Carries out the request left by Arm and returns 1 only when the state was replaced. GameState is
// copied after StateRestore has accepted the block, so a refused load leaves the last captured
// state in place.
int ILoadExec() {
  const int32_t slot = static_cast<int32_t>(JumpRequestBits & 0xFFFFFFu);
  // Dropped before the load is tried, so a failed load is not repeated at the next step.
  JumpRequestBits &= ~JUMP_REQ_LOAD;
  if (slot & SLOT_RING_BIT) {
    const int e = SnapshotEntry(slot & 0xFFFF);
    if (e < 0 || !StateRestore(&SnapshotRing.states[e])) return 0;
    std::memcpy(&GameState, &SnapshotRing.states[e], sizeof GameState);
    StateCaptured = 1;
    // The cursor goes just past the restored entry, and the entries stay; a load from a file
    // empties the ring instead.
    SnapshotRing.cursor = e + 1;
    SnapshotRing.guard = -1;
    return 1;
  }
  // The table is indexed by the low 8 bits, so slots 256 apart share an entry: 0x102 uses entry 2.
  SysTime& info = SaveSlotInfo[static_cast<uint32_t>(slot) & 0xFFu];
  std::vector<uint8_t> bytes;
  if (!SlotRead(slot, &bytes)) {
    // A month of 0 marks the slot as having no readable save.
    info.month = 0;
    return 0;
  }
  // Points into bytes and is valid only as long as that vector is unchanged.
  const auto* f = reinterpret_cast<const SlotSaveFile*>(bytes.data());
  info = SysTime{f->date[0], f->date[1], 0, f->date[2], f->date[3], f->date[4], f->date[5], 0};
  if (!StateRestore(&f->block)) {
    PLATdebugOutput("Load of slot " + std::to_string(slot) + " refused by the state check\n");
    return 0;
  }
  // The game now runs from the loaded state: a save before the next page
  // start holds it, not the state of the page left.
  std::memcpy(&GameState, &f->block, sizeof GameState);
  StateCaptured = 1;
  SnapshotClear();
  return 1;
}

// Writes the state captured in GameState, not the variables as they stand now; IChgSaveReg can
// update those beforehand. A ring slot pushes a new entry whatever its low bits say.
void cmdISave(VMargs* a) {
  const int32_t slot = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  if (slot & SLOT_RING_BIT) {
    SnapshotPush();
    return;
  }
  if (Refused("ISave", slot)) return;
  if (!StateCaptured) {
    PLATdebugOutput("ISave: no page state has been captured yet\n");
    return;
  }
  SlotWrite(slot, GameState);
}

// Puts the six date fields into var to var + 5. When there is no save only var + 1, the month, is
// set to 0 and the others keep their old values, so a script has to test the month.
void cmdIFileChk(VMargs* a) {
  const int32_t slot = CmdInt(a, 0), var = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  if (slot & SLOT_RING_BIT) {
    const int e = SnapshotEntry(slot & 0xFFFF);
    if (e < 0) {
      VMvarSet(var + 1, 0);
      return;
    }
    uint16_t date[6];
    SaveDateFields(SnapshotRing.times[e], date);
    for (int i = 0; i < 6; ++i) VMvarSet(var + i, date[i]);
    return;
  }
  if (Refused("IFileChk", slot)) {
    VMvarSet(var + 1, 0);
    return;
  }
  SysTime& info = SaveSlotInfo[static_cast<uint32_t>(slot) & 0xFFu];
  std::vector<uint8_t> bytes;
  if (!SlotRead(slot, &bytes)) {
    info.month = 0;
    VMvarSet(var + 1, 0);
    return;
  }
  const auto* f = reinterpret_cast<const SlotSaveFile*>(bytes.data());
  info = SysTime{f->date[0], f->date[1], 0, f->date[2], f->date[3], f->date[4], f->date[5], 0};
  for (int i = 0; i < 6; ++i) VMvarSet(var + i, f->date[i]);
}

void cmdILoad(VMargs* a) {
  const int32_t slot = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  if (Refused("ILoad", slot)) return;
  // Drops a call left by an earlier ILoadCall that would otherwise follow this load.
  LoadCallFile[0] = LoadCallLabel[0] = 0;
  Arm(slot);
}

void cmdILoadCall(VMargs* a) {
  char file[260] = "", label[256] = "";
  const int32_t slot = CmdInt(a, 0);
  VMgetStr(a, file, sizeof file);
  VMgetStr(a, label, sizeof label);
  if (VMreplayGuard()) return;
  if (Refused("ILoadCall", slot)) return;
  // The locals have the same sizes as the globals, so the whole arrays can be copied. An empty
  // label makes this a plain ILoad.
  std::memcpy(LoadCallFile, file, sizeof file);
  std::memcpy(LoadCallLabel, label, sizeof label);
  Arm(slot);
}

// Reads variables and the picture out of a save without loading it. A range that does not fit is
// skipped whole rather than cut.
void cmdILoadReg(VMargs* a) {
  const int32_t var = CmdInt(a, 0), slot = CmdInt(a, -1), first = CmdInt(a, 0), count = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  // The sign is tested before the ring bit because -1 has every bit set and would pass for a ring
  // slot.
  if (slot < 0 || Refused("ILoadReg", slot)) return;
  // Declared outside the branches because block may point into it until the end.
  std::vector<uint8_t> bytes;
  const StateBlock* block = nullptr;
  if (slot & SLOT_RING_BIT) {
    const int e = SnapshotEntry(slot & 0xFFFF);
    if (e < 0) return;
    block = &SnapshotRing.states[e];
  } else {
    if (!SlotRead(slot, &bytes)) return;
    block = &reinterpret_cast<const SlotSaveFile*>(bytes.data())->block;
  }
  // Only whole ranges inside the variables and the saved variables.
  if (count > 0 && var >= 0 && first >= 0 && static_cast<int64_t>(var) + count <= VM_GLOBALS &&
      static_cast<int64_t>(first) + count <= STATE_GLOBALS)
    for (int i = 0; i < count; ++i) VMvarSet(var + i, block->globals[first + i]);
  // Copied even when the range was skipped, so a count of 0 fetches the picture alone.
  std::memcpy(PreviewThumb, block->thumb, sizeof block->thumb);
}
