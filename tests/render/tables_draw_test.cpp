// The effect rows drawing from tables that a compiled script builds: the
// script makes the table, binds it to an object with CExtDraw and CExtPrm,
// and the rendered pixels follow the row's formula.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/blit/workbuf.h"
#include "render_fixture.h"
#include "script/cmdtable.h"
#include "script/compile_core.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/trx.h"

namespace {

constexpr uint32_t kBack = 0xFF102030u;

uint32_t Rgb(uint32_t p) { return p & 0xFFFFFFu; }

// A picture whose every pixel differs: blue the column, green the row.
uint32_t Pattern(int x, int y) { return 0xFF800000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); }

class TableDraw : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenDisplay());
    MakeSolid(9, 800, 600, kBack);
    MakePicture(10, 96, 48, Pattern);
  }
  // Runs the script's start for a few steps with a backdrop as object 0,
  // then renders.
  void Run(const std::string& body) {
    const std::string source = ":start\nCMake 0, 9, 0, 0, 800, 600, 0, 0, 0, -10\nCShow 0, 1\n" + body +
                               "\n:idle\nWait 1\nJump \"idle\"\n";
    ScrCompile(0, source.data(), static_cast<uint32_t>(source.size()));
    ASSERT_EQ(ScrCompileErrors(), 0);
    const std::vector<uint8_t> bytes = TRXwrite(ScrCompiled(), ScrStamp);
    ASSERT_NE(ScrLoadImage(-1, "tables", bytes.data(), bytes.size()), 0);
    EngineActive = 1;
    VMinit();
    ASSERT_EQ(VMloadSystemTask("tables"), 1);
    for (int i = 0; i < 3; ++i) VMrunTasks();
    RenderFrame();
  }
};

TEST_F(TableDraw, PaletteLookupKind19) {
  Run(R"(PalAlloc 3, 256
PalSetGroup 3, 1, 0, 1, 0x0000FF, 0, 0
PalSet 3, 2, 0x00FF00, 0, 0
PalSet 3, 4, 0x808080, 1, 128
CMake 1, 10, 0, 0, 8, 1, 100, 100, 0, 1
CExtDraw 1, 19
CExtPrm 1, 1, 3
CExtPrm 1, 2, 256
CExtPrm 1, 3, 0xFF
CShow 1, 1)");
  const uint32_t want[8] = {0, 0xFF, 0x00FF00, 0xFF, 0x404040, 0xFF, 0, 0xFF};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Rgb(PxAt(SURF_BACK, 100 + x, 100)), want[x]) << x;
  EXPECT_EQ(PxAt(SURF_BACK, 108, 100), kBack);
}

TEST_F(TableDraw, RasterRowsKind22) {
  Run(R"(RstExAlloc 2, 8
RstExAuto 2, 0x100000, 0, 8, 1, 1
RstExAuto 2, 0x20, 0, 8, 3, 0, 16384
@52 = 9
RstExSet 2, 5, 50, 51, 52
CMake 1, 10, 0, 0, 32, 8, 100, 100, 0, 1
CExtDraw 1, 22
CExtPrm 1, 1, 2
CExtPrm 1, 2, 0
CExtPrm 1, 3, 0
CExtPrm 1, 4, 5
CExtPrm 1, 5, 1
CExtPrm 1, 6, 1
CShow 1, 1)");
  const int dx[8] = {3, 3, -3, -3, 3, 0, -3, -3};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint32_t got = PxAt(SURF_BACK, 100 + x + dx[y], 100 + y);
      if (y == 5) {
        ASSERT_EQ(PxAt(SURF_BACK, 100 + x, 105), kBack) << x;  // selector 9: not drawn
      } else {
        ASSERT_EQ(Rgb(got), Rgb(Pattern(x, y))) << x << "," << y;
      }
    }
  }
}

TEST_F(TableDraw, MeshWarpKind21) {
  // Every node moved 5 right: each pixel samples the source 5 further on.
  Run(R"(PDiv16Alloc 4, 6, 4
PDiv16Auto 4, 0, 0, 0, 0, 5
CMake 1, 10, 0, 0, 96, 48, 200, 200, 0, 1
CExtDraw 1, 21
CExtPrm 1, 1, 4
CExtPrm 1, 4, 4
CExtPrm 1, 5, 2
CShow 1, 1
PDiv16Get 4, 2, 1, 60, 61)");
  EXPECT_EQ(GlobalVars[60], 5);
  EXPECT_EQ(GlobalVars[61], 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(Rgb(PxAt(SURF_BACK, 200 + x, 200 + y)), Rgb(Pattern(x + 5, y))) << x;
  EXPECT_EQ(PxAt(SURF_BACK, 264, 200), kBack);
}

TEST_F(TableDraw, SprayParticlesKind18) {
  // The rule picks step 3, direction 0, particle 1 of 4: every pixel lands
  // 3 to the right at level (255 * 9 - 255) / 9; particle 0 stays put.
  MakeSolid(12, 16, 16, 0xC00040u);
  MakeSolid(13, 16, 16, 0xC00000u);
  Run(R"(PrmMapCtrl 0, 6, 2, 2, 2, 1
CMake 1, 10, 0, 0, 16, 16, 300, 300, 0, 1
CExtDraw 1, 18
CExtPrm 1, 0, 12
CExtPrm 1, 1, 6
CExtPrm 1, 2, 2
CExtPrm 1, 3, 2
CExtPrm 1, 4, 2
CShow 1, 1
CMake 2, 10, 0, 0, 16, 16, 400, 300, 0, 1
CExtDraw 2, 18
CExtPrm 2, 0, 13
CExtPrm 2, 1, 6
CExtPrm 2, 2, 2
CExtPrm 2, 3, 2
CExtPrm 2, 4, 2
CShow 2, 1)");
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 3; ++x) ASSERT_EQ(PxAt(SURF_BACK, 300 + x, 300 + y), kBack) << x;
    for (int x = 3; x < 19; ++x) ASSERT_NE(PxAt(SURF_BACK, 300 + x, 300 + y), kBack) << x;
    ASSERT_EQ(PxAt(SURF_BACK, 319, 300 + y), kBack);
    ASSERT_NE(PxAt(SURF_BACK, 400, 300 + y), kBack);
    ASSERT_EQ(PxAt(SURF_BACK, 416, 300 + y), kBack);
  }
}

