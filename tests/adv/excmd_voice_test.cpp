// The button sets' voice rule: which system voice a voice word plays on
// channel 7, by the word and the voice mode of global value 27.
#include <gtest/gtest.h>

#include <vector>

#include "adv/excmd.h"
#include "adv/gblsave.h"
#include "script/random.h"
#include "sound/channel.h"
#include "sound/sound.h"
#include "sound/voice.h"
#include "support/fs_fixtures.h"
#include "support/wav_fixtures.h"

namespace {

class ExVoice : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"Sound/va.wav", "Sound/vb.wav", "Sound/vc.wav"})
      game_.Write(n, WavFile16(std::vector<int16_t>(2 * 441, 1000), 2, 44100));
    ASSERT_EQ(DSLcreate(0x800), 1);
    SysVoiceClear();
    SysVoiceSet(3, 1, 1, 1, "va");
    SysVoiceSet(3, 2, 1, 1, "vb");
    SysVoiceSet(4, 1, 1, 1, "vc");
  }
  void TearDown() override {
    GblValSet(27, 0);
    DSLrelease();
  }
  FsProgramFolder game_;
};

TEST_F(ExVoice, TheWordAndTheModeChooseTheVoice) {
  struct Case {
    int32_t mode, word;
    int event, variant;  // what plays; event 0: nothing
  } cases[] = {
      {0, 0, 0, 0},       // no voice
      {0, 203, 3, 2},     // 100 and more: event and variant in one word
      {1, 203, 3, 2},     // whatever the mode
      {2, 3, 3, 2},       // the mode is the variant
      {1, -4, 4, 1},      // mode 1, negative: event -v in the last variant of any event
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    SysVoiceTable[0][0].last = 1;
    SysVoiceTable[3][0].last = SysVoiceTable[4][0].last = 0;
    GblValSet(27, c.mode);
    ExVoicePlay(c.word);
    if (c.event == 0) {
      EXPECT_EQ(SysVoiceTable[3][0].last + SysVoiceTable[4][0].last, 0);
    } else {
      EXPECT_EQ(SysVoiceTable[c.event][0].last, c.variant);
    }
  }
  // Mode 1, positive: a variant by weight, from the seeded generator.
  GblValSet(27, 1);
  RndState = 5;
  const int want = static_cast<int>(RndNext(2)) + 1;
  RndState = 5;
  ExVoicePlay(3);
  EXPECT_EQ(SysVoiceTable[3][0].last, want);
}

}  // namespace
