#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/system.h"
#include "script/cmdtable.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/taskjump.h"
#include "script/vm.h"
#include "script_helpers.h"
#include "shell/loop.h"
#include "shell/timer.h"

namespace {
std::string gLog;
int gStopTask = -1;  // a task whose marker also reports VM_STOP

// Logs the task of every DebugS marker.
void trace(int32_t task, const ScrCode* cell) {
  if (cell->opcode != TrxStatementRow("DebugS")) return;
  if (!gLog.empty()) gLog += ' ';
  gLog += std::to_string(task);
  if (task == gStopTask) VM.resultFlags |= VM_STOP;
}

// A task body: a marker, the given commands, a one-step wait and a jump back.
void body(TrxBuilder& b, const char* label, void (*action)(TrxBuilder&)) {
  b.Label(label).Int(0).Cmd("DebugS");
  if (action) action(b);
  b.Int(1).Cmd("Wait").Str(label).Cmd("Jump");
}

TrxBuilder scenarioScript() {
  TrxBuilder b;
  body(b, "P", nullptr);
  body(b, "StopEarlier", [](TrxBuilder& t) { t.Int(1).Cmd("CAStop"); });
  body(b, "StopLater", [](TrxBuilder& t) { t.Int(3).Cmd("CAStop"); });
  body(b, "StartNew", [](TrxBuilder& t) { t.Int(4).Str("P").Cmd("CAnime"); });
  body(b, "EndSelf", [](TrxBuilder& t) { t.Int(2).Int(1).Cmd("CAStop"); });
  body(b, "StopSelf", [](TrxBuilder& t) { t.Int(2).Cmd("CAStop"); });
  const char* roles[][3] = {{"P", "P", "P"},         {"P", "StopEarlier", "P"}, {"StopLater", "P", "P"},
                            {"StartNew", "P", "P"},  {"P", "EndSelf", "P"},     {"P", "StopSelf", "P"}};
  const char* entries[] = {"SysPlain", "SysEarlier", "SysLater", "SysNew", "SysEnd", "SysSelf"};
  for (int k = 0; k < 6; k++) {
    b.Label(entries[k]);
    for (int t = 0; t < 3; t++) b.Int(t + 1).Str(roles[k][t]).Cmd("CAnime");
    b.Str("SysLoop").Cmd("Jump");
  }
  b.Label("SysStopAll");
  for (int t = 0; t < 3; t++) b.Int(t + 1).Str("P").Cmd("CAnime");
  b.Int(1).Cmd("Wait").Cmd("CAStop").Str("SysLoop").Cmd("Jump");
  body(b, "SysLoop", nullptr);
  return b;
}

// Frees every object and points the system task at a label.
void restart(int32_t slot, const char* entry) {
  for (int32_t n = 0; n < COBJ_SYSTEM; n++) CObjFree(n);
  for (int32_t n = 1; n <= 4; n++) CObjAlloc(n);
  CObj* sys = CObjGet(COBJ_SYSTEM);
  sys->taskSlot = slot;
  sys->waitCounter = 0;
  sys->taskPC = ScrSlotCodeOffset(slot, VMfindLabel(slot, entry, 0));
  ASSERT_NE(sys->taskPC, COBJ_NOPOS) << entry;
}

std::vector<std::string> runSteps(int steps) {
  std::vector<std::string> out;
  for (int s = 0; s < steps; s++) {
    gLog.clear();
    EXPECT_EQ(VMrunTasks(), 0);
    out.push_back(gLog);
  }
  return out;
}
}  // namespace

class Scheduler : public testing::Test {
 protected:
  void SetUp() override {
    ScriptTestInit();
    VMsetTrace(trace);
  }
  void TearDown() override { VMsetTrace(nullptr); }
};

