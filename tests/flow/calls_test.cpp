// Calls, returns and jumps across script files, the frame commands, forced
// and reserved jumps, programs compiled from source.
#include <gtest/gtest.h>

#include <string>

#include "flow_helpers.h"
#include "script/callstack.h"
#include "script/cobj.h"
#include "script/flow_cmds.h"
#include "script/interp.h"
#include "script/taskjump.h"
#include "script/vm.h"

namespace {

TEST(FlowCalls, CallsAndReturnsAcrossTwoFiles) {
  FlowLoad("sub", ":entry\n@1 = 10\nCall \"inner\"\n@5 = 1\nReturn\n:inner\n@6 = 7\nReturn\n:p\n@42 = @40 * @41\nReturn\n");
  FlowProgram(":main\n@0 = 1\nExtCall \"sub\" \"entry\"\n@2 = @1 + 1\nCall \"local\"\n@4 = @3 + @2\n"
              "ExtCallSub \"sub\" \"p\" 40 3 4\nJump \"end\"\n:local\n@3 = 100\nReturn\n:end\n");
  EXPECT_EQ(GlobalVars[2], 11);
  EXPECT_EQ(GlobalVars[4], 111);
  EXPECT_EQ(GlobalVars[5], 1);
  EXPECT_EQ(GlobalVars[6], 7);
  EXPECT_EQ(GlobalVars[42], 12);
  EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], 0u);
  EXPECT_STREQ(VM.curFile, "main");
  EXPECT_EQ(FlowBoxes(), "");
}

TEST(FlowCalls, CallSubCopiesParametersFromItsBase) {
  FlowProgram(":main\n@51 = 77\nCallSub \"s\"\n@70 = @2100\nCallSub \"s\" 2100 4 5\nCallSub \"s\" 50 1 \"x\" 3\n"
              "Jump \"end\"\n:s\n@60 = @60 + 1\nReturn\n:end\n");
  EXPECT_EQ(GlobalVars[70], 0);  // a label alone copies nothing
  EXPECT_EQ(GlobalVars[2100], 4);
  EXPECT_EQ(GlobalVars[2101], 5);
  EXPECT_EQ(GlobalVars[50], 1);
  EXPECT_EQ(GlobalVars[51], 77);  // a text parameter leaves its variable alone
  EXPECT_EQ(GlobalVars[52], 3);
  EXPECT_EQ(GlobalVars[60], 3);
}

// 32 frames fit; the 33rd Call shows its box and stops the program.
TEST(FlowCalls, ThirtyThirdCallStopsWithABox) {
  const int steps = FlowProgram(":r\n@0 = @0 + 1\nCall \"r\"\n");
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(GlobalVars[0], 33);
  EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], 32u);
  EXPECT_EQ(FlowBoxes(), "Call stack over.\n");
}

// A subroutine call on a full stack is logged and skipped: the task goes on.
TEST(FlowCalls, CallSubOnAFullStackIsSkipped) {
  FlowProgram(":r\n@0 = @0 + 1\nIf2 @0 < 40\nCallSub \"r\"\nEndIf\n@1 = 1\n");
  EXPECT_EQ(GlobalVars[0], 33);
  EXPECT_EQ(GlobalVars[1], 1);
  EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], 32u);
  EXPECT_EQ(FlowBoxes(), "");
}

TEST(FlowCalls, ReturnAtDepthZeroStopsWithABox) {
  EXPECT_EQ(FlowProgram(":m\n@0 = 1\nReturn\n@0 = 2\n"), 1);
  EXPECT_EQ(GlobalVars[0], 1);
  EXPECT_EQ(FlowBoxes(), "Call stack under.\n");
}

