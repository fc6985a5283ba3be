// Availability reasons, scores with their rolls, and the pick, list and cost
// sub-codes.
#include <gtest/gtest.h>

#include <functional>

#include "script/random.h"
#include "slg_helpers.h"

namespace {
using SlgSelect = SlgFixture;
using SlgScore = SlgFixture;
using SlgPick = SlgFixture;

// Variables of these tests.
constexpr int32_t kState = 200, kDone = 210, kPicked = 250, kAvail = 290, kRank = 291;
// SlgRun({3, ...}) ties kOut0 to kOut2 and kIn0 to kIn2 to slots 0 to 2. The tests touch output
// words 0 to 9 and input words 0 to 8 or 9, and kList6 gets 32 words, so keep those gaps when
// moving a base.
constexpr int32_t kList6 = 300, kList7 = 340, kDate = 350, kMoney = 353, kFlags = 360;
constexpr int32_t kOut0 = 400, kOut1 = 420, kOut2 = 440, kIn0 = 500, kIn1 = 520, kIn2 = 540;
constexpr int32_t kReg8 = 560, kReg9 = 570;

// Gives the bindings, the three slots, and a day and availability that a fresh record passes. In
// tests that call SetUp() in a loop it must run after SetUp(), since it writes the variables the
// record is tested against.
void Wire() {
  SlgBind(kState, kDone, kPicked, kAvail, kRank, kList6, kList7);
  SlgRun({2, kDate, kMoney, kFlags});
  SlgRun({3, 0, kOut0, kIn0});
  SlgRun({3, 1, kOut1, kIn1});
  // Slot 2 alone gets two extra blocks; conditions 8 and 12 read them, at kReg8 and kReg9 + 3.
  SlgRun({3, 2, kOut2, kIn2, kReg8, kReg9});
  GlobalVars[kAvail] = 1;
  GlobalVars[kDate + 2] = 5;  // day 5
}

// SLGPrmCtrl 48 into slot 0.
int32_t Test48(int32_t index, int32_t type = 0, int32_t kind = 0, int32_t rolls = 0) {
  // The result is the reasons word, the same value that lands in word 1 of slot 0's outputs. With
  // rolls at 0 the random state does not move.
  return SlgRun({48, 0, index, type, kind, rolls});
}

// Each row changes one thing on a fresh, available record, so an unexpected bit points at the rule
// that row touches.
TEST_F(SlgSelect, EachReasonHasItsBit) {
  struct Row {
    const char* what;
    std::function<void(SLGRecord&)> change;
    // Without bit 31: the loop adds it when there is a reason, and expects it gone once the
    // record's own flag bit 31 is set.
    uint32_t reasons;
  };
  const Row rows[] = {
      {"available", [](SLGRecord&) {}, 0},
      {"availability", [](SLGRecord& r) { SLGword(r, SLG_AVAIL) = 2; }, 0x1},
      {"required", [](SLGRecord& r) { SLGword(r, SLG_REQUIRED) = 3; GlobalVars[kState] = 1; }, 0x2},
      {"required all present", [](SLGRecord& r) { SLGword(r, SLG_REQUIRED) = 3; GlobalVars[kState] = 7; }, 0},
      {"required any", [](SLGRecord& r) {
         // Bits 0 and 1 are wanted and the state has bit 1. With flag 0x10000000 one match is
         // enough; the plain rule above needs them all.
         SLGword(r, SLG_REQUIRED) = 3;
         SLGword(r, SLG_FLAGS) = 0x10000000;
         GlobalVars[kState] = 2;
       }, 0},
      {"required any of none", [](SLGRecord& r) { SLGword(r, SLG_FLAGS) = 0x10000000; GlobalVars[kState] = -1; }, 0x2},
      {"excluded", [](SLGRecord& r) { SLGword(r, SLG_EXCLUDED) = 6; GlobalVars[kState] = 4; }, 0x4},
      {"done", [](SLGRecord&) { GlobalVars[kDone] = 1; }, 0x8},
      {"done ignored", [](SLGRecord& r) { GlobalVars[kDone] = 1; SLGword(r, SLG_FLAGS) = 0x400; }, 0},
      {"group pairing", [](SLGRecord& r) { SLGword(r, SLG_FLAGS) = 0x10000; }, 0x20},
      {"group pairing equal", [](SLGRecord& r) {
         // Word 6 of an output block is the group. Equal groups in slots 1 and 2 pass, yet the row
         // before fails with neither group written, so unset groups do not count as a pair.
         SLGword(r, SLG_FLAGS) = 0x10000;
         GlobalVars[kOut1 + 6] = GlobalVars[kOut2 + 6] = 3;
       }, 0},
      {"group pairing other group", [](SLGRecord& r) {
         // The slots hold groups 2 and 3 and the record has 4, so it matches neither.
         SLGword(r, SLG_FLAGS) = 0x20000;
         SLGword(r, SLG_GROUP) = 4;
         GlobalVars[kOut1 + 6] = 2;
         GlobalVars[kOut2 + 6] = 3;
       }, 0x20},
      {"group pairing slot 1", [](SLGRecord& r) {
         SLGword(r, SLG_FLAGS) = 0x40000;
         SLGword(r, SLG_GROUP) = 2;
         GlobalVars[kOut1 + 6] = 2;
       }, 0},
      {"prerequisite record", [](SLGRecord& r) { SLGword(r, SLG_PREREC) = 9; }, 0x40},
      {"prerequisite record done", [](SLGRecord& r) {
         // SLG_PREREC holds a record's key, while the done bits go by index. Key 9 is added
         // second, so its index is 1 and its bit is 2. Bit 0 must stay clear, or the tested record
         // itself would report 0x8.
         SLGword(r, SLG_PREREC) = 9;
         SlgAddRecord(9);
         GlobalVars[kDone] = 2;
       }, 0},
      {"prerequisite records not all done", [](SLGRecord& r) {
         // Key 9 has index 1 and is done; key 8 has index 2, whose bit 4 is clear, so the pair
         // fails.
         SLGword(r, SLG_PREREC) = 9;
         SLGword(r, SLG_PREREC + 1) = 8;
         SlgAddRecord(9);
         SlgAddRecord(8);
         GlobalVars[kDone] = 2;
       }, 0x40},
      {"prerequisite any record", [](SLGRecord& r) {
         // Negative keys ask for any one of the records. Key 8 does not exist here, but key 9 is
         // done and that suffices.
         SLGword(r, SLG_PREREC) = -8;
         SLGword(r, SLG_PREREC + 1) = -9;
         SlgAddRecord(9);
         GlobalVars[kDone] = 2;
       }, 0},
      {"prerequisite flag", [](SLGRecord& r) { SLGword(r, SLG_PREFLAG) = 1; SLGword(r, SLG_PREFLAG + 1) = 34; GlobalVars[kFlags] = 1; }, 0x80},
      {"prerequisite flags set", [](SLGRecord& r) {
         // Flags count from 1, with 32 to a word: flag 1 is bit 0 of the first word, and flag 34
         // is bit 1 of the second, hence the value 2 there.
         SLGword(r, SLG_PREFLAG) = 1;
         SLGword(r, SLG_PREFLAG + 1) = 34;
         GlobalVars[kFlags] = 1;
         GlobalVars[kFlags + 1] = 2;
       }, 0},
      {"prerequisite any flag", [](SLGRecord& r) { SLGword(r, SLG_PREFLAG) = -3; SLGword(r, SLG_PREFLAG + 1) = -1; GlobalVars[kFlags] = 1; }, 0},
      {"before its days", [](SLGRecord& r) { SLGword(r, SLG_DAYFROM) = 6; }, 0x100},
      {"after its days", [](SLGRecord& r) { SLGword(r, SLG_DAYUNTIL) = 5; }, 0x100},
      {"weighted sum outside", [](SLGRecord& r) {
         // Weight 10000 stands for 1, so the sum is 50 * 10000 / 10000 = 50, above the upper input
         // bound of 40.
         SLGword(r, SLG_RANGE + 2) = 40;
         SLGword(r, SLG_WEIGHT) = 10000;
         GlobalVars[kIn0] = 50;
       }, 0x200},
      {"roll rule", [](SLGRecord& r) { SLGword(r, SLG_FLAGS) = 0x100000; }, 0x1000},
      {"roll rule met", [](SLGRecord& r) {
         // This rule reads slot 2's outputs: the signed key in word 2 and the roll word in word 9,
         // whose roll sum starts at bit 4, so 10 << 4 is a sum of 10.
         SLGword(r, SLG_FLAGS) = 0x200000;
         GlobalVars[kOut2 + 2] = -3;
         GlobalVars[kOut2 + 9] = 10 << 4;
       }, 0},
      {"condition 0", [](SLGRecord& r) { SLGword(r, SLG_CONDMIN) = 10; GlobalVars[kIn2] = 9; }, 0x8000},
      {"condition 7", [](SLGRecord& r) { SLGword(r, SLG_CONDMAX + 7) = 10; GlobalVars[kIn2 + 7] = 11; }, 0x8000u << 7},
      {"condition 8", [](SLGRecord& r) { SLGword(r, SLG_CONDMIN + 8) = 10; GlobalVars[kReg8] = 9; }, 0x8000u << 8},
      {"condition 8 alternative", [](SLGRecord& r) {
         // The first value, 9, misses the minimum of 10; flag 0x8 lets the alternative four words
         // on, which is 10, meet it.
         SLGword(r, SLG_CONDMIN + 8) = 10;
         SLGword(r, SLG_FLAGS) = 0x8;
         GlobalVars[kReg8] = 9;
         GlobalVars[kReg8 + 4] = 10;
       }, 0},
      {"condition 12", [](SLGRecord& r) { SLGword(r, SLG_CONDMAX + 12) = 10; GlobalVars[kReg9 + 3] = 11; }, 0x8000u << 12},
      {"condition 13", [](SLGRecord& r) { SLGword(r, SLG_CONDMIN + 13) = 10; GlobalVars[kIn0 + 8] = 9; }, 0x8000u << 13},
      {"condition 13 percentage", [](SLGRecord& r) {
         SLGword(r, SLG_CONDMAX + 13) = 7400;
         SLGword(r, SLG_FLAGS) = 0x1;
         GlobalVars[kIn0 + 1] = 200;
         GlobalVars[kIn0 + 8] = 50;  // (200 - 50) * 10000 / 200 = 7500
       }, 0x8000u << 13},
      {"condition 14 percentage without a reference", [](SLGRecord& r) {
         // No input is set, so there is no reference to divide by, and the condition has to fail
         // without a division by zero.
         SLGword(r, SLG_CONDMAX + 14) = 9999;
         SLGword(r, SLG_FLAGS) = 0x2;
       }, 0x8000u << 14},
      {"condition 15 money", [](SLGRecord& r) { SLGword(r, SLG_CONDMIN + 15) = 100; GlobalVars[kMoney] = 99; }, 0x8000u << 15},
      {"condition 15 affordability", [](SLGRecord& r) {
         // A cost of -50 counts as 500, so the two entries of record 0 come to 1000 against 999
         // and still pass a maximum of 1. The next row, at 2000 each, does not.
         SLGword(r, SLG_CONDMAX + 15) = 1;
         SLGword(r, SLG_FLAGS) = 0x4;
         SLGword(r, SLG_COST) = -50;  // 500 each, against 999
         GlobalVars[kMoney] = 999;
         for (int j = 0; j < 32; ++j) GlobalVars[kList6 + j] = j < 2 ? 0 : -1;
       }, 0},
      {"condition 15 affordability over", [](SLGRecord& r) {
         SLGword(r, SLG_CONDMAX + 15) = 1;
         SLGword(r, SLG_FLAGS) = 0x4;
         SLGword(r, SLG_COST) = -200;
         GlobalVars[kMoney] = 999;
         for (int j = 0; j < 32; ++j) GlobalVars[kList6 + j] = j < 2 ? 0 : -1;
       }, 0x8000u << 15},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The fixture must start over for each row, or records, done bits and flags set by one row
    // would leak into the next.
    SetUp();
    Wire();
    const int32_t i = SlgAddRecord(1);
    row.change(SLGRecords[i]);
    const uint32_t want = row.reasons ? row.reasons | 0x80000000u : 0;
    EXPECT_EQ(static_cast<uint32_t>(Test48(i)), want);
    EXPECT_EQ(static_cast<uint32_t>(GlobalVars[kOut0 + 1]), want);
    // Flag bit 31 inverts the verdict.
    SLGword(SLGRecords[i], SLG_FLAGS) |= static_cast<int32_t>(0x80000000u);
    // Inverting flips bit 31 and leaves the reason bits: 0x80000002 becomes 0x2, and a record
    // without reasons gets 0x80000000.
    EXPECT_EQ(static_cast<uint32_t>(Test48(i)), row.reasons ? row.reasons : 0x80000000u);
  }
}

TEST_F(SlgSelect, TypesAndKinds) {
  Wire();
  const int32_t i = SlgAddRecord(1);
  SLGRecord& r = SLGRecords[i];
  SLGword(r, SLG_TYPEMASK) = 0x1;
  EXPECT_EQ(Test48(i, 1, 1), 0);
  EXPECT_EQ(Test48(i, 33, 1), 0);  // bit (33 - 1) AND 31 = 0
  EXPECT_EQ(static_cast<uint32_t>(Test48(i, 0, 1)), 0x80000010u);  // bit 31
  EXPECT_EQ(Test48(i, 2, 0), 0);  // no type test for kind 0
  // With bit 31 alone in the mask, type 0 now passes, as (0 - 1) AND 31 is 31.
  SLGword(r, SLG_TYPEMASK) = static_cast<int32_t>(0x80000000u);
  EXPECT_EQ(Test48(i, 0, 1), 0);
  // The kind from the type code, or the kind passed in.
  const struct {
    int32_t code, kindIn, kindOut;
  } kinds[] = {{1, 0, 1}, {2, 0, 2}, {4, 0, 3}, {8, 0, 4}, {16, 0, 5}, {32, 0, 6}, {64, 0, 7},
               {3, 5, 5}, {0, 7, 7}, {0, 8, 0}, {128, -1, 0}};
  // All types are allowed, so the loop looks at the kind alone. A type code with exactly one of
  // bits 0 to 6 set decides the kind (4 is bit 2, so kind 3); other codes, such as 3 or 128, leave
  // it to the kind passed in, which becomes 0 outside 0 to 7.
  SLGword(r, SLG_TYPEMASK) = -1;
  for (const auto& k : kinds) {
    SLGword(r, SLG_TYPECODE) = k.code;
    Test48(i, 1, k.kindIn);
    EXPECT_EQ(GlobalVars[kOut0 + 5], k.kindOut) << k.code << " " << k.kindIn;
  }
}

TEST_F(SlgSelect, MissingRecords) {
  Wire();
  SlgAddRecord(1);
  GlobalVars[kOut0] = 77;
  EXPECT_EQ(Test48(1), 0x10000000);
  EXPECT_EQ(Test48(-1), 0x10000000);
  EXPECT_EQ(GlobalVars[kOut0], 77);  // nothing scored
  // Sub-code 49 looks a record up by a pair of keys. Key 1 exists with second key 1, not 2, and a
  // failed lookup has its own code, unlike the 0x10000000 of a bad index.
  EXPECT_EQ(static_cast<uint32_t>(SlgRun({49, 0, 1, 2, 0, 0, 0})), 0x82000000u);
  EXPECT_EQ(SlgRun({49, 0, 1, 1, 0, 0, 0}), 0);
}

// The generator as the engine documents it, to predict the rolls.
uint32_t ModelNext(uint32_t& s, uint32_t n) {
  // The mixed word is written back as the next state, so s must pass through all five steps; the
  // result comes from its upper 16 bits.
  s = s * 1103515245u + 12345u;
  s ^= s >> 11;
  s ^= (s << 7) & 0x9D2C5680u;
  s ^= (s << 15) & 0xEFC60000u;
  s ^= s >> 18;
  return (s >> 16) % n;
}

// Takes the state by value, so the caller can still compare it with RndState afterwards.
int32_t ModelRolls(uint32_t state, int32_t score) {
  uint32_t hits = 0, sum = 0, word = 0;
  for (int roll = 0; roll < 10; ++roll) {
    // Draws run from 0 to 9999, so a score of 0 cannot hit and 10000 cannot miss.
    const bool hit = static_cast<int32_t>(ModelNext(state, 10000)) < score;
    // A second draw follows in both cases, so ten rolls take 20 draws. Hits give code 2 or 3,
    // misses 0 or 1.
    const uint32_t k = hit ? 2 + ModelNext(state, 2) : ModelNext(state, 2);
    hits += hit;
    sum += k == 0 ? 0 : k == 1 ? 1 : k == 2 ? 4 : 5;
    // Two bits per roll from bit 12 up; roll 9 ends at bit 31. The sum is at most 10 * 5 = 50,
    // which fits in bits 4 to 9 and stays clear of the codes.
    word |= k << (12 + 2 * roll);
  }
  return static_cast<int32_t>(hits | sum << 4 | word);
}

// A record scored with weight 1 on input 0 of slot 0's block.
int32_t ScoreAt(std::vector<int32_t> range, int32_t sum, int32_t kind = 0) {
  Wire();
  const int32_t i = SlgAddRecord(3);
  for (int k = 0; k < 4; ++k) SLGword(SLGRecords[i], SLG_RANGE + k) = range[k];
  SLGword(SLGRecords[i], SLG_WEIGHT) = 10000;
  SLGword(SLGRecords[i], SLG_TYPECODE) = kind == 1 ? 1 : kind == 2 ? 2 : 0;
  // All three input blocks get the value, so the sum is the same whichever slot's block the kind
  // reads.
  GlobalVars[kIn0] = GlobalVars[kIn1] = GlobalVars[kIn2] = sum;
  Test48(i);
  return GlobalVars[kOut0 + 8];
}

TEST_F(SlgScore, RangeMapAndOutputs) {
  EXPECT_EQ(ScoreAt({0, 0, 100, 5000}, 50), 2500);
  EXPECT_EQ(GlobalVars[kOut0 + 7], 50);
  // The low input bound is added back, not the low output bound.
  EXPECT_EQ(ScoreAt({10, 0, 110, 5000}, 60), 2510);
  // (60 - 10) * (5300 - 300) / (110 - 10) = 2500, plus the low input bound 10. Adding the low
  // output bound would give 2800.
  EXPECT_EQ(ScoreAt({10, 300, 110, 5300}, 60), 2510);
  // The outputs of the record.
  SLGword(SLGRecords[0], SLG_FLAGS) = 0x40;
  SLGword(SLGRecords[0], SLG_GROUP) = 6;
  Test48(0, 0, 0);
  // In order: index, reasons, key, second key, flags, kind and group. Flag 0x40 makes the key 3
  // come out as -3.
  const int32_t want[7] = {0, 0, -3, 1, 0x40, 0, 6};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(GlobalVars[kOut0 + k], want[k]) << k;
  SLGword(SLGRecords[0], SLG_FLAGS) = 0x100;  // the key keeps its sign
  Test48(0);
  EXPECT_EQ(GlobalVars[kOut0 + 2], 3);
  // Equal input bounds: no sum, score or rolls, and no range reason.
  EXPECT_EQ(ScoreAt({100, 0, 100, 5000}, 5000), -1);
  // The sum of 5000 is far outside 100 to 100, yet no 0x200 is reported.
  EXPECT_EQ(GlobalVars[kOut0 + 1], 0);
  EXPECT_EQ(GlobalVars[kOut0 + 7], -1);
  EXPECT_EQ(GlobalVars[kOut0 + 9], -1);
  // Wide values wrap to 32 bits instead of overflowing.
  EXPECT_EQ(ScoreAt({-2000000000, -2000000000, 2000000000, 2000000000}, 2000000000), 2000000000);
}

TEST_F(SlgScore, WeightedSumTruncatesEachTerm) {
  Wire();
  const int32_t i = SlgAddRecord(3);
  SLGRecord& r = SLGRecords[i];
  SLGword(r, SLG_RANGE + 2) = 1000000;
  SLGword(r, SLG_RANGE + 3) = 1000000;
  for (int k = 0; k < 8; ++k) {
    SLGword(r, SLG_WEIGHT + k) = 3333;
    GlobalVars[kIn0 + k] = 5;  // 16665 / 10000 = 1 each
  }
  GlobalVars[kIn0 + 7] = -5;  // -1
  Test48(i);
  // Seven terms of 1 and one of -1. Dividing once at the end would give 99990 / 10000 = 9 instead.
  EXPECT_EQ(GlobalVars[kOut0 + 7], 6);
}

// The rows fit a cubic in p = 100 * w / v around 75. Above it the term is 1500 * ((p - 75) /
// 25)^3, so p = 200 gives 1500 * 5^3; below it, -6000 * ((75 - p) / 75)^3, so p = 50 gives -6000 /
// 27 = -222. A v of 0 adds nothing, nor does kind 0.
TEST_F(SlgScore, CubicTermsOfKindsOneAndTwo) {
  const struct {
    int32_t kind, v, w, score;
  } rows[] = {{1, 100, 100, 1500}, {1, 100, 0, -6000}, {1, 100, 75, 0},   {1, 100, 50, -222},
              {1, 0, 50, 0},       {1, 100, 200, 1500 * 125}, {0, 100, 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.w);
    SetUp();
    Wire();
    const int32_t i = SlgAddRecord(3);
    // The input bounds must differ, or the score would be -1. The weighted sum is 0, which leaves
    // the cubic term as the whole score.
    SLGword(SLGRecords[i], SLG_RANGE + 2) = 100;
    SLGword(SLGRecords[i], SLG_TYPECODE) = row.kind;
    const int32_t block = row.kind == 2 ? kIn2 : kIn1;
    GlobalVars[block + 1] = row.v;
    GlobalVars[block + 8] = row.w;
    Test48(i);
    EXPECT_EQ(GlobalVars[kOut0 + 8], row.score);
  }
  // Kind 2 adds a second term from input 3 and 9 of slot 2's block.
  SetUp();
  Wire();
  const int32_t i = SlgAddRecord(3);
  SLGword(SLGRecords[i], SLG_RANGE + 2) = 100;
  SLGword(SLGRecords[i], SLG_TYPECODE) = 2;
  GlobalVars[kIn2 + 1] = 100;
  GlobalVars[kIn2 + 8] = 100;
  GlobalVars[kIn2 + 3] = 100;
  GlobalVars[kIn2 + 9] = 0;
  Test48(i);
  EXPECT_EQ(GlobalVars[kOut0 + 8], 1500 - 6000);
}

// The rows fix what each rule bit adds to the base of 10: 0x10000 gives 1000 on day 5 and none on
// day 400, 0x20000 gives 1000 on day 400, 0x40000 gives 2500 with group 7 in slot 2, and 0x80000
// gives 4000. All four on day 5 without a group make 10 + 1000 + 4000 = 5010.
TEST_F(SlgScore, BonusesOfKindTwoStopAtTheCap) {
  const struct {
    uint32_t rules;
    int32_t day, g2, cap, sum, score;
  } rows[] = {
      {0x10000, 5, 0, 5000, 10, 1010},      {0x10000, 400, 0, 5000, 10, 10},
      {0x20000, 400, 0, 5000, 10, 1010},    {0x40000, 5, 7, 5000, 10, 2510},
      {0x80000, 5, 0, 5000, 10, 4010},      {0x80000, 5, 0, 3000, 10, 3000},
      {0xF0000, 5, 0, 100000, 10, 5010},    {0x80000, 5, 0, 50, 90, 50},  // already above the cap
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.rules);
    SetUp();
    Wire();
    const int32_t i = SlgAddRecord(3);
    SLGword(SLGRecords[i], SLG_RANGE + 2) = 100;
    SLGword(SLGRecords[i], SLG_RANGE + 3) = row.cap;
    // Keeps day 400 inside the record's days.
    SLGword(SLGRecords[i], SLG_DAYUNTIL) = 100000;
    SLGword(SLGRecords[i], SLG_TYPECODE) = 2;
    SLGword(SLGRecords[i], SLG_WEIGHT) = 10000;
    // The range maps the sum 1:1 when the cap is 100; scale to it.
    SLGword(SLGRecords[i], SLG_RANGE + 2) = row.cap;
    GlobalVars[kIn2] = row.sum;
    GlobalVars[kDate + 2] = row.day;
    // The rules sit in the same flag words that prerequisite flags use; bit 16 is flag 17.
    GlobalVars[kFlags] = static_cast<int32_t>(row.rules);
    GlobalVars[kOut2 + 6] = row.g2;
    Test48(i);
    EXPECT_EQ(GlobalVars[kOut0 + 8], row.score);
  }
}

