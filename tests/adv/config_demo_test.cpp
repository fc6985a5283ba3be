// The sample game's settings panel, run headless: the pointer's glide, the
// keys that move between rows and step a slider, and the show-off walk of
// scripted presses, the same on every run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/runner_vars.h"

namespace {
const std::string kRunner = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run";

struct Warp {
  int frame, x, y;
};

// The cursor warps of a run's log.
std::vector<Warp> Warps(const std::string& log) {
  std::ifstream in(log);
  std::vector<Warp> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    Warp w{};
    std::string a, b;
    if (s >> w.frame >> a >> b >> w.x >> w.y && a == "cursor" && b == "warp") out.push_back(w);
  }
  return out;
}

TEST(ConfigDemo, ThePointerGlidesAndTheShowOffWalksTheRows) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::string log = (game.path() / "run.log").string();
  const std::string cmd = kRunner + " --frames 470 --log " + log + " --vars 580-590 " + game.path().string();
  std::map<int, int> v = RunnerVars(cmd);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[581], 1);  // showing off
  std::vector<Warp> w = Warps(log);
  // The glide eases in: its steps grow, then shrink, and it ends on row 0.
  std::vector<Warp> glide, walk;
  for (const Warp& x : w) (x.frame < 200 ? glide : walk).push_back(x);
  ASSERT_GE(glide.size(), 30u);
  EXPECT_EQ(glide.back().x, 400);
  EXPECT_EQ(glide.back().y, 224);
  const size_t mid = glide.size() / 2;
  EXPECT_LT(glide[0].y - glide[1].y, glide[mid].y - glide[mid + 1].y);
  // The walk: every 31 steps the next row, wrapping from the last.
  ASSERT_GE(walk.size(), 4u);
  for (size_t i = 0; i < walk.size(); ++i) {
    EXPECT_EQ(walk[i].y, 258 + 34 * static_cast<int>(i % 3) - (i % 3 == 2 ? 102 : 0)) << i;
    if (i > 0) {
      EXPECT_EQ(walk[i].frame - walk[i - 1].frame, 31);
    }
  }
}

TEST(ConfigDemo, DownMovesToTheNextRowAndRightStepsItsSlider) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::string input = (game.path() / "input.txt").string();
  std::ofstream(input) << "150 key down 0xD0\n152 key up 0xD0\n160 key down 0xCD\n162 key up 0xCD\n";
  const std::string log = (game.path() / "run.log").string();
  const std::string cmd =
      kRunner + " --frames 200 --input " + input + " --log " + log + " --vars 580-590 " + game.path().string();
  std::map<int, int> v = RunnerVars(cmd);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[583], 7);  // the volume row was left alone
  EXPECT_EQ(v[585], 6);
  std::vector<Warp> w = Warps(log);
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(w.back().y, 258);
  EXPECT_GE(w.back().frame, 150);
  // The same again.
  EXPECT_EQ(RunnerVars(cmd), v);
  std::vector<Warp> again = Warps(log);
  ASSERT_EQ(again.size(), w.size());
  for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(again[i].y, w[i].y);
}
}  // namespace
