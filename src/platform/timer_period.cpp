// Timer resolution bookkeeping. Linux sleeps and timers already run at a fine
// resolution, so raising the period changes nothing; the depth is kept so the
// references stay balanced and visible.
#include <atomic>

#include "platform/clock.h"

namespace {
std::atomic<int> gPeriodDepth{0};
}

void PLATtimerCaps(uint32_t* minPeriod, uint32_t* maxPeriod) {
  if (minPeriod) *minPeriod = 1;
  if (maxPeriod) *maxPeriod = 1000000;
}
void PLATtimeBeginPeriod(uint32_t) { ++gPeriodDepth; }
void PLATtimeEndPeriod(uint32_t) {
  if (gPeriodDepth > 0) --gPeriodDepth;
}
int PLATtimerPeriodDepth() { return gPeriodDepth; }
