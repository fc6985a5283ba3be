// Queued loads: the allowance, the lowest numbers first, replacement of a
// waiting request, the pause handshake, and the loader thread serving a
// queue while the main thread draws and loads.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "fs/archive.h"
#include "gfx/imgcache.h"
#include "gfx/imgload.h"
#include "gfx/loader.h"
#include "helpers.h"
#include "support/fs_fixtures.h"
#include "support/pic_bmp.h"
#include "support/pic_png.h"

namespace {

using Px = std::vector<uint32_t>;

std::string Numbered(const char* format, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, i);
  return buf;
}

// Pictures "p0" .. "p<n-1>": PNGs of even index, 32-bit BMPs of odd, each
// of its own size and pattern.
std::vector<Px> WritePictures(FsProgramFolder& dir, int n) {
  std::vector<Px> out;
  for (int i = 0; i < n; ++i) {
    int w = 8 + 3 * i, h = 5 + i;
    Px px = Pattern(w, h, static_cast<uint8_t>(i + 1));
    if (i % 2 == 0) {
      dir.Write(Numbered("Graph/p%d.png", i), PicPngEncode(RgbaDesc(w, h, px)));
    } else {
      PicBmpDesc b{w, h, 32, {}, {}};
      for (uint32_t v : px)
        for (int k = 0; k < 4; ++k) b.rows.push_back(static_cast<uint8_t>(v >> (8 * k)));
      dir.Write(Numbered("Graph/p%d.bmp", i), PicBmpEncode(b));
    }
    out.push_back(px);
  }
  return out;
}

int Queue(int number, int picture) {
  return DXGLloadSurf(number, Numbered("p%d", picture).c_str(), LOAD_QUEUED, LOAD_PRIORITY_DEFAULT);
}

// Steps until no queued load of the numbers is outstanding; false on time-out.
bool StepUntilIdle(const std::vector<int>& numbers) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    DXGLloaderStep();
    bool busy = false;
    for (int n : numbers) busy = busy || DXGLloaderBusy(n);
    if (!busy) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class LoaderTest : public PictureTest {
 protected:
  // Each test starts with the thread mode, nothing queued and no allowance.
  void TearDown() override {
    DXGLloaderShutdown();
    for (int n = 0; n < SURF_COUNT; ++n) DXGLloaderCancel(n);
    DXGLloaderAllow(0);
    DXGLloaderSetStepped(0);
  }
};

}  // namespace

TEST_F(LoaderTest, TheAllowanceServesTheLowestNumbersFirst) {
  FsProgramFolder dir;
  const std::vector<Px> pics = WritePictures(dir, 3);
  DXGLloaderSetStepped(1);
  ASSERT_EQ(DXGLcreateSurfNo(7, 1, 1, 0), 1);
  DXGLfillRect(7, nullptr, 0x77);
  ASSERT_EQ(Queue(7, 2), 1);
  ASSERT_EQ(Queue(3, 0), 1);
  ASSERT_EQ(Queue(5, 1), 1);
  EXPECT_EQ(DXGLloaderPending(), 3);

  // Nothing is served before the script allows it; the old surface stays.
  DXGLloaderStep();
  EXPECT_EQ(DXGLsurf(3), nullptr);
  EXPECT_EQ(SurfPixels(7), Px{0x77});
  EXPECT_EQ(DXGLsurfReady(7), 0);

  DXGLloaderAllow(2);
  DXGLloaderStep();
  EXPECT_EQ(SurfPixels(3), pics[0]);
  EXPECT_EQ(SurfPixels(5), pics[1]);
  EXPECT_EQ(SurfPixels(7), Px{0x77});
  EXPECT_EQ(DXGLloaderPending(), 1);
  EXPECT_EQ(DXGLloaderAllowance(), 0);
  struct Check {
    int number, ready, done;
  } checks[] = {{3, 1, 1}, {5, 1, 1}, {7, 0, 0}, {4, 0, 0}};
  for (const Check& c : checks) {
    EXPECT_EQ(DXGLsurfReady(c.number), c.ready) << c.number;
    EXPECT_EQ(DXGLqueuedDone(c.number), c.done) << c.number;
  }
  EXPECT_EQ(SurfTable[3]->flags & (SURF_QUEUED | SURF_QUEUED_DONE | SURF_QUEUED_FAIL), SURF_QUEUED | SURF_QUEUED_DONE);

  DXGLloaderAllow(-1);  // whatever waits now
  EXPECT_EQ(DXGLloaderAllowance(), 1);
  DXGLloaderStep();
  EXPECT_EQ(SurfPixels(7), pics[2]);
  EXPECT_EQ(DXGLloaderPending(), 0);
  EXPECT_EQ(DXGLsurfReady(7), 1);
}

