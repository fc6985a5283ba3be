// Effect-parameter records: claiming, freeing, purging, and the value
// operations.
#include <gtest/gtest.h>

#include <climits>

#include "gfx/blit/cext.h"
#include "script/cobj.h"

namespace {

TEST(BlitCExt, FindFreeAndReuse) {
  CExtReset();
  const int32_t a = CExtFind(5);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(CExtFind(5), a);       // the same object keeps its record
  EXPECT_EQ(CExtFind(9), 2);       // another object gets the next free one
  EXPECT_EQ(CExtApply(a, 3, 77, 0), 77);
  EXPECT_EQ(CExtFree(a), 0);
  EXPECT_EQ(CExtInUse(a), 0);
  EXPECT_EQ(CExtFind(12), a);      // the freed record comes back with its values
  EXPECT_EQ(CExtApply(a, 3, 0, 255), 77);
  EXPECT_EQ(CExtTable[a - 1].owner, 12);
  // Object 0 owns a record of its own: nobody else receives it.
  const int32_t zero = CExtFind(0);
  EXPECT_EQ(zero, 3);
  EXPECT_EQ(CExtInUse(zero), 1);
  EXPECT_EQ(CExtFind(0), zero);
  EXPECT_EQ(CExtFind(13), 4);
  EXPECT_EQ(CExtFind(-1), 0);
  EXPECT_EQ(CExtFind(COBJ_COUNT), 0);
  EXPECT_EQ(CExtFree(0), 0);
  EXPECT_EQ(CExtFree(99999), 0);
}

TEST(BlitCExt, FullTableGivesZero) {
  CExtReset();
  for (int32_t i = 0; i < CEXT_RECORDS; ++i) ASSERT_EQ(CExtFind(i), i + 1);
  EXPECT_EQ(CExtFind(0), 1);  // already owned
  CExtFree(700);
  EXPECT_EQ(CExtFind(0), 1);
  EXPECT_EQ(CExtFind(699), 700);  // its own record was freed: claims the free one again
}

TEST(BlitCExt, PurgeFreesRecordsOfObjectsThatAreGone) {
  CExtReset();
  CObj live{};
  CObjTable[4] = &live;
  CObjTable[0] = &live;
  const int32_t kept = CExtFind(4), gone = CExtFind(8), zero = CExtFind(0);
  CExtPurge();
  EXPECT_EQ(CExtInUse(kept), 1);
  EXPECT_EQ(CExtInUse(gone), 0);
  EXPECT_EQ(CExtInUse(zero), 1);
  CObjTable[0] = nullptr;
  CExtPurge();
  EXPECT_EQ(CExtInUse(zero), 0);
  CObjTable[4] = nullptr;
}

TEST(BlitCExt, ApplyOperations) {
  CExtReset();
  const int32_t h = CExtFind(1);
  struct Case {
    int32_t before, value, op, want;
  } cases[] = {
      {0xFF, 0x0F, 2, 0xF0},           {0xF0, 0x0F, 1, 0xFF},         {0xFF, 0x0F, 3, 0x0F},
      {0xFF, 0x0F, 4, 0xF0},           {5, 9, 0, 9},                  {INT_MAX, 1, 16, INT_MIN},
      {INT_MIN, 1, 17, INT_MAX},       {0x10000, 0x10000, 18, 0},     {-3, 7, 34, -21},
      {-7, 2, 19, -3},                 {-7, 2, 35, -3},               {-7, 2, 20, -1},
      {7, 0, 19, 0},                   {7, 0, 35, 0},                 {7, 0, 20, 0},
      {INT_MIN, -1, 19, INT_MIN},      {INT_MIN, -1, 20, 0},          {42, 3, 5, 42},
      {42, 3, 255, 42},
  };
  for (const Case& c : cases) {
    CExtApply(h, 7, c.before, 0);
    EXPECT_EQ(CExtApply(h, 7, c.value, c.op), c.want) << c.before << " op " << c.op << " " << c.value;
    EXPECT_EQ(CExtTable[h - 1].values[7], c.want);
  }
  // Handle 0, a handle past the table and an index outside 0..18 change nothing.
  EXPECT_EQ(CExtApply(0, 1, 5, 0), 0);
  EXPECT_EQ(CExtApply(CEXT_RECORDS + 1, 1, 5, 0), 0);
  EXPECT_EQ(CExtApply(h, 19, 5, 0), 0);
  EXPECT_EQ(CExtApply(h, -1, 5, 0), 0);
  EXPECT_EQ(CExtApply(h, 18, 5, 0), 5);
  EXPECT_EQ(CExtTable[h].owner, 0);  // the next record was not touched
}

}  // namespace
