// Raster tables: allocation, field access and the generators.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/blit/workbuf.h"
#include "gfx/tables.h"
#include "render/render_fixture.h"
#include "script/random.h"

namespace {

int16_t Fld(int slot, int row, int k) {
  int16_t v;
  std::memcpy(&v, WorkBufTable[slot].data + row * 6 + k * 2, 2);
  return v;
}

std::vector<int> Column(int slot, int k, int first, int end) {
  std::vector<int> v;
  for (int i = first; i < end; ++i) v.push_back(Fld(slot, i, k));
  return v;
}

TEST(RasterTables, AllocKeepsASameSizeTableOnlyWhenAsked) {
  RunCmd(cmdRstExAlloc, {2, 600});
  ASSERT_EQ(WorkBufTable[2].size, 3600u);
  GlobalVars[10] = 0x12345;  // the low 16 bits are stored
  GlobalVars[11] = -3;
  GlobalVars[12] = 32767;
  RunCmd(cmdRstExSet, {2, 599, 10, 11, 12});
  RunCmd(cmdRstExGet, {2, 599, 20, 21, 22});
  EXPECT_EQ((std::vector<int32_t>{GlobalVars[20], GlobalVars[21], GlobalVars[22]}),
            (std::vector<int32_t>{0x2345, -3, 32767}));
  RunCmd(cmdRstExAlloc, {2, 600, 0});
  EXPECT_EQ(Fld(2, 599, 1), -3);
  RunCmd(cmdRstExAlloc, {2, 600});
  EXPECT_EQ(Fld(2, 599, 1), 0);
  // Rows outside: a set does nothing, a get stores 0; -1 wants no value.
  RunCmd(cmdRstExSet, {2, 600, 10, 11, 12});
  RunCmd(cmdRstExSet, {2, -1, 10, 11, 12});
  GlobalVars[20] = GlobalVars[21] = 5;
  RunCmd(cmdRstExGet, {2, 600, 20, -1, 21});
  EXPECT_EQ(GlobalVars[20], 0);
  EXPECT_EQ(GlobalVars[21], 0);
  RunCmd(cmdRstExGet, {39, 0, 20, 21, 22});
  RunCmd(cmdRstExAlloc, {2, -1});
  RunCmd(cmdRstExAlloc, {2, 0x30000000});
  EXPECT_EQ(WorkBufTable[2].size, 3600u);
}

TEST(RasterTables, RampsAndWaves) {
  RunCmd(cmdRstExAlloc, {2, 100});
  RunCmd(cmdRstExAuto, {2, 0x10, 0, 100, 0, 100});
  EXPECT_EQ(Fld(2, 0, 0), 0);
  EXPECT_EQ(Fld(2, 50, 0), 50);
  EXPECT_EQ(Fld(2, 99, 0), 99);
  RunCmd(cmdRstExAuto, {2, 0x2000, 0, 4, 10, 0, 16384});
  EXPECT_EQ(Column(2, 1, 0, 5), (std::vector<int>{10, 10, -10, -10, 0}));
  RunCmd(cmdRstExAuto, {2, 0x220000, 0, 100, 100, 16384, 0});
  EXPECT_EQ(Column(2, 2, 0, 3), (std::vector<int>{100, 100, 100}));
  EXPECT_EQ(Fld(2, 99, 2), 100);
  // Triangle: a quarter turn a row from 0 gives 0, p0, 0, -p0.
  RunCmd(cmdRstExAuto, {2, 0xFF2100, 10, 14, 40, 0, 16384});
  EXPECT_EQ(Column(2, 1, 10, 14), (std::vector<int>{0, 40, 0, -40}));
  EXPECT_EQ(Fld(2, 10, 2), 0);  // cleared
  // Scale halves, clear empties; ops 0..15 and unknown ops leave the field.
  RunCmd(cmdRstExAuto, {2, 0x0F3207, 0, 100, 32768});
  EXPECT_EQ(Fld(2, 99, 0), 99);
  EXPECT_EQ(Fld(2, 0, 1), 5);
  EXPECT_EQ(Fld(2, 50, 2), 100);
  // A ramp over rows partly outside the table writes only the rows inside.
  RunCmd(cmdRstExAuto, {2, 0xFF, -100, 200});
  RunCmd(cmdRstExAuto, {2, 0x10, -100, 200, 0, 300});
  EXPECT_EQ(Fld(2, 0, 0), 100);
  EXPECT_EQ(Fld(2, 99, 0), 199);
  RunCmd(cmdRstExAuto, {2, 0x101010, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN});
  RunCmd(cmdRstExAuto, {2, 0x323210, 5, 5, 1, 1});  // no rows
}

TEST(RasterTables, RandomOpsDrawInTheirOrder) {
  RunCmd(cmdRstExAlloc, {3, 50});
  const uint32_t seed = 12345;

  // Noise: one draw a row.
  RndState = seed;
  RunCmd(cmdRstExAuto, {3, 0x23, 10, 40, 7});
  RndState = seed;
  for (int i = 10; i < 40; ++i) EXPECT_EQ(Fld(3, i, 0), static_cast<int>(RndNext(15)) - 7) << i;
  EXPECT_EQ(Fld(3, 9, 0), 0);

  // Shuffle: a field that holds its row number, swapped row by row.
  RunCmd(cmdRstExAuto, {3, 0xFF0000, 0, 50});
  RunCmd(cmdRstExAuto, {3, 0x100000, 0, 50, 0, 50});
  std::vector<int> want(50);
  for (int i = 0; i < 50; ++i) want[i] = i;
  RndState = seed;
  RunCmd(cmdRstExAuto, {3, 0x300000, 0, 50});
  RndState = seed;
  for (int i = 0; i < 50; ++i) std::swap(want[i], want[RndNext(50)]);
  EXPECT_EQ(Column(3, 2, 0, 50), want);

  // Bumps: centre, amplitude, width, a spare draw; one sine period each.
  RunCmd(cmdRstExAuto, {3, 0xFF00, 0, 50});
  RndState = seed;
  RunCmd(cmdRstExAuto, {3, 0x3100, 5, 45, 100, 300, 4, 20, 3});
  RndState = seed;
  std::vector<int> got(50, 0);
  for (int n = 0; n < 3; ++n) {
    const int c = static_cast<int>(RndNext(40)) + 5;
    const int a = static_cast<int>(RndNext(200)) + 100;
    const int w = static_cast<int>(RndNext(16)) + 4;
    RndNext(2);
    const int h = w / 2;
    for (int j = c - h; j < c + h; ++j)
      if (j >= 5 && j < 45) got[j] = static_cast<int16_t>(got[j] + FixSin((h - c + j) * 65536 / w) * a / 65536);
  }
  EXPECT_EQ(Column(3, 1, 0, 50), got);
  EXPECT_NE(got, std::vector<int>(50, 0));

  // A width of 0 is skipped after its four draws.
  RunCmd(cmdRstExAuto, {3, 0xFF00, 0, 50});
  RndState = seed;
  RunCmd(cmdRstExAuto, {3, 0x3100, 0, 50, 10, 20, 0, 0, 2});
  EXPECT_EQ(Column(3, 1, 0, 50), std::vector<int>(50, 0));
  uint32_t after = RndState;
  RndState = seed;
  for (int k = 0; k < 8; ++k) RndNext(2);
  EXPECT_EQ(after, RndState);
}

}  // namespace
