// Ogg Vorbis effects and voices decoded whole into a channel's buffer.
#include "sound/ogg_decoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless/headless.h"
#include "platform/headless/hl_audio.h"
#include "sound/ogg.h"
#include "sound/snd.h"
#include "sound/sound.h"
#include "support/fs_fixtures.h"
#include "support/ogg_fixtures.h"

namespace {

// Each test encodes tones into a temporary game folder and takes them through the decoder, either
// directly with open, decode all and close, or through SndPlay and SndLoad, then checks the
// channel, its format or the captured output. The sound device must exist before the decoder is
// started, and teardown runs in the opposite order. Channels belong to the device, so decoded data
// stays playable after the decoder's side has been closed.
class OggSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(DSLcreate(0x800), 1);
    ASSERT_EQ(OGGsysInit(), 1);
  }
  void TearDown() override {
    OGGsysTerm();
    DSLrelease();
  }
  // Decodes Sound\name whole into channel 0, plays it once and returns what
  // the output received.
  std::vector<int16_t> DecodeAndPlay(const std::string& name, int64_t frames) {
    // The decoder is closed before playback starts, so what is heard can only come from the
    // channel's own buffer.
    EXPECT_EQ(OGGchOpen(0, ("Sound\\" + name).c_str()), 1);
    EXPECT_EQ(OGGchDecodeAll(0), 1);
    EXPECT_EQ(OGGchClose(0), 1);
    HLaudioSetCapture(true);
    DSLsetLoopPoints(0, -1, -1);
    DSLsetVolume(0, 100);
    EXPECT_EQ(DSLplay(0, 0), 1);
    // For 30000 frames this is 680 + 20 = 700 ms. The extra 20 ms make up for the rounded
    // division, so the whole sound is played.
    HLadvanceClock(static_cast<uint64_t>(frames * 1000 / 44100 + 20));
    std::vector<int16_t> out = HLaudioCaptured();
    // Cuts off the silence after the end, leaving two samples per frame for an exact comparison.
    out.resize(static_cast<size_t>(frames) * 2);
    return out;
  }
  FsProgramFolder game_;
};

TEST_F(OggSounds, WholeDecodeEqualsABareDecode) {
  const auto file = OggEncode(OggTones(30000, 2, 44100), 2, 44100);
  game_.Write("Sound/tone.ogg", file);
  int64_t total = 0;
  const auto bare = OggBareDecode(file, &total);
  ASSERT_EQ(total, 30000);
  ASSERT_EQ(bare.size(), 60000u);
  // The samples must match one for one, which works because the file has the output's own rate and
  // channel count and plays at full volume.
  EXPECT_EQ(DecodeAndPlay("tone.ogg", total), bare);
  EXPECT_EQ(DSLchannel(0).wrapFrames, 30000);
}

TEST_F(OggSounds, ATruncatedFileFailsCleanly) {
  auto file = OggEncode(OggTones(44100, 2, 44100), 2, 44100);
  file.resize(file.size() * 6 / 10);  // vorbisfile finds no length in it
  game_.Write("Sound/SEcut.ogg", file);
  EXPECT_EQ(SndPlay("SEcut", 0, -1, -1, 100, 100), SND_KIND_NONE);
  // Position -1 means nothing is playing: the failed decode must not leave a partly filled channel
  // running.
  EXPECT_EQ(DSLgetPos(0), -1);
}

TEST_F(OggSounds, SixChannelsTakeTheExtensibleFormatInSpeakerOrder) {
  game_.Write("Sound/six.ogg", OggEncode(OggTones(4410, 6, 48000), 6, 48000));
  ASSERT_EQ(OGGchOpen(2, "Sound\\six.ogg"), 1);
  ASSERT_EQ(OGGchDecodeAll(2), 1);
  const SoundChannel c = DSLchannel(2);
  // The format is read as raw little-endian bytes of the extensible wave header: the tag at 0, the
  // channel count at 2, the size of the extension at 16 and the speaker mask at 20. Mask 0x3F has
  // six bits set, one for each channel.
  EXPECT_EQ(c.format[0] | c.format[1] << 8, 0xFFFE);
  EXPECT_EQ(c.format[2], 6);
  EXPECT_EQ(c.format[16], 22);
  EXPECT_EQ(c.format[20] | c.format[21] << 8, 0x3F);
  // 4410 frames of six 16-bit samples are 52920 bytes.
  EXPECT_EQ(c.dataSize, 4410u * 6 * 2);
  // Vorbis order FL, C, FR, RL, RR, LFE becomes FL, FR, C, LFE, RL, RR.
  int16_t frame[6] = {10, 11, 12, 13, 14, 15};
  OGGreorder(frame, 6, 1);
  EXPECT_EQ(std::vector<int16_t>(frame, frame + 6), (std::vector<int16_t>{10, 12, 11, 15, 13, 14}));
  // Three channels arrive as left, centre, right and leave as left, right, centre, so only the
  // last two change places.
  int16_t three[3] = {1, 2, 3};
  OGGreorder(three, 3, 1);
  EXPECT_EQ(std::vector<int16_t>(three, three + 3), (std::vector<int16_t>{1, 3, 2}));
}

TEST_F(OggSounds, FilesThatAreNotOggDoNotOpen) {
  game_.Write("Sound/fake.ogg", "RIFF not an ogg file at all");
  EXPECT_EQ(OGGchOpen(0, "Sound\\fake.ogg"), 0);
  // The results differ by state: channel 0, whose open failed, gives 0, while channel 5, which was
  // never opened, gives -1.
  EXPECT_EQ(OGGchDecodeAll(0), 0);
  EXPECT_EQ(OGGchDecodeAll(5), -1);
  EXPECT_EQ(OGGchClose(5), 0);
  // Only the file's presence counts here, not its content.
  EXPECT_EQ(OGGexists("Sound\\fake.ogg"), 1);
  EXPECT_EQ(OGGexists("Sound\\none.ogg"), 0);
}

TEST_F(OggSounds, EffectsAndVoicesInOggFormPlayAsStaticSounds) {
  game_.Write("Sound/SEogg.ogg", OggEncode(OggTones(8000, 1, 22050), 1, 22050));
  EXPECT_EQ(SndPlay("SEogg", 4, -1, -1, 100, 100), SND_KIND_WAV);
  EXPECT_STREQ(SndChannelState[4].sndName, "Sound\\SEogg.ogg");
  HLaudioSetCapture(true);
  // 8000 frames at 22050 Hz last about 363 ms, so the sound is still playing after 100 ms.
  HLadvanceClock(100);
  EXPECT_TRUE(std::any_of(HLaudioCaptured().begin(), HLaudioCaptured().end(), [](int16_t s) { return s != 0; }));
  // Effect mode 3 never looks for Ogg files.
  SndSourceMode[SND_EFFECT] = 3;
  EXPECT_EQ(SndPlay("SEogg", 4, -1, -1, 100, 100), 0);
  // The mode is a global. It goes back to 4 so that the load below can find the Ogg file again.
  SndSourceMode[SND_EFFECT] = 4;
  EXPECT_EQ(SndLoad("SEogg", 5), SND_KIND_WAV);
  EXPECT_EQ(SndPlayLoaded("SEogg", 5, -1, -1, 100, 100), SND_KIND_WAV);
  EXPECT_GE(DSLgetPos(5), 0);
}

}  // namespace
