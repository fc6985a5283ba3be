// AutoDBCtrl: tables and their bounds, the part-number rule, the chains it
// builds and the waits that yield.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sim/stand.h"
#include "sim_helpers.h"

namespace {

// Runs one command through the real operand path: the values go as OP_INT cells onto an emptied
// stack and VMtakeArgs collects them. The first operand names the variable that receives the
// result, the second is the command code. Clearing resultFlags first means that a flag seen
// afterwards was raised by this call.
void Auto(std::initializer_list<int32_t> operands) {
  VM.opTop = 0;
  VM.resultFlags = 0;
  for (int32_t v : operands) VM.opStack[VM.opTop++] = ScrCode{0, 0, OP_INT, static_cast<uint32_t>(v)};
  VMargs a = VMtakeArgs(static_cast<int>(operands.size()), 0, 0);
  cmdAutoDBCtrl(&a);
}

// Copies part of a slot so that a whole run compares at once; from + count must stay within the
// slot's words.
std::vector<int32_t> Words(const StandSlot& s, int from, int count) {
  return std::vector<int32_t>(s.w + from, s.w + from + count);
}

class AutoDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(GlobalVars, 0, sizeof(int32_t) * VM_GLOBALS);
    StandInit();
  }
};

}  // namespace

// Code 0x100 takes indices 0 to 999 and 0x200 takes 0 to 9999; each reports 1 when stored and 0
// when refused. The reads 0x110 and 0x210 write straight into the variables from the first operand
// on.
TEST_F(AutoDbTest, TablesKeepToTheirBounds) {
  Auto({10, 0x100, 999, 0x10, 42});
  Auto({11, 0x100, 1000, 0x10, 42});
  Auto({12, 0x100, -1, 0x10, 42});
  EXPECT_EQ(Vars(10, 3), (std::vector<int32_t>{1, 0, 0}));
  Auto({20, 0x110, 999});
  EXPECT_EQ(Vars(20, 2), (std::vector<int32_t>{0x10, 42}));
  GlobalVars[4999] = 7;
  Auto({4999, 0x110, 999});  // no room for two values
  EXPECT_EQ(GlobalVars[4999], 7);

  Auto({30, 0x200, 9999, 0x2000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  Auto({31, 0x200, 10000, 0x2000});
  EXPECT_EQ(Vars(30, 2), (std::vector<int32_t>{1, 0}));
  Auto({100, 0x210, 9999});
  EXPECT_EQ(GlobalVars[100], 0x2000);
  EXPECT_EQ(GlobalVars[116], 16);
  GlobalVars[4990] = 5;
  // A pattern read writes 17 values, the first word and 16 more, so from 4990 it would end at
  // 5006, past variable 4999. The whole read is dropped, not cut short.
  Auto({4990, 0x210, 9999});
  EXPECT_EQ(GlobalVars[4990], 5);
  EXPECT_EQ(AutoDBpattern(60000).w[0], 0);  // outside the table: the zero pattern
  EXPECT_EQ(AutoDBpattern(-5).w[1], 0);
}

TEST_F(AutoDbTest, AddDurationsAndFullSlots) {
  // The duration 30 goes to the last step before the closing -1, here step 1. The later calls show
  // when it is dropped: eight steps with no -1, or a single step.
  Auto({1, 0x300, 30, 7, 5, 6, -1});
  const StandSlot& s = StandSlots[0];
  EXPECT_EQ(GlobalVars[1], 1);
  EXPECT_EQ(s.w[SS_BIND], 7);
  EXPECT_EQ(Words(s, SS_PATTERN, 8), (std::vector<int32_t>{5, 6, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(Words(s, SS_DURATION, 8), (std::vector<int32_t>{0, 30, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(static_cast<uint32_t>(s.w[SS_FLAGS]), 0x80000003u);
  Auto({1, 0x300, 30, 7, 5, 6, 7, 8, 9, 10, 11, 12});
  EXPECT_EQ(Words(StandSlots[1], SS_DURATION, 8), std::vector<int32_t>(8, 0));
  Auto({1, 0x300, 30, 7, 5, -1});
  EXPECT_EQ(Words(StandSlots[2], SS_DURATION, 8), std::vector<int32_t>(8, 0));
  // Fills the remaining slots so that the next add finds none free and reports 0.
  for (int i = 3; i < STAND_SLOTS; ++i) Auto({1, 0x300, 0, 7, 5});
  Auto({2, 0x300, 0, 7, 5});
  EXPECT_EQ(GlobalVars[2], 0);
  Auto({3, 0x320, 4});
  EXPECT_EQ(GlobalVars[3], 1);
  EXPECT_EQ(StandSlots[4].w[SS_FLAGS], 0);
  Auto({3, 0x320, 20});
  EXPECT_EQ(GlobalVars[3], 0);
  // Code 1 leaves the running slot 5 alone, while 0xFFFF clears it.
  Auto({4, 1});
  EXPECT_EQ(static_cast<uint32_t>(StandSlots[5].w[SS_FLAGS]), 0x80000003u);
  Auto({4, 0xFFFF});
  EXPECT_EQ(StandSlots[5].w[SS_FLAGS], 0);
  EXPECT_EQ(AutoDBBinds[7].kind, 0);
}

// A part number carries the part in its hundreds and the value in its last two digits: 202 sets
// part 2 to 2. Value 99 stands for nothing there, so 399 or 599 ends the pictures and 799 leaves
// out the extra step. In the first case picture 0 gives 0 + 24 * 50 = 1200, and the closing digits
// 1, 2, 3 give 1123.
TEST_F(AutoDbTest, ChainsFromPartNumbers) {
  struct Case {
    const char* name;
    int32_t code, d;
    std::vector<int32_t> parts;
    std::vector<int32_t> pats, durs;
  };
  // Parts: 0 mode, 1 row r, 2 column q, 3-6 pictures, 7 extra, 8-10 closing digits, 11 end.
  const Case cases[] = {
      {"every step", 0x400, 25, {1, 101, 202, 300, 401, 502, 603, 704, 801, 902, 1003, 1105},
       {0 + (2 + 2 + 20) * 50, 1 + (2 + 2 + 22) * 50, 2 + (2 + 2 + 24) * 50, 3 + (2 + 2 + 26) * 50, 1004, 1123, 1905,
        1020},
       {0, 0, 0, 0, 0, 0, 0, 25}},
      {"399 ends the pictures at once, mode 0 takes 2000", 0x400, 0, {0, 399, 400, 799, 800, 900, 1000, 1100},
       {1000, 1900, -1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"mode 0, two pictures", 0x400, 0, {0, 300, 401, 599, 799, 800, 900, 1001, 1102},
       {2000, 2000, 1001, 1902, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"short chain", 0x401, 12, {802, 903, 1004, 1107}, {1234, 1907, -1, -1, -1, -1, -1, -1},
       {0, 12, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInit();
    std::vector<int32_t> ops = {9, c.code, c.d, 3};
    ops.insert(ops.end(), c.parts.begin(), c.parts.end());
    ops.push_back(-1);
    // Auto takes an initializer_list, which cannot be made from a vector, so its steps are
    // repeated here.
    VM.opTop = 0;
    for (int32_t v : ops) VM.opStack[VM.opTop++] = ScrCode{0, 0, OP_INT, static_cast<uint32_t>(v)};
    VMargs a = VMtakeArgs(static_cast<int>(ops.size()), 0, 0);
    cmdAutoDBCtrl(&a);
    const StandSlot& s = StandSlots[0];
    // The fourth operand, 3, is bound as 50 + 3.
    EXPECT_EQ(s.w[SS_BIND], 53);
    EXPECT_EQ(Words(s, SS_PATTERN, 8), c.pats);
    EXPECT_EQ(Words(s, SS_DURATION, 8), c.durs);
  }
  StandInit();
  Auto({9, 0x400, -1, 3, 300});
  EXPECT_EQ(StandSlots[0].w[SS_FLAGS], 0);  // negative d adds nothing
  EXPECT_EQ(AutoDBPatterns[3].w[4], 0);      // the part was still set
  // Cleared so that the -1 below must come from the refused call with 20.
  GlobalVars[9] = 0;
  Auto({9, 0x400, 5, 20, 300});
  EXPECT_EQ(GlobalVars[9], -1);
}

// For code 0x340 the third operand picks a slot, -1 meaning all of them, and the fourth says
// whether looping steps hold the script too. A held wait shows as 0x201 in resultFlags.
TEST_F(AutoDbTest, WaitsYieldWhileSlotsRun) {
  const int32_t loop[16] = {PAT_LOOP};
  AutoDBsetPat(40, 0x1010, loop);
  Auto({0, 0x300, 0, 1, 40});  // slot 0: a looping step
  Auto({0, 0x340, -1, 0});
  EXPECT_EQ(VM.resultFlags, 0u);  // looping steps do not hold
  Auto({0, 0x340, -1, 1});
  EXPECT_EQ(VM.resultFlags, 0x201u);
  Auto({0, 0x300, 0, 1, 41});  // slot 1: not looping
  Auto({0, 0x340, 0, 0});
  EXPECT_EQ(VM.resultFlags, 0u);
  Auto({0, 0x340, 1, 0});
  EXPECT_EQ(VM.resultFlags, 0x201u);
  // Code 0x341 still yields on this call, but also marks the slot it waited for as done; the
  // looping slot 0 stays unmarked.
  Auto({0, 0x341, -1, 0});
  EXPECT_EQ(VM.resultFlags, 0x201u);
  EXPECT_EQ(static_cast<uint32_t>(StandSlots[1].w[SS_FLAGS]) & STAND_DONE, STAND_DONE);
  EXPECT_EQ(static_cast<uint32_t>(StandSlots[0].w[SS_FLAGS]) & STAND_DONE, 0u);
  StandClearAll();
  Auto({0, 0x340, -1, 1});
  EXPECT_EQ(VM.resultFlags, 0u);
}
