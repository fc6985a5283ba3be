// EvtCtrl's calendar sub-codes through the handler: reset, move, write,
// read, free, and what they do without a calendar.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "script/args.h"
#include "script/vm.h"
#include "sim/evtctrl.h"
#include "sim_helpers.h"
#include "support/fs_fixtures.h"

namespace {

constexpr int32_t kAll = static_cast<int32_t>(0x80002F0Fu);  // the window day, as the sample game reads it
constexpr int32_t kWindow = static_cast<int32_t>(0x80000000u);

class EvtCalendarCmd : public testing::Test {
 protected:
  void SetUp() override { std::memset(GlobalVars, 0, sizeof(int32_t) * VM_GLOBALS); }
  void TearDown() override { Evt({0x1f}); }
  FsProgramFolder dir_;  // no plan file
};

}  // namespace

TEST_F(EvtCalendarCmd, ResetValuesAndTheNamesLayout) {
  Evt({0});
  Evt({0x42, 600, kAll});
  EXPECT_EQ(Vars(600, 10), (std::vector<int32_t>{2005, 3, 31, 4, 4, 0, Text("\x96\xD8"), Text("\x91\xE5\x88\xC0"), 0,
                                                 -16}));
  Evt({0x42, 610, 0x2FFF});
  EXPECT_EQ(Vars(610, 14), (std::vector<int32_t>{2005, 3, 15, 2, 0, 0, 0, 0, 0, 0, Text("\x89\xCE"),
                                                 Text("\x90\xE6\x8F\x9F"), 0, -16}));
  Evt({0x42, 630, 0x2000});
  EXPECT_EQ(GlobalVars[630], -16);
  // Fields come in table order, one variable each; unselected ones take none.
  Evt({0x42, 640, 0x105});
  EXPECT_EQ(Vars(640, 4), (std::vector<int32_t>{2005, 15, 0, 0}));
}

TEST_F(EvtCalendarCmd, MoveByBaseMinutesAndWindowDays) {
  Evt({0});
  SetVars(600, {23});
  Evt({0x41, 600, 0x10});  // base at 23:00
  Evt({0x40, -1, 0, 0, 0, 90});
  Evt({0x42, 610, 0x3F});
  EXPECT_EQ(Vars(610, 6), (std::vector<int32_t>{2005, 3, 16, 3, 0, 30}));
  // Writing and reading through the same variables: the fields as written, moved.
  SetVars(615, {2005, 12, 31, 23, 59});
  Evt({0x40, 615, 0x37, 0, 1, 2});
  EXPECT_EQ(Vars(615, 5), (std::vector<int32_t>{2006, 1, 2, 0, 1}));
  Evt({0x40, -1, 0, 3, -20, 0});  // no variable: moves only
  Evt({0x42, 620, kAll});
  EXPECT_EQ(Vars(620, 4), (std::vector<int32_t>{2005, 4, 3, 0}));
  Evt({0x42, 630, 0x2007});
  EXPECT_EQ(Vars(630, 4), (std::vector<int32_t>{2005, 12, 13, 254}));
}

TEST_F(EvtCalendarCmd, WriteTheWindowYear) {
  Evt({0});
  SetVars(600, {2006});
  Evt({0x40, 600, static_cast<int32_t>(0x80000001u), 0, 0, 0});
  EXPECT_EQ(GlobalVars[600], 2006);
  Evt({0x42, 601, kAll});
  EXPECT_EQ(Vars(601, 4), (std::vector<int32_t>{2006, 3, 31, 5}));
}

TEST_F(EvtCalendarCmd, OffsetsAreSixteenBitAdditions) {
  Evt({0});
  Evt({0x40, -1, 0, 65536, 0, 0});  // wraps to nothing
  Evt({0x42, 600, kAll | 0x7});
  EXPECT_EQ(Vars(600, 3), (std::vector<int32_t>{2005, 3, 31}));
  Evt({0x40, -1, 0, 40000, 0, 0});  // day 31 + 40000 wraps below zero
  Evt({0x42, 600, kAll | 0x7});
  EXPECT_EQ(Vars(600, 3), (std::vector<int32_t>{1935, 5, 2}));
}

TEST_F(EvtCalendarCmd, MonthThirteenIsStoredThenRebuilt) {
  Evt({0});
  SetVars(600, {13});
  Evt({0x41, 600, kWindow | 0x2});
  // The window day steps out of the month that does not exist.
  EXPECT_EQ(GlobalVars[600], 1);
  Evt({0x42, 601, kWindow | 0x7});
  EXPECT_EQ(Vars(601, 3), (std::vector<int32_t>{2006, 1, 31}));
  SetVars(610, {13});
  Evt({0x41, 610, 0x2});  // the base keeps what was written
  EXPECT_EQ(GlobalVars[610], 13);
  Evt({0x42, 611, 0xF});
  EXPECT_EQ(Vars(611, 4), (std::vector<int32_t>{2005, 13, 15, 2}));
}

TEST_F(EvtCalendarCmd, NothingWithoutACalendar) {
  SetVars(600, {7, 7, 7, 7});
  Evt({0x42, 600, kAll});
  Evt({0x40, 600, kAll, 1, 1, 1});
  Evt({0x41, 600, 0x1});
  EXPECT_EQ(Vars(600, 4), (std::vector<int32_t>{7, 7, 7, 7}));
  Evt({0});
  Evt({0x1f});
  Evt({0x42, 600, kAll});
  Evt({0x40, 600, 0x1, 1, 1, 1});
  EXPECT_EQ(Vars(600, 4), (std::vector<int32_t>{7, 7, 7, 7}));
  Evt({0x1f});  // freeing twice is harmless
  Evt({0x99, 600});  // a sub-code not in the table
  EXPECT_EQ(GlobalVars[600], 7);
}

TEST_F(EvtCalendarCmd, VariablesStayInTheBank) {
  Evt({0});
  GlobalVars[4999] = 5;
  Evt({0x42, 4998, 0x801});  // the year fits, the two-variable name does not
  EXPECT_EQ(GlobalVars[4998], 2005);
  EXPECT_EQ(GlobalVars[4999], 5);
  Evt({0x42, 4999, 0x3});  // the month would lie past the bank
  EXPECT_EQ(GlobalVars[4999], 2005);
  Evt({0x41, 4999, 0x3});  // year from 4999, the month is not read
  Evt({0x42, 4990, 0x3});
  EXPECT_EQ(Vars(4990, 2), (std::vector<int32_t>{2005, 3}));
}

TEST_F(EvtCalendarCmd, ResetsAndFreesLeaveNothingBehind) {
  // Leak checking in the sanitizer build covers this sequence.
  dir_.Write("Dat/KV_PlanS.CPD", "64, 2000, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, \"every day\", \"\"\n");
  Evt({0});
  Evt({0});
  Evt({0x40, 600, kAll, 1, 1, 1});
  EXPECT_EQ(GlobalVars[605], 0);
  Evt({0x1f});
  Evt({0});
  Evt({0x42, 600, 0x200});
  EXPECT_EQ(::EvtCalendar.planCount, 1);
  EXPECT_EQ(::EvtCalendar.base.matchCount, 1);
}
