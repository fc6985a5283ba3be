/*
 * Holds a fixed table of surface numbers and, beside it, a small stack of layers for each slot.
 * RegSurfFind or RegSurfSet turns a surface number into a slot, and the layer calls take that
 * slot. RegSurfCount moves with the slots, so they should change only through RegSurfSet and
 * RegSurfReset.
 */
#include "gfx/regsurf.h"

#include <cstring>

uint32_t RegSurfList[REGSURF_ENTRIES];
uint32_t RegSurfCount;
uint32_t RegSurfLayerCount[REGSURF_ENTRIES];
uint32_t RegSurfLayerKey[REGSURF_ENTRIES][REGSURF_LAYERS];
uint32_t RegSurfLayerRec[REGSURF_ENTRIES][REGSURF_LAYERS][REGSURF_LAYER_WORDS];

int RegSurfFind(int surface) {
  if (surface < 0) return -1;
  for (int i = 0; i < REGSURF_ENTRIES; ++i) {
    if (RegSurfList[i] == static_cast<uint32_t>(surface) + 1) return i;
  }
  return -1;
}

// Does not look for an earlier entry: a surface set twice takes two slots, RegSurfFind then gives
// the lower one, and RegSurfReset frees both.
int RegSurfSet(int surface) {
  if (surface < 0) return -1;
  for (int i = 0; i < REGSURF_ENTRIES; ++i) {
    if (RegSurfList[i] == 0) {
      RegSurfList[i] = static_cast<uint32_t>(surface) + 1;
      ++RegSurfCount;
      return i;
    }
  }
  return -1;
}

void RegSurfClearLayers(int index) {
  if (index < 0 || index >= REGSURF_ENTRIES) return;
  RegSurfLayerCount[index] = 0;
  // Only the first layer is blanked. Later ones keep old words, which the zero count hides until
  // RegSurfAddLayer overwrites them.
  RegSurfLayerKey[index][0] = 0;
  const uint32_t blank[REGSURF_LAYER_WORDS] = {0, 0, 0, 0xFFFFFF, 0, 0};
  std::memcpy(RegSurfLayerRec[index][0], blank, sizeof blank);
}

void RegSurfReset(int surface) {
  for (int i = 0; i < REGSURF_ENTRIES; ++i) {
    if (RegSurfList[i] == 0) continue;
    if (surface >= 0 && RegSurfList[i] != static_cast<uint32_t>(surface) + 1) continue;
    RegSurfList[i] = 0;
    RegSurfClearLayers(i);
    if (RegSurfCount > 0) --RegSurfCount;
  }
}

int RegSurfAddLayer(int index, uint32_t key, const uint32_t words[REGSURF_LAYER_WORDS]) {
  if (index < 0 || index >= REGSURF_ENTRIES) return 0;
  uint32_t n = RegSurfLayerCount[index];
  if (n >= REGSURF_LAYERS) return 0;  // a fifth layer has no room
  RegSurfLayerKey[index][n] = key;
  std::memcpy(RegSurfLayerRec[index][n], words, sizeof(uint32_t) * REGSURF_LAYER_WORDS);
  RegSurfLayerCount[index] = n + 1;
  return 1;
}