TEST_F(SlgScore, TenRollsAgainstTheScore) {
  for (int32_t score : {0, 2500, 7000, 10000}) {
    SCOPED_TRACE(score);
    ScoreAt({0, 0, 10000, 10000}, score);
    RndState = 0x1234567u + static_cast<uint32_t>(score);
    // Must be taken before the call, which advances RndState.
    const uint32_t before = RndState;
    Test48(0, 0, 0, 1);
    const int32_t word = GlobalVars[kOut0 + 9];
    EXPECT_EQ(word, ModelRolls(before, score));
    if (score == 0 || score == 10000) {
      // All or none of the rolls hit, so the low four bits hold 10 or 0.
      EXPECT_EQ(word & 0xF, score / 1000);
    }
  }
  // Without rolls the roll word stays; without outputs the draws still happen.
  GlobalVars[kOut0 + 9] = 55;
  const uint32_t before = RndState;
  Test48(0, 0, 0, 0);
  EXPECT_EQ(GlobalVars[kOut0 + 9], 55);
  EXPECT_EQ(RndState, before);
  SlgRun({3, 0, -1, kIn0});
  Test48(0, 0, 0, 1);
  EXPECT_NE(RndState, before);
}

// Records 0 .. n - 1, every one available.
void Records(int n) {
  Wire();
  for (int k = 0; k < n; ++k) SlgAddRecord(k + 1);
}

