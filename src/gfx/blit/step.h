// 16.16 steps for the scaled and geometric rows.
#pragma once
#include <cstdint>

struct BLTstep {
  int32_t sign;   // +1, -1, or 0 for the zero step
  int32_t whole;  // integer part of the step, with its sign
  int32_t frac;   // fractional part in 1/65536, 0..65535
  int32_t acc;    // fraction accumulator of a walk
};
static_assert(sizeof(BLTstep) == 16);

// Fills step with num / den (den up to 65536 is exact); the zero step for
// den <= 0 or num == 0.
void BLTdda(BLTstep* step, int32_t num, int32_t den);

// Advances a position by one step: whole, plus sign once more each time the
// accumulated fraction reaches 65536.
inline int64_t BLTadvance(BLTstep* step, int64_t pos) {
  pos += step->whole;
  step->acc += step->frac;
  if (step->acc >= 65536) {
    pos += step->sign;
    step->acc -= 65536;
  }
  return pos;
}
