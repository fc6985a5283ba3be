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

// Position after k steps of a per-pixel step that starts with a zero
// fraction; the accumulator is left as the walk would leave it.
inline int64_t BLTjump(BLTstep* step, int64_t k) {
  const int64_t mag = static_cast<int64_t>(step->sign) * step->whole * 65536 + step->frac;
  const unsigned __int128 travelled = static_cast<unsigned __int128>(k) * static_cast<uint64_t>(mag);
  step->acc = static_cast<int32_t>(travelled & 0xFFFF);
  return static_cast<int64_t>(travelled >> 16) * step->sign;
}

// One leg of the walk of a row's start position over a turned picture: the
// axis it moves (0 u, 1 v) and its step per row.
struct BLTleg {
  int32_t axis;
  BLTstep step;
};

// Moves the row start (u, v) one row along the leg.
inline void BLTlegAdvance(BLTleg* leg, int64_t* u, int64_t* v) {
  if (leg->axis == 0) {
    *u = BLTadvance(&leg->step, *u);
  } else {
    *v = BLTadvance(&leg->step, *v);
  }
}
