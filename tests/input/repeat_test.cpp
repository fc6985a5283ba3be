#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "input/input.h"
#include "input_fixture.h"
#include "platform/headless/hl_input.h"

namespace {
using Repeat = InputTest;

// Steps 1..last; before step s the script may change the devices. Returns the
// steps at which the chosen word was non-zero.
std::vector<int> FiringSteps(int last, const std::function<void(int)>& script,
                             const std::function<uint32_t()>& word) {
  std::vector<int> steps;
  for (int s = 1; s <= last; ++s) {
    script(s);
    INPpoll();
    if (word()) steps.push_back(s);
  }
  return steps;
}

TEST_F(Repeat, TimingTable) {
  struct Case {
    const char* name;
    int last;
    std::function<void(int)> script;
    std::function<uint32_t()> word;
    std::vector<int> expected;
  };
  auto fast = [] { return ActionState.repeat; };
  auto slow = [] { return ActionState.slowRepeat; };
  auto mouse = [] { return ActionState.mouseRepeat; };
  const Case cases[] = {
      // First repeat 46 steps after the change, then every 6 steps.
      {"fast, held", 60, [](int s) { if (s == 1) HLkeyDown(0xCB); }, fast, {1, 47, 53, 59}},
      // A change fires at once; the interval counter is not reset, so the
      // next repeat comes 40 + what was left of it later.
      {"fast, change mid-interval", 110,
       [](int s) {
         if (s == 1) HLkeyDown(0xCB);
         if (s == 56) HLkeyDown(0xC8);
       },
       fast, {1, 47, 53, 56, 100, 106}},
      {"fast, release is a change", 60,
       [](int s) {
         if (s == 1) { HLkeyDown(0xCB); HLkeyDown(0xC8); }
         if (s == 50) HLkeyUp(0xC8);
       },
       fast, {1, 47, 50}},
      {"slow, held", 125, [](int s) { if (s == 1) HLkeyDown(0xCB); }, slow, {1, 82, 102, 122}},
      {"mouse, held", 60, [](int s) { if (s == 1) HLmouseButton(0, true); }, mouse, {46, 52, 58}},
      {"mouse, nothing held", 60, [](int) {}, mouse, {}},
      // After a reset the mouse repeat starts its delay again.
      {"mouse, after a reset", 70,
       [](int s) {
         if (s == 1) HLmouseButton(0, true);
         if (s == 10) INPresetRepeat();
       },
       mouse, {55, 61, 67}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HLinputResetAll();
    INPinit(&window_);
    INPacquire(1);
    EXPECT_EQ(FiringSteps(c.last, c.script, c.word), c.expected);
  }
}

TEST_F(Repeat, FiredWordIsTheCurrentWord) {
  HLkeyDown(0xCB);
  HLkeyDown(0xC8);
  INPpoll();
  EXPECT_EQ(ActionState.repeat, Bit(0) | Bit(2));
  EXPECT_EQ(ActionState.slowRepeat, Bit(0) | Bit(2));
  INPpoll();
  EXPECT_EQ(ActionState.repeat, 0u);
}

TEST_F(Repeat, CreatingTheKeyboardRestoresTheDefaults) {
  RepeatCounters = {1, 1, 7, 1, 1, 7, 1, 1};
  INPreset(&window_);
  EXPECT_EQ(RepeatCounters.fastDelay, 41);
  EXPECT_EQ(RepeatCounters.fastInterval, 6);
  EXPECT_EQ(RepeatCounters.fastLast, 0u);
  EXPECT_EQ(RepeatCounters.slowDelay, 62);
  EXPECT_EQ(RepeatCounters.slowInterval, 20);
  EXPECT_EQ(RepeatCounters.mouseDelay, 41);
  EXPECT_EQ(RepeatCounters.mouseInterval, 6);
}
}  // namespace
