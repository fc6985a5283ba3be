// The script variables that the input side reads.
#include "common/pending.h"
#include "input/hotkeys.h"

// Script variable 150 lives in the script engine's global variables; until
// they exist no script can have set it, so it reads as its start value 0.
int32_t HOTKEYscriptVar150() { return 0; }
