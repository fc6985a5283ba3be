/*
 * Keeps one shared stopwatch that starts on first use and stops at exit; readings that are not
 * finite or do not fit int32_t become 0.
 */
#include "script/debugt.h"

#include <cmath>
#include <cstdlib>

#include "shell/timer.h"

namespace {
bool gStarted = false;
FrameTimer gStopwatch;
}  // namespace

void DebugTimerClose() { TIMERstop(); }

void DebugTstart() {
  if (gStarted) return;
  gStarted = true;
  TIMERstart(&gStopwatch);
  std::atexit(DebugTimerClose);
}

int32_t DebugTelapsedMs() {
  DebugTstart();
  double ms = TIMERelapsed(&gStopwatch, 0.001);
  if (!std::isfinite(ms) || ms >= 2147483647.0 || ms <= -2147483648.0) return 0;
  return static_cast<int32_t>(ms);
}
