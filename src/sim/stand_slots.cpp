// The stand slots' tables: adding, clearing and marking slots for reload.
#include <cstring>

#include "sim/stand.h"

StandSlot StandSlots[STAND_SLOTS];
StandSlotState StandStates[STAND_SLOTS];

int StandClearAll() {
  std::memset(StandSlots, 0, sizeof StandSlots);
  std::memset(StandStates, 0, sizeof StandStates);
  std::memset(AutoDBPatterns, 0, sizeof AutoDBPatterns);
  std::memset(AutoDBBinds, 0, sizeof AutoDBBinds);
  return 1;
}

int StandInit() { return StandClearAll(); }

int StandMarkReload() {
  for (StandSlot& s : StandSlots)
    if (static_cast<uint32_t>(s.w[SS_FLAGS]) & STAND_IN_USE)
      s.w[SS_FLAGS] = static_cast<int32_t>(static_cast<uint32_t>(s.w[SS_FLAGS]) | STAND_RESOLVE | STAND_NEW_START);
  return 1;
}

int StandAdd(int32_t binding, const int32_t* patterns, const int32_t* durations) {
  for (StandSlot& s : StandSlots) {
    if (static_cast<uint32_t>(s.w[SS_FLAGS]) & STAND_IN_USE) continue;
    std::memset(&s, 0, sizeof s);
    s.w[SS_BIND] = binding;
    for (int i = 0; i < STAND_STEPS; ++i) {
      s.w[SS_PATTERN + i] = patterns[i];
      s.w[SS_DURATION + i] = durations[i];
    }
    s.w[SS_FLAGS] = static_cast<int32_t>(STAND_IN_USE | STAND_RESOLVE | STAND_NEW_START);
    StandStates[&s - StandSlots] = StandSlotState{};
    return 1;
  }
  return 0;
}

int StandClear(int32_t slot) {
  if (slot < 0 || slot >= STAND_SLOTS) return 0;
  std::memset(&StandSlots[slot], 0, sizeof(StandSlot));
  StandStates[slot] = StandSlotState{};
  return 1;
}
