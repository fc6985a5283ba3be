/*
 * Plays short generated clips and checks picture, position and sound against the headless clock.
 * The fixture opens audio with capture and writes a 64 x 48 clip whose colour changes with time. A
 * test opens the clip, runs it and advances the clock, then either composes the movie into its own
 * pixels or draws it as a layer over a larger picture. The colour found is compared with the one
 * the clip should have at that moment, with a margin because the coding is lossy. The switch for
 * player threads is global, so the layer test turns it off again at its end.
 */
#include "platform/movie.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <vector>

#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_audio.h"
#include "support/movie_fixtures.h"
#include "support/tempdir.h"

namespace {

constexpr int64_t kMs = MOVIE_UNITS_PER_SECOND / 1000;

class Movie : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PLATaudioOpen(), 1);
    HLaudioSetCapture(true);
    clip = dir.path() / "clip.mpg";
    ASSERT_TRUE(WriteTestClip(clip));
  }
  void TearDown() override { PLATaudioClose(); }
  // The composite of a movie over a black 64 x 48 picture.
  std::vector<uint32_t> Compose(uint32_t m) {
    // Starts from opaque black, so an area that no stream covers stays black. The row pitch is
    // passed in bytes, four to a pixel.
    std::vector<uint32_t> px(64 * 48, 0xFF000000u);
    EXPECT_EQ(PLATmovieCompose(m, px.data(), 64, 48, 64 * 4, 0, 0, 64, 48), 1);
    return px;
  }
  TempDir dir;
  std::filesystem::path clip;
};

// Colours within the codec's error.
void ExpectColour(uint32_t pixel, uint32_t rgb, const char* where) {
  // Compares the three colour channels one by one, each within 24 of 255, and ignores the top
  // byte.
  for (int shift : {0, 8, 16}) {
    const int got = static_cast<int>((pixel >> shift) & 0xFF), want = static_cast<int>((rgb >> shift) & 0xFF);
    EXPECT_NEAR(got, want, 24) << where << std::hex << " pixel " << pixel << " want " << rgb;
  }
}

TEST_F(Movie, OpensPlayableFilesOnlyAndReportsTheNativeSize) {
  const uint32_t m = PLATmovieOpen(clip.string());
  ASSERT_NE(m, 0u);
  int w = 0, h = 0;
  ASSERT_EQ(PLATmovieSize(m, &w, &h), 1);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  int64_t d = 0;
  ASSERT_EQ(PLATmovieDuration(m, &d), 1);
  EXPECT_NEAR(static_cast<double>(d), 1600.0 * kMs, 80.0 * kMs);
  PLATmovieClose(m);
  // A closed handle is refused by later calls.
  EXPECT_EQ(PLATmovieSize(m, &w, &h), 0);

  EXPECT_EQ(PLATmovieOpen((dir.path() / "missing.mpg").string()), 0u);
  EXPECT_EQ(PLATmovieOpen(dir.Write("text.mpg", "not a movie at all, just words").string()), 0u);
  const std::vector<unsigned char> noise(4096, 0x47);
  EXPECT_EQ(PLATmovieOpenMemory(noise.data(), noise.size()), 0u);
}

TEST_F(Movie, PicturesAndSoundFollowTheClock) {
  const uint32_t m = PLATmovieOpen(clip.string());
  ASSERT_NE(m, 0u);
  // The first picture is ready as soon as the movie is open, before it runs and without a clock
  // step.
  ExpectColour(Compose(m)[0], kClipColours[0], "before play");
  ASSERT_EQ(PLATmovieRun(m), 1);
  // Taken after the start but before the clock moves, so sample offsets from here count from the
  // start of play.
  const size_t captureStart = HLaudioCaptured().size();
  for (int64_t at : {100, 500, 900, 1300}) {
    // The first step is 100 ms and the others 400, which brings the clock to each listed time in
    // turn.
    HLadvanceClock(at == 100 ? 100 : 400);
    int64_t pos = 0;
    ASSERT_EQ(PLATmovieGetPos(m, &pos), 1);
    EXPECT_NEAR(static_cast<double>(pos), static_cast<double>(at * kMs), 2.0 * kMs);
    ExpectColour(Compose(m)[64 * 24 + 32], TestClipColourAt(at), "playing");
    EXPECT_EQ(PLATmoviePollComplete(m), 0);
  }
  // The tone: peaks near the encoded amplitude once the codec has started.
  const auto& cap = HLaudioCaptured();
  int peak = 0;
  // Skips 4410 stereo frames, the first 100 ms, where the decoded tone may not have reached its
  // level yet.
  for (size_t i = captureStart + 2 * 4410; i < cap.size(); ++i) peak = std::max(peak, std::abs(int{cap[i]}));
  EXPECT_GT(peak, 6000);
  EXPECT_LT(peak, 10000);
  PLATmovieClose(m);
}

