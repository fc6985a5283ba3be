// The registered-surface list: the script surfaces whose pictures a state
// restore rebuilds, with up to four layers per entry recording how each
// picture was made (an empty surface, a load, a composite, a colour filter).
// Creation and release of a surface and every picture load write it; the
// page-start capture stores it and the restore replays it.
#pragma once
#include <cstdint>

constexpr int REGSURF_ENTRIES = 80;
constexpr int REGSURF_LAYERS = 4;
constexpr int REGSURF_LAYER_WORDS = 6;

// Each entry: surface number + 1, 0 for a free entry.
extern uint32_t RegSurfList[REGSURF_ENTRIES];
extern uint32_t RegSurfCount;
// Per entry (the list index, not the surface number).
extern uint32_t RegSurfLayerCount[REGSURF_ENTRIES];
extern uint32_t RegSurfLayerKey[REGSURF_ENTRIES][REGSURF_LAYERS];
extern uint32_t RegSurfLayerRec[REGSURF_ENTRIES][REGSURF_LAYERS][REGSURF_LAYER_WORDS];

// The list index of a surface number, or -1 when it is not registered.
int RegSurfFind(int surface);
// Registers a surface in the first free entry; the index, or -1 when full.
int RegSurfSet(int surface);
// Frees every entry of the surface (-1: all), clearing its layers.
void RegSurfReset(int surface);
// Empties the layers of an entry: count 0, first layer {key 0, 0, 0, 0,
// 0xFFFFFF, 0, 0}.
void RegSurfClearLayers(int index);
// Appends a layer to an entry; 0 when the entry already holds four.
int RegSurfAddLayer(int index, uint32_t key, const uint32_t words[REGSURF_LAYER_WORDS]);
