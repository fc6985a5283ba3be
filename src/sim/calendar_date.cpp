// Date arithmetic and the day matcher.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "sim/calendar.h"
#include "sim/lunar.h"

namespace {

// Entry 0 gives month 0 no days, so DaysIn can index with the month directly.
constexpr int32_t kMonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeap(int32_t y) { return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0); }

int32_t DaysIn(int32_t year, int32_t month) {
  if (month < 0 || month > 12) return 0;
  if (month == 2 && IsLeap(year)) return 29;
  return kMonthDays[month];
}

// Counts blocks of seven days from the 1st, not calendar rows: days 1 to 7 give 0 and day 15 gives
// 2. Together with the weekday this identifies, say, the third Monday.
int32_t WeekOfMonth(const SysTime& d) { return (d.day - 1) / 7; }

// Carries a field into the next larger one by repeated steps of `unit`.
void Carry(int32_t* field, int32_t* larger, int32_t unit) {
  // With a unit of 60, -1 becomes 59 and the larger field loses one.
  while (*field < 0) {
    *field += unit;
    --*larger;
  }
  while (*field >= unit) {
    *field -= unit;
    ++*larger;
  }
}

// A day of month out of range moves whole months back or on. A month
// outside 1..12 has no days, so stepping leaves it for a real month.
void CarryDays(int32_t* year, int32_t* month, int32_t* day) {
  while (*day < 1) {
    // The month steps back first because the days to add are those of the earlier month: day 0 of
    // March 2024 becomes 29 February.
    if (--*month < 1) {
      *month = 12;
      --*year;
    }
    *day += DaysIn(*year, *month);
  }
  // 31 April becomes 1 May, since April's 30 days are taken off before the month moves on.
  while (*day > DaysIn(*year, *month)) {
    *day -= DaysIn(*year, *month);
    if (++*month > 12) {
      *month = 1;
      ++*year;
    }
  }
}

// 1 when the plan's repeat rule takes the day; categories are what the walk
// has given the day so far.
bool RuleMatches(const CalPlan& plan, const CalDay& day, uint32_t categories, const CalDay* prev,
                 const CalDay* next) {
  const SysTime& p = plan.date;
  const SysTime& d = day.date;
  const uint32_t code = plan.rule & CAL_RULE_CODE;
  constexpr uint32_t kHolidayBits = CAL_CAT_21 | CAL_CAT_22 | CAL_CAT_23;
  switch (code) {
    case 0: return p.year == d.year && p.month == d.month && p.day == d.day;
    case 16: return p.month == d.month && p.day == d.day;
    case 18: return p.month == d.month && p.dayOfWeek == d.dayOfWeek && WeekOfMonth(p) == WeekOfMonth(d);
    // A plan on day 31 skips the shorter months.
    case 32: return p.day == d.day;
    // Compares the distance to the month's end, so a plan on 30 April matches 31 January and the
    // last day of February.
    case 33: return CALdaysInMonth(&p) - p.day == CALdaysInMonth(&d) - d.day;
    case 34: return p.dayOfWeek == d.dayOfWeek && WeekOfMonth(p) == WeekOfMonth(d);
    // A plan weekday of 7 matches no normalised day, whose weekday is 0 to 6.
    case 48: return p.dayOfWeek == d.dayOfWeek;
    case 64: return true;
    case 80:
      // Needs the previous day to carry both bits and this day to have none of the three so far.
      // Plans earlier in the list can therefore prevent a match, and prev must have been matched
      // already.
      return prev && (prev->categories & (CAL_CAT_22 | CAL_CAT_23)) == (CAL_CAT_22 | CAL_CAT_23) &&
             !(categories & kHolidayBits);
    // The date range is tested first, so the sun calculation runs for at most seven days of the
    // month.
    case 81: return d.month == 3 && d.day >= 18 && d.day <= 24 && QRsunCrosses(QRjulianDay(&d), 0);
    case 82: return d.month == 9 && d.day >= 20 && d.day <= 26 && QRsunCrosses(QRjulianDay(&d), 180);
    case 83:
      // Both neighbours must carry bit 23 without bits 21 and 22, and this day none of the three
      // so far.
      return prev && next && (prev->categories & kHolidayBits) == CAL_CAT_23 &&
             (next->categories & kHolidayBits) == CAL_CAT_23 && !(categories & kHolidayBits);
    default: break;
  }
  if (code >= 49 && code <= 63) {
    // Code 49 gives 14 days and code 63 gives 112. The distance is absolute, so days before the
    // plan's date match as well.
    const int32_t span = 7 * static_cast<int32_t>(code - 47);
    return p.dayOfWeek == d.dayOfWeek && std::abs(CALdayNumber(&p) - CALdayNumber(&d)) % span == 0;
  }
  if (code >= 65 && code <= 79) {
    // Code 65 means every 2 days and code 79 every 16, counted in both directions from the plan's
    // date.
    return std::abs(CALdayNumber(&p) - CALdayNumber(&d)) % static_cast<int32_t>(code - 63) == 0;
  }
  return false;
}

