// Applying the effects of a scored record to the player's values: each
// effect value scaled by the hits of the ten rolls, stopped or clamped by
// the rules of its target, then the done, picked and state bits.
#include <algorithm>

#include "sim/slg.h"
#include "sim/slg_vars.h"

namespace {
enum class Amount { Standard, HitScaled, Reserve };

// One effect: the variable it changes (element k of block base), how its
// amount is formed, its clamp and the rule bit that stops a negative amount.
struct Effect {
  int32_t base;
  int32_t k;
  Amount amount;
  int64_t lo, hi;
  uint32_t stopBit;
};

struct Roll {
  int64_t hits;
  int64_t sum;
  bool halve;  // the halving condition H
};

int64_t standardAmount(int64_t e, const Roll& roll) {
  if (e < 0) return e * 10;
  const int64_t base = roll.halve && roll.sum <= 10 ? (e + 1) / 2 : (e + 3) / 4;
  return base * (10 - roll.hits) + e * roll.hits;
}

int64_t reserveAmount(int64_t e, const Roll& roll, bool proportional, int64_t ref) {
  if (proportional) {
    const __int128 p = static_cast<__int128>(-10 * e) * ref;
    return static_cast<int64_t>(e < 0 ? (p + 9999) / 10000 : p / 10000);
  }
  if (e > 0) return standardAmount(e, roll);
  if (roll.halve && roll.sum >= 40) return e / 2 * 10;
  if (roll.halve && roll.sum <= 10) return e * 20;
  return e * 10;
}

int64_t clampTo(int64_t v, int64_t lo, int64_t hi) { return std::max(lo, std::min(v, hi)); }

// Effect i (0 ... 15) of the table, as it stands for the current values.
Effect effectOf(int i, int32_t kBlock) {
  static constexpr uint32_t kStopBits[8] = {0x100, 0x100, 0x200, 0x200, 0x400, 0x800, 0x200, 0x800};
  const int32_t t = SLGinputBlock(2);
  if (i < 8) return {t, i, Amount::Standard, 1, 10000, kStopBits[i]};
  if (i == 8) return {SLGSlots[2][2], 0, Amount::HitScaled, 0, 10000, 0};
  if (i < 13) return {SLGSlots[2][3], i - 9, Amount::Standard, 0, 10000, 0};
  if (i == 13) return {kBlock, 8, Amount::Reserve, 0, SLGblockGet(kBlock, 1), 0};
  if (i == 14) return {kBlock, 9, Amount::Reserve, 0, SLGblockGet(kBlock, 3), 0};
  return {SLGContext[1], 0, Amount::HitScaled, 0, 999999, 0};
}

// value(T + k) := (newUnclamped * value(T + k)) / old, within 0 ... top;
// an old value of 0 leaves it as it is apart from the clamp.
void rescale(int32_t k, int64_t old, int64_t newUnclamped, int64_t top) {
  const int32_t t = SLGinputBlock(2);
  int64_t v = SLGblockGet(t, k);
  if (old != 0) v = static_cast<int64_t>(static_cast<__int128>(newUnclamped) * v / old);
  SLGblockSet(t, k, static_cast<int32_t>(clampTo(v, 0, std::max<int64_t>(top, 0))));
}
}  // namespace

void SLGapply(int32_t slot, uint32_t f) {
  if (slot < 0 || slot > 7) return;
  // The slot must hold a scored record.
  const int32_t index = SLGoutGet(slot, 0);
  if (index < 0 || index >= SLGCount) return;
  SLGRecord& r = SLGRecords[index];
  const uint32_t flags = static_cast<uint32_t>(SLGword(r, SLG_FLAGS));
  const int32_t kBlock = SLGinputBlock(SLGoutGet(slot, 5));
  Roll roll{10, 50, false};
  if (f & 0x80000000u) {
    const int32_t word = SLGoutGet(slot, 9);
    roll.hits = word & 0xF;
    roll.sum = (word >> 4) & 0xFF;
  }
  roll.halve = (SLGword(r, SLG_FREE + 2) & 3) != 0 && SLGSlots[2][0] >= 1 && SLGoutGet(2, 2) != 0 &&
               SLGoutGet(2, 7) >= 0;
  const uint32_t rules = static_cast<uint32_t>(SLGvarGet(SLGContext[2]));

  for (int i = 0; i < 16; ++i) {
    const int64_t e = SLGword(r, SLG_EFFECT + i);
    if (!(f & (1u << i)) || e == 0) continue;
    if (i == 15 && (flags & SLGF_AFFORD)) continue;
    const Effect fx = effectOf(i, kBlock);
    int64_t amount;
    switch (fx.amount) {
      case Amount::Standard: amount = standardAmount(e, roll); break;
      case Amount::HitScaled: amount = e < 0 ? e * 10 : e * roll.hits; break;
      default: {
        const bool proportional = flags & (i == 13 ? SLGF_PROP13 : SLGF_PROP14);
        amount = reserveAmount(e, roll, proportional, SLGblockGet(kBlock, i == 13 ? 1 : 3));
      }
    }
    // Amounts wrap to 32 bits, as the values they change are 32-bit.
    amount = SLGwrap(amount);
    if (amount < 0 && (rules & fx.stopBit)) amount = 0;
    const int64_t old = SLGblockGet(fx.base, fx.k);
    const int64_t now = clampTo(old + amount, fx.lo, std::max(fx.lo, fx.hi));
    SLGblockSet(fx.base, fx.k, static_cast<int32_t>(now));
    if (i == 1 && (f & 0x2000)) rescale(8, old, old + amount, now);
    if (i == 3 && (f & 0x4000)) rescale(9, old, old + amount, now);
  }
  if (f & 0x10000) SLGbitSet(SLGBindings[2], index);
  if (f & 0x20000) SLGbitSet(SLGBindings[3], index);
  if (f & 0x40000) SLGvarSet(SLGBindings[1], SLGvarGet(SLGBindings[1]) | SLGvarGet(SLGBindings[4]));
  if (f & 0x80000)
    SLGvarSet(SLGBindings[1], SLGvarGet(SLGBindings[1]) | static_cast<int32_t>(f & 0x7F000000u));
}
