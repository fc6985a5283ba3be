// Message settings commands over their operation tables.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "adv/history.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "sound/sound.h"
#include "script/args.h"
#include "script/vm.h"
#include "text/msgsettings.h"
#include "text/msgwin.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

// Runs script command handlers without a script: operands go onto the VM stack, VMtakeArgs
// collects them in push order, and the handler's effect is read back from globals. The tests cover
// the message key masks, the smoothing switches, the text extents with the last face, and the
// reading settings. One fixture resets most of the state they change. GlobalVars is not reset, so
// a test that reads a cell first sets it or has a command write it.
void Cmd(void (*handler)(VMargs*), const std::vector<int32_t>& ops) {
  VM.opTop = 0;
  for (int32_t v : ops) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(static_cast<int>(ops.size()), 0, 0);
  handler(&a);
}

class MsgSettings : public ::testing::Test {
 protected:
  // These globals outlive a test, so a value left here would become the start state of the next
  // one.
  void TearDown() override {
    MsgKeyMasks = MSGKEY_DEFAULTS;
    MsgKeyEnable = MSGKEY_ENABLE_DEFAULT;
    MsgTextRects = {};
    LastFace = {};
    SmoothOffNow = SmoothOffSaved = SmoothOffSetting = 0;
  }
};

}  // namespace

