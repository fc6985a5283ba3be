// The sample game's message pages, run headless with Enter answering each
// page wait: the wait cursor after the last character, the pages read, the
// window and its linked heart hidden and shown again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/runner_vars.h"

namespace {

const std::string kRunner = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run";
// Enter pressed for one frame while each of the three pages waits.
const char kInput[] = "115 key down 0x1C\n116 key up 0x1C\n200 key down 0x1C\n201 key up 0x1C\n"
                      "265 key down 0x1C\n266 key up 0x1C\n";

struct Box {
  int left, top, right, bottom;
};

// Pixels of the box for which the test holds.
template <typename Test>
int Count(const std::vector<uint32_t>& px, Box b, Test test) {
  int n = 0;
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x) {
      const uint32_t p = px[size_t(y) * 800 + x];
      n += test(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
    }
  return n;
}

bool Gold(int r, int g, int b) { return r > 200 && g > 150 && b < 120; }
bool Lit(int r, int g, int b) { return r + g + b > 150; }

}  // namespace

TEST(PagesDemo, EnterTurnsThePagesUnderTheWaitCursorAndTheWindowHidesWithItsHeart) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::string input = (game.path() / "input.txt").string();
  std::ofstream(input) << kInput;
  const std::string first = (game.path() / "first.png").string(), hidden = (game.path() / "hidden.png").string(),
                    second = (game.path() / "second.png").string();
  const std::string cmd = kRunner + " --frames 275 --input " + input + " --shot 110:" + first + " --shot 195:" +
                          second + " --shot 215:" + hidden + " --vars 302-304 " + game.path().string();
  const std::map<int, int> v = RunnerVars(cmd);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.at(302), 3);  // all three pages read
  EXPECT_EQ(v.at(303), 1);  // hidden by request 1
  EXPECT_EQ(v.at(304), 0);  // and shown again

  // The first page waits with the cursor (a gold triangle) just after its
  // last character, on the first line; the second page's three lines.
  const std::vector<uint32_t> a = RunnerShot(first), b = RunnerShot(second), h = RunnerShot(hidden);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  ASSERT_FALSE(h.empty());
  EXPECT_GT(Count(a, {628, 350, 650, 370}, Gold), 30);
  EXPECT_EQ(Count(a, {100, 380, 340, 415}, Lit), 0);
  for (int line = 0; line < 3; ++line) EXPECT_GT(Count(b, {104, 350 + 28 * line, 340, 370 + 28 * line}, Lit), 100);
  // Hidden: the dark window and the heart in its corner are gone, the
  // scene shows through. (The left part of the window: the standing
  // character walks in front of its right part.)
  EXPECT_LT(Count(a, {110, 385, 340, 425}, Lit), 20);
  EXPECT_GT(Count(h, {110, 385, 340, 425}, Lit), 3000);
  EXPECT_GT(Count(a, {672, 336, 692, 356}, [](int r, int g, int b) { return r > 180 && g < 90 && b < 110; }), 100);
  EXPECT_EQ(Count(h, {672, 336, 692, 356}, [](int r, int g, int b) { return r > 180 && g < 90 && b < 110; }), 0);
}
