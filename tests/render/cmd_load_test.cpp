/*
 * Runs the picture loading commands against a temporary program folder holding two PNG files.
 * Names reach the commands through a text variable, the pixels go to a numbered surface, and the
 * surface's layer slots remember the names. The tests also cover the image cache parameters and
 * queued loading, where the loader is stepped by hand.
 */
#include <gtest/gtest.h>

#include "gfx/cmd_surf.h"
#include "gfx/loader.h"
#include "gfx/imgcache.h"
#include "gfx/regsurf.h"
#include "imagewrite.h"
#include "render_fixture.h"
#include "support/fs_fixtures.h"

namespace {

class LoadCommands : public testing::Test {
 protected:
  void SetUp() override {
    Picture p(16, 8, 0xFF336699u);
    // A single half transparent pixel off the centre shows up a flipped picture or lost alpha.
    p.at(3, 2) = 0x80FFFFFFu;
    dir.Write("Graph/sprite.png", PngEncode(p, true));
    dir.Write("Graph/Sub/over.png", PngEncode(Picture(4, 4, 0xFF00FF00u), true));
  }
  FsProgramFolder dir;
};

TEST_F(LoadCommands, LoadPicFillsTheSurfaceAndNamesItsFirstLayer) {
  // Neither folder nor extension is given; the loader finds Graph/sprite.png by itself.
  VMvarSetText(1000, "sprite");
  RunCmd(cmdLoadPic, {12, 1000});
  ASSERT_EQ(DXGLisSurf(12), 1);
  EXPECT_EQ(SurfTable[12]->width, 16);
  EXPECT_EQ(PxAt(12, 3, 2), 0x80FFFFFFu);
  EXPECT_STREQ(SurfNameGet(12, 0), "sprite");
  // ':' and '/' become '\'; the slot keeps the name's last part.
  VMvarSetText(1000, "Graph/sprite.png");
  RunCmd(cmdLoadPic, {13, 1000});
  EXPECT_EQ(DXGLisSurf(13), 1);
  EXPECT_STREQ(SurfNameGet(13, 0), "sprite.png");
  // A picture that is not there still names the slot, and the surface stays empty.
  VMvarSetText(1000, "missing");
  RunCmd(cmdLoadPic, {14, 1000});
  EXPECT_EQ(SurfTable[14], nullptr);
  EXPECT_STREQ(SurfNameGet(14, 0), "missing");
}

TEST_F(LoadCommands, ACompositeNamesTheLayerItAdded) {
  ASSERT_GE(RegSurfSet(20), 0);
  VMvarSetText(1000, "sprite");
  RunCmd(cmdLoadPic, {20, 1000});
  // Two layers registered (the registry of files records the pictures).
  const int idx = RegSurfFind(20);
  // The composite is named in the last registered layer, so a count of 2 means slot 1 and leaves
  // slot 0 alone.
  RegSurfLayerCount[idx] = 2;
  VMvarSetText(1000, "Sub:over");
  RunCmd(cmdLoadPicAdd, {20, 2, 2, 1000});
  EXPECT_EQ(PxAt(20, 2, 2), 0xFF00FF00u);
  EXPECT_STREQ(SurfNameGet(20, 0), "sprite");
  EXPECT_STREQ(SurfNameGet(20, 1), "over");

  // An unregistered surface writes layer 0, never one before it.
  RunCmd(cmdSMake, {21, 8, 8});
  RunCmd(cmdLoadPicAdd, {21, 0, 0, 1000});
  EXPECT_STREQ(SurfNameGet(21, 0), "over");
}

TEST_F(LoadCommands, CacheParametersRoundTrip) {
  // Operation 0 sets parameters 0 to 4 in order, and 256 reads one back by its index: index 1
  // gives 20 and index 3 gives 7.
  RunCmd(cmdSCashCtrl, {300, 0, 10, 20, 1 << 20, 7, 1 << 24});
  EXPECT_EQ(GlobalVars[300], 1);
  RunCmd(cmdSCashCtrl, {301, 256, 1});
  EXPECT_EQ(GlobalVars[301], 20);
  RunCmd(cmdSCashCtrl, {301, 256, 3});
  EXPECT_EQ(GlobalVars[301], 7);
  RunCmd(cmdSCashCtrl, {301, 256, 256});
  EXPECT_EQ(GlobalVars[301], ImageCache.budget);
  // Parameters left out keep their values.
  RunCmd(cmdSCashCtrl, {300, 0, 11});
  RunCmd(cmdSCashCtrl, {301, 256, 4});
  EXPECT_EQ(GlobalVars[301], 1 << 24);
  RunCmd(cmdSCashCtrl, {302, 65535});
  EXPECT_EQ(GlobalVars[302], 1);
  // An unknown operation answers 0.
  RunCmd(cmdSCashCtrl, {303, 9});
  EXPECT_EQ(GlobalVars[303], 0);
}

TEST_F(LoadCommands, QueuedLoadsWaitForTheAllowance) {
  // Stepped mode leaves the loading to the explicit step below, so the state before it can be
  // checked.
  DXGLloaderSetStepped(1);
  VMvarSetText(1000, "sprite");
  // The 0x10000 flag queues the load instead of running it at once.
  RunCmd(cmdLoadPic, {30, 1000, 0x10000});
  RunCmd(cmdSAsyncCtrl, {2, 310, 30});
  EXPECT_EQ(GlobalVars[310], 0);
  RunCmd(cmdSChk, {311, 30});
  EXPECT_EQ(GlobalVars[311], 0);
  // The allowance has to be given before the step for the queued picture to load.
  RunCmd(cmdSAsyncCtrl, {1, -1});
  DXGLloaderStep();
  RunCmd(cmdSAsyncCtrl, {2, 310, 30});
  EXPECT_EQ(GlobalVars[310], 1);
  RunCmd(cmdSChk, {311, 30});
  EXPECT_EQ(GlobalVars[311], 1);
  RunCmd(cmdSAsyncCtrl, {2, 310, 1000});
  EXPECT_EQ(GlobalVars[310], 0);
}

}  // namespace
