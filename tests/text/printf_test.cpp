// Formatted text into surfaces: the format cutter, the values from operand
// cells, line breaks, and what a printing call leaves behind.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/regsurf.h"
#include "gfx/surface.h"
#include "platform/font.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/trx.h"
#include "script/vm.h"
#include "text/font.h"
#include "text/msgwin.h"
#include "text/printf.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

// Checks printed text in two stages: a cutter splits the format at its percent signs and pulls
// values from a source, then the result is drawn on numbered surfaces. ListValues is the source
// for the cutter tests: it hands out integers and strings from separate lists and gives 0 or an
// empty text once a list runs out. The drawing tests install a fake font and two surfaces filled
// with kBack, then judge by pixels and by the extents in PageTextRects. Several also compare
// global state before and after, because printing borrows the message-window machinery.
struct ListValues : TxtPrintValues {
  std::vector<int32_t> ints;
  std::vector<const char*> strs;
  std::vector<const char16_t*> wide;
  size_t ni = 0, ns = 0, nw = 0;
  int32_t Int() override { return ni < ints.size() ? ints[ni++] : 0; }
  const char* Str() override { return ns < strs.size() ? strs[ns++] : ""; }
  const char16_t* Str16() override { return nw < wide.size() ? wide[nw++] : u""; }
};

// Formats into a buffer of the full size and also checks that the returned count is the length of
// the text without its closing zero.
std::string Format(const char* format, std::vector<int32_t> ints, std::vector<const char*> strs = {}) {
  ListValues v;
  v.ints = std::move(ints);
  v.strs = std::move(strs);
  char out[TXTPRINT_BUFFER];
  const int n = TxtPrintFormat(out, sizeof out, format, &v);
  EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
  return out;
}

}  // namespace

