// The sample game's pages, run headless with Enter turning them: the
// options taken in turn are remembered, the history holds the story's
// three pages, and its first page is replayed after each round.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/runner_vars.h"

namespace {
const std::string kRunner = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run";
}  // namespace

TEST(PagesFlowDemo, EnterTurnsThePagesTheChoiceIsRememberedAndTheHistoryReplayed) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::string input = (game.path() / "input.txt").string();
  // Two rounds of three pages, one press of Enter for each page wait.
  std::ofstream out(input);
  for (int frame : {30, 34, 38, 60, 64, 68}) out << frame << " key down 0x1C\n" << frame + 1 << " key up 0x1C\n";
  out.close();
  const std::string cmd =
      kRunner + " --frames 100 --input " + input + " --vars 450-457 " + game.path().string();
  const std::map<int, int> v = RunnerVars(cmd);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.at(450), 3);      // the third round waits at its first page
  EXPECT_EQ(v.at(451), 1);      // options 0 and 1 taken
  EXPECT_EQ(v.at(452), 0x3);
  EXPECT_EQ(v.at(453), 3);      // back to the story's three pages each round
  EXPECT_EQ(v.at(454), 460);
  EXPECT_EQ(v.at(456), 2);      // one replay a round, back in the story after it
  EXPECT_EQ(v.at(457), 0);
}

TEST(PagesFlowDemo, WithoutThePlayerTheFirstPageWaits) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::map<int, int> v = RunnerVars(kRunner + " --frames 60 --vars 450-456 " + game.path().string());
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.at(450), 1);
  EXPECT_EQ(v.at(456), 0);
}
