// Clock services of the platform layer: millisecond ticks, multimedia time,
// the performance counter, sleeping, and the calendar time.
//
// Tick count and multimedia time count milliseconds from the start of the
// process and wrap at 2^32; callers take differences modulo 2^32. The headless
// backend keeps a virtual clock that only moves when it is told to (or by
// PLATsleep), so runs are deterministic.
#pragma once
#include <cstdint>

struct SysTime {
  uint16_t year;
  uint16_t month;      // 1..12
  uint16_t dayOfWeek;  // 0 = Sunday
  uint16_t day;        // 1..31
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t milliseconds;
};

// Milliseconds since the process started, modulo 2^32.
uint32_t PLATtickCount();
// The multimedia millisecond time; the same clock as PLATtickCount here.
uint32_t PLATmmTime();
// Reads the performance counter; 0 when the platform has none.
int PLATperfCounter(int64_t* count);
// Counts per second of the performance counter; 0 when there is none.
int64_t PLATperfFrequency();
// Sleeps for the given milliseconds (0 yields).
void PLATsleep(uint32_t ms);

// Timer resolution. Linux timers need no raised period; the calls keep the
// count of raised references so callers and tests can see it balanced.
void PLATtimerCaps(uint32_t* minPeriod, uint32_t* maxPeriod);
void PLATtimeBeginPeriod(uint32_t period);
void PLATtimeEndPeriod(uint32_t period);
int PLATtimerPeriodDepth();

void PLATlocalTime(SysTime* out);
void PLATsystemTime(SysTime* out);  // UTC
