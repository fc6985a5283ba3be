#include <gtest/gtest.h>

#include "adv/gblsave.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_window.h"
#include "shell/window.h"

namespace {
constexpr int kBias = 0x10000;

void Frame() {
  HLsetDesktopSize(1280, 800);
  HLwindowSetBorders(4, 28, 4, 4);  // outer window 808 x 632
  HLwindowSetWorkArea({0, 0, 1280, 760});
}
}  // namespace

TEST(WindowPlacement, ClampTable) {
  Frame();
  struct Case {
    int x, y;          // stored outer position
    int wantX, wantY;  // after the clamp
  } cases[] = {
      {100, 50, 100, 50},       // fully inside: stays where it was
      {0, 0, 0, 0},             // at the work area's corner: stays
      {-300, 50, -300, 50},     // client middle still inside: stays
      {-420, 50, 0, 50},        // client middle left of the work area
      {900, 50, 1280 - 808, 50},  // client middle right of it
      {100, -14, 100, -14},     // caption middle still inside: stays
      {100, -20, 100, 0},       // caption middle above the work area
      {100, 700, 100, 700},     // most of it below, caption inside: stays
      {100, 750, 100, 760 - 632},  // caption below the work area
  };
  for (const Case& c : cases) {
    GblValSet(11, c.x + kBias);
    GblValSet(12, c.y + kBias);
    int x = 0, y = 0;
    ASSERT_EQ(WINclampPos(&x, &y), 1);
    EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
    bool moved = x != c.x || y != c.y;
    EXPECT_EQ(GblValGet(11), (moved ? x : c.x) + kBias);
  }
}

TEST(WindowPlacement, FirstStartCentresAndStoresThePosition) {
  Frame();
  GblValSet(11, 0);
  GblValSet(12, 0);
  int x = 0, y = 0;
  WINclampPos(&x, &y);
  EXPECT_EQ(x, (1280 - 808) / 2);
  EXPECT_EQ(y, (800 - 632) / 2);
  EXPECT_EQ(GblValGet(11), x + kBias);
  EXPECT_EQ(GblValGet(12), y + kBias);
}
