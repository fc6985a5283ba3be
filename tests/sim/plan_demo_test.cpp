// The sample game's day plan, run headless: the first day's pick follows
// the formulas of scoring and effects, the same under the same seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "support/runner_vars.h"
#include "support/tempdir.h"

namespace {
namespace fs = std::filesystem;

std::map<int, int> RunDemo(int frames, int seed, const std::string& extra = "") {
  SampleGameCopy game(fs::path(VLMR_BINARY_DIR) / "demo");
  return RunnerVars(std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run --frames " + std::to_string(frames) +
                    " --seed " + std::to_string(seed) + " --vars 700-739 " + extra + " " + game.path().string());
}

TEST(PlanDemo, TheFirstDayStudiesAndItsRollsScaleTheEffects) {
  // Frame 40 is logic step 102 of the first day (the first frame catches up).
  std::map<int, int> v = RunDemo(40, 11);
  ASSERT_EQ(v.size(), 40u);
  // Study and work are available; rest waits for stamina below 30%.
  EXPECT_EQ(v[719], 2);
  EXPECT_EQ(v[716], 0);
  EXPECT_EQ(v[717], 1);
  EXPECT_EQ(v[718], -1);
  // Study: (8000 + 6000) / 2 mapped onto 0 ... 8000 beats work's 5320.
  EXPECT_EQ(v[720], 0);
  EXPECT_EQ(v[727], 7000);
  EXPECT_EQ(v[728], 5600);
  // Knowledge +40 by the hits, stamina and mood down ten times their value.
  const int hits = v[729] & 0xF;
  EXPECT_EQ(v[700], 1000 + (40 + 3) / 4 * (10 - hits) + 40 * hits);
  EXPECT_EQ(v[701], 8000 - 300);
  EXPECT_EQ(v[702], 6000 - 120);
  EXPECT_EQ(v[708], 300);
  EXPECT_EQ(RunDemo(40, 11), v);
}

TEST(PlanDemo, TheArrowKeysAndDecideChooseWork) {
  TempDir dir;
  const fs::path input = dir.Write("input.txt", "10 key down 0xCD\n14 key up 0xCD\n20 key down 0x1C\n24 key up 0x1C\n");
  // Right moves the choice from study to work; Enter takes it at once.
  std::map<int, int> v = RunDemo(40, 5, "--input " + input.string());
  ASSERT_EQ(v.size(), 40u);
  EXPECT_EQ(v[736], 1);
  const int hits = v[729] & 0xF;
  EXPECT_EQ(v[703], 3000 + (30 + 3) / 4 * (10 - hits) + 30 * hits);
  EXPECT_EQ(v[708], 300 + 60 * hits);
  EXPECT_EQ(v[701], 8000 - 400);
}
}  // namespace
