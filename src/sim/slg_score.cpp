// Availability of a record, its score against the player's values with ten
// rolled chances, and the sub-codes that test, pick, list and cost records.
#include <algorithm>
#include <cmath>
#include <limits>

#include "script/args.h"
#include "script/random.h"
#include "sim/slg.h"
#include "sim/slg_vars.h"

namespace {
// Output variables of a slot, from its word 0.
enum : int { OUT_INDEX, OUT_MASK, OUT_KEY, OUT_KEY2, OUT_FLAGS, OUT_KIND, OUT_GROUP, OUT_SUM, OUT_SCORE, OUT_ROLLS };

bool isDone(int32_t index) { return SLGbitGet(SLGBindings[2], index); }

// Flag n of the flag bit set (context 2); none without it.
bool flagSet(int64_t n) {
  // A negative n, which a list of mixed signs can produce, would make the shift count negative; it
  // counts as a flag that is not set.
  if (n < 0 || SLGContext[2] < 1) return false;
  return (static_cast<uint32_t>(SLGblockGet(SLGContext[2], n / 32)) >> (n % 32)) & 1u;
}

// The current date in days (0 without a date).
int64_t today() {
  const int32_t d = SLGContext[0];
  // Years have 360 days and months 30, as in daysOf, so the result compares directly with a
  // record's day words: year 1, month 3, day 2 give 2 + (3 + 12) * 30 = 452.
  return int64_t{SLGblockGet(d, 2)} + (int64_t{SLGblockGet(d, 1)} + int64_t{SLGblockGet(d, 0)} * 12) * 30;
}

// The first record whose key 1 is `key` is in the done set.
bool keyDone(int64_t key) {
  // The first match decides; later records that share key 1 are not looked at, and a key without a
  // record counts as not done.
  for (int32_t i = 0; i < SLGCount; ++i)
    if (SLGRecords[i].key1 == key) return isDone(i);
  return false;
}

// A list of up to eight entries, ended by 0: with a positive first entry
// every entry must pass, with a negative one any entry (negated) suffices.
template <typename Test>
bool listHolds(SLGRecord& r, int word, Test test) {
  const int32_t first = SLGword(r, word);
  if (first == 0) return true;
  // The entries 3, 5, 0 need both 3 and 5 to pass, while -3, -5, 0 need just one of them.
  for (int k = 0; k < 8; ++k) {
    const int64_t e = SLGword(r, word + k);
    if (e == 0) break;
    if (first > 0 && !test(e)) return false;
    if (first < 0 && test(-e)) return true;
  }
  // Here a positive list has met no failure and a negative one no success.
  return first > 0;
}

// Compares the groups last scored into slots 1 and 2. The first rule bit that is set decides, and
// a record group of 0 or less fits whichever group the rule selects. With 0x20000, g1 = 3 and g2 =
// 5, groups 0 and 5 hold and 3 does not.
bool groupHolds(uint32_t flags, int32_t group) {
  const int32_t g1 = SLGoutGet(1, OUT_GROUP);
  const int32_t g2 = SLGoutGet(2, OUT_GROUP);
  if (flags & 0x10000) return g1 > 0 && g2 > 0 && g1 == g2 && (group <= 0 || group == g1);
  if (flags & 0x20000) return g2 > 0 && g1 != g2 && (group <= 0 || group == g2);
  if (flags & 0x40000) return g1 > 0 && g1 != g2 && (group <= 0 || group == g1);
  return true;
}

bool rollHolds(uint32_t flags) {
  static constexpr struct {
    uint32_t bit;
    int32_t slot;
    bool high;
  } kRules[] = {{0x100000, 2, true}, {0x200000, 2, false}, {0x400000, 1, true}, {0x800000, 1, false}};
  // The loop returns at the first rule bit that is set, in table order, so further bits have no
  // effect.
  for (const auto& rule : kRules) {
    if (!(flags & rule.bit)) continue;
    // A negative sum, such as the -1 that SLGscore stores for a record with equal input bounds,
    // fails the rule before the rolls are read.
    if (SLGoutGet(rule.slot, OUT_KEY) == 0 || SLGoutGet(rule.slot, OUT_SUM) < 0) return false;
    const int32_t sum = (SLGoutGet(rule.slot, OUT_ROLLS) >> 4) & 0xFF;
    return rule.high ? sum >= 40 : sum <= 10;
  }
  return true;
}

// ((ref - v) * 10000) / ref, or 10000 when ref is below 1.
int32_t percentOf(int32_t v, int32_t ref) {
  if (ref < 1) return 10000;
  // The missing part in 1/10000: v = 150 of ref = 200 gives 2500, and a v above ref gives a
  // negative result.
  return SLGwrap((int64_t{ref} - v) * 10000 / ref);
}

// How many of the 32 records that binding 6 lists cost more than the money.
int32_t unaffordable(int64_t money) {
  int32_t n = 0;
  for (int j = 0; j < 32; ++j) {
    const int32_t i = SLGBindings[6] < 1 ? 0 : SLGvarGet(int64_t{SLGBindings[6]} + j);
    if (i < 0 || i >= SLGCount) continue;
    const int64_t cost = SLGword(SLGRecords[i], SLG_COST);
    // Each cost is held against the full money, not against what earlier entries leave. The factor
    // 10 matches SLGapply, which applies a negative effect tenfold, so -30 needs 300.
    if (cost < 0 && money + cost * 10 < 0) ++n;
  }
  return n;
}

// Condition i looks at the variable that effect i changes in SLGapply, unless a record flag
// selects another reading. Only 13 and 14 use b, the block of the record's kind; 0 to 12 come from
// slot 2.
int32_t conditionValue(int i, SLGRecord& r, int32_t b) {
  const uint32_t flags = static_cast<uint32_t>(SLGword(r, SLG_FLAGS));
  const int32_t b2 = SLGinputBlock(2);
  if (i < 8) return SLGblockGet(b2, i);
  if (i == 8) return SLGblockGet(SLGSlots[2][2], (flags & SLGF_ALTREG8) ? 4 : 0);
  if (i < 13) return SLGblockGet(SLGSlots[2][3], i - 9);
  if (i == 13) {
    const int32_t v = SLGblockGet(b, 8);
    return (flags & SLGF_PROP13) ? percentOf(v, SLGblockGet(b, 1)) : v;
  }
  if (i == 14) {
    const int32_t v = SLGblockGet(b, 9);
    return (flags & SLGF_PROP14) ? percentOf(v, SLGblockGet(b, 3)) : v;
  }
  const int32_t money = SLGvarGet(SLGContext[1]);
  return (flags & SLGF_AFFORD) ? unaffordable(money) : money;
}

int32_t weightedSum(SLGRecord& r, int32_t b) {
  int64_t sum = 0;
  // Each product is cut to a whole number before it is added: two values of 3 with weight 5000
  // give 1 + 1 = 2, not 3.
  for (int k = 0; k < 8; ++k) sum += int64_t{SLGblockGet(b, k)} * SLGword(r, SLG_WEIGHT + k) / 10000;
  return SLGwrap(sum);
}

// The cubic pull of w toward or away from three quarters of v.
int64_t cubicTerm(int32_t v, int32_t w) {
  if (v == 0) return 0;
  // The term is 0 at w = t. For v = 100, w = 100 gives 1500, w = 50 gives -6000 / 27, cut to -222,
  // and w = 0 gives -6000.
  const double t = 0.75 * v;
  const double q = w >= t ? (w - t) / (0.25 * v) : (t - w) / t;
  const double x = (w >= t ? 1500.0 : -6000.0) * (q * q * q);
  const double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  // Converting NaN or an out-of-range double to an integer is undefined; the negated comparison
  // catches NaN as well as values that are too low.
  if (!(x >= lo)) return std::isnan(x) ? 0 : static_cast<int64_t>(lo);
  return static_cast<int64_t>(std::trunc(std::min(x, hi)));
}

int32_t scoreOf(SLGRecord& r, int32_t kind, int32_t sum) {
  const int32_t b = SLGinputBlock(kind);
  // The input bounds must differ, or the division below has a zero divisor; SLGscore returns
  // earlier when they are equal. Input 1000 to 5000, output 2000 to 8000 and a sum of 3000 give
  // 6000 * 2000 / 4000 + 1000 = 4000.
  const int64_t in0 = SLGword(r, SLG_RANGE), out0 = SLGword(r, SLG_RANGE + 1);
  const int64_t in1 = SLGword(r, SLG_RANGE + 2), out1 = SLGword(r, SLG_RANGE + 3);
  // The low input bound, not the low output bound, is added back.
  const __int128 scaled = static_cast<__int128>(out1 - out0) * (sum - in0) / (in1 - in0);
  int32_t score = SLGwrap(static_cast<int64_t>(scaled) + in0);
  // Elements 1 and 3 are the ceilings to which SLGapply clamps elements 8 and 9, so the term
  // depends on how full the value is. Kind 2 gets both terms.
  if (kind == 1 || kind == 2) score = SLGwrap(score + cubicTerm(SLGblockGet(b, 1), SLGblockGet(b, 8)));
  const int32_t b2 = SLGinputBlock(2);
  if (kind == 2) score = SLGwrap(score + cubicTerm(SLGblockGet(b2, 3), SLGblockGet(b2, 9)));
  if (kind != 2 || SLGContext[2] < 1) return score;
  const uint32_t u = static_cast<uint32_t>(SLGvarGet(SLGContext[2]));
  const bool dated = SLGContext[0] >= 1;
  const int32_t g1 = SLGoutGet(1, OUT_GROUP), g2 = SLGoutGet(2, OUT_GROUP);
  const int64_t cap = SLGword(r, SLG_RANGE + 3);
  const struct {
    bool on;
    int64_t bonus;
  } bonuses[] = {{(u & 0x10000) && (!dated || today() < 360), 1000},
                 {(u & 0x20000) && dated && today() >= 360, 1000},
                 {(u & 0x40000) && g1 != g2, 2500},
                 {(u & 0x80000) && g1 == g2, 4000}};
  // The cap acts only together with a bonus: 9500 plus 1000 under a cap of 10000 becomes 10000,
  // and a score already above the cap drops to it.
  for (const auto& b : bonuses)
    if (b.on) score = SLGwrap(std::min(int64_t{score} + b.bonus, cap));
  return score;
}

// Ten chances against the score: hits, roll sum and the ten 2-bit results.
int32_t rollAgainst(int32_t score) {
  // Indexed by the 2-bit result k, whose high bit marks a hit: a miss adds 0 or 1, a hit 4 or 5.
  // Ten rolls therefore sum to 0 to 50.
  static constexpr uint32_t kSumOf[4] = {0, 1, 4, 5};
  uint32_t hits = 0, sum = 0, results = 0;
  for (int roll = 0; roll < 10; ++roll) {
    // Hit or miss, each round makes two RndNext calls, so the random sequence advances by twenty
    // calls whatever the score.
    const int32_t draw = static_cast<int32_t>(RndNext(10000));
    uint32_t k;
    if (draw < score) {
      ++hits;
      k = 2 + RndNext(2);
    } else {
      k = RndNext(2);
    }
    sum += kSumOf[k];
    results |= k << (12 + 2 * roll);
  }
  // Bits 0 to 3 hold the hits, 4 to 11 the sum and 12 to 31 the results. SLGapply and rollHolds
  // unpack this layout, so it must change in all three places together.
  return static_cast<int32_t>(hits | sum << 4 | results);
}

int32_t nextArg(VMargs* a) {
  int32_t v = -1;
  VMgetInt(a, &v);
  return v;
}

// Walks the records, calling visit(index, kind, mask) for every eligible one
// until it returns false.
template <typename Visit>
void eachEligible(int32_t type, int32_t kind, uint32_t exclude, Visit visit) {
  for (int32_t i = 0; i < SLGCount; ++i) {
    // SLGselect may replace the kind, so each record starts again from the caller's.
    int32_t k = kind;
    const uint32_t mask = SLGselect(i, type, &k);
    if ((mask & exclude) == 0 && !visit(i, k, mask)) return;
  }
}

int32_t pick(VMargs* a) {
  const int32_t slot = nextArg(a), type = nextArg(a), kind = nextArg(a);
  // An omitted operand gives -1, which sets every bit and leaves only records with an empty mask
  // eligible.
  const uint32_t exclude = static_cast<uint32_t>(nextArg(a));
  const int32_t rolls = nextArg(a);
  const int32_t rank = SLGvarGet(SLGBindings[5]);
  int32_t count = 0, result = 0;
  eachEligible(type, kind, exclude, [&](int32_t i, int32_t k, uint32_t mask) {
    // The rank counts eligible records from 0. If fewer exist, the walk ends with result 0.
    if (count++ != rank) return true;
    // A record already in the picked set is not scored and yields 0; the walk does not move on to
    // another.
    if (!SLGbitGet(SLGBindings[3], i)) result = SLGscore(slot, i, k, mask, rolls);
    return false;
  });
  return result;
}

int32_t list(VMargs* a) {
  const int32_t var = nextArg(a), max = nextArg(a), type = nextArg(a), kind = nextArg(a);
  const uint32_t exclude = static_cast<uint32_t>(nextArg(a));
  int32_t count = 0;
  eachEligible(type, kind, exclude, [&](int32_t i, int32_t, uint32_t) {
    // Counting goes on past max, so the result is the total number of eligible records even when
    // the list is cut short.
    if (count < max) SLGblockSet(var, count, i);
    ++count;
    return true;
  });
  // The rest of the max variables, as far as the variables reach.
  if (var >= 1) {
    // Bounds the loop when a script passes a huge max: var = 4990 and max = 32 give last = 10. The
    // filler is -1 because 0 is a valid index.
    const int64_t last = std::min<int64_t>(max, int64_t{5000} - var);
    for (int64_t j = count; j < last; ++j) SLGblockSet(var, j, -1);
  }
  return count;
}

int32_t costs(VMargs* a) {
  const int32_t which = nextArg(a), self = nextArg(a), key1 = nextArg(a), key2 = nextArg(a);
  int32_t candidate = key2;
  if (key1 > 0) {
    candidate = SLGfind(key1, key2);
    // An index equal to the count fails the range check below, so an unknown candidate costs
    // nothing.
    if (candidate < 0) candidate = SLGCount;
  }
  int64_t total = 0, chosen = 0;
  for (int j = 0; j < 6; ++j) {
    const int32_t i = j == self ? candidate : SLGblockGet(SLGBindings[7], j);
    if (i < 0 || i >= SLGCount) continue;
    const int64_t cost = SLGword(SLGRecords[i], SLG_COST);
    // Only a negative last effect is a cost. Values of -20, 5 and -30 total -500, and choosing the
    // third gives -300.
    const int64_t part = cost < 0 ? cost * 10 : 0;
    total += part;
    if (j == which) chosen = part;
  }
  return SLGwrap(which < 0 ? total : chosen);
}
}  // namespace

