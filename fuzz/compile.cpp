// The script compiler on arbitrary source text. What compiles without
// errors must read back as an image and run, bounded, in the system task.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/hl_records.h"
#include "script/cmdtable.h"
#include "script/cobj.h"
#include "script/compile_core.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/trx.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "support/fs_fixtures.h"

namespace {
int gBudget = 0;

void countCommand(int32_t, const ScrCode*) {
  if (--gBudget <= 0) EngineActive = 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FsProgramFolder* folder = new FsProgramFolder();
  (void)folder;
  if (size > (64u << 10)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ScrCompilerReset();
  ScrCompile(0, text.c_str(), static_cast<uint32_t>(size));
  const TRXsections& out = ScrCompiled();
  ScrListCells(out, 1);
  if (ScrCompileErrors() == 0) {
    const std::vector<uint8_t> bytes = TRXwrite(out, ScrStamp);
    TRXsections back;
    std::string why;
    if (!TRXread(bytes.data(), bytes.size(), ScrStamp, &back, &why)) {
      std::fprintf(stderr, "compiled image refused: %s\n", why.c_str());
      std::abort();
    }
    CTaskStop(-1);
    CObjFree(COBJ_SYSTEM);
    VM.curSlot = 0;
    for (int32_t k = 1; k <= SCR_EXT_SLOTS; ++k) ScrSlotFree(-k);
    if (ScrLoadImage(-1, "main", bytes.data(), bytes.size()) == 0) std::abort();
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
