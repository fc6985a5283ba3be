// The adventure flow, saves and user interface are not built yet. Until they
// are, the engine runs as it does with nothing defined: no button set holds
// the game, no thumbnail or recent state is kept, and no cursor file is
// loaded (see common/pending.h).
#include <cstring>

#include "adv/adv.h"

int32_t ExitVoice = 0;
int32_t StateSkipWord = 0;

namespace {
char gCursorName[260];
}

uint32_t ButtonUiFrame() { return 0; }
void UIframeStep() {}
int SaveCaptureThumb() { return 0; }
void SnapshotPush() {}
void ISnapWrite() {}

void CursorLoad(const char* name) {
  if (!name) name = "";
  std::strncpy(gCursorName, name, sizeof gCursorName - 1);
  gCursorName[sizeof gCursorName - 1] = 0;
}
const char* CursorName() { return gCursorName; }
void CursorApply(int) {}
int CursorSetPos(int, int) { return 1; }

int32_t ExCmdCtrlCore(int, int, int, int32_t*) { return 0; }
