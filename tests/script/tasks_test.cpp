#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "script/args.h"
#include "script/callstack.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/taskcmd.h"
#include "script/vm.h"
#include "script_helpers.h"

namespace {
std::vector<int32_t> listNow() { return std::vector<int32_t>(ObjTaskList.index, ObjTaskList.index + ObjTaskList.count); }

// Runs a task command with integer operands in the name of task `task`.
uint32_t run(void (*cmd)(VMargs*), int32_t task, std::vector<int32_t> ops) {
  std::vector<ScrCode> cells;
  for (int32_t v : ops) cells.push_back(ScrCode{0, 0, OP_INT, static_cast<uint32_t>(v)});
  VM.curTaskIndex = task;
  VM.curTask = CObjGet(task);
  VM.resultFlags = 0;
  VMargs a = ArgsOver(cells);
  cmd(&a);
  return VM.resultFlags;
}
}  // namespace

TEST(CObj, AllocGivesTheDefaults) {
  CObj* o = CObjAlloc(12);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(CObjTable[12], o);
  struct Word {
    int n;
    uint32_t v;
  } defaults[] = {{0, 1001},       {1, 0xFFFFFFFF}, {2, 0xFFFFFFFF}, {4, 0x10003},
                  {10, std::bit_cast<uint32_t>(1.0f)}, {17, std::bit_cast<uint32_t>(1.0f)},
                  {18, std::bit_cast<uint32_t>(1.0f)}, {19, std::bit_cast<uint32_t>(1.0f)},
                  {28, 255},       {29, 255},       {32, 0xFFFFFF},  {48, COBJ_NOPOS}};
  for (int n = 0; n < 62; n++) {
    uint32_t want = 0;
    for (const Word& w : defaults)
      if (w.n == n) want = w.v;
    EXPECT_EQ(CObjWord(o, n), want) << "word " << n;
  }
  CObjSetWord(o, 23, 1);
  CObjSetWord(o, 62, 7);  // no such word
  EXPECT_EQ(o->shown, 1);
  EXPECT_EQ(CObjWord(o, 62), 0u);
  EXPECT_EQ(CObjAlloc(1501), nullptr);
  EXPECT_EQ(CObjAlloc(-1), nullptr);
  CObjFree(1501);
  CObjFree(12);
  EXPECT_EQ(CObjTable[12], nullptr);
}

TEST(CTask, ListOrderAndCallStacksThroughStartsAndStops) {
  for (int32_t n = 0; n < 10; n++) CObjAlloc(n);
  // After each step: the list, and the depth of each of its call stacks.
  // A start marks its stack with depth 10 + n, so the stacks can be
  // followed as the list closes up.
  struct Step {
    char op;  // 's' start, 'x' stop, 'f' free, 'a' allocate again
    int32_t n;
    std::vector<int32_t> list;
    std::vector<uint32_t> depths;
  } steps[] = {
      {'s', 3, {3}, {13}},
      {'s', 5, {3, 5}, {13, 15}},
      {'s', 7, {3, 5, 7}, {13, 15, 17}},
      {'s', 5, {3, 5, 7}, {13, 15, 17}},  // a restart keeps its place (its stack was emptied, then marked)
      {'x', 3, {5, 7}, {15, 17}},         // stacks move with their tasks
      {'x', 9, {5, 7}, {15, 17}},         // not registered: nothing moves
      {'s', 1, {5, 7, 1}, {15, 17, 11}},
      {'f', 7, {5, 1}, {15, 11}},         // freeing stops the task
      {'a', 5, {1}, {11}},                // so does allocating its entry again
      {'x', -1, {}, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.op << s.n);
    if (s.op == 's') {
      ASSERT_EQ(CTaskStart(s.n, "t", nullptr), 1);
      const int32_t pos = CTaskListPos(s.n);
      EXPECT_EQ(CallDepth[pos], 0u);
      CallDepth[pos] = static_cast<uint32_t>(10 + s.n);
    } else if (s.op == 'x') {
      CTaskStop(s.n);
    } else if (s.op == 'f') {
      CObjFree(s.n);
    } else {
      CObjAlloc(s.n);
    }
    EXPECT_EQ(listNow(), s.list);
    std::vector<uint32_t> depths(CallDepth, CallDepth + ObjTaskList.count);
    EXPECT_EQ(depths, s.depths);
    EXPECT_EQ(CallDepth[ObjTaskList.count], 0u);  // the place behind the list is empty
  }
  EXPECT_EQ(CObjGet(9)->taskPC, COBJ_NOPOS);
  EXPECT_EQ(CObjGet(9)->taskName[0], 0);
}

