// The calendar object: its start, the window and base days with their
// rokuyo and categories, moving the window, freeing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sim/calendar.h"
#include "sim/lunar.h"
#include "sim_helpers.h"
#include "support/fs_fixtures.h"

namespace {

// A calendar started at the reset's dates over a plan file of the given text
// (none when empty).
struct Started {
  FsProgramFolder dir;
  Calendar cal{};
  explicit Started(const std::string& plans = "") {
    std::strcpy(planSubFolder, "Dat");
    if (!plans.empty()) dir.Write("Dat/KV_PlanS.CPD", plans);
    const SysTime window = Date(2005, 3, 31), base = Date(2005, 3, 15);
    EXPECT_EQ(CALinit(&cal, &window, &base), 1);
  }
  ~Started() { CALterm(&cal); }
  const CalDay& W() const { return cal.window[0]; }
};

std::string Plan(const std::string& rule, const std::string& ymd, int weekday = 0) {
  return rule + ", " + ymd + ", " + std::to_string(weekday) + ", 0, 0, 0, 0, 0, 0, 0, \"p\", \"\"\n";
}

}  // namespace

TEST(CalendarWindow, StartsAtTheResetDatesWithoutPlans) {
  Started s;
  EXPECT_EQ(s.cal.initialised, 1);
  ASSERT_EQ(s.cal.windowLength, 1);
  EXPECT_EQ(Ymd(s.W().date), "2005-03-31");
  EXPECT_EQ(s.W().date.dayOfWeek, 4);  // Thursday
  EXPECT_EQ(Ymd(s.cal.base.date), "2005-03-15");
  EXPECT_EQ(s.cal.base.date.dayOfWeek, 2);  // Tuesday
  EXPECT_EQ(s.cal.base.rokuyo, 0);
  EXPECT_EQ(s.W().rokuyo, 4);
  for (const CalDay* d : {&s.cal.window[0], &s.cal.base}) {
    EXPECT_EQ(d->categories, 0u);
    EXPECT_EQ(d->matchCount, 0);
    EXPECT_EQ(d->matches, nullptr);
  }
  EXPECT_EQ(s.cal.planCount, 0);
}

TEST(CalendarWindow, PlansGiveBothDaysTheirCategories) {
  Started s(Plan("0x100040", "2000, 1, 1") + Plan("0x800000", "2005, 3, 15"));
  ASSERT_EQ(s.cal.planCount, 2);
  EXPECT_EQ(s.W().categories, CAL_CAT_20);
  EXPECT_EQ(s.cal.base.categories, CAL_CAT_20 | CAL_CAT_23);
  EXPECT_EQ(s.cal.base.matchCount, 2);
}

TEST(CalendarWindow, NeighboursCarryIntoSubstituteDays) {
  // 30 March a Sunday holiday (bits 22 and 23): the window day after it is a
  // substitute day. The base day has no such neighbour.
  Started s(Plan("0xC00000", "2005, 3, 30") + Plan("0x800050", "2000, 1, 1"));
  EXPECT_EQ(s.W().categories, CAL_CAT_23);
  ASSERT_EQ(s.W().matchCount, 1);
  EXPECT_EQ(s.W().matches[0], 1);
  EXPECT_EQ(s.cal.base.categories, 0u);
  // Two days after it there is no substitute: neighbours are one day deep.
  EXPECT_EQ(CALbuildWindow(&s.cal, 1), 1);
  EXPECT_EQ(Ymd(s.W().date), "2005-04-01");
  EXPECT_EQ(s.W().categories, 0u);
}

TEST(CalendarWindow, MovingTheWindowRecomputesIt) {
  Started s;
  EXPECT_EQ(CALbuildWindow(&s.cal, 7), 1);
  EXPECT_EQ(Ymd(s.W().date), "2005-04-07");
  EXPECT_EQ(s.W().date.dayOfWeek, 4);
  SysTime t = Date(2005, 4, 7);
  LunarDate l{};
  QRconvert(QRjulianDay(&t), &l);
  EXPECT_EQ(s.W().rokuyo, l.rokuyo);
  EXPECT_EQ(CALbuildWindow(&s.cal, -40), 1);
  EXPECT_EQ(Ymd(s.W().date), "2005-02-26");
  t = Date(2005, 2, 26);
  QRconvert(QRjulianDay(&t), &l);
  EXPECT_EQ(s.W().rokuyo, l.rokuyo);
  EXPECT_EQ(Ymd(s.cal.base.date), "2005-03-15");
}

TEST(CalendarWindow, InitAgainAndTermFreeEverything) {
  Started s(Plan("64", "2000, 1, 1"));
  const SysTime window = Date(2006, 1, 1), base = Date(2006, 1, 2);
  EXPECT_EQ(CALinit(&s.cal, &window, &base), 1);  // the first window and lists are freed
  EXPECT_EQ(s.cal.planCount, 1);
  EXPECT_EQ(Ymd(s.W().date), "2006-01-01");
  EXPECT_EQ(CALterm(&s.cal), 1);
  EXPECT_EQ(s.cal.window, nullptr);
  EXPECT_EQ(s.cal.windowLength, 0);
  EXPECT_EQ(s.cal.base.matches, nullptr);
  EXPECT_EQ(s.cal.plans, nullptr);
  EXPECT_EQ(s.cal.initialised, 0);
  EXPECT_EQ(Ymd(s.cal.base.date), "2006-01-02");  // the date itself stays
  EXPECT_EQ(CALbuildWindow(&s.cal, 0), 0);
  EXPECT_EQ(CALterm(&s.cal), 1);
}
