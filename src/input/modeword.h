// The engine's mode word: skip, auto and replay bits that the hot keys, the
// adventure flow and the message loop share.
#pragma once
#include <cstdint>

extern uint32_t EngineModeWord;  // 0x01000100 at program start

enum EngineModeBits : uint32_t {
  MODE_REPLAY = 0x2,              // a history page is replayed
  MODE_SKIP_MOMENTARY = 0x4,      // skip while the hold-to-skip key is down
  MODE_SKIP_OR_AUTO = 0x8,        // skip or auto in force
  MODE_SKIP_ALLOWED = 0x100,
  MODE_SKIP_BLOCKED = 0x200,      // the skip keys do nothing
  MODE_SKIP = 0x400,
  MODE_TEXT_AT_ONCE = 0x800,
  MODE_STOP_SKIP = 0x1000,        // stop-skip request
  MODE_SKIP_KIND_A = 0x20000,
  MODE_SKIP_KIND_B = 0x40000,
  MODE_SKIP_OPTION = 0x200000,
  MODE_AUTO_ALLOWED = 0x1000000,
  MODE_AUTO_BLOCKED = 0x2000000,  // the auto key does nothing
  MODE_AUTO = 0x4000000,
  MODE_AUTO_IN_FORCE = 0x8000000,
  MODE_STOP_AUTO = 0x10000000,    // stop-auto request
};

constexpr uint32_t ENGINE_MODE_INITIAL = MODE_AUTO_ALLOWED | MODE_SKIP_ALLOWED;

enum SkipSetOp { SKIP_OP_SET = 1, SKIP_OP_CLEAR = 2 };
// Sets (1) or clears (2) bits of the mode word, or assigns it (any other
// operation), then keeps the derived bits consistent: auto brings auto in
// force and 0x8, skip brings text at once and 0x8.
void ISkipSetBits(uint32_t bits, int operation);

// The task a history replay runs in (-1: none). While the replay bit is set,
// commands run by this task do nothing (VMreplayGuard).
extern int32_t ReplayTask;

// Carries out pending stop requests: stop-auto clears auto, auto in force and
// the latch; stop-skip clears skip, text at once and the latch. Each also
// takes its stop key's bits out of this step's five action words, so the
// press is not seen again as a click.
void ModeStopRequests();
