// Record table: field groups, addressing, texts, dates and the bounds of
// every variable that a script names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "slg_helpers.h"

namespace {
constexpr int32_t kOut = 100;
using SlgRecords = SlgFixture;

TEST_F(SlgRecords, EverySetGroupRoundTripsThroughItsGetGroup) {
  SlgBind(-1, -1, -1, -1);
  struct Group {
    int32_t set, count, firstWord;
  };
  const Group groups[] = {{19, 7, 594}, {20, 8, 601}, {21, 8, 609}, {22, 8, 617}, {24, 8, 625}, {25, 4, 633},
                          {26, 8, 638}, {27, 8, 646}, {28, 8, 655}, {29, 8, 663}, {30, 8, 671}, {31, 8, 679}};
  for (const Group& g : groups) {
    SCOPED_TRACE(g.set);
    std::vector<int32_t> operands = {g.set, 7, 2};
    for (int k = 0; k < g.count; ++k) operands.push_back(g.set * 100 + 1 + k);
    EXPECT_EQ(SlgRun(operands), 1);
    const int32_t i = SLGfind(7, 2);
    ASSERT_GE(i, 0);
    for (int k = 0; k < g.count; ++k) EXPECT_EQ(SLGword(SLGRecords[i], g.firstWord + k), g.set * 100 + 1 + k);
    const int first = g.set == 19 ? 2 : 0;  // get 35 writes the keys first
    EXPECT_EQ(SlgRun({g.set + 16, kOut, 7, 2}), 1);
    for (int k = 0; k < g.count; ++k) EXPECT_EQ(GlobalVars[kOut + first + k], g.set * 100 + 1 + k);
    if (g.set == 19) {
      EXPECT_EQ(GlobalVars[kOut], 7);
      EXPECT_EQ(GlobalVars[kOut + 1], 2);
    }
  }
  EXPECT_EQ(SLGCount, 1);
}

TEST_F(SlgRecords, OmittedValuesLeaveTheirWordsAndSetsCreateRecordsByKey) {
  SlgBind(-1, -1, -1, -1);
  EXPECT_EQ(SlgRun({19, 5, 1, 1, 2, 3, 4, 5, 6, 7}), 1);
  EXPECT_EQ(SLGCount, 1);
  EXPECT_EQ(SlgRun({19, 5, 1, 70}), 1);  // found, not appended; one value
  EXPECT_EQ(SLGCount, 1);
  EXPECT_EQ(SLGword(SLGRecords[0], SLG_AVAIL), 70);
  EXPECT_EQ(SLGword(SLGRecords[0], SLG_GROUP), 7);
  EXPECT_EQ(SlgRun({19, 0, 0, 80}), 1);  // key 1 of 0: key 2 is the index
  EXPECT_EQ(SLGword(SLGRecords[0], SLG_AVAIL), 80);
  EXPECT_EQ(SlgRun({19, 0, 3, 90}), 0);   // index beyond the count
  EXPECT_EQ(SlgRun({19, -4, 1, 90}), 0);  // index 1 of one record
  EXPECT_EQ(SlgRun({19, 5, -1, 90}), 0);  // key 2 below 0
  EXPECT_EQ(SLGword(SLGRecords[0], SLG_AVAIL), 80);
  EXPECT_EQ(SLGCount, 1);
  EXPECT_EQ(SlgRun({35, kOut, 6, 1}), 0);  // a get never appends
  EXPECT_EQ(SlgRun({35, -1, 5, 1}), 0);    // negative variable
  EXPECT_EQ(SLGCount, 1);
  EXPECT_EQ(SlgRun({5}), -1);
  EXPECT_EQ(SlgRun({0}), 1);
  EXPECT_EQ(SLGCount, 0);
  // A record made after the table was emptied starts empty.
  EXPECT_EQ(SlgRun({20, 9, 0, 1}), 1);
  EXPECT_EQ(SLGword(SLGRecords[0], SLG_AVAIL), 0);
  EXPECT_EQ(SLGword(SLGRecords[0], SLG_FREE), 1);
}

TEST_F(SlgRecords, TheTableHoldsAThousandAndTwentyFourRecords) {
  SlgBind(-1, -1, -1, -1);
  for (int32_t k = 1; k <= SLG_RECORDS; ++k) ASSERT_EQ(SlgRun({20, k, 0, k}), 1);
  EXPECT_EQ(SlgRun({20, SLG_RECORDS + 1, 0, 1}), 0);
  EXPECT_EQ(SLGCount, SLG_RECORDS);
  EXPECT_EQ(SlgRun({20, 17, 0, 99}), 1);  // existing keys still work
  EXPECT_EQ(SLGword(SLGRecords[16], SLG_FREE), 99);
}

TEST_F(SlgRecords, DatesCountThreeHundredSixtyDayYears) {
  SlgBind(-1, -1, -1, -1);
  EXPECT_EQ(SlgRun({23, 3, 0, 1, 2, 3, 2, 0, 0}), 1);
  EXPECT_EQ(SLGword(SLGRecords[0], SLG_DAYFROM), 423);
  EXPECT_EQ(SLGword(SLGRecords[0], SLG_DAYUNTIL), 720);
  EXPECT_EQ(SlgRun({39, kOut, 3, 0}), 1);
  const int32_t want[6] = {1, 2, 3, 2, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(GlobalVars[kOut + k], want[k]) << k;
  // All six operands are needed.
  EXPECT_EQ(SlgRun({23, 3, 0, 5, 5, 5, 5, 5}), 0);
  EXPECT_EQ(SLGword(SLGRecords[0], SLG_DAYFROM), 423);
}

TEST_F(SlgRecords, IndexTablesTakeEightIndicesAndSlotsOutsideTheTableAreRefused) {
  EXPECT_EQ(SlgRun({1, kResultVar, 2, 3}), 1);
  EXPECT_EQ(SLGBindings[2], 3);
  EXPECT_EQ(SLGBindings[3], -1);  // omitted
  EXPECT_EQ(SlgRun({2, 40, 41, 42, 43, 44, 45, 46, 47}), 1);
  EXPECT_EQ(SLGContext[7], 47);
  EXPECT_EQ(SlgRun({3, 7, 50, 51}), 1);
  EXPECT_EQ(SLGSlots[7][1], 51);
  EXPECT_EQ(SlgRun({3, 8, 50, 51}), 0);
  EXPECT_EQ(SlgRun({3, -1, 50}), 0);
}

// Puts text into the variables from 3000 and sets it with sub-code `sub`.
int32_t SetText(int32_t sub, int32_t key1, const std::string& text) {
  std::memset(GlobalVars + 3000, 0, 1500 * 4);
  std::memcpy(GlobalVars + 3000, text.data(), text.size());
  return SlgRun({sub, key1, 0, 3000});
}

TEST_F(SlgRecords, TextsAreCutToTheirFieldWithoutAHalfCharacter) {
  SlgBind(-1, -1, -1, -1);
  struct Case {
    int32_t set;
    size_t field;
  } cases[] = {{16, 64}, {17, 256}, {18, 1024}, {146, 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    ASSERT_EQ(SetText(c.set, 1, "short text"), 1);
    ASSERT_EQ(SlgRun({c.set + 16, kOut, 1, 0}), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(GlobalVars + kOut), "short text");
    // An omitted text leaves the field.
    ASSERT_EQ(SlgRun({c.set, 1, 0}), 1);
    ASSERT_EQ(SlgRun({c.set + 16, kOut, 1, 0}), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(GlobalVars + kOut), "short text");
    // Too long: field - 1 bytes are kept.
    ASSERT_EQ(SetText(c.set, 1, std::string(c.field + 10, 'x')), 1);
    std::memset(GlobalVars + kOut, 0x7F, c.field + 8);
    ASSERT_EQ(SlgRun({c.set + 16, kOut, 1, 0}), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(GlobalVars + kOut)), std::string(c.field - 1, 'x'));
    // The byte after the zero stays as it was (the text fills 16 .. 256 words).
    EXPECT_EQ(GlobalVars[kOut + c.field / 4], 0x7F7F7F7F);
    // A two-byte character that would end past field - 1 is left out whole.
    ASSERT_EQ(SetText(c.set, 1, std::string(c.field - 2, 'y') + "\x82\xA0"), 1);
    ASSERT_EQ(SlgRun({c.set + 16, kOut, 1, 0}), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(GlobalVars + kOut)), std::string(c.field - 2, 'y'));
  }
}

TEST_F(SlgRecords, NoScriptVariableOutsideTheTableIsTouched) {
  SlgBind(-1, -1, -1, -1);
  ASSERT_EQ(SetText(146, 1, std::string(1100, 'd')), 1);
  GlobalVars[4899] = 77;
  // Text D copied to 4900: only the variables up to 4999 exist.
  EXPECT_EQ(SlgRun({162, 4900, 1, 0}), 1);
  EXPECT_EQ(GlobalVars[4899], 77);
  EXPECT_EQ(GlobalVars[4999], 0x64646464);
  // Get groups near the end, and a variable beyond the table.
  EXPECT_EQ(SlgRun({35, 4995, 1, 0}), 1);
  EXPECT_EQ(GlobalVars[4995], 1);
  EXPECT_EQ(SlgRun({39, 6000, 1, 0}), 1);
  // Bindings that name the last variables: sets of 32 words run past the end.
  SlgBind(4990, 4995, 4996, 4997, 4998, 4999, 4999);
  EXPECT_EQ(SlgRun({50, 1023}), 0);
  GlobalVars[4995] = 1;
  EXPECT_EQ(SlgRun({51, 1, 0}), 1);  // record 0: bit 0 of 4995
}

TEST_F(SlgRecords, DoneBitsAreReadByIndexAndByKeys) {
  SlgBind(-1, 200, -1, -1);
  SlgAddRecord(4);
  SlgAddRecord(5);
  GlobalVars[200] = 0x2;
  EXPECT_EQ(SlgRun({50, 1}), 1);
  EXPECT_EQ(SlgRun({50, 0}), 0);
  EXPECT_EQ(SlgRun({51, 5, 1}), 1);
  EXPECT_EQ(SlgRun({51, 4, 1}), 0);
  EXPECT_EQ(SlgRun({51, 6, 1}), 0);
  GlobalVars[201] = 0x1;  // index 32
  EXPECT_EQ(SlgRun({50, 32}), 1);
  EXPECT_EQ(SlgRun({50, -1}), 0);
  SlgBind(-1, -1, -1, -1);
  EXPECT_EQ(SlgRun({50, 1}), 0);  // no done set
}
}  // namespace
