// StandDraw: chains on a block of variables, the moves' values at the start,
// middle and end, the picture step with its position table, the cross-fade
// and a save and load in mid-chain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "adv/stateblock.h"
#include "gfx/blit/snap.h"
#include "gfx/blit/workbuf.h"
#include "gfx/render.h"
#include "gfx/surface.h"
#include "script/cobj.h"
#include "shell/loop.h"
#include "sim/dbtable.h"
#include "sim/sim.h"
#include "sim/stand.h"
#include "sim_helpers.h"
#include "support/fs_fixtures.h"
#include "support/pic_png.h"

namespace {

constexpr int kT = 1000;  // the target block: global variables 1000-1034

// Pattern n: kind, flags (word 1) and the values from word 2 on.
void Pat(int32_t n, int32_t kind, uint32_t flags, std::vector<int32_t> values) {
  values.insert(values.begin(), static_cast<int32_t>(flags));
  values.resize(16, 0);
  AutoDBsetPat(n, kind, values.data());
}

void Add(std::vector<int32_t> pats, std::vector<int32_t> durs, int32_t binding = 0) {
  pats.resize(8, -1);
  durs.resize(8, 0);
  ASSERT_EQ(StandAdd(binding, pats.data(), durs.data()), 1);
}

float VarF(int n) {
  float f;
  std::memcpy(&f, &GlobalVars[n], 4);
  return f;
}

void SetVarF(int n, float f) { std::memcpy(&GlobalVars[n], &f, 4); }

class StandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(GlobalVars, 0, sizeof(int32_t) * VM_GLOBALS);
    StandInit();
    AutoDBsetBind(0, BIND_VARS, kT);
    ScreenWidth = 800;
    ScreenHeight = 600;
  }
  void TearDown() override {
    StandInit();
    for (int i = 0; i < WORKBUF_SLOTS; ++i) WBUFfree(i);
  }
  // The target at (x, y, z) with scales 1.
  void Place(int x, int y, int z) {
    GlobalVars[kT + 6] = x;
    GlobalVars[kT + 7] = y;
    GlobalVars[kT + 8] = z;
    SetVarF(kT + 17, 1.0f);
    SetVarF(kT + 18, 1.0f);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) StandDraw(1, -1);
  }
};

}  // namespace

TEST_F(StandTest, InstantaneousStepsRunInOneCall) {
  ASSERT_EQ(DXGLcreateSurfNo(7, 2, 2, 0), 1);
  DXGLfillRect(7, nullptr, 0xFF808080);
  Place(400, 300, 100);
  GlobalVars[kT + 3] = 7;
  GlobalVars[kT + 23] = 1;
  GlobalVars[kT + 33] = 400;
  GlobalVars[kT + 34] = 300;
  Pat(10, 0x2010, 0, {50, 40, 0, 100, 9});    // focal length 50, target (40, 0, 100, 9)
  Pat(11, 0x2000, 0, {0, 0, 999});            // 999 / 1000 is 0: hidden
  Pat(12, 0x100F, 0, {255, 0, 0, 0, 0, 0});   // curves all 0: black
  Pat(13, 0x2011, 0, {0});                    // linear move toward the camera's target
  Add({10, 11, 12, 13}, {0, 0, 0, 20});
  StandDraw(1, -1);
  const StandSlot& s = StandSlots[0];
  EXPECT_EQ(s.w[SS_STEP], 3);
  EXPECT_EQ(s.w[SS_COUNTER], 1);
  EXPECT_EQ(GlobalVars[kT + 23], 0);
  const uint8_t* px = DXGLlockSurfNo(7, 1);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[0] | px[1] | px[2], 0);
  DXGLlockSurfNo(7, 0);
  EXPECT_EQ(std::vector<int32_t>(s.w + SS_MOTION, s.w + SS_MOTION + 5), (std::vector<int32_t>{50, 40, 0, 100, 9}));
  // Start x0 = 0 at z 100 seen with f = 50 (scale 2); c = 1: X = (0 + 10 + 40) / 20 = 2,
  // x = 50 * 2 / 100 + 400, scale 50 * 2 / 100.
  EXPECT_EQ(GlobalVars[kT + 6], 401);
  EXPECT_FLOAT_EQ(VarF(kT + 17), 1.0f);
  DXGLreleaseSurfNo(7);
}

