/*
 * Drives the display against a headless window and reads the resulting screen pixel by pixel.
 * Surfaces are filled or copied into a back buffer, DXGLpresent brings that to the screen with an
 * optional offset or dirty box, and a mode switch saves the surfaces, rebuilds the display and
 * puts them back. The fixture makes the window before the display and ends them in reverse order.
 * Presenting depends on shared globals such as ScreenOffset, forceNoDraw and DisplayLost, which
 * the tests set and clear themselves.
 */
#include "gfx/display.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gfx/imgcache.h"
#include "gfx/imgload.h"
#include "gfx/loader.h"
#include "gfx/regsurf.h"
#include "platform/headless/hl_window.h"
#include "platform/window.h"
#include "shell/loop.h"
#include "support/fs_fixtures.h"
#include "support/pic_png.h"

namespace {

// The surface must exist and the point must lie inside it; neither is checked here. Rows are pitch
// bytes apart, which can be more than width times 4, and memcpy reads the pixel without alignment
// or aliasing trouble.
uint32_t Px(int number, int x, int y) {
  SurfRec* s = SurfTable[number];
  uint32_t v;
  std::memcpy(&v, DXGLlockSurf(s, 1) + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, 4);
  return v;
}

// x and y get 12 bits each, enough for 800 by 600, so no two pixels of the screen match: (3, 5)
// gives 0xFF003005.
uint32_t Pattern(int x, int y) { return 0xFF000000u | (static_cast<uint32_t>(x) << 12) | static_cast<uint32_t>(y); }

// Writes the pattern into every pixel of a surface.
void DrawPattern(int number) {
  SurfRec* s = SurfTable[number];
  uint8_t* p = DXGLlockSurf(s, 1);
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) {
      uint32_t v = Pattern(x, y);
      std::memcpy(p + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, &v, 4);
    }
}

class Display : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without a window or display.
    ASSERT_EQ(PLATwindowCreate("\x83\x65\x83\x58\x83\x67", 0), 1);  // "テスト"
    ASSERT_EQ(DXGLinit(800, 600, 32, 0x300), 1);
  }
  void TearDown() override {
    DXGLterm();
    PLATwindowDestroy();
  }
};

}  // namespace

// Written without the fixture, since it has to begin with no window.
TEST(DisplayInit, NeedsTheWindow) {
  EXPECT_EQ(DXGLinit(800, 600, 32, 0x300), 0);
  EXPECT_EQ(SurfTable[SURF_PRIMARY], nullptr);
  ASSERT_EQ(PLATwindowCreate("w", 0), 1);
  EXPECT_EQ(DXGLinit(0, 600, 32, 0x300), 0);
  // 0x304 has one bit more than the fixture's 0x300, and with it the window goes full screen.
  ASSERT_EQ(DXGLinit(800, 600, 32, 0x304), 1);
  EXPECT_EQ(PLATwindowIsFullScreen(), 1);
  for (int n : {SURF_PRIMARY, SURF_BACK, SURF_BACK_OTHER}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(DXGLisSurf(n), 1);
    EXPECT_EQ(SurfTable[n]->width, 800);
    EXPECT_EQ(SurfTable[n]->height, 600);
  }
  EXPECT_EQ(SurfTable[SURF_INTERMEDIATE], nullptr);
  ASSERT_EQ(DXGLcreateSurfNo(12, 4, 4, 0), 1);
  EXPECT_EQ(DXGLterm(), 1);
  for (int n : {12, SURF_PRIMARY, SURF_BACK, SURF_BACK_OTHER}) EXPECT_EQ(SurfTable[n], nullptr) << n;
}