// A piece runs from one percent sign to the next and takes its literal tail along. An unknown
// conversion drops its whole piece, so in "%q tail%d" the tail vanishes and %d still receives the
// 7.
TEST(TextPrintFormat, PiecesFormatAsTheTableSays) {
  struct Case {
    const char* format;
    std::vector<int32_t> ints;
    std::vector<const char*> strs;
    std::string want;
  } cases[] = {
      {"%3d|", {7}, {}, "  7|"},
      {"%-4x|", {255}, {}, "ff  |"},
      {"%05u", {42}, {}, "00042"},
      {"%s tail", {}, {"ab"}, "ab tail"},
      {"%q tail", {7}, {}, ""},
      {"%q tail%d", {7}, {}, "7"},  // the unknown piece took no value
      {"%d%%x", {7}, {}, "7%x"},
      {"%d%%x%d!", {7, 8}, {}, "7%x8!"},
      {"lead %c.", {'Z'}, {}, "lead Z."},
      {"%.3d", {5}, {}, "005"},
      {"", {}, {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.format, c.ints, c.strs), c.want) << c.format;
}

TEST(TextPrintFormat, BoundsAPieceAndTheWhole) {
  // One piece is cut at the formatter's 1,024 characters, never overrunning.
  EXPECT_EQ(Format("%5000d", {1}).size(), TXTPRINT_PIECE);
  // Appends stop at the buffer.
  std::string many;
  for (int i = 0; i < 8; ++i) many += "%1000d";
  // Eight pieces of 1,000 characters ask for 8,000; the result fills the buffer except for the
  // closing zero.
  EXPECT_EQ(Format(many.c_str(), {1, 2, 3, 4, 5, 6, 7, 8}).size(), TXTPRINT_BUFFER - 1);
  ListValues v;
  v.ints = {1};
  char small[5];
  // "%6d" of 1 is five spaces and the digit. Five bytes hold four spaces and the zero, and the
  // return value counts what was stored, not what was wanted.
  EXPECT_EQ(TxtPrintFormat(small, sizeof small, "%6d", &v), 4);
  EXPECT_STREQ(small, "    ");
}

TEST(TextPrintFormat, WideStringsAndNumbers) {
  ListValues v;
  v.ints = {7, 'Q'};
  v.wide = {u"\u3042b"};
  char16_t out[TXTPRINT_BUFFER];
  // The size is given in char16_t units, not bytes.
  TxtPrintFormatW(out, TXTPRINT_BUFFER, u"%s tail %3d|%c.%q x", &v);
  EXPECT_EQ(std::u16string(out), u"\u3042b tail   7|Q.");
}

TEST(TextPrintFormat, CellsReadAsTheOperandReaders) {
  std::memset(GlobalVars, 0, sizeof GlobalVars);
  GlobalVars[10] = 42;
  // The text lies byte by byte across the cells from variable 100 on, so the index 100 can serve
  // as a string operand.
  std::strcpy(reinterpret_cast<char*>(GlobalVars + 100), "kept");
  // Read in order, 2.75 is cut to 2 and the variable yields 42. The last cell's kind is not a
  // value, so it repeats 42: the string read in between did not replace the remembered integer.
  const ScrCode cells[] = {
      {0, 0, OP_INT, 7},
      {0, 0, OP_FLOAT, std::bit_cast<uint32_t>(2.75f)},
      {0, 0, OP_GVAR, 10},
      {0, 0, OP_INT, 100},  // as a text: the one kept from variable 100
      {0, 0, 0x1234, 9},    // another kind: the previous value again
  };
  struct CellCase {
    const char* format;
    int count;
    std::string want;
  } cases[] = {{"%d %d %d %s %d", 5, "7 2 42 kept 42"}, {"%d %d", 1, "7 7"}, {"%d", 0, "0"}};
  // Asking for more values than there are cells repeats the last one, hence "7 7"; with no cells
  // at all the value is 0.
  for (const CellCase& c : cases) {
    char out[TXTPRINT_BUFFER];
    TxtPrintFormatCells(out, sizeof out, c.format, cells, c.count);
    EXPECT_EQ(std::string(out), c.want) << c.format;
  }
  // An unreadable kind in first place has no previous value to repeat and gives 0.
  const ScrCode first[] = {{0, 0, 0x1234, 9}, {0, 0, OP_INT, 3}};
  char out[64];
  TxtPrintFormatCells(out, sizeof out, "%d %d", first, 2);
  EXPECT_STREQ(out, "0 3");
}

namespace {

const PFontFakeFace kFake[] = {{{"Fake", nullptr, nullptr, nullptr}, 1000, 800, 200, 500, 1000}};
constexpr uint32_t kBack = 0xFF102030u;

class TextPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake face must be in place before the table is built, since the table is made from the
    // available fonts.
    PLATfontUseFake(kFake, 1);
    FontBuildTable();
    std::memset(GlobalVars, 0, sizeof GlobalVars);
    std::memset(MsgWin, 0, sizeof MsgWin);
    NameIndent = ReplayTextOffset = TextOffset{0, 0};
    // Text colour 1 is white and shadow colour 2 is 0x0000FF; both differ from kBack, so drawn
    // pixels can be found by comparison.
    ColourTables[0][1] = 0xFFFFFF;
    ColourTables[0][2] = 0x0000FF;
    for (int s : {kA, kB}) {
      DXGLcreateSurfNo(s, 120, 80, 0);
      DXGLfillRect(s, nullptr, kBack);
    }
  }
  void TearDown() override {
    // Surface 0 is released as well, because one test creates it.
    for (int s : {0, kA, kB}) DXGLreleaseSurfNo(s);
    RegSurfReset(-1);
    FontShutdown();
    PLATfontUseFake(nullptr, 0);
  }
  // Places the text at (10, 6) in an area of 100 x 60, in style 0 with pitch 16 and line height
  // 20. The shadow range and the back colour are -1. A non-zero via draws through an object.
  static TxtPrintBox Box(int target, int smooth, int via) {
    return TxtPrintBox{target, 0, 0, 10, 6, 100, 60, via, 0, 16, 20, smooth, 1, -1, -1, 2, -1};
  }
  static uint32_t Px(int s, int x, int y) {
    // The surface pitch is in bytes and a pixel takes four of them, hence the division.
    return reinterpret_cast<uint32_t*>(SurfTable[s]->pixels)[y * SurfTable[s]->pitch / 4 + x];
  }
  // Box of the pixels that differ from the background: {left, top, right, bottom}.
  static SurfRect Ink(int s) {
    // Starts inside out, so a surface without ink returns right below left; tests check that
    // before trusting the edges. Right and bottom are exclusive.
    SurfRect r{1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < SurfTable[s]->height; ++y)
      for (int x = 0; x < SurfTable[s]->width; ++x)
        if (Px(s, x, y) != kBack) r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
    return r;
  }
  static constexpr int kA = 5, kB = 6;
};

}  // namespace