// Every test runs, and each failure adds its own bit, so a caller can exclude some reasons and
// tolerate others.
uint32_t SLGselect(int32_t index, int32_t type, int32_t* kind) {
  if (index < 0 || index >= SLGCount) return 0x10000000;
  SLGRecord& r = SLGRecords[index];
  const uint32_t flags = static_cast<uint32_t>(SLGword(r, SLG_FLAGS));
  uint32_t mask = 0;
  if ((SLGword(r, SLG_AVAIL) & SLGvarGet(SLGBindings[4])) == 0) mask |= 0x1;
  const uint32_t state = static_cast<uint32_t>(SLGvarGet(SLGBindings[1]));
  const uint32_t required = static_cast<uint32_t>(SLGword(r, SLG_REQUIRED));
  // With required bits 0x6 and state 0x2, the any form passes and the all form fails.
  if ((flags & SLGF_ANYREQUIRED) ? (state & required) == 0 : (state & required) != required) mask |= 0x2;
  if (state & static_cast<uint32_t>(SLGword(r, SLG_EXCLUDED))) mask |= 0x4;
  if (!(flags & SLGF_IGNOREDONE) && isDone(index)) mask |= 0x8;
  // The bit number is taken modulo 32, as the script's own shifts take it.
  const uint32_t typeBit = (static_cast<uint32_t>(type) - 1u) & 31u;
  // Must come before the switch, since it depends on the kind the caller passed in. Type 1 tests
  // bit 0.
  if (*kind > 0 && !((static_cast<uint32_t>(SLGword(r, SLG_TYPEMASK)) >> typeBit) & 1u)) mask |= 0x10;
  switch (SLGword(r, SLG_TYPECODE)) {
    case 1: *kind = 1; break;
    case 2: *kind = 2; break;
    case 4: *kind = 3; break;
    case 8: *kind = 4; break;
    case 16: *kind = 5; break;
    case 32: *kind = 6; break;
    case 64: *kind = 7; break;
    default:
      if (*kind < 0 || *kind > 7) *kind = 0;
  }
  if (!groupHolds(flags, SLGword(r, SLG_GROUP))) mask |= 0x20;
  if (!listHolds(r, SLG_PREREC, keyDone)) mask |= 0x40;
  if (!listHolds(r, SLG_PREFLAG, [](int64_t e) { return flagSet(e - 1); })) mask |= 0x80;
  const int64_t day = today();
  // The end day is exclusive, so a record whose two day words are both 0 always gets this bit.
  if (day < SLGword(r, SLG_DAYFROM) || day >= SLGword(r, SLG_DAYUNTIL)) mask |= 0x100;
  if (!rollHolds(flags)) mask |= 0x1000;
  const int32_t b = SLGinputBlock(*kind);
  for (int i = 0; i < 16; ++i) {
    const int32_t v = conditionValue(i, r, b);
    const int32_t lo = SLGword(r, SLG_CONDMIN + i), hi = SLGword(r, SLG_CONDMAX + i);
    // A bound of 0 means no bound. Conditions 0 to 15 take bits 15 to 30, just below the verdict
    // in bit 31.
    if ((lo != 0 && v < lo) || (hi != 0 && v > hi)) mask |= 0x8000u << i;
  }
  const int32_t in0 = SLGword(r, SLG_RANGE), in1 = SLGword(r, SLG_RANGE + 2);
  if (in0 != in1) {
    const int32_t sum = weightedSum(r, b);
    if (sum < in0 || sum > in1) mask |= 0x200;
  }
  // Must stay last, as it sums up all other bits. A mask of 0x4 becomes 0x80000004, but stays 0x4
  // with SLGF_INVERT, which instead sets bit 31 on an empty mask.
  if ((mask != 0) != ((flags & SLGF_INVERT) != 0)) mask |= 0x80000000u;
  return mask;
}

