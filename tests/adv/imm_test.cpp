// Text-input fields: typing the input method's result, the cursor keys and
// deletions, the end keys, the drawing and the copies in and out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adv/imm.h"
#include "input/ime.h"
#include "input/input.h"
#include "platform/font.h"
#include "platform/headless/hl_input.h"
#include "render/render_fixture.h"
#include "shell/probe.h"
#include "text/font.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

constexpr int32_t kObj = 230, kSurf = 70, kVar = 300;
constexpr uint32_t kKey = 0xFF00FF00u;
const PFontFakeFace kFake[] = {{{"Fake", nullptr, nullptr, nullptr}, 1000, 800, 200, 500, 1000}};

class Imm : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(GlobalVars, 0, sizeof GlobalVars);
    std::memset(&ActionState, 0, sizeof ActionState);
    ImeWideMode = 0;
    IMEattach(nullptr);
    HLimeUserSetOpen(true);
    ImeLatchClear = 0;
    ImeState.redraw = 0;
    // Field 0: at most 8 bytes, lines of 6 cells, 8 pixels a cell, pitch 16, lines of 20.
    Ctrl({0x80, 0, kObj, 8, 6, 0, 8, 40, 16, 20, -1, -1, -1, -1, 0});
  }
  void TearDown() override {
    CObjFree(kObj);
    DXGLreleaseSurfNo(kSurf);
  }
  static int32_t Ctrl(std::vector<int32_t> ops) {
    ops.insert(ops.begin(), kVar);
    GlobalVars[kVar] = 12345;
    RunCmd(cmdIMMCtrl, ops);
    return GlobalVars[kVar];
  }
  static void SetText(int32_t f, const char* sjis) {
    VM.opTop = 0;
    VMargs pusher{};
    VMpushInt(&pusher, kVar);
    VMpushInt(&pusher, 0x90);
    VMpushInt(&pusher, f);
    VMvarSetText(1000, sjis);
    VMpushInt(&pusher, 1000);  // a number names the text kept from that variable
    VMargs a = VMtakeArgs(4, 0, 0);
    cmdIMMCtrl(&a);
  }
  static void Result(const std::string& bytes) {
    ImeComposition.result.length = static_cast<int32_t>(bytes.size() / (ImeWideMode ? 2 : 1));
    std::memcpy(ImeComposition.result.data, bytes.data(), bytes.size());
  }
  static int32_t Edit(uint32_t flags = 0, uint32_t repeat = 0, uint32_t pressed = 0) {
    ImeLatchClear = 0;
    ActionState.repeat = repeat;
    ActionState.pressed = pressed;
    return Ctrl({0x92, static_cast<int32_t>(flags), 301, 302});
  }
  static std::string Text() { return IMMField[0].text; }
};

TEST_F(Imm, TheResultIsTypedInWithinTheMaximum) {
  SetText(0, "abcdef");
  Result("XYZ");
  Edit();
  EXPECT_EQ(Text(), "abcdefXY");  // the third does not fit
  EXPECT_EQ(ImeComposition.result.length, 0);
  Result("Q");
  Edit();
  EXPECT_EQ(Text(), "abcdefXY");
  // A double-byte character needs both of its bytes' room.
  SetText(0, "abcdefg");
  Result("\x82\xa0");
  Edit();
  EXPECT_EQ(Text(), "abcdefg");
  // In the middle, at the cursor.
  SetText(0, "ab");
  IMMField[0].pos = 1;
  Result("\x82\xa0");
  Edit();
  EXPECT_EQ(Text(), "a\x82\xa0" "b");
  EXPECT_EQ(IMMField[0].pos, 3);
}

