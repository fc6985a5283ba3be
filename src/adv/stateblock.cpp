// The state block of the last page start.
#include "adv/stateblock.h"

#include <strings.h>

#include "adv/adv.h"
#include "adv/state_internal.h"
#include "script/slot.h"

StateBlock GameState;
int32_t StateCaptured = 0;
int32_t StateSkipWord = 0;

// Extension slots, numbered below zero, are searched first, so a script loaded in both ranges is
// found there. A null or empty name gives 0.
int32_t StateSlotOfName(const char* baseName) {
  if (!baseName || !baseName[0]) return 0;
  for (int32_t slot = -SCR_EXT_SLOTS; slot <= SCR_MAIN_SLOTS; ++slot) {
    const ScrSlot* s = ScrSlotGet(slot);
    if (s && s->baseName[0] && strcasecmp(s->baseName, baseName) == 0) return slot;
  }
  return 0;
}
