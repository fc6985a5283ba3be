/*
 * Turns seconds since the epoch into calendar fields, in local time or UTC, through the reentrant
 * localtime_r and gmtime_r, rebasing the year from 1900 and the month from zero to one.
 */
#include "platform/calendar.h"

#include <ctime>

void PLATfillSysTime(int64_t epochSeconds, uint16_t milliseconds, bool local, SysTime* out) {
  time_t t = static_cast<time_t>(epochSeconds);
  struct tm tm {};
  if (local) {
    localtime_r(&t, &tm);
  } else {
    gmtime_r(&t, &tm);
  }
  out->year = static_cast<uint16_t>(tm.tm_year + 1900);
  out->month = static_cast<uint16_t>(tm.tm_mon + 1);
  out->dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
  out->day = static_cast<uint16_t>(tm.tm_mday);
  out->hour = static_cast<uint16_t>(tm.tm_hour);
  out->minute = static_cast<uint16_t>(tm.tm_min);
  out->second = static_cast<uint16_t>(tm.tm_sec);
  out->milliseconds = milliseconds;
}
