#include "adv/gblsave.h"

uint32_t GblFlags[GBL_FLAG_WORDS];
int32_t GblValues[GBL_VALUE_COUNT];
int32_t GlobalSaveWriteEnabled = 0;

namespace {
bool FlagInRange(int flag) { return flag >= 0 && flag < GBL_FLAG_WORDS * 32; }

// Rewrites the global save after a change while writing is on. The save file
// itself is not built yet (common/pending.h), so a change stays in memory.
void GlobalSaveChanged() {}
}  // namespace

int GblFlagTest(int flag) {
  if (!FlagInRange(flag)) return 0;
  return (GblFlags[flag >> 5] >> (flag & 31)) & 1u;
}

int GblFlagSet(int flag) {
  if (!FlagInRange(flag)) return 1;
  uint32_t bit = 1u << (flag & 31);
  if (!(GblFlags[flag >> 5] & bit)) {
    GblFlags[flag >> 5] |= bit;
    if (GlobalSaveWriteEnabled) GlobalSaveChanged();
  }
  return 1;
}

int GblFlagClear(int flag) {
  if (!FlagInRange(flag)) return 1;
  uint32_t bit = 1u << (flag & 31);
  if (GblFlags[flag >> 5] & bit) {
    GblFlags[flag >> 5] &= ~bit;
    if (GlobalSaveWriteEnabled) GlobalSaveChanged();
  }
  return 1;
}

int32_t GblValGet(int index) { return (index >= 0 && index < GBL_VALUE_COUNT) ? GblValues[index] : 0; }

int GblValSet(int index, int32_t value) {
  if (index < 0 || index >= GBL_VALUE_COUNT) return 1;
  if (GblValues[index] != value) {
    GblValues[index] = value;
    if (GlobalSaveWriteEnabled) GlobalSaveChanged();
  }
  return 1;
}

// No global save file is read yet (common/pending.h): the defaults stay, as
// they do when the file is missing.
void GlobalSaveRead() {}
