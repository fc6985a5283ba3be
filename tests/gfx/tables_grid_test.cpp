// Point grids: allocation, single nodes and the generators.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/blit/workbuf.h"
#include "gfx/tables.h"
#include "render/render_fixture.h"
#include "script/random.h"

namespace {

PointGridNode At(int slot, int c, int r) {
  PointGrid g;
  std::memcpy(&g, WorkBufTable[slot].data, 4);
  PointGridNode n;
  std::memcpy(&n, WorkBufTable[slot].data + 4 + (r * g.width + c) * 4, 4);
  return n;
}

// Runs PDiv16Auto on slot 4 with operands op3.. as given.
void Auto(int32_t code, std::vector<int32_t> ops) {
  ops.insert(ops.begin(), {4, code});
  RunCmd(cmdPDiv16Auto, ops);
}

// Every node of the 51 x 39 grid within tol of (0, 0).
void ExpectNearZero(int tol, const char* what) {
  for (int r = 0; r < 39; ++r)
    for (int c = 0; c < 51; ++c) {
      const PointGridNode n = At(4, c, r);
      ASSERT_LE(std::abs(n.x), tol) << what << " " << c << "," << r;
      ASSERT_LE(std::abs(n.y), tol) << what << " " << c << "," << r;
    }
}

TEST(PointGrids, NodesSetAndGot) {
  RunCmd(cmdPDiv16Alloc, {4, 51, 39});
  ASSERT_EQ(WorkBufTable[4].size, 4u + 51 * 39 * 4);
  RunCmd(cmdPDiv16Set, {4, 1, 2, 0, 5, -7, 0, 0});
  PointGridNode n;
  std::memcpy(&n, WorkBufTable[4].data + 4 + 103 * 4, 4);
  EXPECT_EQ(n.x, 5);
  EXPECT_EQ(n.y, -7);
  RunCmd(cmdPDiv16Get, {4, 1, 2, 10, 11});
  EXPECT_EQ(GlobalVars[10], 5);
  EXPECT_EQ(GlobalVars[11], -7);

  RunCmd(cmdPDiv16Set, {4, 3, 3, 16, 99, 99, 16384, 10});
  EXPECT_EQ(At(4, 3, 3).x, 0);
  EXPECT_EQ(At(4, 3, 3).y, 10);
  RunCmd(cmdPDiv16Set, {4, 3, 3, 32, 3, 4, 0, 0});
  EXPECT_NEAR(At(4, 3, 3).x, 3, 1);
  EXPECT_NEAR(At(4, 3, 3).y, 4, 1);
  RunCmd(cmdPDiv16Set, {4, 3, 3, 32, 3, 4, 16384, 5});  // turned a quarter, 5 longer
  EXPECT_NEAR(At(4, 3, 3).x, -8, 1);
  EXPECT_NEAR(At(4, 3, 3).y, 6, 1);
  RunCmd(cmdPDiv16Set, {4, 3, 3, 7, 0x12345, -70000, 0, 0});  // low 16 bits
  EXPECT_EQ(At(4, 3, 3).x, 0x2345);
  EXPECT_EQ(At(4, 3, 3).y, static_cast<int16_t>(-70000));

  // Outside the grid: a set does nothing, a get stores 0.
  for (auto cr : {std::pair{51, 0}, {0, 39}, {-1, 0}, {0, -1}}) {
    RunCmd(cmdPDiv16Set, {4, cr.first, cr.second, 0, 1, 1, 0, 0});
    GlobalVars[10] = GlobalVars[11] = 9;
    RunCmd(cmdPDiv16Get, {4, cr.first, cr.second, 10, 11});
    EXPECT_EQ(GlobalVars[10], 0);
    EXPECT_EQ(GlobalVars[11], 0);
  }
  RunCmd(cmdPDiv16Set, {39, 0, 0, 0, 1, 1, 0, 0});
  RunCmd(cmdPDiv16Set, {4, 0, 0, 32, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  // Refused sizes keep the grid.
  for (auto wh : {std::pair{-1, 2}, {65536, 1}, {65535, 65535}}) RunCmd(cmdPDiv16Alloc, {4, wh.first, wh.second});
  EXPECT_EQ(WorkBufTable[4].size, 4u + 51 * 39 * 4);
}

TEST(PointGrids, PatternAndScatter) {
  RunCmd(cmdPDiv16Alloc, {4, 51, 39});
  // Breathing pattern: a node's angle from op5, op7, op8; radius from op6, op9, op10.
  Auto(0, {0, 0, 0, 40, 1024, 2048, 0, 0});
  const int a = 3 * 1024 + 2 * 2048;
  EXPECT_EQ(At(4, 3, 2).x, (FixCos(a) * 40) >> 16);
  EXPECT_EQ(At(4, 3, 2).y, (FixSin(a) * 40) >> 16);
  Auto(0, {0, 0, 0, 40, 0, 0, 32768, 0});  // cos B = -1: radius 0
  ExpectNearZero(0, "pattern");
  // Scatter: two draws a node, in row-major order.
  RndState = 99;
  Auto(1, {0, 0, 0, 64});
  RndState = 99;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 51; ++c) {
      const int32_t ang = static_cast<int32_t>(RndNext(65536)), q = static_cast<int32_t>(RndNext(16384));
      const int32_t rad = (FixCos(q) * 64) >> 16;
      ASSERT_EQ(At(4, c, r).x, (FixCos(ang) * rad) >> 16) << c;
      ASSERT_EQ(At(4, c, r).y, (FixSin(ang) * rad) >> 16) << c;
    }
}

TEST(PointGrids, RipplesSwirlsAndBulges) {
  RunCmd(cmdPDiv16Alloc, {4, 51, 39});
  // Ripple about (400, 304), wavelength 64, radial: node (27, 19) lies 32 right.
  Auto(16, {400, 304, 0, 20, 64, 0, 0, -1});
  const int32_t d = (FixCos(32 * 65536 / 64) * 20) >> 16;
  EXPECT_NEAR(At(4, 27, 19).x, d, 1);
  EXPECT_NEAR(At(4, 27, 19).y, 0, 1);
  // A fixed direction and a band: nothing beyond op9.
  Auto(16, {400, 304, 0, 20, 64, 10, 100, 16384});
  EXPECT_EQ(At(4, 0, 0).x, 0);
  EXPECT_EQ(At(4, 0, 0).y, 0);
  EXPECT_EQ(At(4, 25, 19).x, 0);
  EXPECT_EQ(At(4, 25, 19).y, 20);  // r = 0: inside op8, full amplitude, cos 0
  Auto(16, {400, 304, 0, 20, 0, 0, 0, -1});  // op7 = 0: no displacement
  ExpectNearZero(0, "ripple op7 0");
  Auto(16, {400, 304, 0, 20, 64, 50, 50, -1});  // op9 = op8: a cut at op9
  EXPECT_EQ(At(4, 0, 0).x, 0);

  // A swirl with no twist leaves each node where it is, up to whole pixels.
  Auto(17, {400, 300, 0, 100, 0});
  ExpectNearZero(2, "swirl");
  Auto(18, {400, 300, 0, 0, 0});  // op6 = 0: the twist is op7
  ExpectNearZero(2, "swirl op6 0");
  Auto(17, {400, 304, 0, 0, 16384});  // a quarter turn everywhere
  EXPECT_NEAR(At(4, 26, 19).x, -16, 2);
  EXPECT_NEAR(At(4, 26, 19).y, 16, 2);

  // Bulge: a radial push of op7 sin(op5) sin(pi r / op6).
  Auto(20, {400, 304, 16384, 64, 10});
  EXPECT_NEAR(At(4, 27, 19).x, -10, 1);  // r 32: sin(pi / 2)
  EXPECT_NEAR(At(4, 27, 19).y, 0, 1);
  Auto(20, {400, 304, 16384, 0, 10});  // op6 = 0: no push
  ExpectNearZero(0, "bulge op6 0");
}

TEST(PointGrids, WhirlpoolStages) {
  RunCmd(cmdPDiv16Alloc, {4, 51, 39});
  Auto(19, {400, 304, 8192, 0, 100});
  ExpectNearZero(0, "t 0");
  Auto(19, {400, 304, 0, 50, 100});  // no rotation: nodes stay, up to whole pixels
  ExpectNearZero(2, "t 50");
  Auto(19, {400, 304, 16384, 50, 100});
  EXPECT_EQ(At(4, 0, 0).x, 0);  // r >= R
  EXPECT_NEAR(At(4, 26, 19).x, -16 + static_cast<int>(16 * std::cos(-M_PI / 2 * 84 / 100.0)), 2);
  Auto(19, {400, 304, 0, 200, 100});  // t = 2R
  for (int r = 0; r < 39; r += 7) {
    EXPECT_EQ(At(4, 5, r).x, -4096);
    EXPECT_EQ(At(4, 5, r).y, -4096);
  }
  Auto(19, {400, 304, 0, 150, 100});  // drawn in from farther out: r2 = 2r
  EXPECT_NEAR(At(4, 26, 19).x, 16, 2);
  Auto(19, {400, 304, 65536, 10, 0});  // R = 0 never divides
  Auto(19, {0, 0, INT32_MAX, INT32_MAX, INT32_MIN});
}

TEST(PointGrids, PerspectiveTilt) {
  RunCmd(cmdPDiv16Alloc, {4, 51, 39});
  Auto(128, {400, 300, 0, 500, 0, 0, 0, 65536, 65536, 0, 0, 0});
  ExpectNearZero(0, "facing");
  // Moved 10 right on the plane: every node reads 10 to the left.
  Auto(128, {400, 300, 0, 500, 10, 0, 0, 65536, 65536, 0, 0, 0});
  EXPECT_EQ(At(4, 7, 7).x, -10);
  EXPECT_EQ(At(4, 7, 7).y, 0);
  // Scaled to half across: s = 2 dx.
  Auto(128, {400, 300, 0, 500, 0, 0, 0, 32768, 65536, 0, 0, 0});
  EXPECT_EQ(At(4, 0, 0).x, -400);
  // A zero determinant gives 16384 for both; behind the viewer flips them.
  Auto(128, {400, 300, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(At(4, 25, 18).x, 16384 - 0);
  Auto(128, {400, 300, 0, 500, 0, 0, -1000, 65536, 65536, 0, 0, 0});
  EXPECT_EQ(At(4, 0, 0).x, -16384 + 400);  // s = 400 flipped to -16384
  // Tilted about the vertical axis: nodes change, none leaves the clamp.
  Auto(128, {400, 300, 0, 800, 0, 0, 0, 65536, 65536, 0, 3000, 0});
  EXPECT_NE(At(4, 0, 0).x, 0);
  Auto(128, {INT32_MIN, INT32_MAX, 0, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, 5, 6, 7});
}

TEST(PointGrids, UnknownCodesAndBadSlots) {
  RunCmd(cmdPDiv16Alloc, {4, 3, 3});
  RunCmd(cmdPDiv16Set, {4, 1, 1, 0, 7, 7, 0, 0});
  Auto(2, {0, 0, 1, 1, 1, 1});
  Auto(255, {0, 0, 1, 1, 1, 1});
  EXPECT_EQ(At(4, 1, 1).x, 7);
  // A head that claims more nodes than the slot holds is not filled.
  const uint16_t big[2] = {100, 100};
  std::memcpy(WorkBufTable[4].data, big, 4);
  Auto(16, {0, 0, 0, 20, 64, 0, 0, -1});
  RunCmd(cmdPDiv16Auto, {39, 16});
  RunCmd(cmdPDiv16Set, {4, 50, 50, 0, 1, 1, 0, 0});
  SUCCEED();
}

}  // namespace
