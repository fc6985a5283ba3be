// The debug-log sink. Every load error, compile error and debug trace of the
// engine is handed to it as a level, a category mask, a format and its
// arguments; it discards them. It has no state, so any thread may call it.
#pragma once
#include <cstdint>

// Categories the engine's messages carry.
enum : uint32_t {
  LOG_SCRIPT = 0x10,
  LOG_PICTURE = 0x100,
  LOG_DATA = 0x1000,
  LOG_SOUND = 0x2000000,
  LOG_SOUND_ANY = 0x7000000,
  LOG_MOVIE = 0x10000000,
};

void DebugLogNop(...);
