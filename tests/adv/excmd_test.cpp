// Button sets: the request queue, the requests, the per-step pass and the
// window's close button.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adv/adv.h"
#include "adv/excmd.h"
#include "adv_helpers.h"
#include "cursor_calls.h"
#include "input/input.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_records.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "input/msgkeys.h"

namespace {

// Drives the button sets through their global tables and checks what one pass does with them. A
// test fills a set's words in ExCmdSet with Define, puts request words in ExCmdQueue, sets the
// input in ActionState and calls ButtonUiFrame, directly or through Step. It then reads the queue,
// the set's word 0 and the drawn objects. Ctrl takes the script command's way in, while
// ExCmdCtrlCore and ExQueueInsert are called directly. Since this state is global, it is reset
// before and after each test.
class ExCmd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The memsets below leave ExCmdSet and ExCmdQueue alone, so the tests rely on operation 0 for
    // an empty start.
    ExCmdCtrlCore(0, 0, 0, nullptr);
    std::memset(&ActionState, 0, sizeof ActionState);
    std::memset(GlobalVars, 0, sizeof GlobalVars);
    CurHideWord = 0;
    ExitVoice = 0;
    VM.opTop = 0;
  }
  void TearDown() override {
    // Covers the panel and button numbers that Define gives to the sets used here.
    for (int n = 110; n < 130; ++n) CObjFree(n);
    ExCmdCtrlCore(0, 0, 0, nullptr);
    CurHideWord = 0;
  }
  static void Queue(std::vector<int32_t> words) {
    // Replaces the whole queue, so words left by an earlier step cannot mix in. The length is not
    // checked: pass at most EXCMD_QUEUE words.
    ExCmdQueue = {};
    for (int32_t w : words) ExCmdQueue.words[ExCmdQueue.count++] = w;
  }
  static std::vector<int32_t> Queued() { return {ExCmdQueue.words, ExCmdQueue.words + ExCmdQueue.count}; }
  // Set s: panel object 110 + s of 200 x 100 at (x, y), buttons 111 + s ...
  // of 80 x 30 side by side, each with its request word (k + 1) << 16 | s << 8.
  static void Define(int s, uint32_t flags, int n, int32_t x = 300, int32_t y = 250) {
    // Object numbers of nearby sets overlap: set 2 with two buttons uses 112 to 114, and 114 is
    // also set 4's panel. A test that opens both must give set 2 a single button.
    int32_t* w = ExCmdSet[s];
    w[EXW_FLAGS] = static_cast<int32_t>(flags);
    w[EXW_COUNT] = n;
    w[EXW_CANCEL_REQ] = s << 8;  // close this set
    w[32] = 5, w[33] = -1, w[34] = 110 + s, w[37] = 200, w[38] = 100, w[41] = x, w[42] = y;
    for (int k = 0; k < n; ++k) {
      w[EXW_BUTTON_REQ + 2 * k] = ((k + 1) << 16) | (s << 8) | 0x80;
      // Each button takes two records of 32 words, from word 64 on: first the normal look, then
      // the hovered one. Records 0 and 1 hold the set's own words and the panel.
      int32_t* b = &w[64 * k + 64];
      // Offsets are stored negative: button 1 has -100, which puts its left edge at 300 + 100 =
      // 400 on a panel at x 300.
      b[0] = 6, b[1] = -1, b[2] = 111 + s + k, b[5] = 80, b[6] = 30, b[7] = -(10 + 90 * k), b[8] = -10;
      b[32] = 7, b[35] = 0, b[36] = 30, b[37] = 80, b[38] = 30, b[39] = b[7], b[40] = b[8];
    }
  }
  static bool IsOpen(int s) { return (static_cast<uint32_t>(ExCmdSet[s][0]) & EXF_OPEN) != 0; }
  // Overwrites all three edge words, so a bare Step() runs without key input. The mouse position
  // stays from the step before.
  static void Step(uint32_t pressed = 0, uint32_t released = 0, uint32_t repeat = 0) {
    ActionState.pressed = pressed;
    ActionState.released = released;
    ActionState.repeat = repeat;
    ButtonUiFrame();
  }
};

// ExCmdCtrl through the script command: result in variable 20.
int32_t Ctrl(std::vector<int32_t> ops) {
  ops.insert(ops.begin(), 20);
  // A value no operation here returns, so an expected 0 proves that the command wrote its result.
  GlobalVars[20] = 12345;
  RunCmd(cmdExCmdCtrl, ops);
  return GlobalVars[20];
}

