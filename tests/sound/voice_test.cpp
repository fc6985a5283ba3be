#include "sound/voice.h"

#include <gtest/gtest.h>

#include <cstring>

#include "script/random.h"
#include "sound/channel.h"
#include "sound/sound.h"
#include "support/fs_fixtures.h"
#include "support/wav_fixtures.h"

namespace {

class SysVoices : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"Sound/va.wav", "Sound/vb.wav", "Sound/vc.wav", "Sound/vd.wav"})
      game_.Write(n, WavFile16(std::vector<int16_t>(2 * 441, 1000), 2, 44100));
    ASSERT_EQ(DSLcreate(0x800), 1);
    SysVoiceClear();
    SysVoiceSet(3, 1, 1, 1, "va");
    SysVoiceSet(3, 2, 1, 1, "vb");
    SysVoiceSet(3, 4, 2, 1, "vc");
    SysVoiceSet(3, 5, 5, 0, "vd");  // weight 5, but not for the random pick
  }
  void TearDown() override { DSLrelease(); }
  FsProgramFolder game_;
};

TEST_F(SysVoices, RandomPickFollowsTheWeights) {
  int third = 0;
  for (uint32_t seed = 0; seed < 64; ++seed) {
    RndState = seed;
    const uint32_t r = RndNext(4);
    RndState = seed;
    const int want = r == 0 ? 1 : r == 1 ? 2 : 4;
    ASSERT_EQ(SysVoicePlay(7, 3, -1), want) << seed;
    third += want == 4;
  }
  EXPECT_GT(third, 16);
  EXPECT_EQ(SysVoicePlay(7, 3, 5), 5);  // asked for by number it plays
  EXPECT_EQ(SysVoicePlay(7, 3, -2), 5);
  EXPECT_EQ(SysVoicePlay(7, 9, -3), 0);  // event 9 has no variant 5
}

TEST_F(SysVoices, LastVariantsAndTheirClear) {
  EXPECT_EQ(SysVoicePlay(7, 3, -2), 0);  // never played
  EXPECT_EQ(SysVoicePlay(7, 3, 2), 2);
  EXPECT_EQ(SysVoiceBusy(7), 1);
  EXPECT_EQ(SysVoicePlay(7, 3, -2), 2);
  EXPECT_EQ(SysVoicePlay(7, 3, -3), 2);
  EXPECT_EQ(SysVoiceTable[0][0].last, 2);
  EXPECT_EQ(SysVoicePlay(7, 3, 7), 0);    // an empty entry: nothing found
  EXPECT_EQ(SysVoicePlay(7, 0, 1), 0);
  EXPECT_EQ(SysVoicePlay(7, 256, 1), 0);
  EXPECT_EQ(SysVoicePlay(7, 3, 16), 0);
  SysVoiceSet(300, 1, 1, 1, "va");
  SysVoiceSet(3, 0, 1, 1, "va");
  EXPECT_EQ(SysVoiceTable[3][0].event, 0);
  SysVoiceClear();
  EXPECT_EQ(SysVoicePlay(7, 3, -2), 0);
  EXPECT_EQ(SysVoicePlay(7, 3, -3), 0);
  EXPECT_EQ(SysVoicePlay(7, 3, -1), 0);
}

TEST(VoiceNames, CopiesAreCutBeforeACharacterThatDoesNotFit) {
  char out[32];
  SndCopySjis(out, sizeof out, "abc");
  EXPECT_STREQ(out, "abc");
  std::string longName(40, 'x');
  SndCopySjis(out, sizeof out, longName.c_str());
  EXPECT_EQ(std::strlen(out), 31u);
  // 30 ASCII bytes and a two-byte character: the character would end at
  // byte 32, past the 31 that fit, so it is left out whole.
  std::string sjis = std::string(30, 'y') + "\x82\xa0" + "z";
  SndCopySjis(out, sizeof out, sjis.c_str());
  EXPECT_EQ(std::string(out), std::string(30, 'y'));
}

}  // namespace