TEST(CTask, FiftyFirstStartIsRefusedAndNamesAreCut) {
  for (int32_t n = 0; n < 51; n++) CObjAlloc(n);
  for (int32_t n = 0; n < 50; n++) ASSERT_EQ(CTaskStart(n, "t", nullptr), 1);
  EXPECT_EQ(CTaskStart(50, "late", nullptr), 0);
  EXPECT_EQ(ObjTaskList.count, 50);
  EXPECT_EQ(CObjGet(50)->taskName[0], 0);
  EXPECT_EQ(CTaskStart(20, "again", nullptr), 1);  // a registered task still restarts
  EXPECT_EQ(CTaskStart(1200, "empty entry", nullptr), 0);

  const std::string longName(40, 'n');
  CTaskStart(0, longName.c_str(), nullptr);
  EXPECT_EQ(std::string(CObjGet(0)->taskName), std::string(31, 'n'));
  // A double-byte character that would straddle the 31st byte is left out.
  const std::string dbcs = std::string(30, 'a') + "\x83\x65";
  CTaskStart(1, dbcs.c_str(), nullptr);
  EXPECT_EQ(std::string(CObjGet(1)->taskName), std::string(30, 'a'));
}

TEST(TaskCommands, ChecksReportObjectsAndTasks) {
  ScriptTestInit();
  CObjAlloc(4);
  CObjAlloc(6);
  CTaskStart(6, "t", nullptr);
  struct Case {
    void (*cmd)(VMargs*);
    int32_t task, var, n, want;
  } cases[] = {
      {cmdCChk, COBJ_SYSTEM, 100, -1, 1500},
      {cmdCChk, 6, 100, -1, 6},
      {cmdCChk, COBJ_SYSTEM, 100, 4, 4},
      {cmdCChk, COBJ_SYSTEM, 100, 5, -1},
      {cmdCChk, COBJ_SYSTEM, 100, 1500, 1500},
      {cmdCChk, COBJ_SYSTEM, 100, 1501, -1},
      {cmdCAChk, COBJ_SYSTEM, 100, 6, 1},
      {cmdCAChk, COBJ_SYSTEM, 100, 4, 0},
      {cmdCAChk, COBJ_SYSTEM, 100, 5, 0},
      {cmdCAChk, COBJ_SYSTEM, 100, 99999, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.task << " " << c.n);
    GlobalVars[100] = 777;
    run(c.cmd, c.task, {c.var, c.n});
    EXPECT_EQ(GlobalVars[100], c.want);
  }
  GlobalVars[100] = 777;
  run(cmdCChk, COBJ_SYSTEM, {-1, 4});
  run(cmdCChk, COBJ_SYSTEM, {5000, 4});  // outside the variables: ignored
  run(cmdCAChk, COBJ_SYSTEM, {-3, 6});
  EXPECT_EQ(GlobalVars[100], 777);
}

