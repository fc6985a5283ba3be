// Operand helpers of the sound commands.
#pragma once
#include <cstdint>

#include "script/args.h"
#include "script/interp.h"
#include "sound/channel.h"

// The next operand as an integer; `def` when the script left it out.
inline int32_t SndArgInt(VMargs* a, int32_t def) {
  VMgetInt(a, &def);
  return def;
}
inline bool SndValidChannel(int ch) { return ch >= 0 && ch < SND_CHANNELS; }

// A play command: channel, name, loopStart, loopEnd, left, right; nothing
// during a history replay or for a channel outside 0..31.
template <int (*Fn)(const char*, int, int, int, int, int)>
void SndPlayCommand(VMargs* a) {
  const int32_t ch = SndArgInt(a, -1);
  char name[260] = {};
  VMgetStr(a, name, sizeof name);
  const int32_t loopStart = SndArgInt(a, -1), loopEnd = SndArgInt(a, -1);
  const int32_t left = SndArgInt(a, 100), right = SndArgInt(a, 100);
  if (VMreplayGuard() || !SndValidChannel(ch)) return;
  Fn(name, ch, loopStart, loopEnd, left, right);
}
