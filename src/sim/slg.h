// Simulation parameter records: up to 1024 activities with their texts,
// availability rules, scoring and effects, filled and queried by scripts
// through SLGPrmCtrl. The player's state lives in script variables that the
// bindings, the context registers and the slots name; everything here is
// integer logic over those variables.
#pragma once
#include <cstddef>
#include <cstdint>

struct VMargs;

constexpr int SLG_RECORDS = 1024;
constexpr int SLG_WORDS = 687;

// One record, 687 words. Words 594 and up are kept in `w`, addressed by
// their word number through SLGword.
struct SLGRecord {
  int32_t key1;         // positive for created records
  int32_t key2;
  char textA[64];       // words 2-17
  char textB[256];      // words 18-81
  char textC[1024];     // words 82-337
  char textD[1024];     // words 338-593
  int32_t w[SLG_WORDS - 594];
};
static_assert(sizeof(SLGRecord) == SLG_WORDS * 4);
static_assert(offsetof(SLGRecord, textA) == 2 * 4);
static_assert(offsetof(SLGRecord, textD) == 338 * 4);
static_assert(offsetof(SLGRecord, w) == 594 * 4);

// Word numbers of the record.
enum : int {
  SLG_AVAIL = 594,      // availability mask
  SLG_FLAGS = 595,
  SLG_REQUIRED = 596,   // required state bits
  SLG_EXCLUDED = 597,   // excluded state bits
  SLG_TYPEMASK = 598,
  SLG_TYPECODE = 599,
  SLG_GROUP = 600,
  SLG_FREE = 601,       // eight free values
  SLG_PREREC = 609,     // eight prerequisite record keys
  SLG_PREFLAG = 617,    // eight prerequisite flag numbers
  SLG_WEIGHT = 625,     // eight weights in 1/10000
  SLG_RANGE = 633,      // input low, output low, input high, output high
  SLG_DAYFROM = 637,
  SLG_CONDMIN = 638,    // sixteen condition minimums
  SLG_DAYUNTIL = 654,
  SLG_CONDMAX = 655,    // sixteen condition maximums
  SLG_EFFECT = 671,     // sixteen effect values
  SLG_COST = 686,       // the last effect value, also the cost
};

// Record flags (word 595).
enum : uint32_t {
  SLGF_PROP13 = 0x1,         // effect/condition 13 in proportional/percentage form
  SLGF_PROP14 = 0x2,
  SLGF_AFFORD = 0x4,         // condition 15 counts unaffordable entries; no effect 15
  SLGF_ALTREG8 = 0x8,        // condition 8 reads its alternative register
  SLGF_POSKEY = 0x100,       // the key keeps its sign in the score output
  SLGF_IGNOREDONE = 0x400,
  SLGF_ANYREQUIRED = 0x10000000,
  SLGF_INVERT = 0x80000000,
};

extern SLGRecord SLGRecords[SLG_RECORDS];
extern int32_t SLGCount;
extern int32_t SLGBindings[8];
extern int32_t SLGContext[8];
extern int32_t SLGSlots[8][8];

// Word `word` (594 ... 686) of a record.
inline int32_t& SLGword(SLGRecord& r, int word) { return r.w[word - 594]; }

// The index of the first record with both keys, or -1.
int32_t SLGfind(int32_t key1, int32_t key2);

// Reasons why record `index` is not available now (0 = available apart from
// bit 31's inversion); *kind becomes the record's kind.
uint32_t SLGselect(int32_t index, int32_t type, int32_t* kind);
// Scores record `index` into the outputs of slot `slot`, rolling ten chances
// when `rolls` is non-zero. 1, or 0 for a bad slot or index.
int SLGscore(int32_t slot, int32_t index, int32_t kind, uint32_t mask, int32_t rolls);
// Applies the effects of the record scored into slot `slot`, as mask `f`
// selects.
void SLGapply(int32_t slot, uint32_t f);

// Sub-codes of the scoring and effect groups; each returns the result.
int32_t SLGcmdSelect(int32_t sub, VMargs* a);

void cmdSLGPrmCtrl(VMargs* a);
