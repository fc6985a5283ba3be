#include "common/debuglog.h"

// Accepts any arguments and returns at once: the engine writes no log.
void DebugLogNop(...) {}
