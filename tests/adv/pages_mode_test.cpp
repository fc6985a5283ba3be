/*
 * Runs script commands and engine calls against the mode word and the file registry, then checks
 * the globals they leave behind. RunCmd passes each command its arguments as a list; for the
 * queries the first is the index of the variable that receives the answer, so results are read
 * from GlobalVars. The fixtures reset the shared state before and after a test, and the registry
 * fixture builds on the mode word one because its queries also obey the replay guard. GlobalVars
 * is not reset, so tests put marker values where a refused command must store nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adv/filereg.h"
#include "adv/pagecmd.h"
#include "adv_helpers.h"
#include "input/input.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "script/interp.h"
#include "script/vm.h"

namespace {

struct ModeWord : ::testing::Test {
  void SetUp() override {
    EngineModeWord = ENGINE_MODE_INITIAL;
    ReplayTask = -1;
    VM.curTaskIndex = 0;
    MsgKeyMasks = MSGKEY_DEFAULTS;
    ActionState = {};
  }
  void TearDown() override { SetUp(); }
};

// The rows show op 0 assigning, op 1 adding and op 2 removing bits. Adding 0x400 brings 0x800 and
// 0x8 with it; removing 0x400 takes 0x800 away but leaves 0x8. 0x8000000 cannot be set by itself:
// it comes with 0x4000000.
TEST_F(ModeWord, ISkipSetKeepsTheDerivedBits) {
  struct Case {
    uint32_t start, bits;
    int op;
    uint32_t want;
  } cases[] = {
      {0, 0x400, 1, 0x400 | 0x800 | 0x8},
      {0x400 | 0x800 | 0x8, 0x400, 2, 0x8},
      {0, 0x8000000, 1, 0},
      {0x1000, 0x4000000, 1, 0x1000 | 0x4000000 | 0x8000000 | 0x8},
      {ENGINE_MODE_INITIAL, 0, 0, 0},
      {0, 0x800, 7, 0},
  };
  for (const Case& c : cases) {
    EngineModeWord = c.start;
    RunCmd(cmdISkipSet, {static_cast<int32_t>(c.bits), c.op});
    EXPECT_EQ(EngineModeWord, c.want) << std::hex << c.start << " " << c.bits << " op " << c.op;
  }
  EngineModeWord = 0x12345;
  RunCmd(cmdISkipGet, {4999});
  EXPECT_EQ(GlobalVars[4999], 0x12345);
  // Marker: the out-of-range indexes 5000 and -1 must not end up at variable 0.
  GlobalVars[0] = 7;
  RunCmd(cmdISkipGet, {5000});
  RunCmd(cmdISkipGet, {-1});
  EXPECT_EQ(GlobalVars[0], 7);
}

TEST_F(ModeWord, StopRequestsClearTheirModesAndStopKeys) {
  // Every mode here is dropped except 0x100. The second half sets only 0x400, 0x800 and 0x8, which
  // do not count as a request by themselves.
  EngineModeWord = 0x400 | 0x800 | 0x8 | 0x1000 | 0x4000000 | 0x8000000 | 0x10000000 | 0x100;
  const uint32_t both = MsgKeyMasks.ks | MsgKeyMasks.kx | 0x1;
  ActionState.pressed = ActionState.released = ActionState.current = ActionState.repeat =
      ActionState.slowRepeat = both;
  ModeStopRequests();
  EXPECT_EQ(EngineModeWord, 0x100u);
  for (uint32_t w : {ActionState.pressed, ActionState.released, ActionState.current, ActionState.repeat,
                     ActionState.slowRepeat})
    EXPECT_EQ(w, both & ~(MsgKeyMasks.ks | MsgKeyMasks.kx));

  // Without a request nothing changes.
  EngineModeWord = 0x400 | 0x800 | 0x8;
  ActionState.current = MsgKeyMasks.ks;
  ModeStopRequests();
  EXPECT_EQ(EngineModeWord, 0x400u | 0x800 | 0x8);
  EXPECT_EQ(ActionState.current, MsgKeyMasks.ks);
}

// The guard is nonzero only when MODE_REPLAY is set and the current task is ReplayTask; each half
// is tried without the other.
TEST_F(ModeWord, ReplayGuardHoldsOnlyTheReplayTask) {
  ReplayTask = 12;
  VM.curTaskIndex = 12;
  EXPECT_EQ(VMreplayGuard(), 0);  // replay bit clear
  EngineModeWord |= MODE_REPLAY;
  EXPECT_NE(VMreplayGuard(), 0);
  GlobalVars[10] = -5;
  RunCmd(cmdISkipGet, {10});
  // Outside a replay, op 0 with no bits would set the word to 0.
  RunCmd(cmdISkipSet, {0, 0});
  EXPECT_EQ(GlobalVars[10], -5);
  EXPECT_EQ(EngineModeWord, ENGINE_MODE_INITIAL | MODE_REPLAY);
  VM.curTaskIndex = 13;
  EXPECT_EQ(VMreplayGuard(), 0);
  RunCmd(cmdISkipGet, {10});
  EXPECT_EQ(GlobalVars[10], static_cast<int32_t>(ENGINE_MODE_INITIAL | MODE_REPLAY));
}

struct Registry : ModeWord {
  void SetUp() override {
    ModeWord::SetUp();
    IFileRemove(-1);
    // Removing an entry leaves its attributes and strings in the record, so they are wiped here;
    // otherwise a later test would inherit them.
    for (IFileRec& r : IFileTable) r = {};
    IFileUsed = 0;
  }
  void TearDown() override { SetUp(); }
  // Fills attributes from the first on; those not listed keep what the record held. A failed
  // ASSERT leaves only this helper, not the calling test.
  static void add(int32_t id, const char* name, std::initializer_list<int32_t> attrs) {
    const int i = IFileAdd(id, name);
    ASSERT_GE(i, 0);
    int k = 0;
    for (int32_t v : attrs) IFileTable[i].attr[k++] = v;
  }
};

// In the mask the byte picks the comparison (==, !=, >=, &) and the bit within it the attribute.
// 0x20000 is bit 1 of byte 2, so attribute 1 >= v1: with -2, records 1 (2) and 2 (-1) pass and
// record 0 (-3) does not. Conditions combine with "and".
TEST_F(Registry, MaskConditionsCountAndFind) {
  add(1, "a", {5, -3, 0x10});  // record 0
  add(2, "b", {5, 2, 0x01});   // record 1
  add(3, "c", {6, -1, 0x11});  // record 2
  struct Case {
    uint32_t mask;
    int32_t v0, v1, v2;
    int count, first, second;
  } cases[] = {
      {0, 0, 0, 0, 3, 0, 1},
      {0x1, 5, 0, 0, 2, 0, 1},              // attribute 0 == 5
      {0x100, 5, 0, 0, 1, 2, -1},           // attribute 0 != 5
      {0x20000, 0, -2, 0, 2, 1, 2},         // attribute 1 >= -2 (signed)
      {0x4000000, 0, 0, 0x10, 2, 0, 2},     // attribute 2 & 0x10
      {0x1 | 0x4000000, 5, 0, 0x10, 1, 0, -1},
  };
  for (const Case& c : cases) {
    const int32_t v[8] = {c.v0, c.v1, c.v2};
    EXPECT_EQ(IFileCount(c.mask, v), c.count) << std::hex << c.mask;
    EXPECT_EQ(IFileFind(c.mask, v, 0), c.first) << std::hex << c.mask;
    EXPECT_EQ(IFileFind(c.mask, v, 1), c.second) << std::hex << c.mask;
    // Matches are numbered from 0, so the count itself is already one too many.
    EXPECT_EQ(IFileFind(c.mask, v, c.count), -1);
    EXPECT_EQ(IFileFind(c.mask, v, -1), -1);
  }
  IFileRemove(1);
  const int32_t none[8] = {};
  EXPECT_EQ(IFileCount(0, none), 2);
  // The remaining records keep their places: the first match is now record 1.
  EXPECT_EQ(IFileFind(0, none, 0), 1);
  RunCmd(cmdIFileNum, {100, 0x1, 6});
  EXPECT_EQ(GlobalVars[100], 1);
  RunCmd(cmdIFileNum, {101, 0x1});  // omitted values are 0
  EXPECT_EQ(GlobalVars[101], 0);
}

TEST_F(Registry, ResetThenSetInheritsAndValStopsAtTheBankEnd) {
  add(4, "x", {1, 2, 3, 4, 5, 6, 7, 8});
  std::strcpy(IFileTable[0].str[2], "kept");
  IFileRemove(4);
  // The freed record 0 is used again, with the old attributes and strings still in it.
  ASSERT_EQ(IFileAdd(9, "y"), 0);
  EXPECT_EQ(IFileTable[0].attr[7], 8);
  EXPECT_STREQ(IFileTable[0].str[2], "kept");
  for (int i = 4990; i < VM_GLOBALS; ++i) GlobalVars[i] = -1;
  // Eight attributes from 4996 would run to 5003; only the four that fit, 1 to 4, are stored.
  RunCmd(cmdIFileVal, {4996, 0, 0});
  EXPECT_EQ(GlobalVars[4996], 1);
  EXPECT_EQ(GlobalVars[4999], 4);
  RunCmd(cmdIFileVal, {4990, 1, 0});  // no second record
  EXPECT_EQ(GlobalVars[4990], -1);
}

TEST_F(Registry, StrIsRefusedWhenItReachesTheBankEnd) {
  add(1, "s", {});
  std::strcpy(IFileTable[0].str[1], "fifteen-chars-x");
  ASSERT_EQ(std::strlen(IFileTable[0].str[1]), 15u);
  for (int i = 4990; i < VM_GLOBALS; ++i) GlobalVars[i] = 0x7F7F7F7F;
  // Fifteen characters and the terminator fill four variables. From 4996 they would end exactly at
  // 4999, yet that is refused; from 4995 they are stored and 4999 stays untouched.
  RunCmd(cmdIFileStr, {4996, 0, 1, 0});
  EXPECT_EQ(GlobalVars[4996], 0x7F7F7F7F);
  RunCmd(cmdIFileStr, {4995, 0, 1, 0});
  EXPECT_STREQ(reinterpret_cast<const char*>(&GlobalVars[4995]), "fifteen-chars-x");
  EXPECT_EQ(GlobalVars[4999], 0x7F7F7F7F);
  GlobalVars[10] = 3;
  RunCmd(cmdIFileStr, {10, 0, 4, 0});  // no string 4
  RunCmd(cmdIFileStr, {10, 0, -1, 0});
  EXPECT_EQ(GlobalVars[10], 3);
  // During a replay the replay task's queries store nothing.
  EngineModeWord |= MODE_REPLAY;
  ReplayTask = VM.curTaskIndex;
  // Mask 0 matches the one record, so without the guard this would store 1 over the 3.
  RunCmd(cmdIFileNum, {10, 0});
  RunCmd(cmdIFileStr, {10, 0, 1, 0});
  EXPECT_EQ(GlobalVars[10], 3);
}

}  // namespace