TEST_F(Imm, CursorKeysMoveOverTwoLinesOfMixedWidths) {
  // Line 0: a b (full) (full) = 6 cells; line 1: c d.
  Ctrl({0x80, 0, kObj, 64, 6, 0, 8, 40, 16, 20, -1, -1, -1, -1, 0});
  SetText(0, "ab\x82\xa0\x82\xa2" "cd");
  ImmFieldRec& f = IMMField[0];
  EXPECT_EQ(f.pos, 8);
  EXPECT_EQ(f.column, 2);
  EXPECT_EQ(f.line, 1);
  struct Case {
    uint32_t repeat;
    int32_t pos, column, line;
  } steps[] = {
      {0x4, 2, 2, 0},  // up: back to the column not past 2
      {0x1, 1, 1, 0},
      {0x2, 2, 2, 0},
      {0x2, 4, 4, 0},  // over a double-byte character whole
      {0x8, 8, 2, 1},  // down: the end of the shorter line below
      {0x4, 2, 2, 0},
      {0x8, 8, 2, 1},
  };
  for (const Case& c : steps) {
    SCOPED_TRACE(c.repeat);
    Edit(0, c.repeat);
    EXPECT_EQ(f.pos, c.pos);
    EXPECT_EQ(f.column, c.column);
    EXPECT_EQ(f.line, c.line);
  }
  // Outputs: pitch x column / 2 and line height x line.
  EXPECT_EQ(GlobalVars[301], 16);
  EXPECT_EQ(GlobalVars[302], 20);
  f.pos = 2;
  Edit(0, 1u << 24);  // delete at the cursor
  EXPECT_EQ(Text(), "ab\x82\xa2" "cd");
  Edit(0, 1u << 25);  // delete before it
  EXPECT_EQ(Text(), "a\x82\xa2" "cd");
  EXPECT_EQ(f.pos, 1);
  // With the input method closed, or flag bit 31, the keys do nothing.
  HLimeUserSetOpen(false);
  Edit(0, 0x2 | (1u << 24));
  EXPECT_EQ(f.pos, 1);
  HLimeUserSetOpen(true);
  Edit(IMMF_NO_KEYS, 0x2);
  EXPECT_EQ(f.pos, 1);
  // A latch clear asked for is carried out instead of the keys.
  ActionState.repeat = 0x2;
  ImeLatchClear = 1;
  Ctrl({0x92, 0, -1, -1});
  EXPECT_EQ(f.pos, 1);
  EXPECT_EQ(ImeLatchClear, 0);
}

TEST_F(Imm, EndKeysNeedTheirFlagsAndTheLastWins) {
  struct Case {
    uint32_t pressed, flags;
    int32_t result;
  } cases[] = {
      {1u << 27, 0, 0},
      {1u << 27, IMMF_ENTER_ENDS, 0x10},
      {1u << 26, IMMF_TAB_ENDS, 1},
      {1u << 26, IMMF_ENTER_ENDS, 0},
      {(1u << 26) | (1u << 27), IMMF_TAB_ENDS | IMMF_ENTER_ENDS, 0x10},
      {(1u << 27) | (1u << 28), IMMF_ENTER_ENDS | IMMF_ESCAPE_ENDS, 0x10000000},
      {(1u << 27) | (1u << 28), IMMF_ENTER_ENDS, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressed);
    EXPECT_EQ(Edit(c.flags, 0, c.pressed), c.result);
  }
}

TEST_F(Imm, DrawingWrapsTheTextAndPutsTheCompositionAtTheCursor) {
  PLATfontUseFake(kFake, 1);
  FontBuildTable();
  ColourTables[0][1] = 0xFFFFFF;
  // Full-width characters advance the pitch, 32: three to a line of 6 cells.
  Ctrl({0x80, 0, kObj, 64, 6, 0, 32, 40, 32, 40, -1, -1, -1, -1, 0});
  MakeSolid(kSurf, 200, 80, 0xFF000000u);
  SmoothOffNow = 1;  // drawn at its size
  CObj* o = CObjAlloc(kObj);
  o->source = kSurf;
  Ctrl({0x81, 0, 7, 1, -1, -1, -1, 0});
  Ctrl({0x81, 0, 0, 1, -1, -1, -1, 0});
  const auto ink = [](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (PxAt(kSurf, x, y) != kKey) return true;
    return false;
  };
  SetText(0, "\x82\xa0\x82\xa2\x82\xa4\x82\xa6");  // three on line 0, one on line 1
  Edit();
  EXPECT_TRUE(ink(64, 0, 96, 40));
  EXPECT_FALSE(ink(96, 0, 200, 80));
  EXPECT_TRUE(ink(0, 40, 32, 80));
  EXPECT_FALSE(ink(32, 40, 200, 80));
  EXPECT_EQ(o->changed, 1);
  EXPECT_EQ(ImeState.redraw, 0);
  // A composition goes on from the cursor, column 2 of line 1 (x 32).
  const char comp[] = "\x82\xa8";
  std::memcpy(ImeComposition.segment[0].data, comp, 2);
  ImeComposition.segment[0].length = 2;
  Edit();
  EXPECT_TRUE(ink(32, 40, 64, 80));
  EXPECT_FALSE(ink(64, 40, 200, 80));
  EXPECT_EQ(ImeLatchClear, 1);
  // Smoothed, the text is reduced back to its size on the way in.
  ImeComposition.segment[0].length = 0;
  SmoothOffNow = 0;
  ImeState.redraw = 1;
  Edit();
  EXPECT_TRUE(ink(64, 0, 96, 40));
  EXPECT_FALSE(ink(96, 0, 200, 80));
  EXPECT_FALSE(ink(32, 40, 200, 80));
  FontShutdown();
  PLATfontUseFake(nullptr, 0);
}

