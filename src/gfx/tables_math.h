// Arithmetic of the table builders: 32-bit products and sums that wrap as
// the tables' formulas state them, divisions that never trap, conversions
// from double that never reach an integer from NaN or infinity, and the
// slot checks the commands share.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "gfx/blit/workbuf.h"

inline int32_t TblAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t TblSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t TblMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Signed division rounding toward zero; a zero divisor gives 0 and
// INT32_MIN / -1 wraps.
inline int32_t TblDiv(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return TblSub(0, a);
  return a / b;
}
inline int32_t TblMod(int32_t a, int32_t b) { return b == 0 || b == -1 ? 0 : a % b; }
// x * f >> 16 with the product wrapping in 32 bits (f a 16.16 value).
inline int32_t TblMulShift(int32_t f, int32_t x, int shift = 16) { return TblMul(f, x) >> shift; }

// A double truncated toward zero and taken to its low 32 bits; NaN and
// values beyond 2^62 give 0.
inline int32_t TblTrunc(double v) {
  if (!(std::fabs(v) < 4.6e18)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v))));
}

// The byte size of count items of itemBytes plus head bytes, or -1 when the
// count is negative or the size does not fit a slot's u32 size.
inline int64_t TblSize(int64_t head, int64_t count, int64_t itemBytes) {
  if (count < 0) return -1;
  const int64_t n = head + count * itemBytes;
  return n > 0xFFFFFFFFll ? -1 : n;
}

// Reads and writes of a T at byte offset off of a slot's block: null when
// the bytes do not lie inside the block.
template <typename T>
bool TblRead(int32_t slot, int64_t off, T* out) {
  const uint8_t* p = WBUFspan(slot, off, sizeof(T));
  if (!p) return false;
  std::memcpy(out, p, sizeof(T));
  return true;
}
template <typename T>
bool TblWrite(int32_t slot, int64_t off, const T& v) {
  uint8_t* p = WBUFspanMut(slot, off, sizeof(T));
  if (!p) return false;
  std::memcpy(p, &v, sizeof(T));
  return true;
}

// A slot's byte size (0 for an empty or invalid slot).
inline uint32_t TblSlotSize(int32_t slot) {
  return slot >= 0 && slot < WORKBUF_SLOTS && WorkBufTable[slot].data ? WorkBufTable[slot].size : 0;
}

// Resolves a name of a kind and reads the whole file; null (and *size 0)
// when it is missing or empty. Free the block with FSfree.
void* TblLoadFile(const char* name, const char* kind, uint32_t* size);

// The load commands' handler: slot, name, var; var := the count the loader
// gives when var >= 0.
struct VMargs;
void TblLoadCmd(VMargs* a, const uint8_t* (*load)(int32_t slot, const char* name, int32_t* count));