TEST_F(SlgPick, PickScoresTheRecordOfTheRank) {
  Records(4);
  SLGword(SLGRecords[0], SLG_AVAIL) = 2;  // not eligible under exclude mask 1
  // Ranks count from 0 among the eligible records, here 1, 2 and 3, so rank 1 is record 2.
  GlobalVars[kRank] = 1;
  EXPECT_EQ(SlgRun({64, 0, 0, 0, 1, 0}), 1);
  EXPECT_EQ(GlobalVars[kOut0], 2);
  // Without the exclude bit record 0 counts: rank 1 is record 1.
  EXPECT_EQ(SlgRun({64, 0, 0, 0, 0, 0}), 1);
  EXPECT_EQ(GlobalVars[kOut0], 1);
  // A picked record at the rank is not scored.
  GlobalVars[kPicked] = 0x4;
  // A marker that has to survive. Record 2 is picked, but it keeps its place in the ranking: rank
  // 1 still lands on it and gives 0 instead of moving on to record 3.
  GlobalVars[kOut0] = -5;
  EXPECT_EQ(SlgRun({64, 0, 0, 0, 1, 0}), 0);
  EXPECT_EQ(GlobalVars[kOut0], -5);
  GlobalVars[kRank] = 3;
  EXPECT_EQ(SlgRun({64, 0, 0, 0, 1, 0}), 0);  // only three eligible
}