// A jump or call that finds no file or label ends the task (here the
// system task, so the program) instead of running the command again.
TEST(FlowCalls, MissingTargetsEndTheTask) {
  const struct {
    const char* line;
    const char* box;
  } cases[] = {
      {"ExtJump \"nofile\" \"x\"", ""},
      {"ExtCall \"nofile\" \"x\"", "ExtLabel nofile.trs not found.\n"},
      {"ExtCallSub \"nofile\" \"x\" 10 1", "ExtLabel nofile.trs not found.\n"},
      // The label's name is a text in the variables, so the compiler cannot
      // see that it is missing.
      {"RegSetStr 200 4 \"nolabel\"\nCall 200", "Label nolabel not found.\n"},
      {"RegSetStr 200 4 \"nolabel\"\nJump 200", "Label nolabel not found.\n"},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const size_t before = FlowBoxes().size();
    std::string name = "m";
    name += std::to_string(++k);
    std::string source = ":m\n";
    source += c.line;
    source += "\n@0 = 1\nWait 1000\n";
    FlowLoad(name, source);
    FlowStart(name);
    EXPECT_EQ(FlowRun(5), 1);
    EXPECT_EQ(GlobalVars[0], 0);
    EXPECT_EQ(FlowBoxes().substr(before + (before ? 1 : 0)), c.box);
    EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], 0u);
  }
}

TEST(FlowCalls, FrameCommandsAndLabelQueries) {
  FlowLoad("sub", "@8 = 8\n:q\n@7 = 3\n");
  FlowProgram(":main\nCall \"s\"\n@20 = 1\nJump \"end\"\n:s\nCallPop 0 10\nCallPop -1 11 100 13\n"
              "GetLabel \"s\" 110 14\nGetLabel \"zz\" 120 15\nGetExtLabel \"sub\" \"q\" 16\nGetExtLabel \"sub\" \"none\" 17\n"
              "CallPop 1 18 130 21\n@22 = 1\n:end\n");
  EXPECT_EQ(GlobalVars[10], 1);
  EXPECT_EQ(GlobalVars[11], 1);
  EXPECT_EQ(FlowText(100), "main");
  EXPECT_EQ(GlobalVars[13], 2 * 8);  // the cell after Call: the ";" behind "s" and Call
  EXPECT_EQ(FlowText(110), "main");
  EXPECT_GT(GlobalVars[14], GlobalVars[13]);
  EXPECT_EQ(GlobalVars[14] % 8, 0);
  EXPECT_EQ(GlobalVars[15], -1);
  EXPECT_EQ(GlobalVars[120], 0);
  EXPECT_EQ(GlobalVars[16], 4 * 8);  // behind "@8 = 8" and its ";"
  EXPECT_EQ(GlobalVars[17], -1);
  EXPECT_EQ(GlobalVars[18], 0);
  EXPECT_EQ(FlowText(130), "main");
  EXPECT_EQ(GlobalVars[21], GlobalVars[13]);
  EXPECT_EQ(GlobalVars[20], 0);
  EXPECT_EQ(GlobalVars[22], 1);
}

TEST(FlowCalls, CallPopBeyondTheDepthReportsFrameZero) {
  FlowProgram(":main\nCall \"s\"\n:s\nCallPop 2 10 100 12\n@1 = 1\n");
  EXPECT_EQ(GlobalVars[10], 0);
  EXPECT_EQ(FlowText(100), "main");
  EXPECT_EQ(GlobalVars[12], 2 * 8);
  EXPECT_EQ(GlobalVars[1], 1);
  EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], 0u);
}

// A pushed frame is returned into like one of a call.
TEST(FlowCalls, ReturnIntoAPushedFrame) {
  FlowLoad("sub", "@8 = 8\n:q\n@7 = 3\n");
  FlowProgram(":main\nGetExtLabel \"sub\" \"q\" 5\nCallPush \"sub\", @5\nReturn\n@0 = 1\n");
  EXPECT_EQ(GlobalVars[7], 3);
  EXPECT_EQ(GlobalVars[8], 0);
  EXPECT_EQ(GlobalVars[0], 0);
}

TEST(FlowCalls, ClrRetEmptiesEveryStack) {
  CallDepth[3] = 5;
  FlowProgram(":main\nCall \"s\"\n:s\nClrRet\nCallPop 0 10\n");
  EXPECT_EQ(GlobalVars[10], 0);
  for (uint32_t d : CallDepth) EXPECT_EQ(d, 0u);
}