TEST_F(StandTest, JumpAllEndsEveryStepAndTheEndFreesTheSlot) {
  Place(400, 300, 100);
  Pat(20, 0x1010, 0, {100, 0, 10, 20, 100, 5});
  Pat(21, 0x1010, 0, {100, 0, 30, 40, 100, 6});
  Add({20, 21}, {10, 10});
  StandSlots[0].w[SS_FLAGS] |= STAND_JUMP_ALL;
  StandDraw(1, -1);
  EXPECT_EQ(StandSlots[0].w[SS_FLAGS], 0);  // cleared
  EXPECT_EQ(GlobalVars[kT + 6], 30 + 400);  // the last step's end
  EXPECT_EQ(GlobalVars[kT + 9], 6);
}

TEST_F(StandTest, PerspectiveMoveGoldenAndLoopingWrap) {
  Place(500, 300, 200);  // start x0 = (500 - 400) * 200 / 100 = 200, y0 = 0, scale 2
  Pat(30, 0x1010, PAT_LOOP | PAT_WRAP, {100, 0, 0, 0, 100, 7});
  Add({30}, {40});
  struct Row {
    int step;
    int32_t x, y, z;
    float scale;
  };
  // c = 1: X = (39*200)/40 = 195, Z = (39*200 + 100)/40 = 197
  const Row rows[] = {{1, 195 * 100 / 197 + 400, 300, 197, 200.0f / 197},
                      {20, 100 * 100 / 150 + 400, 300, 150, 200.0f / 150},
                      {40, 400, 300, 100, 2.0f},
                      {41, 195 * 100 / 197 + 400, 300, 197, 200.0f / 197}};  // wrapped: same start
  int done = 0;
  for (const Row& r : rows) {
    Steps(r.step - done);
    done = r.step;
    SCOPED_TRACE(r.step);
    EXPECT_EQ(GlobalVars[kT + 6], r.x);
    EXPECT_EQ(GlobalVars[kT + 7], r.y);
    EXPECT_EQ(GlobalVars[kT + 8], r.z);
    EXPECT_FLOAT_EQ(VarF(kT + 17), r.scale);
  }
  EXPECT_NE(StandSlots[0].w[SS_FLAGS], 0);
  // A zero focal length gives scales 0 and keeps x and y.
  Pat(31, 0x1010, 0, {0, 0, 0, 0, 100, 0});
  StandClearAll();
  AutoDBsetBind(0, BIND_VARS, kT);
  Pat(31, 0x1010, 0, {0, 0, 0, 0, 100, 0});
  Add({31}, {4});
  Place(123, 45, 100);
  Steps(1);
  EXPECT_EQ(GlobalVars[kT + 6], 123);
  EXPECT_EQ(VarF(kT + 17), 0.0f);
}

