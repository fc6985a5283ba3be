// The record a stand slot works on, reached by (kind, index) at the word
// positions of a cell object's fields.
#pragma once
#include <cstdint>

#include "sim/stand.h"

// Target words the stand kinds use.
enum : int {
  TW_SOURCE = 3,
  TW_X = 6,
  TW_Y = 7,
  TW_Z = 8,
  TW_ORDER = 9,
  TW_SRC_RECT = 11,
  TW_ANCHOR_X = 15,
  TW_ANCHOR_Y = 16,
  TW_SCALE_X = 17,
  TW_SCALE_Y = 18,
  TW_SHOWN = 23,
  TW_CHANGED = 24,
  TW_ALPHA = 29,
  TW_CENTRE_X = 33,
  TW_CENTRE_Y = 34,
};

// 1 when the binding gives a target: kind 0 with 35 variables inside the
// bank, or kinds 0x10 / 0x11 naming an existing cell object below 1500.
int StandResolve(const AutoDBBind& b);
int32_t StandGet(const AutoDBBind& t, int word);
void StandSet(const AutoDBBind& t, int word, int32_t value);
float StandGetF(const AutoDBBind& t, int word);
void StandSetF(const AutoDBBind& t, int word, float value);
