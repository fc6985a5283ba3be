// The calendar object: initialising, building the window of days, freeing.
#include <cstdlib>
#include <cstring>

#include "sim/calendar.h"
#include "sim/lunar.h"

LunarDate CalLunar;

namespace {

int32_t RokuyoOf(const SysTime* date) {
  QRconvert(QRjulianDay(date), &CalLunar);
  return CalLunar.rokuyo;
}

SysTime Moved(const SysTime& date, int32_t n) {
  SysTime d = date;
  CALaddDays(&d, n);
  return d;
}

void FreeWindow(Calendar* cal) {
  if (cal->window) {
    for (int32_t i = 0; i < cal->windowLength; ++i) CALfreeDay(&cal->window[i]);
    std::free(cal->window);
  }
  cal->window = nullptr;
  cal->windowLength = 0;
}

}  // namespace

int CALinit(Calendar* cal, const SysTime* firstWindowDay, const SysTime* baseDate) {
  // A second initialisation first lets go of what the first one built.
  FreeWindow(cal);
  CALfreeDay(&cal->base);
  cal->window = static_cast<CalDay*>(std::calloc(1, sizeof(CalDay)));
  cal->windowLength = cal->window ? 1 : 0;
  CALclearPlans(cal);
  CALloadPlans(cal, "KV_PlanS", CAL_RULE_FROM_FILE);
  cal->base.date = *baseDate;
  CALnormalize(&cal->base.date);
  cal->base.rokuyo = RokuyoOf(&cal->base.date);
  if (cal->window) {
    cal->window[0].date = *firstWindowDay;
    CALnormalize(&cal->window[0].date);
    CALbuildWindow(cal, 0);
  }
  cal->initialised = 1;
  return 1;
}

int CALbuildWindow(Calendar* cal, int32_t offset) {
  if (!cal->window || cal->windowLength < 1) return 0;
  const int32_t n = cal->windowLength;
  CalDay* scratch = static_cast<CalDay*>(std::calloc(static_cast<size_t>(n) + 2, sizeof(CalDay)));
  if (!scratch) return 0;
  const SysTime d = Moved(cal->window[0].date, offset);
  for (int32_t i = 0; i < n; ++i) CALfreeDay(&cal->window[i]);

  // Neighbours: each sees the one before it matched and the one after not yet.
  for (int32_t i = 0; i < n + 2; ++i) {
    scratch[i].date = Moved(d, i - 1);
    CALmatchDay(&scratch[i], cal, i > 0 ? &scratch[i - 1] : nullptr, i < n + 1 ? &scratch[i + 1] : nullptr);
  }
  // The window days: converted on the first day and whenever the old-calendar
  // month runs out; in between the rokuyo steps by one a day.
  CalLunar.day = 0;
  CalLunar.monthLength = -1;
  for (int32_t i = 0; i < n; ++i) {
    CalDay& w = cal->window[i];
    w.date = Moved(d, i);
    CALmatchDay(&w, cal, &scratch[i], &scratch[i + 2]);
    if (CalLunar.day > CalLunar.monthLength) QRconvert(QRjulianDay(&w.date), &CalLunar);
    w.rokuyo = CalLunar.rokuyo;
    ++CalLunar.day;
    CalLunar.rokuyo = (CalLunar.rokuyo + 1) % 6;
  }
  for (int32_t i = 0; i < n + 2; ++i) CALfreeDay(&scratch[i]);

  // The base day, between its own neighbours.
  CALfreeDay(&cal->base);
  std::memset(scratch, 0, sizeof(CalDay) * 3);
  for (int32_t i = 0; i < 3; ++i) {
    scratch[i].date = Moved(cal->base.date, i - 1);
    CALmatchDay(&scratch[i], cal, i > 0 ? &scratch[i - 1] : nullptr, i < 2 ? &scratch[i + 1] : nullptr);
  }
  CALmatchDay(&cal->base, cal, &scratch[0], &scratch[2]);
  cal->base.rokuyo = RokuyoOf(&cal->base.date);
  for (int32_t i = 0; i < 3; ++i) CALfreeDay(&scratch[i]);
  std::free(scratch);
  return 1;
}

int CALterm(Calendar* cal) {
  FreeWindow(cal);
  CALfreeDay(&cal->base);
  CALfreePlans(cal);
  cal->initialised = 0;
  return 1;
}
