// The channel layer on the headless device: captures of the mixed output
// show, frame by frame, which source frame each output frame played.
#include "sound/channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/headless/headless.h"
#include "platform/headless/hl_audio.h"
#include "sound/sound.h"
#include "support/fs_fixtures.h"
#include "support/wav_fixtures.h"

namespace {

// Plays a WAV whose samples count its frames through the DSL channel calls on a headless device,
// so that each captured output sample tells which source frame was heard. A test loads a channel,
// sets its loop points, starts the capture before the play so that both count from frame 0, and
// then moves the clock by hand in milliseconds. The fixture opens the device before each test and
// releases it after; the device failure test does without it.
class Channels : public ::testing::Test {
 protected:
  void SetUp() override {
    // 88200 frames at 44100 Hz last two seconds; the left sample is the frame number modulo 30000,
    // which fits 16 bits.
    game_.Write("Sound/count.wav", WavFile16(WavCountingFrames(88200), 2, 44100));
    ASSERT_EQ(DSLcreate(0x800), 1);
  }
  void TearDown() override { DSLrelease(); }
  // The left sample of output frame n since the capture began.
  int Left(size_t n) { return HLaudioCaptured().at(2 * n); }
  FsProgramFolder game_;
};

TEST_F(Channels, LoopsAreExactForThreeSeconds) {
  struct Case {
    int32_t loopStart, loopEnd;
  } cases[] = {{1000, 44100}, {0, 44100}, {0, 0}, {500, 200000}};
  for (const Case& c : cases) {
    ASSERT_EQ(DSLloadTable(3, "Sound\\count.wav"), 1);
    DSLsetLoopPoints(3, c.loopStart, c.loopEnd);
    DSLsetVolume(3, 100);
    HLaudioSetCapture(true);
    ASSERT_EQ(DSLplay(3, 1), 1);
    HLadvanceClock(3000);
    const int32_t end = c.loopEnd > 0 ? std::min(c.loopEnd, 88200) : 88200;
    const int32_t start = c.loopEnd > 0 ? c.loopStart : 0;
    for (int n = 0; n < 132300; ++n) {
      // With loop 1000-44100, output frame 44100 plays source frame 1000 and, 43100 frames later,
      // frame 87200 plays 1000 again. An end past the file is cut to 88200, and an end of 0 loops
      // the whole file.
      const int src = n < end ? n : start + (n - end) % (end - start);
      ASSERT_EQ(Left(n), src % 30000) << "loop " << c.loopStart << "-" << c.loopEnd << " frame " << n;
    }
    // The monitor's running position follows the cursor across the jumps.
    const SoundChannel rec = DSLchannel(3);
    // 360 frames are about 8 ms at 44100 Hz.
    EXPECT_LE(std::abs(rec.runningPos - DSLgetPos(3)), 360) << c.loopStart << "-" << c.loopEnd;
    DSLstop(3);
  }
}

TEST_F(Channels, AOneShotEndsAndReplaysFromItsStart) {
  ASSERT_EQ(DSLloadTable(0, "Sound\\count.wav"), 1);
  DSLsetLoopPoints(0, -1, -1);
  HLaudioSetCapture(true);
  ASSERT_EQ(DSLplay(0, 0), 1);
  HLadvanceClock(1000);
  EXPECT_GT(DSLgetPos(0), 44000);
  HLadvanceClock(1500);
  EXPECT_EQ(DSLgetPos(0), -1);
  EXPECT_NE(DSLchannel(0).flags & SND_PLAYING, 0u);  // the layer's own mark stays
  uint32_t status = 1;
  // This query notices the end and clears the playing mark, so the check that the mark is still
  // set has to come before it.
  EXPECT_EQ(DSLgetStatus(0, &status), 1);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(DSLchannel(0).flags & SND_PLAYING, 0u);
  EXPECT_EQ(Left(88199), 88199 % 30000);
  EXPECT_EQ(Left(88200), 0);
  const size_t again = HLaudioCaptured().size() / 2;
  ASSERT_EQ(DSLplay(0, 0), 1);
  HLadvanceClock(100);
  // Frame 1 is checked because frame 0 is a sample of 0, the same as silence.
  EXPECT_EQ(Left(again + 1), 1);
  EXPECT_EQ(Left(again + 4000), 4000);
}

TEST_F(Channels, VolumePanAndStopEdges) {
  ASSERT_EQ(DSLloadTable(1, "Sound\\count.wav"), 1);
  EXPECT_EQ(DSLstop(1), 1);  // not playing: nothing to do
  struct Case {
    int volume, pan;
    // Volume 150 plays like 100 and -5 like 0; a pan of -300 silences the right side, 300 the
    // left.
    int left200, right200;  // output of source frame 200 (left 200, right -200)
  } cases[] = {{150, 0, 200, -200}, {-5, 0, 0, 0}, {100, -300, 200, 0}, {100, 300, 0, -200}};
  for (const Case& c : cases) {
    DSLstop(1);
    DSLsetLoopPoints(1, -1, -1);
    EXPECT_EQ(DSLsetVolume(1, c.volume), 1);
    EXPECT_EQ(DSLsetPan(1, c.pan), 1);
    // Begins a new capture for each case, so that index 400 is again the left sample of source
    // frame 200; 10 ms give 441 frames, enough to reach it.
    HLaudioSetCapture(true);
    DSLplay(1, 0);
    HLadvanceClock(10);
    EXPECT_EQ(HLaudioCaptured().at(400), c.left200) << c.volume << " " << c.pan;
    EXPECT_EQ(HLaudioCaptured().at(401), c.right200) << c.volume << " " << c.pan;
  }
}

TEST_F(Channels, BadFilesLeaveTheChannelEmpty) {
  game_.Write("Sound/float.wav", WavChunks({{"fmt ", WavFmt(3, 2, 44100, 32, 8)}, {"data", std::vector<uint8_t>(64)}}));
  game_.Write("Sound/junk.wav", "RIFF....WAVEjunk");
  EXPECT_EQ(DSLloadTable(2, "Sound\\float.wav"), 0);
  EXPECT_EQ(DSLplay(2, 0), 0);
  // Looked up before the other loads, so the message can only come from the float file.
  const auto& out = HLdebugOutput();
  EXPECT_NE(std::find(out.begin(), out.end(), "DSLloadTable : CreateSoundBuffer  error\n"), out.end());
  EXPECT_EQ(DSLloadTable(2, "Sound\\junk.wav"), 0);
  EXPECT_EQ(DSLloadTable(2, "Sound\\none.wav"), 0);
  EXPECT_EQ(DSLgetPos(2), -1);
  EXPECT_EQ(DSLgetStatus(2, nullptr), 0);
}

// Play, stop, re-create and release while the monitor and loop threads run:
// nothing hangs and every thread ends.
TEST_F(Channels, ReleaseAndCreateWhileThreadsRun) {
  for (int round = 0; round < 20; ++round) {
    for (int ch = 0; ch < 4; ++ch) {
      ASSERT_EQ(DSLloadTable(ch, "Sound\\count.wav"), 1);
      // The loops are very short, 50 frames for channel 3 in round 1, and in round 0 its start and
      // end are both 300.
      DSLsetLoopPoints(ch, 100 * ch, 300 + 50 * round);
      DSLplay(ch, 1);
    }
    HLadvanceClock(7 + round);
    if (round % 3 == 0) DSLstop(round % 4);
    if (round % 2 == 0) {
      DSLrelease();
      ASSERT_EQ(DSLcreate(0x800), 1);
    }
  }
  // TearDown releases once more after this, so a second release has to be harmless.
  DSLrelease();
  EXPECT_EQ(DSLcreated, 0);
  EXPECT_EQ(DSLplay(0, 0), 0);
  HLadvanceClock(50);
}

TEST(ChannelDevice, WithoutADeviceEverythingFails) {
  // The switch outlives the device calls, so it is turned off again at the end for the tests that
  // follow.
  HLaudioSetFail(true);
  EXPECT_EQ(DSLcreate(0x800), 0);
  EXPECT_EQ(DSLloadTable(0, "x.wav"), 0);
  EXPECT_EQ(DSLgetPos(0), -1);
  EXPECT_EQ(DSLstop(0), 0);
  const auto& out = HLdebugOutput();
  EXPECT_NE(std::find(out.begin(), out.end(), "DSLcreate : DirectSoundCreate error\n"), out.end());
  HLaudioSetFail(false);
}

}  // namespace