TEST_F(ExCmd, QueueOperationsFollowTheSetFilter) {
  // Set 1's requests at positions 0, 2 and 4; set 2's at 1 and 3.
  const std::vector<int32_t> start = {0x101, 0x201, 0x10101, 0x10201, 0x20101};
  // A position counts only the requests of the filtered set, but it is "at least the length" only
  // against the whole queue of 5. Set 1 has three requests, so p 3 finds none, while p 5 takes its
  // last.
  struct Case {
    int op, set, p, word;
    int32_t result;
    std::vector<int32_t> after;
  } cases[] = {
      {0x11, 1, 0, 0, 3, start},
      {0x11, -1, 0, 0, 5, start},
      {0x12, 1, -1, 0, 0x101, start},
      {0x12, 1, 1, 0, 0x10101, start},
      {0x12, 1, 5, 0, 0x20101, start},          // at least the length: the last
      {0x12, 1, 3, 0, 3, start},               // none such: the count
      {0x12, 3, 9, 0, 0, start},               // a set without requests
      {0x13, 2, 1, 0x9902, 1, {0x101, 0x201, 0x10101, 0x9902, 0x10201, 0x20101}},
      {0x13, 2, 7, 0x9902, 2, {0x101, 0x201, 0x10101, 0x10201, 0x9902, 0x20101}},  // after its last
      {0x13, 2, 3, 0x9902, 2, {0x101, 0x201, 0x10101, 0x10201, 0x20101, 0x9902}},  // at the end
      {0x13, 1, -4, 0x9901, 0, {0x9901, 0x101, 0x201, 0x10101, 0x10201, 0x20101}},
      {0x14, 1, 2, 0x9901, 2, {0x101, 0x201, 0x10101, 0x10201, 0x9901}},
      {0x14, 1, 8, 0x9901, 2, {0x101, 0x201, 0x10101, 0x10201, 0x9901}},
      {0x14, 2, 3, 0x9901, 2, start},
      {0x15, 1, 0, 0, 0, {0x201, 0x10101, 0x10201, 0x20101}},
      {0x15, -1, 9, 0, 4, {0x101, 0x201, 0x10101, 0x10201}},
      {0x15, 3, 0, 0, 0, start},
      {0x10, 2, 0, 0, 0, {0x101, 0x10101, 0x20101}},
      {0x10, -1, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.op << " set " << c.set << " p " << c.p);
    Queue(start);
    // The core takes the word through a non-const pointer, so it gets a copy and the table stays
    // const.
    int32_t w = c.word;
    EXPECT_EQ(ExCmdCtrlCore(c.op, c.set, c.p, &w), c.result);
    EXPECT_EQ(Queued(), c.after);
  }
}

TEST_F(ExCmd, FullQueueRefusesScriptsButTheEngineDropsTheLast) {
  std::vector<int32_t> full;
  for (int i = 0; i < EXCMD_QUEUE; ++i) full.push_back(0x500 + i);
  Queue(full);
  Ctrl({0x13, -1, 0, 0x777});
  EXPECT_EQ(Queued(), full);
  // The front insert moves each word up one place: 0x50E goes from index 14 to 15, and the former
  // last word falls off.
  ExQueueInsert(-1, 0, 0x101, true);
  ASSERT_EQ(ExCmdQueue.count, EXCMD_QUEUE);
  EXPECT_EQ(ExCmdQueue.words[0], 0x101);
  EXPECT_EQ(ExCmdQueue.words[15], 0x50E);
}

TEST_F(ExCmd, ScriptCommandWritesAndReadsRecordsWithinTheTable) {
  std::vector<int32_t> ops = {1, 3, 2};
  for (int i = 0; i < 32; ++i) ops.push_back(100 + i);
  EXPECT_EQ(Ctrl(ops), 0);
  // Record 2 starts at word 2 * 32 = 64, so its word 5 holds 100 + 5.
  EXPECT_EQ(ExCmdSet[3][64 + 5], 105);
  EXPECT_EQ(Ctrl({2, 3, 2, 31}), 131);
  // Outside the sets, records or words: nothing written, 0 read.
  for (std::vector<int32_t> bad : {std::vector<int32_t>{1, 16, 0}, {1, -1, 0}, {1, 0, 16}}) {
    // Pads to a full write, three operands and 32 words, so that only the set or record number can
    // be the reason for the refusal.
    bad.resize(35, 9);
    EXPECT_EQ(Ctrl(bad), 0);
  }
  EXPECT_EQ(Ctrl({2, 16, 0, 0}), 0);
  EXPECT_EQ(Ctrl({2, 3, 16, 0}), 0);
  EXPECT_EQ(Ctrl({2, 3, 2, 32}), 0);
  EXPECT_EQ(Ctrl({0xFF}), 0);
  // A result variable outside the bank is not written.
  RunCmd(cmdExCmdCtrl, {5000, 2, 3, 2, 31});
  RunCmd(cmdExCmdCtrl, {-1, 2, 3, 2, 31});
}

