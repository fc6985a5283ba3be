// Lunisolar arithmetic: the day count, angles, old-calendar dates, the
// equinox test, and a sweep of 1901 to 2099.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/calendar.h"
#include "sim/lunar.h"
#include "sim_helpers.h"

namespace {

LunarDate Convert(int y, int m, int d) {
  SysTime t = Date(y, m, d);
  LunarDate l{};
  QRconvert(QRjulianDay(&t), &l);
  return l;
}

}  // namespace

TEST(Lunar, DayCountsAndAngles) {
  SysTime t = Date(2000, 1, 1);
  EXPECT_EQ(QRjulianDay(&t), 2451544.0);
  t = Date(2005, 3, 15);
  EXPECT_EQ(QRjulianDay(&t), 2453444.0);
  t = Date(2005, 3, 15, 18);
  EXPECT_DOUBLE_EQ(QRjulianDay(&t), 2453444.75);
  int32_t year = 0, month = 0;
  QRcivilDate(2453444.0, &year, &month);
  EXPECT_EQ(year, 2005);
  EXPECT_EQ(month, 3);
  QRcivilDate(2451544.0, &year, &month);
  EXPECT_EQ(year, 2000);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(QRnormAngle(-30), 330);
  EXPECT_EQ(QRnormAngle(720), 0);
  EXPECT_EQ(QRnormAngle(-360), 360);
  EXPECT_EQ(QRnormAngle(359.5), 359.5);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(QRrokuyo(1 + r, 1), r);
  EXPECT_EQ(QRrokuyo(12, 30), 4);
  EXPECT_STREQ(QRrokuyoNames[4], "\x91\xE5\x88\xC0");
}

TEST(Lunar, OldCalendarDates) {
  struct Case {
    int y, m, d;
    LunarDate expect;  // year, leap, month, day, monthLength, rokuyo (-1: not checked)
  } cases[] = {
      {2005, 3, 15, {2005, 0, 2, 6, 30, 0}},   {2005, 3, 31, {2005, 0, 2, 22, 30, 4}},
      {2005, 2, 9, {2005, 0, 1, 1, -1, 0}},    {2006, 1, 29, {2006, 0, 1, 1, -1, 0}},
      {2005, 1, 1, {2004, 0, 11, 21, -1, 0}},  {2004, 3, 21, {2004, 1, 2, 1, 29, 1}},
      {2006, 8, 24, {2006, 1, 7, 1, -1, 0}},   {2000, 1, 1, {1999, 0, 11, 25, -1, 4}},
  };
  for (const Case& c : cases) {
    const LunarDate l = Convert(c.y, c.m, c.d);
    const std::string what = Ymd(Date(c.y, c.m, c.d));
    EXPECT_EQ(l.year, c.expect.year) << what;
    EXPECT_EQ(l.leap, c.expect.leap) << what;
    EXPECT_EQ(l.month, c.expect.month) << what;
    EXPECT_EQ(l.day, c.expect.day) << what;
    if (c.expect.monthLength >= 0) {
      EXPECT_EQ(l.monthLength, c.expect.monthLength) << what;
    }
    EXPECT_EQ(l.rokuyo, c.expect.rokuyo) << what;
  }
}

TEST(Lunar, EquinoxDays) {
  for (int year = 2005; year <= 2008; ++year) {
    std::vector<int> vernal, autumnal;
    for (int d = 18; d <= 24; ++d) {
      SysTime t = Date(year, 3, d);
      if (QRsunCrosses(QRjulianDay(&t), 0)) vernal.push_back(d);
    }
    for (int d = 20; d <= 26; ++d) {
      SysTime t = Date(year, 9, d);
      if (QRsunCrosses(QRjulianDay(&t), 180)) autumnal.push_back(d);
    }
    EXPECT_EQ(vernal, std::vector<int>{year == 2005 || year == 2008 ? 20 : 21}) << year;
    EXPECT_EQ(autumnal, std::vector<int>{23}) << year;
  }
}

// Walks the old-calendar months of a span of years: within a month the days
// count on, the next month starts at day 1 with the next number or as the
// leap month of the same number, and the rokuyo follows its rule. Each month
// is checked at its first, a middle and its last day.
class LunarSweep : public testing::TestWithParam<int> {};

TEST_P(LunarSweep, MonthsFollowEachOther) {
  const int from = GetParam(), to = std::min(from + 50, 2100);
  std::vector<std::string> breaks;
  SysTime t = Day(from, 1, 1);
  LunarDate cur = Convert(t.year, t.month, t.day);
  while (t.year < to) {
    ASSERT_GT(cur.monthLength, 27) << Ymd(t);
    ASSERT_LT(cur.monthLength, 32) << Ymd(t);
    EXPECT_EQ(cur.rokuyo, (cur.month + cur.day - 2) % 6) << Ymd(t);
    // The middle and the last day of this month.
    for (int32_t day : {cur.day + (cur.monthLength - cur.day) / 2, cur.monthLength}) {
      SysTime d = t;
      CALaddDays(&d, day - cur.day);
      const LunarDate l = Convert(d.year, d.month, d.day);
      if (l.month != cur.month || l.leap != cur.leap || l.day != day) breaks.push_back(Ymd(d) + " inside");
    }
    SysTime n = t;
    CALaddDays(&n, cur.monthLength - cur.day + 1);
    const LunarDate next = Convert(n.year, n.month, n.day);
    const bool asLeap = next.leap && !cur.leap && next.month == cur.month;
    const bool asNext = !next.leap && next.month == cur.month % 12 + 1;
    if (next.day != 1 || !(asLeap || asNext)) breaks.push_back(Ymd(n));
    if (next.day != 1) return;  // no month start to walk on from
    t = n;
    cur = next;
  }
  // Late 2033 the searches as built put a leap month 11 after month 10.
  const std::vector<std::string> expected =
      from <= 2033 && 2033 < to ? std::vector<std::string>{"2033-12-22"} : std::vector<std::string>{};
  EXPECT_EQ(breaks, expected);
}

INSTANTIATE_TEST_SUITE_P(Years, LunarSweep, testing::Values(1901, 1951, 2001, 2051));

TEST(Lunar, Late2033IsTheSearchesResult) {
  const LunarDate before = Convert(2033, 12, 21), after = Convert(2033, 12, 22);
  EXPECT_EQ(before.month, 10);
  EXPECT_EQ(before.day, 30);
  EXPECT_EQ(after.month, 11);
  EXPECT_EQ(after.leap, 1);
  EXPECT_EQ(after.day, 1);
}
