// Text drawing and the typewriter: units and advances, extents, the shadow
// rings, surfaces, and the pace of MsgOut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "support/text_fixtures.h"
#include "gfx/surface.h"
#include "input/modeword.h"
#include "platform/font.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "sim/stand.h"
#include "text/font.h"
#include "text/msgescapes.h"
#include "text/msgflow.h"
#include "text/msgout.h"
#include "text/msgwin.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

const PFontFakeFace kFake[] = {{{"Fake", nullptr, nullptr, nullptr}, 1000, 800, 200, 500, 1000}};

class TextOut : public ::testing::Test {
 protected:
  void SetUp() override {
    PLATfontUseFake(kFake, 1);
    FontBuildTable();  // no sets: every style takes the default font
    MsgTextRects = PageTextRects = TextRects{1 << 30, 1 << 30, -(1 << 30), -(1 << 30), 0, 1 << 30, 0, -(1 << 30)};
    const TextScene scene = TextSceneMake(200, 80, SURF_HEAP);
    task = scene.task, cell = scene.cell, win = scene.win;
    cell->colourKey = 0x00FF00FF;
    win->pitch = 21;
    win->lineHeight = 20;
    win->curText = TextAttr{1, -1, 2, -1, -1, 0, 0};
    ColourTables[0][1] = 0xFFFFFF;
    ColourTables[0][2] = 0x0000FF;
    ColourTables[0][3] = 0x00FF00;
    CurrentMsgWin = win;
    CurrentMsgWinCell = 60;
  }
  void TearDown() override {
    CObjFree(60);
    CObjFree(COBJ_SYSTEM);
    VM.curTask = nullptr;
    DXGLreleaseSurfNo(60);
    FontShutdown();
    PLATfontUseFake(nullptr, 0);
  }
  uint32_t Px(int x, int y) { return reinterpret_cast<uint32_t*>(SurfTable[60]->pixels)[y * SurfTable[60]->pitch / 4 + x]; }
  CObj* task = nullptr;
  CObj* cell = nullptr;
  MsgWinRec* win = nullptr;
};

}  // namespace

TEST_F(TextOut, UnitsAdvanceByPitchAndScale) {
  struct Case {
    const char* text;
    int columns, advance;
  } cases[] = {{"\x82\xA0", 2, 21}, {"a", 1, 11}, {"\\#", 1, 11}, {"#", 1, 11}, {"\\", 1, 11},
               {"\x82", 1, 11}, {"ab\x82\xA0", 4, 43}, {"", 0, 0}};
  for (int f = 1; f <= 2; ++f) {
    cell->effectKind = f == 2 ? 18 : 0;
    for (const Case& c : cases) {
      win->cursorX = 10 * f;
      win->column = 0;
      TxtOutA(c.text);
      EXPECT_EQ(win->column, c.columns) << c.text << " f " << f;
      EXPECT_EQ(win->cursorX, 10 * f + c.advance * f) << c.text << " f " << f;
    }
  }
  // Extents are in screen units: the last non-empty run ended at 10 + 43.
  EXPECT_EQ(MsgTextRects.left, 10);
  EXPECT_EQ(MsgTextRects.right, 10 + 43);
  EXPECT_EQ(MsgTextRects.bottom, 20);
  EXPECT_EQ(PageTextRects.endX, 10 + 43);
  // The heap surface became a bitmap cleared to the cell's key.
  EXPECT_TRUE(SurfTable[60]->flags & SURF_DIB);
}

// UTF-16 runs: half-width units up to 0xFF and the half-width katakana,
// two columns for every other unit and for a surrogate pair.
TEST_F(TextOut, WideUnitsAdvanceByTheirColumns) {
  struct Case {
    const char16_t* text;
    int columns, advance;
  } cases[] = {{u"\u3042", 2, 21},     {u"a", 1, 11},           {u"\\#", 1, 11},      {u"#", 1, 11},
               {u"\\", 1, 11},        {u"\uFF71", 1, 11},     {u"\u00E9", 1, 11},     {u"\uFFA0", 2, 21},
               {u"\U0001F600", 2, 21}, {u"\xD83D", 2, 21},     {u"ab\u3042", 4, 43}, {u"", 0, 0}};
  for (int f = 1; f <= 2; ++f) {
    cell->effectKind = f == 2 ? 18 : 0;
    for (const Case& c : cases) {
      win->cursorX = 10 * f;
      win->column = 0;
      TxtOutW(c.text);
      EXPECT_EQ(win->column, c.columns) << "case " << (&c - cases) << " f " << f;
      EXPECT_EQ(win->cursorX, 10 * f + c.advance * f) << "case " << (&c - cases) << " f " << f;
    }
  }
  EXPECT_EQ(MsgTextRects.right, 10 + 43);
}