TEST_F(Movie, PauseHoldsSeekJumpsAndTheEndIsReportedOnce) {
  const uint32_t m = PLATmovieOpen(clip.string());
  ASSERT_NE(m, 0u);
  PLATmovieRun(m);
  HLadvanceClock(300);
  ASSERT_EQ(PLATmoviePause(m), 1);
  int64_t held = 0, pos = 0;
  PLATmovieGetPos(m, &held);
  HLadvanceClock(500);
  PLATmovieGetPos(m, &pos);
  // The clock moved on by 500 ms, yet the position must be exactly the same, not merely close.
  EXPECT_EQ(pos, held);
  ExpectColour(Compose(m)[0], TestClipColourAt(300), "paused");

  // The movie is still paused: a seek alone must set the exact position and change the composed
  // picture, forwards and backwards.
  ASSERT_EQ(PLATmovieSetPos(m, 1000 * kMs), 1);
  PLATmovieGetPos(m, &pos);
  EXPECT_EQ(pos, 1000 * kMs);
  ExpectColour(Compose(m)[0], TestClipColourAt(1000), "after a seek forward");
  PLATmovieSetPos(m, 100 * kMs);
  ExpectColour(Compose(m)[0], TestClipColourAt(100), "after a seek back");

  PLATmovieRun(m);
  // Play resumes at 100 ms, so this step reaches 1100 and the next 1800, past the end at about
  // 1600. Polling then reports the end once and clears the report.
  HLadvanceClock(1000);
  EXPECT_EQ(PLATmoviePollComplete(m), 0);
  HLadvanceClock(700);
  EXPECT_EQ(PLATmoviePollComplete(m), 1);
  EXPECT_EQ(PLATmoviePollComplete(m), 0);
  ExpectColour(Compose(m)[0], kClipColours[3], "last frame held");
  // Seeking back makes the end reportable again. There is no second run call, so the movie must
  // still be running after its end.
  PLATmovieSetPos(m, 0);
  HLadvanceClock(1700);
  EXPECT_EQ(PLATmoviePollComplete(m), 1);
  PLATmovieClose(m);
}

TEST_F(Movie, FurtherStreamsMixInTheirRectanglesWithTheirAlpha) {
  const std::filesystem::path other = dir.path() / "other.mpg";
  ASSERT_TRUE(WriteTestClip(other, 60));
  const uint32_t m = PLATmovieOpen(clip.string());
  ASSERT_NE(m, 0u);
  // Rectangles are fractions of the picture, given as left, top, right, bottom. This one covers
  // columns 32 to 63, and the next the lower left quarter, columns 0 to 31 and rows 24 to 47.
  const float right[4] = {0.5f, 0.f, 1.f, 1.f};
  const float bottom[4] = {0.f, 0.5f, 0.5f, 1.f};
  ASSERT_EQ(PLATmovieAddStream(m, other.string(), right, 0.5f), 1);
  // An alpha that is not a number, or is above 1, doesn't stop a stream from being added.
  ASSERT_EQ(PLATmovieAddStream(m, other.string(), bottom, NAN), 1);
  ASSERT_EQ(PLATmovieAddStream(m, other.string(), bottom, 7.f), 1);
  // Stream 0 counts towards the limit of four, so a fourth extra stream is refused.
  EXPECT_EQ(PLATmovieAddStream(m, other.string(), bottom, 1.f), 0);
  EXPECT_EQ(PLATmovieStreamCount(m), 4);
  EXPECT_EQ(PLATmovieAddStream(m, (dir.path() / "none.mpg").string(), bottom, 1.f), 0);

  // Both clips show red at the start: the left top is red, the bottom left
  // too; set stream 0 ahead so its colour differs from the others'.
  PLATmovieSetPos(m, 500 * kMs);  // green in every stream
  auto px = Compose(m);
  ExpectColour(px[64 * 10 + 10], 0x00FF00, "stream 0 alone");
  ExpectColour(px[64 * 40 + 10], 0x00FF00, "bottom stream");
  ExpectColour(px[64 * 10 + 50], 0x00FF00, "half alpha over the same colour");

  // The complete report waits for the longest stream.
  PLATmovieRun(m);
  // From the seek at 500 ms this reaches 1800, past the end of stream 0 but not of the longer
  // clip. The next step reaches 2600, past both.
  HLadvanceClock(1300);
  EXPECT_EQ(PLATmoviePollComplete(m), 0);
  HLadvanceClock(800);
  EXPECT_EQ(PLATmoviePollComplete(m), 1);
  PLATmovieClose(m);
}