TEST_F(TextPrint, LeavesWindowsSurfaceZeroAndTheRegisteredListAsTheyWere) {
  DXGLcreateSurfNo(0, 16, 16, 0);
  // Surface 0 is registered and then created again, so the registered list holds a layer. Creating
  // or replacing surface 0 while printing could disturb that record, which is why the count and
  // the contents are copied for comparison.
  const int idx = RegSurfSet(0);
  ASSERT_GE(idx, 0);
  DXGLcreateSurfNo(0, 16, 16, 0);  // one layer recorded
  DXGLfillRect(0, nullptr, 0xFF445566u);
  SurfRec* zero = SurfTable[0];
  const uint32_t layers = RegSurfLayerCount[idx];
  uint32_t recs[REGSURF_LAYERS][REGSURF_LAYER_WORDS];
  std::memcpy(recs, RegSurfLayerRec[idx], sizeof recs);
  CObj* cell = CObjAlloc(60);
  // The window's object draws from kB while the text goes to kA, so anything printed into the
  // window by mistake would show on kB.
  cell->source = kB;
  cell->x = 33;
  const CObj cellBefore = *cell;
  MsgWin[0].id = 60;
  MsgWin[0].cursorX = 77;
  const MsgWinRec winBefore = MsgWin[0];
  CurrentMsgWin = &MsgWin[0];
  CurrentMsgWinCell = 60;
  // These are set away from their usual 0, so a print that resets them instead of restoring them
  // is caught.
  SmoothOffNow = 1;
  CurrentStyle = 9;
  TextSizeSetting = 4;
  const TextRects msgBefore = MsgTextRects;

  // Both routes are run: plain, and smoothed through an object.
  for (int smooth : {0, 1}) {
    TxtPrintfA(Box(kA, smooth, smooth), "HP %d", 42);
    // Compares the pointer, so a new surface with equal pixels would not pass.
    EXPECT_EQ(SurfTable[0], zero);
    EXPECT_EQ(Px(0, 3, 3), 0xFF445566u);
    EXPECT_EQ(RegSurfLayerCount[idx], layers);
    EXPECT_EQ(std::memcmp(recs, RegSurfLayerRec[idx], sizeof recs), 0);
    EXPECT_EQ(std::memcmp(&cellBefore, CObjGet(60), sizeof(CObj)), 0);
    EXPECT_EQ(std::memcmp(&winBefore, &MsgWin[0], sizeof(MsgWinRec)), 0);
    EXPECT_EQ(CurrentMsgWin, &MsgWin[0]);
    EXPECT_EQ(CurrentMsgWinCell, 60);
    EXPECT_EQ(SmoothOffNow, 1);
    EXPECT_EQ(CurrentStyle, 9);
    EXPECT_EQ(std::memcmp(&msgBefore, &MsgTextRects, sizeof msgBefore), 0);
    // The intermediate surface has to be released before the call returns.
    EXPECT_EQ(SurfTable[SURF_INTERMEDIATE], nullptr);
    EXPECT_EQ(Px(kB, 50, 40), kBack);  // the window's surface untouched
  }
  // The text arrived at (x, y) of the target.
  const SurfRect ink = Ink(kA);
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 6);
  EXPECT_LT(ink.left, 20);
  CObjFree(60);
  CurrentMsgWin = nullptr;
  CurrentMsgWinCell = 0;
  SmoothOffNow = 0;
  CurrentStyle = 0;
}

