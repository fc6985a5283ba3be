// Virtual clock of the headless backend: it moves only when a test or the
// runner advances it, or when the engine sleeps.
#include <atomic>

#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_audio.h"

namespace {
std::atomic<uint64_t> gClockMs{0};
std::atomic<bool> gPerfAvailable{true};
std::atomic<bool> gSleepAdvances{true};
// 2000-01-01 00:00:00 UTC unless a test sets another base.
std::atomic<int64_t> gCalendarBase{946684800};
}  // namespace

// The audio device mixes up to the clock's new time each time it moves.
void HLsetClock(uint64_t ms) {
  gClockMs = ms;
  HLaudioCatchUp();
}
void HLadvanceClock(uint64_t ms) {
  gClockMs += ms;
  HLaudioCatchUp();
}
uint64_t HLclock() { return gClockMs; }
void HLsetPerfCounterAvailable(bool available) { gPerfAvailable = available; }
void HLsetSleepAdvances(bool advances) { gSleepAdvances = advances; }

void HLsetCalendarBase(int year, int month, int day, int hour, int minute, int second) {
  // Days from civil date (proleptic Gregorian), so no time zone is involved.
  int y = year - (month <= 2 ? 1 : 0);
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int mp = (month + 9) % 12;
  int doy = (153 * mp + 2) / 5 + day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468;
  gCalendarBase = days * 86400 + hour * 3600 + minute * 60 + second;
}

uint32_t PLATtickCount() { return static_cast<uint32_t>(gClockMs.load()); }
uint32_t PLATmmTime() { return static_cast<uint32_t>(gClockMs.load()); }

int PLATperfCounter(int64_t* count) {
  if (!gPerfAvailable) {
    *count = 0;
    return 0;
  }
  *count = static_cast<int64_t>(gClockMs.load()) * 1000;
  return 1;
}
int64_t PLATperfFrequency() { return gPerfAvailable ? 1000000 : 0; }

// A sleep moves the virtual clock by its length; a sleep of 0 (a yield)
// by 1 ms, so a loop that polls the clock always gets on.
void PLATsleep(uint32_t ms) {
  if (!gSleepAdvances) return;
  gClockMs += ms > 0 ? ms : 1;
  HLaudioCatchUp();
}

static void Now(bool local, SysTime* out) {
  uint64_t ms = gClockMs;
  // The headless calendar is zone-free: local time equals UTC.
  (void)local;
  PLATfillSysTime(gCalendarBase + static_cast<int64_t>(ms / 1000), static_cast<uint16_t>(ms % 1000), false, out);
}
void PLATlocalTime(SysTime* out) { Now(true, out); }
void PLATsystemTime(SysTime* out) { Now(false, out); }
