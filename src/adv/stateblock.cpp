// The state block of the last page start.
#include "adv/stateblock.h"

StateBlock GameState;
int32_t StateCaptured = 0;
