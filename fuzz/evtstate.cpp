// The schedule slots and the map records restored from arbitrary saved
// bytes, then every operation over them: sort, schedule steps, removals,
// the map's steps and the pointer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "adv/stateblock.h"
#include "script/vm.h"
#include "sim/events.h"

// Lays the input over the block's bytes from evtEntries up to captureSurface, then restores the
// slots and later the map from it. Eight fixed events are registered first, so the schedule steps
// have a table to work on whatever the input holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto block = std::make_unique<StateBlock>();
  constexpr size_t kFrom = offsetof(StateBlock, evtEntries), kTo = offsetof(StateBlock, captureSurface);
  uint8_t* raw = reinterpret_cast<uint8_t*>(block.get());
  // The block is static and the captures below write to it, so clearing this range keeps one
  // input's leftovers out of the next; a short input leaves zeros behind it.
  std::memset(raw + kFrom, 0, kTo - kFrom);
  std::memcpy(raw + kFrom, data, size < kTo - kFrom ? size : kTo - kFrom);
  EVTclearTables();
  for (int i = 0; i < 8; ++i) {
    EvtEvent& e = EvtEvents[EvtEventCount++];
    e.id = i;
    e.condVar = 10;
    e.slot = i % 5;
    e.category = i * 9;
    e.categoryLimit = i % 3;
    e.duration = i % 4;
    e.chance = 60;
    e.priority = i % 3;
  }
  GlobalVars[10] = 1;
  GlobalVars[11] = static_cast<int32_t>(size);
  EVTslotsRestore(block.get());
  EVTsortSlots();
  EVTscheduleStep(11, 1);
  EVTscheduleStep(-1, 1);
  for (int s = 0; s < EVT_SLOTS; ++s) {
    EVTslotRemove(s, 0);
    EVTslotAdd(s, 3, 1);
  }
  EVTslotsCapture(block.get());
  EVTmapRestore(block.get());
  for (int32_t phase : {0x100, 0x200, 0x202, 0x300}) {
    // The phase goes in the upper half: 0x202 is stored as 0x2020000.
    GlobalVars[12] = phase << 16;
    EVTmapStep(12, 4);
  }
  GlobalVars[13] = 0x100;
  EVTmapPointer(13, 14, 15, 16, 17, 18);
  EVTmapCapture(block.get());
  return 0;
}
