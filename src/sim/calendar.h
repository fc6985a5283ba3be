// The in-game calendar: Gregorian date arithmetic (years 1 to 9999), the
// plans of the plan file with their repeat rules, the day matcher that gives
// a day its category bits and its list of plans, and the calendar object
// with its base day and window of days.
//
// Dates are SysTime values. While a date is normalised every field is read
// as a signed 16-bit number, so a caller may add an offset to one field and
// let CALnormalize carry it.
#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "sim/lunar.h"

// Bits of a plan's rule word.
constexpr uint32_t CAL_RULE_CODE = 0xFF;        // the repeat rule
constexpr uint32_t CAL_RULE_MARK = 1u << 8;     // the day is marked
constexpr uint32_t CAL_RULE_EARLY = 1u << 10;   // ordered one day earlier
constexpr uint32_t CAL_RULE_CATEGORIES = 0xF00000;  // category bits 20..23 given to the day
constexpr uint32_t CAL_RULE_FROM_FILE = 1u << 24;   // set on every plan of the plan file
constexpr uint32_t CAL_RULE_NO_MARK = 1u << 30;     // cancels the mark

constexpr uint32_t CAL_CAT_20 = 1u << 20, CAL_CAT_21 = 1u << 21, CAL_CAT_22 = 1u << 22, CAL_CAT_23 = 1u << 23;

// One plan of the plan file.
struct CalPlan {
  uint32_t rule;
  SysTime date;       // as written; the weekday is the file's own number 0..7
  int32_t values[3];  // carried, no engine meaning
  char name[32];      // Shift-JIS, terminated
  char* text;         // heap text, the name's copy, or null
};

// One day of the calendar with the plans that match it.
struct CalDay {
  SysTime date;          // time fields are carried, not matched
  int32_t rokuyo;        // 0..5
  uint32_t categories;   // OR of bits 20..23 of the matching plans
  int32_t matchCount;
  int32_t* matches;      // plan indices by time of day; null when none
  int32_t marked;        // a listed plan has bit 8 without bit 30
};

struct Calendar {
  int32_t initialised;
  int32_t planCount;
  CalPlan* plans;
  CalDay base;           // the game's current date and time
  int32_t windowLength;  // 1 after CALinit
  CalDay* window;        // window[0] is the first window day
};

// The names of the named rule codes, ended by a null name.
struct CalRuleName {
  const char* name;  // Shift-JIS
  int32_t code;
};
extern const CalRuleName CalRuleNames[39];

// Date arithmetic. A month outside 1..12 has 0 days.
int32_t CALdaysInMonth(const SysTime* date);
// 1 for 1 January of year 1.
int32_t CALdayNumber(const SysTime* date);
// Brings every field into range and sets the weekday; 0 for a null date.
int CALnormalize(SysTime* date);
// Moves a valid date by n days, the weekday in step; time fields untouched.
int CALaddDays(SysTime* date, int32_t n);

// Matches every plan of cal against day; prev and next are the neighbour
// days or null. 0 when the list cannot be allocated.
int CALmatchDay(CalDay* day, const Calendar* cal, const CalDay* prev, const CalDay* next);
// Releases a day's list and clears its match fields; a null day is allowed.
int CALfreeDay(CalDay* day);

// The plan list.
int CALloadPlans(Calendar* cal, const char* name, uint32_t flags);
// Reads the plans of terminated plan-file text into the list.
void CALreadPlanText(Calendar* cal, const char* text, uint32_t flags);
int CALaddPlan(int32_t* index, Calendar* cal, const CalPlan* plan);
int CALclearPlans(Calendar* cal);
int CALfreePlans(Calendar* cal);

// The plan file's tokens. Each takes a position in terminated text and
// returns the position after the token and the blanks and comments behind
// it; none steps over the terminator.
const char* TOKskip(const char* pos);
// Copies a token's value, terminated; the destination holds TOKlength bytes.
const char* TOKcopy(char* dst, const char* pos);
// Copies at most size - 1 bytes of a token's value and a terminator.
const char* TOKcopyN(char* dst, uint32_t size, const char* pos);
// Bytes TOKcopy needs for the token at pos, the terminator included.
uint32_t TOKlength(const char* pos);
// Skips blanks and "//" comments.
const char* TOKskipBlanks(const char* pos);

// The sub-folder the plan loader looks in ("Dat" after the EvtCtrl reset).
extern char planSubFolder[260];
// The old-calendar date the calendar keeps for its own use.
extern LunarDate CalLunar;

// The calendar object.
int CALinit(Calendar* cal, const SysTime* firstWindowDay, const SysTime* baseDate);
// Moves the first window day by offset days and recomputes every window day
// and the base day; 0 when the scratch days cannot be allocated.
int CALbuildWindow(Calendar* cal, int32_t offset);
int CALterm(Calendar* cal);
