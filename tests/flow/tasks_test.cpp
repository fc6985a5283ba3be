// Flow commands run by object tasks: Connect sends the system task, and
// jumps reserved by one task are taken by another's WaitR.
#include <gtest/gtest.h>

#include "flow_helpers.h"
#include "script/callstack.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/vm.h"

namespace {

TEST(FlowTasks, ConnectFromAnObjectTaskSendsTheSystemTask) {
  VMinit();
  CObjAlloc(3);
  FlowLoad("sub", "@8 = 8\n:q\n@7 = @7 + 1\nWait 1000\n");
  FlowProgram(":main\nCAnime 3 \"obj\"\n@6 = 1\nWait 1000\n:obj\nConnect \"sub\"\n@1 = 1\nWait 1000\n", 1);
  EXPECT_EQ(GlobalVars[1], 1);  // the object task goes on after the command
  EXPECT_EQ(GlobalVars[7], 0);
  EXPECT_STREQ(CObjGet(COBJ_SYSTEM)->taskName, "sub");
  FlowRun(1);
  EXPECT_EQ(GlobalVars[7], 1);
  EXPECT_EQ(GlobalVars[8], 0);
}

TEST(FlowTasks, WaitRTakesTheJumpReservedForItsTask) {
  VMinit();
  CObjAlloc(3);
  CObjAlloc(4);
  FlowLoad("sub", ":s\n@2 = @2 + 1\nReturn\n");
  FlowProgram(":main\nCAnime 3 \"obj\"\nCAnime 4 \"obj\"\nReserveJump 1, 3, \"main\", \"o2\"\n"
              "ReserveJump 2, 4, \"sub\", \"s\"\nWait 1000\n"
              ":obj\n@1 = @1 + 1\nWaitR 1000\n@3 = @3 + 1\nWait 1000\n:o2\n@5 = @5 + 1\nWait 1000\n",
              1);
  EXPECT_EQ(GlobalVars[1], 2);
  EXPECT_EQ(GlobalVars[5], 1);  // object 3 jumped
  EXPECT_EQ(GlobalVars[2], 1);  // object 4 called and came back behind its WaitR
  EXPECT_EQ(GlobalVars[3], 1);
  EXPECT_EQ(CallDepth[1], 0u);
}

// A task restarted by CAnime while it waits keeps its wait counter: its
// next Wait first counts that remainder down.
TEST(FlowTasks, RestartedTaskCountsDownItsOldWait) {
  VMinit();
  CObjAlloc(3);
  FlowProgram(":main\nCAnime 3 \"w\"\nWait 2\nCAnime 3 \"x\"\nWait 1000\n:w\nWait 10\n"
              ":x\n@1 = @1 + 1\nWait 1\n@2 = 1\nWait 1000\n",
              10);
  EXPECT_EQ(GlobalVars[1], 1);
  EXPECT_EQ(GlobalVars[2], 0);
  FlowRun(1);
  EXPECT_EQ(GlobalVars[2], 1);
}

}  // namespace
