// Fixed free-memory figures of the headless backend.
#include <atomic>

#include "platform/headless/hl_memory.h"
#include "platform/memory.h"

namespace {
// Answers free-memory queries from two stored values that tests can replace. Each value is atomic
// by itself, but a reader may see one new and one old.
std::atomic<uint64_t> gPhysical{HL_DEFAULT_PHYSICAL};
std::atomic<uint64_t> gVirtual{HL_DEFAULT_VIRTUAL};
}  // namespace

void HLsetMemoryStatus(uint64_t availPhysical, uint64_t availVirtual) {
  gPhysical = availPhysical;
  gVirtual = availVirtual;
}

int PLATmemoryStatus(uint64_t* availPhysical, uint64_t* availVirtual) {
  if (availPhysical) *availPhysical = gPhysical;
  if (availVirtual) *availVirtual = gVirtual;
  return 1;
}
