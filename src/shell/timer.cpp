/*
 * Starts the frame timers, picks their clock and turns its readings into time. When no timer is
 * live, TIMERstart queries the platform, begins the short timer period and sets gPerfFrequency,
 * where 0 means there is no performance counter. Each start adds a reference and TIMERstop gives
 * one back, the last ending the period. TIMERnowMs leaves the timer unchanged, while TIMERelapsed
 * stores its reading, so successive calls measure adjoining intervals.
 */
#include "shell/timer.h"

#include <cmath>
#include <cstdlib>

#include "platform/clock.h"

FrameTimer MainTimer;

namespace {
int gRefCount = 0;
uint32_t gMinPeriod = 1, gMaxPeriod = 1000000;
int64_t gPerfFrequency = 0;

// Truncates toward zero and keeps the low 32 bits, so readings past 2^31 ms
// still advance instead of hitting an undefined conversion.
uint32_t TruncToU32(double v) {
  // fmod would turn an infinity into a NaN, and converting that to an integer is undefined.
  if (!std::isfinite(v)) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(std::fmod(v, 18446744073709551616.0))));
}

// The counters above have constant initialisers, so they are set before this constructor runs
// TIMERinit.
struct MainTimerInit {
  MainTimerInit() { TIMERinit(); }
} gMainTimerInit;
}  // namespace

void TIMERinit() {
  TIMERstart(&MainTimer);
  TIMERregisterExit();
}

void TIMERstart(FrameTimer* timer) {
  if (gRefCount == 0) {
    PLATtimerCaps(&gMinPeriod, &gMaxPeriod);
    PLATtimeBeginPeriod(gMinPeriod);
    int64_t probe = 0;
    gPerfFrequency = PLATperfCounter(&probe) ? PLATperfFrequency() : 0;
  }
  timer->source = gPerfFrequency != 0 ? TIMER_SRC_PERF : TIMER_SRC_MMTIME;
  timer->unit = 0.001;
  timer->rate = 60.0;
  timer->lastTick = 0;
  timer->lastCount = 0;
  if (timer->source == TIMER_SRC_PERF) {
    PLATperfCounter(&timer->lastCount);
  } else {
    timer->lastTick = PLATmmTime();
  }
  ++gRefCount;
}

void TIMERstop() {
  if (gRefCount <= 0) return;
  if (--gRefCount == 0) PLATtimeEndPeriod(gMinPeriod);
}

void TIMERregisterExit() { std::atexit(TIMERstop); }

int TIMERrefCount() { return gRefCount; }

uint32_t TIMERnowMs(const FrameTimer* timer) {
  switch (timer->source) {
    case TIMER_SRC_TICK:
      return TruncToU32(PLATtickCount() / (timer->unit * 1000.0));
    case TIMER_SRC_MMTIME:
      return TruncToU32(PLATmmTime() / (timer->unit * 1000.0));
    case TIMER_SRC_PERF: {
      if (gPerfFrequency == 0) return 0;
      int64_t count = 0;
      PLATperfCounter(&count);
      // With a frequency of 10000000 and a unit of 0.001, a count of 5000000 gives 500 ms.
      return TruncToU32(static_cast<double>(count) / (static_cast<double>(gPerfFrequency) * timer->unit));
    }
    default:
      return 0;
  }
}

double TIMERelapsed(FrameTimer* timer, double unitSeconds) {
  switch (timer->source) {
    case TIMER_SRC_TICK:
    case TIMER_SRC_MMTIME: {
      uint32_t now = timer->source == TIMER_SRC_TICK ? PLATtickCount() : PLATmmTime();
      uint32_t diff = now - timer->lastTick;  // modulo 2^32 across a wrap
      timer->lastTick = now;
      // A difference of 50 ms gives 50 for a unit of 0.001 and 3 for a unit of 1/60.
      return diff / (unitSeconds * 1000.0);
    }
    case TIMER_SRC_PERF: {
      int64_t count = 0;
      PLATperfCounter(&count);
      int64_t diff = count - timer->lastCount;
      timer->lastCount = count;
      if (gPerfFrequency == 0) return 0.0;
      return static_cast<double>(diff) / (static_cast<double>(gPerfFrequency) * unitSeconds);
    }
    default:
      return 0.0;
  }
}
