// The stand slots, bindings 0-19 and patterns 0-19 in the state block.
#include <cstring>

#include "adv/stateblock.h"
#include "sim/stand.h"

// Copies the stand tables to and from the state block as raw bytes, which is why the asserts tie
// the sizes together. The companions are not saved: a restore zeroes them and StandDraw fills them
// again from the slot words.
static_assert(STATE_STANDS == STAND_SLOTS && sizeof(StateBlock::stand) == sizeof(StandSlots));
static_assert(sizeof(StateBlock::autoBind) == STATE_AUTODB * sizeof(AutoDBBind));
static_assert(sizeof(StateBlock::autoPattern) == STATE_AUTODB * sizeof(AutoDBPattern));

void StandCapture(StateBlock* b) {
  std::memcpy(b->stand, StandSlots, sizeof b->stand);
  std::memcpy(b->autoBind, AutoDBBinds, sizeof b->autoBind);
  std::memcpy(b->autoPattern, AutoDBPatterns, sizeof b->autoPattern);
}

void StandRestore(const StateBlock* b) {
  std::memcpy(StandSlots, b->stand, sizeof b->stand);
  // Only the first STATE_AUTODB entries are replaced; the rest of both tables stays as it is.
  std::memcpy(AutoDBBinds, b->autoBind, sizeof b->autoBind);
  std::memcpy(AutoDBPatterns, b->autoPattern, sizeof b->autoPattern);
  std::memset(StandStates, 0, sizeof StandStates);
  for (StandSlot& s : StandSlots) {
    const uint32_t f = static_cast<uint32_t>(s.w[SS_FLAGS]);
    if (f & STAND_IN_USE) s.w[SS_FLAGS] = static_cast<int32_t>(f | STAND_RESOLVE);
  }
}
