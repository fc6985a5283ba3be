// Palettes and the free that every table kind shares.
#include <algorithm>
#include <cstring>

#include "common/debuglog.h"
#include "fs/fs.h"
#include "fs/resolve.h"
#include "gfx/cmd_args.h"
#include "gfx/tables.h"
#include "gfx/tables_math.h"
#include "script/vm.h"

void* TblLoadFile(const char* name, const char* kind, uint32_t* size) {
  char path[260];
  uint32_t info = 0;
  *size = 0;
  // The caller's *size is already 0 here, so a name that does not resolve leaves both results in
  // their failed state.
  if (!RESresolvePath(path, sizeof path, &info, name, kind, RES_FLAGS_DEFAULT)) return nullptr;
  void* block = FSload(path, 1, 0, 0, size);
  // A block that came back with size 0 is freed at once, so a caller that gets null has nothing to
  // release.
  if (block && *size == 0) {
    FSfree(block);
    return nullptr;
  }
  return block;
}

// An entry takes 4 bytes, so 256 entries ask for 1024. A negative count, or a size that does not
// fit in 32 bits, returns 0 before the slot is touched.
int32_t PalAllocBuf(int32_t slot, int32_t count) {
  const int64_t size = TblSize(0, count, 4);
  if (size < 0) return 0;
  return WBUFalloc(slot, static_cast<uint32_t>(size));
}

// The file is read before the slot is allocated, so a missing or empty file leaves the slot's old
// block alone. The result points into the slot's own block and not into the file, and *count stays
// 0 on failure.
const uint8_t* PalLoadFile(int32_t slot, const char* name, int32_t* count) {
  *count = 0;
  if (slot < 0 || slot >= WORKBUF_SLOTS) return nullptr;
  uint32_t size = 0;
  void* file = TblLoadFile(name, "Graph", &size);
  if (!file) {
    DebugLogNop(0, LOG_PICTURE, "Palette Load Error:[%s]\n", name);
    return nullptr;
  }
  // Bytes after the last whole entry are dropped: a file of 1030 bytes gives 257 entries and
  // ignores 2 bytes.
  const int32_t n = static_cast<int32_t>(size / 4);
  const uint8_t* data = nullptr;
  if (PalAllocBuf(slot, n)) {
    std::memcpy(WorkBufTable[slot].data, file, static_cast<size_t>(n) * 4);
    data = WorkBufTable[slot].data;
    *count = n;
  }
  FSfree(file);
  return data;
}

uint32_t PalMix(uint32_t entry, uint32_t colour, int32_t mode, int32_t level) {
  // Any mode outside 1..3 replaces the entry whole, top byte included. The mixing modes work on
  // the three low bytes and leave the top byte 0.
  if (mode < 1 || mode > 3) return colour;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t old = static_cast<int32_t>((entry >> shift) & 0xFF), c = static_cast<int32_t>((colour >> shift) & 0xFF);
    int32_t v;
    if (mode == 1) {
      // Level 0 keeps the old value and 255 gives the new one. With old 100, c 200 and level 128
      // this is (12700 + 25600) / 255 = 150.
      v = TblDiv(TblAdd(TblMul(old, TblSub(255, level)), TblMul(c, level)), 255);
    } else {
      const int32_t d = TblDiv(TblMul(c, level), 255);
      // With old 200, c 100 and level 128, d is 50, so mode 2 gives 250 and mode 3 gives 150.
      v = mode == 2 ? std::min(255, TblAdd(old, d)) : std::max(0, TblSub(old, d));
    }
    // The mask keeps a result outside 0..255, possible with an unusual level, from spilling into
    // the neighbouring channels.
    out |= (static_cast<uint32_t>(v) & 0xFF) << shift;
  }
  return out;
}

void PalSetEntry(int32_t slot, int32_t i, uint32_t colour, int32_t mode, int32_t level) {
  uint32_t e;
  // The index is widened before the multiplication, so a large one cannot wrap back into the
  // block. An entry outside the palette is skipped.
  if (!TblRead(slot, int64_t{i} * 4, &e)) return;
  TblWrite(slot, int64_t{i} * 4, PalMix(e, colour, mode, level));
}

void PalSetEntries(int32_t slot, uint32_t mask, uint32_t orBits, uint32_t equal, uint32_t colour, int32_t mode,
                   int32_t level) {
  const uint32_t n = TblSlotSize(slot) / 4;
  for (uint32_t i = 0; i < n; ++i) {
    // The test is on the entry's index, not its colour: mask 0xF0, orBits 0 and equal 0x20 select
    // entries 32 to 47.
    if (((i & mask) | orBits) == equal) PalSetEntry(slot, static_cast<int32_t>(i), colour, mode, level);
  }
}

void cmdPalAlloc(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), count = CmdInt(a, 0);
  PalAllocBuf(slot, count);
}

void TblLoadCmd(VMargs* a, const uint8_t* (*load)(int32_t slot, const char* name, int32_t* count)) {
  const int32_t slot = CmdInt(a, -1);
  char name[260] = "";
  VMgetStr(a, name, sizeof name);
  const int32_t var = CmdInt(a, -1);
  int32_t count = 0;
  // The returned pointer is not needed: count starts at 0 and carries the outcome to the script
  // variable.
  load(slot, name, &count);
  if (var >= 0) VMvarSet(var, count);
}

void cmdPalLoad(VMargs* a) { TblLoadCmd(a, PalLoadFile); }

void cmdPalFree(VMargs* a) {
  const int32_t slot = CmdInt(a, -1);
  if (slot >= 0 && slot < WORKBUF_SLOTS && WorkBufTable[slot].data) WBUFfree(slot);
}

void cmdPalGet(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), first = CmdInt(a, 0), count = CmdInt(a, 0), var = CmdInt(a, -1);
  // Only variables inside the bank are visited, so a huge count ends quickly.
  const int64_t from = std::max<int64_t>(0, -int64_t{var}), to = std::min<int64_t>(count, VM_GLOBALS - int64_t{var});
  for (int64_t k = from; k < to; ++k) {
    uint32_t e = 0;
    // An entry outside the palette stores 0, so its variable is overwritten and keeps no stale
    // value.
    if (!TblRead(slot, (first + k) * 4, &e)) e = 0;
    VMvarSet(static_cast<int32_t>(var + k), static_cast<int32_t>(e));
  }
}

void cmdPalSet(VMargs* a) {
  // The default index of -1 lies outside the block, so a command without one changes nothing.
  const int32_t slot = CmdInt(a, -1), index = CmdInt(a, -1), colour = CmdInt(a, 0), mode = CmdInt(a, 0);
  const int32_t level = CmdInt(a, 0);
  PalSetEntry(slot, index, static_cast<uint32_t>(colour), mode, level);
}

void cmdPalSetGroup(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), mask = CmdInt(a, 0), orBits = CmdInt(a, 0), equal = CmdInt(a, 0);
  const int32_t colour = CmdInt(a, 0), mode = CmdInt(a, 0), level = CmdInt(a, 0);
  PalSetEntries(slot, static_cast<uint32_t>(mask), static_cast<uint32_t>(orBits), static_cast<uint32_t>(equal),
                static_cast<uint32_t>(colour), mode, level);
}
