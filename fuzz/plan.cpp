// The plan-file reader on arbitrary text, then the day matcher over the
// plans it read, around one day and across a year boundary.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/calendar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back(0);
  Calendar cal{};
  CALreadPlanText(&cal, text.data(), CAL_RULE_FROM_FILE);
  CalDay days[3] = {};
  SysTime d{2004, 12, 0, 30, 0, 0, 0, 0};
  CALnormalize(&d);
  for (int i = 0; i < 3; ++i) {
    days[i].date = d;
    CALaddDays(&d, 1);
    CALmatchDay(&days[i], &cal, i > 0 ? &days[i - 1] : nullptr, i < 2 ? &days[i + 1] : nullptr);
  }
  for (CalDay& day : days) CALfreeDay(&day);
  CALfreePlans(&cal);
  return 0;
}
