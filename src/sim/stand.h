// Stand pictures: 20 slots, each running a chain of up to eight pattern
// records against one target record (a cell object, its task-local
// variables, or a block of global variables laid out like one), and the
// pattern and binding tables that AutoDBCtrl and the text's stand escapes
// fill.
#pragma once
#include <cstdint>

#include "script/args.h"

enum : int32_t {
  STAND_SLOTS = 20,
  STAND_WORDS = 35,
  STAND_STEPS = 8,
  AUTODB_PATTERNS = 10000,
  AUTODB_PAT_WORDS = 17,
  AUTODB_BINDS = 1000,
};

// Words of a stand slot.
enum : int32_t {
  SS_BIND = 0,
  SS_PATTERN = 1,    // 1-8
  SS_STEP = 9,
  SS_DURATION = 10,  // 10-17
  SS_COUNTER = 18,
  SS_START = 19,     // 19-26: x, y, z, order key, scale x, scale y (floats)
  SS_FLAGS = 27,
  SS_MOTION = 28,    // 28-32
};

// Bits of the slot flag word.
enum : uint32_t {
  STAND_RESOLVE = 0x1,
  STAND_NEW_START = 0x2,
  STAND_JUMP = 0x100,
  STAND_RESTART = 0x200,
  STAND_JUMP_ALL = 0x400,
  STAND_DONE = 0x20000000,
  STAND_RUNNING = 0x40000000,
  STAND_IN_USE = 0x80000000,
};

// Bits of pattern word 1.
enum : uint32_t {
  PAT_LOOP = 0x1,
  PAT_WRAP = 0x2,
  PAT_SKIP_ACTION = 0x1000000,
  PAT_SKIP_SKIPPING = 0x2000000,
  PAT_SKIP_GBL25 = 0x4000000,
  PAT_SKIP_TO_END = 0x10000000,
};

struct StandSlot {
  int32_t w[STAND_WORDS];
};
static_assert(sizeof(StandSlot) == 140);

struct AutoDBPattern {
  int32_t w[AUTODB_PAT_WORDS];
};
static_assert(sizeof(AutoDBPattern) == 68);

// Binding kinds.
enum : int32_t { BIND_VARS = 0, BIND_OBJECT = 0x10, BIND_OBJECT_LOCALS = 0x11 };

struct AutoDBBind {
  int32_t kind;
  int32_t index;
};
static_assert(sizeof(AutoDBBind) == 8);

// A slot's run-time companion, rebuilt from the slot words when flag bit 0
// is set. The target is kept as (kind, index) and looked up when used.
struct StandSlotState {
  int32_t hasTarget;
  AutoDBBind target;
  AutoDBPattern pattern;  // the current step's
  int32_t duration;
  int32_t counter;
  uint32_t flags;
};

extern StandSlot StandSlots[STAND_SLOTS];
extern StandSlotState StandStates[STAND_SLOTS];
extern AutoDBPattern AutoDBPatterns[AUTODB_PATTERNS];
extern AutoDBBind AutoDBBinds[AUTODB_BINDS];

int StandInit();
int StandMarkReload();
// Claims the first free slot; 1, or 0 when all 20 are in use.
int StandAdd(int32_t binding, const int32_t* patterns, const int32_t* durations);
// The same, giving the slot claimed or -1.
int StandAddAt(int32_t binding, const int32_t* patterns, const int32_t* durations);
int StandClear(int32_t slot);
int StandClearAll();

int AutoDBsetBind(int32_t n, int32_t kind, int32_t index);
int AutoDBgetBind(AutoDBBind* out, int32_t n);
int AutoDBsetPat(int32_t n, int32_t kind, const int32_t* values);
int AutoDBgetPat(AutoDBPattern* out, int32_t n);
// Pattern n, or an all-zero pattern for a number outside the table.
const AutoDBPattern& AutoDBpattern(int32_t n);

// The part-number rule: each number x (up to 16, ending at the first
// negative one) sets part x / 100 of the part sheet of slot s (pattern s)
// to x mod 100, 99 meaning -1.
void AutoDBsetParts(int32_t s, const int32_t* numbers, int32_t count);
// Chains built from part sheet s: the short chain (closing and end patterns),
// the character chain of AutoDBCtrl 0x400 (pattern 2000 for the pictures when
// part 0 is 0) and that of the text (the pictures always from the parts);
// both long forms end with the closing wait 1020 when d > 0.
enum : int { CHAIN_SHORT, CHAIN_FULL, CHAIN_TEXT };
// Adds the chain of sheet s (0-19) under binding s + 50: the slot claimed,
// or -1.
int AutoDBaddChain(int32_t s, int32_t d, int form);

// Reads part numbers up to the first negative one (at most 16); the count.
int32_t AutoDBreadParts(VMargs* a, int32_t* numbers);
// 1 while slot s (every slot when negative) is in use and (all is not 0, or
// its current step does not loop); with endSteps such slots get bit 29.
int StandWait(int32_t s, int32_t all, int endSteps);
// The text is complete: every slot in use whose chain has no looping step
// gets its current step ended.
void StandTextDone();

void cmdAutoDBCtrl(VMargs* a);
// The text escapes \StandS( \StandM( \StandW( \StandE(.
void escStandS(VMargs* a);
void escStandM(VMargs* a);
void escStandW(VMargs* a);
void escStandE(VMargs* a);

// The state block keeps the slots, bindings 0-19 and patterns 0-19. A
// restore marks every slot in use for resolving (bit 0) so the companions
// are rebuilt from the restored words; a move goes on from its saved start.
struct StateBlock;
void StandCapture(StateBlock* b);
void StandRestore(const StateBlock* b);
// The end of a load: a slot whose chain meets a looping step before its end
// gets its current step ended (flag bit 29); then every slot is drawn once.
void StandAfterLoad();