int SLGscore(int32_t slot, int32_t index, int32_t kind, uint32_t mask, int32_t rolls) {
  if (slot < 0 || slot > 7 || index < 0 || index >= SLGCount) return 0;
  SLGRecord& r = SLGRecords[index];
  const uint32_t flags = static_cast<uint32_t>(SLGword(r, SLG_FLAGS));
  SLGoutSet(slot, OUT_INDEX, index);
  SLGoutSet(slot, OUT_MASK, static_cast<int32_t>(mask));
  SLGoutSet(slot, OUT_KEY, (flags & SLGF_POSKEY) ? r.key1 : SLGwrap(-int64_t{r.key1}));
  SLGoutSet(slot, OUT_KEY2, r.key2);
  SLGoutSet(slot, OUT_FLAGS, static_cast<int32_t>(flags));
  SLGoutSet(slot, OUT_KIND, kind);
  // Stored before scoreOf runs, so when the slot is 1 or 2 the group bonuses already compare this
  // record's group.
  SLGoutSet(slot, OUT_GROUP, SLGword(r, SLG_GROUP));
  if (SLGword(r, SLG_RANGE) == SLGword(r, SLG_RANGE + 2)) {
    for (int k : {OUT_SUM, OUT_SCORE, OUT_ROLLS}) SLGoutSet(slot, k, -1);
    return 1;
  }
  const int32_t sum = weightedSum(r, SLGinputBlock(kind));
  SLGoutSet(slot, OUT_SUM, sum);
  const int32_t score = scoreOf(r, kind, sum);
  SLGoutSet(slot, OUT_SCORE, score);
  // The draws happen even when the slot has no output variables.
  if (rolls != 0) SLGoutSet(slot, OUT_ROLLS, rollAgainst(score));
  return 1;
}

int32_t SLGcmdSelect(int32_t sub, VMargs* a) {
  switch (sub) {
    case 48:
    case 49: {
      const int32_t slot = nextArg(a);
      int32_t index = nextArg(a);
      if (sub == 49) {
        const int32_t key2 = nextArg(a);
        index = SLGfind(index, key2);
      }
      const int32_t type = nextArg(a);
      int32_t kind = nextArg(a);
      const int32_t rolls = nextArg(a);
      // Returned before scoring, so the slot keeps its earlier outputs.
      if (sub == 49 && index < 0) return static_cast<int32_t>(0x82000000u);
      const uint32_t mask = SLGselect(index, type, &kind);
      // The record is scored whatever the mask says; the script judges availability from the
      // returned value.
      SLGscore(slot, index, kind, mask, rolls);
      return static_cast<int32_t>(mask);
    }
    case 64: return pick(a);
    case 65: return list(a);
    case 66: return costs(a);
    default: return -1;
  }
}
