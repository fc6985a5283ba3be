// Shared set-up of the script suites: images loaded from a builder, the
// engine marked active, the system task allocated.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script/slot.h"
#include "support/trx_builder.h"

inline int32_t LoadBuilt(const char* name, const TrxBuilder& b, int32_t selector = -1) {
  const std::vector<uint8_t> bytes = b.Bytes();
  return ScrLoadImage(selector, name, bytes.data(), bytes.size());
}

// Pushes cells onto the operand stack and returns the cursor over them, as
// the interpreter hands it to a handler.
struct VMargs;
VMargs ArgsOver(const std::vector<ScrCode>& cells);
// The engine state the interpreter expects after start-up.
void ScriptTestInit();
