// The character-picture step is not built yet (see common/pending.h): with
// no stand slot in use it has nothing to draw.
#include "sim/sim.h"

void StandDraw(int, int) {}
