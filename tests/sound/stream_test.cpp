// Ogg streams through the decode thread and the stream sink, in the
// headless mix: captures hold the loops sample for sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/headless/headless.h"
#include "platform/headless/hl_audio.h"
#include "sound/bgm.h"
#include "sound/channel.h"
#include "sound/ogg.h"
#include "sound/ogg_decoder.h"
#include "sound/stream.h"
#include "sound/sound.h"
#include "support/fs_fixtures.h"
#include "support/ogg_fixtures.h"

namespace {

class Streams : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = OggEncode(OggTones(40000, 2, 44100), 2, 44100);
    game_.Write("Sound/song.ogg", file_);
    int64_t total = 0;
    bare_ = OggBareDecode(file_, &total);
    ASSERT_EQ(total, 40000);
    ASSERT_EQ(DSLcreate(0x800), 1);
    ASSERT_EQ(OGGsysInit(), 1);
  }
  void TearDown() override {
    OGGsysTerm();
    DSLrelease();
  }
  // Streams the song on channel 0 with the loop points for `ms` of output.
  std::vector<int16_t> Stream(int loopStart, int loopEnd, uint64_t ms) {
    EXPECT_EQ(OGGchOpen(0, "Sound\\song.ogg"), 1);
    HLaudioSetCapture(true);
    EXPECT_EQ(OGGchPlay(0, "Sound\\song.ogg", loopStart, loopEnd, 100, 100), 1);
    HLadvanceClock(ms);
    return HLaudioCaptured();
  }
  // Expects output frame n to be source frame src(n) (-1: silence).
  template <typename Src>
  void Expect(const std::vector<int16_t>& out, size_t frames, Src src) {
    for (size_t n = 0; n < frames; ++n) {
      const int64_t s = src(static_cast<int64_t>(n));
      const int16_t l = s < 0 ? 0 : bare_[2 * s], r = s < 0 ? 0 : bare_[2 * s + 1];
      ASSERT_EQ(out.at(2 * n), l) << "frame " << n;
      ASSERT_EQ(out.at(2 * n + 1), r) << "frame " << n;
    }
  }
  FsProgramFolder game_;
  std::vector<uint8_t> file_;
  std::vector<int16_t> bare_;
};

TEST_F(Streams, ALoopRepeatsItsRegionSampleForSample) {
  const auto out = Stream(10000, 30000, 3000);
  Expect(out, 44100 * 3, [](int64_t n) { return n < 30000 ? n : 10000 + (n - 30000) % 20000; });
  EXPECT_GE(OGGchGetPos(0), 0);
}

TEST_F(Streams, WithoutALoopTheStreamPlaysOnceThenSilence) {
  const auto out = Stream(-1, -1, 3000);
  Expect(out, 44100 * 3, [](int64_t n) { return n < 40000 ? n : -1; });
  EXPECT_EQ(OGGchGetPos(0), -1);  // ended
}

TEST_F(Streams, LoopPointsAreCheckedAndCapped) {
  struct Case {
    int start, end;
    int64_t (*src)(int64_t);
  } cases[] = {
      // An end past the length is the length.
      {5000, 900000, [](int64_t n) { return n < 40000 ? n : 5000 + (n - 40000) % 35000; }},
      // An end before the start is raised to it: a loop of no length ends there.
      {20000, 100, [](int64_t n) { return n < 20000 ? n : -1; }},
      // Loop start -1 with an end: once, to that end.
      {-1, 25000, [](int64_t n) { return n < 25000 ? n : -1; }},
  };
  for (const Case& c : cases) {
    const auto out = Stream(c.start, c.end, 2000);
    Expect(out, 44100 * 2, c.src);
    OGGchStop(0);
  }
}

// The threads of this process.
size_t Threads() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The thread count once it has held for 50 ms (at most 5 s): a thread that
// was told to end may take a while to leave on a loaded machine.
size_t SettledThreads() {
  size_t n = Threads();
  int held = 0;
  for (int i = 0; i < 500 && held < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const size_t now = Threads();
    held = now == n ? held + 1 : 0;
    n = now;
  }
  return n;
}