// The whole road: surfaces made, filled and copied, the back buffer
// presented, and exactly that picture read back from the screen.
TEST_F(Display, ComposedFrameReachesTheScreen) {
  ASSERT_EQ(DXGLcreateSurfNo(1, 100, 50, 0), 1);
  ASSERT_EQ(DXGLcreateSurfNo(2, 40, 40, SURF_HEAP), 1);
  ASSERT_EQ(DXGLfillRect(1, nullptr, 0xFF0000FF), 1);
  SurfRect inner{10, 10, 30, 30};
  ASSERT_EQ(DXGLfillRect(2, nullptr, 0xFFFF00FF), 1);  // magenta is the key
  ASSERT_EQ(DXGLfillRect(2, &inner, 0xFF00FF00), 1);
  ASSERT_EQ(DXGLfillRect(SURF_BACK, nullptr, 0xFF202020), 1);
  SurfRect src1{0, 0, 100, 50}, dst1{700, 560, 800, 610};  // runs off the bottom
  ASSERT_EQ(DXGLblitRect(1, &src1, SURF_BACK, &dst1, SURF_NO_KEY), 1);
  SurfRect src2{0, 0, 40, 40}, dst2{20, 30, 60, 70};
  ASSERT_EQ(DXGLblitRect(2, &src2, SURF_BACK, &dst2, 0xFFFF00FF), 1);
  PresentWaitVBlank = 1;
  ASSERT_EQ(DXGLpresent(0, nullptr, 0), 1);
  EXPECT_EQ(HLwindowPresentCount(), 1);
  EXPECT_EQ(HLwindowLastPresentWaited(), 1);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // Surface 2 lands at (20, 30), which puts its green 20 by 20 square at (30, 40) to (50, 60).
      // The magenta around it is skipped, so (25, 35) stays grey. Surface 1 shows 40 of its 50
      // rows.
      uint32_t want = 0xFF202020;
      if (x >= 700 && y >= 560) want = 0xFF0000FF;
      if (x >= 30 && x < 50 && y >= 40 && y < 60) want = 0xFF00FF00;
      ASSERT_EQ(HLwindowScreenPixel(x, y), want) << x << "," << y;
    }
}

TEST_F(Display, ScreenOffsetShiftsThePictureAndBlackensEveryBand) {
  struct Case {
    int dx, dy;
  } cases[] = {{0, 0}, {10, 0}, {-10, 0}, {0, 7}, {0, -7}, {10, -7}, {-3, 5}, {800, 0}, {0, -600}};
  DrawPattern(SURF_BACK);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.dx << "," << c.dy);
    // Start from a screen that holds something else everywhere.
    ScreenOffset = {0, 0};
    // The grey goes through the other buffer, index 1, so the pattern in SURF_BACK survives from
    // case to case.
    ASSERT_EQ(DXGLfillRect(SURF_BACK_OTHER, nullptr, 0xFF777777), 1);
    ASSERT_EQ(DXGLpresent(1, nullptr, 0), 1);
    ScreenOffset = {c.dx, c.dy};
    ASSERT_EQ(DXGLpresent(0, nullptr, 0), 1);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        // A screen pixel shows the back buffer pixel dx to its left and dy above it. With dx = 10,
        // x = 9 maps to -1 and is black, while x = 10 shows column 0; with dx = 800 nothing of the
        // picture is left.
        int sx = x - c.dx, sy = y - c.dy;
        uint32_t want = (sx >= 0 && sx < 800 && sy >= 0 && sy < 600) ? Pattern(sx, sy) : 0u;
        ASSERT_EQ(HLwindowScreenPixel(x, y), want) << x << "," << y;
      }
  }
  ScreenOffset = {0, 0};
}

TEST_F(Display, PartialPresentShowsTheWholeDirtyBoxShifted) {
  SurfRect dirty[] = {{100, 100, 150, 120}, {160, 130, 200, 150}};  // bounding box (100,100)-(200,150)
  struct Case {
    int dx, dy;
  } cases[] = {{0, 0}, {10, 5}, {-20, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.dx << "," << c.dy);
    ScreenOffset = {0, 0};
    // The whole screen first gets plain grey, so that anything copied from outside the box would
    // show up as pattern.
    ASSERT_EQ(DXGLfillRect(SURF_BACK, nullptr, 0xFF444444), 1);
    ASSERT_EQ(DXGLpresent(0, nullptr, 0), 1);
    DrawPattern(SURF_BACK);
    ScreenOffset = {c.dx, c.dy};
    ASSERT_EQ(DXGLpresent(0, dirty, 2), 1);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        int sx = x - c.dx, sy = y - c.dy;
        bool band = sx < 0 || sx >= 800 || sy < 0 || sy >= 600;
        // The gap between the two rectangles, (155, 125) for example, belongs to the box and must
        // be refreshed. At offset (10, 5) the box shows at (110, 105) to (210, 155), while the
        // rest keeps the old grey unless it lies in a band.
        bool inBox = sx >= 100 && sx < 200 && sy >= 100 && sy < 150;
        uint32_t want = band ? 0u : inBox ? Pattern(sx, sy) : 0xFF444444u;
        ASSERT_EQ(HLwindowScreenPixel(x, y), want) << x << "," << y;
      }
  }
  ScreenOffset = {0, 0};
}