TEST_F(LoaderTest, ASecondRequestForANumberReplacesTheFirst) {
  FsProgramFolder dir;
  const std::vector<Px> pics = WritePictures(dir, 2);
  DXGLloaderSetStepped(1);
  ASSERT_EQ(Queue(4, 0), 1);
  ASSERT_EQ(Queue(4, 1), 1);
  EXPECT_EQ(DXGLloaderPending(), 1);
  DXGLloaderAllow(-1);
  EXPECT_EQ(DXGLloaderAllowance(), 1);
  DXGLloaderStep();
  EXPECT_EQ(SurfPixels(4), pics[1]);
  EXPECT_EQ(DXGLloaderPending(), 0);
  EXPECT_EQ(DXGLloaderAllowance(), 0);
}

TEST_F(LoaderTest, QueuedLoadsFromTheCacheFinishAtOnceAndFailuresAreMarked) {
  FsProgramFolder dir;
  const std::vector<Px> pics = WritePictures(dir, 1);
  std::vector<uint8_t> broken = PicPngEncode(RgbaDesc(4, 4, Pattern(4, 4, 3)));
  broken[broken.size() - 20] ^= 0x77;
  dir.Write("Graph/broken.png", broken);
  std::vector<uint8_t> lying = PicBmpEncode({2, 2, 24, {}, std::vector<uint8_t>(12, 1)});
  PicPoke32(lying, 10, 5000);
  dir.Write("Graph/lying.bmp", lying);
  DXGLloaderSetStepped(1);
  DXGLinitCache(0, 0, 1 << 20, 0, 1 << 20);

  ASSERT_EQ(DXGLloadSurf(1, "p0", 0, 256), 1);
  ASSERT_EQ(Queue(2, 0), 1);  // cached: made at once
  EXPECT_EQ(DXGLloaderPending(), 0);
  EXPECT_EQ(SurfPixels(2), pics[0]);
  EXPECT_EQ(DXGLqueuedDone(2), 1);

  EXPECT_EQ(DXGLloadSurf(3, "missing", LOAD_QUEUED, 256), 0);  // not found: not queued
  ASSERT_EQ(DXGLloadSurf(4, "broken", LOAD_QUEUED, 256), 1);
  ASSERT_EQ(DXGLloadSurf(5, "lying", LOAD_QUEUED, 256), 1);
  EXPECT_EQ(DXGLloaderPending(), 2);
  DXGLloaderAllow(-1);
  DXGLloaderStep();
  EXPECT_EQ(DXGLloaderPending(), 0);
  // A picture that fails decoding: marked failed, every pixel 0.
  ASSERT_NE(DXGLsurf(4), nullptr);
  EXPECT_EQ(SurfTable[4]->flags & (SURF_QUEUED_DONE | SURF_QUEUED_FAIL), SURF_QUEUED_FAIL);
  EXPECT_EQ(SurfPixels(4), Px(16, 0));
  EXPECT_EQ(DXGLqueuedDone(4), 1);
  // A file that is no picture ends the request without a surface.
  EXPECT_EQ(DXGLsurf(5), nullptr);
  EXPECT_EQ(DXGLloaderBusy(5), 0);
}

