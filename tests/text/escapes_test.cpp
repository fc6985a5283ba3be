// Layout and appearance escapes on a window record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/text_fixtures.h"
#include "gfx/surface.h"
#include "platform/font.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "sound/voice.h"
#include "text/font.h"
#include "text/msgescapes.h"
#include "text/msgwin.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

const PFontFakeFace kFake[] = {{{"Fake", nullptr, nullptr, nullptr}, 1000, 800, 200, 500, 1000}};

// Operands: integers, or texts put into the global variables from 3000.
struct Op {
  // Ignored when text is set.
  int32_t value;
  const char* text = nullptr;
};

// Calls an escape handler directly, with its operands taken from the VM stack in the order given.
// A text is passed as its index in GlobalVars; the step of 100 keeps two texts apart, the first at
// 3000 and the second at 3100.
void Esc(void (*handler)(VMargs*), const std::vector<Op>& ops) {
  VM.opTop = 0;
  int32_t next = 3000;
  for (const Op& o : ops) {
    if (o.text) {
      std::strcpy(reinterpret_cast<char*>(GlobalVars + next), o.text);
      VMpushInt(nullptr, next);
      next += 100;
    } else {
      VMpushInt(nullptr, o.value);
    }
  }
  VMargs a = VMtakeArgs(static_cast<int>(ops.size()), 0, 0);
  handler(&a);
}

class Escapes : public ::testing::Test {
 protected:
  void SetUp() override {
    PLATfontUseFake(kFake, 1);
    FontBuildTable();
    const TextScene scene = TextSceneMake(300, 100, 0);
    task = scene.task, w = scene.win;
    w->style = 18, w->fontWidth = 12, w->fontHeight = 24, w->pitch = 24, w->lineHeight = 28;
    w->rubyStyle = 9, w->rubyPitch = 12, w->rubyLineHeight = 12;
    // Base and ruby start with different text colours (1 and 3) and shadow colours (2 and 4), so a
    // test can tell which record a handler wrote.
    w->defText = w->curText = TextAttr{1, -1, 2, -1, -1, -1, 0};
    w->defRuby = w->curRuby = TextAttr{3, -1, 4, -1, -1, -1, 0};
    // These globals outlive a test, so each one starts from the same values.
    CurrentStyle = 12;
    LastFace = {};
  }
  void TearDown() override {
    CObjFree(60);
    CObjFree(COBJ_SYSTEM);
    VM.curTask = nullptr;
    DXGLreleaseSurfNo(60);
    // The fonts go before the fake faces they were built on.
    FontShutdown();
    PLATfontUseFake(nullptr, 0);
  }
  CObj* task = nullptr;
  MsgWinRec* w = nullptr;
};

}  // namespace

TEST_F(Escapes, SizesStylesAndDefaults) {
  Esc(escMs, {{-1}, {20}});
  EXPECT_EQ(w->style, 20);
  EXPECT_EQ(w->pitch, 24);  // the present sizes stay
  EXPECT_EQ(w->curText.textColour, 1);
  // Zero sizes are worked out from the style, so the line height becomes 24 instead of the
  // fixture's 28.
  Esc(escMs, {{-1}, {20}, {0}, {0}, {0}, {0}});
  EXPECT_EQ(w->fontWidth, 12);
  EXPECT_EQ(w->fontHeight, 24);
  EXPECT_EQ(w->pitch, 24);  // a full-width character: twice the row's width
  EXPECT_EQ(w->lineHeight, 24);
  Esc(escM, {{5}});
  EXPECT_EQ(w->curText.textColour, 5);
  EXPECT_EQ(w->style, 20);
  // A value no style gives, to show that \m without operands puts the pitch back.
  w->pitch = 99;
  Esc(escM, {});
  EXPECT_EQ(w->pitch, 24);
  // The style operand -4 lands three above CurrentStyle: 12 + 3 = 15. Ruby pitch and line height
  // follow the new style.
  Esc(escMr, {{-1}, {-4}});  // CurrentStyle 12
  EXPECT_EQ(w->rubyStyle, 15);
  EXPECT_EQ(w->rubyPitch, 20);
  EXPECT_EQ(w->rubyLineHeight, 20);
  // \md(-1) for a speaker whose text colour is 7.
  LastFace.character = 9;
  chrTextColour[9] = 7;
  chrShadowColour[9] = -1;
  // The colour comes from the entry of LastFace.character, and goes to both the default and the
  // current text. The current style, 20, becomes the default too.
  Esc(escMd, {{-1}});
  EXPECT_EQ(w->defText.textColour, 7);
  EXPECT_EQ(w->curText.textColour, 7);
  EXPECT_EQ(w->defStyle, 20);
  EXPECT_EQ(w->defPitch, 24);  // frozen as an explicit size
  // \x after one full-width character: lines start a pitch and a half on.
  w->cursorX = 24, w->column = 2;
  // One column is half the pitch of 24, so the cursor moves by 12 and the line start moves with
  // it.
  Esc(escX, {});
  EXPECT_EQ(w->column, 3);
  EXPECT_EQ(w->cursorX, 24 + 12);
  EXPECT_EQ(w->lineStartX, 36);
  Esc(escXp, {{40}, {20}});
  EXPECT_EQ(w->originX, 40);
  EXPECT_EQ(w->originY, 20);
  Esc(escXi, {{2}, {5}});
  EXPECT_EQ(w->lineStartColumn, 2);
  EXPECT_EQ(w->lineStartX, 5);
}

