// Effects of a scored record on the player's values.
#include <gtest/gtest.h>

#include "slg_helpers.h"

namespace {
using SlgApply = SlgFixture;

// These are indices into GlobalVars, spaced so that the blocks stay apart: a done set of 32 words
// from 210 ends at 241, before the picked set at 250.
constexpr int32_t kState = 200, kDone = 210, kPicked = 250, kAvail = 290;
constexpr int32_t kDate = 350, kMoney = 353, kRules = 360;
// Effects 0 to 7 change the words from kIn2, effect 8 changes kReg8, and effects 9 to 12 change
// the words from kReg9. The reserves of effects 13 and 14 lie in the block at kIn0.
constexpr int32_t kOut0 = 400, kOut2 = 440, kIn0 = 500, kIn2 = 540, kReg8 = 560, kReg9 = 570;
// Bit 31 of F takes the hits and roll sum from the slot; without it ten hits are assumed.
constexpr uint32_t kUseRolls = 0x80000000u;

// Record 0 scored into slot 0 with kind 0, `hits` hits and roll sum `sum`.
SLGRecord& Scored(int32_t hits, int32_t sum) {
  // The binding comes first because SlgRun reads its result from kResultVar, which receives
  // nothing until it is bound.
  SlgBind(kState, kDone, kPicked, kAvail);
  SlgRun({2, kDate, kMoney, kRules});
  SlgRun({3, 0, kOut0, kIn0});
  SlgRun({3, 2, kOut2, kIn2, kReg8, kReg9});
  SlgAddRecord(1);
  GlobalVars[kOut0] = 0;
  GlobalVars[kOut0 + 5] = 0;
  // The low four bits hold the hits and the roll sum starts at bit 4: ten hits with sum 30 are 10
  // + 480 = 490.
  GlobalVars[kOut0 + 9] = hits | sum << 4;
  return SLGRecords[0];
}

// Makes the halving condition hold.
void Halve(SLGRecord& r) {
  // These three values are only part of the condition; the roll sum given to Scored decides the
  // rest.
  SLGword(r, SLG_FREE + 2) = 1;
  GlobalVars[kOut2 + 2] = -1;
  GlobalVars[kOut2 + 7] = 0;
}

int32_t Apply(uint32_t f, int32_t slot = 0) { return SlgRun({80, slot, static_cast<int32_t>(f)}); }

// For effects 0 to 7 a hit adds the full value and a miss a quarter rounded up: 20 with four hits
// gives 4 * 20 + 6 * 5 = 110. With Halve and a roll sum of 10 a miss gives 10 instead of 5, but at
// 11 it does not. Negative values count tenfold whatever the hits: -3 takes 30.
TEST_F(SlgApply, AmountsByHitsRollsAndRules) {
  const struct {
    const char* what;
    int effect;
    int32_t e, hits, sum;
    bool halve;
    // Rule bits stop losses of single effects: 0x100 stops effect 1 and 0x800 effect 7, while
    // effect 4 ignores 0x800.
    uint32_t rules;
    int32_t before, after;
  } rows[] = {
      {"ten hits", 0, 20, 10, 30, false, 0, 100, 300},
      {"no hits", 0, 20, 0, 30, false, 0, 100, 150},
      {"halved base, low roll sum", 0, 20, 0, 10, true, 0, 100, 200},
      {"halved base needs the low roll sum", 0, 20, 0, 11, true, 0, 100, 150},
      {"some hits", 2, 20, 4, 30, false, 0, 100, 100 + 5 * 6 + 20 * 4},
      {"negative", 1, -3, 7, 30, false, 0, 100, 70},
      {"negative stopped", 1, -3, 7, 30, false, 0x100, 100, 100},
      {"other rule bit", 4, -3, 7, 30, false, 0x800, 100, 70},
      {"rule of effect 7", 7, -3, 7, 30, false, 0x800, 100, 100},
      {"upper clamp", 0, 5, 10, 30, false, 0, 9990, 10000},
      {"lower clamp at 1", 0, -3, 10, 30, false, 0, 5, 1},
      {"hit-scaled", 8, 7, 3, 30, false, 0, 0, 21},
      {"hit-scaled negative, no rule", 8, -7, 3, 30, false, 0xF00, 100, 30},
      {"hit-scaled to 0", 8, -70, 3, 30, false, 0, 100, 0},
      {"register block", 11, 20, 10, 30, false, 0xF00, 9000, 9200},
      {"register block to 0", 12, -20, 10, 30, false, 0xF00, 100, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts from empty tables; otherwise the same key would find the earlier record with
    // its effect words still set.
    SetUp();
    SLGRecord& r = Scored(row.hits, row.sum);
    if (row.halve) Halve(r);
    SLGword(r, SLG_EFFECT + row.effect) = row.e;
    GlobalVars[kRules] = static_cast<int32_t>(row.rules);
    const int32_t target = row.effect < 8 ? kIn2 + row.effect : row.effect == 8 ? kReg8 : kReg9 + row.effect - 9;
    GlobalVars[target] = row.before;
    // The call gives -1 whether or not anything changed, so the variable checked next is the real
    // evidence.
    EXPECT_EQ(Apply(kUseRolls | 1u << row.effect), -1);
    EXPECT_EQ(GlobalVars[target], row.after);
  }
}

TEST_F(SlgApply, WithoutRollBitEveryRollHits) {
  SLGRecord& r = Scored(0, 0);
  Halve(r);  // a roll sum of 50 never halves
  SLGword(r, SLG_EFFECT) = 20;
  GlobalVars[kIn2] = 100;
  // The slot says no hits and sum 0, which with the roll bit would give 10 * 10 = 100. Without it
  // ten hits count, so 100 becomes 300.
  Apply(0x1);
  EXPECT_EQ(GlobalVars[kIn2], 300);
  // Effects whose F bit is clear, or whose value is 0, do nothing.
  GlobalVars[kIn2 + 1] = 100;
  SLGword(r, SLG_EFFECT + 1) = 20;
  Apply(0x4);
  EXPECT_EQ(GlobalVars[kIn2], 300);
  EXPECT_EQ(GlobalVars[kIn2 + 1], 100);
  EXPECT_EQ(GlobalVars[kIn2 + 2], 0);
}

TEST_F(SlgApply, MoneyIsHitScaledAndNeverNegative) {
  SLGRecord& r = Scored(3, 30);
  SLGword(r, SLG_COST) = -100;
  GlobalVars[kMoney] = 600;
  // A negative cost counts tenfold despite the three hits: 600 - 1000 stops at 0, where three hits
  // alone would leave 300.
  Apply(kUseRolls | 0x8000);
  EXPECT_EQ(GlobalVars[kMoney], 0);
  SLGword(r, SLG_COST) = 400000;
  GlobalVars[kMoney] = 5;
  // A gain goes by the hits: 5 + 3 * 400000 passes the upper limit and is held at 999999.
  Apply(kUseRolls | 0x8000);
  EXPECT_EQ(GlobalVars[kMoney], 999999);
  // With flag bit 2 the cost is only counted, never paid.
  SLGword(r, SLG_FLAGS) = 0x4;
  SLGword(r, SLG_COST) = -100;
  Apply(kUseRolls | 0x8000);
  EXPECT_EQ(GlobalVars[kMoney], 999999);
}

// A plain loss of -4 takes 40. Under Halve it takes 20 at roll sum 40 but 80 at roll sum 10.
TEST_F(SlgApply, ReservesPlainAndProportional) {
  const struct {
    const char* what;
    int effect;
    int32_t e, sum;
    // The proportional form turns the sign round and takes thousandths of the reference: -3 of
    // 5000 adds 15, and 3 takes 15 away. For 333 the share is 0.999, which rounds up to 1 for a
    // negative value and down to 0 for a positive one.
    bool halve, proportional;
    int32_t ref, before, after;
  } rows[] = {
      {"negative", 13, -4, 30, false, false, 1000, 500, 460},
      {"negative, halved, high sum", 13, -4, 40, true, false, 1000, 500, 480},
      {"negative, halved, low sum", 14, -4, 10, true, false, 1000, 500, 420},
      {"positive is standard", 13, 20, 30, false, false, 1000, 500, 700},
      {"clamped to the reference", 14, 20, 30, false, false, 600, 500, 600},
      {"clamped at 0", 13, -80, 30, false, false, 1000, 500, 0},
      {"proportional negative rounds up", 13, -3, 30, false, true, 333, 100, 101},
      {"proportional negative", 14, -3, 30, false, true, 5000, 100, 115},
      {"proportional positive truncates", 13, 3, 30, false, true, 333, 100, 100},
      {"proportional positive", 14, 3, 30, false, true, 5000, 100, 85},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SetUp();
    SLGRecord& r = Scored(10, row.sum);
    if (row.halve) Halve(r);
    SLGword(r, SLG_EFFECT + row.effect) = row.e;
    if (row.proportional) SLGword(r, SLG_FLAGS) = row.effect == 13 ? 0x1 : 0x2;
    const int32_t target = kIn0 + (row.effect == 13 ? 8 : 9);
    // Words 1 and 3 of the block are the references, and so upper limits, of the reserves in words
    // 8 and 9.
    GlobalVars[kIn0 + (row.effect == 13 ? 1 : 3)] = row.ref;
    GlobalVars[target] = row.before;
    Apply(kUseRolls | 1u << row.effect);
    EXPECT_EQ(GlobalVars[target], row.after);
  }
}

// The value keeps its ratio to the base: 50 of 100 becomes 100 of 200. The ratio uses the new base
// before its own clamp, so 900 * 11000 / 9000 gives 1100 although the base stops at 10000.
TEST_F(SlgApply, RescalingFollowsEffectsOneAndThree) {
  const struct {
    const char* what;
    uint32_t f;
    int32_t old, e, value, after, rescaled;
  } rows[] = {
      {"scaled with its base", 0x2002, 100, 10, 50, 200, 100},
      {"clamped to the new base", 0x2002, 100, 10, 400, 200, 200},
      {"without F bit 13", 0x2, 100, 10, 50, 200, 50},
      {"old base 0 keeps the value", 0x2002, 0, 10, 50, 100, 50},
      {"old base 0, value clamped", 0x2002, 0, 10, 500, 100, 100},
      {"unclamped new base scales", 0x2002, 9000, 200, 900, 10000, 1100},
      {"effect 3 and value 9", 0x4008, 100, -5, 80, 50, 40},
      {"effect value 0: no rescaling", 0x2002, 100, 0, 400, 100, 400},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SetUp();
    SLGRecord& r = Scored(10, 30);
    // F bit 1 pairs with bit 13 and bit 3 with bit 14. Effects 13 and 14 are 0 here, so those two
    // bits do nothing but the rescaling.
    const bool three = row.f & 0x8;
    SLGword(r, SLG_EFFECT + (three ? 3 : 1)) = row.e;
    GlobalVars[kIn2 + (three ? 3 : 1)] = row.old;
    GlobalVars[kIn2 + (three ? 9 : 8)] = row.value;
    Apply(kUseRolls | row.f);
    EXPECT_EQ(GlobalVars[kIn2 + (three ? 3 : 1)], row.after);
    EXPECT_EQ(GlobalVars[kIn2 + (three ? 9 : 8)], row.rescaled);
  }
}

TEST_F(SlgApply, DonePickedAndStateBits) {
  SLGRecord& r = Scored(10, 30);
  SLGword(r, SLG_EFFECT) = 20;
  GlobalVars[kIn2] = 100;
  Apply(0x10000);  // only marks the record done
  EXPECT_EQ(GlobalVars[kDone], 1);
  EXPECT_EQ(GlobalVars[kPicked], 0);
  EXPECT_EQ(GlobalVars[kIn2], 100);
  Apply(0x20000);
  EXPECT_EQ(GlobalVars[kPicked], 1);
  GlobalVars[kState] = 0x1;
  GlobalVars[kAvail] = 0x6;
  Apply(0x40000);
  EXPECT_EQ(GlobalVars[kState], 0x7);
  // Bits 24 to 30 of F enter the state word at the same places, while bits 18 and 19 leave no mark
  // of their own there.
  Apply(0x7F0C0000u);
  EXPECT_EQ(static_cast<uint32_t>(GlobalVars[kState]), 0x7F000007u);
  // Record 33 marks bit 1 of the second word.
  for (int k = 2; k <= 34; ++k) SlgAddRecord(k);
  // Keys 2 to 34 filled indices 1 to 33, and 33 = 32 + 1 falls on bit 1 of the second word.
  GlobalVars[kOut0] = 33;
  Apply(0x30000);
  EXPECT_EQ(GlobalVars[kDone + 1], 2);
  EXPECT_EQ(GlobalVars[kPicked + 1], 2);
}

TEST_F(SlgApply, NothingWithoutAScoredRecordOrOutsideTheVariables) {
  SLGRecord& r = Scored(10, 30);
  SLGword(r, SLG_EFFECT) = 20;
  GlobalVars[kIn2] = 100;
  // Only index 0 exists, so these are below the table, just past the count and far beyond it.
  for (int32_t index : {-1, 1, 5000}) {
    GlobalVars[kOut0] = index;
    EXPECT_EQ(Apply(0x10001), -1);
    EXPECT_EQ(GlobalVars[kIn2], 100);
    EXPECT_EQ(GlobalVars[kDone], 0);
  }
  EXPECT_EQ(Apply(0x10001, 8), -1);
  EXPECT_EQ(Apply(0x10001, -1), -1);
  EXPECT_EQ(GlobalVars[kDone], 0);
  // Sets and blocks that run past the last variable.
  for (int k = 2; k <= 1000; ++k) SlgAddRecord(k);
  SlgBind(4990, 4995, 4999, 4998);
  SlgRun({3, 0, 4995, 4999});
  SlgRun({3, 2, 4996, 4998, 4999, 4997});
  GlobalVars[4995] = 999;  // slot 0's record index
  GlobalVars[5000 - 1] = 0;
  // Effect 12 would change 4997 + 3 = 5000, the first index past the variables, and effect 7 would
  // change 4998 + 7 = 5005.
  SLGword(SLGRecords[999], SLG_EFFECT + 12) = 5;
  SLGword(SLGRecords[999], SLG_EFFECT + 7) = 5;
  // This sets each F bit except the roll bit, so every kind of write is tried at once. The done
  // bit of record 999 would lie in word 31 of its set, at 5026, so variable 4995 must keep the
  // record index.
  Apply(0x7FFFFFFF);
  EXPECT_EQ(GlobalVars[4995], 999);
}
}  // namespace