TEST_F(MsgSettings, KeyMasksAndGroups) {
  // The operands are all different, so a value stored in the wrong field would show.
  Cmd(cmdMsgKeySet, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(MsgKeyMasks.kShow, 1u);
  EXPECT_EQ(MsgKeyMasks.kPage, 2u);
  EXPECT_EQ(MsgKeyMasks.k0, 3u);
  EXPECT_EQ(MsgKeyMasks.k3, 6u);
  EXPECT_EQ(MsgKeyMasks.ks, 7u);
  EXPECT_EQ(MsgKeyMasks.kx, 9u);
  EXPECT_EQ(MsgKeyMasks.o0, MSGKEY_DEFAULTS.o0) << "the skip flag words are fixed";
  struct Case {
    int32_t value, op, want;
  };
  // The cases form a chain, each working on the mask the one before left: 0xCF gains 0x30 and
  // becomes 0xFF, loses 0x0F and becomes 0xF0, then is replaced by 0x12. The unlisted op 9
  // replaces it too, leaving 7.
  MsgKeyEnable = 0xCF;
  for (const Case& c : {Case{0x30, 1, 0xFF}, Case{0x0F, 2, 0xF0}, Case{0x12, 0, 0x12}, Case{0x7, 9, 0x7}}) {
    Cmd(cmdMsgKeySts, {c.value, c.op});
    EXPECT_EQ(MsgKeyEnable, c.want) << c.op;
  }
  GlobalVars[20] = 0;
  // With op 3 the first operand is a variable index rather than a mask, and the mask is copied out
  // unchanged.
  Cmd(cmdMsgKeySts, {20, 3});
  EXPECT_EQ(GlobalVars[20], 7);
  Cmd(cmdMsgKeySts, {5000, 3});  // outside the variables: skipped
  EXPECT_EQ(MsgKeyEnable, 7);
}

TEST_F(MsgSettings, SmoothingChoices) {
  SmoothOffNow = 1;
  Cmd(cmdMsgSmooth, {128});
  EXPECT_EQ(SmoothOffSaved, 1);
  // Cleared so that the 1 expected after 129 can come only from the value saved by 128.
  SmoothOffNow = 0;
  Cmd(cmdMsgSmooth, {129});
  EXPECT_EQ(SmoothOffNow, 1);
  // The stored setting has the opposite sense of the operand: 0 turns smoothing off, so
  // SmoothOffSetting becomes 1 while variable 9 keeps the operand itself.
  Cmd(cmdMsgSmooth, {0});
  EXPECT_EQ(SmoothOffSetting, 1);
  EXPECT_EQ(GlobalVars[9], 0);
  Cmd(cmdMsgSmooth, {1});
  EXPECT_EQ(SmoothOffSetting, 0);
  EXPECT_EQ(GlobalVars[9], 1);
  Cmd(cmdMsgSmooth, {7});
  EXPECT_EQ(SmoothOffSetting, 0);
}

TEST_F(MsgSettings, RectAndFaceOperations) {
  Cmd(cmdMsgRect, {0, 0});
  EXPECT_EQ(MsgTextRects.left, -1) << "set with the defaults";
  EXPECT_EQ(MsgTextRects.bottom, -1);
  // 0x10000 selects the second rectangle, startX to endBottom. Op 0 stores 10, 20, 30, 40 and op
  // 16 then adds 1 to 4, leaving 11, 22, 33, 44.
  Cmd(cmdMsgRect, {0x10000, 0, 10, 20, 30, 40});
  Cmd(cmdMsgRect, {0x10000, 16, 1, 2, 3, 4});
  EXPECT_EQ(MsgTextRects.startX, 11);
  EXPECT_EQ(MsgTextRects.endBottom, 44);
  // Op 19 divides: 22 / -1 is -22, and 33 / 2 is cut to 16.
  Cmd(cmdMsgRect, {0x10000, 19, 0, -1, 2, 5});
  EXPECT_EQ(MsgTextRects.startX, 0) << "by 0 gives 0";
  EXPECT_EQ(MsgTextRects.startY, -22);
  EXPECT_EQ(MsgTextRects.endX, 16);
  Cmd(cmdMsgRect, {0x10000, 0, INT_MIN, INT_MIN, 0, 0});
  // INT_MIN / -1 does not fit in 32 bits and is undefined in C++, so the command must handle it
  // apart; it keeps INT_MIN. The remainder by op 20 has the same trap and gives 0.
  Cmd(cmdMsgRect, {0x10000, 19, -1, 0, 1, 1});
  EXPECT_EQ(MsgTextRects.startX, INT_MIN);
  Cmd(cmdMsgRect, {0x10000, 0, INT_MIN, 0, 0, 0});
  Cmd(cmdMsgRect, {0x10000, 20, -1, 0, 1, 1});
  EXPECT_EQ(MsgTextRects.startX, 0);
  // An unlisted code reads into the named variables, skipping bad ones.
  MsgTextRects.left = 5, MsgTextRects.top = 6;
  GlobalVars[30] = GlobalVars[31] = 0;
  Cmd(cmdMsgRect, {0, 5, 30, -1, 5000, 31});
  EXPECT_EQ(GlobalVars[30], 5);
  // The bottom edge is still the -1 stored by the first command, so the skipped indexes -1 and
  // 5000 did not shift the later operands.
  EXPECT_EQ(GlobalVars[31], -1);
  // Rectangle 2 changes nothing; a replay page's target its kept extents.
  const TextRects before = MsgTextRects;
  Cmd(cmdMsgRect, {0x20000, 0, 1, 1, 1, 1});
  // Bit 20 selects a replay page, the low word its number, and the bits between the rectangle:
  // here page 5, rectangle 1, whose values are words 4 to 7 of rect.
  Cmd(cmdMsgRect, {0x110005, 0, 1, 2, 3, 4});
  Cmd(cmdMsgRect, {0x100080, 0, 1, 1, 1, 1});  // past the 128 pages
  EXPECT_EQ(MsgTextRects.left, before.left);
  EXPECT_EQ(MsgTextRects.startX, before.startX);
  EXPECT_EQ(ReplayPageTable[5].rect[4], 1);
  EXPECT_EQ(ReplayPageTable[5].rect[7], 4);
  EXPECT_EQ(ReplayPageTable[5].rect[0], 0);

  Cmd(cmdMsgFace, {0, 0, 3, 4});
  EXPECT_EQ(LastFace.character, 3);
  EXPECT_EQ(LastFace.expression, 4);
  GlobalVars[40] = 0;
  // The unlisted op reads back: index -1 skips the character, and variable 40 receives the
  // expression.
  Cmd(cmdMsgFace, {0, 99, -1, 40});
  EXPECT_EQ(GlobalVars[40], 4);
}

TEST_F(MsgSettings, ReadingSettingsAgainstVariables) {
  const int32_t vars[8] = {100, 101, 102, 103, 104, 105, 106, 107};
  const int32_t values[8] = {30, 1500, 2, 1, 10, 900, 0, 7};
  for (int i = 0; i < 8; ++i) GlobalVars[100 + i] = values[i];
  // The fixture does not reset these three, so the test puts them back itself.
  const ReadSettingsRec savedRead = ReadSettings;
  const int32_t savedBits = voiceWaitBits;
  const uint32_t savedMode = EngineModeWord;
  voiceWaitBits = 2;
  EngineModeWord = 0;
  // Op 1 goes from variables to settings; vars holds variable indexes, not values. voiceWaitBits
  // starts at 2, gains bit 0 and loses bit 1, ending at 1.
  EXPECT_EQ(SysSettingsAccess(1, vars), 0);
  EXPECT_EQ(ReadSettings.textWait[0], 30);
  EXPECT_EQ(ReadSettings.autoWait[1], 900);
  EXPECT_EQ(voiceWaitBits, 1) << "2 sets bit 0, 0 clears bit 1";
  EXPECT_EQ(EngineModeWord, static_cast<uint32_t>(MODE_SKIP_KIND_A | MODE_SKIP_OPTION));
  // A value no setting holds, so a skipped variable can be told from a written one.
  for (int i = 0; i < 8; ++i) GlobalVars[100 + i] = -5;
  const int32_t some[8] = {100, -1, 102, 5000, 104, 105, 106, 107};
  SysSettingsAccess(0, some);
  EXPECT_EQ(GlobalVars[100], 30);
  EXPECT_EQ(GlobalVars[101], -5) << "a negative index skips";
  // Switches come back as 0 or 1: the 2 given for this one and the 7 given for variable 107 both
  // return as 1.
  EXPECT_EQ(GlobalVars[102], 1);
  EXPECT_EQ(GlobalVars[107], 1);
  SysSettingsAccess(2, vars);  // other ops: nothing
  EXPECT_EQ(GlobalVars[104], 10);
  ReadSettings = savedRead;
  voiceWaitBits = savedBits;
  EngineModeWord = savedMode;
}
