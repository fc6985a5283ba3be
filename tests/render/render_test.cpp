/*
 * Checks how changed objects become a sorted draw list, and how a frame turns that list into
 * pixels and a presented rectangle. The DrawList and DirtyRects tests call the building steps
 * directly and read the global lists afterwards. The Scene tests run whole frames on the headless
 * window and compare the back buffer with the screen. Objects, FullRedraw and the suspend reasons
 * are globals as well, so a value left set by one case reaches the next unless it is reset.
 */
#include "gfx/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "gfx/drawobj.h"
#include "platform/headless/hl_window.h"
#include "render_fixture.h"

namespace {

std::vector<int32_t> Listed() { return std::vector<int32_t>(DrawList.index, DrawList.index + DrawList.count); }

TEST(DrawList, SortsByOrderKeyWithTiesByIndex) {
  // The two extreme 32-bit keys catch a comparison done by subtraction, which would overflow.
  // Objects 5 and 3 share key 1 and are made in the wrong order, so 3 must still come out before
  // 5.
  const int32_t orders[][2] = {{5, 1}, {3, 1}, {9, -2}, {4, 0x7FFFFFFF}, {6, -0x7FFFFFFF - 1}};
  for (const auto& [n, order] : orders) MakeSprite(n, 0, 0, 0)->order = order;
  RENbuildDrawList();
  RENsortDrawList();
  EXPECT_EQ(Listed(), (std::vector<int32_t>{6, 9, 3, 5, 4}));

  // Many keys with repeats come out in order whatever the count.
  for (int n = 0; n < 1500; ++n) MakeSprite(n, 0, 0, 0)->order = (n * 7919) % 97 - 48;
  // The keys lie in -48..48, 97 values for 1500 objects, so each key occurs 15 or 16 times. Some
  // objects were already made above; the count of 1500 shows that remaking them adds no second
  // entry.
  RENbuildDrawList();
  RENsortDrawList();
  ASSERT_EQ(DrawList.count, 1500);
  for (int i = 1; i < DrawList.count; ++i) {
    const CObj* a = CObjGet(DrawList.index[i - 1]);
    const CObj* b = CObjGet(DrawList.index[i]);
    // Both comparisons are strict, so an index listed twice in a row fails too.
    ASSERT_TRUE(a->order < b->order || (a->order == b->order && DrawList.index[i - 1] < DrawList.index[i])) << i;
  }
}

// A changed normal object adds its groupBits to the list's kinds, and an unchanged one is listed
// when its redrawMask meets those kinds. In the second case object 1 gives 0x1: object 2 has mask
// 0x1 and joins, object 3 has 0x2 and does not. Object 2's own 0x8 stays out of the kinds, so
// being pulled in does not pull in others.
TEST(DrawList, ChangedObjectsAndTheirKindsAreListed) {
  struct Obj {
    int n;
    int32_t changed;
    uint32_t groupBits, redrawMask;
    int32_t overlayType;
  };
  struct Case {
    const char* what;
    std::vector<Obj> objs;
    int32_t full, off;
    std::vector<int32_t> listed;
    int32_t overlayCount;
    uint32_t kinds;
  };
  const Case cases[] = {
      {"nothing changed", {{1, 0, 1, 1, 0}, {2, 0, 2, 2, 0}}, 0, 0, {}, 0, 0},
      {"a change brings the objects that redraw on its kinds",
       {{1, 1, 0x1, 0, 0}, {2, 0, 0x8, 0x1, 0}, {3, 0, 0x1, 0x2, 0}},
       0,
       0,
       {1, 2},
       0,
       0x1},
      {"a full redraw lists every normal object",
       {{1, 0, 0x1, 0, 0}, {2, 0, 0x2, 0, 0}},
       1,
       0,
       {1, 2},
       0,
       0x3},
      {"overlays are always listed and add no kinds",
       {{1, 0, 0x1, 0x1, 0}, {2, 1, 0x1, 0x1, 2}, {3, 0, 0x1, 0x1, 3}},
       0,
       0,
       {2, 3},
       2,
       0},
      {"overlays off: type 2 joins the normal objects, type 3 is left out",
       {{1, 0, 0x1, 0x1, 0}, {2, 1, 0x4, 0x0, 2}, {3, 1, 0x1, 0x1, 3}},
       0,
       1,
       {2},
       0,
       0x4},
      {"other overlay types are never drawn", {{1, 1, 1, 1, 1}, {2, 1, 1, 1, 7}}, 1, 0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases use numbers 1 to 3, so objects of the previous case must go before the new ones
    // are made.
    for (int n = 0; n < 8; ++n) CObjFree(n);
    for (const Obj& ob : c.objs) {
      CObj* o = MakeSprite(ob.n, 0, 0, 0);
      // MakeSprite marks its object as changed, so the flag has to be overwritten for the
      // unchanged ones.
      o->changed = ob.changed;
      o->groupBits = ob.groupBits;
      o->redrawMask = ob.redrawMask;
      o->overlayType = ob.overlayType;
    }
    FullRedraw = c.full;
    overlaysOff = c.off;
    RENbuildDrawList();
    EXPECT_EQ(Listed(), c.listed);
    EXPECT_EQ(DrawList.overlayCount, c.overlayCount);
    EXPECT_EQ(DrawList.kinds, c.kinds);
  }
}

TEST(DrawList, SuspendedDrawingBuildsNothingUntilEveryReasonIsGone) {
  MakeSprite(1, 0, 0, 0);
  // Two reasons are held at once. With a plain on/off flag, closing the movie would resume drawing
  // while the script still wants it stopped.
  RENsetNoDraw(NODRAW_SCRIPT, 1);
  RENsetNoDraw(NODRAW_MOVIE, 1);
  RENbuildDrawList();
  EXPECT_EQ(DrawList.count, 0);
  RENsetNoDraw(NODRAW_MOVIE, 0);  // the movie closes: the script's request stays
  RENbuildDrawList();
  EXPECT_EQ(DrawList.count, 0);
  RENsetNoDraw(NODRAW_SCRIPT, 0);
  RENbuildDrawList();
  EXPECT_EQ(DrawList.count, 1);
}

TEST(DirtyRects, ASeventeenthRectangleGrowsTheLast) {
  RENresetDirtyRects();
  // The rectangles are 5 wide and 10 apart, and the last is {150, 0, 155, 5}. Joined with {700,
  // 500, 720, 560} it becomes the bounding box {150, 0, 720, 560}; the earlier ones stay as they
  // were.
  for (int i = 0; i < DIRTY_MAX; ++i) RENaddDirtyRect(SurfRect{i * 10, 0, i * 10 + 5, 5});
  RENaddDirtyRect(SurfRect{700, 500, 720, 560});
  ASSERT_EQ(DirtyRects.count, DIRTY_MAX);
  const SurfRect& last = DirtyRects.rect[DIRTY_MAX - 1];
  EXPECT_EQ((std::vector<int32_t>{last.left, last.top, last.right, last.bottom}),
            (std::vector<int32_t>{150, 0, 720, 560}));
  EXPECT_EQ(DirtyRects.rect[0].right, 5);
}

// Green follows the column and blue the row, so a background restored from the wrong place shows
// up. Pixel (305, 305) has 915 % 256 = 0x93 and 1525 % 256 = 0xF5, giving 0xFF0093F5.
uint32_t Background(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 3 % 256) << 8 | (y * 5 % 256); }

// A background of the whole screen (object 0), a sprite (1), an overlay (2)
// and the save-under that follows it (3).
class Scene : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenDisplay());
    MakePicture(10, 800, 600, Background);
    MakeSolid(11, 20, 20, 0xFF0000FFu);
    MakeSolid(12, 20, 20, 0xFFFF0000u);
    MakeSolid(13, 20, 20, 0);
    MakeSprite(0, 10, 0, 0);
    MakeSprite(1, 11, 100, 100)->order = 1;
    CObj* ovl = MakeSprite(2, 12, 300, 300);
    ovl->overlayType = OVL_OVERLAY;
    // The save-under's surface has the overlay's size, and overlayLink holds the overlay's object
    // number.
    CObj* save = MakeSprite(3, 13, 0, 0);
    save->overlayType = OVL_SAVEUNDER;
    save->overlayLink = 2;
    save->shown = 0;
    FullRedraw = 1;
    // These frames use up the changes made above; the case where nothing changed relies on the
    // next frame presenting nothing.
    for (int i = 0; i < 3; ++i) RenderFrame();
  }
  static void Move(int n, int x, int y) {
    CObj* o = CObjGet(n);
    o->x = x;
    o->y = y;
    o->changed = 1;
  }
};

