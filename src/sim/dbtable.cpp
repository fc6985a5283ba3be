// Record tables in the work-buffer slots: allocation, freeing and record
// lookup, every head checked against its slot's byte size.
#include "sim/dbtable.h"

#include <cstring>

#include "gfx/blit/workbuf.h"

namespace {

bool SlotValid(int32_t slot) { return slot >= 0 && slot < WORKBUF_SLOTS; }

// Copies the bytes, so the caller needs no aligned pointer. The index counts 32-bit words, not
// bytes.
uint32_t Word(const uint8_t* p, int i) {
  uint32_t v;
  std::memcpy(&v, p + 4 * i, 4);
  return v;
}

void SetWord(uint8_t* p, int i, uint32_t v) { std::memcpy(p + 4 * i, &v, 4); }

}  // namespace

uint8_t* DBfree(int32_t slot) {
  if (!SlotValid(slot)) return nullptr;
  WBUFfree(slot);
  return WorkBufTable[slot].data;
}

uint8_t* DBalloc(int32_t slot, uint32_t tag, int32_t recordSize, int32_t n, const int32_t* sizes) {
  if (!SlotValid(slot) || n < 1 || n > DB_MAX_DIMS || recordSize < 0) return nullptr;
  // Rounds up to whole words, 10 becoming 12, because DBhead refuses a record size that is not a
  // multiple of 4.
  const uint64_t recordBytes = (static_cast<uint64_t>(recordSize) + 3) & ~uint64_t{3};
  uint64_t records = 1;
  for (int32_t i = 0; i < n; ++i) {
    // A size of 0 is accepted and gives a table with a head but no records.
    if (sizes[i] < 0) return nullptr;
    records *= static_cast<uint64_t>(sizes[i]);
    if (records * recordBytes > static_cast<uint64_t>(DB_MAX_BYTES)) return nullptr;
  }
  // Three head words, one word per dimension, then the records: 3 by 5 records of 8 bytes take 12
  // + 8 + 120 = 140 bytes.
  const uint64_t bytes = 12 + 4 * static_cast<uint64_t>(n) + records * recordBytes;
  if (bytes > static_cast<uint64_t>(DB_MAX_BYTES)) return nullptr;
  // Comes after every check on the arguments, since it replaces the slot's block.
  if (!WBUFalloc(slot, static_cast<uint32_t>(bytes))) return nullptr;
  uint8_t* p = WorkBufTable[slot].data;
  SetWord(p, 0, tag);
  SetWord(p, 1, static_cast<uint32_t>(recordBytes));
  SetWord(p, 2, static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n; ++i) SetWord(p, 3 + i, static_cast<uint32_t>(sizes[i]));
  return p;
}

int DBhead(int32_t slot, DBHead* out) {
  if (!SlotValid(slot)) return 0;
  const WorkBufSlot& s = WorkBufTable[slot];
  if (!s.data || s.size < 12) return 0;
  const uint32_t recordBytes = Word(s.data, 1);
  const uint32_t n = Word(s.data, 2);
  if (n < 1 || n > static_cast<uint32_t>(DB_MAX_DIMS) || (recordBytes & 3)) return 0;
  const uint64_t headBytes = 12 + 4 * static_cast<uint64_t>(n);
  if (headBytes > s.size) return 0;
  uint64_t records = 1;
  for (uint32_t i = 0; i < n; ++i) {
    records *= Word(s.data, 3 + static_cast<int>(i));
    // A count above the block's byte size is refused at once for records that take bytes, even if
    // a later size is 0. For records of 0 bytes the count is capped instead.
    if (records > s.size) {  // also stops the product overflowing
      if (recordBytes) return 0;
      records = s.size;
    }
  }
  if (headBytes + records * recordBytes > s.size) return 0;
  out->tag = Word(s.data, 0);
  out->recordBytes = recordBytes;
  out->dims = static_cast<int32_t>(n);
  // This pointer and first lead into the slot's block, so the head goes stale once the slot is
  // freed or allocated again.
  out->sizes = reinterpret_cast<const uint32_t*>(s.data + 12);
  out->records = records;
  out->first = s.data + headBytes;
  return 1;
}

uint8_t* DBelementAt(int32_t slot, const int32_t* index) {
  DBHead h;
  if (!DBhead(slot, &h)) return nullptr;
  uint64_t number = 0;
  uint64_t stride = 1;
  for (int32_t i = 0; i < h.dims; ++i) {
    uint32_t size;
    std::memcpy(&size, h.sizes + i, 4);
    if (index[i] < 0 || static_cast<uint32_t>(index[i]) >= size) return nullptr;
    // With sizes 3 and 5, index (2, 4) gives 2 + 4 * 3 = 14, the last of 15 records.
    number += static_cast<uint64_t>(index[i]) * stride;
    stride *= size;
  }
  return h.first + number * h.recordBytes;
}
