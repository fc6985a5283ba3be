// Special glyphs: the FontCtrl sub-codes, the lookup of "#" codes, glyphs in
// a run and their drawing through a scratch record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/surface.h"
#include "platform/font.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "support/fs_fixtures.h"
#include "support/pic_bmp.h"
#include "text/font.h"
#include "text/glyph.h"
#include "text/msgwin.h"
#include "text/txtout.h"

namespace {

void Ctrl(const std::vector<int32_t>& ops) {
  VM.opTop = 0;
  for (int32_t v : ops) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(static_cast<int>(ops.size()), 267, 0);
  cmdFontCtrl(&a);
}

uint32_t& Px(int surface, int x, int y) {
  SurfRec* s = SurfTable[surface];
  return reinterpret_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
}

class Glyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(GlobalVars, 0, sizeof GlobalVars);
    // Sheet 61: a red 4 x 4 square on the transparent green.
    ASSERT_EQ(DXGLcreateSurfNo(61, 16, 16, SURF_HEAP), 1);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) Px(61, x, y) = (x >= 1 && x < 5 && y >= 1 && y < 5) ? 0xFFFF0000u : 0xFF00FF00u;
    GlyphSheet.surface = 61;
    std::memset(GlyphTable, 0, sizeof GlyphTable);
    for (auto& e : GlyphIndex)
      for (auto& z : e)
        for (int32_t& c : z) c = -1;
    std::strcpy(reinterpret_cast<char*>(GlobalVars + 1000), "H");
    Ctrl({0, 0x210, 3, 0, 0, 0, 0, 6, 6, 0, 0});  // cell 3, normal
    Ctrl({0, 0x210, 3, 0, 1, 0, 0, 6, 6, 0, 0});  // cell 3, shadow pass
    Ctrl({0, 0x220, 5, 1000, 1, 4});              // entry 5: "H", keeps its colours in the main pass, 4 columns
    Ctrl({0, 0x221, 5, 2, 16, 3});                // every set at size 2
    ASSERT_EQ(DXGLcreateSurfNo(60, 64, 32, SURF_HEAP), 1);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) Px(60, x, y) = 0x00123456u;
  }
  void TearDown() override {
    DXGLreleaseSurfNo(60);
    DXGLreleaseSurfNo(61);
    GlyphSheet = {};
  }
};

}  // namespace

TEST_F(Glyphs, LookupByCodeSetAndSize) {
  EXPECT_EQ(TxtFindGlyph("H", 7, 2), 5);
  EXPECT_EQ(TxtFindGlyph("H", 7, 3), -1);  // no cell for that size: not a glyph
  EXPECT_EQ(TxtFindGlyph("", 7, 2), -1);
  // Wide text looks up the code page's first byte of its character.
  EXPECT_EQ(TxtFindGlyphW(u"H", 7, 2), 5);
  EXPECT_EQ(TxtFindGlyphW(u"Hx", 7, 2), 5);
  EXPECT_EQ(TxtFindGlyphW(u"", 7, 2), -1);
  EXPECT_EQ(TxtFindGlyphW(u"\U0001F600", 7, 2), -1);  // not in the code page
  // The same code in an earlier entry wins only where it has a cell.
  std::strcpy(reinterpret_cast<char*>(GlobalVars + 1000), "H");
  Ctrl({0, 0x220, 1, 1000, 0, 2});
  Ctrl({0, 0x221, 1, 2, 4, 3});
  EXPECT_EQ(TxtFindGlyph("H", 4, 2), 1);
  EXPECT_EQ(TxtFindGlyph("H", 5, 2), 5);
  Ctrl({0, 0x221, 9, 2});  // set and cell are required
  EXPECT_EQ(GlyphIndex[9][2][0], -1);
}

