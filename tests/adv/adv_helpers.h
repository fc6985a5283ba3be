// Handler calls over integer operands, as the interpreter makes them.
#pragma once
#include <cstdint>
#include <vector>

#include "script/args.h"

inline void RunCmd(void (*handler)(VMargs*), const std::vector<int32_t>& operands) {
  for (int32_t v : operands) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(static_cast<int>(operands.size()), 0, 0);
  handler(&a);
}
