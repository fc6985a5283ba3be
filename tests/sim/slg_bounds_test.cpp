// Whatever operands a script passes, SLGPrmCtrl stays inside its records
// and the script variables (AddressSanitizer watches the accesses).
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "slg_helpers.h"

namespace {
using SlgBounds = SlgFixture;

TEST_F(SlgBounds, RandomOperandsStayInsideTheTables) {
  std::mt19937 rng(35);
  const int32_t extremes[] = {INT_MIN, -1000000, -33, -1, 0, 1, 2, 7, 8, 31, 32, 1023, 1024,
                              4960, 4990, 4999, 5000, 100000, INT_MAX};
  const int32_t subs[] = {0, 1, 2, 3, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 30, 31, 32, 35, 39,
                          47, 48, 49, 50, 51, 64, 65, 66, 80, 146, 162, 5};
  auto value = [&]() -> int32_t {
    return rng() % 2 ? extremes[rng() % std::size(extremes)] : static_cast<int32_t>(rng());
  };
  for (int k = 1; k <= 40; ++k) SlgAddRecord(k);
  for (int call = 0; call < 6000; ++call) {
    std::vector<int32_t> operands = {subs[rng() % std::size(subs)]};
    const int n = static_cast<int>(rng() % 12);
    for (int j = 0; j < n; ++j) operands.push_back(value());
    SlgRun(operands);
    ASSERT_GE(SLGCount, 0);
    ASSERT_LE(SLGCount, SLG_RECORDS);
  }
  // Variable 0 is never written through a binding.
  EXPECT_EQ(GlobalVars[0], 0);
}
}  // namespace