TEST_F(Movie, HalfAlphaBlendsOverStreamZero) {
  const std::filesystem::path black = dir.path() / "black.mpg";
  MovieClipDesc desc;
  desc.frames = 5;
  desc.colourAt = [](int, void*) -> uint32_t { return 0x000000; };
  ASSERT_EQ(PLATmovieWriteClip(black.string(), desc), 1);
  const uint32_t m = PLATmovieOpen(black.string());
  ASSERT_NE(m, 0u);
  const float right[4] = {0.5f, 0.f, 1.f, 1.f};
  // The added clip starts red, so half of 0xFF over black gives about 0x80 in the red channel.
  ASSERT_EQ(PLATmovieAddStream(m, clip.string(), right, 0.5f), 1);
  auto px = Compose(m);
  ExpectColour(px[64 * 10 + 10], 0x000000, "stream 0");
  ExpectColour(px[64 * 10 + 50], 0x800000, "red at half alpha over black");
  PLATmovieClose(m);
}

// The layer over the window's picture: drawn where it lies (clipped), on
// demand without player threads, and by a player thread with them, while
// the caller goes on using the movie.
TEST_F(Movie, LayersShowOverThePictureOnDemandAndFromPlayerThreads) {
  for (bool threads : {false, true}) {
    SCOPED_TRACE(threads ? "player threads" : "on demand");
    PLATmovieUseThreads(threads ? 1 : 0);
    const uint32_t m = PLATmovieOpen(clip.string());
    ASSERT_NE(m, 0u);
    EXPECT_EQ(PLATmovieAnyVisible(), 0);
    // The layer starts at (80, 60) and is 32 x 24, so it hangs over the right and bottom edges of
    // the 100 x 80 picture. Only columns 80 to 99 and rows 60 to 79 can show.
    ASSERT_EQ(PLATmovieSetOutput(m, 80, 60, 32, 24, 1), 1);
    EXPECT_EQ(PLATmovieAnyVisible(), 1);
    EXPECT_EQ(PLATmovieLayersChanged(), 1);
    PLATmovieRun(m);
    std::vector<uint32_t> pic(100 * 80, 0xFF000000u);
    const auto due = [&](int ms) {
      // A player thread catches up with the clock on its own.
      for (int tries = 0; tries < 400; ++tries) {
        // Cleared on each try so that the colour found comes from this draw and not an earlier
        // one.
        std::fill(pic.begin(), pic.end(), 0xFF000000u);
        PLATmovieDrawLayers(pic.data(), 100, 80, 400);
        int64_t pos = 0;
        PLATmovieGetPos(m, &pos);  // the caller keeps using the movie meanwhile
        const uint32_t want = TestClipColourAt(ms), got = pic[100 * 70 + 90];
        bool near = true;
        for (int shift : {0, 8, 16})
          near = near && std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) < 24;
        if (near) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    };
    for (int ms : {100, 500, 900}) {
      HLadvanceClock(ms == 100 ? 100 : 400);
      due(ms);
      ExpectColour(pic[100 * 70 + 90], TestClipColourAt(ms), "inside");
      // One row above the layer, then one column to its left: both must keep the black background.
      EXPECT_EQ(pic[100 * 59 + 90], 0xFF000000u) << "above";
      EXPECT_EQ(pic[100 * 70 + 79], 0xFF000000u) << "left";
    }
    if (threads) {
      EXPECT_EQ(PLATmovieLayersChanged(), 1);
    }
    PLATmovieSetOutput(m, 80, 60, 32, 24, 0);
    EXPECT_EQ(PLATmovieAnyVisible(), 0);
    std::fill(pic.begin(), pic.end(), 0xFF000000u);
    // With its output hidden, the movie draws nothing: the call returns 0 and the cleared picture
    // stays black.
    EXPECT_EQ(PLATmovieDrawLayers(pic.data(), 100, 80, 400), 0);
    EXPECT_EQ(pic[100 * 70 + 90], 0xFF000000u);
    PLATmovieClose(m);
    PLATmovieLayersChanged();
  }
  PLATmovieUseThreads(0);
}

}  // namespace
