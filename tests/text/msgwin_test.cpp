// Message-window records: TSet, the style and size rules and the prologue.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "input/input.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "text/msgwin.h"
#include "text/text.h"

namespace {

// Exercises the 32 message-window records through the TSet command, and calls the style, size and
// pitch rules and the text prologue directly. TSet picks a record and fills it from its operands
// and the style row; the prologue then makes the current task's record the current window and
// settles pending stop requests. The tests share MsgWin and CurrentStyle with no fixture to reset
// them. The TSet test needs a table with no ids taken when it starts.
void RunText(void (*handler)(VMargs*), const std::vector<int32_t>& operands) {
  VM.opTop = 0;
  for (int32_t v : operands) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(static_cast<int>(operands.size()), 0, 0);
  handler(&a);
}

}  // namespace

TEST(MsgWindows, TSetTakesTheRecordOfItsIdOrTheLowestFree) {
  CurrentStyle = 18;
  // Style -1 resolves to the current style 18, whose row is 24 high and 12 wide; the pitch is
  // twice the width, 24.
  RunText(cmdTSet, {60, -1, 7, 8, 9, 3, 0, 1});
  EXPECT_EQ(MsgWin[0].id, 60);
  EXPECT_EQ(MsgWin[0].style, 18);
  EXPECT_EQ(MsgWin[0].fontWidth, 12);
  EXPECT_EQ(MsgWin[0].pitch, 24);
  EXPECT_EQ(MsgWin[0].lineHeight, 24);
  EXPECT_EQ(MsgWin[0].tsetC, 9);
  EXPECT_EQ(MsgWin[0].curText.textColour, 3);
  EXPECT_EQ(MsgWin[0].curText.backColour, -1);
  EXPECT_EQ(MsgWin[0].winFlags, 1);
  RunText(cmdTSet, {61, 12, 0, 0, 0, 4, 0, 0});
  EXPECT_EQ(MsgWin[1].id, 61);
  EXPECT_EQ(MsgWin[1].fontHeight, 16);
  // Again with id 60: the same record; explicit sizes stay.
  MsgWin[0].defPitch = 30;
  // Marks the record, to show that a second TSet with the same id updates it without clearing the
  // pen.
  MsgWin[0].cursorX = 77;
  RunText(cmdTSet, {60, 21, 0, 0, 0, 5, 0, 0});
  EXPECT_EQ(MsgWin[0].style, 21);
  EXPECT_EQ(MsgWin[0].pitch, 30);
  EXPECT_EQ(MsgWin[0].fontWidth, 15);
  EXPECT_EQ(MsgWin[0].cursorX, 77);
  // An id of 0 means a free record: the repeated id 60 did not take a third one.
  EXPECT_EQ(MsgWin[2].id, 0);
  // All 32 taken by other ids: nothing changes.
  for (int i = 0; i < MSGWIN_COUNT; ++i) MsgWin[i].id = 100 + i;
  // The ids are now 100 to 131, so 99 neither matches a record nor finds a free one.
  MsgWinRec before = MsgWin[5];
  RunText(cmdTSet, {99, 3, 0, 0, 0, 1, 0, 0});
  EXPECT_EQ(std::memcmp(&before, &MsgWin[5], sizeof before), 0);
}

TEST(MsgWindows, StyleRuleCountsGroupsOfThreeFromTheCurrentStyle) {
  CurrentStyle = 18;
  // Negative styles step up from the current one: -1 and -2 stay at 18, -3 and -4 give 21, -6
  // gives 24. Results stop at 63, the last row, and so does an explicit 70.
  const int32_t cases[][2] = {{-1, 18}, {-2, 18}, {-3, 21}, {-4, 21}, {-6, 24}, {5, 5}, {-60, 63}, {70, 63}};
  for (const auto& c : cases) EXPECT_EQ(MsgStyleRule(c[0]), c[1]) << c[0];
  CurrentStyle = 0;
  EXPECT_EQ(MsgStyleRule(-2), 0);
  // A size of 0 asks for the row's own: the last argument 1 picks the height and 0 the width,
  // while the table keeps the height in column 0. A positive size such as 7 is returned as given.
  EXPECT_EQ(MsgSizeRule(0, 50, 1), 120);  // rows beyond 38 repeat it
  EXPECT_EQ(MsgSizeRule(0, 50, 0), 60);
  EXPECT_EQ(MsgSizeRule(7, 50, 0), 7);
  // The pitch is a full-width advance: twice a row's width.
  const int32_t pitches[][3] = {{0, 18, 24}, {-5, 0, 6}, {0, 50, 120}, {7, 18, 7}, {0, -9, 6}};
  for (const auto& p : pitches) EXPECT_EQ(MsgPitchRule(p[0], p[1]), p[2]) << p[0] << " " << p[1];
  EXPECT_EQ(StyleSizeTable[38][0], 120);
  EXPECT_EQ(StyleSizeTable[63][1], 60);
}

TEST(MsgWindows, PrologueHonoursStopRequestsInOrder) {
  CObj* task = CObjAlloc(COBJ_SYSTEM);
  VM.curTask = task;
  VM.curTaskIndex = COBJ_SYSTEM;
  task->msgWindow = 3;
  MsgWin[3].id = 70;
  // Both stop requests are pending together with the modes they end. 0x100 belongs to neither and
  // must be the one bit left.
  EngineModeWord = MODE_STOP_AUTO | MODE_STOP_SKIP | MODE_SKIP | MODE_AUTO | MODE_SKIP_OR_AUTO | 0x100;
  ActionState.pressed = ActionState.repeat = 0xFFFFFFFFu;
  // This bit lies outside the cleared mask 0xA03F, so it has to survive.
  ActionState.slowRepeat = 0x10000;
  ReplayTextOffset = {4, 5};
  NameIndent = {6, 7};
  MsgTextPrologue();
  EXPECT_EQ(CurrentMsgWin, &MsgWin[3]);
  EXPECT_EQ(CurrentMsgWinCell, 70);
  EXPECT_EQ(EngineModeWord, 0x100u);
  EXPECT_EQ(ActionState.pressed, ~0xA03Fu);
  EXPECT_EQ(ActionState.repeat, ~0xA03Fu);
  EXPECT_EQ(ActionState.slowRepeat, 0x10000u);
  EXPECT_EQ(ReplayTextOffset.x + ReplayTextOffset.y + NameIndent.x + NameIndent.y, 0);
  // A window index out of range takes record 0.
  task->msgWindow = 40;
  MsgTextPrologue();
  EXPECT_EQ(CurrentMsgWin, &MsgWin[0]);
  CObjFree(COBJ_SYSTEM);
  // The task was freed just above, so the VM must not keep pointing at it.
  VM.curTask = nullptr;
}
