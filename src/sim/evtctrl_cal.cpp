// The calendar sub-codes of EvtCtrl: fields of the base day or the first
// window day written from and read into consecutive script variables.
#include "script/vm.h"
#include "sim/events.h"
#include "sim/evtctrl.h"
#include "sim/lunar.h"

namespace {

constexpr uint32_t kWindowDay = 0x80000000u;

// Shift-JIS weekday names, Sunday first.
const char* const kWeekdayNames[7] = {"\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85",
                                      "\x96\xD8", "\x8B\xE0", "\x93\x79"};

// The date fields in the order of the mask table, with their mask bits.
struct DateField {
  uint32_t bit;
  uint16_t SysTime::*field;
};
constexpr DateField kWritable[] = {
    {0x1, &SysTime::year},    {0x2, &SysTime::month},   {0x4, &SysTime::day},
    {0x10, &SysTime::hour},   {0x20, &SysTime::minute}, {0x40, &SysTime::second},
    {0x80, &SysTime::milliseconds},
};

CalDay* Selected(uint32_t mask) {
  if (!EvtCalendar.window) return nullptr;
  return (mask & kWindowDay) ? &EvtCalendar.window[0] : &EvtCalendar.base;
}

// Stores the low 16 bits of one variable per selected writable field.
void WriteFields(CalDay* day, int32_t var, uint32_t mask) {
  int64_t v = var;
  for (const DateField& f : kWritable) {
    if (!(mask & f.bit)) continue;
    if (EVTvarGiven(v)) day->date.*f.field = static_cast<uint16_t>(GlobalVars[v]);
    ++v;
  }
}

void ReadFields(const CalDay* day, int32_t var, uint32_t mask) {
  const SysTime& d = day->date;
  int64_t v = var;
  auto put = [&v](uint32_t value) {
    if (EVTvarGiven(v)) GlobalVars[v] = static_cast<int32_t>(value);
    ++v;
  };
  if (mask & 0x1) put(d.year);
  if (mask & 0x2) put(d.month);
  if (mask & 0x4) put(d.day);
  if (mask & 0x8) put(d.dayOfWeek);
  if (mask & 0x10) put(d.hour);
  if (mask & 0x20) put(d.minute);
  if (mask & 0x40) put(d.second);
  if (mask & 0x80) put(d.milliseconds);
  if (mask & 0x100) put(static_cast<uint32_t>(day->rokuyo));
  if (mask & 0x200) put(day->categories);
  if (mask & 0x400) {
    EVTvarText(v, 1, d.dayOfWeek < 7 ? kWeekdayNames[d.dayOfWeek] : "");
    v += 1;
  }
  if (mask & 0x800) {
    EVTvarText(v, 2, day->rokuyo >= 0 && day->rokuyo < 6 ? QRrokuyoNames[day->rokuyo] : "");
    v += 2;
  }
  if (mask & 0x2000) {
    put(static_cast<uint32_t>(CALdayNumber(&EvtCalendar.base.date) - CALdayNumber(&EvtCalendar.window[0].date)));
  }
}

}  // namespace

void EVTcalMove(VMargs* a) {
  int32_t var = -1, mask = 0, windowDays = 0, baseDays = 0, baseMinutes = 0;
  VMgetInt(VMgetInt(VMgetInt(VMgetInt(VMgetInt(a, &var), &mask), &windowDays), &baseDays), &baseMinutes);
  CalDay* day = Selected(static_cast<uint32_t>(mask));
  if (!day) return;
  if (var >= 0) WriteFields(day, var, static_cast<uint32_t>(mask));
  SysTime& w = EvtCalendar.window[0].date;
  w.day = static_cast<uint16_t>(w.day + windowDays);
  CALnormalize(&w);
  SysTime& b = EvtCalendar.base.date;
  b.day = static_cast<uint16_t>(b.day + baseDays);
  b.minute = static_cast<uint16_t>(b.minute + baseMinutes);
  CALnormalize(&b);
  CALbuildWindow(&EvtCalendar, 0);
  if (var >= 0) ReadFields(day, var, static_cast<uint32_t>(mask));
}

void EVTcalWrite(VMargs* a) {
  int32_t var = -1, mask = 0;
  VMgetInt(VMgetInt(a, &var), &mask);
  CalDay* day = Selected(static_cast<uint32_t>(mask));
  if (!day || var < 0) return;
  // Stored as written; the rebuild steps a window day out of a month that
  // does not exist, and the date routines give such a month no days.
  WriteFields(day, var, static_cast<uint32_t>(mask));
  CALbuildWindow(&EvtCalendar, 0);
  ReadFields(day, var, static_cast<uint32_t>(mask));
}

void EVTcalRead(VMargs* a) {
  int32_t var = -1, mask = 0;
  VMgetInt(VMgetInt(a, &var), &mask);
  const CalDay* day = Selected(static_cast<uint32_t>(mask));
  if (!day || var < 0) return;
  ReadFields(day, var, static_cast<uint32_t>(mask));
}
