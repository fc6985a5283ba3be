// The schedule slots in the saved game state: taken into and back out of
// their regions of the state block. Restored data is outside input: counts
// are clamped and the places past the count are cleared; an entry whose
// event index lies past the event table is skipped wherever it is used.
#include <cstring>

#include "adv/stateblock.h"
#include "sim/events.h"

static_assert(STATE_EVT_SLOTS == EVT_SLOTS);
static_assert(sizeof(StateBlock::evtEntries) == sizeof(int32_t) * EVT_SLOTS * EVT_SLOT_PLACES);
static_assert(sizeof(StateBlock::evtCategoryCount) == sizeof(int32_t) * EVT_SLOTS * EVT_CATEGORIES);

void EVTslotsCapture(StateBlock* b) {
  for (int s = 0; s < EVT_SLOTS; ++s) {
    const EvtSlot& slot = EvtSlots[s];
    std::memcpy(b->evtEntries[s], slot.entries, sizeof slot.entries);
    std::memcpy(b->evtRemaining[s], slot.remaining, sizeof slot.remaining);
    b->evtCount[s] = static_cast<uint32_t>(slot.count);
    std::memcpy(b->evtCategoryCount[s], slot.categoryCount, sizeof slot.categoryCount);
  }
}

void EVTslotsRestore(const StateBlock* b) {
  for (int s = 0; s < EVT_SLOTS; ++s) {
    EvtSlot& slot = EvtSlots[s];
    const int32_t count = static_cast<int32_t>(b->evtCount[s]);
    slot.count = count < 0 ? 0 : count > EVT_SLOT_MAX ? EVT_SLOT_MAX : count;
    std::memcpy(slot.entries, b->evtEntries[s], sizeof slot.entries);
    std::memcpy(slot.remaining, b->evtRemaining[s], sizeof slot.remaining);
    for (int i = slot.count; i < EVT_SLOT_PLACES; ++i) slot.entries[i] = slot.remaining[i] = 0;
    std::memcpy(slot.categoryCount, b->evtCategoryCount[s], sizeof slot.categoryCount);
  }
}

static_assert(STATE_MAP_OBJECTS == EVT_MAP_OBJECTS && sizeof(StateBlock::mapObjects[0]) == sizeof(EvtMapObject));

void EVTmapCapture(StateBlock* b) {
  std::memcpy(b->mapObjects, EvtMapObjects, sizeof EvtMapObjects);
  b->mapObjectCount = static_cast<uint32_t>(EvtMapCount);
}

void EVTmapRestore(const StateBlock* b) {
  std::memcpy(EvtMapObjects, b->mapObjects, sizeof EvtMapObjects);
  const int32_t count = static_cast<int32_t>(b->mapObjectCount);
  EvtMapCount = count < 0 ? 0 : count > EVT_MAP_OBJECTS ? EVT_MAP_OBJECTS : count;
}
