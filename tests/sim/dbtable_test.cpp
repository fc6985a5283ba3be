// Record tables: allocation bounds, the text loader's field rules, the
// command's copies at the edges of the variables and of the records, and
// the scale profiles.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/blit/workbuf.h"
#include "script/cobj.h"
#include "sim/dbtable.h"
#include "sim_helpers.h"
#include "support/fs_fixtures.h"

namespace {

// Runs one FreeDBCtrl call the way a script would. The first operand is the variable for the
// result, the second the work buffer slot, the third the command code; text operands are given as
// the variable index where the text starts.
void Db(std::initializer_list<int32_t> operands) {
  VM.opTop = 0;
  for (int32_t v : operands) VM.opStack[VM.opTop++] = ScrCode{0, 0, OP_INT, static_cast<uint32_t>(v)};
  VMargs a = VMtakeArgs(static_cast<int>(operands.size()), 0, 0);
  cmdFreeDBCtrl(&a);
}

// Keeps a text in the variables from index at, as string operands name it.
int32_t VarText(int at, const char* s) {
  std::memcpy(&GlobalVars[at], s, std::strlen(s) + 1);
  return at;
}

// A loaded table copied out of its slot, so a case can compare it with plain vectors; both stay
// empty when the load failed.
struct Table {
  std::vector<int32_t> sizes;
  std::vector<uint32_t> words;  // every record word
};

// Loads text into slot 5, freed first so that a failed load cannot show an earlier table. The
// sizes are passed by value because the loader writes the counted size back into them. Records are
// read as whole 32-bit words.
Table Parse(const std::string& text, const char* format, std::vector<int32_t> sizes) {
  Table t;
  WBUFfree(5);
  if (!DBbuildFromText(5, text.data(), text.size(), 7, format, static_cast<int32_t>(sizes.size()), sizes.data()))
    return t;
  t.sizes = sizes;
  DBHead h;
  EXPECT_TRUE(DBhead(5, &h));
  t.words.resize(h.records * h.recordBytes / 4);
  if (!t.words.empty()) std::memcpy(t.words.data(), h.first, 4 * t.words.size());
  return t;
}

// Reads a record word as the float whose bits it holds; memcpy avoids an aliasing violation.
float F(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

class DbTest : public ::testing::Test {
 protected:
  // Work buffers are global, so every slot is freed before and after each test; a table left
  // behind would make a later refusal check find data.
  void SetUp() override {
    std::memset(GlobalVars, 0, sizeof(int32_t) * VM_GLOBALS);
    for (int i = 0; i < WORKBUF_SLOTS; ++i) WBUFfree(i);
  }
  void TearDown() override {
    for (int i = 0; i < WORKBUF_SLOTS; ++i) WBUFfree(i);
  }
};

}  // namespace

// The head is three words (tag, record bytes, number of dimensions) followed by one size per
// dimension. Five bytes are rounded up to 8, so 3 by 4 records need 12 + 8 + 96 = 116 bytes.
TEST_F(DbTest, AllocLaysOutTheHeadAndRefusesBadShapes) {
  const int32_t sizes[2] = {3, 4};
  uint8_t* p = DBalloc(2, 0xABCD, 5, 2, sizes);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(WorkBufTable[2].size, 12u + 8u + 8u * 12u);
  uint32_t head[5];
  std::memcpy(head, p, sizeof head);
  EXPECT_EQ(head[0], 0xABCDu);
  EXPECT_EQ(head[1], 8u);
  EXPECT_EQ(head[2], 2u);
  EXPECT_EQ(head[3], 3u);
  EXPECT_EQ(head[4], 4u);
  const int32_t at[2] = {2, 1};
  // The first index runs fastest: {2, 1} is record 2 + 1 * 3 = 5, which starts 20 + 40 = 60 bytes
  // into the block.
  EXPECT_EQ(DBelementAt(2, at), p + 20 + 8 * (2 + 1 * 3));
  const int32_t past[2] = {3, 0}, negative[2] = {0, -1};
  EXPECT_EQ(DBelementAt(2, past), nullptr);
  EXPECT_EQ(DBelementAt(2, negative), nullptr);

  // 2^16 times 2^16 is 2^32 records, a product that wraps to 0 in 32 bits.
  const int32_t bad[2] = {-1, 4}, huge[2] = {1 << 16, 1 << 16};
  EXPECT_EQ(DBalloc(2, 0, 4, 0, sizes), nullptr);
  EXPECT_EQ(DBalloc(2, 0, -4, 2, sizes), nullptr);
  EXPECT_EQ(DBalloc(2, 0, 4, 2, bad), nullptr);
  EXPECT_EQ(DBalloc(2, 0, 4, 2, huge), nullptr);
  EXPECT_EQ(DBalloc(39, 0, 4, 2, sizes), nullptr);
  EXPECT_EQ(WorkBufTable[2].data, p);  // a refusal keeps the table
  EXPECT_EQ(DBfree(2), nullptr);
  EXPECT_EQ(DBelementAt(2, at), nullptr);
}

// The head is checked against the block's real size on each access. Five records of 4 bytes do not
// fit where four were allocated, so even record 0 is refused.
TEST_F(DbTest, ATamperedHeadReachesNoRecord) {
  const int32_t sizes[1] = {4};
  uint8_t* p = DBalloc(3, 0, 4, 1, sizes);
  const uint32_t bigger = 5;
  std::memcpy(p + 12, &bigger, 4);  // one record more than the block holds
  const int32_t at[1] = {0};
  EXPECT_EQ(DBelementAt(3, at), nullptr);
  // With 4 bytes per size, this count makes 2^32 bytes of sizes, which would wrap to 0 in 32-bit
  // arithmetic.
  const uint32_t dims = 0x40000000;
  std::memcpy(p + 8, &dims, 4);
  DBHead h;
  EXPECT_FALSE(DBhead(3, &h));
}

// A last size of 0 is counted from the text. With {3, 0}, seven records need three rows, so the
// table grows to nine and the last record fills the two spare places. In a later record, a missing
// field or a star takes its value from the record before.
TEST_F(DbTest, LoaderFieldRules) {
  struct Case {
    const char* name;
    std::string text;
    const char* format;
    std::vector<int32_t> sizes;
    std::vector<int32_t> wantSizes;
    std::vector<uint32_t> want;
  };
  // In the string case %8s occupies two words, which is why each record there is 0, 0 and then the
  // number.
  const Case cases[] = {
      {"rows padded to the others' product", "1\n2\n3\n4\n5\n6\n7\n", "%d", {3, 0}, {3, 3},
       {1, 2, 3, 4, 5, 6, 7, 7, 7}},
      {"star copies the record before", "5, 6\n*, 8\n", "%d,%d", {0}, {2}, {5, 6, 5, 8}},
      {"line end completes from the record before", "1, 2, 3\n4, 5\n6, 7, 8\n", "%d %d %d", {0}, {3},
       {1, 2, 3, 4, 5, 3, 6, 7, 8}},
      {"several records on a line, comments and blank lines", "// head\n\n 1,2, 3,4 // x\n\t5,6", "%d%d", {0},
       {3}, {1, 2, 3, 4, 5, 6}},
      {"first record spans lines", "1,\n2\n", "%d%d", {0}, {1}, {1, 2}},
      {"hex, octal, negative and unsigned overflow", "0x10, 010, -1, 4294967295, 0x80000000", "%d%d%d%d%d",
       {0}, {1}, {16, 8, 0xFFFFFFFF, 0xFFFFFFFF, 0x80000000}},
      {"a field that is no number reads 0 and moves on", "abc, 4\nx y, 9\n", "%d%d", {0}, {2}, {0, 4, 0, 9}},
      {"star in the first record reads 0", "*, 3\n", "%d%d", {0}, {1}, {0, 3}},
      {"strings are skipped and stay zero", "\"a,\\\"b\", 2\nplain, 3\n", "%8s%d", {0}, {2},
       {0, 0, 2, 0, 0, 3}},
      {"text ending inside a record", "1, 2\n3", "%d%d", {0}, {2}, {1, 2, 3, 2}},
      {"no record at all", "// nothing\n", "%d", {2, 0}, {2, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Table t = Parse(c.text, c.format, c.sizes);
    EXPECT_EQ(t.sizes, c.wantSizes);
    EXPECT_EQ(t.words, c.want);
  }
}

// Only the last size can be counted, so a 0 in the first place is refused, as is a format that
// yields no column. Neither leaves a table in the slot.
TEST_F(DbTest, LoaderRefusesWhatCannotBeShaped) {
  std::vector<int32_t> zeroFirst = {0, 0};
  const std::string text = "1\n2\n";
  EXPECT_EQ(DBbuildFromText(5, text.data(), text.size(), 0, "%d", 2, zeroFirst.data()), nullptr);
  std::vector<int32_t> one = {0};
  EXPECT_EQ(DBbuildFromText(5, text.data(), text.size(), 0, "no columns %q", 1, one.data()), nullptr);
  EXPECT_EQ(WorkBufTable[5].data, nullptr);
}

TEST_F(DbTest, FloatsIgnoreTheLocale) {
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the returned string, so the name is copied before the
  // locale changes.
  const std::string keep = saved ? saved : "C";
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  const Table t = Parse("1.5, -0.25, 2e3, x\n", "%f %f %F %f", {0});
  // Restored before the assertions, since a failing ASSERT returns at once and would leave the
  // locale changed for other tests.
  std::setlocale(LC_NUMERIC, keep.c_str());
  if (!comma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; read under the C locale";
  ASSERT_EQ(t.words.size(), 4u);
  EXPECT_FLOAT_EQ(F(t.words[0]), 1.5f);
  EXPECT_FLOAT_EQ(F(t.words[1]), -0.25f);
  EXPECT_FLOAT_EQ(F(t.words[2]), 2000.0f);
  EXPECT_EQ(t.words[3], 0u);
}

// Code 1 loads a file from the Dat folder and reports the records counted, 0x100 copies record
// words to variables and 0x101 copies them back. Both copies report how many words they moved.
TEST_F(DbTest, CommandLoadsFromDatAndCopiesWithinBounds) {
  FsProgramFolder dir;
  dir.Write("Dat/ch_pos.txt", "10, 20, 30\n40, 50, 60\n");
  Db({100, 4, 1, VarText(3000, "ch_pos.txt"), 9, VarText(3100, "%d,%d,%d"), 1, 0});
  EXPECT_EQ(GlobalVars[100], 2);
  Db({101, 4, 0x100, 200, 0, 3, 1});
  EXPECT_EQ(GlobalVars[101], 3);
  EXPECT_EQ(Vars(200, 3), (std::vector<int32_t>{40, 50, 60}));
  // A count past the record's end stops there; a negative start is skipped.
  Db({102, 4, 0x100, 210, -1, 10, 0});
  EXPECT_EQ(GlobalVars[102], 3);
  // Ten words from -1 cover -1 to 8, of which 0 to 2 exist. Skipped words keep their place, so
  // word 0 lands in variable 211, not 210.
  EXPECT_EQ(Vars(211, 3), (std::vector<int32_t>{10, 20, 30}));
  // Variable 4999 is the last one written.
  Db({103, 4, 0x100, 4998, 0, 3, 0});
  EXPECT_EQ(GlobalVars[103], 2);
  EXPECT_EQ(GlobalVars[4999], 20);
  // Writes go back into the record; an index past the rows copies nothing.
  SetVars(300, {7, 8});
  // Words 1 and 2 of record 0 become 7 and 8; word 0 keeps its 10.
  Db({104, 4, 0x101, 300, 1, 2, 0});
  Db({105, 4, 0x100, 310, 0, 3, 0});
  EXPECT_EQ(Vars(310, 3), (std::vector<int32_t>{10, 7, 8}));
  Db({106, 4, 0x100, 320, 0, 3, 2});
  EXPECT_EQ(GlobalVars[106], 0);
  // A missing file keeps the table and reports 0.
  Db({107, 4, 1, VarText(3000, "none.txt"), 9, VarText(3100, "%d"), 1, 0});
  EXPECT_EQ(GlobalVars[107], 0);
  Db({108, 4, 0x100, 330, 0, 1, 0});
  EXPECT_EQ(GlobalVars[330], 10);
}

TEST_F(DbTest, CommandRefusesMissingSlotsAndTables) {
  Db({100, 40, 0, 1, 4, 1, 10});
  Db({101, -1, 0x100, 200, 0, 1, 0});
  Db({102, 6, 0x101, 200, 0, 1, 0});
  Db({103, 6, 0x8000, 0x10, 0, 8, 0, 100, 1});
  EXPECT_EQ(Vars(100, 4), (std::vector<int32_t>{0, 0, 0, 0}));
  // Slot 6 itself is usable, it only had no table: allocating 3 by 5 reports 15 records, and
  // 0xFFFF then frees it and reports -1.
  Db({104, 6, 0, 1, 4, 2, 3, 5});
  EXPECT_EQ(GlobalVars[104], 15);
  Db({105, 6, 0xFFFF});
  EXPECT_EQ(GlobalVars[105], -1);
  EXPECT_EQ(WorkBufTable[6].data, nullptr);
}

TEST_F(DbTest, ScaleProfilesStopAtTheTableEnd) {
  CObj* o = CObjAlloc(12);
  ASSERT_NE(o, nullptr);
  o->srcW = 100;
  o->srcH = 50;
  o->anchorX = 40;
  o->anchorY = 10;
  Db({100, 7, 0, 0, 8, 1, 6});  // six pairs of floats
  // Flat kind: p = 2, dmax = 60 > max 90 / 2 -> s = 90 / 60.
  Db({101, 7, 0x8000, 0x30, 0, 8, 12, 200, 1, 90});
  // A profile that ran reports -1, unlike the 0 for a slot without a table. The longest reach from
  // the anchor is 100 - 40 = 60, hence a scale of 1.5.
  EXPECT_EQ(GlobalVars[101], -1);
  DBHead h;
  ASSERT_TRUE(DBhead(7, &h));
  float pairs[12];
  std::memcpy(pairs, h.first, sizeof pairs);
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(pairs[2 * i], 1.5f) << i;
    EXPECT_EQ(pairs[2 * i + 1], 0.0f);
  }
  // Ramp kind with N = 4 from pair 0: only the first six pairs exist.
  Db({102, 7, 0x8000, 0x10, 0, 16, 12, 100, 2});
  // Reads through the same head again, relying on the command to fill the table in place.
  std::memcpy(pairs, h.first, sizeof pairs);
  // k is about 0.4142, so the three scales rise from 0.4142 through 0.8284 to 1.
  const double k = 1 / (1 + std::sqrt(2.0));
  EXPECT_NEAR(pairs[0], k, 1e-6);                                  // i = 0 < r
  EXPECT_NEAR(pairs[2], (1 - k) * std::sin(std::acos(0.0) / 2) + k, 1e-6);  // i = 1
  EXPECT_NEAR(pairs[4], (1 - k) * std::sin(2 * std::acos(0.0) / 2) + k, 1e-6);  // i = 2 >= N - r
  CObjFree(12);
}
