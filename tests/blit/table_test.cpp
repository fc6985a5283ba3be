// The blit-mode table: its rows, the rows for effect words, pending rows.
#include <gtest/gtest.h>

#include <string>

#include "common/pending.h"
#include "fixture.h"
#include "gfx/blit/blit.h"

using namespace blittest;

namespace {

// The spans must stay gapless from row 0 to 79, because covered is compared with BLT_ROWS at the
// end. A new function for a row means splitting its span here.
TEST(BlitTable, RowsHoldTheirFunctions) {
  struct Span {
    int32_t first, last;
    const char* name;
  } spans[] = {
      {0, 7, "BLTgeneric"},     {8, 15, "BLTscaled"},     {16, 31, "BLTgeneric"},   {32, 32, "BLTfill"},
      {33, 33, "BLTwave"},      {34, 34, "BLTtriBlend"},  {35, 35, "BLTrotZoom"},   {36, 37, "BLTgeneric"},
      {38, 38, "BLTline"},      {39, 39, "BLTpolyline"},  {40, 46, "BLTgeneric"},   {47, 47, "BLTmulti"},
      {48, 48, "BLTgeneric"},   {49, 49, "BLThalf"},      {50, 50, "BLTruleBlend"}, {51, 51, "BLTlut"},
      {52, 52, "BLTmosaic"},    {53, 53, "BLTwarp"},      {54, 54, "BLTrange"},     {55, 55, "BLTfilter"},
      {56, 60, "BLTgeneric"},   {61, 61, "BLTnumber"},    {62, 65, "BLTgeneric"},   {66, 66, "BLTtriBlend2"},
      {67, 67, "BLTtriBlend3"}, {68, 79, "BLTgeneric"},
  };
  int32_t covered = 0;
  for (const Span& s : spans) {
    for (int32_t row = s.first; row <= s.last; ++row, ++covered) {
      EXPECT_STREQ(BLTrowName(row), s.name) << row;
      const BlitFn fn = BLTmodeTable[row];
      if (std::string(s.name) == "BLTgeneric") {
        EXPECT_EQ(fn, &BLTgeneric) << row;
      }
      if (std::string(s.name) == "BLTscaled") {
        EXPECT_EQ(fn, &BLTscaled) << row;
      }
      // A row not built yet draws nothing and stands on the pending list.
      const std::string piece = "blit row " + std::to_string(row) + ": " + s.name + ", effect kind " +
                                std::to_string(row - 32) + " (draws nothing)";
      // The check works both ways: a pending row must be listed, and a finished row must no longer
      // be. The text has to match the list entry character for character, so rewording either side
      // breaks it.
      EXPECT_EQ(fn == &BLTpendingRow, PendingIsListed(piece.c_str()) == 1) << piece;
    }
  }
  EXPECT_EQ(covered, BLT_ROWS);
  EXPECT_EQ(BLTrowName(80), nullptr);
  EXPECT_EQ(BLTtablePtr, BLTmodeTable);
  // Running the setup again must leave the pointer on the same table.
  BLTinit();
  EXPECT_EQ(BLTtablePtr, BLTmodeTable);
}

TEST(BlitTable, RowForTheEffectWordAndFeatureBits) {
  struct Case {
    int32_t effectWord, bits, want;
  } cases[] = {
      {0, 0, 0}, {0, 7, 7}, {0, 15, 15}, {0, 0x1F, 15}, {1, 0, 32}, {6, 9, 37}, {16, 0, 47},
      {48, 0, 79}, {49, 0, -1}, {-1, 0, -1}, {INT32_MIN, 0, -1}, {INT32_MAX, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(BLTrowFor(c.effectWord, c.bits), c.want) << c.effectWord;
}

TEST(BlitTable, PendingAndBuiltInEffectRowsDraw) {
  Make(1, 8, 8);
  Make(2, 8, 8);
  Fill(1, 5);
  Fill(2, 0xFF0000FFu);
  SurfRect clip{0, 0, 8, 8};
  const int32_t zero[4] = {0, 0, 0, 0}, values[18] = {};
  // Kind 5 (row 37) draws as a plain object and ignores its values; the
  // function of rows not built yet draws nothing.
  SurfRect s{0, 0, 4, 4}, d{0, 0, 0, 0};
  // The number 99 stands in the place of the mask surface, and the call must succeed without such
  // a surface. The source is 4x4, so (3, 3) is the last pixel drawn and (4, 4) the first one left
  // alone.
  EXPECT_EQ(BLTcall(37, 1, &d, &clip, nullptr, 2, &s, &clip, nullptr, 99, values, zero, 0xFFFFFF), 1);
  EXPECT_EQ(Get(1, 3, 3), 0xFF0000FFu);
  EXPECT_EQ(Get(1, 4, 4), 5u);
  // The call above has painted a corner, so the surface is refilled before checking that the next
  // one changes nothing.
  Fill(1, 5);
  EXPECT_EQ(BLTpendingRow(1, &d, &clip, nullptr, 2, &s, &clip, nullptr, 0, 0, 0, values, zero, 0, 0xFFFFFF), 0);
  EXPECT_EQ(Pixels(1), std::vector<uint32_t>(64, 5u));
}

}  // namespace
