// Script slots: each holds one loaded script image (string pool, label
// records, block table, code cells) with its names and a hash of its
// labels. Main slots are +1..+31, external slots -1..-63 (0: none); every
// loader of the engine asks for an external slot, which are handed out on
// demand and reused least recently named first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "script/trx.h"

constexpr int SCR_MAIN_SLOTS = 31;
constexpr int SCR_EXT_SLOTS = 63;
constexpr int SCR_LABEL_BUCKETS = 4096;
constexpr uint32_t SCR_LABEL_HASH_MOD = 4014;

// One entry of a slot's label hash.
struct ScrLabelSym {
  int32_t next;      // next entry of the bucket's chain, -1 at the end
  uint32_t name;     // pool offset of the label's name
  uint32_t nameLen;  // bytes of its identifier part
  uint32_t value;    // code byte offset
};

struct ScrSlot {
  char baseName[260];   // file name without folder and extension; empty = free
  char givenName[260];  // the name as it was loaded
  TRXsections image;
  std::vector<ScrLabelSym> labelSyms;
  std::vector<int32_t> labelBuckets;  // SCR_LABEL_BUCKETS chain heads, -1 empty
};

// External slot numbers as positive values, most recently named first, 0 empty.
extern int32_t ScrSlotLRU[64];

// The slot record of a slot number, or null for 0 and numbers out of range.
ScrSlot* ScrSlotGet(int32_t slot);

// Loads a compiled script into a slot and returns the slot number, 0 on
// failure. Selector > 0: that main slot; < 0: an external slot; 0: an
// external slot without reusing one that already holds the script.
int32_t ScrLoad(int32_t selector, const char* name);
// As ScrLoad, with the compiled file's bytes given instead of read.
int32_t ScrLoadImage(int32_t selector, const char* name, const uint8_t* data, size_t size);

int32_t ScrSlotFind(int32_t selector, const char* name);
int32_t ScrSlotName(int32_t slot, const char* name);
int32_t ScrSlotPick(int32_t selector, const char* name);
// Releases a slot; 0 for 0, numbers out of range and slots in use.
int32_t ScrSlotFree(int32_t slot);
// 1 when the system task or a registered object task runs the slot, or it
// is the slot of the script being run (VM.curSlot).
int ScrSlotInUse(int32_t slot);

// Code of a slot: the cell at a byte offset (null unless it is a multiple
// of 8 inside the code), and the offset of a cell (COBJ_NOPOS unless it
// lies in the code).
const ScrCode* ScrSlotCodeAt(int32_t slot, uint32_t offset);
uint32_t ScrSlotCodeOffset(int32_t slot, const ScrCode* cell);
// First code cell and cell count of a slot (null and 0 when empty).
const ScrCode* ScrSlotCode(int32_t slot, uint32_t* count);
// The string at a pool offset and the bytes from it to the pool's end.
const char* ScrSlotString(int32_t slot, uint32_t offset, uint32_t* avail);
// Code position of a label (by its identifier part; see VMfindLabel), null
// when it is not there.
const ScrCode* ScrSlotLabel(int32_t slot, const char* label);
// Position of the first label, or the code start when there are none.
const ScrCode* ScrSlotEntry(int32_t slot);