TEST_F(StandTest, MoveToTargetCurves) {
  struct Case {
    const char* name;
    std::vector<int32_t> camera;  // focal length, target x, y, z, order key
    std::vector<int32_t> move;    // pattern words 2-16 of the 0x2011 step
    int steps;
    int32_t x, y;
  };
  // Start (0, 0) about centre (400, 300) at z = f = 100; T = 10.
  const Case cases[] = {
      // ((T - c) start + T / 2 + c target) / T
      {"linear c=1", {100, 100, 0, 100, 0}, {0}, 1, (9 * 0 + 5 + 1 * 100) / 10 + 400, 300},
      {"linear end", {100, 100, 0, 100, 0}, {0}, 10, 500, 300},
      // e = (0x10001 - cos(quarter turn)) >> 1 = 0x8000
      {"smooth middle", {100, 100, 0, 100, 0}, {1}, 5, ((100 * 0x8000 + 0x8000) >> 16) + 400, 300},
      {"smooth end", {100, 100, 0, 100, 0}, {1}, 10, 500, 300},
      // m = (50, 0), r = 50, d = (-50, 0), a = pi / 2: k = (0 / 0 dropped + 10 / 50) = 0.2,
      // X = 50, Y = 0.2 * -50 = -10, rounded toward zero after + 0.5: -9
      {"arc middle r > 0", {100, 100, 0, 100, 0}, {0x10, 0, 0, 10}, 5, 450, 291},
      // word 3 / word 4 truncates: 7 / 2 = 3, k = 3.2: Y = -160 + 0.5 -> -159
      {"arc middle, words 3 and 4", {100, 100, 0, 100, 0}, {0x10, 7, 2, 10}, 5, 450, 300 - 159},
      {"arc end", {100, 100, 0, 100, 0}, {0x10, 0, 0, 10}, 10, 500, 300},
      // r = 0: s = 20 sin a, phi a quarter turn: X = -20 + 0.5 -> -19, Y = 0
      {"arc r = 0", {100, 0, 0, 100, 0}, {0x10, 0, 0, 20, 16384}, 5, 400 - 19, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandClearAll();
    AutoDBsetBind(0, BIND_VARS, kT);
    Place(400, 300, 100);
    GlobalVars[kT + 33] = 400;
    GlobalVars[kT + 34] = 300;
    Pat(40, 0x2010, 0, c.camera);
    Pat(41, 0x2011, 0, c.move);
    Add({40, 41}, {0, 10});
    Steps(c.steps);
    EXPECT_EQ(GlobalVars[kT + 6], c.x);
    EXPECT_EQ(GlobalVars[kT + 7], c.y);
    EXPECT_EQ(GlobalVars[kT + 8], 100);
    EXPECT_EQ(StandSlots[0].w[SS_FLAGS] == 0, c.steps == 10);  // the chain ends with its last step
  }
  // Z below 1 zeroes the scales and leaves the position.
  StandClearAll();
  AutoDBsetBind(0, BIND_VARS, kT);
  Place(400, 300, 100);
  Pat(40, 0x2010, 0, {100, 50, 0, 0, 0});
  Pat(41, 0x2011, 0, {0});
  Add({40, 41}, {0, 0});
  Steps(1);
  EXPECT_EQ(VarF(kT + 17), 0.0f);
  EXPECT_EQ(GlobalVars[kT + 6], 400);
  EXPECT_EQ(GlobalVars[kT + 8], 100);
}

TEST_F(StandTest, PictureFromItsPositionRow) {
  FsProgramFolder dir;
  PicPngDesc png;
  png.width = 6;
  png.height = 4;
  png.samples.assign(6 * 4 * 3, 200);
  dir.Write("Graph/ch01050.png", PicPngEncode(png));
  dir.Write("Dat/ch_pos.txt", "0,0,0,0, 0,0,0,0, 0,0,0,0, 0,0,0,0\n"
                              "1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16\n");
  GlobalVars[kT + 3] = 20;
  GlobalVars[kT + 8] = 10;  // z 10 < slot 21: group 1, plus 2 for P mod 100 = 50
  Pat(50, 0x2000, 0, {21, 0, 1050, 256});
  Pat(51, 0x2000, 0, {21, 0, 2000, 256});  // no such picture: hidden
  Pat(52, 0x1010, 0, {100, 0, 0, 0, 10, 0});
  Add({50, 52, 51}, {0, 2, 0});
  Steps(1);
  EXPECT_EQ(GlobalVars[kT + 23], 1);
  EXPECT_EQ(std::vector<int32_t>(GlobalVars + kT + 11, GlobalVars + kT + 17),
            (std::vector<int32_t>{0, 0, 6, 4, 13, 14}));
  EXPECT_EQ(GlobalVars[kT + 33], 15);
  EXPECT_EQ(GlobalVars[kT + 34], 16);
  Steps(1);
  EXPECT_EQ(GlobalVars[kT + 23], 0);
  EXPECT_EQ(StandSlots[0].w[SS_FLAGS], 0);
  // A table of two dimensions in the slot: record (1, 0) places her, and
  // the table is kept.
  const int32_t sizes[2] = {2, 2};
  uint8_t* table = DBalloc(22, 0, 64, 2, sizes);
  ASSERT_NE(table, nullptr);
  const int32_t at[2] = {1, 0};
  int32_t row[16];
  for (int k = 0; k < 16; ++k) row[k] = 100 + k;
  std::memcpy(DBelementAt(22, at), row, sizeof row);
  GlobalVars[kT + 8] = 30;  // z 30 is not below slot 22: group 0, plus 2
  Pat(53, 0x2000, 0, {22, 0, 1050, 256});
  Add({53}, {0});
  Steps(1);
  EXPECT_EQ(std::vector<int32_t>(GlobalVars + kT + 15, GlobalVars + kT + 17), (std::vector<int32_t>{108, 109}));
  EXPECT_EQ(GlobalVars[kT + 33], 110);
  DBHead head{};
  ASSERT_EQ(DBhead(22, &head), 1);
  EXPECT_EQ(head.dims, 2);
  DXGLreleaseSurfNo(20);
}

TEST_F(StandTest, TwoCrossFadesTakeOneCopyInTheLaterSlot) {
  ASSERT_EQ(DXGLcreateSurfNo(SURF_BACK0, 800, 600, 0), 1);
  CaptureSurface = -1;
  Pat(60, 0x1020, 0, {});
  Add({60}, {4});
  Add({60}, {4});
  StandDraw(1, -1);
  ASSERT_NE(CObjGet(1493), nullptr);
  EXPECT_EQ(overlaysOff, 1);
  EXPECT_NE(static_cast<uint32_t>(StandSlots[1].w[SS_FLAGS]) & STAND_RUNNING, 0u);
  EXPECT_EQ(static_cast<uint32_t>(StandSlots[0].w[SS_FLAGS]) & STAND_RUNNING, 0u);
  EXPECT_EQ(CObjGet(1493)->alpha, (4 - 1) * 255 / 4);
  Steps(3);
  EXPECT_EQ(CObjGet(1493), nullptr);
  EXPECT_EQ(DXGLsurf(SURF_STAND_COPY), nullptr);
  EXPECT_EQ(overlaysOff, 0);
  DXGLreleaseSurfNo(SURF_BACK0);
}

TEST_F(StandTest, SaveAndLoadInMidChainCarriesOn) {
  Place(500, 300, 200);
  Pat(0, 0x1010, 0, {100, 0, 0, 0, 100, 7});
  Add({0}, {10});
  Steps(4);
  const int32_t x4 = GlobalVars[kT + 6];
  auto b = std::make_unique<StateBlock>();
  StandCapture(b.get());
  Steps(3);
  const int32_t x7 = GlobalVars[kT + 6];
  StandInit();
  AutoDBsetBind(0, 0, 0);
  GlobalVars[kT + 6] = x4;
  StandRestore(b.get());
  EXPECT_EQ(AutoDBBinds[0].index, kT);
  StandDraw(0, -1);
  Steps(2);
  EXPECT_EQ(GlobalVars[kT + 6], x7);
  // Tampered words reach nothing outside the tables.
  b->stand[1][SS_FLAGS] = static_cast<uint32_t>(STAND_IN_USE);
  b->stand[1][SS_BIND] = 5000;
  b->stand[2][SS_FLAGS] = static_cast<uint32_t>(STAND_IN_USE);
  b->stand[2][SS_PATTERN] = 60000;
  b->stand[3][SS_FLAGS] = static_cast<uint32_t>(STAND_IN_USE);
  b->stand[3][SS_STEP] = -7;
  b->autoBind[0][1] = 4990;  // kind 0 block past the variables
  StandRestore(b.get());
  Steps(3);
  EXPECT_EQ(StandSlots[3].w[SS_FLAGS], 0);
  EXPECT_NE(StandSlots[1].w[SS_FLAGS], 0);  // idle, no target
}

TEST_F(StandTest, AfterLoadEndsTheStepOfChainsWithALoop) {
  Place(500, 300, 200);
  Pat(70, 0x1010, PAT_LOOP, {100, 0, 0, 0, 100, 0});
  Pat(71, 0x1010, 0, {100, 0, 0, 0, 100, 0});
  Add({71, 70}, {10, 10});  // a loop after the running step: the running step ends
  Add({71}, {10});          // no loop: goes on
  Steps(2);
  StandAfterLoad();
  EXPECT_EQ(StandSlots[0].w[SS_STEP], 1);
  EXPECT_EQ(StandSlots[0].w[SS_COUNTER], 1);
  EXPECT_EQ(StandSlots[1].w[SS_STEP], 0);
  EXPECT_EQ(StandSlots[1].w[SS_COUNTER], 3);
  StandAfterLoad();  // the looping step itself ends, and with it the chain
  EXPECT_EQ(StandSlots[0].w[SS_FLAGS], 0);
}

TEST_F(StandTest, ExtremeWordsStayWithinThirtyTwoBits) {
  // Tampered saves and scripts can put any number anywhere: moves, counters
  // and durations at the ends of the range compute without overflow (the
  // sanitizer build checks) and keep to 32 bits.
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  GlobalVars[kT + 6] = kMin;
  GlobalVars[kT + 7] = kMax;
  GlobalVars[kT + 8] = kMax;
  GlobalVars[kT + 33] = kMax;
  Pat(90, 0x2010, 0, {kMin, kMax, kMin, kMax, kMin});
  Pat(91, 0x2011, 0, {0x10, kMax, -1, kMin});
  Pat(92, 0x2011, 0, {1});
  Pat(93, 0x1010, PAT_LOOP | PAT_WRAP, {kMax, 0, kMin, kMax, 1, kMin});
  Pat(94, 0x2011, 0, {0});
  Add({90, 91, 92, 93}, {0, kMax, kMin, kMax});
  Add({90, 94}, {0, kMin});
  StandSlots[1].w[SS_FLAGS] |= static_cast<int32_t>(STAND_JUMP_ALL);
  Steps(3);
  StandSlots[0].w[SS_COUNTER] = kMax;
  StandSlots[0].w[SS_FLAGS] |= static_cast<int32_t>(STAND_RESOLVE);
  Steps(2);
  EXPECT_NE(StandSlots[0].w[SS_FLAGS], 0);  // the long step is still running
  EXPECT_EQ(StandSlots[1].w[SS_FLAGS], 0);
}
