// The five event schedule slots and their EvtCtrl sub-codes: clearing,
// removing, finding, adding, the schedule step and the priority sort.
#include <climits>
#include <cstring>
#include <utility>

#include "script/random.h"
#include "script/vm.h"
#include "sim/events.h"

// Keeps five ordered lists of event indices, each with remaining times and a count per category.
// The sub-code handlers read their arguments and go through a few shared operations: EVTslotAdd
// for every insertion and TakeOut for every single removal, so the parallel arrays stay aligned.
// Only the first count entries are in use, and count stays at 15 or less. EVTscheduleStep ages the
// lists before it fills them, and sorting is a separate call.
EvtSlot EvtSlots[EVT_SLOTS];

namespace {

int32_t Int(VMargs* a, int32_t def = -1) {
  VMgetInt(a, &def);
  return def;
}

bool ValidSlot(int32_t s) { return s >= 0 && s < EVT_SLOTS; }
bool ValidEvent(int32_t e) { return e >= 0 && e < EvtEventCount; }

// The category counter of an event's category in a slot, or null.
int32_t* CategoryCounter(EvtSlot& slot, int32_t event) {
  // Null also covers a category outside 0 to 63; such events are neither counted nor limited.
  if (!ValidEvent(event)) return nullptr;
  const int32_t c = EvtEvents[event].category;
  return c >= 0 && c < EVT_CATEGORIES ? &slot.categoryCount[c] : nullptr;
}

// Takes entry i out, moving the later ones up; the category counter goes
// down only when asked.
void TakeOut(EvtSlot& slot, int32_t i, bool countDown) {
  // The counter has to be looked up before the shift below overwrites entry i.
  if (countDown) {
    if (int32_t* c = CategoryCounter(slot, slot.entries[i])) --*c;
  }
  for (int32_t k = i; k + 1 < slot.count; ++k) {
    slot.entries[k] = slot.entries[k + 1];
    slot.remaining[k] = slot.remaining[k + 1];
  }
  --slot.count;
  // The freed place is zeroed because EVTsubEntry can read places beyond the count.
  slot.entries[slot.count] = 0;
  slot.remaining[slot.count] = 0;
}

// Removes every entry the predicate takes from all five slots.
template <typename Pred>
void RemoveWhere(Pred pred) {
  for (EvtSlot& slot : EvtSlots) {
    for (int32_t i = 0; i < slot.count;) {
      if (pred(slot.entries[i])) {
        // The index stays put after a removal, since the next entry has moved into place i.
        TakeOut(slot, i, true);
      } else {
        ++i;
      }
    }
  }
}

// The next entry after what the two variables hold that the predicate takes.
template <typename Pred>
void FindNext(int32_t slotVar, int32_t entryVar, Pred pred) {
  int32_t s = EVTvarGet(slotVar, 0);
  if (s < 0) s = 0;
  int32_t start = 0;
  const int32_t e = EVTvarGet(entryVar, -1);
  // The search resumes just after the last hit: slot 1, entry 2 with a count of 3 continues at
  // slot 2, entry 0. When nothing is left both variables become -1, so the next call starts again
  // from slot 0.
  if (EVTvarGiven(entryVar) && e >= 0) {
    start = e + 1;
    if (s < EVT_SLOTS && start >= EvtSlots[s].count) {
      ++s;
      start = 0;
    }
  }
  for (; s < EVT_SLOTS; ++s, start = 0) {
    for (int32_t i = start; i < EvtSlots[s].count; ++i) {
      if (pred(EvtSlots[s].entries[i])) {
        EVTvarSet(slotVar, s);
        EVTvarSet(entryVar, i);
        return;
      }
    }
  }
  EVTvarSet(slotVar, -1);
  EVTvarSet(entryVar, -1);
}

bool Stands(const EvtSlot& slot, int32_t event) {
  for (int32_t i = 0; i < slot.count; ++i) {
    if (slot.entries[i] == event) return true;
  }
  return false;
}

}  // namespace

int EVTslotAdd(int32_t s, int32_t position, int32_t event) {
  if (!ValidSlot(s) || !ValidEvent(event)) return 0;
  EvtSlot& slot = EvtSlots[s];
  if (slot.count > EVT_SLOT_MAX - 1) return 0;
  // A position outside the list means the end, which is why callers pass EVT_SLOT_PLACES to
  // append. Duplicates are not refused here.
  const int32_t p = position >= 0 && position < slot.count ? position : slot.count;
  // Runs from the end downwards so that no entry is overwritten before it is copied.
  for (int32_t k = slot.count; k > p; --k) {
    slot.entries[k] = slot.entries[k - 1];
    slot.remaining[k] = slot.remaining[k - 1];
  }
  slot.entries[p] = event;
  slot.remaining[p] = EvtEvents[event].duration;
  ++slot.count;
  if (int32_t* c = CategoryCounter(slot, event)) ++*c;
  return 1;
}

void EVTslotRemove(int32_t s, int32_t entry) {
  if (ValidSlot(s) && entry >= 0 && entry < EvtSlots[s].count) TakeOut(EvtSlots[s], entry, true);
}

