// The object drawer holds a movie slot's lock for a blit from the surface
// that identifies the slot's movie, and only for that surface.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "gfx/drawobj.h"
#include "render_fixture.h"
#include "sound/movie.h"
#include "support/movie_fixtures.h"
#include "support/tempdir.h"

namespace {

TEST(DrawMovieLock, ABlitFromAPlayingMoviesSurfaceWaitsForTheSlotsLock) {
  ASSERT_EQ(DXGLcreateSurfNo(SURF_BACK, 800, 600, SURF_HEAP), 1);
  ASSERT_EQ(DXGLcreateSurfNo(5, 64, 32, SURF_HEAP), 1);
  ASSERT_EQ(DXGLcreateSurfNo(6, 64, 32, SURF_HEAP), 1);
  CObj* o = CObjAlloc(7);
  o->source = 5;
  o->srcW = o->srcH = 10;
  o->shown = 1;
  TempDir dir;
  const auto clip = dir.path() / "clip.mpg";
  ASSERT_TRUE(WriteTestClip(clip));
  ASSERT_EQ(MovieOpen(2, clip.c_str(), 0), 1);
  ASSERT_EQ(MovieSetRect(2, 5, 0, 0, -1, -1, 0), 1);
  EXPECT_EQ(MovieFind(5), -1);  // open, not playing
  ASSERT_EQ(MoviePlay(2, -1, -1), 1);
  ASSERT_EQ(MovieFind(5), 2);

  const auto drawWhileHeld = [&](int32_t source) {
    o->source = source;
    MovieLockSlot(2);
    std::atomic<bool> done{false};
    std::thread draw([&] {
      RENdrawObject(SURF_BACK, 7, nullptr);
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const bool finishedWhileHeld = done;
    MovieUnlockSlot(2);
    draw.join();
    return finishedWhileHeld;
  };
  EXPECT_FALSE(drawWhileHeld(5));  // waited for the lock
  EXPECT_TRUE(drawWhileHeld(6));   // another surface takes no lock
  MovieClose(2);
  EXPECT_EQ(MovieFind(5), -1);
  EXPECT_TRUE(drawWhileHeld(5));  // a closed slot is not looked up
}

}  // namespace