TEST_F(TextPrint, SmoothedThroughTheObjectLandsWhereThePlainTextDoes) {
  // The plain copy brings the area's keyed fill along; the glyph boxes of
  // the fake font are the white pixels.
  TxtPrintfA(Box(kA, 0, 0), "%s", "Wq");
  const TextRects plain = PageTextRects;
  TxtPrintfA(Box(kB, 1, 1), "%s", "Wq");
  // The extents are in the caller's units, so drawing at double size and shrinking must not change
  // them.
  EXPECT_EQ(std::memcmp(&plain, &PageTextRects, sizeof plain), 0);
  // On kA only white is searched, because the keyed fill would make Ink return the whole area. The
  // object leaves the fill out, so Ink works on kB.
  SurfRect a{1 << 20, 1 << 20, -1, -1};
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      if ((Px(kA, x, y) & 0xFFFFFF) == 0xFFFFFF)
        a = {std::min(a.left, x), std::min(a.top, y), std::max(a.right, x + 1), std::max(a.bottom, y + 1)};
  const SurfRect b = Ink(kB);
  ASSERT_GT(a.right, a.left);
  // Halving the double-size glyph can move an edge by a pixel.
  EXPECT_NEAR(a.left, b.left, 1);
  EXPECT_NEAR(a.top, b.top, 1);
  EXPECT_NEAR(a.right, b.right, 1);
  EXPECT_NEAR(a.bottom, b.bottom, 1);
  // The double-size outline is averaged with what lies under the key.
  const uint32_t edge = Px(kB, b.left, (b.top + b.bottom) / 2);
  for (int shift : {0, 8, 16}) {
    const uint32_t c = (edge >> shift) & 0xFF, under = (kBack >> shift) & 0xFF;
    // An averaged edge must lie strictly between background and white in each channel. The
    // background there shows that the key colour did not bleed into the mix.
    EXPECT_GT(c, under);
    EXPECT_LT(c, 0xFFu);
  }
  EXPECT_EQ(Px(kB, (b.left + b.right) / 4, (b.top + b.bottom) / 2), kBack);  // keyed inside
}

// With line height 20, endBottom is 20 times the number of lines. \r\n and \n\r count as one
// break, \n\n as two. In the last case 0x0A follows the lead byte 0x82, so it is the second half
// of a character and breaks nothing.
TEST_F(TextPrint, LinesBreakAtEachPairOnce) {
  struct Case {
    const char* text;
    int32_t endBottom;
  } cases[] = {{"a", 20}, {"a\r\nb", 40}, {"a\n\rb", 40}, {"a\n\nb", 60}, {"a\rb", 40}, {"\x82\x0a" "b", 20}};
  for (const Case& c : cases) {
    TxtPrintDraw(Box(kA, 0, 0), c.text);
    EXPECT_EQ(PageTextRects.endBottom, c.endBottom) << c.text;
    // The extents are relative to the text area: startX is 0 although the area begins at x = 10.
    EXPECT_EQ(PageTextRects.startX, 0);
  }
}

TEST_F(TextPrint, WideTextDrawsAsItsCodePageText) {
  TxtPrintfW(Box(kA, 0, 0), u"%s!", u"ab");
  const TextRects wide = PageTextRects;
  TxtPrintfA(Box(kB, 0, 0), "ab!");
  EXPECT_EQ(std::memcmp(&wide, &PageTextRects, sizeof wide), 0);
  // Guards against two empty results comparing equal.
  EXPECT_GT(wide.endX, 0);
}

