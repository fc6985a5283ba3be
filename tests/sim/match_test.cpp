// The day matcher: every family of rule codes over a test year, categories
// as the walk gives them, the order by time of day and the mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/calendar.h"
#include "sim_helpers.h"

namespace {

// The days of the year that the calendar's plans match, without neighbours.
std::vector<std::string> MatchingDays(const Calendar& cal, int year) {
  std::vector<std::string> out;
  CalDay day{};
  // The walk ends when CALaddDays carries 31 December into the next year. One record serves the
  // whole walk, so each call has to replace the matchCount left by the day before.
  for (day.date = Day(year, 1, 1); day.date.year == year; CALaddDays(&day.date, 1)) {
    // A fatal ASSERT would not compile here, because gtest allows it only in functions returning
    // void. Both neighbours are null, so codes 80 and 83, which look at the adjoining days, find
    // nothing in this walk.
    EXPECT_EQ(CALmatchDay(&day, &cal, nullptr, nullptr), 1);
    // Cuts the year and its dash, so "2005-07-04" is listed as "07-04".
    if (day.matchCount) out.push_back(Ymd(day.date).substr(5));
  }
  CALfreeDay(&day);
  return out;
}

using Days = std::vector<std::string>;

// The plan's date and weekday are separate inputs, so a case can make them disagree. The year is
// the one walked, not the plan's, and the expected days stand in calendar order because the walk
// produces them that way.
struct RuleCase {
  const char* what;
  uint32_t rule;
  SysTime date;
  int weekday;  // -1: the date's own
  int year;
  Days expected;
};

}  // namespace

