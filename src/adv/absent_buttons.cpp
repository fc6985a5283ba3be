// The on-screen button layer is not built yet (see common/pending.h): no
// button set is defined, so none holds the game and no exit voice is chosen.
#include "adv/adv.h"

int32_t ExitVoice = 0;

uint32_t ButtonUiFrame() { return 0; }
int32_t ExCmdCtrlCore(int, int, int, int32_t*) { return 0; }
