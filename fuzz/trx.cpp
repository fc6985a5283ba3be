// Compiled script images of arbitrary bytes: the reader, the slot loader
// and then, for an image that loads, a bounded run in the system task. A
// damaged image must be refused or run without harm.
#include <cstdint>
#include <string>

#include "platform/headless/hl_records.h"
#include "run_image.h"
#include "script/cmdtable.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/trx.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "support/fs_fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FsProgramFolder* folder = new FsProgramFolder();
  (void)folder;
  TRXsections s;
  std::string why;
  TRXread(data, size, ScrStamp, &s, &why);

  FuzzRunImage(data, size);
  HLclearRecords();
  return 0;
}