TEST(CalendarMatch, RuleFamiliesOverAYear) {
  // Code 33 counts from the month's end: 30 January is one day before the last, which gives 28
  // February in leap year 2004 and 29 April. Code 51 steps 28 days both ways from its date, so 6
  // March leads back to 6 February and 9 January. With weekday 1 those steps still land on
  // Sundays, and nothing matches. The equinox codes ignore the plan's date, so 1 January 2000
  // serves for each year.
  const RuleCase cases[] = {
      {"0 one date", 0, Date(2005, 7, 4), -1, 2005, {"07-04"}},
      {"0 another year", 0, Date(2006, 7, 4), -1, 2005, {}},
      {"16 on 29 February, leap year", 16, Date(2004, 2, 29), -1, 2004, {"02-29"}},
      {"16 on 29 February, common year", 16, Date(2004, 2, 29), -1, 2005, {}},
      {"18 second Monday of January", 18, Date(2000, 1, 10), 1, 2005, {"01-10"}},
      {"32 the 31st", 32, Date(2005, 1, 31), -1, 2005, {"01-31", "03-31", "05-31", "07-31", "08-31", "10-31", "12-31"}},
      {"33 from 31 January: last days", 33, Date(2005, 1, 31), -1, 2005,
       {"01-31", "02-28", "03-31", "04-30", "05-31", "06-30", "07-31", "08-31", "09-30", "10-31", "11-30", "12-31"}},
      {"33 from 30 January: the day before", 33, Date(2005, 1, 30), -1, 2004,
       {"01-30", "02-28", "03-30", "04-29", "05-30", "06-29", "07-30", "08-30", "09-29", "10-30", "11-29", "12-30"}},
      {"34 first Friday", 34, Date(2005, 1, 7), 5, 2005,
       {"01-07", "02-04", "03-04", "04-01", "05-06", "06-03", "07-01", "08-05", "09-02", "10-07", "11-04", "12-02"}},
      {"48 weekday 7 never", 48, Date(2005, 1, 1), 7, 2005, {}},
      {"51 every fourth Sunday, both sides",
       51,
       Date(2005, 3, 6),
       0,
       2005,
       {"01-09", "02-06", "03-06", "04-03", "05-01", "05-29", "06-26", "07-24", "08-21", "09-18", "10-16", "11-13",
        "12-11"}},
      {"51 with a Monday weekday on a Sunday date", 51, Date(2005, 3, 6), 1, 2005, {}},
      {"79 every 16th day", 79, Date(2005, 6, 1), -1, 2005,
       {"01-08", "01-24", "02-09", "02-25", "03-13", "03-29", "04-14", "04-30", "05-16", "06-01"}},
      {"81 vernal equinox 2005", 81, Date(2000, 1, 1), -1, 2005, {"03-20"}},
      {"81 vernal equinox 2006", 81, Date(2000, 1, 1), -1, 2006, {"03-21"}},
      {"81 vernal equinox 2007", 81, Date(2000, 1, 1), -1, 2007, {"03-21"}},
      {"81 vernal equinox 2008", 81, Date(2000, 1, 1), -1, 2008, {"03-20"}},
      {"82 autumnal equinox 2005", 82, Date(2000, 1, 1), -1, 2005, {"09-23"}},
      {"82 autumnal equinox 2008", 82, Date(2000, 1, 1), -1, 2008, {"09-23"}},
      {"80 without neighbours", 80, Date(2000, 1, 1), -1, 2005, {}},
      {"17 unnamed code", 17, Date(2005, 1, 1), -1, 2005, {}},
  };
  for (const RuleCase& c : cases) {
    PlanList plans;
    plans.Add(c.rule, Day(c.date.year, c.date.month, c.date.day), c.weekday);
    std::vector<std::string> got = MatchingDays(plans.cal, c.year);
    // Only the first ten days are listed for this code. The min keeps resize from padding a
    // shorter result with empty strings, which would blur a failure.
    if (c.rule == 79) got.resize(std::min<size_t>(got.size(), 10));
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(CalendarMatch, EveryDayAndEveryNthDayCounts) {
  struct {
    uint32_t rule;
    size_t days;
  } counts[] = {{64, 365}, {65, 183}, {79, 23}, {48, 53}, {63, 4}};
  for (const auto& c : counts) {
    PlanList plans;
    plans.Add(c.rule, Day(2005, 1, 1));
    EXPECT_EQ(MatchingDays(plans.cal, 2005).size(), c.days) << c.rule;
  }
}

TEST(CalendarMatch, SubstituteAndBetweenDaysFollowTheWalk) {
  // Hand-made neighbours, passed as the day before and the day after. The matcher goes by their
  // category bits, not their dates: 4 May 2005 is a Wednesday, yet the day before it can carry the
  // Sunday bit.
  CalDay holidaySunday{}, holiday{}, plain{}, day{};
  holidaySunday.categories = CAL_CAT_22 | CAL_CAT_23;
  holiday.categories = CAL_CAT_23;
  plain.categories = CAL_CAT_21;
  day.date = Day(2005, 5, 4);
  {
    PlanList plans;
    plans.Add(80 | CAL_CAT_23, Day(2000, 1, 1));
    ASSERT_EQ(CALmatchDay(&day, &plans.cal, &holidaySunday, nullptr), 1);
    EXPECT_EQ(day.matchCount, 1);
    EXPECT_EQ(day.categories, CAL_CAT_23);
    ASSERT_EQ(CALmatchDay(&day, &plans.cal, &holiday, nullptr), 1);  // bit 22 missing
    EXPECT_EQ(day.matchCount, 0);
  }
  // Categories build up in plan order. The code 64 plan matches first and gives the day one of
  // bits 21 to 23, and any one of these already present stops both 80 and 83 further down the
  // list.
  for (uint32_t earlier : {CAL_CAT_21, CAL_CAT_22, CAL_CAT_23}) {
    PlanList plans;
    plans.Add(64 | earlier, Day(2000, 1, 1));
    plans.Add(80 | CAL_CAT_23, Day(2000, 1, 1));
    plans.Add(83 | CAL_CAT_23, Day(2000, 1, 1));
    ASSERT_EQ(CALmatchDay(&day, &plans.cal, &holidaySunday, &holiday), 1);
    EXPECT_EQ(day.matchCount, 1) << earlier;  // only the plan before them
  }
  {
    // Listed before the plan that gives bit 21, code 80 still matches.
    PlanList plans;
    plans.Add(80 | CAL_CAT_23, Day(2000, 1, 1));
    plans.Add(64 | CAL_CAT_21, Day(2000, 1, 1));
    ASSERT_EQ(CALmatchDay(&day, &plans.cal, &holidaySunday, nullptr), 1);
    EXPECT_EQ(day.matchCount, 2);
    EXPECT_EQ(day.categories, CAL_CAT_21 | CAL_CAT_23);
  }
  {
    // Code 83 needs bit 23 on both neighbours and no bit 22 on the following day. A missing
    // neighbour counts as no match.
    PlanList plans;
    plans.Add(83 | CAL_CAT_23, Day(2000, 1, 1));
    ASSERT_EQ(CALmatchDay(&day, &plans.cal, &holiday, &holiday), 1);
    EXPECT_EQ(day.matchCount, 1);
    ASSERT_EQ(CALmatchDay(&day, &plans.cal, &holiday, &holidaySunday), 1);  // a Sunday holiday next
    EXPECT_EQ(day.matchCount, 0);
    ASSERT_EQ(CALmatchDay(&day, &plans.cal, &holiday, &plain), 1);
    EXPECT_EQ(day.matchCount, 0);
    ASSERT_EQ(CALmatchDay(&day, &plans.cal, &holiday, nullptr), 1);
    EXPECT_EQ(day.matchCount, 0);
  }
  CALfreeDay(&day);
}

TEST(CalendarMatch, ListIsOrderedByTimeOfDayAndMarks) {
  // The order lists plan indices as added, sorted by a time key in milliseconds. Bit 10 takes a
  // day off, so 23:59 becomes -60000 and sorts before midnight. Hour 700 is 2520000000, which
  // wraps to -1774967296, while hour 596 is 2145600000 and still fits in 32 signed bits.
  struct OrderCase {
    const char* what;
    std::vector<std::pair<uint32_t, SysTime>> plans;
    std::vector<int32_t> order;
    int marked;
  } cases[] = {
      {"times", {{64, Date(1, 1, 1, 18)}, {64, Date(1, 1, 1, 9, 30)}, {64, Date(1, 1, 1, 9, 29, 59, 999)}}, {2, 1, 0}, 0},
      {"equal keys keep file order", {{64, Date(1, 1, 1, 9)}, {64, Date(1, 1, 1, 8)}, {64, Date(1, 1, 1, 9)}}, {1, 0, 2}, 0},
      {"bit 10 a day earlier",
       {{64, Date(1, 1, 1, 0)}, {64 | CAL_RULE_EARLY, Date(1, 1, 1, 23, 59)}, {64, Date(1, 1, 1, 1)}},
       {1, 0, 2},
       0},
      // Hour 700 overflows 32 bits and wraps below midnight.
      {"hour 700", {{64, Date(1, 1, 1, 0)}, {64, Date(1, 1, 1, 700)}, {64, Date(1, 1, 1, 596)}}, {1, 0, 2}, 0},
      {"bit 8 marks", {{64, Date(1, 1, 1)}, {64 | CAL_RULE_MARK, Date(1, 1, 1)}}, {0, 1}, 1},
      {"bit 30 cancels", {{64 | CAL_RULE_MARK | CAL_RULE_NO_MARK, Date(1, 1, 1)}}, {0}, 0},
      {"unmatched marks nothing", {{64, Date(1, 1, 1)}, {0 | CAL_RULE_MARK, Date(1990, 1, 1)}}, {0}, 0},
  };
  for (const OrderCase& c : cases) {
    PlanList plans;
    for (const auto& [rule, date] : c.plans) plans.Add(rule, date);
    CalDay day{};
    // Code 64 repeats daily, so plans dated in year 1 still match on this day and only their time
    // of day matters.
    day.date = Day(2005, 3, 15);
    ASSERT_EQ(CALmatchDay(&day, &plans.cal, nullptr, nullptr), 1);
    ASSERT_EQ(day.matchCount, static_cast<int32_t>(c.order.size())) << c.what;
    EXPECT_EQ(std::vector<int32_t>(day.matches, day.matches + day.matchCount), c.order) << c.what;
    EXPECT_EQ(day.marked, c.marked) << c.what;
    CALfreeDay(&day);
    // Freeing also resets the pointer and the count, so the record holds no stale list.
    EXPECT_EQ(day.matches, nullptr);
    EXPECT_EQ(day.matchCount, 0);
  }
}

TEST(CalendarMatch, NoMatchLeavesAnEmptyDay) {
  PlanList plans;
  // The plan carries a category and a mark, to show that neither reaches the day unless the plan
  // matches.
  plans.Add(0 | CAL_CAT_20 | CAL_RULE_MARK, Date(1990, 1, 1));
  CalDay day{};
  day.date = Day(2005, 3, 15);
  ASSERT_EQ(CALmatchDay(&day, &plans.cal, nullptr, nullptr), 1);
  EXPECT_EQ(day.matchCount, 0);
  EXPECT_EQ(day.matches, nullptr);
  EXPECT_EQ(day.marked, 0);
  EXPECT_EQ(day.categories, 0u);
  EXPECT_EQ(CALfreeDay(nullptr), 1);
}

TEST(CalendarMatch, RuleNameTable) {
  int rows = 0;
  // The table has no stored length; a null name ends it.
  for (const CalRuleName* r = CalRuleNames; r->name; ++r) ++rows;
  EXPECT_EQ(rows, 38);
  EXPECT_EQ(CalRuleNames[0].code, 0);
  EXPECT_STREQ(CalRuleNames[1].name, "\x96\x88\x94\x4E");  // every year
  // From row 6 on, the checked codes equal the row index plus 42: rows 6 to 21 span 48 to 63, and
  // rows 22 to 37 span 64 to 79. A row inserted earlier would shift them all.
  EXPECT_EQ(CalRuleNames[6].code, 48);
  EXPECT_EQ(CalRuleNames[21].code, 63);
  EXPECT_EQ(CalRuleNames[22].code, 64);
  EXPECT_EQ(CalRuleNames[37].code, 79);
  EXPECT_STREQ(CalRuleNames[37].name, "\x82\x50\x82\x55\x93\xFA\x96\x88");  // every 16 days
}
