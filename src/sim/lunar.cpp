/*
 * Turns a day count into an old-calendar date by finding solar terms and new moons. The longitudes
 * of sun and moon are sums of cosine terms; the searches step back through time until the
 * longitude, or the gap between the two, fits to within a second. QRconvert chains these searches
 * into five consecutive months, numbers them, marks a leap month and looks the day up among them.
 * Searches work in Universal Time and return local time, with whole days and fraction kept apart
 * on the way to save precision.
 */
#include "sim/lunar.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kDegree = 0.017453292519943295;  // pi / 180
constexpr double kPerCentury = 1.0 / 36525;
constexpr double kEpoch = 2451545;
constexpr double kSecond = 1.0 / 86400;
constexpr double kJst = 0.375;  // 9 hours: local time minus Universal Time

// One cosine term: amplitude and phase in degrees, rate in degrees per Julian century.
struct Term {
  double amplitude, rate, phase;
};

// Added in table order, smallest amplitude first. Reordering can change the last bits of the sum,
// and with them a result close to midnight.
constexpr Term kSunTerms[] = {
    {0.0004, 31557, 161}, {0.0004, 29930, 48},  {0.0005, 2281, 221},   {0.0005, 155, 118},
    {0.0006, 33718, 316}, {0.0007, 9038, 64},   {0.0007, 3035, 110},   {0.0007, 65929, 45},
    {0.0013, 22519, 352}, {0.0015, 45038, 254}, {0.0018, 445267, 208}, {0.0018, 19, 159},
    {0.002, 32964, 158},  {0.02, 71998.1, 265.1},
};

constexpr Term kMoonTerms[] = {
    {0.0003, 2322131, 191},    {0.0003, 4067, 70},         {0.0003, 549197, 220},     {0.0003, 1808933, 58},
    {0.0003, 349472, 337},     {0.0003, 381404, 354},      {0.0003, 958465, 340},     {0.0004, 12006, 187},
    {0.0004, 39871, 223},      {0.0005, 509131, 242},      {0.0005, 1745069, 24},     {0.0005, 1908795, 90},
    {0.0006, 2258267, 156},    {0.0006, 111869, 38},       {0.0007, 27864, 127},      {0.0007, 485333, 186},
    {0.0007, 405201, 50},      {0.0007, 790672, 114},      {0.0008, 1403732, 98},     {0.0009, 858602, 129},
    {0.0011, 1920802, 186},    {0.0012, 1267871, 249},     {0.0016, 1856938, 152},    {0.0018, 401329, 274},
    {0.0021, 341337, 16},      {0.0021, 71998, 85},        {0.0021, 990397, 357},     {0.0022, 818536, 151},
    {0.0023, 922466, 163},     {0.0024, 99863, 122},       {0.0026, 1379739, 17},     {0.0027, 918399, 182},
    {0.0028, 1934, 145},       {0.0037, 541062, 259},      {0.0038, 1781068, 21},     {0.004, 133, 29},
    {0.004, 1844932, 56},      {0.004, 1331734, 283},      {0.005, 481266, 205},      {0.0052, 31932, 107},
    {0.0068, 926533, 323},     {0.0079, 449334, 188},      {0.0085, 826671, 111},     {0.01, 1431597, 315},
    {0.0107, 1303870, 246},    {0.011, 489205, 142},       {0.0125, 1443603, 52},     {0.0154, 75870, 41},
    {0.0304, 513197.9, 222.5}, {0.0347, 445267.1, 27.9},   {0.0409, 441199.8, 47.4},  {0.0458, 854535.2, 148.2},
    {0.0533, 1367733.1, 280.7}, {0.0571, 377336.3, 13.2},  {0.0588, 63863.5, 124.2},  {0.1144, 966404, 276.5},
    {0.1851, 35999.05, 87.53}, {0.2136, 954397.74, 179.93}, {0.6583, 890534.22, 145.7}, {1.274, 413335.35, 10.74},
    {6.2888, 477198.868, 44.963},
};
static_assert(sizeof kSunTerms / sizeof kSunTerms[0] == 14);
static_assert(sizeof kMoonTerms / sizeof kMoonTerms[0] == 61);

