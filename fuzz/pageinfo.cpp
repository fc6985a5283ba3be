// The page index file over arbitrary bytes, then every known page looked up
// in a small compiled script: no lookup may land outside that code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "adv/pageindex.h"
#include "script/slot.h"
#include "support/trx_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int32_t slot = [] {
    TrxBuilder b;
    b.Label("start");
    b.Int(1).Cmd("IPageStart", 1).Cmd(";", 0);
    b.Int(2).Int(1).Cmd("IPageStart", 2).Cmd(";", 0);
    const std::vector<uint8_t> bytes = b.Bytes();
    return ScrLoadImage(-1, "story.trs", bytes.data(), bytes.size());
  }();
  if (!PageIndexApply(data, size)) return 0;
  uint32_t count = 0;
  ScrSlotCode(slot, &count);
  for (int32_t id = 0; id < PAGE_IDS; ++id) {
    if (PageIndex.fileKey[id] == 0) continue;
    uint32_t flags = 0;
    const int32_t at = PageLookup(slot, id, &flags);
    if (at >= 0 && static_cast<uint32_t>(at) >= count * sizeof(ScrCode)) __builtin_trap();
  }
  return 0;
}