TEST_F(Scene, WhatAFramePresents) {
  struct Case {
    const char* what;
    std::function<void()> change;
    int presents;
    PlatRect box;
  };
  // The moved overlay covered 300..320 both ways and now covers 310..330 by 304..324, so the box
  // around both is {300, 300, 330, 324}.
  const Case cases[] = {
      {"nothing changed", [] {}, 0, {}},
      {"only the overlay moved: the box of its old and new place", [] { Move(2, 310, 304); }, 1,
       {300, 300, 330, 324}},
      {"a normal object changed: everything is drawn, the whole picture presented", [] { Move(1, 120, 100); }, 1,
       {0, 0, 800, 600}},
      {"a full redraw request", [] { FullRedraw = 1; }, 1, {0, 0, 800, 600}},
      {"drawing suspended by the script", [] { Move(1, 120, 100), RENsetNoDraw(NODRAW_SCRIPT, 1); }, 0, {}},
      {"the overlay hidden: only its old place is restored",
       [] {
         CObjGet(2)->shown = 0;
         CObjGet(2)->changed = 1;
       },
       1,
       {300, 300, 320, 320}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture has already run SetUp once, so the display and window are closed before it is
    // run again to give each case a fresh scene.
    DXGLterm();
    PLATwindowDestroy();
    SetUp();
    const int before = HLwindowPresentCount();
    c.change();
    RenderFrame();
    EXPECT_EQ(HLwindowPresentCount() - before, c.presents);
    // Without a present, the last rectangle would still be the one from SetUp.
    if (c.presents) {
      const PlatRect r = HLwindowLastPresentRect();
      EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                (std::vector<int32_t>{c.box.left, c.box.top, c.box.right, c.box.bottom}));
    }
    // If the script's reason stayed set, the frames of the next SetUp would draw nothing.
    RENsetNoDraw(NODRAW_SCRIPT, 0);
  }
  // After the last case, the overlay's place shows the background again.
  EXPECT_EQ(PxAt(SURF_BACK, 305, 305), Background(305, 305));
  // The back buffer can be right while the screen is stale, when the presented box misses the
  // place, so both are read.
  EXPECT_EQ(HLwindowScreenPixel(305, 305), Background(305, 305));
}