template <size_t N>
double SumTerms(const Term (&terms)[N], double t) {
  double sum = 0;
  for (const Term& k : terms) sum += k.amplitude * std::cos(kDegree * QRnormAngle(k.rate * t + k.phase));
  return sum;
}

// T of a day count kept as its whole part i and the rest f (f already
// shifted to Universal Time): the two products formed apart and added.
double CenturiesOf(int32_t i, double f) { return (f + 0.5) * kPerCentury + (i - kEpoch) * kPerCentury; }

// Cuts toward zero, not down: -3.7 gives -3.
int32_t Whole(double x) { return static_cast<int32_t>(x); }

// One step of a search: t days back, its whole days and the rest kept apart.
void StepBack(double t, int32_t* i, double* f, int32_t* d1, double* d2) {
  *d1 = Whole(t);
  *d2 = t - *d1;
  *i -= *d1;
  *f -= *d2;
  // Borrows a day to keep the fraction from going negative. After a forward step f may exceed 1,
  // which is harmless because i and f are summed in the end.
  if (*f < 0) {
    *f += 1;
    *i -= 1;
  }
}

// Fixes the target multiple from the starting longitude, then steps back by the remaining angle
// times 365.2 / 360 days per degree. From longitude 100 with step 90 the target is 90 and the
// first step about 10.14 days.
SolarTerm SolarTermSearch(double day, double step, double perStep) {
  int32_t i = Whole(day);
  double f = day - i - kJst;
  const double lambda0 = step * Whole(QRsunLongitude(CenturiesOf(i, f)) * perStep);
  int32_t d1 = 0;
  double d2 = 1;
  while (std::fabs(d1 + d2) > kSecond) {
    double delta = QRsunLongitude(CenturiesOf(i, f)) - lambda0;
    // Brings the difference across the 360 to 0 seam to the short way round: 359.9 against target
    // 0 becomes -0.1, a small step forward.
    if (delta > 180) {
      delta -= 360;
    } else if (delta < -180) {
      delta += 360;
    }
    StepBack(delta * 1.0144444444444445, &i, &f, &d1, &d2);
  }
  return {f + i + kJst, lambda0};
}

}  // namespace

const char* const QRrokuyoNames[6] = {
    "\x90\xE6\x8F\x9F",  // sensho
    "\x97\x46\x88\xF8",  // tomobiki
    "\x90\xE6\x95\x89",  // senbu
    "\x95\xA7\x96\xC5",  // butsumetsu
    "\x91\xE5\x88\xC0",  // taian
    "\x90\xD4\x8C\xFB",  // shakko
};

// January and February count as months 13 and 14 of the year before, which puts the leap day last.
// For 2000-01-01, y is 1999 and m is 13: 730134 + 4 - 19 + 336 + 1721088 + 1 = 2451544.
double QRjulianDay(const SysTime* date) {
  int32_t y = date->year, m = date->month;
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  double d = Whole(365.25 * y);
  d += Whole(0.0025 * y);
  d -= Whole(0.01 * y);
  d += Whole(30.59 * (m - 2));
  d += 1721088;
  d += date->day;
  d += date->hour * (1.0 / 24);
  d += date->minute * (1.0 / 1440);
  d += date->second * (1.0 / 86400);
  d += date->milliseconds * (1.0 / 86400000);
  return d;
}

// x5 counts months from March as 1, and x6 is 1 for January and February, moving them into the
// next year. Day 2451544 gives x1 = 68, x3 = 99, x5 = 11, x6 = 1: month 1 of 1900 + 99 + 1 = 2000.
void QRcivilDate(double day, int32_t* year, int32_t* month) {
  const int32_t x0 = Whole(day + 68570);
  const int32_t x1 = Whole(x0 * (1.0 / 36524.25));
  const int32_t x2 = x0 - Whole(36524.25 * x1 + 0.75);
  const int32_t x3 = Whole((x2 + 1) * (1.0 / 365.2425));
  const int32_t x4 = x2 - Whole(365.25 * x3) + 31;
  const int32_t x5 = Whole(x4 * (1.0 / 30.59));
  const int32_t x6 = Whole(x5 * (1.0 / 11));
  *month = x5 - 12 * x6 + 2;
  *year = 100 * (x1 - 49) + x3 + x6;
}