TEST_F(Display, PresentRefusesWhileSuspendedAndReportsALostTarget) {
  ASSERT_EQ(DXGLfillRect(SURF_BACK, nullptr, 0xFF112233), 1);
  ASSERT_EQ(DXGLpresent(0, nullptr, 0), 1);
  int shown = HLwindowPresentCount();
  ASSERT_EQ(DXGLfillRect(SURF_BACK, nullptr, 0xFF445566), 1);

  // Suspended drawing makes the present fail without counting as a lost display, so DisplayLost
  // stays 0.
  forceNoDraw = 1;
  EXPECT_EQ(DXGLpresent(0, nullptr, 0), 0);
  EXPECT_EQ(HLwindowPresentCount(), shown);
  EXPECT_EQ(HLwindowScreenPixel(5, 5), 0xFF112233u);  // the screen keeps its picture
  EXPECT_EQ(DisplayLost, 0);
  forceNoDraw = 0;

  PresentWaitVBlank = 0;
  HLwindowLoseTarget();
  EXPECT_EQ(DXGLpresent(0, nullptr, 0), 0);
  EXPECT_EQ(DisplayLost, 1);
  DisplayLost = 0;
  EXPECT_EQ(DXGLpresent(0, nullptr, 0), 1);  // the target was renewed
  EXPECT_EQ(HLwindowScreenPixel(5, 5), 0xFF445566u);
  EXPECT_EQ(HLwindowLastPresentWaited(), 0);

  for (int index : {2, -1}) {
    SCOPED_TRACE(index);
    DisplayLost = 0;
    EXPECT_EQ(DXGLpresent(index, nullptr, 0), 0);
    EXPECT_EQ(DisplayLost, 1);
  }
  DisplayLost = 0;
  ASSERT_EQ(DXGLreleaseSurfNo(SURF_BACK_OTHER), 1);
  EXPECT_EQ(DXGLpresent(1, nullptr, 0), 0);
  EXPECT_EQ(DisplayLost, 1);
}

TEST_F(Display, ModeSwitchKeepsEverySurface) {
  struct Made {
    int number;
    uint32_t flags;
  } made[] = {{5, 0}, {6, SURF_HEAP}, {7, SURF_ASK_DEVICE}, {SURF_SCREEN_COPY, 0}};
  CellRect cells[] = {{0, 0, 8, 8, 4, 4}, {8, 0, 8, 8, 0, 0}};
  int idx = RegSurfSet(5);
  for (const Made& m : made) {
    ASSERT_EQ(DXGLcreateSurfNo(m.number, 16, 8, m.flags), 1);
    SurfRec* s = SurfTable[m.number];
    std::snprintf(s->name, sizeof s->name, "GRAPH\\PIC%03d.PNG", m.number);
    // Name, key, mode bits and fill colour are built from the number, so a surface restored into
    // the wrong place is noticed.
    s->colourKey = 0xFF00FF00u + static_cast<uint32_t>(m.number);
    s->modeBits = 0x30u + static_cast<uint32_t>(m.number);
    ASSERT_EQ(DXGLsetCells(m.number, cells, 2, 1), 1);
    SurfRect r{0, 0, 16, 8};
    ASSERT_EQ(DXGLfillRect(m.number, &r, 0xFF000000u | static_cast<uint32_t>(m.number)), 1);
  }
  // Drawn once ahead of both switches, so the second pass finds it after two rebuilds.
  DrawPattern(SURF_BACK);
  // With DisplayRebuildFlag set, the surfaces made again must not be recorded as new layers, so
  // this count has to stay the same.
  uint32_t layersBefore = RegSurfLayerCount[idx];

  for (uint32_t flags : {0x304u, 0x300u}) {
    SCOPED_TRACE(testing::Message() << "flags " << std::hex << flags);
    DisplayRebuildFlag = 1;  // the shell marks the switch
    // Saving has to come before the change: DXGLrecreate fails without it, as the end of the test
    // shows.
    ASSERT_EQ(DXGLbackupSurfs(), 1);
    EXPECT_EQ(DXGLbackupSurfs(), 0);  // already under way: nothing more
    ASSERT_EQ(DXGLchangeMode(800, 600, 32, flags), 1);
    DisplayRebuildFlag = 0;
    EXPECT_EQ(PLATwindowIsFullScreen(), (flags & DXGL_FULLSCREEN) ? 1 : 0);
    EXPECT_EQ(DXGLdevice.flags, flags);
    for (const Made& m : made) {
      SCOPED_TRACE(m.number);
      ASSERT_EQ(DXGLisSurf(m.number), 1);
      SurfRec* s = SurfTable[m.number];
      char want[32];
      std::snprintf(want, sizeof want, "GRAPH\\PIC%03d.PNG", m.number);
      EXPECT_STREQ(s->name, want);
      EXPECT_EQ(s->colourKey, 0xFF00FF00u + static_cast<uint32_t>(m.number));
      EXPECT_EQ(s->modeBits, 0x30u + static_cast<uint32_t>(m.number));
      EXPECT_EQ(s->cellCount, 2);
      ASSERT_NE(DXGLgetCell(m.number, 1), nullptr);
      EXPECT_EQ(DXGLgetCell(m.number, 1)->srcX, 8);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(Px(m.number, x, y), 0xFF000000u | static_cast<uint32_t>(m.number));
    }
    // The back buffer keeps the last frame; the display's own surfaces are back.
    for (int y = 0; y < 600; y += 37)
      for (int x = 0; x < 800; x += 41) ASSERT_EQ(Px(SURF_BACK, x, y), Pattern(x, y));
    EXPECT_EQ(DXGLisSurf(SURF_PRIMARY), 1);
    EXPECT_EQ(DXGLisSurf(SURF_BACK_OTHER), 1);
    EXPECT_EQ(RegSurfLayerCount[idx], layersBefore);
  }
  EXPECT_EQ(DXGLrestoreSurfs(), 0);  // no switch under way
  EXPECT_EQ(DXGLrecreate(800, 600, 32, 0x300), 0);
  EXPECT_EQ(DXGLnopCheck2(), 1);
}

