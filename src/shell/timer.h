// Frame timers: millisecond time from the best clock the platform has.
// While any timer lives, the timer period is held at its minimum.
#pragma once
#include <cstdint>

enum : uint32_t { TIMER_SRC_TICK = 0, TIMER_SRC_MMTIME = 1, TIMER_SRC_PERF = 2 };

struct FrameTimer {
  uint32_t source;     // TIMER_SRC_*
  double unit;         // seconds per unit of the results; always 0.001
  double rate;         // frames per second; kept, never used
  uint32_t lastTick;   // last reading of source 0 or 1
  int64_t lastCount;   // last reading of source 2
};

// The main timer, started by a static initialiser and stopped at exit.
extern FrameTimer MainTimer;

void TIMERinit();
void TIMERstart(FrameTimer* timer);
void TIMERstop();
void TIMERregisterExit();
// Current time of the timer in whole milliseconds, modulo 2^32.
uint32_t TIMERnowMs(const FrameTimer* timer);
// Time since the timer's last reading in the given unit (seconds per unit);
// the reading becomes the timer's last one.
double TIMERelapsed(FrameTimer* timer, double unitSeconds);
// Number of live timers.
int TIMERrefCount();
