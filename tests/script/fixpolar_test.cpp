// The polar conversion of the fixed-point helpers: exact at the table's
// points, within a unit between them, for every quadrant and for
// components far beyond the table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "script/random.h"

namespace {

// Angle (65536 a turn) and length x 256 of (x, y), in double.
double TrueAngle(double x, double y) {
  double a = std::atan2(y, x) * 32768.0 / M_PI;
  return a < 0 ? a + 65536.0 : a;
}

int64_t AngleGap(int32_t got, double want) {
  double d = std::fabs(got - want);
  if (d > 32768) d = 65536 - d;
  return static_cast<int64_t>(std::ceil(d - 1e-9));
}

TEST(FixPolar, ExactAtTablePoints) {
  for (int y = -255; y <= 255; y += 17) {
    for (int x = -255; x <= 255; x += 13) {
      int32_t a = -1, len = -1;
      FixPolar(&a, &len, x, y);
      const int32_t wantA = static_cast<int32_t>(std::floor(TrueAngle(x, y) + 0.5)) & 0xFFFF;
      const int32_t wantL = static_cast<int32_t>(std::floor(std::hypot(x, y) * 256.0 + 0.5));
      ASSERT_EQ(a, wantA) << x << "," << y;
      ASSERT_EQ(len, wantL) << x << "," << y;
    }
  }
  int32_t a = 9, len = 9;
  FixPolar(&a, &len, 0, 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(len, 0);
  FixPolar(&a, &len, 0, -10);
  EXPECT_EQ(a, 49152);
  EXPECT_EQ(len, 2560);
  FixPolar(&a, &len, -512, 0);  // a table point scaled by 2
  EXPECT_EQ(a, 32768);
  EXPECT_EQ(len, 512 * 256);
}

TEST(FixPolar, WithinOneUnitBetweenTablePoints) {
  // A unit of the angle, and a unit of the scaled table for the length.
  struct Case {
    int32_t x, y;
  } cases[] = {{300, 1}, {-301, 77}, {1000, -999}, {-4095, -3}, {65537, 40000}, {2000000, -7}, {257, 256}};
  for (const Case& c : cases) {
    int32_t a, len;
    FixPolar(&a, &len, c.x, c.y);
    const double m = std::max(std::abs(c.x), std::abs(c.y));
    const double unit = std::exp2(std::ceil(std::log2((m + 1) / 256.0)));
    EXPECT_LE(AngleGap(a, TrueAngle(c.x, c.y)), 1) << c.x << "," << c.y;
    EXPECT_LE(std::fabs(len - std::hypot(c.x, c.y) * 256.0), unit) << c.x << "," << c.y;
  }
  int32_t a, len;
  FixPolar(&a, &len, INT32_MIN, INT32_MIN);
  EXPECT_EQ(len, INT32_MAX);
  EXPECT_EQ(a, 40960);
  FixPolar(nullptr, &len, 3, 4);
  EXPECT_EQ(len, 1280);
}

}  // namespace
