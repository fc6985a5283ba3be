// The user-interface step is not built yet (see common/pending.h): with no
// menu context defined it has nothing to do.
#include "adv/adv.h"

void UIframeStep() {}
