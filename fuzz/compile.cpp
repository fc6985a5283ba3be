// The script compiler on arbitrary source text. What compiles without
// errors must read back as an image and run, bounded, in the system task.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/hl_records.h"
#include "run_image.h"
#include "script/cmdtable.h"
#include "script/cobj.h"
#include "script/compile_core.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/trx.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "support/fs_fixtures.h"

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
    if (!FuzzRunImage(bytes.data(), bytes.size())) std::abort();
  }
  HLclearRecords();
  return 0;
}