TEST_F(SlgPick, ListWritesTheEligibleAndFillsWithMinusOne) {
  Records(3);
  SLGword(SLGRecords[1], SLG_AVAIL) = 2;
  // Markers show where writing stops: a maximum of 4 fills entries 2 and 3 with -1 and leaves the
  // last two at 99.
  for (int k = 0; k < 6; ++k) GlobalVars[600 + k] = 99;
  EXPECT_EQ(SlgRun({65, 600, 4, 0, 0, 1}), 2);
  const int32_t want[6] = {0, 2, -1, -1, 99, 99};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(GlobalVars[600 + k], want[k]) << k;
  EXPECT_EQ(SlgRun({65, 600, 1, 0, 0, 1}), 2);  // may exceed max
  EXPECT_EQ(GlobalVars[601], 2);
  // Near the end of the variables and with a huge max.
  EXPECT_EQ(SlgRun({65, 4998, 0x7FFFFFFF, 0, 0, 1}), 2);
  EXPECT_EQ(GlobalVars[4998], 0);
  EXPECT_EQ(GlobalVars[4999], 2);
  // A negative start does not change the count returned.
  EXPECT_EQ(SlgRun({65, -7, 0x7FFFFFFF, 0, 0, 1}), 2);
}

TEST_F(SlgPick, CostsOverSixEntries) {
  Records(4);
  // Costs count tenfold, and a positive one adds nothing: 20 contributes 0, not 200.
  const int32_t costs[4] = {-10, 20, -3, -7};
  for (int k = 0; k < 4; ++k) SLGword(SLGRecords[k], SLG_COST) = costs[k];
  const int32_t entries[6] = {0, 1, 2, -1, 9, 3};  // -1 skipped, 9 beyond the count
  for (int j = 0; j < 6; ++j) GlobalVars[kList7 + j] = entries[j];
  // The second operand names one entry, or -1 for all six; entry 6 is past the end and costs 0.
  EXPECT_EQ(SlgRun({66, -1, -1, 0, 0}), -100 - 30 - 70);
  EXPECT_EQ(SlgRun({66, 2, -1, 0, 0}), -30);
  EXPECT_EQ(SlgRun({66, 1, -1, 0, 0}), 0);
  EXPECT_EQ(SlgRun({66, 6, -1, 0, 0}), 0);
  // The candidate takes entry self: by keys, or by index.
  EXPECT_EQ(SlgRun({66, -1, 1, 4, 1}), -100 - 70 - 30 - 70);
  EXPECT_EQ(SlgRun({66, 1, 1, 0, 2}), -30);
  // Keys 5 and 1 match no record, so entry 0 loses its -100 instead of falling back to what the
  // list holds.
  EXPECT_EQ(SlgRun({66, -1, 0, 5, 1}), -30 - 70);  // not found: the count, no record
  // Without binding 7 every other entry is record 0.
  SlgBind(kState, kDone, kPicked, kAvail, kRank, kList6, -1);
  // Entry 0 is the candidate, record 3 by index, at -70; the other five cost -100 apiece.
  EXPECT_EQ(SlgRun({66, -1, 0, 0, 3}), -70 - 5 * 100);
}
}  // namespace