TEST_F(Glyphs, OwnColoursInTheMainPassSilhouetteInTheShadowPass) {
  CObj* sys = CObjAlloc(COBJ_SYSTEM);
  sys->x = 77;
  const CObj before = *sys;
  TxtDrawGlyph(60, 10, 10, 5, 0, 2, 0, 0, 0x0000FF);
  EXPECT_EQ(Px(60, 11, 11) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Px(60, 10, 10), 0x00123456u);  // green is transparent
  EXPECT_EQ(Px(60, 15, 15), 0x00123456u);
  TxtDrawGlyph(60, 30, 10, 5, 0, 2, 1, 0, 0x0000FF);
  EXPECT_EQ(Px(60, 31, 11) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(Px(60, 30, 10), 0x00123456u);
  // Clipped to the surface alone: a double-size window's surface is wider
  // than the screen that clip entry 0 covers.
  ASSERT_EQ(DXGLcreateSurfNo(62, 1200, 20, 0), 1);
  TxtDrawGlyph(62, 1000, 2, 5, 0, 2, 0, 0, 0);
  EXPECT_EQ(Px(62, 1001, 3) & 0xFFFFFF, 0xFF0000u);
  DXGLreleaseSurfNo(62);
  // Bad arguments draw nothing; the system task's record is untouched.
  TxtDrawGlyph(60, 50, 10, 5, 0, 3, 0, 0, 0);
  TxtDrawGlyph(1001, 0, 0, 5, 0, 2, 0, 0, 0);
  EXPECT_EQ(Px(60, 51, 11), 0x00123456u);
  EXPECT_EQ(std::memcmp(&before, CObjGet(COBJ_SYSTEM), sizeof before), 0);
  CObjFree(COBJ_SYSTEM);
}

TEST_F(Glyphs, AGlyphInARunAdvancesByItsColumns) {
  const PFontFakeFace fake[] = {{{"Fake", nullptr, nullptr, nullptr}, 1000, 800, 200, 500, 1000}};
  PLATfontUseFake(fake, 1);
  FontBuildTable();
  std::memset(MsgWin, 0, sizeof MsgWin);
  CObj* cell = CObjAlloc(60);
  cell->source = 60;
  MsgWin[0].id = 60;
  MsgWin[0].pitch = 21;
  MsgWin[0].style = 9;
  StyleFontMap[9] = {0, 2};
  MsgWin[0].curText = TextAttr{1, -1, 2, -1, -1, -1, 0};
  CurrentMsgWin = &MsgWin[0];
  CurrentMsgWinCell = 60;
  TxtOutA("#Ha");
  EXPECT_EQ(MsgWin[0].column, 5);
  EXPECT_EQ(MsgWin[0].cursorX, 42 + 11);
  EXPECT_EQ(Px(60, 1, 1) & 0xFFFFFF, 0xFF0000u);
  MsgWin[0].cursorX = 0, MsgWin[0].column = 0;
  Px(60, 1, 1) = 0;
  TxtOutW(u"#Ha");
  EXPECT_EQ(MsgWin[0].column, 5);
  EXPECT_EQ(MsgWin[0].cursorX, 42 + 11);
  EXPECT_EQ(Px(60, 1, 1) & 0xFFFFFF, 0xFF0000u);
  // A code without a glyph for the size draws its byte as text.
  MsgWin[0].cursorX = 0, MsgWin[0].column = 0;
  StyleFontMap[9] = {0, 3};
  TxtOutA("#H");
  EXPECT_EQ(MsgWin[0].column, 1);
  CObjFree(60);
  FontShutdown();
  PLATfontUseFake(nullptr, 0);
}

// FontCtrl 0x200 over a sheet file of the program folder: the sheet is
// loaded into its surface, loaded again from the file by a second 0x200
// (the tables emptied each time), and after 0x2FF brought back by the next
// glyph drawn.
TEST(GlyphSheetFile, LoadedReloadedAndBroughtBackByTheNextGlyph) {
  FsProgramFolder dir;
  // A 8 x 8 sheet: a blue 4 x 4 square at (2, 2) on the transparent green.
  PicBmpDesc bmp{8, 8, 24, {}, {}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool in = x >= 2 && x < 6 && y >= 2 && y < 6;
      bmp.rows.insert(bmp.rows.end(), {uint8_t(in ? 255 : 0), uint8_t(in ? 0 : 255), 0});
    }
  dir.Write("Graph/hearts.bmp", PicBmpEncode(bmp));
  std::memset(GlobalVars, 0, sizeof GlobalVars);
  std::strcpy(reinterpret_cast<char*>(GlobalVars + 1000), "hearts");
  std::strcpy(reinterpret_cast<char*>(GlobalVars + 1010), "H");
  GlyphTable[3].code[0] = 'Q';
  GlyphIndex[3][0][0] = 7;
  Ctrl({0, 0x200, 61, 1000});
  ASSERT_TRUE(DXGLisSurf(61));
  EXPECT_EQ(GlyphSheet.surface, 61);
  EXPECT_STREQ(GlyphSheet.file, "hearts");
  EXPECT_EQ(Px(61, 3, 3) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(GlyphTable[3].code[0], 0);
  EXPECT_EQ(GlyphIndex[3][0][0], -1);
  // Drawn over, then loaded again from the file.
  Px(61, 3, 3) = 0xFFFFFFFFu;
  Ctrl({0, 0x200, 61, 1000});
  EXPECT_EQ(Px(61, 3, 3) & 0xFFFFFF, 0x0000FFu);

  Ctrl({0, 0x210, 0, 0, 0, 2, 2, 4, 4, 0, 0});
  Ctrl({0, 0x220, 0, 1010, 1, 2});
  Ctrl({0, 0x221, 0, 0, 4, 0});
  Ctrl({0, 0x2FF});
  EXPECT_FALSE(DXGLisSurf(61));
  ASSERT_EQ(DXGLcreateSurfNo(60, 16, 16, 0), 1);
  TxtDrawGlyph(60, 5, 5, 0, 4, 0, 0, 0, 0);
  EXPECT_TRUE(DXGLisSurf(61));
  EXPECT_EQ(Px(60, 5, 5) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(Px(60, 9, 9) & 0xFFFFFF, 0u);  // the cell is 4 x 4
  DXGLreleaseSurfNo(60);
  DXGLreleaseSurfNo(61);
  GlyphSheet = {};
}
