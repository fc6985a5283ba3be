// The image cache: the budget, ageing, eviction order, and the full path as
// the key.
#include <gtest/gtest.h>

#include <string>

#include "gfx/imgcache.h"
#include "gfx/surface.h"
#include "helpers.h"
#include "platform/headless/hl_memory.h"

namespace {

constexpr int32_t MB = 1 << 20;

// A 4x4 surface (64 bytes) in the number, its pixels all `fill`.
void Picture(int number, uint32_t fill, int side = 4) {
  ASSERT_EQ(DXGLcreateSurfNo(number, side, side, SURF_HEAP), 1);
  DXGLfillRect(number, nullptr, fill);
}

std::vector<int32_t> Ages() {
  std::vector<int32_t> out;
  for (const ImageCacheEntry& e : ImageCache.entries)
    if (e.copy) out.push_back(e.age);
  return out;
}

class CacheTest : public PictureTest {};

}  // namespace

TEST_F(CacheTest, BudgetFollowsFreeMemoryWithinTheScriptsBounds) {
  struct Case {
    uint64_t physical, virt;
    int32_t p1, p2, p3, p5;
    int32_t budget;
  } cases[] = {
      {512ull * MB, 2048ull * MB, 10, 0, 0, 64 * MB, 53687091},  // 10 % of 512 MB
      {512ull * MB, 2048ull * MB, 10, 0, 0, 16 * MB, 16 * MB},   // held at the greatest
      {512ull * MB, 2048ull * MB, 10, 0, 0, 0, 0},               // greatest 0: cache off
      {512ull * MB, 2048ull * MB, 10, 5, 0, 512 * MB, 107374182},  // 5 % of virtual is more
      {512ull * MB, 2048ull * MB, 1, 0, 8 * MB, 64 * MB, 8 * MB},  // at least the least
      {512ull * MB, 2048ull * MB, 0, 0, 0, 64 * MB, 0},
      // A negative greatest budget compares as a huge unsigned value; the
      // result beyond 31 bits is held at the largest budget.
      {4096ull * MB, 2048ull * MB, 100, 0, 0, -1, INT32_MAX},
      {512ull * MB, 2048ull * MB, -10, 0, 1000, 64 * MB, 64 * MB},  // negative percent: huge, then the greatest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p1 << " " << c.p2 << " " << c.p3 << " " << c.p5);
    HLsetMemoryStatus(c.physical, c.virt);
    EXPECT_EQ(DXGLinitCache(c.p1, c.p2, c.p3, 77, c.p5), 1);
    EXPECT_EQ(ImageCache.budget, c.budget);
    EXPECT_EQ(ImageCache.p4, 77);
  }
}

TEST_F(CacheTest, AgeingAndEvictionFollowTheOldestFirst) {
  DXGLinitCache(0, 0, 200, 0, 200);  // room for three 64-byte pictures
  Picture(1, 0xA), Picture(2, 0xB), Picture(3, 0xC), Picture(4, 0xD);
  EXPECT_EQ(DXGLaddCache(1, 256, "A"), 0);
  EXPECT_EQ(DXGLaddCache(2, 256, "B"), 1);
  EXPECT_EQ(DXGLaddCache(3, 256, "C"), 2);
  EXPECT_EQ(Ages(), (std::vector<int32_t>{512, 256, 0}));
  EXPECT_EQ(ImageCache.totalBytes, 192);

  // A is used again: it becomes the youngest.
  Picture(9, 0);
  EXPECT_EQ(DXGLcopyFromCache(9, DXGLfindCache("a"), 256), 1);
  EXPECT_EQ(SurfPixels(9), std::vector<uint32_t>(16, 0xA));
  EXPECT_EQ(Ages(), (std::vector<int32_t>{0, 512, 256}));

  // A fourth picture needs room: B, the oldest, goes; D takes the first
  // free entry.
  EXPECT_EQ(DXGLaddCache(4, 256, "D"), 3);
  EXPECT_EQ(DXGLfindCache("B"), -1);
  EXPECT_EQ(DXGLfindCache("C"), 2);
  EXPECT_EQ(ImageCache.totalBytes, 192);

  // A picture kept with increment 0 does not age while the others do.
  EXPECT_EQ(DXGLcopyFromCache(9, 0, 0), 1);
  DXGLtouchCache(2, 256);
  DXGLtouchCache(3, 256);
  EXPECT_EQ(ImageCache.entries[0].age, 0);
  // Used again with priority -1: its increment is -1 and its age stays 0.
  EXPECT_EQ(DXGLcopyFromCache(9, 3, -1), 1);
  DXGLtouchCache(2, 256);
  EXPECT_EQ(ImageCache.entries[3].age, 0);
  EXPECT_EQ(ImageCache.entries[3].increment, -1);
  // Equal ages (all 0) evict the lowest index; the new picture takes the
  // first entry that was free.
  DXGLinitCache(0, 0, 200, 0, 200);
  EXPECT_EQ(DXGLaddCache(1, 0, "A"), 0);
  EXPECT_EQ(DXGLaddCache(2, 0, "B"), 1);
  EXPECT_EQ(DXGLaddCache(3, 0, "C"), 2);
  EXPECT_EQ(DXGLaddCache(4, 0, "D"), 3);
  EXPECT_EQ(DXGLfindCache("A"), -1);
  EXPECT_EQ(DXGLfindCache("B"), 1);
}

