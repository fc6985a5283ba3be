// Whatever operands a script passes, MenuCtrl and the step it drives stay
// inside the records (AddressSanitizer watches the accesses).
#include <climits>
#include <random>

#include "menu_helpers.h"

namespace {
using MenuBounds = MenuFixture;

// No result is checked; the test passes when all 5000 calls and the frame steps between them have
// run without a crash or a reported access.
TEST_F(MenuBounds, RandomOperandsStayInsideTheRecords) {
  std::mt19937 rng(31);
  // Several neighbours straddle a limit: 63 and 64 for contexts and items, 284 and 285 for header
  // words, 498 and 499 for item words, 4999 and 5000 for variables.
  const int32_t extremes[] = {INT_MIN, -1000, -103, -101, -1, 0, 1, 2, 7, 8, 15, 16, 63, 64,
                              284, 285, 498, 499, 351, 352, 4999, 5000, INT_MAX};
  const int32_t subs[] = {0, 1, 2, 3, 0x10, 0x11, 0x12, 0x13, 0x18, 0x1000, 0x1001, 0x1002, 0x1010,
                          0x1011, 0x1012, 0x1013, 0x1100, 0x2000, 0x2010, 0x2011, 0x2012, 0x2013,
                          0x2020, 0x2021, 0x2022, 0x203F};
  auto value = [&]() -> int32_t {
    return rng() % 2 ? extremes[rng() % std::size(extremes)] : static_cast<int32_t>(rng());
  };
  for (int m = 0; m < 3; ++m) {
    Context(m, 0x2 | 0x1000000);
    for (int k = 0; k < 4; ++k) Item(m, k, 2, 0x2 | 0x1000000);
  }
  for (int call = 0; call < 5000; ++call) {
    std::vector<int32_t> ops;
    const int n = static_cast<int>(rng() % 17);
    for (int j = 0; j < n; ++j) ops.push_back(value());
    // Three calls in four name one of the defined contexts 0-2, so that most operands reach live
    // records instead of being refused at the context number.
    const int32_t m = rng() % 4 ? static_cast<int32_t>(rng() % 3) : value();
    Menu(m, subs[rng() % std::size(subs)], ops);
    ActionState.pressed = rng();
    ActionState.current = rng();
    if (call % 7 == 0) UIframeStep();
  }
  SUCCEED();
}
}  // namespace
