// Shared by the targets that run compiled images: loads an image into a
// fresh external slot and runs it in the system task for at most 50 logic
// steps and 2000 commands. Returns 0 when the slot loader refused it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/cobj.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/vm.h"
#include "shell/loop.h"

namespace fuzzrun {
inline int gBudget = 0;

// Every command counts against the budget; once it is spent the engine is
// made inactive, which stops the interpreter before the next command.
inline void CountCommand(int32_t, const ScrCode*) {
  if (--gBudget <= 0) EngineActive = 0;
}
}  // namespace fuzzrun

inline int FuzzRunImage(const uint8_t* data, size_t size) {
  CTaskStop(-1);
  CObjFree(COBJ_SYSTEM);
  VM.curSlot = 0;
  for (int32_t k = 1; k <= SCR_EXT_SLOTS; ++k) ScrSlotFree(-k);
  if (ScrLoadImage(-1, "main", data, size) == 0) return 0;
  EngineActive = 1;
  VMinit();
  VM.opTop = 0;
  if (VMloadSystemTask("main")) {
    fuzzrun::gBudget = 2000;
    VMsetTrace(fuzzrun::CountCommand);
    for (int step = 0; step < 50 && EngineActive; ++step) {
      if (VMrunTasks()) break;
    }
    VMsetTrace(nullptr);
  }
  return 1;
}
