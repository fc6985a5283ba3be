// Lunisolar arithmetic: day counts, the apparent longitudes of the sun and
// the moon, searches for solar terms and new moons, the old-calendar date of
// a day and its rokuyo. Pure double arithmetic in a fixed order (the module
// builds without contraction into fused multiply-adds), so every machine
// gives the same dates.
//
// A day count counts days and is integral at local midnight (Japan Standard
// Time): 2000-01-01 00:00 is 2451544.0.
#pragma once
#include <cstdint>

#include "platform/clock.h"

// The old-calendar date of a day.
struct LunarDate {
  int32_t year;         // old-calendar year
  int32_t leap;         // 1 in a leap month
  int32_t month;        // 1..12 (a leap month carries the number of the month before it)
  int32_t day;          // from 1
  int32_t monthLength;  // days from this month's first day to the next month's
  int32_t rokuyo;       // 0..5
};
static_assert(sizeof(LunarDate) == 24);

// A solar term found by a search: its day count and its longitude.
struct SolarTerm {
  double day;
  double longitude;
};

// Shift-JIS names of the six rokuyo, indexed by the rokuyo.
extern const char* const QRrokuyoNames[6];

double QRjulianDay(const SysTime* date);
// Civil year and month of a day count.
void QRcivilDate(double day, int32_t* year, int32_t* month);
// Degrees into [0, 360); a negative whole multiple of 360 gives 360.
double QRnormAngle(double degrees);
// Apparent solar and lunar longitudes in degrees at T, Julian centuries from
// day 2451545.
double QRsunLongitude(double t);
double QRmoonLongitude(double t);
// The last moment at or before the day count at which the sun's longitude
// was a whole multiple of 90 (resp. 30) degrees.
SolarTerm QRsolarTerm90(double day);
SolarTerm QRsolarTerm30(double day);
// The new moon that the search from the day count converges on (as a rule
// the last one at or before it).
double QRnewMoon(double day);
// 1 when the sun's longitude reaches the angle during the day of the count.
int QRsunCrosses(double day, double angle);
// The old-calendar date of the day count.
void QRconvert(double day, LunarDate* out);
int32_t QRrokuyo(int32_t month, int32_t day);