TEST_F(Scene, ANormalChangeRedrawsEveryListedObjectOverTheOverlay) {
  // The overlay stays on top of the redrawn background.
  Move(0, 0, 0);
  RenderFrame();
  EXPECT_EQ(PxAt(SURF_BACK, 305, 305), 0xFFFF0000u);
  EXPECT_EQ(HLwindowScreenPixel(305, 305), 0xFFFF0000u);
  EXPECT_EQ(PxAt(SURF_BACK, 105, 105), 0xFF0000FFu);
}

TEST_F(Scene, AnOverlayMovingOverTheBackgroundLeavesItPixelExact) {
  // The steps cover a move that only touches the old place (310 to 330), one that overlaps it (330
  // to 335), a far jump, a stop across the sprite's corner at (95, 95) and a repeat of the same
  // position.
  const int path[][2] = {{310, 300}, {330, 315}, {335, 318}, {200, 100}, {95, 95}, {95, 95}, {400, 500}};
  for (const auto& [x, y] : path) {
    Move(2, x, y);
    RenderFrame();
  }
  RenderFrame();
  const SurfRect ovl{400, 500, 420, 520};
  for (int y = 0; y < 600; y += 1)
    for (int x = 0; x < 800; x += 1) {
      const bool inOverlay = x >= ovl.left && x < ovl.right && y >= ovl.top && y < ovl.bottom;
      const bool inSprite = x >= 100 && x < 120 && y >= 100 && y < 120;
      // Pixel (105, 105) lay under the overlay at (95, 95) and must be the sprite's blue again.
      const uint32_t want = inOverlay ? 0xFFFF0000u : inSprite ? 0xFF0000FFu : Background(x, y);
      ASSERT_EQ(PxAt(SURF_BACK, x, y), want) << x << "," << y;
      ASSERT_EQ(HLwindowScreenPixel(x, y), want) << x << "," << y;
    }
}

}  // namespace
