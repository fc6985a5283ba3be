/*
 * Every access ends in SLGvarGet or SLGvarSet, which alone check the index against the bank.
 * Blocks add an element to a base, slot outputs take their base from word 0 of SLGSlots, and bit
 * sets are blocks of 32-bit words. A base below 1 is refused before the sum, since base 0 with
 * element 5 would otherwise reach variable 5.
 */
#include "sim/slg_vars.h"

#include "script/vm.h"
#include "sim/slg.h"

// Variable 0 is none here; the rest is the bank's own checked access.
int32_t SLGvarGet(int64_t index) {
  return index < 1 || index >= VM_GLOBALS ? 0 : VMvarGet(static_cast<int32_t>(index));
}

void SLGvarSet(int64_t index, int32_t value) {
  if (index >= 1 && index < VM_GLOBALS) VMvarSet(static_cast<int32_t>(index), value);
}

int32_t SLGblockGet(int32_t base, int64_t k) { return base < 1 ? 0 : SLGvarGet(int64_t{base} + k); }

void SLGblockSet(int32_t base, int64_t k, int32_t value) {
  if (base >= 1) SLGvarSet(int64_t{base} + k, value);
}

int32_t SLGoutGet(int32_t slot, int k) {
  if (slot < 0 || slot > 7) return 0;
  return SLGblockGet(SLGSlots[slot][0], k);
}

void SLGoutSet(int32_t slot, int k, int32_t value) {
  if (slot >= 0 && slot <= 7) SLGblockSet(SLGSlots[slot][0], k, value);
}

int32_t SLGinputBlock(int32_t slot) { return slot < 0 || slot > 7 ? 0 : SLGSlots[slot][1]; }

int SLGbitGet(int32_t base, int64_t i) {
  if (i < 0 || i >= SLG_RECORDS) return 0;
  // Bit 70 is bit 6 of word 2.
  return (static_cast<uint32_t>(SLGblockGet(base, i / 32)) >> (i % 32)) & 1u;
}

void SLGbitSet(int32_t base, int64_t i) {
  if (i < 0 || i >= SLG_RECORDS) return;
  const uint32_t word = static_cast<uint32_t>(SLGblockGet(base, i / 32)) | (1u << (i % 32));
  SLGblockSet(base, i / 32, static_cast<int32_t>(word));
}
