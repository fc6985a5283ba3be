// GameEnd, MsgBox, CfgCtrl and the application-string commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adv/cfgctrl.h"
#include "adv/cmd_ui.h"
#include "adv_helpers.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_records.h"
#include "platform/system.h"
#include "platform/window.h"
#include "script/vm.h"
#include "shell/appinfo.h"
#include "shell/loop.h"
#include "shell/timer.h"
#include "text/font.h"
#include "text/text.h"
#include "input/modeword.h"

namespace {
// Runs script commands directly through RunCmd and checks what they leave behind: script
// variables, VM result flags, settings and the message boxes recorded by the headless platform.
// Operands often name a variable index where a command reads text or writes its result, so tests
// first fill GlobalVars and then look at it again. Answers to message boxes must be queued before
// the command that opens the box. The fixture clears only the variables, VM state, records and
// clock, so tests that change other globals set or restore these themselves.
class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(GlobalVars, 0, sizeof GlobalVars);
    VM.opTop = 0;
    VM.resultFlags = 0;
    HLclearRecords();
    HLsetClock(7000);
  }
};

// Raw bytes into the variables from index on.
void PutBytes(int32_t index, const std::string& bytes) {
  // A variable is 4 bytes wide, so index 200 starts at byte 800. No terminating zero is written;
  // the text ends only because the callers clear the variables first.
  std::memcpy(reinterpret_cast<char*>(GlobalVars) + index * 4, bytes.data(), bytes.size());
}
}  // namespace

TEST_F(SystemTest, MsgBoxTextEscapes) {
  struct Case {
    // The cases cover both spellings of the line break, the doubled backslash, an unknown escape
    // that loses just its backslash, and a lone backslash at the end, which is dropped. A two-byte
    // character after a backslash must come through whole.
    std::string in, out;
  } cases[] = {
      {"a\\nb\\Nc", "a\nb\nc"},
      {"back\\\\slash", "back\\slash"},
      {"\\x\\q", "xq"},
      {std::string("\x95\x5C" "n", 3), std::string("\x95\x5C" "n", 3)},  // a trail byte 0x5C is no escape
      {std::string("\\\x95\x5C", 3), std::string("\x95\x5C", 2)},
      {"end\\", "end"},
  };
  for (const Case& c : cases) {
    // Without this, the tail of a longer earlier case would remain behind a shorter one, as no
    // terminator is written.
    std::memset(GlobalVars, 0, sizeof GlobalVars);
    PutBytes(200, c.in);
    EXPECT_EQ(MsgBoxText(200), c.out) << c.in;
  }
  // At most 1023 bytes, never half a character, never past variable 4999.
  std::memset(GlobalVars, 'a', sizeof GlobalVars);
  // With every byte an 'a' there is no zero to stop at, so only the length limit ends the text.
  // Variable 4999 is the last one and has just 4 bytes to give.
  EXPECT_EQ(MsgBoxText(0).size(), 1023u);
  EXPECT_EQ(MsgBoxText(4999), "aaaa");
  std::memset(GlobalVars, 0, sizeof GlobalVars);
  std::string pairs;
  // 600 two-byte characters make 1200 bytes. The limit of 1023 would split the 512th, so 511
  // remain, which is 1022 bytes.
  for (int i = 0; i < 600; ++i) pairs += "\x82\xA0";
  PutBytes(0, pairs);
  EXPECT_EQ(MsgBoxText(0).size(), 1022u);
  EXPECT_EQ(MsgBoxText(-1), "");
}

