// Slot save files and the load path: a state block with its date, magic
// and checksum, scrambled whole; the checks a read passes before anything
// changes; the state load the scheduler carries out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/stateblock.h"
#include "platform/clock.h"

#pragma pack(push, 4)
struct SlotSaveFile {
  uint32_t checksum;  // sum of the block's words
  uint16_t date[6];   // year, month, day, hour, minute, second
  uint8_t magic[8];
  StateBlock block;
  uint8_t trailer[8];
};
#pragma pack(pop)
static_assert(sizeof(SlotSaveFile) == 226836);
static_assert(offsetof(SlotSaveFile, date) == 4 && offsetof(SlotSaveFile, magic) == 16);
static_assert(offsetof(SlotSaveFile, block) == 24 && offsetof(SlotSaveFile, trailer) == 226828);

constexpr int32_t SLOT_RING_BIT = 0x800000;

// Sum modulo 2^32 of the little-endian words of n bytes.
uint32_t SaveChecksum(const uint8_t* data, size_t n);
// 1 when a slot number names a slot file (not -1, not the ring's family).
int SlotIsFile(int32_t slot);
// Writes the block as slot s's file atomically; 1 on success, when
// SaveSlotInfo takes the time. A failure is logged and the old file stays.
int SlotWrite(int32_t slot, const StateBlock& block);
// The checks of a slot file's bytes: exact size, trailer, checksum, magic.
// Unscrambles in place; 1 when it passes, else 0 with why set.
int SlotFileCheck(std::vector<uint8_t>* bytes, const uint8_t magic[8], std::string* why);
// Reads and checks slot s's file; 0 (logged unless missing) when refused.
int SlotRead(int32_t slot, std::vector<uint8_t>* bytes);

// The after-load call ILoadCall sets (empty: none).
extern char LoadCallFile[260];
extern char LoadCallLabel[256];
// Carries out the armed load; 1 when a state was restored.
int ILoadExec();
// Registers the load with the scheduler and the after-load call with the
// restore (done at start; again by tests that reset the hooks).
void SlotSaveWire();
