// 16.16 steps and the walks they drive.
#include <gtest/gtest.h>

#include "gfx/blit/step.h"

namespace {

// whole carries the sign while frac holds the magnitude's remainder: -(3 * 65536 + 1) over 65536
// gives -3 and 1. A zero or negative divisor gives an all-zero step.
TEST(BlitStep, DdaTable) {
  struct Case {
    int32_t num, den;
    BLTstep want;
  } cases[] = {
      {0, 65536, {0, 0, 0, 0}},
      {5, 0, {0, 0, 0, 0}},
      {5, -3, {0, 0, 0, 0}},
      {-(3 * 65536 + 1), 65536, {-1, -3, 1, 0}},
      {32768, 65536, {1, 0, 32768, 0}},
      {98304, 65536, {1, 1, 32768, 0}},
      {196608, 65536, {1, 3, 0, 0}},
      {-65536, 65536, {-1, -1, 0, 0}},
      {1, 3, {1, 0, 21846, 0}},  // the remainder rounds up
      {INT32_MIN, 1, {-1, INT32_MIN, 0, 0}},
  };
  for (const Case& c : cases) {
    // Starting from 7 exposes a field that BLTdda leaves unwritten, acc included.
    BLTstep s{7, 7, 7, 7};
    BLTdda(&s, c.num, c.den);
    EXPECT_EQ(s.sign, c.want.sign) << c.num << "/" << c.den;
    EXPECT_EQ(s.whole, c.want.whole) << c.num << "/" << c.den;
    EXPECT_EQ(s.frac, c.want.frac) << c.num << "/" << c.den;
    EXPECT_EQ(s.acc, 0);
  }
}

// A walk of n steps of ratio r lands on floor(i * |r| / 65536) with r's sign.
TEST(BlitStep, WalkSamplesFloorOfTheRatio) {
  const int32_t ratios[] = {32768, 98304, 196608, 65536, -65536, -98304, 1, 12345, -12345, 65535};
  for (int32_t r : ratios) {
    BLTstep s;
    BLTdda(&s, r, 65536);
    int64_t pos = 0;
    const int64_t mag = r < 0 ? -static_cast<int64_t>(r) : r;
    for (int64_t i = 0; i < 1000; ++i) {
      // The magnitude is divided before the sign is applied, so negative walks mirror positive
      // ones: -98304 at i = 1 gives -1, where a true floor would give -2.
      const int64_t want = (i * mag / 65536) * (r < 0 ? -1 : 1);
      ASSERT_EQ(pos, want) << r << " at " << i;
      pos = BLTadvance(&s, pos);
    }
  }
}

}  // namespace
