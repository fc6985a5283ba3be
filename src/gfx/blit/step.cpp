#include "gfx/blit/step.h"

void BLTdda(BLTstep* step, int32_t num, int32_t den) {
  step->sign = step->whole = step->frac = step->acc = 0;
  if (den <= 0 || num == 0) return;
  // Work on the magnitude in 64 bits so that num = INT32_MIN is defined.
  int64_t mag = num;
  step->sign = 1;
  if (mag < 0) {
    step->sign = -1;
    mag = -mag;
  }
  step->whole = static_cast<int32_t>((mag / den) * step->sign);
  const uint32_t rem = static_cast<uint32_t>(mag % den);
  step->frac = static_cast<int32_t>((rem * 65536u + static_cast<uint32_t>(den) - 1u) / static_cast<uint32_t>(den));
}
