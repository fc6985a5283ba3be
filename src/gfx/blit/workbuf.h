// Work-buffer slots: numbered heap blocks holding the tables that the effect
// rows read (instance tables, palettes, point grids, raster tables...).
#pragma once
#include <cstdint>

enum : int32_t { WORKBUF_SLOTS = 39 };

struct WorkBufSlot {
  uint32_t size;  // byte size of the block
  uint8_t* data;  // zero-filled heap block, or null
};

extern WorkBufSlot WorkBufTable[WORKBUF_SLOTS];

// Gives the slot a new zero-filled block of size bytes, freeing the old one.
// 1 on success; 0 for a slot outside 0..38 or when the heap refuses (the slot
// is then empty).
int32_t WBUFalloc(int32_t slot, uint32_t size);
// Frees the slot's block; 1 when the slot number is valid.
int32_t WBUFfree(int32_t slot);
// The bytes [offset, offset + bytes) of the slot's block, or null when the
// slot number is invalid, the slot is empty or the span does not lie inside
// the block.
const uint8_t* WBUFspan(int32_t slot, int64_t offset, int64_t bytes);
// The same span for the commands that write the tables.
uint8_t* WBUFspanMut(int32_t slot, int64_t offset, int64_t bytes);