TEST(TaskCommands, StopsInitAndTheEndFlag) {
  ScriptTestInit();
  for (int32_t n = 1; n <= 3; n++) {
    CObjAlloc(n);
    CTaskStart(n, "t", nullptr);
  }
  EXPECT_EQ(run(cmdCAStop, 2, {2}), 0u);  // stopped itself, runs on
  EXPECT_EQ(listNow(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(run(cmdCAStop, 3, {3, 1}), uint32_t{VM_ENDED});
  EXPECT_EQ(run(cmdCAStop, 1, {3, 1}), 0u);  // another task: no end for the runner
  EXPECT_EQ(run(cmdCAStop, COBJ_SYSTEM, {-1, 1}), 0u);  // the system task never ends this way
  EXPECT_TRUE(listNow().empty());

  for (int32_t n = 1; n <= 3; n++) CTaskStart(n, "t", nullptr);
  EXPECT_EQ(run(cmdCAStop, 1, {}), 0u);  // no operands: every object task
  EXPECT_TRUE(listNow().empty());

  for (int32_t n = 1; n <= 3; n++) CTaskStart(n, "t", nullptr);
  EXPECT_EQ(run(cmdCInit, COBJ_SYSTEM, {}), 0u);
  EXPECT_EQ(CObjGet(1), nullptr);
  EXPECT_NE(CObjGet(COBJ_SYSTEM), nullptr);
  CObjAlloc(2);
  CTaskStart(2, "t", nullptr);
  EXPECT_EQ(run(cmdCInit, 2, {}), uint32_t{VM_ENDED});  // it freed its own record
  EXPECT_EQ(ObjTaskList.count, 0);
}

TEST(TaskCommands, AnimeStartsLabelsOfTheRunningAndOtherScripts) {
  ScriptTestInit();
  TrxBuilder b;
  b.Int(0).Cmd("Wait").Label("Here").Int(0).Cmd("Wait");
  const int32_t own = LoadBuilt("own", b);
  TrxBuilder o;
  o.Label("There").Int(0).Cmd("Wait").Label("Far").Int(0).Cmd("Wait");
  const int32_t other = LoadBuilt("other", o);
  CObjAlloc(8);
  CObjAlloc(9);
  CObjGet(8)->waitCounter = 32;

  VM.curSlot = own;
  std::vector<ScrCode> cells = {{0, 0, OP_INT, 8}, {CELL_POOL, 0, OP_STR, ScrSlotGet(own)->image.labels[0].name}};
  VM.curTaskIndex = COBJ_SYSTEM;
  VMargs a = ArgsOver(cells);
  cmdCAnime(&a);
  EXPECT_STREQ(CObjGet(8)->taskName, "own");
  EXPECT_EQ(CObjGet(8)->taskSlot, own);
  EXPECT_EQ(CObjGet(8)->taskPC, 16u);
  EXPECT_EQ(CObjGet(8)->waitCounter, 32);  // kept across the start

  // A label that is not there: the box, and the object has no task.
  const size_t boxes = HLmessageBoxes().size();
  VMvarSetText(200, "Nope");
  a = ArgsOver({{0, 0, OP_INT, 8}, {0, 0, OP_INT, 200}});
  cmdCAnime(&a);
  EXPECT_EQ(HLmessageBoxes().size(), boxes + 1);
  EXPECT_EQ(CTaskListPos(8), -1);
  EXPECT_EQ(CObjGet(8)->taskPC, COBJ_NOPOS);

  // Another file: its extension becomes .trs, and it is found loaded.
  VMvarSetText(300, "Other.dat");
  VMvarSetText(400, "Far");
  a = ArgsOver({{0, 0, OP_INT, 9}, {0, 0, OP_INT, 300}, {0, 0, OP_INT, 400}});
  cmdCExtAnime(&a);
  EXPECT_STREQ(CObjGet(9)->taskName, "Other.trs");
  EXPECT_EQ(CObjGet(9)->taskSlot, other);
  EXPECT_EQ(CObjGet(9)->taskPC, 16u);
  EXPECT_EQ(VM.curSlot, own);
  // A missing file starts nothing and shows nothing.
  VMvarSetText(300, "absent");
  a = ArgsOver({{0, 0, OP_INT, 8}, {0, 0, OP_INT, 300}, {0, 0, OP_INT, 400}});
  cmdCExtAnime(&a);
  EXPECT_EQ(CTaskListPos(8), -1);
  EXPECT_EQ(HLmessageBoxes().size(), boxes + 1);
}