double QRnormAngle(double a) {
  if (a >= 0) return a - 360 * std::trunc(a * (1.0 / 360));
  const double b = -a;
  return 360 - (b - 360 * std::trunc(b * (1.0 / 360)));
}

double QRsunLongitude(double t) {
  double sum = SumTerms(kSunTerms, t);
  const double c = std::cos(kDegree * QRnormAngle(35999.05 * t + 267.52));
  // The largest term stands outside the table because its amplitude, 1.9147 - 0.0048 t, changes
  // with time.
  sum = (sum - 0.0048 * t * c) + 1.9147 * c;
  const double mean = QRnormAngle(QRnormAngle(36000.7695 * t) + 280.4659);
  return QRnormAngle(sum + mean);
}

double QRmoonLongitude(double t) {
  const double sum = SumTerms(kMoonTerms, t);
  return QRnormAngle(sum + QRnormAngle(QRnormAngle(481267.8809 * t) + 218.3162));
}

SolarTerm QRsolarTerm90(double day) { return SolarTermSearch(day, 90, 1.0 / 90); }
SolarTerm QRsolarTerm30(double day) { return SolarTermSearch(day, 30, 1.0 / 30); }

// Steps back by the moon's lead over the sun times the mean month's days per degree, about 29.53 /
// 360.
double QRnewMoon(double day) {
  int32_t i = Whole(day);
  double f = day - i - kJst;
  int32_t d1 = 0;
  double d2 = 1;
  for (int iteration = 1; std::fabs(d1 + d2) > kSecond; ++iteration) {
    const double t = CenturiesOf(i, f);
    const double s = QRsunLongitude(t), m = QRmoonLongitude(t);
    double delta = m - s;
    // The first step must go back, not forward: moon 10 and sun 350 differ by -340, which becomes
    // a lead of 20 degrees.
    if (iteration == 1 && delta < 0) {
      delta = QRnormAngle(delta);
    } else if (s >= 0 && s <= 20 && m >= 300) {
      delta = 360 - QRnormAngle(delta);
    } else if (std::fabs(delta) > 40) {
      delta = QRnormAngle(delta);
    }
    StepBack(delta * 0.08202941388888889, &i, &f, &d1, &d2);
    if (std::fabs(d1 + d2) > kSecond) {
      // The step just taken stays in d1 and d2, so the loop condition still holds after the
      // restart. The second limit below bounds the search at 30 passes.
      if (iteration == 15) {
        // A fresh start 26 days earlier.
        i = Whole(day - 26);
        f = 0;
      } else if (iteration >= 30) {
        i = Whole(day);
        f = 0;
        break;
      }
    }
  }
  return f + i + kJst;
}

int QRsunCrosses(double day, double angle) {
  const int32_t n = Whole(day);
  const double midnight = 3.4223134839151265e-06;  // 0.125 / 36525: local midnight in Universal Time
  const double l1 = QRsunLongitude((n - kEpoch) * kPerCentury + midnight);
  const double l2 = QRsunLongitude((n + 1 - kEpoch) * kPerCentury + midnight);
  const double a = QRnormAngle(angle);
  // The range is half open, so an angle reached exactly at midnight belongs to the day that begins
  // then. The line after covers the day of the wrap: from 359.5 to 0.5, angle 0 passes by a < l2.
  if (l1 <= l2) return l1 <= a && a < l2;
  return a >= l1 || a < l2;
}

// Month 1 day 1 gives 0; month 8 day 15 gives 21 % 6 = 3.
int32_t QRrokuyo(int32_t month, int32_t day) { return (month + day - 2) % 6; }

