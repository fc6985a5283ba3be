// The stand slots' tables: adding, clearing and marking slots for reload.
#include <cstring>

#include "sim/sim.h"
#include "sim/stand.h"

// Keeps the slot table and its companions. StandAddAt fills only the slot words and leaves the
// companion empty; the STAND_RESOLVE bit makes the next draw fill it. EndSteps does not move a
// chain on itself: it sets STAND_DONE in the slot words, which the next StandDraw acts on.
// STAND_IN_USE alone tells a taken slot from a free one, so zeroing a slot frees it.
StandSlot StandSlots[STAND_SLOTS];
StandSlotState StandStates[STAND_SLOTS];

int StandClearAll() {
  std::memset(StandSlots, 0, sizeof StandSlots);
  std::memset(StandStates, 0, sizeof StandStates);
  // The pattern and binding tables go too, so both have to be filled again before a new chain.
  std::memset(AutoDBPatterns, 0, sizeof AutoDBPatterns);
  std::memset(AutoDBBinds, 0, sizeof AutoDBBinds);
  return 1;
}

namespace {

// Whether the chain meets a looping step before its end.
bool ChainLoops(const StandSlot& s) {
  for (int k = 0; k < STAND_STEPS; ++k) {
    const int32_t p = s.w[SS_PATTERN + k];
    if (p < 0) return false;
    if (static_cast<uint32_t>(AutoDBpattern(p).w[1]) & PAT_LOOP) return true;
  }
  return false;
}

// Ends the current step of every slot in use whose chain loops (or not).
void EndSteps(bool loops) {
  for (StandSlot& s : StandSlots) {
    const uint32_t f = static_cast<uint32_t>(s.w[SS_FLAGS]);
    if ((f & STAND_IN_USE) && ChainLoops(s) == loops) s.w[SS_FLAGS] = static_cast<int32_t>(f | STAND_DONE);
  }
}

}  // namespace

void StandAfterLoad() {
  EndSteps(true);
  StandDraw(0, -1);
}

void StandTextDone() { EndSteps(false); }

int StandInit() { return StandClearAll(); }

int StandMarkReload() {
  // The counter is kept, but a move takes a new start from where its target now stands.
  for (StandSlot& s : StandSlots)
    if (static_cast<uint32_t>(s.w[SS_FLAGS]) & STAND_IN_USE)
      s.w[SS_FLAGS] = static_cast<int32_t>(static_cast<uint32_t>(s.w[SS_FLAGS]) | STAND_RESOLVE | STAND_NEW_START);
  return 1;
}

int StandAdd(int32_t binding, const int32_t* patterns, const int32_t* durations) {
  return StandAddAt(binding, patterns, durations) >= 0;
}

int StandAddAt(int32_t binding, const int32_t* patterns, const int32_t* durations) {
  for (StandSlot& s : StandSlots) {
    if (static_cast<uint32_t>(s.w[SS_FLAGS]) & STAND_IN_USE) continue;
    std::memset(&s, 0, sizeof s);
    s.w[SS_BIND] = binding;
    for (int i = 0; i < STAND_STEPS; ++i) {
      // Both arrays must hold eight entries; a negative pattern ends the chain.
      s.w[SS_PATTERN + i] = patterns[i];
      s.w[SS_DURATION + i] = durations[i];
    }
    s.w[SS_FLAGS] = static_cast<int32_t>(STAND_IN_USE | STAND_RESOLVE | STAND_NEW_START);
    const int index = static_cast<int>(&s - StandSlots);
    StandStates[index] = StandSlotState{};
    return index;
  }
  return -1;
}

int StandClear(int32_t slot) {
  if (slot < 0 || slot >= STAND_SLOTS) return 0;
  std::memset(&StandSlots[slot], 0, sizeof(StandSlot));
  StandStates[slot] = StandSlotState{};
  return 1;
}