// The style packs the icon in its lowest byte, the button set in the next and the default button
// in the third: 0x010203 is icon 3, buttons 2, default 1. The last case shows values outside the
// known ones falling back to a plain OK box with no icon and the first button.
TEST_F(SystemTest, MsgBoxStylesAndResults) {
  struct Case {
    int32_t style;
    int kind, icon, defaultButton;
  } cases[] = {
      {0x0301, MSGBOX_YESNO, MSGBOX_ICON_INFORMATION, 0},
      {0x0002, MSGBOX_OK, MSGBOX_ICON_INFORMATION, 0},
      {0x010203, MSGBOX_OKCANCEL, MSGBOX_ICON_EXCLAMATION, 1},
      {0x020400, MSGBOX_YESNOCANCEL, MSGBOX_ICON_NONE, 2},
      {0x030504, MSGBOX_OK, MSGBOX_ICON_NONE, 0},
  };
  for (const Case& c : cases) {
    const MsgBoxStyle s = MsgBoxStyleOf(c.style);
    EXPECT_EQ(s.kind, c.kind) << c.style;
    EXPECT_EQ(s.icon, c.icon) << c.style;
    EXPECT_EQ(s.defaultButton, c.defaultButton) << c.style;
  }
  VMvarSetText(300, "Save?\\nReally");
  HLqueueMessageBoxAnswer(MSGBOX_ANS_YES);
  // A marker value, so the comparison below shows that the command set the frame time again after
  // the box closed.
  LastFrameTime = 1;
  RunCmd(cmdMsgBox, {0x0301, 300, 20});
  EXPECT_EQ(GlobalVars[20], 0x3000000);
  ASSERT_EQ(HLmessageBoxes().size(), 1u);
  const HLMessageBoxRecord& box = HLmessageBoxes()[0];
  EXPECT_EQ(box.text, "Save?\nReally");
  EXPECT_EQ(box.kind, MSGBOX_YESNO);
  EXPECT_EQ(box.icon, MSGBOX_ICON_INFORMATION);
  EXPECT_EQ(box.caption, kProductTitle);
  EXPECT_EQ(LastFrameTime, TIMERnowMs(&MainTimer));
  // An answer the box does not offer is its negative one.
  HLqueueMessageBoxAnswer(MSGBOX_ANS_RETRY);
  // Style 0x0200 offers OK and Cancel, so the queued Retry is reported as Cancel, 0x2000000.
  // MsgBoxResult alone gives 0 for Retry, as checked below.
  RunCmd(cmdMsgBox, {0x0200, 300, 20});
  EXPECT_EQ(GlobalVars[20], 0x2000000);
  EXPECT_EQ(MsgBoxResult(MSGBOX_ANS_OK), 0x1000000);
  EXPECT_EQ(MsgBoxResult(MSGBOX_ANS_NO), 0x4000000);
  EXPECT_EQ(MsgBoxResult(MSGBOX_ANS_RETRY), 0);
}

TEST_F(SystemTest, GameEndAsksOnlyWhenTold) {
  RunCmd(cmdGameEnd, {0});
  EXPECT_EQ(GlobalVars[10], 1);
  EXPECT_TRUE(HLmessageBoxes().empty());
  EXPECT_EQ(VM.resultFlags, VM_REPEAT | VM_YIELD);

  // Variable 10 holds the quit request from the first run and would make the next call wait
  // without asking. The flags are cleared too, so the zero expected after Cancel is not a
  // leftover.
  GlobalVars[10] = 0;
  VM.resultFlags = 0;
  HLqueueMessageBoxAnswer(MSGBOX_ANS_CANCEL);
  LastFrameTime = 1;
  RunCmd(cmdGameEnd, {1});
  EXPECT_EQ(GlobalVars[10], 0);
  EXPECT_EQ(VM.resultFlags, 0u);  // Cancel: the command completes and the game goes on
  EXPECT_EQ(LastFrameTime, TIMERnowMs(&MainTimer));
  ASSERT_EQ(HLmessageBoxes().size(), 1u);
  EXPECT_EQ(HLmessageBoxes()[0].text, kGameEndText);
  EXPECT_EQ(HLmessageBoxes()[0].kind, MSGBOX_OKCANCEL);
  EXPECT_EQ(HLmessageBoxes()[0].icon, MSGBOX_ICON_EXCLAMATION);

  HLqueueMessageBoxAnswer(MSGBOX_ANS_OK);
  RunCmd(cmdGameEnd, {1});
  EXPECT_EQ(GlobalVars[10], 1);
  EXPECT_EQ(VM.resultFlags, VM_REPEAT | VM_YIELD);
  RunCmd(cmdGameEnd, {1});  // the quit is requested: it only waits, no second box
  EXPECT_EQ(HLmessageBoxes().size(), 2u);
}

TEST_F(SystemTest, VolumeTableAndStepCaps) {
  EXPECT_EQ(CfgVolumeEntry(0), -10000);
  EXPECT_EQ(CfgVolumeEntry(50), -1000);
  EXPECT_EQ(CfgVolumeEntry(100), 0);
  // The percentage matches the entry's place between -10000 and 0: level 50 has -1000, and (10000
  // - 1000) / 100 is 90. Level 1 already gives 33, so the curve is far from linear.
  for (auto [level, percent] : {std::pair{0, 0}, {1, 33}, {50, 90}, {100, 100}}) {
    EXPECT_EQ(CfgVolumePercent(level), percent) << level;
  }
  // 1, 2 and 3 give 4, 8 and 16, but the doubling does not extend to other values: 0 gives 1, and
  // 7 gives 8.
  for (auto [v, cap] : {std::pair{1, 4}, {3, 16}, {2, 8}, {-1, 1}, {0, 1}, {255, 1}, {7, 8}}) {
    EXPECT_EQ(CfgStepCapOf(v), cap) << v;
  }
  RunCmd(cmdCfgCtrl, {0xFF00, 1, 3});
  EXPECT_EQ(StepCap, 16);
  RunCmd(cmdCfgCtrl, {0xFF00, 1, 2});
  EXPECT_EQ(StepCap, 8);
}

