// The engine's settings as CfgCtrl gets and sets them, and the script's own
// configuration table.
#pragma once
#include <cstdint>

constexpr int CFG_ROWS = 4;
constexpr int CFG_ROW_ITEMS = 16;
constexpr int CFG_STRING_BYTES = 256;

struct CfgRow {
  int32_t first[CFG_ROW_ITEMS];
  char strings[CFG_ROW_ITEMS][CFG_STRING_BYTES];
  int32_t second[CFG_ROW_ITEMS];
};
// Not part of the state block; not saved by the engine.
extern CfgRow CfgTable[CFG_ROWS];

// Master volume in hundredths of a decibel for levels 0..100 (the table of
// 101 entries): entry 0 is -10000, entry i is 1000 x log2(i / 100) rounded.
int32_t CfgVolumeEntry(int level);
// The master volume (percent, both sides) of a level 0..100.
int CfgVolumePercent(int level);
// The cap on logic steps per frame that setting 1 gives for a value.
int32_t CfgStepCapOf(int32_t value);
// The font report of CfgCtrl 0xFE00 code 16: CurrentStyle in the top byte,
// then the set supplying the faces of font sets 2, 1 and 0 (0xFF: none).
int32_t CfgFontReport();

// Kept for their readers: the exit-request word that IQSaveCtrl 144/145
// reads, and the page interval of redraws while skip shows text at once
// (read at the page end).
extern int32_t CfgExitRequest;
extern int32_t CfgSkipRedrawInterval;