TEST_F(ExCmd, OpenPlacesThePanelOnScreenAndCloseRestores) {
  Define(2, EXF_ACTIVE, 2, 750, -20);  // a 200 x 100 panel past the right and top edges
  CurHideWord = 0x1;
  Queue({0x201});
  Step();
  ASSERT_TRUE(IsOpen(2));
  const CObj* p = CObjGet(112);
  ASSERT_NE(p, nullptr);
  // 750 + 200 passes the right edge of an 800-pixel screen, so the panel moves back to 800 - 200 =
  // 600.
  EXPECT_EQ(p->x, 600);
  EXPECT_EQ(p->y, 0);
  EXPECT_EQ(p->drawMode, 0x7030301u);
  EXPECT_EQ(p->colourKey, 0xFF00FF00u);
  ASSERT_NE(CObjGet(113), nullptr);
  // Button 1's object stands at the panel's own x; its offset of 100 does not show here.
  EXPECT_EQ(CObjGet(114)->x, 600);
  EXPECT_EQ(CurHideWord, 0x808001u);
  EXPECT_EQ(ExCmdQueue.count, 0);
  Queue({0x200, 0x200});  // the second close finds it closed
  Step();
  EXPECT_FALSE(IsOpen(2));
  EXPECT_EQ(CObjGet(112), nullptr);
  EXPECT_EQ(CObjGet(114), nullptr);
  // Closing takes away only the bits that opening added; bit 0, set beforehand, survives.
  EXPECT_EQ(CurHideWord, 0x1u);
}

TEST_F(ExCmd, CloseAllRunsTopDownInOnePassUnlessOneRequestIsSet) {
  for (uint32_t extra : {0u, uint32_t{EXF_ONE_REQUEST}}) {
    SCOPED_TRACE(extra);
    for (int s : {3, 5, 7}) Define(s, 0, 0);
    // Only the lowest set carries the flag, so it is set 3's own request that ends the pass early.
    ExCmdSet[3][0] = static_cast<int32_t>(extra);
    Queue({0x301, 0x501, 0x701});
    while (ExCmdQueue.count) Step();
    ASSERT_TRUE(IsOpen(3) && IsOpen(5) && IsOpen(7));
    Queue({0x3F0, 0x1234});
    Step();
    if (extra) {
      EXPECT_TRUE(IsOpen(3) && IsOpen(5) && IsOpen(7));
      // Close-all has become single closes, highest set first, queued behind the request already
      // waiting. The next step takes all four, as 0x300, the one for the flagged set, comes last.
      EXPECT_EQ(Queued(), (std::vector<int32_t>{0x1234, 0x700, 0x500, 0x300}));
      Step();
    }
    EXPECT_FALSE(IsOpen(3) || IsOpen(5) || IsOpen(7));
    EXPECT_EQ(ExCmdQueue.count, 0);
  }
}

TEST_F(ExCmd, EndRequestsSetVariableTenAndTakeTheExitVoice) {
  Define(1, 0, 0);
  // The first word of set 15's record 15 is the voice that request 0xF1 hands to ExitVoice; 0xFF
  // leaves ExitVoice at 0.
  ExCmdSet[15][15 * 32] = 42;
  Queue({0x101});
  Step();
  Queue({0x1FF});
  Step();
  EXPECT_EQ(GlobalVars[10], 1);
  EXPECT_EQ(ExitVoice, 0);
  EXPECT_FALSE(IsOpen(1));
  GlobalVars[10] = 0;
  Queue({0x1F1});
  Step();
  EXPECT_EQ(GlobalVars[10], 1);
  EXPECT_EQ(ExitVoice, 42);
}

TEST_F(ExCmd, SystemCloseOpensSetOneThenEnds) {
  EXPECT_EQ(ExSystemClose(), 0);  // no quit panel: end at once
  EXPECT_EQ(ExCmdQueue.count, 0);
  Define(1, EXF_ACTIVE, 2);
  // A request already waiting shows that the close button's own request goes in front of it.
  ExCmdQueue.words[ExCmdQueue.count++] = 0x455;
  EXPECT_EQ(ExSystemClose(), 1);
  EXPECT_EQ(Queued(), (std::vector<int32_t>{0x101, 0x455}));
  Step();
  EXPECT_TRUE(IsOpen(1));
  EXPECT_EQ(GlobalVars[10], 0);
  EXPECT_EQ(ExSystemClose(), 1);
  // With set 1 already open, the end request is queued as well, so a second click on the close
  // button ends the program.
  EXPECT_EQ(Queued(), (std::vector<int32_t>{0x101, 0x1F1}));
  Step();
  EXPECT_EQ(GlobalVars[10], 1);
  EXPECT_FALSE(IsOpen(1));
}

