// Coordinate maps: axis maps with their tables, and the spray table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/blit/workbuf.h"
#include "gfx/tables.h"
#include "render/render_fixture.h"
#include "script/random.h"

namespace {

AxisMap Head(int slot) {
  AxisMap h;
  std::memcpy(&h, WorkBufTable[slot].data, sizeof h);
  return h;
}

// indexA, indexB of map entry (x, y).
std::pair<int, int> MapAt(int slot, int x, int y) {
  const AxisMap h = Head(slot);
  int16_t v[2];
  std::memcpy(v, WorkBufTable[slot].data + h.mapOffset + (y * h.width + x) * 4, 4);
  return {v[0], v[1]};
}

// Field f of entry i of table A (b false) or B.
int TableAt(int slot, bool b, int i, int f) {
  const AxisMap h = Head(slot);
  int16_t v;
  std::memcpy(&v, WorkBufTable[slot].data + (b ? h.tableBOffset : h.tableAOffset) + i * 4 + f * 2, 2);
  return v;
}

TEST(AxisMaps, PolarMapAndItsLayout) {
  RunCmd(cmdAxisMapCtrl, {0, 5, 3, 3, 10, 256});
  const AxisMap h = Head(5);
  EXPECT_EQ((std::vector<int>{h.width, h.height, h.countA, h.countB}), (std::vector<int>{3, 3, 10, 256}));
  EXPECT_EQ(h.mapOffset, 20u);
  EXPECT_EQ(h.tableAOffset, 20u + 36);
  EXPECT_EQ(h.tableBOffset, 20u + 36 + 40);
  EXPECT_EQ(WorkBufTable[5].size, 20u + 36 + 40 + 1024);
  EXPECT_EQ(MapAt(5, 1, 1).first, 0);
  for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {2, 1}, {1, 2}, {0, 0}, {2, 2}}) EXPECT_EQ(MapAt(5, x, y).first, 1);
  EXPECT_EQ(MapAt(5, 2, 1).second, 0);    // right of the centre: angle 0
  EXPECT_EQ(MapAt(5, 1, 2).second, 64);   // below: a quarter turn
  EXPECT_EQ(MapAt(5, 0, 1).second, 128);  // left: half a turn

  // Distances past the table take its last entry.
  RunCmd(cmdAxisMapCtrl, {0, 5, 20, 20, 4, 16});
  EXPECT_EQ(MapAt(5, 10, 10).first, 0);
  EXPECT_EQ(MapAt(5, 13, 10).first, 3);
  EXPECT_EQ(MapAt(5, 14, 10).first, 3);
  EXPECT_EQ(MapAt(5, 0, 0).first, 3);
}

TEST(AxisMaps, TunnelAndInverse) {
  RunCmd(cmdAxisMapCtrl, {16, 6, 400, 3, 8, 64});
  EXPECT_EQ(MapAt(6, 200, 1).second, 63);  // depth 64 clamped
  int last = 63;
  for (int x = 201; x < 400; ++x) {
    const int d = MapAt(6, x, 1).second;
    EXPECT_LE(d, last) << x;
    last = d;
  }
  EXPECT_EQ(last, 64 * 80000 / (199 * 64 + 80000));
  EXPECT_LT(last, 63);
  EXPECT_EQ(MapAt(6, 200, 2).first, 2);  // below the centre: a quarter of 8

  // Inverse: row y is the angle y / height of a turn, column x the radius.
  RunCmd(cmdAxisMapCtrl, {1, 6, 10, 4, 40, 30});
  EXPECT_EQ(MapAt(6, 7, 0), (std::pair{7 + 20, 15}));
  EXPECT_EQ(MapAt(6, 7, 1), (std::pair{((FixCos(16384) * 7) >> 16) + 20, ((FixSin(16384) * 7) >> 16) + 15}));
}

