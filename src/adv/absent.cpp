// The save thumbnail capture is not built yet (see common/pending.h): no
// thumbnail is captured.
#include "adv/adv.h"

int32_t StateSkipWord = 0;

int SaveCaptureThumb() { return 0; }