TEST_F(Display, ModeSwitchHoldsTheLoaderAndTheDeviceEmptiesTheCache) {
  FsProgramFolder dir;
  PicPngDesc desc;
  desc.width = 2;
  desc.height = 1;
  desc.type = PIC_RGB;
  desc.samples = {10, 20, 30, 40, 50, 60};
  dir.Write("Graph/q.png", PicPngEncode(desc));
  // In stepped mode the test decides, by calling DXGLloaderStep, whether a load falls inside the
  // switch or after it.
  DXGLloaderSetStepped(1);

  ASSERT_EQ(DXGLbackupSurfs(), 1);
  ASSERT_EQ(DXGLloadSurf(20, "q", LOAD_QUEUED, LOAD_PRIORITY_DEFAULT), 1);
  DXGLloaderAllow(-1);
  DXGLloaderStep();  // held: the switch is under way
  EXPECT_EQ(DXGLloaderBusy(20), 1);
  ASSERT_EQ(DXGLrecreate(800, 600, 32, 0x304), 1);
  ASSERT_EQ(DXGLrestoreSurfs(), 1);
  DXGLloaderStep();
  EXPECT_EQ(DXGLloaderBusy(20), 0);
  ASSERT_EQ(DXGLsurfReady(20), 1);
  // The second pixel is 40, 50, 60, or 0x28, 0x32, 0x3C, with full alpha.
  EXPECT_EQ(Px(20, 1, 0), 0xFF28323Cu);

  // The device sets the cache up with the parameters last given and empties
  // it when it goes.
  ASSERT_EQ(DXGLinitCache(0, 0, 1 << 20, 0, 8 << 20), 1);
  ASSERT_GE(DXGLaddCache(20, 256, "GRAPH\\Q.PNG"), 0);
  // A second DXGLinit drops the cached picture but keeps the budget given before.
  ASSERT_EQ(DXGLinit(800, 600, 32, 0x300), 1);
  EXPECT_EQ(DXGLfindCache("GRAPH\\Q.PNG"), -1);
  EXPECT_EQ(ImageCache.budget, 1 << 20);
  ASSERT_EQ(DXGLcreateSurfNo(21, 2, 2, 0), 1);
  ASSERT_GE(DXGLaddCache(21, 256, "GRAPH\\R.PNG"), 0);
  ASSERT_EQ(DXGLterm(), 1);
  EXPECT_EQ(DXGLfindCache("GRAPH\\R.PNG"), -1);
}
