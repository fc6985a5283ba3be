// Heap blocks of the file layer: what FSload returns and FSfree releases.
#include <cstdlib>
#include <cstring>

#include "fs/fs.h"

void* MEMrealloc(void* old, uint32_t oldSize, uint32_t newSize, uint32_t flags) {
  if ((flags & MEM_IN_PLACE) != 0) {
    // Blocks can only shrink where they lie; the block stays as it is.
    return (old && newSize <= oldSize) ? old : nullptr;
  }
  void* block = std::malloc(newSize > 0 ? newSize : 1);
  if (!block) return nullptr;  // the old block stays valid
  uint32_t keep = old ? (oldSize < newSize ? oldSize : newSize) : 0;
  if (keep > 0) std::memcpy(block, old, keep);
  if ((flags & MEM_ZERO) != 0 && newSize > keep) std::memset(static_cast<char*>(block) + keep, 0, newSize - keep);
  std::free(old);
  return block;
}
