/*
 * Checks the shared table of clip rectangles, where equal rectangles share one index and entry 0
 * is the 800 by 600 screen. The tests add to the table directly, fill it, read it with indices
 * outside the entries in use, and finally go through the script command, which stores the index in
 * an object. They count on starting with the screen as the one entry.
 */
#include "gfx/clip.h"

#include <gtest/gtest.h>

#include "script/args.h"
#include "script/cobj.h"

TEST(ClipTable, ScreenIsEntryZeroAndDuplicatesAreFound) {
  EXPECT_EQ(ClipTableCount, 1);
  SurfRect screen{0, 0, 800, 600};
  EXPECT_EQ(CClipAddRect(&screen), 0);
  EXPECT_EQ(ClipTableCount, 1);
  // b differs from a in the bottom edge alone, so matching has to compare that side too.
  SurfRect a{10, 20, 30, 40}, b{10, 20, 30, 41};
  EXPECT_EQ(CClipAddRect(&a), 1);
  EXPECT_EQ(CClipAddRect(&b), 2);
  EXPECT_EQ(CClipAddRect(&a), 1);
  EXPECT_EQ(ClipTableCount, 3);
  EXPECT_EQ(CClipRect(2)->bottom, 41);
}

TEST(ClipTable, AFullTableGivesMinusOneAndStillFindsItsEntries) {
  for (int i = 1; i < CLIP_ENTRIES; ++i) {
    SurfRect r{i, 0, 100 + i, 100};
    ASSERT_EQ(CClipAddRect(&r), i);
  }
  SurfRect extra{0, 0, 1, 1};
  EXPECT_EQ(CClipAddRect(&extra), -1);
  EXPECT_EQ(ClipTableCount, CLIP_ENTRIES);
  SurfRect known{7, 0, 107, 100};
  EXPECT_EQ(CClipAddRect(&known), 7);
  EXPECT_EQ(CClipAddRect(nullptr), -1);
}

TEST(ClipTable, IndexOutsideTheEntriesInUseGivesTheScreen) {
  SurfRect a{1, 2, 3, 4};
  ASSERT_EQ(CClipAddRect(&a), 1);
  struct Case {
    int32_t index;
    int32_t wantLeft;
  } cases[] = {{0, 0}, {1, 1}, {2, 0}, {15, 0}, {16, 0}, {-1, 0}, {0x7FFFFFFF, 0}, {-0x7FFFFFFF - 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const SurfRect* r = CClipRect(c.index);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->left, c.wantLeft);
    // The added entry has left 1 and the screen has left 0, which tells them apart.
    if (c.wantLeft == 0) {
      EXPECT_EQ(r->right, 800);
    }
  }
}

namespace {
// Runs CClip with its five operands, as the interpreter would.
void RunCClip(int32_t obj, int32_t l, int32_t t, int32_t r, int32_t b) {
  // The operands are pushed in the order object, left, top, right, bottom, and taken back as one
  // block of five.
  for (int32_t v : {obj, l, t, r, b}) VMpushInt(nullptr, v);
  VMargs args = VMtakeArgs(5, 197, 0);
  cmdCClip(&args);
}
}  // namespace

TEST(ClipCommand, SetsTheObjectsClipIndexAndLeavesItWhenTheTableIsFull) {
  ASSERT_NE(CObjAlloc(3), nullptr);
  ASSERT_NE(CObjAlloc(4), nullptr);
  RunCClip(3, 0, 0, 800, 600);
  EXPECT_EQ(CObjGet(3)->clipIndex, 0);
  EXPECT_EQ(ClipTableCount, 1);
  RunCClip(3, 50, 60, 70, 80);
  RunCClip(4, 50, 60, 70, 80);
  EXPECT_EQ(CObjGet(3)->clipIndex, 1);
  EXPECT_EQ(CObjGet(4)->clipIndex, 1);
  RunCClip(900, 1, 1, 2, 2);  // no such object: the rectangle is still entered
  EXPECT_EQ(ClipTableCount, 3);
  for (int i = ClipTableCount; i < CLIP_ENTRIES; ++i) {
    SurfRect r{i, i, 100, 100};
    ASSERT_EQ(CClipAddRect(&r), i);
  }
  // With no room left, the object keeps index 1, the clip it had before.
  RunCClip(4, 9, 9, 99, 99);  // a 17th distinct rectangle
  EXPECT_EQ(CObjGet(4)->clipIndex, 1);
  EXPECT_EQ(ClipTableCount, CLIP_ENTRIES);
  EXPECT_EQ(CClipAdd(4, CClipRect(5)), 5);  // one already there is still found
  EXPECT_EQ(CObjGet(4)->clipIndex, 5);
}
