// The font service on the installed IPA faces and on fake faces.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/font.h"

namespace {

// Face names are compared as Shift-JIS bytes, so they are spelled out here and don't depend on the
// encoding of the source text.
const char kMsGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // "ＭＳ ゴシック"
const char kMsMincho[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";                  // "ＭＳ 明朝"

bool HasName(const PFontFace& f, const char* name) {
  for (int i = 0; i < f.nameCount; ++i)
    if (std::strcmp(f.names[i], name) == 0) return true;
  return false;
}

class InstalledFonts : public ::testing::Test {
 protected:
  // The tests use face 0 as Gothic and face 1 as Mincho, so exactly these two must be listed. On a
  // machine without the IPA fonts every test of this fixture fails here.
  void SetUp() override { ASSERT_EQ(PLATfontList(&faces), 2); }
  void TearDown() override { PLATfontShutdown(); }
  int Open(int face, int h, int w, int weight = 0) { return PLATfontOpen(face, {h, w, weight, 0, 0}); }
  std::vector<PFontFace> faces;
};

// A 32-bit picture with no padding between rows. The default fill has 0xFF in its top byte, which
// the text and back colours in these tests lack, so an untouched pixel can't be mistaken for a
// drawn one. The target points into px, so the canvas must outlive it.
struct Canvas {
  int w, h;
  std::vector<uint32_t> px;
  Canvas(int width, int height, uint32_t fill = 0xFF123456) : w(width), h(height), px(size_t(width) * height, fill) {}
  PFontTarget Target() { return PLATfontTarget(px.data(), w, w, h); }
  uint32_t At(int x, int y) const { return px[size_t(y) * w + x]; }
};

}  // namespace

TEST_F(InstalledFonts, ListsTheFixedPitchJapaneseFamiliesWithTheirSystemNames) {
  // The proportional IPA faces are not listed, the linked copies not twice.
  EXPECT_STREQ(faces[0].names[0], "IPA\x83\x53\x83\x56\x83\x62\x83\x4e");  // "IPAゴシック"
  EXPECT_TRUE(HasName(faces[0], "IPAGothic"));
  EXPECT_TRUE(HasName(faces[0], kMsGothic));
  EXPECT_STREQ(faces[1].names[0], "IPA\x96\xbe\x92\xa9");  // "IPA明朝"
  EXPECT_TRUE(HasName(faces[1], "IPAMincho"));
  EXPECT_TRUE(HasName(faces[1], kMsMincho));
  EXPECT_FALSE(HasName(faces[0], kMsMincho));
}

TEST_F(InstalledFonts, SizesGiveBackTheRequestedCellAndWidths) {
  struct Case {
    int face, h, w, height, maxWidth, avgWidth;
  } cases[] = {{0, 24, 12, 24, 24, 12}, {0, 48, 24, 48, 48, 24}, {1, 24, 12, 24, 24, 12},
               {1, 48, 24, 48, 48, 24}, {0, 24, 18, 24, 36, 18}, {0, 24, 0, 24, 22, 11}};
  // The requested width is the average, half-width cell, and a full-width character takes two of
  // them. Asking for 18 stretches only sideways (36 and 18 at height 24), while width 0 leaves the
  // choice to the face, giving 22 and 11.
  for (const Case& c : cases) {
    const int f = Open(c.face, c.h, c.w);
    ASSERT_GT(f, 0);
    PFontMetrics m{};
    ASSERT_EQ(PLATfontMetrics(f, &m), 1);
    EXPECT_EQ(m.height, c.height) << c.face << " " << c.h << " " << c.w;
    EXPECT_EQ(m.maxWidth, c.maxWidth) << c.face << " " << c.h << " " << c.w;
    EXPECT_EQ(m.avgWidth, c.avgWidth) << c.face << " " << c.h << " " << c.w;
  }
  PFontMetrics m{};
  const int bold = Open(0, 24, 12, 700);
  ASSERT_EQ(PLATfontMetrics(bold, &m), 1);
  EXPECT_EQ(m.maxWidth, 25);  // a synthetic bold is a pixel wider
  // Opening returns 0 for height 0, for a height over the limit and for a face index past the
  // list.
  EXPECT_EQ(Open(0, 0, 12), 0);
  EXPECT_EQ(Open(0, PFONT_MAX_HEIGHT + 1, 12), 0);
  EXPECT_EQ(Open(2, 24, 12), 0);
  EXPECT_EQ(PLATfontMetrics(9999, &m), 0);
}

TEST_F(InstalledFonts, DrawsFreeTypesOwnMonochromeGlyphAtTheBaseline) {
  const int f = Open(0, 24, 12);
  Canvas c(64, 40);
  const int adv = PLATfontDrawChar(f, c.Target(), 5, 3, 0x3042, 0x00AABBCC, 0, 0);
  EXPECT_EQ(adv, 24);

  // The same glyph straight from FreeType at the same size.
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0, &face), 0);
  const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  ASSERT_NE(os2, nullptr);
  const double upem = face->units_per_EM;
  // The requested height is that of the cell, ascent plus descent, so the em size is scaled up
  // from it. The factor 64 gives FreeType's 26.6 fixed point, and at 72 dpi one point is one
  // pixel.
  const FT_F26Dot6 y26 = std::lround(24 * upem * 64 / (os2->usWinAscent + os2->usWinDescent));
  const FT_F26Dot6 x26 = std::lround(12 * upem * 64 / os2->xAvgCharWidth);
  ASSERT_EQ(FT_Set_Char_Size(face, x26, y26, 72, 72), 0);
  const int ascent = int(std::lround(os2->usWinAscent * (y26 / 64.0 / upem)));
  EXPECT_EQ(ascent, 20);
  ASSERT_EQ(FT_Load_Char(face, 0x3042, FT_LOAD_TARGET_MONO), 0);
  ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
  const FT_Bitmap& bm = face->glyph->bitmap;
  Canvas want(64, 40);
  // The pen position is the top left of the cell, so the baseline lies at 3 + 20 = 23. FreeType
  // measures bitmap_top upwards from the baseline, hence the subtraction.
  const int ox = 5 + face->glyph->bitmap_left, oy = 3 + ascent - face->glyph->bitmap_top;
  int set = 0;
  // Mono bitmaps hold eight pixels a byte, leftmost in the high bit: x = 10 is byte 1, mask 0x20.
  for (unsigned y = 0; y < bm.rows; ++y)
    for (unsigned x = 0; x < bm.width; ++x)
      if (bm.buffer[y * bm.pitch + x / 8] & (0x80 >> (x & 7))) {
        want.px[size_t(oy + int(y)) * 64 + ox + int(x)] = 0x00AABBCC;
        ++set;
      }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  // Two blank canvases would also be equal, so the glyph must have real ink before the comparison
  // means anything.
  EXPECT_GT(set, 40);
  EXPECT_EQ(c.px, want.px);
}

