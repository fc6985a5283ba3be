// Date arithmetic: days in a month, day numbers, the normaliser, adding days.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "sim/calendar.h"
#include "sim_helpers.h"

namespace {

// The input weekday is always 0, so the weekday in out has to be worked out by CALnormalize.
struct NormCase {
  const char* what;
  SysTime in;
  SysTime out;  // weekday included
};

// Packs possibly negative fields into the unsigned 16-bit members: -90 is stored as 65446, which
// the normaliser has to read back as signed.
SysTime Signed(int y, int m, int d, int h, int mi, int s, int ms) {
  auto u = [](int v) { return static_cast<uint16_t>(static_cast<int16_t>(v)); };
  return SysTime{u(y), u(m), 0, u(d), u(h), u(mi), u(s), u(ms)};
}

// Takes the weekday before the day, the order SysTime itself uses; 0 is Sunday.
SysTime Full(int y, int m, int wd, int d, int h, int mi, int s, int ms) {
  SysTime t = Date(y, m, d, h, mi, s, ms);
  t.dayOfWeek = static_cast<uint16_t>(wd);
  return t;
}

}  // namespace

// Overflow carries upward field by field: -90 minutes on 1 March 2005 lands at 22:30 on 28
// February. Years outside 1 to 9999 do not carry but clamp to the first or last instant of that
// range.
TEST(CalendarDate, NormaliseCarriesEveryField) {
  const NormCase cases[] = {
      {"day 0 of March", Signed(2005, 3, 0, 0, 0, 0, 0), Full(2005, 2, 1, 28, 0, 0, 0, 0)},
      {"month 13", Signed(2004, 13, 1, 0, 0, 0, 0), Full(2005, 1, 6, 1, 0, 0, 0, 0)},
      {"one millisecond past the year", Signed(2005, 12, 31, 23, 59, 59, 1000), Full(2006, 1, 0, 1, 0, 0, 0, 0)},
      {"year 0", Signed(0, 6, 15, 12, 30, 0, 0), Full(1, 1, 1, 1, 0, 0, 0, 0)},
      {"year 10000", Signed(10000, 1, 1, 0, 0, 0, 0), Full(9999, 12, 5, 31, 23, 59, 59, 999)},
      {"negative minutes", Signed(2005, 3, 1, 0, -90, 0, 0), Full(2005, 2, 1, 28, 22, 30, 0, 0)},
      {"month -1", Signed(2005, -1, 10, 0, 0, 0, 0), Full(2004, 11, 3, 10, 0, 0, 0, 0)},
      {"day 31 of April", Signed(2005, 4, 31, 0, 0, 0, 0), Full(2005, 5, 0, 1, 0, 0, 0, 0)},
      {"hour 48", Signed(2005, 2, 27, 48, 0, 0, 0), Full(2005, 3, 2, 1, 0, 0, 0, 0)},
      {"a leap February", Signed(2004, 2, 30, 0, 0, 0, 0), Full(2004, 3, 1, 1, 0, 0, 0, 0)},
  };
  for (const NormCase& c : cases) {
    SysTime t = c.in;
    EXPECT_EQ(CALnormalize(&t), 1) << c.what;
    // Compares the whole struct, weekday included, which works only while SysTime has no padding.
    EXPECT_EQ(0, std::memcmp(&t, &c.out, sizeof t))
        << c.what << ": " << Ymd(t) << " " << t.hour << ":" << t.minute << ":" << t.second << "." << t.milliseconds
        << " weekday " << t.dayOfWeek;
  }
  EXPECT_EQ(CALnormalize(nullptr), 0);
}

// 1900 is divisible by 100 but not by 400, so it is no leap year, while 2000 is.
TEST(CalendarDate, DaysInMonthAndDayNumbers) {
  SysTime feb = Date(2004, 2, 1), feb1900 = Date(1900, 2, 1), feb2000 = Date(2000, 2, 1), apr = Date(2005, 4, 1);
  EXPECT_EQ(CALdaysInMonth(&feb), 29);
  EXPECT_EQ(CALdaysInMonth(&feb1900), 28);
  EXPECT_EQ(CALdaysInMonth(&feb2000), 29);
  EXPECT_EQ(CALdaysInMonth(&apr), 30);
  // A month outside the table has no days rather than reading past it.
  SysTime m0 = Date(2005, 0, 1), m13 = Date(2005, 13, 1);
  EXPECT_EQ(CALdaysInMonth(&m0), 0);
  EXPECT_EQ(CALdaysInMonth(&m13), 0);
  SysTime first = Date(1, 1, 1);
  EXPECT_EQ(CALdayNumber(&first), 1);
  EXPECT_EQ(CALdayNumber(&first) % 7, 1);  // a Monday
  SysTime d = Date(2005, 3, 15);
  // Day 1 is a Monday, so the day number modulo 7 gives the weekday directly, with Sunday as 0.
  EXPECT_EQ(CALdayNumber(&d) % 7, 2);  // a Tuesday
}

TEST(CalendarDate, AddDaysBothWays) {
  SysTime t = Day(2004, 3, 1);
  CALaddDays(&t, -1);
  EXPECT_EQ(Ymd(t), "2004-02-29");
  EXPECT_EQ(t.dayOfWeek, 0);
  t = Day(2005, 1, 1);  // a Saturday
  CALaddDays(&t, 365);
  EXPECT_EQ(Ymd(t), "2006-01-01");
  EXPECT_EQ(t.dayOfWeek, 0);
  t = Day(2005, 12, 31);
  t.hour = 13;
  // 365 days back is 2004-12-31 and 35 more is 26 November; 400 = 57 * 7 + 1, so Saturday becomes
  // Friday.
  CALaddDays(&t, -400);
  EXPECT_EQ(Ymd(t), "2004-11-26");
  EXPECT_EQ(t.dayOfWeek, 5);
  EXPECT_EQ(t.hour, 13);
}

TEST(CalendarDate, RandomStepsKeepDayNumberAndWeekday) {
  std::mt19937 rng(12345);
  // 5000 days are under 14 years, so years 20 to 9970 keep every move clear of the clamped ends,
  // where the difference would no longer equal n.
  std::uniform_int_distribution<int> year(20, 9970), month(1, 12), day(1, 31), step(-5000, 5000);
  for (int k = 0; k < 3000; ++k) {
    SysTime t = Day(year(rng), month(rng), 1);
    // The month's length is taken while the day is still 1; the drawn day is then cut to it, so
    // CALnormalize does not shift the month.
    t.day = static_cast<uint16_t>(std::min(day(rng), CALdaysInMonth(&t)));
    CALnormalize(&t);
    const int n = step(rng);
    SysTime moved = t;
    CALaddDays(&moved, n);
    ASSERT_EQ(CALdayNumber(&moved) - CALdayNumber(&t), n) << Ymd(t) << " + " << n;
    ASSERT_EQ(moved.dayOfWeek, CALdayNumber(&moved) % 7) << Ymd(t) << " + " << n;
    ASSERT_GE(moved.day, 1);
    ASSERT_LE(moved.day, CALdaysInMonth(&moved));
  }
}