TEST_F(TextPrint, SPrintfTakesItsOperandsInOrder) {
  // surface, w, h, x, y, style, pitch, lineHeight, colour, shadow range and
  // colour, back colour, the format (a text kept in the variables), values.
  std::strcpy(reinterpret_cast<char*>(GlobalVars + 3000), "%d/%d");
  VM.opTop = 0;
  // The area is 100 x 40 at (20, 30). Operand 3000 is the variable index where the format is kept,
  // and 7 and 9 feed its two conversions.
  for (int32_t v : {kA, 100, 40, 20, 30, 0, 16, 20, 1, -1, -1, 2, -1, 3000, 7, 9}) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(16, 0, 0);
  cmdSPrintf(&a);
  const SurfRect ink = Ink(kA);
  ASSERT_GT(ink.right, ink.left);
  EXPECT_GE(ink.left, 20);
  EXPECT_GE(ink.top, 30);
  EXPECT_LE(ink.right, 20 + PageTextRects.endX);
  EXPECT_EQ(PageTextRects.endX, 3 * 8);  // "7/9": three half-width cells of pitch 16
}

TEST_F(TextPrint, NegativeSizesAreThoseOfTheStylesFont) {
  // Style 3 draws with a 16 x 8 font although its built-in row is 8 x 4;
  // style 18 has no font of its own and keeps its row, 24 x 12.
  const FontSetRec set0 = FontSetConfig[0];
  const FontSizeRec size1 = FontSizeRow[1];
  const StyleFontRec style3 = StyleFontMap[3], style18 = StyleFontMap[18];
  FontSetConfig[0].enable = 1;
  // The candidate name has to match the installed fake face, or style 3 would get no font.
  std::strcpy(FontSetConfig[0].candidates[0], "Fake");
  FontSizeRow[1] = FontSizeRec{16, 8, {400}};
  // Style 3 now uses font set 0 with size row 1; the -1 pair leaves style 18 without a font.
  StyleFontMap[3] = StyleFontRec{0, 1};
  StyleFontMap[18] = StyleFontRec{-1, -1};
  // SetUp built the table from the old configuration, so it is built again.
  FontBuildTable();

  struct Case {
    int32_t style, pitch, lineHeight;
  } cases[] = {{3, 16, 16}, {18, 24, 24}};
  const char* text = "A\x82\xa0\x82\xa2\nB";  // a half-width letter, two full-width ones, a second line
  // The same text goes to kA with sizes of -1 and to kB with the sizes written out; extents and
  // pixels must agree, which shows where the negative sizes come from.
  for (const Case& c : cases)
    for (int smooth : {0, 1}) {
      for (int s : {kA, kB}) DXGLfillRect(s, nullptr, kBack);
      TxtPrintBox box = Box(kA, smooth, smooth);
      box.style = c.style, box.pitch = -1, box.lineHeight = -1;
      TxtPrintDraw(box, text);
      const TextRects byStyle = PageTextRects;
      box.target = kB, box.pitch = c.pitch, box.lineHeight = c.lineHeight;
      TxtPrintDraw(box, text);
      EXPECT_EQ(std::memcmp(&byStyle, &PageTextRects, sizeof byStyle), 0) << c.style << " " << smooth;
      EXPECT_EQ(byStyle.endBottom, 2 * c.lineHeight) << c.style << " " << smooth;
      // The first line is the widest: one half-width and two full-width advances, 8 + 32 = 40 for
      // style 3 and 12 + 48 = 60 for style 18.
      EXPECT_EQ(byStyle.right, (c.pitch + 1) / 2 + c.pitch * 2) << c.style << " " << smooth;
      int differ = 0;
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) differ += Px(kA, x, y) != Px(kB, x, y);
      EXPECT_EQ(differ, 0) << c.style << " " << smooth;
      // Two blank surfaces would also agree, so there must be ink.
      EXPECT_GT(Ink(kA).right, Ink(kA).left);
    }
  // A size row changed after the build to a width no font is made at: the
  // built-in row (8 x 4) again.
  FontSizeRow[1].width = INT32_MAX;
  TxtPrintBox box = Box(kA, 0, 0);
  box.style = 3, box.pitch = -1, box.lineHeight = -1;
  TxtPrintDraw(box, "\x82\xa0");
  EXPECT_EQ(PageTextRects.endX, 8);
  EXPECT_EQ(PageTextRects.endBottom, 8);

  FontSetConfig[0] = set0;
  FontSizeRow[1] = size1;
  StyleFontMap[3] = style3, StyleFontMap[18] = style18;
}
