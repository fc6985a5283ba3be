// The last cursor warp the headless window recorded, records cleared.
#pragma once
#include <string>

#include "platform/headless/headless.h"
#include "platform/headless/hl_records.h"

inline std::string LastWarp() {
  std::string last;
  for (const std::string& c : HLcursorCalls())
    if (c.rfind("warp ", 0) == 0) last = c;
  HLclearRecords();
  return last;
}
