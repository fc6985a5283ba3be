/*
 * Runs the choice commands through RunCmd and checks the globals they change: the selection
 * memory, the engine mode word and the page mode flags. A memory entry holds a page id in word 0
 * and its option bits in word 1, and id 0 marks it free.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "adv/gblsave.h"
#include "adv/selmem.h"
#include "adv_helpers.h"
#include "input/modeword.h"
#include "script/vm.h"

namespace {

struct ChoiceMemory : ::testing::Test {
  void SetUp() override {
    std::memset(SelectionMemory, 0, sizeof SelectionMemory);
    GlobalSaveWriteEnabled = 0;
    EngineModeWord = ENGINE_MODE_INITIAL;
    PageModeFlags = 0;
  }
  void TearDown() override { SetUp(); }
};

TEST_F(ChoiceMemory, GblSelSetChangesReadsAndTakesFreeEntries) {
  RunCmd(cmdIGblSelSet, {40, 1, 0x10000});  // mark option 0 on page 40
  ASSERT_EQ(SelMemFind(40), 0);
  EXPECT_EQ(SelectionMemory[0][1], 0x10000u);
  RunCmd(cmdIGblSelSet, {40, 1, 0x4});
  RunCmd(cmdIGblSelSet, {40, 255, 100});  // any other op reads
  EXPECT_EQ(GlobalVars[100], 0x10004);
  GlobalVars[101] = 9;
  RunCmd(cmdIGblSelSet, {41, 255, 101});  // a missing page reads 0
  EXPECT_EQ(GlobalVars[101], 0);
  EXPECT_EQ(SelMemFind(41), -1);
  // Op 0 stores the start value first, so no case depends on the one before. Ops 19, 20 and 35
  // give 0 for a zero operand. Op 19 divides signed, -7 by 2 to -3, while op 35 divides unsigned,
  // 0xFFFFFFF9 by 2 to 0x7FFFFFFC.
  struct Case {
    int32_t start, op, value, want;
  } cases[] = {
      {7, 19, 0, 0}, {7, 20, 0, 0}, {7, 35, 0, 0}, {INT_MIN, 19, -1, INT_MIN}, {-7, 19, 2, -3},
      {-7, 35, 2, 0x7FFFFFFC}, {6, 2, 4, 2}, {6, 4, 3, 5}, {6, 17, 7, -1},
  };
  for (const Case& c : cases) {
    RunCmd(cmdIGblSelSet, {50, 0, c.start});
    RunCmd(cmdIGblSelSet, {50, c.op, c.value});
    RunCmd(cmdIGblSelSet, {50, 255, 102});
    EXPECT_EQ(GlobalVars[102], c.want) << c.start << " op " << c.op << " " << c.value;
  }
  RunCmd(cmdIGblSelDel, {40});
  EXPECT_EQ(SelMemFind(40), -1);
  EXPECT_EQ(SelectionMemory[0][0], 0u);
  EXPECT_EQ(SelectionMemory[0][1], 0u);
  // Full: a new page finds no entry.
  for (int i = 0; i < GBL_CHOICES; ++i) SelectionMemory[i][0] = 1000 + i;
  RunCmd(cmdIGblSelSet, {60, 0, 1});
  EXPECT_EQ(SelMemFind(60), -1);
}

TEST_F(ChoiceMemory, SelectCarriesOutRequestsAndStopsWhenAsked) {
  ISkipSetBits(MODE_SKIP | MODE_STOP_AUTO | MODE_AUTO, 1);
  RunCmd(cmdISelect, {0, 0});
  EXPECT_EQ(EngineModeWord & (MODE_AUTO | MODE_STOP_AUTO), 0u);
  EXPECT_NE(EngineModeWord & MODE_SKIP, 0u);  // no stop-at-choices bit
  // The first call used up the stop-auto request, so this one shows that the option bit ends auto
  // as well as skip.
  EngineModeWord |= MODE_SKIP_OPTION | MODE_AUTO | MODE_AUTO_IN_FORCE;
  RunCmd(cmdISelect, {0, 0});
  EXPECT_EQ(EngineModeWord & (MODE_SKIP | MODE_TEXT_AT_ONCE | MODE_AUTO | MODE_AUTO_IN_FORCE), 0u);
  RunCmd(cmdIGblPageMode, {0x20000});
  EXPECT_EQ(PageModeFlags, 0x20000u);
}

}  // namespace
