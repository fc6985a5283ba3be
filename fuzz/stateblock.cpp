// A saved state block from arbitrary bytes: the input replaces the leading
// bytes of a block captured from a small running game, and the restore
// checks it and, when it passes, rebuilds the game from it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "adv/stateblock.h"
#include "script/slot.h"
#include "support/trx_builder.h"

namespace {

StateBlock* Baseline() {
  static std::unique_ptr<StateBlock> base = [] {
    TrxBuilder b;
    b.Label("start");
    for (int i = 0; i < 16; ++i) b.Cmd(";", 0);
    const std::vector<uint8_t> image = b.Bytes();
    const int32_t slot = ScrLoadImage(-1, "sys.trs", image.data(), image.size());
    CObj* sys = CObjAlloc(COBJ_SYSTEM);
    sys->taskSlot = slot;
    sys->taskPC = 8 * 3;
    CObjSetTaskName(sys, "sys");
    StateCapture(0);
    return std::make_unique<StateBlock>(GameState);
  }();
  return base.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto block = std::make_unique<StateBlock>();
  *block = *Baseline();
  std::memcpy(block.get(), data, size < sizeof(StateBlock) ? size : sizeof(StateBlock));
  StateRestore(block.get());
  return 0;
}