TEST(FlowCalls, ObjectTasksKeepTheirOwnStacks) {
  VMinit();
  CObjAlloc(3);
  FlowProgram(":main\nCAnime 3 \"obj\"\nCall \"s\"\n@1 = 1\nWait 1000\n:s\nWait 3\nReturn\n"
              ":obj\nCall \"t\"\n@2 = 1\nWait 1000\n:t\nWait 2\nReturn\n",
              1);
  EXPECT_EQ(CallDepth[0], 1u);
  EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], 1u);
  FlowRun(2);
  EXPECT_EQ(GlobalVars[2], 1);
  EXPECT_EQ(GlobalVars[1], 0);
  EXPECT_EQ(CallDepth[0], 0u);
  FlowRun(1);
  EXPECT_EQ(GlobalVars[1], 1);
  EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], 0u);
}

TEST(FlowJumps, ConnectSendsTheSystemTaskToAnotherScript) {
  FlowLoad("sub", "@8 = 8\n:q\n@7 = 3\n");
  FlowProgram(":main\nConnect \"nofile\"\n@0 = 1\nConnect \"sub\"\n@0 = 2\n");
  EXPECT_EQ(GlobalVars[0], 1);  // a missing file: nothing done
  EXPECT_EQ(GlobalVars[7], 3);
  EXPECT_EQ(GlobalVars[8], 0);  // the first label, not the code start
  EXPECT_STREQ(VM.curFile, "sub");
}

// A forced jump fires in the step after its bit is set, before the system
// task runs, and its bit is cleared.
TEST(FlowJumps, ForcedJumpRestartsTheSystemTask) {
  FlowLoad("other", ":x\n@9 = 1\n:fj\n@5 = @1 + 10\n@6 = @6 + 1\nWait 1000\n");
  FlowLoad("main", ":main\nForceJump 1, 0, -1, \"other\", \"fj\", 4, 1, 2, 3\nForceJump 1, 1, -1, \"other\", \"x\", 8\nForceJump 2 1\n"
                   "@1 = 1\nForceJump 0 0\nForceJump 0 1\nForceJump 0 9\nForceJump 0, -1\n@1 = 2\nWait 1000\n");
  FlowStart("main");
  FlowRun(1);
  EXPECT_EQ(GlobalVars[1], 2);
  EXPECT_EQ(JumpRequestBits, 4u);  // the cleared slot adds no bit
  EXPECT_EQ(GlobalVars[5], 0);
  FlowRun(1);
  EXPECT_EQ(GlobalVars[5], 12);
  EXPECT_EQ(GlobalVars[9], 0);
  EXPECT_EQ(JumpRequestBits, 0u);
  EXPECT_STREQ(CObjGet(COBJ_SYSTEM)->taskName, "other");
  // Another part of the engine setting the bit fires it again.
  JumpRequestBits |= 4;
  FlowRun(1);
  EXPECT_EQ(GlobalVars[6], 2);
}

TEST(FlowJumps, ReservedJumpsAndCallsAreTakenByWaitR) {
  FlowLoad("sub", ":s\n@2 = 1\nReturn\n");
  FlowLoad("main", ":main\nReserveJump 2, -1, \"sub\" \"s\"\nWaitR 3\n@3 = 5\nReserveJump 1, -1, \"main\" \"rj\"\n"
                   "WaitR 3\n@3 = 99\n:rj\n@4 = @3 + 1\nReserveJump 1, -1, \"main\" \"rj\"\nReserveJump 0, -1\n"
                   "WaitR 2\n@5 = 1\nWait 1000\n");
  FlowStart("main");
  FlowRun(1);
  EXPECT_EQ(GlobalVars[2], 1);
  EXPECT_EQ(GlobalVars[3], 5);
  EXPECT_EQ(GlobalVars[4], 6);
  EXPECT_EQ(GlobalVars[5], 0);  // the freed entry: WaitR waits
  FlowRun(2);
  EXPECT_EQ(GlobalVars[5], 1);
  for (const ReserveJumpEntry& e : ReserveJumps) EXPECT_EQ(e.type, 0);
}

TEST(FlowJumps, ReserveJumpEntriesRunOut) {
  FlowProgram(":main\n@0 = 0\n:more\nReserveJump 1, @0, \"main\", \"x\"\n@0 = @0 + 1\nIf @0 < 60 \"more\"\n"
              "ReserveJump 2 7 \"\" \"y\"\nReserveJump 0, -2\n@1 = 1\n");
  EXPECT_EQ(GlobalVars[1], 1);
  for (const ReserveJumpEntry& e : ReserveJumps) EXPECT_EQ(e.type, 0);
}

}  // namespace