// Sequences that must neither hang nor leave a thread behind.
TEST_F(Streams, NoSequenceHangs) {
  OGGsysTerm();
  DSLrelease();
  const size_t before = SettledThreads();
  ASSERT_EQ(DSLcreate(0x800), 1);
  ASSERT_EQ(OGGsysInit(), 1);
  // Stop while the decoder waits for a free segment (the stream is far ahead).
  ASSERT_EQ(OGGchOpen(1, "Sound\\song.ogg"), 1);
  ASSERT_EQ(OGGchPlay(1, "Sound\\song.ogg", 0, -1, 100, 100), 1);
  HLadvanceClock(50);
  EXPECT_EQ(OGGchStop(1), 1);
  EXPECT_EQ(OGGchGetPos(1), -1);
  // Played again after it ended: the file plays once per open.
  ASSERT_EQ(OGGchOpen(2, "Sound\\song.ogg"), 1);
  ASSERT_EQ(OGGchPlay(2, "Sound\\song.ogg", -1, -1, 100, 100), 1);
  HLadvanceClock(3000);
  EXPECT_EQ(OGGchPlay(2, "Sound\\song.ogg", -1, -1, 100, 100), 0);
  // Opened twice: the first stream stops.
  ASSERT_EQ(OGGchOpen(3, "Sound\\song.ogg"), 1);
  ASSERT_EQ(OGGchPlay(3, "Sound\\song.ogg", 0, -1, 100, 100), 1);
  ASSERT_EQ(OGGchOpen(3, "Sound\\song.ogg"), 1);
  ASSERT_EQ(OGGchPlay(3, "Sound\\song.ogg", 0, -1, 100, 100), 1);
  HLadvanceClock(100);
  // A stream that yields no samples fails to play and does not wait.
  game_.Write("Sound/empty.ogg", OggEncode({}, 2, 44100));
  if (OGGchOpen(4, "Sound\\empty.ogg")) {
    EXPECT_EQ(OGGchPlay(4, "Sound\\empty.ogg", -1, -1, 100, 100), 0);
  }
  // Music streamed, then a WAV played on its channel.
  EXPECT_EQ(BgmPlay("song", 5, 0, -1, 100, 100), 4);
  HLadvanceClock(100);
  EXPECT_GE(OGGchGetPos(5), 0);
  EXPECT_EQ(BgmStop(0), 4);
  EXPECT_EQ(OGGchGetPos(5), -1);
  OGGsysTerm();
  DSLrelease();
  HLadvanceClock(100);
  EXPECT_EQ(SettledThreads(), before);
  ASSERT_EQ(DSLcreate(0x800), 1);
  ASSERT_EQ(OGGsysInit(), 1);
}

}  // namespace

namespace {
std::vector<std::pair<int, int32_t>> gEvents;
void Note(int event, int32_t value, intptr_t) { gEvents.emplace_back(event, value); }
}  // namespace

TEST_F(Streams, PauseResumeSeekAndTheirEvents) {
  gEvents.clear();
  OggDecoder* d = OGGcreate();
  ASSERT_NE(d, nullptr);
  DSStream sink;
  sink.channel = 6;
  EXPECT_EQ(d->Pause(), 1);  // stopped: nothing to send
  EXPECT_EQ(d->Tell(), -1);
  EXPECT_EQ(d->Seek(100), 0);
  ASSERT_EQ(d->SetSink(&sink), 1);
  ASSERT_EQ(d->SetCallback(Note, 0), 1);
  ASSERT_EQ(d->Open("Sound\\song.ogg"), 1);
  EXPECT_EQ(d->Open("Sound\\song.ogg"), 0);  // one file at a time
  d->SetLoopStart(0);
  d->SetLoopEnd(-1);
  ASSERT_EQ(d->Start(), 1);
  sink.WaitPlaying(d->ended);
  EXPECT_EQ(d->Resume(), 1);  // playing: nothing to send
  HLadvanceClock(100);
  EXPECT_EQ(d->Pause(), 1);
  EXPECT_EQ(d->GetState(), 2);
  EXPECT_GE(d->Tell(), 0);
  EXPECT_EQ(d->Resume(), 1);
  EXPECT_EQ(d->GetState(), 1);
  EXPECT_EQ(d->Seek(20000), 1);
  HLadvanceClock(50);
  EXPECT_EQ(d->SetLoopStart(5000), 1);  // while playing, through the thread
  EXPECT_EQ(d->Stop(), 1);
  EXPECT_EQ(d->GetState(), 0);
  ASSERT_GE(gEvents.size(), 3u);
  EXPECT_EQ(gEvents.front(), (std::pair<int, int32_t>{2, 0}));
  EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), std::pair<int, int32_t>{2, 20000}), gEvents.end());
  EXPECT_EQ(gEvents.back(), (std::pair<int, int32_t>{2, 0}));
  OGGdestroy(d);
}