TEST_F(Imm, WishesAndBadFieldsAndRecords) {
  Ctrl({0x11, 1});
  Ctrl({0x61, 40});
  EXPECT_EQ(ImeEnableWish, 1);
  EXPECT_EQ(ImeCompLimit, 40);
  Ctrl({0x10, 310});
  EXPECT_EQ(GlobalVars[310], 1);
  EXPECT_EQ(Ctrl({0x77}), 0);
  Ctrl({0});
  EXPECT_EQ(ImeEnableWish, 0);
  EXPECT_EQ(ImeCompLimit, 200);
  Ctrl({0x91, 2});
  EXPECT_EQ(ImmActiveField, 2);
  EXPECT_EQ(ImeOpenWish, 1);
  for (int32_t f : {-1, 4, 99}) {
    Ctrl({0x80, f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    Ctrl({0x91, f});
  }
  Ctrl({0x81, 0, 8, 1, 2, 3, 4, 5});
  Ctrl({0x81, 0, -1, 1, 2, 3, 4, 5});
  EXPECT_EQ(ImmActiveField, 2);
  Ctrl({0x93});
  EXPECT_EQ(ImeOpenWish, 0);
  Ctrl({0xFF, -1});
  EXPECT_EQ(IMMField[0].def[IMMD_OBJECT], 0);
}

TEST_F(Imm, TextsInAndOutInBothEncodings) {
  Ctrl({0x91, 0});
  SetText(0, "ab\x82\xa0");
  Ctrl({0x94, 400, 0});
  EXPECT_STREQ(reinterpret_cast<const char*>(&GlobalVars[400]), "ab\x82\xa0");
  // The copy stops at 1023 bytes on a character and never passes the bank.
  std::string big(1022, 'a');
  big += "\x82\xa0";
  IMMsetText(&IMMField[0], big.c_str());
  Ctrl({0x94, 400, 0});
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(&GlobalVars[400])), 1022u);
  Ctrl({0x94, 4998, 0});
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(&GlobalVars[4998])), 7u);
  // UTF-16: the text goes in converted and comes out as Shift-JIS.
  ImeWideMode = 1;
  SetText(0, "ab\x82\xa0");
  EXPECT_EQ(IMMField[0].pos, 6);
  EXPECT_EQ(IMMField[0].text[4], 0x42);
  Ctrl({0x94, 400, 0});
  EXPECT_STREQ(reinterpret_cast<const char*>(&GlobalVars[400]), "ab\x82\xa0");
  // Cut to the buffer with its zero.
  std::string sjis(4000, 'a');
  IMMsetText(&IMMField[0], sjis.c_str());
  EXPECT_EQ(IMMtextBytes(IMMField[0].text), IMM_TEXT - 2);
  // A composition string out: which 1 is segment 0.
  std::memcpy(ImeComposition.segment[0].data, u"xy", 4);
  ImeComposition.segment[0].length = 2;
  Ctrl({0x94, 400, 1});
  EXPECT_STREQ(reinterpret_cast<const char*>(&GlobalVars[400]), "xy");
}

}  // namespace
