/*
 * Checks the text form of recorded input: HLinputParse queues the events of a script and
 * HLinputRunFrame applies those of a given frame. The replay test polls after each frame and
 * compares two full runs. The others cover rejected lines, text entry and the order of events, and
 * need no input devices.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input.h"
#include "input/modeword.h"
#include "input_fixture.h"
#include "platform/headless/hl_input.h"
#include "platform/ime.h"
#include "platform/input.h"

namespace {
// A line holds a frame number, an event and its values, and # starts a remark. Numbers may be hex
// or decimal, so 0x11 and 17 name the same key.
const char kRecording[] =
    "# a short session\n"
    "0 mouse 120 80\n"
    "2 key down 0xCD\n"
    "2 button 0 down\n"
    "3 button 0 up\n"
    "5 wheel -120\n"
    "6 joy-attach\n"
    "7 key up 0xCD\n"
    "8 key down 0x11   # W: skip while held\n"
    "12 key up 17\n"
    "14 mouse-outside 900 10\n";

struct Snapshot {
  uint32_t current, pressed, released, repeat, mode;
  int32_t x, y;
  // Compares every field, so a difference in any word, the mode or the pointer makes two runs
  // unequal.
  bool operator==(const Snapshot&) const = default;
};

std::vector<Snapshot> RunRecording(void* window) {
  HLinputResetAll();
  // The mode word changes during playback, so it is put back by hand to give both runs the same
  // start.
  EngineModeWord = ENGINE_MODE_INITIAL;
  INPinit(window);
  INPacquire(1);
  std::string error;
  EXPECT_EQ(HLinputParse(kRecording, &error), 1) << error;
  std::vector<Snapshot> out;
  for (uint32_t frame = 0; frame < 16; ++frame) {
    // Events must be applied before the poll for them to count in the same frame.
    HLinputRunFrame(frame);
    INPpoll();
    const ActionStateRec& s = ActionState;
    out.push_back({s.current, s.pressed, s.released, s.repeat, EngineModeWord, s.mouseX, s.mouseY});
  }
  EXPECT_EQ(HLinputPending(), 0);
  INPrelease();
  return out;
}

TEST(Replay, RecordedSequenceGivesTheSameWordsEveryTime) {
  int window = 0;
  std::vector<Snapshot> first = RunRecording(&window);
  std::vector<Snapshot> second = RunRecording(&window);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[0].x, 120);
  EXPECT_EQ(first[2].pressed, (1u << 1) | (1u << 4) | (1u << 8) | (1u << 16));
  EXPECT_EQ(first[3].released & (1u << 16), 1u << 16);
  EXPECT_NE(first[5].current & (1u << 31), 0u);
  // W is down from frame 8 to frame 12, and the mode bit follows it.
  EXPECT_NE(first[9].mode & MODE_SKIP_MOMENTARY, 0u);
  EXPECT_EQ(first[12].mode & MODE_SKIP_MOMENTARY, 0u);
  EXPECT_EQ(first[14].x, 900);
  EXPECT_EQ(first[14].current, 0u);
}

TEST(Replay, BadLinesAreRejectedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"x key down 1", "input line 1: frame number expected"},
      {"1 key\n", "input line 1: wrong number of values"},
      {"\n1 jump 3", "input line 2: unknown event"},
      {"1 key sideways 3", "input line 1: down or up expected"},
      {"1 mouse 10 ten", "input line 1: number expected"},
      {"-1 wheel 3", "input line 1: frame number expected"},
  };
  for (const Case& c : cases) {
    HLinputResetAll();
    std::string error;
    EXPECT_EQ(HLinputParse(c.text, &error), 0) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(HLinputPending(), 0);
  }
}

TEST(Replay, TextEntryReachesTheInputMethod) {
  HLinputResetAll();
  ASSERT_EQ(HLinputParse("2 compose  \xe3\x81\x82 \n3 text \xe6\x84\x9b\xe3\x81\x82  \n", nullptr), 1);
  HLinputRunFrame(2);
  EXPECT_EQ(HLimeCompositionSjis(), "\x82\xa0");  // the spaces around the text are not part of it
  HLinputRunFrame(3);
  EXPECT_EQ(HLimeCompositionSjis(), "");
  ASSERT_EQ(PLATimeAttach(), 1);
  char result[8];
  // The result is a byte count: two characters of two bytes each in Shift-JIS, so the string below
  // is built with an explicit length of 4.
  EXPECT_EQ(PLATimeGetComposition(PIME_GCS_RESULTSTR, 0, result, sizeof result), 4);
  EXPECT_EQ(std::string(result, 4), "\x88\xa4\x82\xa0");
  std::string error;
  EXPECT_EQ(HLinputParse("4 text   \n", &error), 0);
  EXPECT_EQ(error, "input line 1: text expected");
}

TEST(Replay, EventsRunInFrameOrder) {
  HLinputResetAll();
  // The later frame is listed first on purpose. Running frame 1 must leave the frame 5 event
  // pending, and within frame 1 the down comes before the up, as written.
  ASSERT_EQ(HLinputParse("5 key down 0x1E\n1 key down 0x1F\n1 key up 0x1F\n", nullptr), 1);
  HLinputRunFrame(1);
  EXPECT_EQ(HLinputPending(), 1);
  uint8_t vk[256];
  PLATsystemKeyState(vk);
  EXPECT_EQ(vk[0x53], 0);  // S went down and up
  HLinputRunFrame(5);
  PLATsystemKeyState(vk);
  EXPECT_EQ(vk[0x41], 0x80);  // A
}
}  // namespace
