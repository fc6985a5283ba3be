// The lists that tell a load which surfaces and cell objects belong to the
// game state: the kept surfaces and the kept objects survive a load as they
// are, the saved objects are stored in the state block and recreated. (The
// registered surfaces, rebuilt from their layers, are gfx's RegSurfList.)
// Each list: 80 entries of number + 1, 0 free, used in table order.
#pragma once
#include <cstdint>

constexpr int STATE_LIST_ENTRIES = 80;

struct StateList {
  uint32_t entry[STATE_LIST_ENTRIES];
  uint32_t count;
};

extern StateList KeptSurfList;
extern StateList SavedObjList;
extern StateList KeptObjList;

// The first free entry takes n; -1 when full or n is negative, else the index.
int StateListSet(StateList* list, int32_t n);
// Frees every entry of n (every entry for -1).
void StateListReset(StateList* list, int32_t n);
// 1 when an entry holds n.
int StateListHas(const StateList* list, int32_t n);
