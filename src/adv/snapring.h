// The ring of the last 48 page states, for quick returns and quick saves,
// and its file written at exit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/stateblock.h"
#include "platform/clock.h"

constexpr int SNAP_ENTRIES = 48;

struct SnapshotRingRec {
  StateBlock states[SNAP_ENTRIES];  // entry 0 the oldest
  SysTime times[SNAP_ENTRIES];
  int32_t count;   // valid entries, 0-48
  int32_t cursor;  // where the next push goes, 0-48
  // 0 a push is allowed, 1 this page was pushed, -1 an entry was just
  // loaded (the page flow's page start resets it).
  int32_t guard;
};
extern SnapshotRingRec& SnapshotRing;

// File offsets of the ring file (after unscrambling).
constexpr size_t SNAP_FILE_STATES = 12;
constexpr size_t SNAP_FILE_TIMES = SNAP_FILE_STATES + sizeof(StateBlock) * SNAP_ENTRIES;
constexpr size_t SNAP_FILE_COUNT = SNAP_FILE_TIMES + sizeof(SysTime) * SNAP_ENTRIES;
constexpr size_t SNAP_FILE_TRAILER = SNAP_FILE_COUNT + 12;
constexpr size_t SNAP_FILE_BYTES = SNAP_FILE_TRAILER + 8;
static_assert(SNAP_FILE_TIMES == 10886604 && SNAP_FILE_COUNT == 10887372 && SNAP_FILE_BYTES == 10887392);

// Empties the ring: count, cursor and guard 0.
void SnapshotClear();
// Ring entry of a back count (0 the newest); -1 when there is none.
int SnapshotEntry(int32_t back);
// The checks of a ring file's bytes (size, trailer, checksum, magic, the
// counters' ranges); unscrambles in place; 1 when it passes, else why set.
int SnapFileCheck(std::vector<uint8_t>* bytes, const uint8_t magic[8], std::string* why);
int ISnapRead();
