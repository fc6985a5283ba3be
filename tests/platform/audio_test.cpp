/*
 * Drives the audio calls against the headless backend, where a test moves time with HLadvanceClock
 * and then reads the mixed output back. Format builds a wave record, Make and Stereo turn it into
 * a filled buffer handle, and the tests play that handle and check single frames through L and R.
 * The fixture opens the device and switches capture on before a test, then closes the device after
 * it. Output runs at 44,100 frames a second, so 10 ms is 441 frames and 1 ms is 44. The capture
 * keeps growing within a test, so later checks index past the frames already collected.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/hl_audio.h"

namespace {

// A wave format record: tag, channels, rate, bits (block align from them).
std::vector<uint8_t> Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align = 0) {
  // Room for the 16-byte base record, the extension size and a 22-byte extension, so a test can
  // pass length 40 for any tag. Plain PCM leaves the tail zero.
  std::vector<uint8_t> f(40, 0);
  // Zero asks for the matching block align, such as 2 * 16 / 8 = 4. Another value lets a test
  // build a record that contradicts itself.
  if (align == 0) align = static_cast<uint16_t>(channels * bits / 8);
  // Stores the low byte first: 44100 is 0xAC44 and becomes 0x44, 0xAC.
  auto put16 = [&](size_t at, uint32_t v) {
    f[at] = static_cast<uint8_t>(v);
    f[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0, tag);
  put16(2, channels);
  put16(4, rate & 0xFFFF);
  put16(6, rate >> 16);
  // Bytes per second, low half first: 44100 * 4 = 176400 = 0x2B110 is stored as 0xB110, then 2.
  put16(8, (rate * align) & 0xFFFF);
  put16(10, (rate * align) >> 16);
  put16(12, align);
  put16(14, bits);
  if (tag == 0xFFFE) {
    static const uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    put16(16, 22);
    put16(18, bits);
    std::memcpy(&f[24], pcm, 16);
  }
  return f;
}

// Returns 0 when the create call refuses, and then writes nothing. Otherwise the whole buffer is
// filled from offset 0 and a short write fails the test.
uint32_t Make(const std::vector<uint8_t>& fmt, const void* data, uint32_t bytes) {
  uint32_t h = PLATaudioCreate(fmt.data(), static_cast<uint32_t>(fmt.size()), bytes);
  if (h) {
    EXPECT_EQ(PLATaudioWrite(h, 0, data, bytes), bytes);
  }
  return h;
}

// A 16-bit stereo buffer whose frames hold (left, right).
uint32_t Stereo(const std::vector<int16_t>& lr) {
  // The vector counts samples, not frames: eight values are four frames and 16 bytes.
  return Make(Format(1, 2, 44100, 16), lr.data(), static_cast<uint32_t>(lr.size() * 2));
}

class Audio : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed open is fatal here, so gtest skips the test body instead of running it without a
    // device.
    ASSERT_EQ(PLATaudioOpen(), 1);
    HLaudioSetCapture(true);
  }
  void TearDown() override { PLATaudioClose(); }
  // Output frame n of the capture: left, right.
  int16_t L(size_t n) { return HLaudioCaptured().at(2 * n); }
  int16_t R(size_t n) { return HLaudioCaptured().at(2 * n + 1); }
};

// The refused rows vary the tag, the channel count (0 and 9, while 8 still passes), the bit depth
// (24), the rate (0) and the block align (2 where two 16-bit channels need 4).
TEST(AudioFormat, AcceptsPcmAndRefusesTheRest) {
  struct Case {
    std::vector<uint8_t> fmt;
    int ok;
  } cases[] = {
      {Format(1, 2, 44100, 16), 1},      {Format(1, 1, 22050, 8), 1},        {Format(0xFFFE, 6, 48000, 16), 1},
      {Format(1, 8, 8000, 16), 1},       {Format(3, 2, 44100, 32), 0},       {Format(1, 9, 44100, 16), 0},
      {Format(1, 0, 44100, 16), 0},      {Format(1, 2, 44100, 24), 0},       {Format(1, 2, 44100, 16, 2), 0},
      {Format(1, 2, 0, 16), 0},          {Format(2, 2, 44100, 16), 0},
  };
  for (const Case& c : cases) {
    AudioFormat f;
    EXPECT_EQ(PLATaudioParseFormat(c.fmt.data(), 40, &f), c.ok) << "tag " << c.fmt[0] + 256 * c.fmt[1];
  }
  // The tag alone would pass, as the table shows, so this refusal proves that the sub-format is
  // read too.
  auto ext = Format(0xFFFE, 2, 44100, 16);
  ext[24] = 3;  // the float sub-format
  AudioFormat f;
  EXPECT_EQ(PLATaudioParseFormat(ext.data(), 40, &f), 0);
  // Fourteen bytes end just before the bit depth at offset 14.
  EXPECT_EQ(PLATaudioParseFormat(Format(1, 2, 44100, 16).data(), 14, &f), 0);
}

TEST_F(Audio, SizesAndHandles) {
  auto fmt = Format(1, 2, 44100, 16);
  EXPECT_EQ(PLATaudioCreate(fmt.data(), 40, 0), 0u);
  EXPECT_EQ(PLATaudioCreate(fmt.data(), 40, AUDIO_MAX_BYTES + 4), 0u);
  EXPECT_EQ(PLATaudioCreate(fmt.data(), 40, 6), 0u);  // not whole frames
  uint32_t h = PLATaudioCreate(fmt.data(), 40, 400);
  ASSERT_NE(h, 0u);
  // Two references now exist, so the first release leaves the handle valid and the second ends it.
  // After that, status and play both return 0 for the old number.
  PLATaudioAddRef(h);
  PLATaudioRelease(h);
  EXPECT_EQ(PLATaudioStatus(h, nullptr), 1);
  PLATaudioRelease(h);
  EXPECT_EQ(PLATaudioStatus(h, nullptr), 0);
  EXPECT_EQ(PLATaudioPlay(h, 0), 0);
}

TEST_F(Audio, WriteWrapsAtTheEnd) {
  // Four frames, 16 bytes. The write at byte 12 puts (1, 2) in frame 3, then wraps to put (3, 4)
  // in frame 0 and (5, 6) in frame 1. Frame 2 keeps its zeros.
  uint32_t h = Stereo(std::vector<int16_t>(8, 0));
  const int16_t data[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(PLATaudioWrite(h, 12, data, 12), 12u);  // frames 3, 0, 1
  EXPECT_EQ(PLATaudioWrite(h, 16, data, 12), 0u);   // offset past the end
  PLATaudioSetPos(h, 0);
  PLATaudioPlay(h, 0);
  HLadvanceClock(1);
  EXPECT_EQ(L(0), 3);
  EXPECT_EQ(R(1), 6);
  EXPECT_EQ(L(2), 0);
  EXPECT_EQ(L(3), 1);
}

// Volume and pan count hundredths of a decibel, and pan lowers only the side it moves away from.
// Volume -1000 with pan 2000 puts left at -30 dB, 10^-1.5, and right at -10 dB, 10^-0.5. At -10000
// the gain is exactly 0, and values outside the range act like its nearest end.
TEST_F(Audio, VolumeAndPanFollowTheDecibelScale) {
  struct Case {
    int32_t volume, pan;
    double left, right;
  } cases[] = {
      {0, 0, 1, 1},
      {-1000, 0, std::pow(10, -0.5), std::pow(10, -0.5)},
      {-5000, 0, std::pow(10, -2.5), std::pow(10, -2.5)},
      {-10000, 0, 0, 0},
      {-20000, 0, 0, 0},
      {500, 0, 1, 1},
      {0, -10000, 1, 0},
      {0, -30000, 1, 0},
      {0, -5000, 1, std::pow(10, -2.5)},
      {0, 5000, std::pow(10, -2.5), 1},
      {-1000, 2000, std::pow(10, -1.5), std::pow(10, -0.5)},
  };
  int n = 0;
  for (const Case& c : cases) {
    uint32_t h = Stereo(std::vector<int16_t>(2 * 441, 30000));
    PLATaudioSetVolume(h, c.volume);
    PLATaudioSetPan(h, c.pan);
    PLATaudioPlay(h, 0);
    HLadvanceClock(10);
    // Each buffer lasts exactly the 441 frames of its clock step, so case n starts at frame n *
    // 441. The check looks 100 frames in: case 3 reads frame 1423.
    const size_t at = static_cast<size_t>(n) * 441 + 100;
    EXPECT_NEAR(L(at), 30000 * c.left, 1.0) << c.volume << " " << c.pan;
    EXPECT_NEAR(R(at), 30000 * c.right, 1.0) << c.volume << " " << c.pan;
    PLATaudioRelease(h);
    ++n;
  }
}

TEST_F(Audio, ChangesApplyFromTheNextFrameMixed) {
  // One second of sound, so the silence after frame 440 can't come from reaching the end.
  uint32_t h = Stereo(std::vector<int16_t>(2 * 44100, 20000));
  PLATaudioPlay(h, 0);
  HLadvanceClock(10);  // 441 frames
  PLATaudioSetVolume(h, AUDIO_VOLUME_SILENT);
  HLadvanceClock(10);
  EXPECT_EQ(L(440), 20000);
  EXPECT_EQ(L(441), 0);
}

TEST_F(Audio, FormatsAreConvertedToTheOutput) {
  // 8-bit mono at 22,050 Hz: each source frame spans two output frames, the
  // odd ones halfway between (linear), both sides the same.
  const uint8_t mono8[4] = {128, 192, 64, 128};
  uint32_t a = Make(Format(1, 1, 22050, 8), mono8, 4);
  PLATaudioPlay(a, 0);
  HLadvanceClock(1);
  // Unsigned 8-bit samples centre on 128, so 192 becomes (192 - 128) * 256 = 16384. The output
  // frame between 0 and 16384 is 8192, and the one between 16384 and -16384 is 0.
  const int16_t want[8] = {0, 8192, 16384, 0, -16384, -8192, 0, 0};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(L(i), want[i]) << i;
    EXPECT_EQ(R(i), want[i]) << i;
  }
  PLATaudioRelease(a);
  // Six channels (5.1): left = (FL + 0.707 FC + BL) / 2.707, the LFE dropped.
  const int16_t six[6] = {9000, 3000, 6000, 30000, 1200, -2400};
  uint32_t b = Make(Format(1, 6, 44100, 16), six, 12);
  // Two samples make a frame, so this is the index of the next frame to be captured, where the
  // six-channel buffer will start.
  const size_t at = HLaudioCaptured().size() / 2;
  PLATaudioPlay(b, 0);
  HLadvanceClock(1);
  const double c = std::sqrt(0.5);
  // Left works out as (9000 + 4243 + 1200) / 2.707, about 5335. The 30000 in the fourth channel
  // must not show up in either side.
  EXPECT_NEAR(L(at), (9000 + c * 6000 + 1200) / (2 + c), 2);
  EXPECT_NEAR(R(at), (3000 + c * 6000 - 2400) / (2 + c), 2);
}

TEST_F(Audio, TheSumSaturates) {
  uint32_t a = Stereo(std::vector<int16_t>(200, 30000));
  uint32_t b = Stereo(std::vector<int16_t>(200, 30000));
  uint32_t c = Stereo(std::vector<int16_t>(200, -30000));
  uint32_t d = Stereo(std::vector<int16_t>(200, -30000));
  for (uint32_t h : {a, b}) PLATaudioPlay(h, 0);
  HLadvanceClock(1);  // 44 frames
  // No clock step falls between these starts and the stops below, so no frame mixes all four.
  // Frames 0 to 43 sum to 60000 and later ones to -60000, and each must clamp to the 16-bit limit
  // instead of wrapping round.
  for (uint32_t h : {c, d}) PLATaudioPlay(h, 0);
  PLATaudioStop(a);
  PLATaudioStop(b);
  HLadvanceClock(1);
  EXPECT_EQ(L(10), 32767);
  EXPECT_EQ(R(50), -32768);
}

TEST_F(Audio, AOneShotStopsAtItsEndAndRewinds) {
  std::vector<int16_t> lr(2 * 1000);
  // Each sample holds its frame number plus one, so a captured value names its source frame and 0
  // can only be silence.
  for (int i = 0; i < 1000; ++i) lr[2 * i] = lr[2 * i + 1] = static_cast<int16_t>(i + 1);
  uint32_t h = Stereo(lr);
  PLATaudioPlay(h, 0);
  HLadvanceClock(10);  // 441 frames
  PLATaudioStop(h);
  uint32_t pos = 0;
  ASSERT_EQ(PLATaudioGetPos(h, &pos), 1);
  EXPECT_EQ(pos, 441u);  // stop keeps the position
  PLATaudioPlay(h, 0);
  // 882 more frames: the remaining 559 play out, then the output is silent. Frames 440 and 441
  // below show that playing resumed without a gap or a repeat.
  HLadvanceClock(20);
  int playing = 1;
  PLATaudioStatus(h, &playing);
  EXPECT_EQ(playing, 0);
  PLATaudioGetPos(h, &pos);
  EXPECT_EQ(pos, 0u);
  EXPECT_EQ(L(440), 441);
  EXPECT_EQ(L(441), 442);
  EXPECT_EQ(L(999), 1000);
  EXPECT_EQ(L(1000), 0);
  // Valid positions run from 0 to 999, so the frame count itself is refused.
  EXPECT_EQ(PLATaudioSetPos(h, 1000), 0);
  EXPECT_EQ(PLATaudioSetPos(h, 999), 1);
}

struct Seen {
  std::vector<int> ids;
};
Seen gSeen;
int gIds[3] = {0, 1, 2};
// Appends the id that the context points to, which tells the two buffers apart although they share
// one callback.
void Note(void* ctx) { gSeen.ids.push_back(*static_cast<int*>(ctx)); }

TEST_F(Audio, NotificationsFireOncePerLapInOrder) {
  gSeen = {};
  uint32_t a = Stereo(std::vector<int16_t>(2 * 441, 1));  // 10 ms
  uint32_t b = Stereo(std::vector<int16_t>(2 * 882, 1));  // 20 ms
  const uint32_t atA[2] = {300, 100};
  const uint32_t atB[1] = {500};
  // Equal to the frame count of b, so one past its last valid position.
  const uint32_t bad[1] = {882};
  EXPECT_EQ(PLATaudioSetNotify(b, bad, 1, Note, &gIds[2]), 0);
  ASSERT_EQ(PLATaudioSetNotify(a, atA, 2, Note, &gIds[0]), 1);
  ASSERT_EQ(PLATaudioSetNotify(b, atB, 1, Note, &gIds[1]), 1);
  PLATaudioPlay(a, 1);
  PLATaudioPlay(b, 1);
  EXPECT_EQ(PLATaudioSetNotify(a, atA, 2, Note, &gIds[0]), 0);  // only while stopped
  // In this step a reaches its third lap at frame 882, where only position 100 still fits; its 300
  // would fall at 1182. The single call from b must land between the first and second laps of a.
  HLadvanceClock(25);  // 1102 frames
  // a passes 100, 300 at 101, 301, 542, 742, 983; b passes 500 at 501.
  EXPECT_EQ(gSeen.ids, (std::vector<int>{0, 0, 1, 0, 0, 0}));
}

TEST_F(Audio, TheLoopRegionJumpsAtTheExactFrame) {
  std::vector<int16_t> lr(2 * 100);
  for (int i = 0; i < 100; ++i) lr[2 * i] = lr[2 * i + 1] = static_cast<int16_t>(i);
  uint32_t h = Stereo(lr);
  PLATaudioSetLoop(h, 10, 40);
  PLATaudioPlay(h, 1);
  HLadvanceClock(10);  // 441 frames
  for (int n = 0; n < 441; ++n) {
    // The loop end is exclusive: frames 0 to 39 play once, then 10 to 39 repeat every 30 frames.
    // Output frame 40 shows source frame 10, and so does frame 70.
    const int want = n < 40 ? n : 10 + (n - 40) % 30;
    ASSERT_EQ(L(n), want) << n;
  }
  // An end past the buffer is cut to its end.
  PLATaudioStop(h);
  // Stopping keeps the position, so it is set back to 0 to play the run-in again. The new region
  // is cut to 90 up to 100, so output frames 100 and 110 both show source frame 90.
  PLATaudioSetPos(h, 0);
  PLATaudioSetLoop(h, 90, 1000);
  const size_t at = HLaudioCaptured().size() / 2;
  PLATaudioPlay(h, 1);
  HLadvanceClock(10);
  EXPECT_EQ(L(at + 99), 99);
  EXPECT_EQ(L(at + 100), 90);
  EXPECT_EQ(L(at + 110), 90);
}

// Uses no fixture, because the fixture's SetUp demands an open that succeeds.
TEST(AudioDevice, FailsOnRequestAndMixesNothingClosed) {
  HLaudioSetFail(true);
  EXPECT_EQ(PLATaudioOpen(), 0);
  auto fmt = Format(1, 2, 44100, 16);
  EXPECT_EQ(PLATaudioCreate(fmt.data(), 40, 400), 0u);
  std::atomic<int> quit{0};
  EXPECT_EQ(PLATaudioSleep(8, &quit), 0);
  // The failure switch outlives the call it affected, so it is cleared before the open that must
  // work.
  HLaudioSetFail(false);
  EXPECT_EQ(PLATaudioOpen(), 1);
  PLATaudioClose();
}

}  // namespace