// Time of day for ordering: computed wide and wrapped to 32 bits, a day
// earlier for plans with bit 10.
int32_t TimeKey(const CalPlan& plan) {
  const SysTime& t = plan.date;
  const int64_t key = ((int64_t{t.hour} * 60 + t.minute) * 60 + t.second) * 1000 + t.milliseconds;
  uint32_t k = static_cast<uint32_t>(key);
  // The subtraction wraps, and the signed result sorts before midnight: 01:00 is 3600000 and
  // becomes -82800000.
  if (plan.rule & CAL_RULE_EARLY) k -= 86400000u;
  return static_cast<int32_t>(k);
}

}  // namespace

// Codes ascend up to the null name. Codes 80 to 83 are handled by RuleMatches but have no name
// here.
const CalRuleName CalRuleNames[39] = {
    {"\x8E\x77\x92\xE8\x93\xFA\x8E\x9E", 0},
    {"\x96\x88\x94\x4E", 16},
    {"\x96\x88\x94\x4E\x81\x9B\x8C\x8E\x91\xE6\x81\x7E\x81\xA2\x97\x6A", 18},
    {"\x96\x88\x8C\x8E", 32},
    {"\x96\x88\x8C\x8E\x28\x96\x96\x94\xF6\x91\x8A\x91\xCE\x29", 33},
    {"\x96\x88\x8C\x8E\x91\xE6\x81\x7E\x81\xA2\x97\x6A", 34},
    {"\x96\x88\x8F\x54", 48},
    {"\x82\x51\x8F\x54\x96\x88", 49},
    {"\x82\x52\x8F\x54\x96\x88", 50},
    {"\x82\x53\x8F\x54\x96\x88", 51},
    {"\x82\x54\x8F\x54\x96\x88", 52},
    {"\x82\x55\x8F\x54\x96\x88", 53},
    {"\x82\x56\x8F\x54\x96\x88", 54},
    {"\x82\x57\x8F\x54\x96\x88", 55},
    {"\x82\x58\x8F\x54\x96\x88", 56},
    {"\x82\x50\x82\x4F\x8F\x54\x96\x88", 57},
    {"\x82\x50\x82\x50\x8F\x54\x96\x88", 58},
    {"\x82\x50\x82\x51\x8F\x54\x96\x88", 59},
    {"\x82\x50\x82\x52\x8F\x54\x96\x88", 60},
    {"\x82\x50\x82\x53\x8F\x54\x96\x88", 61},
    {"\x82\x50\x82\x54\x8F\x54\x96\x88", 62},
    {"\x82\x50\x82\x55\x8F\x54\x96\x88", 63},
    {"\x96\x88\x93\xFA", 64},
    {"\x82\x51\x93\xFA\x96\x88", 65},
    {"\x82\x52\x93\xFA\x96\x88", 66},
    {"\x82\x53\x93\xFA\x96\x88", 67},
    {"\x82\x54\x93\xFA\x96\x88", 68},
    {"\x82\x55\x93\xFA\x96\x88", 69},
    {"\x82\x56\x93\xFA\x96\x88", 70},
    {"\x82\x57\x93\xFA\x96\x88", 71},
    {"\x82\x58\x93\xFA\x96\x88", 72},
    {"\x82\x50\x82\x4F\x93\xFA\x96\x88", 73},
    {"\x82\x50\x82\x50\x93\xFA\x96\x88", 74},
    {"\x82\x50\x82\x51\x93\xFA\x96\x88", 75},
    {"\x82\x50\x82\x52\x93\xFA\x96\x88", 76},
    {"\x82\x50\x82\x53\x93\xFA\x96\x88", 77},
    {"\x82\x50\x82\x54\x93\xFA\x96\x88", 78},
    {"\x82\x50\x82\x55\x93\xFA\x96\x88", 79},
    {nullptr, 0},
};

int32_t CALdaysInMonth(const SysTime* date) { return DaysIn(date->year, date->month); }

int32_t CALdayNumber(const SysTime* date) {
  const int32_t y = date->year - 1;
  // Counts the days of the complete years before this one. For 1 March 2024 that is 738885;
  // January and February add 60 and the day 1, giving 738946.
  int32_t n = 365 * y + y / 4 - y / 100 + y / 400;
  // Months above 12 have no days, so the cap shortens the loop without changing the sum.
  const int32_t lastMonth = std::min<int32_t>(date->month, 13);
  for (int32_t m = 1; m < lastMonth; ++m) n += DaysIn(date->year, m);
  return n + date->day;
}

