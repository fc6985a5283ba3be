// The save thumbnail and the ring of recent states are not built yet (see
// common/pending.h): no thumbnail is captured and no recent state is kept.
#include "adv/adv.h"

int32_t StateSkipWord = 0;

int SaveCaptureThumb() { return 0; }
void SnapshotPush() {}
void ISnapWrite() {}