TEST_F(Scheduler, TasksStoppingAndStartingOneAnother) {
  const int32_t slot = LoadBuilt("sched", scenarioScript());
  ASSERT_NE(slot, 0);
  struct Case {
    const char* entry;
    std::vector<std::string> steps;
  } cases[] = {
      {"SysPlain", {"1500 1 2 3", "1500 1 2 3"}},
      // Task 2 stops task 1 ahead of it: the list closes up and the task
      // that moved into the next place (3) waits for the next step.
      {"SysEarlier", {"1500 1 2", "1500 2 3"}},
      // Task 1 stops task 3 before its turn.
      {"SysLater", {"1500 1 2", "1500 1 2"}},
      // A task started during the step runs in it, after the others. Started
      // again while it waits, it keeps its wait counter, which its next wait
      // counts down first: it passes its marker twice.
      {"SysNew", {"1500 1 2 3 4", "1500 1 2 3 4 4"}},
      // Stopping itself with the end flag: its turn ends, the next task runs.
      {"SysEnd", {"1500 1 2 3", "1500 1 3"}},
      // Without it the task runs on to its wait and the next one is passed over.
      {"SysSelf", {"1500 1 2", "1500 1 3"}},
      // The system task stops every object task: none runs in that step.
      {"SysStopAll", {"1 2 3", "1500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    restart(slot, c.entry);
    EXPECT_EQ(runSteps(static_cast<int>(c.steps.size())), c.steps);
  }
}

TEST_F(Scheduler, StopAndEndFinishTheStep) {
  const int32_t slot = LoadBuilt("sched", scenarioScript());
  // A stop from an object task ends the program and later tasks do not run.
  restart(slot, "SysPlain");
  gStopTask = 2;
  gLog.clear();
  EXPECT_EQ(VMrunTasks(), 1);
  EXPECT_EQ(gLog, "1500 1 2");
  gStopTask = -1;

  // The system task running off the end of its code ends the program
  // before the object task it has just started runs.
  TrxBuilder fin;
  body(fin, "P", nullptr);
  fin.Label("Sys").Int(2).Str("P").Cmd("CAnime").Int(0).Cmd("DebugS");
  const int32_t s2 = LoadBuilt("fin", fin);
  restart(s2, "Sys");
  gLog.clear();
  EXPECT_EQ(VMrunTasks(), 1);
  EXPECT_EQ(gLog, "1500");
}

TEST_F(Scheduler, EndOfCodeAndMissingLabels) {
  TrxBuilder b;
  b.Label("Sys").Int(0).Cmd("DebugS").Int(1).Cmd("Wait").Str("Sys").Cmd("Jump");
  b.Label("Short").Int(0).Cmd("DebugS");  // then the code's end
  b.Label("Lost").Int(0).Cmd("DebugS").Str("Nowhere").Cmd("Jump");
  body(b, "P", nullptr);
  b.Label("SysDone").Int(0).Cmd("DebugS");
  const int32_t slot = LoadBuilt("flow", b);
  ASSERT_NE(slot, 0);
  restart(slot, "Sys");
  VM.curSlot = slot;
  // Task 1 runs off its code; task 2 jumps to a label that is missing; 3 loops.
  ASSERT_EQ(CTaskStart(1, "flow", VMfindLabel(slot, "SysDone", 0)), 1);
  ASSERT_EQ(CTaskStart(2, "flow", VMfindLabel(slot, "Lost", 0)), 1);
  ASSERT_EQ(CTaskStart(3, "flow", VMfindLabel(slot, "P", 0)), 1);
  const size_t boxes = HLmessageBoxes().size();
  EXPECT_EQ(runSteps(2), (std::vector<std::string>{"1500 1 2 3", "1500 3"}));
  ASSERT_EQ(HLmessageBoxes().size(), boxes + 1);
  EXPECT_EQ(HLmessageBoxes().back().text, "Label Nowhere not found.\n");
  EXPECT_EQ(ObjTaskList.count, 1);
  EXPECT_EQ(ObjTaskList.index[0], 3);
  EXPECT_EQ(CObjGet(1)->taskPC, COBJ_NOPOS);

  // The system task without a position ends the program.
  CObjGet(COBJ_SYSTEM)->taskPC = COBJ_NOPOS;
  gLog.clear();
  EXPECT_EQ(VMrunTasks(), 1);
  EXPECT_EQ(gLog, "");
  // So does an inactive window, before any task runs.
  restart(slot, "Sys");
  EngineActive = 0;
  EXPECT_EQ(VMrunTasks(), 1);
  EXPECT_EQ(gLog, "");
}

TEST_F(Scheduler, WaitYieldsForItsStepsAndRowsWithoutHandlerKeepOperands) {
  TrxBuilder b;
  b.Label("Sys").Int(3).Cmd("Wait").Int(0).Cmd("DebugS");
  b.Int(7).Int(8).Row(9, 2);  // "," has no handler: its operands stay
  b.Int(5).Cmd("DebugT").Label("Idle").Int(1).Cmd("Wait").Str("Idle").Cmd("Jump");
  const int32_t slot = LoadBuilt("wait", b);
  restart(slot, "Sys");
  EXPECT_EQ(runSteps(4), (std::vector<std::string>{"", "", "", "1500"}));
  // DebugT's own operand lies above the two that "," left.
  EXPECT_EQ(VM.opTop, 2);
  EXPECT_EQ(VM.opStack[1].value, 8u);

  // The statement end empties the stack.
  TrxBuilder e;
  e.Label("Sys").Int(7).Int(8).Row(9, 2).Row(3, 0).Int(1).Cmd("Wait");
  restart(LoadBuilt("stmt", e), "Sys");
  VM.opTop = 0;
  EXPECT_EQ(VMrunTasks(), 0);
  EXPECT_EQ(VM.opTop, 0);
}

TEST(VMfindLabel, SlotsAndDefaults) {
  ScriptTestInit();
  const size_t boxes = HLmessageBoxes().size();
  EXPECT_EQ(VMfindLabel(0, "x", 1), nullptr);
  EXPECT_EQ(VMfindLabel(-5, "x", 1), nullptr);  // a free slot
  EXPECT_EQ(VMfindLabel(-5, "x", 0), nullptr);
  ASSERT_EQ(HLmessageBoxes().size(), boxes + 2);
  EXPECT_EQ(HLmessageBoxes().back().text, "Label src_buf not found.\n");
  EXPECT_EQ(HLmessageBoxes().back().kind, MSGBOX_OK);

  TrxBuilder b;
  b.Int(0).Cmd("Wait").Label("Go").Int(0).Cmd("Wait");
  const int32_t s = LoadBuilt("system", b);
  EXPECT_EQ(ScrSlotCodeOffset(s, VMfindLabel(s, nullptr, 1)), 16u);
  int32_t out = 0;
  EXPECT_EQ(VMfindExtLabel(&out, -1, "missing.trs", "Go", 1), nullptr);
  EXPECT_EQ(HLmessageBoxes().back().text, "ExtLabel missing.trs not found.\n");
  EXPECT_EQ(out, 0);
  EXPECT_EQ(ScrSlotCodeOffset(s, VMfindExtLabel(&out, -1, "SYSTEM.trs", "Go", 1)), 16u);
  EXPECT_EQ(out, s);

  ASSERT_EQ(VMloadSystemTask("system.trs"), 1);
  const CObj* sys = CObjGet(COBJ_SYSTEM);
  EXPECT_STREQ(sys->taskName, "system");
  EXPECT_EQ(sys->taskSlot, s);
  EXPECT_EQ(sys->taskPC, 16u);
  EXPECT_EQ(VMloadSystemTask("absent.trs"), 0);
}

TEST(DebugT, StoresTheMillisecondsSinceItsLastUse) {
  ScriptTestInit();
  TrxBuilder b;
  b.Label("Sys").Int(50).Cmd("DebugT").Int(-1).Cmd("DebugT").Int(5000).Cmd("DebugT");
  b.Int(1).Cmd("Wait").Str("Sys").Cmd("Jump");
  const int32_t slot = LoadBuilt("dbg", b);
  CObj* sys = CObjGet(COBJ_SYSTEM);
  sys->taskSlot = slot;
  sys->taskPC = 0;
  EXPECT_EQ(VMrunTasks(), 0);
  EXPECT_LE(GlobalVars[50], 1);
  HLadvanceClock(16);
  EXPECT_EQ(VMrunTasks(), 0);  // the wait ends; the loop comes round to DebugT
  EXPECT_EQ(GlobalVars[50], 16);
  EXPECT_EQ(GlobalVars[4999], 0);
}

TEST(ForcedJumps, RestartTheSystemTaskBeforeItRuns) {
  ScriptTestInit();
  TrxBuilder idle;
  idle.Label("Idle").Int(1).Cmd("Wait").Str("Idle").Cmd("Jump");
  const int32_t home = LoadBuilt("home", idle);
  TrxBuilder fj;
  fj.Label("Other").Int(102).Int(-1).Cmd("CChk").Int(1).Cmd("Wait");
  fj.Label("Go").Int(101).Int(-1).Cmd("CChk").Int(1).Cmd("Wait").Str("Go").Cmd("Jump");
  const int32_t target = LoadBuilt("fj", fj);
  auto define = [](int k, uint32_t mask, const char* label) {
    ForceJumpSlot[k].task = COBJ_SYSTEM;
    ForceJumpSlot[k].mask = mask;
    std::snprintf(ForceJumpSlot[k].file, sizeof ForceJumpSlot[k].file, "fj.trs");
    std::snprintf(ForceJumpSlot[k].label, sizeof ForceJumpSlot[k].label, "%s", label);
  };
  define(0, 0x3, "Go");
  define(1, 0x2, "Other");  // its bit is taken by slot 0 first
  struct Case {
    uint32_t bits, left;
    int fired;  // 101: slot 0 ran, 0: none
  } cases[] = {
      {0x1000, 0x1000, 0},
      {0x2, 0, 101},
      {0x1 | 0x1000, 0x1000, 101},
      {JUMP_REQ_LOAD | 0x2, 0, 101},  // the pending load is done (nothing to restore) first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    CObj* sys = CObjGet(COBJ_SYSTEM);
    sys->taskSlot = home;
    sys->taskPC = 0;
    sys->msgWindow = 5;
    GlobalVars[101] = GlobalVars[102] = 0;
    JumpRequestBits = c.bits;
    EXPECT_EQ(VMrunTasks(), 0);
    EXPECT_EQ(JumpRequestBits, c.left);
    EXPECT_EQ(GlobalVars[101], c.fired ? 1500 : 0);
    EXPECT_EQ(GlobalVars[102], 0);
    EXPECT_EQ(CObjGet(COBJ_SYSTEM)->taskSlot, c.fired ? target : home);
    if (c.fired) {
      EXPECT_STREQ(CObjGet(COBJ_SYSTEM)->taskName, "fj.trs");
      EXPECT_EQ(CObjGet(COBJ_SYSTEM)->msgWindow, 0);  // the record starts afresh
    }
  }
}

TEST(DebugT, OutOfRangeVariableStillCreatesTheStopwatchOnFirstUse) {
  ScriptTestInit();
  TrxBuilder b;
  b.Label("Sys").Int(-1).Cmd("DebugT").Int(1).Cmd("Wait").Str("Sys").Cmd("Jump");
  const int32_t slot = LoadBuilt("dbg2", b);
  CObj* sys = CObjGet(COBJ_SYSTEM);
  sys->taskSlot = slot;
  sys->taskPC = 0;
  const int before = TIMERrefCount();
  EXPECT_EQ(VMrunTasks(), 0);
  EXPECT_EQ(TIMERrefCount(), before + 1);
  HLadvanceClock(16);
  EXPECT_EQ(VMrunTasks(), 0);
  EXPECT_EQ(TIMERrefCount(), before + 1);  // only the first use creates it
}