TEST_F(ExCmd, DecideOnPressOrReleaseAndCancelWithoutHover) {
  for (uint32_t onPress : {0u, uint32_t{EXF_ON_PRESS}}) {
    SCOPED_TRACE(onPress);
    Define(2, EXF_ACTIVE | onPress, 2);
    Queue({0x201});
    Step();
    ActionState.mouseX = 300 + 100 + 5;  // over button 1 (left 300 + 100)
    ActionState.mouseY = 265;
    // The other edge of the action does not decide.
    if (onPress) Step(0, 0x10);
    else Step(0x10, 0);
    EXPECT_EQ(ExCmdQueue.count, 0);
    // The low byte of word 0 is the hovered button plus one, and 0 means none; button 1 gives 2.
    EXPECT_EQ(ExCmdSet[2][0] & 0xFF, 2);
    EXPECT_EQ(CObjGet(114)->source, 7);  // hovered look
    EXPECT_EQ(CObjGet(113)->source, 6);
    if (onPress) Step(0x10, 0);
    else Step(0, 0x10);
    // The deciding step only queues the request, (1 + 1) << 16 | 2 << 8 | 0x80; a later step
    // carries it out.
    EXPECT_EQ(Queued(), (std::vector<int32_t>{0x20280}));
    EXPECT_EQ(ExCmdSet[2][EXW_LAST_REQ], 0x20280);
    ExCmdQueue = {};
    // Decide with nothing hovered does nothing; cancel acts anyway.
    ActionState.mouseX = 10;
    if (onPress) Step(0x10, 0);
    else Step(0, 0x10);
    EXPECT_EQ(ExCmdQueue.count, 0);
    if (onPress) Step(0x20, 0);
    else Step(0, 0x20);
    EXPECT_EQ(Queued(), (std::vector<int32_t>{0x200}));
    Step();
    EXPECT_FALSE(IsOpen(2));
    // Clears the set and queue so that the second mode starts as the first did.
    ExCmdCtrlCore(0, 0, 0, nullptr);
  }
}

TEST_F(ExCmd, KeysCycleTheCursorToButtonCentres) {
  Define(2, EXF_ACTIVE, 3);
  ExCmdSet[2][EXW_DEFAULT] = 1;
  Queue({0x201});
  Step();
  ActionState.mouseX = 0;
  ActionState.mouseY = 0;
  HLclearRecords();
  Step(0, 0, 0x8);  // none hovered: the default button
  // The centre is panel 300 + offset 100 + half the width 40 = 440 across, and 250 + 10 + 15 = 275
  // down.
  EXPECT_EQ(LastWarp(), "warp " + std::to_string(300 + 40 + 100) + " 275");
  ActionState.mouseX = 300 + 10 + 5;  // over button 0
  ActionState.mouseY = 265;
  Step(0, 0, 0x1);  // up from button 0 wraps to button 2
  EXPECT_EQ(LastWarp(), "warp " + std::to_string(300 + 40 + 190) + " 275");
  // The warp is only recorded and ActionState's mouse does not follow it, so this step starts from
  // button 0 again.
  Step(0, 0, 0x2);  // down from button 0 is button 1
  EXPECT_EQ(LastWarp(), "warp " + std::to_string(300 + 40 + 100) + " 275");
}

TEST_F(ExCmd, HoldAndHideFollowTheFlagsOfLowerSets) {
  Define(2, EXF_ACTIVE | EXF_HOLD | EXF_HIDE_ABOVE | EXF_NO_HOVER_ABOVE, 1);
  Define(4, EXF_ACTIVE, 1, 300, 250);
  Queue({0x201, 0x401});
  // The result is 1 while an open set has EXF_HOLD; clearing that flag below turns it to 0 with
  // both sets still open.
  EXPECT_EQ(ButtonUiFrame(), 1u);
  EXPECT_EQ(CObjGet(114)->shown, 0);  // set 4's panel hidden
  EXPECT_EQ(CObjGet(112)->shown, 1);
  // Both sets lie at the same place, so this point is over button 0 of each, and only set 2's flag
  // decides which one hovers.
  ActionState.mouseX = 315;
  ActionState.mouseY = 265;
  ButtonUiFrame();
  EXPECT_EQ(ExCmdSet[4][0] & 0xFF, 0);  // no hover above set 2
  EXPECT_EQ(ExCmdSet[2][0] & 0xFF, 1);
  ExCmdSet[2][0] &= ~static_cast<int32_t>(EXF_HOLD);
  EXPECT_EQ(ButtonUiFrame(), 0u);
  // A button object a script freed is skipped.
  CObjFree(113);
  EXPECT_EQ(ButtonUiFrame(), 0u);
  EXPECT_EQ(ExCmdSet[2][0] & 0xFF, 0);
}

}  // namespace
