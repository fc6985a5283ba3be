// Line tables: the text reader and the commands that set rows and columns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/blit/workbuf.h"
#include "gfx/tables.h"
#include "render/render_fixture.h"
#include "support/fs_fixtures.h"

namespace {

using Rows = std::vector<std::vector<int32_t>>;

// Cuts the flat output of LTblParse into rows of eight, so 16 values give two rows. The length is
// passed explicitly, which lets a case with a zero byte inside reach the reader whole.
Rows Parse(const std::string& text) {
  const std::vector<int32_t> v = LTblParse(text.data(), static_cast<uint32_t>(text.size()));
  Rows out;
  for (size_t i = 0; i + 8 <= v.size(); i += 8) out.emplace_back(v.begin() + i, v.begin() + i + 8);
  return out;
}

TEST(LineTables, TheReaderFollowsTheTextRules) {
  // Serves as the row above: a star or a column left out on the next line takes its value from
  // here, so "* 9" becomes 1, 9, 3 and on to 8.
  const std::vector<int32_t> r1{1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* name;
    std::string text;
    // Expected rows, eight columns each. Magnitudes past 32 bits stop at 0xFFFFFFFF rather than
    // wrap, so 4294967296 reads as -1; smaller ones keep their bit pattern, so 2147483648 reads as
    // INT32_MIN.
    Rows want;
  } cases[] = {
      {"star and a short line", "1 2 3 4 5 6 7 8\n* 9\n", {r1, {1, 9, 3, 4, 5, 6, 7, 8}}},
      {"bases, commas, comment", "1,2,3,4,5,6,7,8\r\n0x10, -1, 010 // note\n", {r1, {16, -1, 8, 4, 5, 6, 7, 8}}},
      {"no line end at the end", "1 2 3 4 5 6 7 8", {r1}},
      {"twelve values run on", "1 2 3 4 5 6 7 8 9 10 11 12\n", {r1, {9, 10, 11, 12, 5, 6, 7, 8}}},
      {"blank and comment lines", "\n  \t\n// only a comment\n\n1\t2\n", {{1, 2, 0, 0, 0, 0, 0, 0}}},
      {"a first-row star reads 0", "* 5\n", {{0, 5, 0, 0, 0, 0, 0, 0}}},
      {"Shift-JIS comment and character", "1 // \x82\xA0\x81\x5C\n\x82\xA0" "2\n",
       {{1, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 0}}},
      {"a lead byte at the very end", "3 // \x82", {{3, 0, 0, 0, 0, 0, 0, 0}}},
      {"out of the signed range", "0xFFFFFFFF 4294967296 -2147483649 2147483648 -2147483648 0X7fffffff\n",
       {{-1, -1, 0x7FFFFFFF, INT32_MIN, INT32_MIN, INT32_MAX, 0, 0}}},
      {"beyond every range", "99999999999999999999999 -4294967297\n", {{-1, -1, 0, 0, 0, 0, 0, 0}}},
      {"stray characters are skipped", "a1 ;2 x -\n", {{1, 2, 0, 0, 0, 0, 0, 0}}},
      {"0x with no digit is 0", "0x\n", {{0, 0, 0, 0, 0, 0, 0, 0}}},
      {"the text ends at a zero byte", std::string("5\n\0 6\n", 6), {{5, 0, 0, 0, 0, 0, 0, 0}}},
      {"no values", "// nothing\n\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.want) << c.name;
}

TEST(LineTables, LoadReplacesTheSlotAndCountsRows) {
  FsProgramFolder dir;
  dir.Write("Dat/wave.txt", "1 2 3 4 5 6 7 8\n* 9\n");
  dir.Write("Dat/none.txt", "// no values\n");
  dir.Write("Dat/empty.txt", "");
  // Gives the slot an earlier block, so the size checked below has to come from the load.
  RunCmd(cmdPalAlloc, {2, 5});
  VMvarSetText(300, "wave.txt");
  // Operands are the slot, the text variable holding the name, and the global that receives the
  // row count. The name has no folder, though the files lie in Dat.
  RunCmd(cmdLTblLoad, {2, 300, 40});
  EXPECT_EQ(GlobalVars[40], 2);
  ASSERT_EQ(WorkBufTable[2].size, 64u);
  int32_t row[8];
  std::memcpy(row, WorkBufTable[2].data + 32, 32);
  EXPECT_EQ(std::vector<int32_t>(row, row + 8), (std::vector<int32_t>{1, 9, 3, 4, 5, 6, 7, 8}));

  // A file of no values gives 0 rows; a missing or empty one keeps the slot.
  for (const char* n : {"missing.txt", "empty.txt"}) {
    // A nonzero start value proves that the failed load itself stores the 0.
    GlobalVars[40] = 9;
    VMvarSetText(300, n);
    RunCmd(cmdLTblLoad, {2, 300, 40});
    EXPECT_EQ(GlobalVars[40], 0) << n;
    EXPECT_EQ(WorkBufTable[2].size, 64u) << n;
  }
  VMvarSetText(300, "none.txt");
  RunCmd(cmdLTblLoad, {2, 300, 40});
  EXPECT_EQ(GlobalVars[40], 0);
  EXPECT_EQ(WorkBufTable[2].size, 0u);
}

TEST(LineTables, SetRowsAndColumnsInsideTheTable) {
  RunCmd(cmdLTblAlloc, {1, 4});
  ASSERT_EQ(WorkBufTable[1].size, 128u);
  for (int k = 0; k < 8; ++k) GlobalVars[50 + k] = 100 + k;
  RunCmd(cmdLTblSet, {1, 3, 50});
  RunCmd(cmdLTblSet, {1, 4, 50});   // past the end
  RunCmd(cmdLTblSet, {1, -1, 50});  // before the start
  RunCmd(cmdLTblSet, {1, 0, 4996});  // variables past the bank read 0
  // First row, row count, column, value: the count of 100 is cut at the table's end.
  RunCmd(cmdLTblSet2, {1, 1, 100, 2, -5});  // rows 1..3 only
  // Covers rows -2, -1 and 0. The part before the table uses up the count, so row 1 stays
  // untouched.
  RunCmd(cmdLTblSet2, {1, -2, 3, 7, 44});   // rows 0 only
  RunCmd(cmdLTblSet2, {1, 0, 4, 8, 1});     // no column 8
  // First row plus count exceeds int32_t here, yet nothing may be written.
  RunCmd(cmdLTblSet2, {1, INT32_MAX, INT32_MAX, 0, 1});
  auto at = [](int r, int c) {
    int32_t v;
    std::memcpy(&v, WorkBufTable[1].data + (r * 8 + c) * 4, 4);
    return v;
  };
  EXPECT_EQ(at(3, 0), 100);
  // The row set put 102 here first; the later column set replaced it.
  EXPECT_EQ(at(3, 2), -5);
  EXPECT_EQ(at(3, 7), 107);
  EXPECT_EQ(at(1, 2), -5);
  EXPECT_EQ(at(0, 2), 0);
  EXPECT_EQ(at(0, 7), 44);
  // Nothing wrote this cell, so it also shows that a new table starts zeroed.
  EXPECT_EQ(at(1, 7), 0);
  // Refused sizes keep the table.
  RunCmd(cmdLTblAlloc, {1, -1});
  // At 32 bytes a row this needs 2^33 bytes, which would wrap to 0 in 32 bits.
  RunCmd(cmdLTblAlloc, {1, 0x10000000});
  EXPECT_EQ(WorkBufTable[1].size, 128u);
}

}  // namespace