TEST_F(InstalledFonts, OpaqueCellsClippingAndTheYenSign) {
  const int f = Open(0, 24, 12);
  // Opaque: the whole cell takes the back colour first.
  Canvas c(40, 30);
  // A space has no ink, so the 12 x 24 cell must show the back colour alone and the text colour
  // nowhere.
  EXPECT_EQ(PLATfontDrawChar(f, c.Target(), 2, 3, ' ', 0x112233, 1, 0x445566), 12);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(c.At(x, y), (x >= 2 && x < 14 && y >= 3 && y < 27) ? 0x445566u : 0xFF123456u) << x << "," << y;

  // Clipped at the left edge: the visible part matches the same glyph drawn
  // whole four pixels further right.
  Canvas whole(40, 30), clipped(40, 30);
  PLATfontDrawChar(f, whole.Target(), 0, 0, 0x6F22, 0xFFFFFF, 0, 0);
  EXPECT_EQ(PLATfontDrawChar(f, clipped.Target(), -4, 0, 0x6F22, 0xFFFFFF, 0, 0), 24);
  // Stops at column 36 because the other canvas is read four columns further right and is 40 wide.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 36; ++x) EXPECT_EQ(clipped.At(x, y), whole.At(x + 4, y)) << x << "," << y;
  // A clip rectangle holds the glyph inside it.
  Canvas boxed(40, 30);
  PFontTarget t = boxed.Target();
  // Right and bottom are exclusive, so columns 6 to 11 and rows 5 to 14 may change. Opaque drawing
  // turns each of those pixels into ink or back colour, and neither equals the fill.
  t.clipLeft = 6, t.clipRight = 12, t.clipTop = 5, t.clipBottom = 15;
  PLATfontDrawChar(f, t, 0, 0, 0x6F22, 0xFFFFFF, 1, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 6 && x < 12 && y >= 5 && y < 15;
      EXPECT_EQ(boxed.At(x, y) == 0xFF123456u, !inside) << x << "," << y;
    }

  // 0x5C draws the yen sign; a byte outside the code page draws nothing but
  // advances.
  Canvas a(80, 30), b(80, 30);
  // The literal is split so that the A isn't taken as part of the hex escape. Three half-width
  // cells of 12 give 36.
  EXPECT_EQ(PLATfontDrawSjis(f, a.Target(), 0, 0, "\\\x80" "A", 3, 0xFFFFFF, 0, 0), 36);
  PLATfontDrawChar(f, b.Target(), 24, 0, 'A', 0xFFFFFF, 0, 0);
  int yenInk = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      // The second canvas holds only the A at column 24, so equality from column 12 on also proves
      // that the bad byte left its cell untouched.
      if (x >= 12) {
        EXPECT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
      }
      yenInk += x < 12 && a.At(x, y) == 0xFFFFFFu;
    }
  Canvas backslash(80, 30);
  PLATfontDrawChar(f, backslash.Target(), 0, 0, '\\', 0xFFFFFF, 0, 0);
  int differ = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 12; ++x) differ += a.At(x, y) != backslash.At(x, y);
  EXPECT_GT(yenInk, 10);  // a half-width yen sign, not the font's backslash
  EXPECT_GT(differ, 4);
}