void EVTscheduleStep(int32_t seedVar, int32_t decay) {
  // Ageing comes first, so an expired entry frees its place and its category count for the pass
  // below, which may even add the same event again.
  if (decay != 0) {
    for (EvtSlot& slot : EvtSlots) {
      for (int32_t i = 0; i < slot.count;) {
        // Entries at 0 or below are not counted down and so never expire. A duration of 3 ends at
        // the third decay.
        if (slot.remaining[i] > 0 && --slot.remaining[i] == 0) {
          TakeOut(slot, i, true);
        } else {
          ++i;
        }
      }
    }
  }
  for (int32_t e = 0; e < EvtEventCount; ++e) {
    const EvtEvent& ev = EvtEvents[e];
    // The low byte is signed: 200 reads as -56 and 256 as 0, and both disable the event.
    if (!EVTvarGiven(ev.condVar) || static_cast<int8_t>(GlobalVars[ev.condVar] & 0xFF) <= 0) continue;
    const int32_t s = ev.slot & 0xFF;
    if (!ValidSlot(s)) continue;
    EvtSlot& slot = EvtSlots[s];
    // All these tests come before the draw, because each draw advances the seed. Moving one below
    // it would change the results for later events.
    if (Stands(slot, e) || slot.count >= EVT_SLOT_MAX) continue;
    const int32_t* c = CategoryCounter(slot, e);
    // A limit of 0 blocks the event completely.
    if (c && ev.categoryLimit >= 0 && *c >= ev.categoryLimit) continue;
    if (static_cast<int32_t>(EVTdraw(seedVar, 100)) < ev.chance) EVTslotAdd(s, EVT_SLOT_PLACES, e);
  }
}

void EVTsortSlots() {
  for (EvtSlot& slot : EvtSlots) {
    for (int32_t i = 0; i + 1 < slot.count; ++i) {
      int32_t best = i;
      for (int32_t k = i + 1; k < slot.count; ++k) {
        const int32_t a = slot.entries[k], b = slot.entries[best];
        const int32_t pa = ValidEvent(a) ? EvtEvents[a].priority : INT32_MIN;
        const int32_t pb = ValidEvent(b) ? EvtEvents[b].priority : INT32_MIN;
        // Highest priority first, with ties going to the lower event index. Indices outside the
        // event table rank last.
        if (pa > pb || (pa == pb && a < b)) best = k;
      }
      if (best != i) {
        std::swap(slot.entries[i], slot.entries[best]);
        std::swap(slot.remaining[i], slot.remaining[best]);
      }
    }
  }
}

void EVTsubClearSlot(VMargs* a) {
  const int32_t s = Int(a, 0);
  if (s >= EVT_SLOTS) return;
  for (int32_t k = 0; k < EVT_SLOTS; ++k) {
    // A negative slot clears all five, and a missing argument clears slot 0. The category counts
    // are zeroed as well.
    if (s < 0 || k == s) std::memset(&EvtSlots[k], 0, sizeof EvtSlots[k]);
  }
}

void EVTsubRemoveEntry(VMargs* a) {
  const int32_t s = Int(a), entry = Int(a);
  EVTslotRemove(s, entry);
}

void EVTsubRemoveIndex(VMargs* a) {
  const int32_t event = Int(a, 0);
  if (event > 0) RemoveWhere([event](int32_t e) { return e == event; });
}

void EVTsubRemoveId(VMargs* a) {
  const int32_t id = Int(a, 0);
  if (id > 0) RemoveWhere([id](int32_t e) { return ValidEvent(e) && EvtEvents[e].id == id; });
}

void EVTsubEntry(VMargs* a) {
  const int32_t var = Int(a), s = Int(a), entry = Int(a);
  // An unused place reads as 0, while an invalid slot or entry leaves the variable unchanged.
  if (ValidSlot(s) && entry >= 0 && entry < EVT_SLOT_PLACES) EVTvarSet(var, EvtSlots[s].entries[entry]);
}

void EVTsubFindIndex(VMargs* a) {
  const int32_t slotVar = Int(a), entryVar = Int(a), event = Int(a, 0);
  if (event >= 1) FindNext(slotVar, entryVar, [event](int32_t e) { return e == event; });
}

void EVTsubFindId(VMargs* a) {
  const int32_t slotVar = Int(a), entryVar = Int(a), id = Int(a, 0);
  if (id >= 1) FindNext(slotVar, entryVar, [id](int32_t e) { return ValidEvent(e) && EvtEvents[e].id == id; });
}

void EVTsubAppendIndex(VMargs* a) {
  const int32_t s = Int(a), event = Int(a, 0);
  if (event >= 1) EVTslotAdd(s, EVT_SLOT_PLACES, event);
}

void EVTsubAppendId(VMargs* a) {
  const int32_t s = Int(a), id = Int(a, -1);
  // An unknown id gives -1, which EVTslotAdd refuses.
  if (id >= 0) EVTslotAdd(s, EVT_SLOT_PLACES, EVTfindEvent(id));
}

void EVTsubInsertIndex(VMargs* a) {
  const int32_t s = Int(a), position = Int(a), event = Int(a, 0);
  // A position beyond the current count but below 16 still appends.
  if (event >= 1 && position >= 0 && position < EVT_SLOT_PLACES) EVTslotAdd(s, position, event);
}

void EVTsubInsertId(VMargs* a) {
  const int32_t s = Int(a), position = Int(a), id = Int(a, -1);
  if (id >= 0 && position >= 0 && position < EVT_SLOT_PLACES) EVTslotAdd(s, position, EVTfindEvent(id));
}

void EVTsubSchedule(VMargs* a) {
  const int32_t seedVar = Int(a), decay = Int(a, 0);
  EVTscheduleStep(seedVar, decay);
}

void EVTsubSort(VMargs*) { EVTsortSlots(); }

void EVTsubFirst(VMargs* a) {
  const int32_t var = Int(a), s = Int(a);
  if (ValidSlot(s)) EVTvarSet(var, EvtSlots[s].count > 0 ? EvtSlots[s].entries[0] : -1);
}

void EVTsubDropFirst(VMargs* a) {
  const int32_t s = Int(a);
  // The category counter is left as it is, so the dropped event still counts towards its
  // category's limit.
  if (ValidSlot(s) && EvtSlots[s].count > 0) TakeOut(EvtSlots[s], 0, false);
}
