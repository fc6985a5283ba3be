// The number row's glyph lists and placement, and the multi-instance row.
#include <gtest/gtest.h>

#include <cstring>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/multi.h"
#include "gfx/blit/workbuf.h"

using namespace blittest;

namespace {

enum { MINUS = 10, PLUS = 11 };

// Effect values 1..11 with the given number, field width, sign rule and place.
std::vector<int32_t> Values(int32_t n, int32_t width, int32_t rule, int32_t place, int32_t fill,
                            int32_t align = 0, int32_t advance = 3) {
  std::vector<int32_t> v(18, -1);
  v[0] = width;
  v[1] = rule;
  v[2] = place;
  v[3] = align;
  v[4] = fill;
  v[5] = advance;
  v[6] = n;
  return v;
}

TEST(BlitNumber, GlyphLists) {
  struct Case {
    const char* what;
    std::vector<int32_t> v;
    std::vector<int32_t> want;
  } cases[] = {
      {"sign far left beyond the fill", Values(-42, 6, 0, 1, 0), {MINUS, 0, 0, 0, 4, 2}},
      {"sign next to the digits", Values(-42, 6, 0, 0, 0), {0, 0, 0, MINUS, 4, 2}},
      {"zero without plus under rule 1", Values(0, 3, 1, 0, -1), {0}},
      {"zero with plus under rule 2", Values(0, 3, 2, 0, -1), {PLUS, 0}},
      {"no sign at all shows the magnitude", Values(-7, 3, -1, 0, -1), {7}},
      {"plus for positives under rule 1", Values(5, 3, 1, 0, -1), {PLUS, 5}},
      {"unknown rule acts as 0", Values(-5, 3, 9, 0, -1), {MINUS, 5}},
      {"sign place 2 draws no sign but fills", Values(-5, 3, 0, 2, 0), {0, 0, 5}},
      {"too long loses its leftmost glyphs", Values(12345, 3, 0, 0, -1), {3, 4, 5}},
      {"width 0 draws nothing", Values(12, 0, 0, 0, -1), {}},
      {"most negative number", Values(INT32_MIN, 20, 0, 0, -1), {MINUS, 2, 1, 4, 7, 4, 8, 3, 6, 4, 8}},
      {"width beyond 20 is held to 20", Values(1, 99, 0, 1, 0), std::vector<int32_t>(19, 0)},
  };
  cases[11].want.push_back(1);
  std::vector<int32_t> extras = Values(7, 8, 0, 0, -1);
  extras[7] = 20;  // far left
  extras[8] = 21;  // left of the digits
  extras[9] = 22;  // right of the digits
  extras[10] = 23; // far right
  for (const Case& c : cases) {
    int32_t g[BLT_NUMBER_GLYPHS_MAX];
    const int32_t n = BLTnumberGlyphs(c.v.data(), g);
    EXPECT_EQ(std::vector<int32_t>(g, g + n), c.want) << c.what;
  }
  int32_t g[BLT_NUMBER_GLYPHS_MAX];
  const int32_t n = BLTnumberGlyphs(extras.data(), g);
  EXPECT_EQ(std::vector<int32_t>(g, g + n), (std::vector<int32_t>{20, 21, 7, 22, 23}));
}

class BlitPieces : public testing::Test {
 protected:
  // Surface 2 holds 12 glyphs of 3 x 2 pixels side by side from x = 1, each
  // filled with its own number + 100 and opaque; surface 1 is the target.
  void SetUp() override {
    Make(1, 60, 10);
    Make(2, 40, 4);
    Fill(1, 0);
    Fill(2, 0xEEEEEEEEu);
    for (int g = 0; g < 12; ++g)
      for (int y = 1; y < 3; ++y)
        for (int x = 0; x < 3; ++x) Set(2, 1 + g * 3 + x, y, 0xFF000000u | static_cast<uint32_t>(100 + g));
    obj = Object();
    obj.source = 2;
    obj.srcX = 1;
    obj.srcY = 1;
    obj.srcW = 3;
    obj.srcH = 2;
    BLTdrawObject = &obj;
  }
  void TearDown() override { BLTdrawObject = nullptr; }
  // The glyph value drawn at each column of row y (0 for none).
  std::vector<uint32_t> RowGlyphs(int y) {
    std::vector<uint32_t> out;
    for (int x = 0; x < 60; ++x) out.push_back(Get(1, x, y) ? (Get(1, x, y) & 0xFF) - 100 : 0xFF);
    return out;
  }
  int32_t Draw(int32_t row, std::vector<int32_t>& v) {
    SurfRect d{obj.x - obj.anchorX, 5, obj.x - obj.anchorX + 3, 7}, s{1, 1, 4, 3}, clip{0, 0, 60, 10};
    return BLTcall(row, 1, &d, &clip, nullptr, 2, &s, nullptr, nullptr, 0, v.data(), kZero, 0xFFFFFF);
  }
  CObj obj;
  static constexpr int32_t kZero[4] = {0, 0, 0, 0};
};

TEST_F(BlitPieces, NumberAlignments) {
  obj.x = 30;
  obj.anchorX = 1;
  struct Case {
    int32_t align;
    int32_t firstLeft;  // left edge of the leftmost glyph
  } cases[] = {{0, 29 - 2 * 4}, {-1, 29}, {1, 29 - 4}};
  for (const Case& c : cases) {
    Fill(1, 0);
    std::vector<int32_t> v = Values(-42, 3, 0, 0, -1, c.align, 4);
    ASSERT_EQ(Draw(61, v), 1);
    std::vector<uint32_t> want(60, 0xFF);
    const int32_t glyphs[3] = {MINUS, 4, 2};
    for (int i = 0; i < 3; ++i)
      for (int x = 0; x < 3; ++x) want[static_cast<size_t>(c.firstLeft + 4 * i + x)] = static_cast<uint32_t>(glyphs[i]);
    EXPECT_EQ(RowGlyphs(5), want) << "alignment " << c.align;
    EXPECT_EQ(RowGlyphs(7), std::vector<uint32_t>(60, 0xFF));
  }
  // A glyph outside the picture (fill glyph 40) is left out, the rest drawn.
  Fill(1, 0);
  std::vector<int32_t> v = Values(1, 3, 0, 0, 40, -1, 4);
  ASSERT_EQ(Draw(61, v), 1);
  EXPECT_EQ(RowGlyphs(5)[29 + 8], 1u);
  EXPECT_EQ(RowGlyphs(5)[29], 0xFFu);
  BLTdrawObject = nullptr;
  EXPECT_EQ(Draw(61, v), 0);
}

TEST_F(BlitPieces, NumberMirroredAndScaled) {
  obj.x = 30;
  obj.scaleX = 2.0f;
  std::vector<int32_t> v = Values(12, 2, 0, 0, -1, -1, 3);
  ASSERT_EQ(Draw(61, v), 1);
  // Glyph 1 at 30..35, glyph 2 at 36..41 (advance 3 source pixels = 6).
  std::vector<uint32_t> row = RowGlyphs(5);
  for (int x = 30; x < 36; ++x) EXPECT_EQ(row[x], 1u) << x;
  for (int x = 36; x < 42; ++x) EXPECT_EQ(row[x], 2u) << x;
  Fill(1, 0);
  obj.scaleX = -1.0f;
  ASSERT_EQ(Draw(61, v), 1);
  row = RowGlyphs(5);
  // Mirrored: left = trunc((w - (anchor - f)) * scale) + x - 1, so glyph 1
  // covers 26..28 and glyph 2, one advance on, 23..25.
  for (int x = 26; x < 29; ++x) EXPECT_EQ(row[x], 1u) << x;
  for (int x = 23; x < 26; ++x) EXPECT_EQ(row[x], 2u) << x;
  EXPECT_EQ(row[29], 0xFFu);
}

struct Instance {
  uint32_t flags;
  float x, y, u3, u4, sx, sy;
  uint32_t u7[4];
};
static_assert(sizeof(Instance) == 44);

TEST_F(BlitPieces, MultiDrawsEveryEntryInOrderAndChecksTheSlot) {
  const Instance entries[4] = {
      {0, 90.0f, 0, 0, 0, 1, 1, {}},           // before the first index: not drawn
      {0, 10.75f, 6.0f, 0, 0, 1, 1, {}},       // glyph 0 at 10
      {0x80000000u, 20, 6, 0, 0, 1, 1, {}},    // skipped
      {0, 11.0f, 5.0f, 0, 0, 2.0f, 1, {}},     // scaled over the first
  };
  ASSERT_EQ(WBUFalloc(3, sizeof entries), 1);
  std::memcpy(WorkBufTable[3].data, entries, sizeof entries);
  std::vector<int32_t> v(18, 0);
  v[0] = 3;
  v[1] = 1;
  v[2] = 3;
  ASSERT_EQ(Draw(47, v), 1);
  for (int x = 0; x < 60; ++x) {
    const bool second = x >= 11 && x < 17;
    EXPECT_EQ(Get(1, x, 5), second ? 0xFF000000u | 100 : 0u) << x;
    EXPECT_EQ(Get(1, x, 6), (second || x == 10) ? 0xFF000000u | 100 : 0u) << x;
    EXPECT_EQ(Get(1, x, 7), (x >= 10 && x < 13) ? 0xFF000000u | 100 : 0u) << x;
  }
  // Entries past the slot's block, a bad slot or a negative first index draw nothing.
  Fill(1, 0);
  const int32_t bad[][3] = {{3, 1, 4}, {3, -1, 2}, {39, 0, 1}, {-1, 0, 1}, {4, 0, 1}, {3, INT32_MAX, 2}};
  for (const auto& b : bad) {
    v[0] = b[0];
    v[1] = b[1];
    v[2] = b[2];
    EXPECT_EQ(Draw(47, v), 1);
  }
  EXPECT_EQ(Pixels(1), std::vector<uint32_t>(600, 0u));
  BLTdrawObject = nullptr;
  EXPECT_EQ(Draw(47, v), 0);
  WBUFfree(3);
}

}  // namespace
