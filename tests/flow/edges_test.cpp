// Flow commands given indices outside their tables do nothing, and names
// longer than their fields are cut whole; the sanitizer build checks every
// access.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "flow_helpers.h"
#include "script/callstack.h"
#include "script/cobj.h"
#include "script/flow.h"
#include "script/flow_cmds.h"
#include "script/flow_task.h"
#include "script/slot.h"
#include "script/taskjump.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "shell/timer.h"

namespace {

// FlowArgs goes first because it makes the system task current and fills the operand stack. The
// flags are cleared so that what a test reads afterwards was set by this handler alone.
void Call(void (*handler)(VMargs*), const std::vector<ScrCode>& cells) {
  VMargs a = FlowArgs(cells);
  VM.resultFlags = 0;
  handler(&a);
}

// Each of the six commands in the source gets one block entry, so 0 to 5 are valid and -1 and 6
// are the nearest misses.
TEST(FlowEdges, BlockCommandsWithEntriesOutsideTheTable) {
  const int32_t slot = FlowLoad("blk", "If2 1\nSwitch 2\nCase 2\nEndSwitch\nElse\nEndIf\n");
  ASSERT_EQ(ScrSlotGet(slot)->image.blocks.size(), 6u);
  for (int32_t e : {-1, 6, 1000, INT32_MIN, INT32_MAX}) {
    for (auto handler : {cmdIf2, cmdElse, cmdSwitch, cmdCase, cmdContinue, cmdBreak}) {
      VM.curSlot = slot;
      VM.instrStart = nullptr;
      Call(handler, {FlowInt(e), FlowInt(0)});
      EXPECT_EQ(VM.resultFlags, 0u) << e;
    }
  }
  // Inside the table they jump.
  VM.curSlot = slot;
  // Entry 0 is the If2 and its condition 0 is false, so the handler has to skip the body and flags
  // a jump.
  Call(cmdIf2, {FlowInt(0), FlowInt(0)});
  EXPECT_EQ(VM.resultFlags, static_cast<uint32_t>(VM_JUMP));
}

// Variable 4999 is the last one and holds four bytes, so the file name main is kept as mai plus
// its terminator. RegCopy saves it in 50 before CallSub puts 1 and 2 into 4998 and 4999 and drops
// 3 and 4.
TEST(FlowEdges, VariableIndicesOfTheFlowCommands) {
  FlowProgram(":main\nCall \"s\"\n:s\nCallPop -1, 5000, 4999, 99999\nCallPop 0, -7\nGetLabel \"s\", 4999, 5000\nRegCopy 50, 4999, 1\n"
              "CallSub \"t\", 4998, 1, 2, 3, 4\n@0 = 1\nJump \"end\"\n:t\n@1 = 1\nReturn\n:end\n@2 = 1\n");
  EXPECT_EQ(FlowText(50), "mai");  // cut to the last variable
  EXPECT_EQ(GlobalVars[4998], 1);
  EXPECT_EQ(GlobalVars[4999] & 0xFF, 2);
  EXPECT_EQ(GlobalVars[0], 1);
  EXPECT_EQ(GlobalVars[1], 1);
  EXPECT_EQ(GlobalVars[2], 1);
}

TEST(FlowEdges, ForcedJumpSlotsOutsideZeroToSeven) {
  // The sixth operand is the mask, so a write that strayed into a real slot would show up as a
  // nonzero mask.
  Call(cmdForceJump, {FlowInt(1), FlowInt(8), FlowInt(-1), FlowInt(0), FlowInt(0), FlowInt(1)});
  Call(cmdForceJump, {FlowInt(1), FlowInt(-1), FlowInt(-1), FlowInt(0), FlowInt(0), FlowInt(1)});
  Call(cmdForceJump, {FlowInt(0), FlowInt(8)});
  Call(cmdForceJump, {FlowInt(2), FlowInt(INT32_MIN)});
  for (const ForceJumpSlotRec& s : ForceJumpSlot) EXPECT_EQ(s.mask, 0u);
  EXPECT_EQ(JumpRequestBits, 0u);
}

TEST(FlowEdges, LongNamesAreCutWholeInTheirFields) {
  // 30 single bytes, then a double-byte character that would end past the
  // 31st byte.
  std::string name(30, 'n');
  name += "\x82\xa0";
  VMvarSetText(100, name.c_str());
  VMvarSetText(200, "lbl");
  Call(cmdReserveJump, {FlowInt(1), FlowInt(-1), FlowInt(100), FlowInt(200)});
  EXPECT_EQ(ReserveJumps[0].type, 1);
  // The -1 is stored as the index of the system task, which FlowArgs made the running one.
  EXPECT_EQ(ReserveJumps[0].task, COBJ_SYSTEM);
  EXPECT_EQ(std::string(ReserveJumps[0].file), std::string(30, 'n'));
  EXPECT_STREQ(ReserveJumps[0].label, "lbl");

  char field[32];
  std::string longer(40, 'x');
  FlowCopyName32(field, longer.c_str());
  EXPECT_EQ(std::string(field), std::string(31, 'x'));
}

TEST(FlowEdges, SkipResetRestartsThePacing) {
  // The pacing state starts out nonzero so that each reset can be seen.
  LastFrameTime = 1;
  for (int32_t& v : OverrunRing) v = 5;
  OverrunIndex = 3;
  Call(cmdSkipReset, {});
  EXPECT_EQ(LastFrameTime, TIMERnowMs(&MainTimer));
  for (int32_t v : OverrunRing) EXPECT_EQ(v, 0);
  EXPECT_EQ(OverrunIndex, 0);
}

}  // namespace