TEST_F(Escapes, DollarDrawsLinesAtTheLineStart) {
  w->lineStartX = 8, w->cursorX = 8, w->cursorY = 0;
  // Two newlines move down two line heights of 28, each returning to x 8; the last line's one
  // full-width character then adds a pitch of 24.
  Esc(escDollar, {{0, "ab\ncd\n\x82\xA0"}});
  EXPECT_EQ(w->line, 2);
  EXPECT_EQ(w->cursorY, 2 * 28);
  EXPECT_EQ(w->cursorX, 8 + 24);
  EXPECT_EQ(CObjGet(60)->changed, 1);
}

TEST_F(Escapes, ColourFieldsByMask) {
  // With 0x40 in the mask the colour goes to the default text and the current one keeps its 1.
  Esc(escColF, {{0x41}, {7}});
  EXPECT_EQ(w->defText.textColour, 7);
  EXPECT_EQ(w->curText.textColour, 1);
  w->curText.textColour = 9;
  // Operand -2 copies the default's colour, the 7 set above, over the 9.
  Esc(escColF, {{0x1}, {-2}});
  EXPECT_EQ(w->curText.textColour, 7);
  // Operands follow the mask's bits from the lowest: 11 for the text (0x1), 12 for the ruby
  // (0x100). The ruby's default changes along with its current colour.
  Esc(escColF, {{0x101}, {11}, {12}});
  EXPECT_EQ(w->curText.textColour, 11);
  EXPECT_EQ(w->curRuby.textColour, 12);
  EXPECT_EQ(w->defRuby.textColour, 12);
  Esc(escColF, {{0x8000}});
  EXPECT_EQ(w->curRuby.textColour, 12);
  Esc(escColF, {{0x3}, {13}});  // the back colour's operand is missing: it stays
  EXPECT_EQ(w->curText.textColour, 13);
  EXPECT_EQ(w->curText.backColour, -1);

  // One operand colours base and ruby alike, and the ruby's shadow goes from 4 to the base text's
  // 2.
  Esc(escColS, {{3}});
  EXPECT_EQ(w->curText.textColour, 3);
  EXPECT_EQ(w->curRuby.textColour, 3);
  EXPECT_EQ(w->curText.shadowColour, 2);
  EXPECT_EQ(w->curRuby.shadowColour, 2);
  Esc(escShadow, {{5}, {0}, {7}});
  EXPECT_EQ(w->defText.shadowLast, 7);
  EXPECT_EQ(w->curText.shadowColour, 5);
  // Just the first character is kept as the mark, here two bytes; the x is dropped.
  Esc(escRA, {{0, "\x81\x9C" "x"}});
  EXPECT_STREQ(w->rubyMark, "\x81\x9C");
  Esc(escRA, {{0, ""}});
  EXPECT_STREQ(w->rubyMark, "");
}

// The cursor ends past the wider of the two texts: base characters advance 24 each, or 12 for a
// single byte, and ruby characters 12. Two base characters under five ruby ones give max(48, 60) =
// 60.
TEST_F(Escapes, RubyOverBaseText) {
  struct Case {
    const char* base;
    const char* ruby;
    int32_t end;  // cursorX afterwards, from 0
  } cases[] = {
      {"\x8A\xBF", "\x82\xA9\x82\xF1\x82\xB6", 36},  // one under three: the ruby's width
      {"\x8A\xBF\x8E\x9A", "\x82\xA9\x82\xF1\x82\xB6\x82\xA9\x82\xF1", 60},  // two under a wider five
      {"ab", "\x82\xA9\x82\xF1\x82\xB6", 36},                                 // two single bytes, centred whole
      {"\x8A\xBF\x8E\x9A\x8E\x9A", "\x82\xA9", 72},                          // narrower ruby
  };
  for (const Case& c : cases) {
    w->cursorX = 0, w->cursorY = 40, w->column = 0;
    Esc(escR, {{0, c.base}, {0, c.ruby}});
    EXPECT_EQ(w->cursorX, c.end) << c.base;
    EXPECT_EQ(w->cursorY, 40);
    // Pitch and style must come out as they went in, or text after the ruby would be drawn at the
    // wrong size.
    EXPECT_EQ(w->pitch, 24);
    EXPECT_EQ(w->style, 18);
  }
}
