// Stand slots, bindings and patterns as a saved state brings them back, run
// for a few logic steps: the input fills the slots (2800 bytes), bindings
// 0-19 (160), patterns 0-19 (1360) and then global variables from 0 on, the
// block a binding of kind 0 works on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "adv/stateblock.h"
#include "gfx/blit/workbuf.h"
#include "gfx/render.h"
#include "gfx/surface.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "sim/sim.h"
#include "sim/stand.h"

namespace {

size_t Take(void* to, size_t room, const uint8_t*& data, size_t& size) {
  const size_t n = size < room ? size : room;
  std::memcpy(to, data, n);
  data += n;
  size -= n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto block = std::make_unique<StateBlock>();
  std::memset(block->stand, 0, sizeof block->stand);
  std::memset(block->autoBind, 0, sizeof block->autoBind);
  std::memset(block->autoPattern, 0, sizeof block->autoPattern);
  Take(block->stand, sizeof block->stand, data, size);
  Take(block->autoBind, sizeof block->autoBind, data, size);
  Take(block->autoPattern, sizeof block->autoPattern, data, size);
  std::memset(GlobalVars, 0, 64 * sizeof(int32_t));
  Take(GlobalVars, 64 * sizeof(int32_t), data, size);
  StandInit();
  StandRestore(block.get());
  StandAfterLoad();
  for (int i = 0; i < 4; ++i) StandDraw(1, -1);
  StandInit();
  CObjFree(1493);
  DXGLreleaseSurfNo(SURF_STAND_COPY);
  overlaysOff = 0;
  for (int i = 0; i < WORKBUF_SLOTS; ++i) WBUFfree(i);
  return 0;
}
