// Shared builders of the calendar suites.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "script/args.h"
#include "script/vm.h"
#include "sim/calendar.h"
#include "sim/events.h"
#include "sim/evtctrl.h"

inline SysTime Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return SysTime{static_cast<uint16_t>(y),  static_cast<uint16_t>(m),  0, static_cast<uint16_t>(d),
                 static_cast<uint16_t>(h),  static_cast<uint16_t>(mi), static_cast<uint16_t>(s),
                 static_cast<uint16_t>(ms)};
}

// A valid date with its weekday set.
inline SysTime Day(int y, int m, int d) {
  SysTime t = Date(y, m, d);
  CALnormalize(&t);
  return t;
}

inline std::string Ymd(const SysTime& t) {
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", t.year, t.month, t.day);
  return b;
}

// A calendar that owns its plans and frees them with itself.
struct PlanList {
  Calendar cal{};
  ~PlanList() { CALterm(&cal); }
  // Appends a plan of the rule word on the date; weekday -1 takes the date's own.
  int32_t Add(uint32_t rule, SysTime date, int weekday = -1) {
    CalPlan p{};
    p.rule = rule;
    p.date = date;
    if (weekday >= 0) p.date.dayOfWeek = static_cast<uint16_t>(weekday);
    int32_t index = -1;
    CALaddPlan(&index, &cal, &p);
    return index;
  }
};

// Runs EvtCtrl with integer operands, as the interpreter hands them over.
inline void Evt(std::initializer_list<int32_t> operands) {
  VM.opTop = 0;
  for (int32_t v : operands) VM.opStack[VM.opTop++] = ScrCode{0, 0, OP_INT, static_cast<uint32_t>(v)};
  VMargs a = VMtakeArgs(static_cast<int>(operands.size()), 0, 0);
  cmdEvtCtrl(&a);
}

inline std::vector<int32_t> Vars(int from, int count) {
  return std::vector<int32_t>(GlobalVars + from, GlobalVars + from + count);
}

inline void SetVars(int from, std::initializer_list<int32_t> values) {
  for (int32_t v : values) GlobalVars[from++] = v;
}

// The first four bytes of a text as one variable holds them.
inline int32_t Text(const char* bytes) {
  int32_t v = 0;
  std::memcpy(&v, bytes, std::strlen(bytes) < 4 ? std::strlen(bytes) : 4);
  return v;
}

// Empty variables, tables and schedule slots, as at program start.
inline void ResetEvents() {
  std::memset(GlobalVars, 0, sizeof(int32_t) * VM_GLOBALS);
  EVTclearTables();
  std::memset(EvtSlots, 0, sizeof EvtSlots);
}