// The same text as Shift-JIS and as UTF-16, outline and ruby mark included,
// gives the same pixels.
TEST_F(TextOut, WideTextDrawsAsItsShiftJisText) {
  win->winFlags = 1;
  win->curText = TextAttr{1, -1, 2, -1, -1, 0, 7};
  win->curRuby = TextAttr{3, -1, 2, -1, -1, 0, 0};
  win->rubyPitch = 10, win->rubyLineHeight = 8;
  auto draw = [&](bool wide) {
    DXGLfillRect(60, nullptr, 0x00FF00FF);
    win->cursorX = 8, win->cursorY = 20, win->column = 0;
    std::memset(win->rubyMark, 0, sizeof win->rubyMark);
    if (wide) {
      const char16_t mark[2] = {u'*', 0};
      std::memcpy(win->rubyMark, mark, sizeof mark);
      TxtOutW(u"a\u3042\\#b");
    } else {
      std::memcpy(win->rubyMark, "*", 2);
      TxtOutA("a\x82\xA0\\#b");
    }
    const SurfRec* s = SurfTable[60];
    const uint32_t* p = reinterpret_cast<const uint32_t*>(s->pixels);
    return std::vector<uint32_t>(p, p + s->pitch / 4 * s->height);
  };
  DXGLcreateSurfNo(60, 200, 80, 0);
  const std::vector<uint32_t> narrow = draw(false);
  const int32_t end = win->cursorX;
  const std::vector<uint32_t> wide = draw(true);
  EXPECT_EQ(win->cursorX, end);
  EXPECT_TRUE(narrow == wide);
  EXPECT_NE(std::count(narrow.begin(), narrow.end(), 0xFFFFFFu), 0);
  EXPECT_NE(std::count(narrow.begin(), narrow.end(), 0x00FF00u), 0);  // the mark
}

TEST_F(TextOut, ShadowRingsAndBackgroundsInTheShadowPassOnly) {
  const int8_t ring1[8][2] = {{1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ShadowOffsetTable[i][0], ring1[i][0]) << i;
    EXPECT_EQ(ShadowOffsetTable[i][1], ring1[i][1]) << i;
  }
  EXPECT_EQ(ShadowOffsetTable[8][0], 2);
  EXPECT_EQ(ShadowOffsetTable[8][1], 2);
  EXPECT_EQ(ShadowOffsetTable[79][0], 3);
  EXPECT_EQ(ShadowOffsetTable[79][1], 4);

  // An outline (ring 1) with a back colour: the box only under the copies,
  // the ink on top, alpha 0.
  win->winFlags = 1;
  win->curText = TextAttr{1, 3, 2, -1, -1, 0, 7};
  win->cursorX = 20, win->cursorY = 10;
  TxtOutA("a");
  EXPECT_EQ(Px(21, 11), 0xFFFFFFu);  // the box glyph's corner in the text colour
  EXPECT_EQ(Px(20, 10), 0x00FF00u);  // each copy's box covers the copies before it
  EXPECT_EQ(Px(25, 15), 0x00FF00u);
  EXPECT_EQ(Px(150, 60), 0x00FF00FFu);
  // Without a back colour the outline stays: the copy one pixel up and left.
  win->curText = TextAttr{1, -1, 2, -1, -1, 0, 7};
  win->cursorX = 60, win->cursorY = 10;
  TxtOutA("a");
  EXPECT_EQ(Px(60, 10), 0x0000FFu);
  EXPECT_EQ(Px(61, 11), 0xFFFFFFu);
  EXPECT_EQ(Px(63, 15), 0x00FF00FFu);
  // shadowFirst -1: no shadow pass although bit 0 is set; the main pass
  // takes the background then.
  win->curText = TextAttr{1, 3, 2, -1, -1, -1, 7};
  win->cursorX = 100, win->cursorY = 10;
  TxtOutA("a");
  EXPECT_EQ(Px(100, 10), 0x00FF00u);
  EXPECT_EQ(Px(101, 11), 0xFFFFFFu);
  // A colour outside 0-255 draws nothing.
  win->curText = TextAttr{300, -1, 2, -1, -1, -1, 0};
  win->cursorX = 150, win->cursorY = 40;
  TxtOutA("a");
  EXPECT_EQ(Px(151, 41), 0x00FF00FFu);
  EXPECT_EQ(win->cursorX, 161);
}

namespace {

void RunEsc(void (*handler)(VMargs*), std::initializer_list<int32_t> ops) {
  VM.opTop = 0;
  for (int32_t v : ops) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(static_cast<int>(ops.size()), 0, 0);
  handler(&a);
}

}  // namespace

