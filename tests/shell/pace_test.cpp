#include <gtest/gtest.h>

#include <vector>

#include "shell/loop.h"

namespace {
struct Frame {
  uint32_t now;
  bool fast;
  int steps;  // -1: not yet time
};

void RunFrames(const std::vector<Frame>& frames) {
  for (size_t i = 0; i < frames.size(); ++i) {
    int32_t sleep = -5;
    EXPECT_EQ(LOOPpace(frames[i].now, frames[i].fast, &sleep), frames[i].steps) << "frame " << i;
  }
}
}  // namespace

TEST(Pace, OnTimeFramesRunOneStepAndEarlyPassesSleep) {
  LOOPreset(1000);
  int32_t sleep = 0;
  EXPECT_EQ(LOOPpace(1005, false, &sleep), -1);
  EXPECT_EQ(sleep, 10);  // rest of the interval less 1 ms
  EXPECT_EQ(LOOPpace(1015, false, &sleep), -1);
  EXPECT_EQ(sleep, 0);
  RunFrames({{1016, false, 1}, {1032, false, 1}, {1048, false, 1}});
  for (int32_t v : OverrunRing) EXPECT_EQ(v, 0);
  EXPECT_EQ(PresentWaitVBlank, 1);
}

TEST(Pace, LateFrameRunsExtraStepsKeepsRemainderThenRendersOnly) {
  LOOPreset(0);
  int32_t sleep;
  // 40 ms late in normal mode: overrun 24, n = (24 + 8) / 16 + 1 = 3.
  EXPECT_EQ(LOOPpace(40, false, &sleep), 3);
  EXPECT_EQ(OverrunRing[0], -8);
  EXPECT_EQ(OverrunIndex, 1);
  // Fast mode, exactly on time: sum -8 <= -8, so the frame only renders.
  EXPECT_EQ(LOOPpace(48, true, &sleep), 0);
  EXPECT_EQ(PresentWaitVBlank, 0);
}

TEST(Pace, StallIsCappedAndStepCapApplies) {
  struct Case {
    int32_t cap;
    bool fast;
    int expected;
  } cases[] = {{8, false, 8}, {8, true, 32}, {1, false, 1}, {1, true, 4}, {16, false, 16}, {4, true, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    StepCap = c.cap;
    LOOPreset(0);
    StepsLastFrame = 0;
    int32_t sleep;
    EXPECT_EQ(LOOPpace(2000, c.fast, &sleep), c.expected);
  }
}

TEST(Pace, SlowLogicForcesOneStepAfterTheCapEvenFromZero) {
  LOOPreset(0);
  StepsLastFrame = 2;
  UpdateTimeMs = 30;  // 15 ms per step
  RenderTimeMs = 10;
  int32_t sleep;
  EXPECT_EQ(LOOPpace(2000, false, &sleep), 1);
  // A frame that would only render also gets its one step.
  LOOPreset(0);
  OverrunRing[1] = -40;
  EXPECT_EQ(LOOPpace(16, false, &sleep), 1);
  // Logic faster than render keeps the computed count.
  UpdateTimeMs = 10;
  LOOPreset(0);
  EXPECT_EQ(LOOPpace(2000, false, &sleep), 8);
}

TEST(Pace, ClockWrapIsNotAStall) {
  LOOPreset(0xFFFFFFF8u);
  int32_t sleep;
  EXPECT_EQ(LOOPpace(0x00000008u, false, &sleep), 1);  // 16 ms across the wrap
  EXPECT_EQ(OverrunRing[0], 0);
}
