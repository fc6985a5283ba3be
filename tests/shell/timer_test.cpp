/*
 * Checks the frame timer's shared start count, its choice of tick source and its elapsed-time
 * arithmetic against a headless clock that the tests move by hand. A source is probed only when
 * the count has dropped to zero, so tests that switch the performance counter off stop the running
 * timers before calling TIMERstart.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "shell/timer.h"

// The main timer was started by its static initialiser before main().
TEST(FrameTimer, MainTimerIsLiveAndPeriodRaisedOnceForTwoTimers) {
  EXPECT_EQ(TIMERrefCount(), 1);
  EXPECT_EQ(MainTimer.source, TIMER_SRC_PERF);
  EXPECT_EQ(MainTimer.unit, 0.001);
  EXPECT_EQ(MainTimer.rate, 60.0);
  EXPECT_EQ(PLATtimerPeriodDepth(), 1);

  FrameTimer frame;
  TIMERstart(&frame);
  EXPECT_EQ(TIMERrefCount(), 2);
  EXPECT_EQ(PLATtimerPeriodDepth(), 1);
  TIMERstop();  // the frame function's timer ends; the period stays raised
  EXPECT_EQ(PLATtimerPeriodDepth(), 1);
  TIMERstop();
  EXPECT_EQ(TIMERrefCount(), 0);
  EXPECT_EQ(PLATtimerPeriodDepth(), 0);
}

TEST(FrameTimer, WithoutPerformanceCounterUsesMultimediaTime) {
  TIMERstop();  // drop the main timer so the next start probes again
  HLsetPerfCounterAvailable(false);
  FrameTimer t;
  TIMERstart(&t);
  EXPECT_EQ(t.source, TIMER_SRC_MMTIME);
  HLadvanceClock(17);
  EXPECT_DOUBLE_EQ(TIMERelapsed(&t, 0.001), 17.0);
  EXPECT_EQ(TIMERnowMs(&t), PLATmmTime());
}

TEST(FrameTimer, ElapsedAcrossA32BitWrapOfTheSource) {
  TIMERstop();
  HLsetPerfCounterAvailable(false);
  HLsetClock(0xFFFFFFF0ull);
  FrameTimer t;
  TIMERstart(&t);
  ASSERT_EQ(t.lastTick, 0xFFFFFFF0u);
  HLadvanceClock(0x25);  // the 32-bit reading wraps to 0x15
  // The unsigned difference 0x15 - 0xFFFFFFF0 is 0x25, so the wrap still yields 37 ms.
  EXPECT_DOUBLE_EQ(TIMERelapsed(&t, 0.001), 37.0);
  EXPECT_EQ(t.lastTick, 0x15u);
  HLadvanceClock(1000);
  EXPECT_DOUBLE_EQ(TIMERelapsed(&t, 1.0), 1.0);  // seconds
}

TEST(FrameTimer, ReadingPast2To31MsStillAdvances) {
  for (bool perf : {true, false}) {
    SCOPED_TRACE(perf ? "performance counter" : "multimedia time");
    // Drains the count, including the timer left by the first pass; otherwise TIMERstart would not
    // probe the source chosen below.
    TIMERstop();
    while (TIMERrefCount() > 0) TIMERstop();
    HLsetPerfCounterAvailable(perf);
    // This is above 2^31 (2147483648), where a signed 32-bit reading would turn negative.
    HLsetClock(3000000000ull);
    FrameTimer t;
    TIMERstart(&t);
    EXPECT_EQ(TIMERnowMs(&t), 3000000000u);
    HLadvanceClock(16);
    EXPECT_EQ(TIMERnowMs(&t), 3000000016u);
    EXPECT_DOUBLE_EQ(TIMERelapsed(&t, 0.001), 16.0);
  }
}

TEST(FrameTimer, UnknownSourceReadsZeroAndKeepsItsReading) {
  // Source 7 is neither known kind; 5 and 9 are the stored readings that must survive.
  FrameTimer t{7, 0.001, 60.0, 5, 9};
  HLadvanceClock(100);
  EXPECT_EQ(TIMERnowMs(&t), 0u);
  EXPECT_EQ(TIMERelapsed(&t, 0.001), 0.0);
  EXPECT_EQ(t.lastTick, 5u);
  EXPECT_EQ(t.lastCount, 9);
}
