// The script stopwatch behind DebugT: milliseconds since its previous use.
#pragma once
#include <cstdint>

// On first use creates the stopwatch's own frame timer (stopped at exit);
// returns the whole milliseconds since the previous call (about 0 the first
// time).
int32_t DebugTelapsedMs();
// Creates the stopwatch's timer when it does not exist yet (every DebugT does
// this first, whatever its operand).
void DebugTstart();
void DebugTimerClose();