int CALnormalize(SysTime* date) {
  if (!date) return 0;
  // The fields are unsigned, so a caller's -1 is stored as 65535 and the cast turns it back.
  int32_t year = static_cast<int16_t>(date->year), month = static_cast<int16_t>(date->month);
  int32_t day = static_cast<int16_t>(date->day), hour = static_cast<int16_t>(date->hour);
  int32_t minute = static_cast<int16_t>(date->minute), second = static_cast<int16_t>(date->second);
  int32_t ms = static_cast<int16_t>(date->milliseconds);
  while (month < 1) {
    month += 12;
    --year;
  }
  while (month > 12) {
    month -= 12;
    ++year;
  }
  // The smallest unit goes first so that each overflow reaches the next field. The month is
  // already in range and the day has taken the hours' carry when CarryDays runs.
  Carry(&ms, &second, 1000);
  Carry(&second, &minute, 60);
  Carry(&minute, &hour, 60);
  Carry(&hour, &day, 24);
  CarryDays(&year, &month, &day);
  // Dates outside the supported years become its first or last moment, with the time replaced as
  // well.
  if (year < 1) {
    year = month = day = 1;
    hour = minute = second = ms = 0;
  } else if (year > 9999) {
    year = 9999;
    month = 12;
    day = 31;
    hour = 23;
    minute = second = 59;
    ms = 999;
  }
  day = std::min(day, DaysIn(year, month));
  date->year = static_cast<uint16_t>(year);
  date->month = static_cast<uint16_t>(month);
  date->day = static_cast<uint16_t>(day);
  date->hour = static_cast<uint16_t>(hour);
  date->minute = static_cast<uint16_t>(minute);
  date->second = static_cast<uint16_t>(second);
  date->milliseconds = static_cast<uint16_t>(ms);
  // Day 1 of year 1 is a Monday, so the remainder counts from 0 for Sunday; 738946 gives 5, a
  // Friday.
  date->dayOfWeek = static_cast<uint16_t>(CALdayNumber(date) % 7);
  return 1;
}

int CALaddDays(SysTime* date, int32_t n) {
  const int32_t w = date->dayOfWeek;
  // For w = 0 and n = -1 this is (0 + 7 - 1) % 7 = 6. Negating in 64 bits keeps the lowest 32-bit
  // n from overflowing.
  date->dayOfWeek = static_cast<uint16_t>(n >= 0 ? (w + n % 7) % 7 : (w + 7 - (-(int64_t)n % 7)) % 7);
  int32_t year = date->year, month = date->month;
  // Added as unsigned because signed overflow would be undefined. Unlike CALnormalize, no year
  // limit is applied afterwards.
  int32_t day = static_cast<int32_t>(static_cast<uint32_t>(date->day) + static_cast<uint32_t>(n));
  CarryDays(&year, &month, &day);
  date->year = static_cast<uint16_t>(year);
  date->month = static_cast<uint16_t>(month);
  date->day = static_cast<uint16_t>(day);
  return 1;
}

// Keeps the date and rokuyo. The pointer is cleared, so a repeated call does no harm.
int CALfreeDay(CalDay* day) {
  if (!day) return 1;
  std::free(day->matches);
  day->matches = nullptr;
  day->matchCount = 0;
  day->marked = 0;
  day->categories = 0;
  return 1;
}

int CALmatchDay(CalDay* day, const Calendar* cal, const CalDay* prev, const CalDay* next) {
  // The old list is released first, so matches must be null or a heap block on entry.
  std::free(day->matches);
  day->matches = nullptr;
  day->categories = 0;
  day->matchCount = 0;
  day->marked = 0;
  // One walk: the matches are recorded as they are found, since codes 80
  // and 83 depend on the categories given so far.
  int32_t count = 0;
  int32_t* found = nullptr;
  if (cal->planCount > 0) {
    // Sized for the case that every plan matches, and shrunk once the count is known.
    found = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(cal->planCount)));
  }
  for (int32_t i = 0; i < cal->planCount; ++i) {
    const CalPlan& plan = cal->plans[i];
    if (!RuleMatches(plan, *day, day->categories, prev, next)) continue;
    // Added at once because the rules of later plans look at these bits; the order of the plans
    // therefore matters.
    day->categories |= plan.rule & CAL_RULE_CATEGORIES;
    if (found) found[count] = i;
    ++count;
  }
  // Without room for the list the day keeps its categories and no matches.
  if (count > 0 && !found) return 0;
  if (count == 0) {
    std::free(found);
    return 1;
  }
  int32_t* list = static_cast<int32_t*>(std::realloc(found, sizeof(int32_t) * static_cast<size_t>(count)));
  // A failed realloc leaves the larger block valid, so that one is kept.
  if (!list) list = found;
  // Plans with equal times stay in list order.
  std::stable_sort(list, list + count,
                   [cal](int32_t a, int32_t b) { return TimeKey(cal->plans[a]) < TimeKey(cal->plans[b]); });
  day->matches = list;
  day->matchCount = count;
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t rule = cal->plans[list[k]].rule;
    // Bit 30 cancels its own plan's mark; another listed plan can still mark the day.
    if ((rule & CAL_RULE_MARK) && !(rule & CAL_RULE_NO_MARK)) day->marked = 1;
  }
  return 1;
}