void QRconvert(double day, LunarDate* out) {
  // Principal terms: the last 90-degree term, then the next three 30-degree ones.
  SolarTerm c[4];
  c[0] = QRsolarTerm90(day);
  // Going 32 days ahead passes the next 30-degree term, so the backward search lands on that one
  // and not on the same term again.
  for (int k = 1; k < 4; ++k) c[k] = QRsolarTerm30(c[k - 1].day + 32.0);

  // Five new moons from the one before the first term.
  double s[5];
  s[0] = QRnewMoon(c[0].day);
  for (int k = 1; k < 5; ++k) {
    s[k] = QRnewMoon(s[k - 1] + 30.0);
    // A gap of 26 days or less means the search fell back to the same moon, so it is repeated from
    // further ahead.
    if (std::abs(Whole(s[k - 1]) - Whole(s[k])) <= 26) s[k] = QRnewMoon(s[k - 1] + 35.0);
  }
  const int32_t firstTerm = Whole(c[0].day);
  // Shifts the list so that the first month is the one holding the first term. Whole days are
  // compared because a month begins on the day of its new moon, whatever the hour.
  if (Whole(s[1]) <= firstTerm) {
    for (int k = 0; k < 4; ++k) s[k] = s[k + 1];
    s[4] = QRnewMoon(s[3] + 35.0);
  } else if (Whole(s[0]) > firstTerm) {
    const double old = s[0];
    for (int k = 4; k > 0; --k) s[k] = s[k - 1];
    s[0] = QRnewMoon(old - 27.0);
  }
  // The terms span 90 degrees, normally three months. If the fourth moon after s[0] comes no later
  // than the last term, a month too many has fitted in and one of them is a leap month.
  bool leapPending = Whole(s[4]) <= Whole(c[3].day);

  struct Month {
    int32_t number, leap, first;
  } months[5];
  // Longitudes 0, 90, 180 and 270 give months 2, 5, 8 and 11.
  months[0].number = -Whole(c[0].longitude * (-1.0 / 30)) + 2;
  if (months[0].number > 12) months[0].number -= 12;
  months[0].leap = 0;
  months[0].first = Whole(s[0]);
  for (int k = 1; k < 5; ++k) {
    const int32_t term = Whole(c[k - 1].day);
    if (leapPending && k != 1 && (term <= Whole(s[k - 1]) || term >= Whole(s[k]))) {
      // Month k - 1 holds no principal term: it is the leap month.
      months[k - 1].number = months[k - 2].number;
      months[k - 1].leap = 1;
      months[k - 1].first = Whole(s[k - 1]);
      leapPending = false;
    }
    // Counts on from the number as just corrected: 5, 6, leap 6, then 7.
    months[k].number = months[k - 1].number + 1;
    if (months[k].number > 12) months[k].number = 1;
    months[k].leap = 0;
    months[k].first = Whole(s[k]);
  }

  const int32_t today = Whole(day);
  // Stands when the loop finds no month starting on or after today, so the day lies in the last
  // one.
  int which = 4;
  for (int k = 0; k < 5; ++k) {
    if (months[k].first > today) {
      which = k > 0 ? k - 1 : 0;
      break;
    }
    if (months[k].first == today) {
      which = k;
      break;
    }
  }
  const Month& m = months[which];
  out->leap = m.leap;
  out->month = m.number;
  out->day = today - m.first + 1;
  // The last month has no successor in the list, so its length needs one more new moon.
  const int32_t next = which < 4 ? months[which + 1].first : Whole(QRnewMoon(s[4] + 30.0));
  out->monthLength = next - m.first;
  int32_t civilYear = 0, civilMonth = 0;
  QRcivilDate(day, &civilYear, &civilMonth);
  out->year = civilYear;
  // Late months seen early in the civil year belong to the old year still running: month 12 in
  // January 2005 is in 2004.
  if (out->month > 9 && out->month > civilMonth) out->year -= 1;
  out->rokuyo = QRrokuyo(out->month, out->day);
}