// Sizes left to the style's row: style 12's row is 16 x 8, the size of the
// default font, whose boxes are 14 pixels wide for a full-width character
// and 6 for a half-width one. Each setter must give the full-width pitch 16,
// so that every box starts after the one before it ends.
TEST_F(TextOut, SizesByTheStyleRowKeepCharactersApart) {
  struct Case {
    const char* name;
    void (*set)();
  } cases[] = {
      {"TSet", [] { RunEsc(cmdTSet, {60, 12, 0, 0, 0, 1, 0, 0}); }},
      {"\\ms", [] { RunEsc(escMs, {-1, 12, 0, 0, 0, 0}); }},
      {"\\m", [] { RunEsc(escM, {-1, 12}); }},
      {"\\e", [] { RunEsc(escEnd, {}); }},
  };
  RunEsc(cmdTSet, {60, 12, 0, 0, 0, 1, 0, 0});
  for (const Case& c : cases) {
    win->pitch = win->lineHeight = 99;
    c.set();
    EXPECT_EQ(win->pitch, 16) << c.name;
    EXPECT_EQ(win->lineHeight, 16) << c.name;
    DXGLfillRect(60, nullptr, 0x00FF00FF);
    win->cursorX = win->cursorY = win->column = 0;
    TxtOutA("\x82\xA0\x82\xA0" "a");
    EXPECT_EQ(win->cursorX, 16 + 16 + 8) << c.name;
    std::vector<int> inked;
    for (int x = 0; x < 60; ++x)
      if (Px(x, 8) == 0xFFFFFFu) inked.push_back(x);
    EXPECT_EQ(inked, (std::vector<int>{1, 14, 17, 30, 33, 38})) << c.name;
  }
}

namespace {

// Runs MsgOut as the interpreter does within one logic step: again at once
// on 0x200, until the next step on 0x201. Returns the flags that ended it.
uint32_t Step(int32_t textIndex) {
  for (int guard = 0; guard < 100; ++guard) {
    VM.opTop = 0;
    VMpushInt(nullptr, textIndex);
    VMargs a = VMtakeArgs(1, 0, 0);
    VM.resultFlags = 0;
    cmdMsgOut(&a);
    if (VM.resultFlags != 0x200) return VM.resultFlags;
  }
  return 0xFFFF;
}

void Open(int32_t id) {
  VM.opTop = 0;
  VMpushInt(nullptr, id);
  VMargs a = VMtakeArgs(1, 1, 0);
  cmdBlockOpen(&a);
}

}  // namespace

TEST_F(TextOut, TypewriterPace) {
  std::memcpy(reinterpret_cast<char*>(GlobalVars + 2000), "abcdefgh", 9);
  ReadSettings.textWait[0] = 40;
  Open(60);
  EXPECT_EQ(task->msgWindow, 0);
  EXPECT_EQ(win->charWait, 40);
  std::vector<int> drawnAt;
  for (int step = 1; step <= 16; ++step) {
    const int before = win->column;
    Step(2000);
    if (win->column != before) drawnAt.push_back(step);
  }
  EXPECT_EQ(drawnAt, (std::vector<int>{4, 6, 9, 11, 14, 16}));

  // charWait 10 from 16: a unit, then a yield with 22.
  win->charWait = 10;
  cell->waitCounter = 16;
  const int before = win->column;
  EXPECT_EQ(Step(2000), 0x201u);
  EXPECT_EQ(win->column, before + 1);
  EXPECT_EQ(cell->waitCounter, 22);

  // \w: the rest at once; and while skipping likewise.
  VMargs none = VMtakeArgs(0, 0, 0);
  escShowAll(&none);
  EXPECT_EQ(Step(2000), 0u);
  EXPECT_EQ(win->column, 8);
  EXPECT_EQ(task->msgText, 0u);
  escShowTyped(&none);
  EngineModeWord |= MODE_TEXT_AT_ONCE;
  EXPECT_EQ(Step(2000), 0u);
  EXPECT_EQ(win->column, 16);
  EngineModeWord &= ~MODE_TEXT_AT_ONCE;
  // \TextWait(0): at once; the accumulator is reset.
  VM.opTop = 0;
  VMpushInt(nullptr, 0);
  VMargs tw = VMtakeArgs(1, 0, 0);
  escTextWait(&tw);
  EXPECT_EQ(cell->waitCounter, 0);
  EXPECT_EQ(Step(2000), 0u);
  EXPECT_EQ(win->column, 24);

  // An id that no TSet made takes record 0.
  task->msgWindow = 5;
  Open(999);
  EXPECT_EQ(task->msgWindow, 0);
}

TEST_F(TextOut, RunShownAtOnceEndsTheStandSteps) {
  std::memcpy(reinterpret_cast<char*>(GlobalVars + 2000), "ab", 3);
  StandInit();
  int32_t once[16] = {};
  AutoDBsetPat(101, 0x1010, once);
  const int32_t move[8] = {101, -1, -1, -1, -1, -1, -1, -1}, durs[8] = {10};
  ASSERT_EQ(StandAdd(0, move, durs), 1);
  // Typed unit by unit: the stand step goes on.
  win->charWait = 1;
  cell->waitCounter = 100;
  EXPECT_EQ(Step(2000), 0u);
  EXPECT_EQ(StandSlots[0].w[SS_FLAGS] & STAND_DONE, 0);
  // Shown at once: the text is complete, the step ends.
  win->charWait = 0;
  EXPECT_EQ(Step(2000), 0u);
  EXPECT_NE(static_cast<uint32_t>(StandSlots[0].w[SS_FLAGS]) & STAND_DONE, 0u);
  StandInit();
}