TEST(FakeFonts, ListAndMeasureByTheirUnitsAndDrawBoxes) {
  const PFontFakeFace fakes[] = {{{"Beta", "Alpha", nullptr, nullptr}, 1000, 800, 200, 500, 1000},
                                 {{"Gamma", nullptr, nullptr, nullptr}, 1000, 700, 300, 400, 1200}};
  PLATfontUseFake(fakes, 2);
  std::vector<PFontFace> faces;
  ASSERT_EQ(PLATfontList(&faces), 2);
  EXPECT_STREQ(faces[0].names[0], "Beta");
  EXPECT_STREQ(faces[0].names[1], "Alpha");
  // The face is 700 + 300 = 1000 units high, so at height 20 the ascent is 14. Width 8 for 400
  // units is a scale of 0.02, which makes the 1200-unit wide character 24 pixels.
  const int f = PLATfontOpen(1, {20, 8, 0, 0, 0});
  PFontMetrics m{};
  ASSERT_EQ(PLATfontMetrics(f, &m), 1);
  EXPECT_EQ(m.height, 20);
  EXPECT_EQ(m.ascent, 14);
  EXPECT_EQ(m.avgWidth, 8);
  EXPECT_EQ(m.maxWidth, 24);
  ASSERT_EQ(PLATfontFakeRequests().size(), 1u);
  EXPECT_EQ(PLATfontFakeRequests()[0].height, 20);
  EXPECT_EQ(PLATfontFakeRequests()[0].width, 8);
  Canvas c(30, 24, 0);
  EXPECT_EQ(PLATfontDrawChar(f, c.Target(), 0, 0, 0x3042, 0xFF, 0, 0), 24);
  // A fake glyph is a hollow box one pixel inside its 24 x 20 cell: two opposite corners are inked
  // and (5, 5) inside is not.
  EXPECT_EQ(c.At(1, 1), 0xFFu);
  EXPECT_EQ(c.At(22, 18), 0xFFu);
  EXPECT_EQ(c.At(5, 5), 0u);
  // The fakes are process-wide, so they are removed here; otherwise a later test would list them
  // in place of the installed faces.
  PLATfontShutdown();
  PLATfontUseFake(nullptr, 0);
}