TEST_F(TableDraw, InstanceRecordsKind15) {
  // Two 44-byte records written word by word: a float's bits as the word.
  Run(R"(PalAlloc 5, 22
PalSet 5, 1, 0x43960000, 0, 0
PalSet 5, 2, 0x43480000, 0, 0
PalSet 5, 5, 0x3F800000, 0, 0
PalSet 5, 6, 0x3F800000, 0, 0
PalSet 5, 11, 0x80000000, 0, 0
PalSet 5, 12, 0x42C80000, 0, 0
CMake 1, 10, 0, 0, 8, 8, 0, 0, 0, 1
CExtDraw 1, 15
CExtPrm 1, 1, 5
CExtPrm 1, 2, 0
CExtPrm 1, 3, 2
CShow 1, 1
PalGet 5, 1, 2, 70)");
  EXPECT_EQ(GlobalVars[70], 0x43960000);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(Rgb(PxAt(SURF_BACK, 300 + x, 200 + y)), Rgb(Pattern(x, y)));
  EXPECT_EQ(PxAt(SURF_BACK, 100, 0), kBack);  // the second record is flagged off
  EXPECT_EQ(PxAt(SURF_BACK, 308, 200), kBack);
}

TEST_F(TableDraw, PolylineRecordsKind7) {
  // Points (0, 0), (40, 0) and a skipped (40, 40): one horizontal segment.
  Run(R"(PalAlloc 5, 18
PalSet 5, 7, 0x42200000, 0, 0
PalSet 5, 12, 0x80000000, 0, 0
PalSet 5, 13, 0x42200000, 0, 0
PalSet 5, 14, 0x42200000, 0, 0
CMake 1, 10, 0, 0, 8, 8, 100, 50, 0, 1
CExtDraw 1, 7
CExtPrm 1, 1, 5
CExtPrm 1, 2, 0
CExtPrm 1, 3, 3
CExtPrm 1, 5, 0xFFFFFFFF
CExtPrm 1, 6, 4
CShow 1, 1)");
  for (int x = 105; x < 135; x += 5) EXPECT_NE(PxAt(SURF_BACK, x, 50), kBack) << x;
  for (int y = 60; y < 90; y += 5) EXPECT_EQ(PxAt(SURF_BACK, 140, y), kBack) << y;
  EXPECT_EQ(PxAt(SURF_BACK, 120, 70), kBack);
}

TEST_F(TableDraw, HostileOperandsStayInsideTheSlots) {
  // Tables too small for what the effect values ask: nothing is drawn, and
  // no command or row reaches outside a block.
  Run(R"(PalAlloc 3, 4
PalSet 3, 4, 1, 0, 0
PalSet 3, -1, 1, 0, 0
PalGet 3, 2, 100, 100
PalSetGroup 3, 0, 0, 0, 0xFFFFFF, 2, 0x7FFFFFFF
RstExAlloc 2, 2
RstExAuto 2, 0x313122, -5, 5, 0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, -5, 3
RstExSet 2, 2, 1, 1, 1
RstExGet 2, 9, 1, 2, 3
PDiv16Alloc 4, 2, 2
PDiv16Set 4, 2, 0, 0, 1, 1, 0, 0
PDiv16Auto 4, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
PDiv16Auto 4, 16, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, -1, 1, 0x7FFFFFFF, -1
PDiv16Auto 4, 20, 0, 0, 0, -1, 0x7FFFFFFF
LTblAlloc 1, 1
LTblSet 1, 1, 0
LTblSet2 1, -5, 0x7FFFFFFF, 7, 1
AxisMapCtrl 0, 6, 3, 3, 2, 2
AxisMapCtrl 275, 6, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF
AxisMapCtrl 307, 6, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF
PrmMapCtrl 0, 7, 1, 1, 1, -1
CMake 1, 10, 0, 0, 96, 48, 0, 0, 0, 1
CExtDraw 1, 19
CExtPrm 1, 1, 3
CExtPrm 1, 2, 300
CShow 1, 1
CMake 2, 10, 0, 0, 96, 48, 100, 0, 0, 1
CExtDraw 2, 22
CExtPrm 2, 1, 2
CShow 2, 1
CMake 3, 10, 0, 0, 96, 48, 200, 0, 0, 1
CExtDraw 3, 21
CExtPrm 3, 1, 4
CExtPrm 3, 4, 2
CExtPrm 3, 5, 2
CShow 3, 1
CMake 4, 10, 0, 0, 96, 48, 300, 0, 0, 1
CExtDraw 4, 18
CExtPrm 4, 0, 10
CExtPrm 4, 1, 7
CExtPrm 4, 2, 2
CExtPrm 4, 3, 2
CExtPrm 4, 4, 2
CShow 4, 1)");
  for (int x : {10, 110, 210, 310}) EXPECT_EQ(PxAt(SURF_BACK, x + 40, 20), kBack) << x;
  EXPECT_EQ(GlobalVars[102], 0);
}

}  // namespace