TEST_F(LoaderTest, ThePauseHandshakeNestsAndHoldsTheThread) {
  FsProgramFolder dir;
  const std::vector<Px> pics = WritePictures(dir, 1);
  ASSERT_EQ(Queue(9, 0), 1);  // starts the thread; nothing allowed yet
  EXPECT_EQ(DXGLloaderState(), LOADER_RUN);
  DXGLpauseLoader(1);
  EXPECT_EQ(DXGLloaderState(), LOADER_PAUSED);
  DXGLpauseLoader(1);
  DXGLpauseLoader(0);
  EXPECT_EQ(DXGLloaderState(), LOADER_PAUSED);  // the outer pause still holds

  DXGLloaderAllow(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  DXGLloaderStep();
  EXPECT_EQ(DXGLsurf(9), nullptr);
  EXPECT_EQ(DXGLloaderPending(), 1);

  DXGLpauseLoader(0);
  EXPECT_EQ(DXGLloaderState(), LOADER_RUN);
  ASSERT_TRUE(StepUntilIdle({9}));
  EXPECT_EQ(SurfPixels(9), pics[0]);
  EXPECT_EQ(DXGLsurfReady(9), 1);
  EXPECT_EQ(DXGLloaderPending(), 0);
}

TEST_F(LoaderTest, TheThreadServesAQueueWhileTheMainThreadDrawsAndLoads) {
  FsProgramFolder dir;
  constexpr int kPictures = 8, kQueued = 60;
  const std::vector<Px> pics = WritePictures(dir, kPictures);
  // Two more pictures from an archive, one of them scrambled.
  const Px arcA = Pattern(9, 7, 0xAA), arcB = Pattern(4, 11, 0xBB);
  dir.Write("VLMR_AD1.fpk", FpkImage("Graph\\", {{"arca.png", PicPngEncode(RgbaDesc(9, 7, arcA))},
                                                 {"arcb.png", ScrambledImage(PicPngEncode(RgbaDesc(4, 11, arcB))),
                                                  FPK_ENTRY_SCRAMBLED}}));
  ASSERT_EQ(FPKopenGameArchives(), 1);
  ASSERT_EQ(DXGLloadSurf(300, "arca", LOAD_QUEUED, 256), 1);
  ASSERT_EQ(DXGLloadSurf(301, "arcb", LOAD_QUEUED, 256), 1);
  DXGLinitCache(0, 0, 1 << 20, 0, 1 << 20);
  std::vector<int> queued = {300, 301};
  std::vector<int> expect(SURF_COUNT, -1);
  for (int i = 0; i < kQueued; ++i) {
    ASSERT_EQ(Queue(100 + i, i % kPictures), 1);
    queued.push_back(100 + i);
    expect[100 + i] = i % kPictures;
  }
  DXGLloaderAllow(-1);
  uint64_t drawn = 0;
  for (int iter = 0; iter < 200; ++iter) {
    int n = 10 + iter % 10, pic = (iter * 3) % kPictures;
    ASSERT_EQ(DXGLloadSurf(n, Numbered("p%d", pic).c_str(), iter % 3 == 0 ? SURF_HEAP : 0, 256), 1);
    expect[n] = pic;
    if (iter % 20 == 5) {  // queue again into a number the thread may be serving
      int q = 100 + (iter * 7) % kQueued;
      ASSERT_EQ(Queue(q, (iter + 1) % kPictures), 1);
      expect[q] = (iter + 1) % kPictures;
      DXGLloaderAllow(-1);
    }
    DXGLloaderStep();
    for (int k = 0; k < 200; ++k) {  // the renderer reads every surface
      for (uint32_t v : SurfPixels(k)) drawn += v & 1;
    }
  }
  ASSERT_TRUE(StepUntilIdle(queued));
  EXPECT_GT(drawn, 0u);
  for (int n = 0; n < SURF_COUNT; ++n) {
    if (expect[n] < 0) continue;
    EXPECT_EQ(SurfPixels(n), pics[expect[n]]) << n;
  }
  EXPECT_EQ(SurfPixels(300), arcA);
  EXPECT_EQ(SurfPixels(301), arcB);
  EXPECT_EQ(DXGLloaderPending(), 0);
}

TEST_F(LoaderTest, ALaterLoadOfANumberDropsTheRequestStillWaiting) {
  FsProgramFolder dir;
  const std::vector<Px> pics = WritePictures(dir, 3);
  DXGLloaderSetStepped(1);
  DXGLinitCache(0, 0, 1 << 20, 0, 1 << 20);
  ASSERT_EQ(DXGLloadSurf(1, "p1", 0, 256), 1);  // p1 is cached from now on
  ASSERT_EQ(Queue(6, 0), 1);
  ASSERT_EQ(Queue(6, 1), 1);  // from the cache, at once
  ASSERT_EQ(Queue(8, 0), 1);
  ASSERT_EQ(DXGLloadSurf(8, "p2", 0, 256), 1);  // at once
  EXPECT_EQ(DXGLloaderPending(), 0);
  DXGLloaderAllow(5);
  DXGLloaderStep();
  EXPECT_EQ(SurfPixels(6), pics[1]);
  EXPECT_EQ(SurfPixels(8), pics[2]);
}
