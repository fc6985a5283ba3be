// The save thumbnail: the objects of redraw kinds 1 and 2 shown for one
// render into the thumbnail surface, reduced into the state block.
#include <gtest/gtest.h>

#include <cstring>

#include "adv/adv.h"
#include "adv/stateblock.h"
#include "gfx/blit/snap.h"
#include "gfx/render.h"
#include "render/render_fixture.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

class SaveThumbCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool opened = OpenDisplay();  // one window for the whole program
    ASSERT_TRUE(opened);
    for (int n = 0; n < COBJ_COUNT; ++n) CObjFree(n);
    std::memset(GameState.thumb, 0x5A, sizeof GameState.thumb);
    StateCaptured = 1;
    VMvarSet(160, 1);
    VMvarSet(1502, 0);
    CaptureSurface = -1;
    overlaysOff = 1;
    MakeSolid(309, 800, 600, 0xFF000000u);
    MakeSolid(310, 800, 600, kRed);
    MakeSolid(311, 800, 600, kBlue);
    Hidden(5, 310, 0, 0x1);  // a save-picture object
    Hidden(6, 311, 1, 0x4);  // drawn above it, of another kind
  }
  static void Hidden(int n, int src, int32_t order, uint32_t redrawMask) {
    CObj* o = MakeSprite(n, src, 0, 0);
    o->target = 309;
    o->order = order;
    o->redrawMask = redrawMask;
    o->shown = 0;
  }
  static bool ThumbIs(uint8_t b, uint8_t g, uint8_t r) {
    for (size_t i = 0; i < SNAP_THUMB_BYTES; i += 3)
      if (GameState.thumb[i] != b || GameState.thumb[i + 1] != g || GameState.thumb[i + 2] != r) return false;
    return true;
  }
};

TEST_F(SaveThumbCapture, DrawsTheSaveObjectsIntoTheThumbnailAndHidesThemAgain) {
  EXPECT_EQ(SaveCaptureThumb(), 1);
  EXPECT_TRUE(ThumbIs(0, 0, 255));  // the blue object is of kind 4: left hidden
  EXPECT_EQ(std::memcmp(SaveThumb, GameState.thumb, SNAP_THUMB_BYTES), 0);
  EXPECT_EQ(CObjGet(5)->shown, 0);
  EXPECT_EQ(CObjGet(6)->shown, 0);
  EXPECT_EQ(CaptureSurface, 1001);
  EXPECT_EQ(overlaysOff, 0);
  EXPECT_EQ(FullRedraw, 1);  // the next frame presents what was drawn
}

TEST_F(SaveThumbCapture, RefusalsAndTheSwitchesLeaveTheRightThings) {
  StateCaptured = 0;  // nothing to save yet
  EXPECT_EQ(SaveCaptureThumb(), 0);
  EXPECT_TRUE(ThumbIs(0x5A, 0x5A, 0x5A));
  EXPECT_EQ(CaptureSurface, -1);

  StateCaptured = 1;
  VMvarSet(160, 0);  // thumbnails off: the previous one stays
  EXPECT_EQ(SaveCaptureThumb(), 1);
  EXPECT_TRUE(ThumbIs(0x5A, 0x5A, 0x5A));

  VMvarSet(160, 1);
  VMvarSet(1502, 1);  // the screen as it stands: no object shown, the switches kept
  EXPECT_EQ(SaveCaptureThumb(), 1);
  EXPECT_TRUE(ThumbIs(0, 0, 0));
  EXPECT_EQ(CObjGet(5)->shown, 0);
  EXPECT_EQ(CaptureSurface, -1);
  EXPECT_EQ(overlaysOff, 1);
}

}  // namespace
