/*
 * Keeps one heap block per slot in a global table and hands out bounds-checked pointers into it. A
 * pointer from WBUFspan dies once its slot is freed or reallocated.
 */
#include "gfx/blit/workbuf.h"

#include <cstdlib>

WorkBufSlot WorkBufTable[WORKBUF_SLOTS];

int32_t WBUFfree(int32_t slot) {
  if (slot < 0 || slot >= WORKBUF_SLOTS) return 0;
  std::free(WorkBufTable[slot].data);
  WorkBufTable[slot] = WorkBufSlot{0, nullptr};
  return 1;
}

int32_t WBUFalloc(int32_t slot, uint32_t size) {
  if (!WBUFfree(slot)) return 0;
  // A size of 0 still gets a real byte, so null means only failure and the slot counts as filled.
  auto* p = static_cast<uint8_t*>(std::calloc(size ? size : 1, 1));
  if (!p) return 0;
  WorkBufTable[slot] = WorkBufSlot{size, p};
  return 1;
}

const uint8_t* WBUFspan(int32_t slot, int64_t offset, int64_t bytes) {
  if (slot < 0 || slot >= WORKBUF_SLOTS) return nullptr;
  const WorkBufSlot& s = WorkBufTable[slot];
  if (!s.data || offset < 0 || bytes < 0 || offset + bytes > static_cast<int64_t>(s.size)) return nullptr;
  return s.data + offset;
}

uint8_t* WBUFspanMut(int32_t slot, int64_t offset, int64_t bytes) {
  return const_cast<uint8_t*>(WBUFspan(slot, offset, bytes));
}
