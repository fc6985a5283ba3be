// Programs compiled from source: branches, blocks, loops, computed jumps
// and waits, checked by the variables they leave.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "flow_helpers.h"
#include "script/cobj.h"
#include "script/flow_cmds.h"
#include "script/vm.h"

namespace {

struct VarCase {
  const char* name;
  const char* source;
  int32_t var;
  int32_t expected;
};

void PrintTo(const VarCase& c, std::ostream* os) { *os << c.name; }

void RunVarCase(const VarCase& c) {
  SCOPED_TRACE(c.name);
  FlowProgram(c.source);
  EXPECT_EQ(GlobalVars[c.var], c.expected);
}

// Each case runs in a fresh process, one table row per test instance.
class FlowBlocks : public ::testing::TestWithParam<VarCase> {};

TEST_P(FlowBlocks, LeaveTheExpectedVariable) { RunVarCase(GetParam()); }

const VarCase kBlockCases[] = {
    {"if_taken", "@0 = 5\nIf2 @0 == 5\n@1 = 1\nElse\n@1 = 2\nEndIf\n@2 = 3\n", 1, 1},
    {"else_taken", "@0 = 4\nIf2 @0 == 5\n@1 = 1\nElse\n@1 = 2\nEndIf\n@2 = 3\n", 1, 2},
    {"after_if", "@0 = 4\nIf2 @0 == 5\n@1 = 1\nElse\n@1 = 2\nEndIf\n@2 = 3\n", 2, 3},
    {"if_without_else", "If2 0\n@1 = 1\nEndIf\n@1 = @1 + 10\n", 1, 10},
    // An If2 block ending in Continue is a while loop.
    {"while_sum", "If2 @0 < 10\n@0 = @0 + 1\n@1 = @1 + @0\nContinue\nEndIf\n", 1, 55},
    {"break_leaves_block", "If2 1\n@0 = @0 + 1\nBreak\n@0 = 99\nEndIf\n", 0, 1},
    // A Switch inside a case, with the implicit Break before every Case.
    {"nested_switch_inner",
     "@0 = 1\n@2 = 6\nSwitch @0\nCase 1\n@1 = 10\nSwitch @2\nCase 5\n@3 = 50\nCase 6\n@3 = 60\nEndSwitch\n"
     "@4 = 1\nCase 2\n@1 = 20\nEndSwitch\n@5 = @1 + @3 + @4\n",
     5, 71},
    {"nested_switch_outer",
     "@0 = 2\n@2 = 6\nSwitch @0\nCase 1\n@1 = 10\nSwitch @2\nCase 5\n@3 = 50\nCase 6\n@3 = 60\nEndSwitch\n"
     "@4 = 1\nCase 2\n@1 = 20\nEndSwitch\n@5 = @1 + @3 + @4\n",
     5, 20},
    {"switch_no_case", "@0 = 3\n@1 = 7\nSwitch @0\nCase 1\n@1 = 10\nCase 2\n@1 = 20\nEndSwitch\n", 1, 7},
    // A while loop whose body has a Switch: Break leaves only the Switch.
    {"loop_with_switch",
     "If2 @0 < 6\n@0 = @0 + 1\nSwitch @0 % 3\nCase 0\n@1 = @1 + 100\nBreak\nCase 1\n@1 = @1 + 1\nEndSwitch\n"
     "Continue\nEndIf\n",
     1, 202},
    {"if_jumps", ":begin\n@0 = 1\nIf @0 \"yes\"\n@1 = 1\n:yes\n@1 = @1 + 2\n", 1, 2},
    {"if_falls_through", ":begin\nIf 0 \"yes\"\n@1 = 1\n:yes\n@1 = @1 + 2\n", 1, 3},
    {"on_first", ":begin\n@9 = 0\nOn @9 \"a\" \"b\"\n@1 = 5\nJump \"end\"\n:a\n@1 = 1\nJump \"end\"\n:b\n@1 = 2\n:end\n", 1, 1},
    {"on_second", ":begin\n@9 = 1\nOn @9 \"a\" \"b\"\n@1 = 5\nJump \"end\"\n:a\n@1 = 1\nJump \"end\"\n:b\n@1 = 2\n:end\n", 1, 2},
    {"on_past_end", ":begin\n@9 = 5\nOn @9 \"a\" \"b\"\n@1 = 5\nJump \"end\"\n:a\n@1 = 1\nJump \"end\"\n:b\n@1 = 2\n:end\n", 1, 5},
    {"on_negative", ":begin\n@9 = -1\nOn @9 \"a\" \"b\"\n@1 = 5\nJump \"end\"\n:a\n@1 = 1\nJump \"end\"\n:b\n@1 = 2\n:end\n", 1, 5},
    // Loop at the end of a body that starts at its label runs it n times
    // (once for n <= 1), also when the label is the first thing in the code.
    {"loop3", "@5 = 0\n:top\n@0 = @0 + 1\nLoop 3 \"top\"\n", 0, 3},
    {"loop1", "@5 = 0\n:top\n@0 = @0 + 1\nLoop 1 \"top\"\n", 0, 1},
    {"loop0", "@5 = 0\n:top\n@0 = @0 + 1\nLoop 0 \"top\"\n", 0, 1},
    {"loop3_at_start", ":top\n@0 = @0 + 1\nLoop 3 \"top\"\n", 0, 3},
    {"loop_twice_in_a_row", "@5 = 0\n:top\n@0 = @0 + 1\nLoop 2 \"top\"\n:again\n@1 = @1 + 1\nLoop 4 \"again\"\n@2 = @0 * 10 + @1\n",
     2, 24},
    {"loop_cancelled", "@5 = 0\n:top\n@0 = @0 + 1\nIf2 @0 == 2\nLoop -1 \"top\"\nEndIf\nLoop 5 \"top\"\n", 0, 2},
};
INSTANTIATE_TEST_SUITE_P(Programs, FlowBlocks, ::testing::ValuesIn(kBlockCases),
                         [](const ::testing::TestParamInfo<VarCase>& i) { return std::string(i.param.name); });

// One switch value serves every Switch: an inner one overwrites the outer's.
TEST(FlowSwitch, InnerSwitchOverwritesTheValue) {
  FlowProgram("@0 = 1\nSwitch @0\nCase 1\nSwitch 6\nCase 6\n@3 = 60\nEndSwitch\n@4 = 1\nCase 6\n@4 = 2\nEndSwitch\n");
  EXPECT_EQ(SwitchValue, 6);
  EXPECT_EQ(GlobalVars[3], 60);
  EXPECT_EQ(GlobalVars[4], 1);  // the Break before the outer Case 6 left the block
}

// Wait(n) lets n steps pass and runs the next instruction in step n + 1;
// Wait(0) and Wait(-1) go on at once.
TEST(FlowWait, ContinuesInStepNPlusOne) {
  const struct {
    const char* n;
    int step;
  } cases[] = {{"-1", 1}, {"0", 1}, {"1", 2}, {"3", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    GlobalVars[1] = 0;
    FlowLoad(std::string("w") + (c.n[0] == '-' ? "m1" : c.n), std::string("@1 = 1\nWait ") + c.n + "\n@1 = 2\nWait 1000\n");
    FlowStart(std::string("w") + (c.n[0] == '-' ? "m1" : c.n));
    int step = 0;
    for (int i = 1; i <= 10 && GlobalVars[1] != 2; i++) {
      FlowRun(1);
      step = i;
    }
    EXPECT_EQ(GlobalVars[1], 2);
    EXPECT_EQ(step, c.step);
  }
}

// WaitR without a reserved jump waits as Wait.
TEST(FlowWait, WaitRWithoutReserveWaits) {
  FlowLoad("main", "@1 = 1\nWaitR 2\n@1 = 2\nWait 1000\n");
  FlowStart("main");
  FlowRun(2);
  EXPECT_EQ(GlobalVars[1], 1);
  FlowRun(1);
  EXPECT_EQ(GlobalVars[1], 2);
}

}  // namespace