TEST_F(CacheTest, WhatDoesNotFitIsNotCached) {
  DXGLinitCache(0, 0, 192, 0, 192);
  Picture(1, 1), Picture(2, 2), Picture(3, 3);
  EXPECT_EQ(DXGLaddCache(1, 256, "A"), 0);
  EXPECT_EQ(DXGLaddCache(2, 256, "B"), 1);
  // Exactly the room left (128 + 64 = 192) does not fit: A is evicted first.
  EXPECT_EQ(DXGLaddCache(3, 256, "C"), 2);
  EXPECT_EQ(DXGLfindCache("A"), -1);
  EXPECT_EQ(ImageCache.totalBytes, 128);
  // Larger than the budget: everything is evicted and nothing cached.
  Picture(4, 4, 8);
  EXPECT_EQ(DXGLaddCache(4, 256, "Big"), -1);
  EXPECT_EQ(ImageCache.totalBytes, 0);
  EXPECT_TRUE(Ages().empty());
  // Negative increment, empty number, no budget.
  EXPECT_EQ(DXGLaddCache(1, -1, "A"), -1);
  EXPECT_EQ(DXGLaddCache(500, 256, "None"), -1);
  DXGLinitCache(0, 0, 0, 0, 0);
  EXPECT_EQ(DXGLaddCache(1, 256, "A"), -1);
  EXPECT_EQ(DXGLcopyFromCache(1, 0, 256), 0);
  EXPECT_EQ(DXGLdropCache(0), 0);
}

TEST_F(CacheTest, KeysOnTheWholePathAndClearingKeepsSettings) {
  DXGLinitCache(0, 0, 1000, 4, 1000);
  Picture(1, 0x11), Picture(2, 0x22);
  const std::string longA = "Graph\\event\\chapter_three\\scene_twelve_evening_a.png";
  const std::string longB = "Graph\\event\\chapter_three\\scene_twelve_evening_b.png";
  ASSERT_EQ(longA.substr(0, 31), longB.substr(0, 31));
  EXPECT_EQ(DXGLaddCache(1, 5, longA.c_str()), 0);
  EXPECT_EQ(DXGLaddCache(2, 7, longB.c_str()), 1);
  EXPECT_EQ(DXGLfindCache(longB.c_str()), 1);
  EXPECT_EQ(DXGLfindCache("GRAPH\\EVENT\\CHAPTER_THREE\\SCENE_TWELVE_EVENING_A.PNG"), 0);
  EXPECT_EQ(DXGLfindCache(longA.substr(0, 31).c_str()), -1);

  EXPECT_EQ(DXGLclearCache(), 1);
  EXPECT_EQ(DXGLfindCache(longA.c_str()), -1);
  EXPECT_EQ(ImageCache.totalBytes, 0);
  EXPECT_EQ(ImageCache.entries[0].increment, 5);
  EXPECT_EQ(ImageCache.entries[1].increment, 7);
  EXPECT_EQ(ImageCache.p3, 1000);
  EXPECT_EQ(ImageCache.p4, 4);
  EXPECT_EQ(ImageCache.budget, 1000);
}

TEST_F(CacheTest, CopiesLineUpRowsOfDifferentPitches) {
  DXGLinitCache(0, 0, 10000, 0, 10000);
  ASSERT_EQ(DXGLcreateSurfNo(1, 5, 3, SURF_ASK_DEVICE), 1);  // rows padded beyond 20 bytes
  SurfRec* dev = SurfTable[1];
  uint8_t* p = DXGLlockSurf(dev, 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      uint32_t v = static_cast<uint32_t>(y * 16 + x);
      std::memcpy(p + y * dev->pitch + x * 4, &v, 4);
    }
  DXGLlockSurf(dev, 0);
  ASSERT_NE(dev->pitch, 20);
  int e = DXGLaddCache(1, 256, "dev");
  ASSERT_GE(e, 0);
  ASSERT_EQ(DXGLcreateSurfNo(2, 5, 3, SURF_HEAP), 1);
  ASSERT_EQ(DXGLcopyFromCache(2, e, 256), 1);
  EXPECT_EQ(SurfPixels(2), SurfPixels(1));
}
