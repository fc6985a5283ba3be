// Effect-parameter records: one per cell-object entry, each an owner and 19
// values. Handles are 1-based (position + 1); 0 means no record.
#pragma once
#include <cstdint>

enum : int32_t {
  CEXT_RECORDS = 1501,
  CEXT_VALUES = 19,
};

// The record as the game state saves it: 20 little-endian words.
struct CExtRec {
  int32_t owner;               // owning cell object; 0 also for a free record
  int32_t values[CEXT_VALUES]; // value 0 is extValue0, values 1..18 extValues
};
static_assert(sizeof(CExtRec) == 80);

// The records. Whether a record is owned is kept beside them (CExtInUse), so
// that object 0 can own one without looking free.
extern CExtRec CExtTable[CEXT_RECORDS];

// The handle of the record owned by owner, else the first free record claimed
// for it; 0 when none is free or owner is not a cell object (0..1500).
int32_t CExtFind(int32_t owner);
// Frees the record of handle (its values stay); always 0.
int32_t CExtFree(int32_t handle);
// Frees every record whose owner entry holds no cell object.
void CExtPurge();
// Changes value index (0..18) by op and returns the new value; 0 and nothing
// changed for handle 0, a handle past the table or an index past 18.
int32_t CExtApply(int32_t handle, int32_t index, int32_t value, int32_t op);
// 1 when the record of handle is owned.
int32_t CExtInUse(int32_t handle);
// The record of handle, or null for 0 or a handle past the table.
CExtRec* CExtGet(int32_t handle);
// Frees every record and clears their values (a fresh table).
void CExtReset();
