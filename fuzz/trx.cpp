// Compiled script images of arbitrary bytes: the reader, the slot loader
// and then, for an image that loads, a bounded run in the system task. A
// damaged image must be refused or run without harm.
#include <cstdint>
#include <string>

#include "platform/headless/hl_records.h"
#include "script/cmdtable.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/trx.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "support/fs_fixtures.h"

namespace {
int gBudget = 0;

// Every command counts against the budget; once it is spent the engine is
// made inactive, which stops the interpreter before the next command.
void countCommand(int32_t, const ScrCode*) {
  if (--gBudget <= 0) EngineActive = 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FsProgramFolder* folder = new FsProgramFolder();
  (void)folder;
  TRXsections s;
  std::string why;
  TRXread(data, size, ScrStamp, &s, &why);

  CTaskStop(-1);
  CObjFree(COBJ_SYSTEM);
  VM.curSlot = 0;
  for (int32_t k = 1; k <= SCR_EXT_SLOTS; ++k) ScrSlotFree(-k);
  if (ScrLoadImage(-1, "main", data, size) != 0) {
    EngineActive = 1;
    VMinit();
    VM.opTop = 0;
    if (VMloadSystemTask("main")) {
      gBudget = 2000;
      VMsetTrace(countCommand);
      for (int step = 0; step < 50 && EngineActive; ++step) {
        if (VMrunTasks()) break;
      }
      VMsetTrace(nullptr);
    }
  }
  HLclearRecords();
  return 0;
}
