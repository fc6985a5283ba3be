// The state block is not built yet (see common/pending.h): a thumbnail taken
// for it stays in SaveThumb alone.
#include "adv/adv.h"

void StateThumbCopy() {}