TEST_F(SystemTest, CfgCtrlTableAndSettings) {
  // Code 1 stores sixteen values in entry 2, and code 0x11 reads one back by index: index 15 is
  // the last, 10 + 15 = 25. Codes 3 and 2 store the entry's number and text, read back by 0x13 and
  // 0x12.
  RunCmd(cmdCfgCtrl, {1, 2, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25});
  RunCmd(cmdCfgCtrl, {3, 2, 7});
  VMvarSetText(400, "voice on");
  RunCmd(cmdCfgCtrl, {2, 2, 400});
  RunCmd(cmdCfgCtrl, {0x11, 50, 2, 15});
  RunCmd(cmdCfgCtrl, {0x13, 51, 2, 0});
  RunCmd(cmdCfgCtrl, {0x12, 60, 2, 0});
  EXPECT_EQ(GlobalVars[50], 25);
  EXPECT_EQ(GlobalVars[51], 7);
  EXPECT_STREQ(reinterpret_cast<const char*>(&GlobalVars[60]), "voice on");
  // Out of range: nothing.
  RunCmd(cmdCfgCtrl, {1, 4, 99});
  RunCmd(cmdCfgCtrl, {0x11, 5000, 2, 15});
  // Value index 16 is one past the last, so variable 52 keeps its zero.
  RunCmd(cmdCfgCtrl, {0x11, 52, 2, 16});
  EXPECT_EQ(GlobalVars[52], 0);

  RunCmd(cmdCfgCtrl, {0xFF00, 0x21, 50});
  EXPECT_EQ(GlobalVars[2], 50);
  RunCmd(cmdCfgCtrl, {0xFF00, 0x22, 101});  // outside 0..100: nothing
  RunCmd(cmdCfgCtrl, {0xFF00, 0x20, -1});
  EXPECT_EQ(GlobalVars[3], 0);
  EXPECT_EQ(GlobalVars[1], 0);
  // This setting lands in two places, the script variable and CfgExitRequest, and both must agree.
  RunCmd(cmdCfgCtrl, {0xFF00, 0x30, 0x10000});
  EXPECT_EQ(GlobalVars[23], 0x10000);
  EXPECT_EQ(CfgExitRequest, 0x10000);
  RunCmd(cmdCfgCtrl, {0xFF00, 0x40, 5});
  EXPECT_EQ(CfgSkipRedrawInterval, 5);
  // The stored flag has the opposite sense of the operand: 0 turns SmoothOffSetting on.
  RunCmd(cmdCfgCtrl, {0xFF00, 0x11, 0});
  EXPECT_EQ(SmoothOffSetting, 1);
  RunCmd(cmdCfgCtrl, {0xFF00, 0x10, 18});
  EXPECT_EQ(TextSizeSetting, 18);
  // The eight operands fill variables 15 to 22 in order, ending just before the variable that code
  // 0x30 writes.
  RunCmd(cmdCfgCtrl, {0xFF00, 0x12, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(GlobalVars[15], 1);
  EXPECT_EQ(GlobalVars[22], 8);
}

TEST_F(SystemTest, AppInfoCopiesAndRetitles) {
  AppInfoInit();
  std::strcpy(AppInfoString(0x200), "abcdefgh");
  // Four nonzero bytes behind the destination reveal any write beyond it. The room is counted in
  // variables: 1 means 4 bytes, so three characters and the zero fit.
  GlobalVars[101] = 0x7F7F7F7F;
  RunCmd(cmdGetAppInfo, {100, 1, 0x200});
  EXPECT_STREQ(reinterpret_cast<const char*>(&GlobalVars[100]), "abc");
  EXPECT_EQ(GlobalVars[101], 0x7F7F7F7F);  // nothing past the room given
  RunCmd(cmdGetAppInfo, {100, 3, 0x200});
  EXPECT_STREQ(reinterpret_cast<const char*>(&GlobalVars[100]), "abcdefgh");
  // A cut on a lead byte drops it.
  std::strcpy(AppInfoString(0x200), "ab\x82\xA0xyz");
  RunCmd(cmdGetAppInfo, {100, 1, 0x200});
  EXPECT_STREQ(reinterpret_cast<const char*>(&GlobalVars[100]), "ab");
  RunCmd(cmdGetAppInfo, {110, 1, 0x102});
  EXPECT_EQ(GlobalVars[110], 1);

  ASSERT_EQ(PLATwindowCreate(kProductTitle, 0), 1);
  VMvarSetText(120, "Chapter 2");
  RunCmd(cmdSetAppInfo, {0, 120});
  EXPECT_STREQ(AppInfoString(0), "Chapter 2");
  EXPECT_EQ(PLATwindowTitle(), "Chapter 2");
  GlobalVars[130] = 77;
  // For this number the operand's variable supplies the value itself, not text as for string 0
  // above.
  RunCmd(cmdSetAppInfo, {0x203, 130});
  EXPECT_EQ(*AppInfoNumber(0x203), 77);
  VMvarSetText(300, "hello");
  RunCmd(cmdMsgBox, {0, 300, 20});
  EXPECT_EQ(HLmessageBoxes().back().caption, kProductTitle);  // boxes keep the built-in title
  PLATwindowDestroy();
}

// Code 16 reports the current style and, for font sets 0 to 2, the set that
// supplies the face at the first size that has one.
TEST_F(SystemTest, CfgCtrlFontReport) {
  // The fixture leaves the font table alone, so every entry is first set to -1 in the third field,
  // which counts as no face.
  for (auto& set : FontTable)
    for (FontEntry& e : set) e = FontEntry{0, 0, -1, -1};
  FontTable[0][3] = FontEntry{0, 0, 2, -1};  // set 0: its own face
  FontTable[0][9] = FontEntry{0, 0, 4, 0};   // a later size does not count
  // Two different fallbacks show which one is followed: the fourth field of set 1's entry is 1, so
  // the report must name set 7 and not 4.
  FontSetConfig[1].fallback[0] = 4;
  FontSetConfig[1].fallback[1] = 7;
  FontTable[1][5] = FontEntry{0, 0, 1, 1};  // set 1: from set 7, its second fallback
  CurrentStyle = 18;
  RunCmd(cmdCfgCtrl, {0xFE00, 40, 16});
  // From the top byte down: style 18 is 0x12, set 2 has none and gives FF, set 1 gives 07 and set
  // 0 gives 00.
  EXPECT_EQ(GlobalVars[40], 0x12FF0700);  // set 2 has no face
  // A face number of 0 still counts as a face, and the search reaches as far as size index 31.
  FontTable[2][31] = FontEntry{0, 0, 0, -1};
  CurrentStyle = 21;
  RunCmd(cmdCfgCtrl, {0xFE00, 40, 16});
  EXPECT_EQ(static_cast<uint32_t>(GlobalVars[40]), 0x15020700u);
  GlobalVars[41] = 5;
  RunCmd(cmdCfgCtrl, {0xFE00, 41, 15});  // only code 16 reports
  RunCmd(cmdCfgCtrl, {0xFE00, 5000, 16});
  EXPECT_EQ(GlobalVars[41], 5);
}

// The replay task changes no configuration and no application string.
TEST_F(SystemTest, ReplayTaskChangesNoSettings) {
  AppInfoInit();
  EngineModeWord |= MODE_REPLAY;
  ReplayTask = VM.curTaskIndex;
  TextSizeSetting = 18;
  RunCmd(cmdCfgCtrl, {0xFF00, 0x10, 24});
  RunCmd(cmdCfgCtrl, {0xFE00, 40, 16});
  RunCmd(cmdCfgCtrl, {1, 0, 9});
  VMvarSetText(120, "Chapter 2");
  // Copied into a string because AppInfoString points into the live buffer, which would compare
  // equal to itself even after a change.
  const std::string title = AppInfoString(0);
  RunCmd(cmdSetAppInfo, {0, 120});
  RunCmd(cmdGetAppInfo, {100, 4, 0});
  EXPECT_EQ(TextSizeSetting, 18);
  EXPECT_EQ(GlobalVars[40], 0);
  EXPECT_EQ(CfgTable[0].first[0], 0);
  EXPECT_EQ(AppInfoString(0), title);
  EXPECT_EQ(GlobalVars[100], 0);
  // The fixture does not reset the replay state, so leaving it set would make later tests'
  // configuration commands do nothing.
  EngineModeWord &= ~MODE_REPLAY;
  ReplayTask = -1;
}