TEST(AxisMaps, TableFills) {
  RunCmd(cmdAxisMapCtrl, {0, 4, 2, 2, 30, 64});
  RunCmd(cmdAxisMapCtrl, {272, 4, 10, 0, 20, 100});
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(TableAt(4, false, i, 0), i <= 10 ? 0 : i >= 20 ? 100 : (i - 10) * 10) << i;
  RunCmd(cmdAxisMapCtrl, {257, 4, -7});
  RunCmd(cmdAxisMapCtrl, {258, 4, 9});
  EXPECT_EQ(TableAt(4, false, 29, 1), -7);
  EXPECT_EQ(TableAt(4, true, 63, 0), 9);
  EXPECT_EQ(TableAt(4, true, 63, 1), 0);
  // One sine period of amplitude 100 across table B's field 1.
  RunCmd(cmdAxisMapCtrl, {291, 4, 100, 1, 0});
  EXPECT_EQ(TableAt(4, true, 0, 1), 0);
  EXPECT_EQ(TableAt(4, true, 16, 1), 100);
  EXPECT_EQ(TableAt(4, true, 48, 1), -100);
  // Decaying: the amplitude falls to 0 at entry d.
  RunCmd(cmdAxisMapCtrl, {304, 4, 100, 4, 0, 16});
  EXPECT_EQ(TableAt(4, false, 2, 0), (FixSin(2 * 65536 * 4 / 30) * ((16 - 2) * 100 / 16)) >> 16);
  EXPECT_EQ(TableAt(4, false, 16, 0), 0);
  // The divisions the formulas leave open: a ramp with a = c, d = 0.
  RunCmd(cmdAxisMapCtrl, {272, 4, 5, 33, 5, 77});
  EXPECT_EQ(TableAt(4, false, 5, 0), 33);
  EXPECT_EQ(TableAt(4, false, 6, 0), 77);
  RunCmd(cmdAxisMapCtrl, {304, 4, 100, 1, 0, 0});
  EXPECT_EQ(TableAt(4, false, 3, 0), 0);
  RunCmd(cmdAxisMapCtrl, {0, 4, 2, 2, 0, 0});
  RunCmd(cmdAxisMapCtrl, {288, 4, 100, 1, 0});  // a sine over no entries
  // Refused sizes keep the map; unknown codes do nothing.
  for (auto v : {std::vector<int32_t>{0, 4, -1, 2, 2, 2}, {0, 4, 40000, 2, 2, 2}, {0, 4, 32767, 32767, 32767, 32767}})
    RunCmd(cmdAxisMapCtrl, v);
  RunCmd(cmdAxisMapCtrl, {2, 4, 1, 1, 1, 1});
  EXPECT_EQ(Head(4).width, 2);
}

TEST(AxisMaps, FillsCheckTheHeadAgainstTheSlot) {
  // A head whose offsets point past the block is not followed.
  RunCmd(cmdPalAlloc, {7, 5});
  const uint32_t head[5] = {0x00020002, 0x00040004, 20, 1000, 2000};
  std::memcpy(WorkBufTable[7].data, head, sizeof head);
  RunCmd(cmdAxisMapCtrl, {256, 7, 5});
  RunCmd(cmdAxisMapCtrl, {259, 7, 5});
  RunCmd(cmdAxisMapCtrl, {256, 39, 5});
  EXPECT_EQ(std::memcmp(WorkBufTable[7].data, head, sizeof head), 0);
}

TEST(SprayTables, BuildFadesParticlesAlongRays) {
  RunCmd(cmdPrmMapCtrl, {0, 6, 3, 4, 5, 1});
  ASSERT_EQ(WorkBufTable[6].size, 8u * 16 * 32 * 8);
  auto at = [](int i, int j, int k) {
    SprayTableEntry e;
    std::memcpy(&e, WorkBufTable[6].data + ((i * 16 + j) * 32 + k) * 8, 8);
    return e;
  };
  for (int j = 0; j < 16; ++j) {
    for (int k = 0; k < 32; ++k) {
      EXPECT_EQ(at(0, j, k).dx, 0);
      EXPECT_EQ(at(0, j, k).dy, 0);
    }
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(at(i, j, 0).level, 255);
      EXPECT_EQ(at(i, j, 0).dx, 0);
      EXPECT_EQ(at(i, j, 31).level, 0);
    }
  }
  const double phi = 3 * static_cast<double>(6.2831855f) / 15;
  EXPECT_EQ(at(7, 3, 10).dx, static_cast<int>(7 * 10 * std::cos(phi)));
  EXPECT_EQ(at(7, 3, 10).dy, static_cast<int>(std::sin(phi) * 7 * 10));
  EXPECT_EQ(at(7, 3, 10).level, (255 * 31 * 31 - 255 * 100) / 31 / 31);
  EXPECT_EQ(at(5, 0, 4).dx, 20);
  EXPECT_EQ((std::vector<int>{at(5, 0, 4).unused[0], at(5, 0, 4).unused[1], at(5, 0, 4).unused[2]}),
            (std::vector<int>{0, 0, 0}));

  // Free, and free again; shifts past 8 are refused; zero divisors.
  RunCmd(cmdPrmMapCtrl, {255, 6});
  EXPECT_EQ(WorkBufTable[6].data, nullptr);
  RunCmd(cmdPrmMapCtrl, {255, 6});
  for (auto v : {std::vector<int32_t>{0, 6, 9, 0, 0, 1}, {0, 6, 0, -1, 0, 1}, {0, 39, 1, 1, 1, 1}})
    RunCmd(cmdPrmMapCtrl, v);
  EXPECT_EQ(WorkBufTable[6].data, nullptr);
  RunCmd(cmdPrmMapCtrl, {0, 6, 2, 0, 0, 0});
  ASSERT_EQ(WorkBufTable[6].size, 4u * 8);
  SprayTableEntry e;
  std::memcpy(&e, WorkBufTable[6].data + 3 * 8, 8);
  EXPECT_EQ(e.level, 255);
  EXPECT_EQ(e.dx, 0);
}

}  // namespace
