// The sample game's pages, run headless with Enter turning them: the
// options taken in turn are remembered, the history holds the story's
// six pages, its first page is replayed after each round, from the second
// round skip runs through the pages read before, and auto mode waits for
// a page's voice.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <map>
#include <string>

#include "support/runner_vars.h"

namespace {
const std::string kRunner = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run";

// Writes a press of Enter at each frame into the game copy's input file.
std::string EnterPresses(const SampleGameCopy& game, std::initializer_list<int> frames) {
  const std::string input = (game.path() / "input.txt").string();
  std::ofstream out(input);
  for (int frame : frames) out << frame << " key down 0x1C\n" << frame + 1 << " key up 0x1C\n";
  return input;
}

std::map<int, int> RunPages(const SampleGameCopy& game, int frames, std::initializer_list<int> enters) {
  return RunnerVars(kRunner + " --frames " + std::to_string(frames) + " --input " + EnterPresses(game, enters) +
                    " --vars 450-466 " + game.path().string());
}

}  // namespace

TEST(PagesFlowDemo, SkipRunsThroughReadPagesAndStopsAtTheFirstUnreadOne) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  // The first round read by hand, four pages; the second round skips.
  const std::map<int, int> v = RunPages(game, 140, {30, 34, 38, 42});
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.at(450), 2);
  EXPECT_EQ(v.at(459), 3);   // 460, 461 and 462 (read) passed with skip on
  EXPECT_EQ(v.at(460), 464);  // the page the second option leads to was not read
  EXPECT_EQ(v.at(458) & 0x400, 0);        // skip is off at it
  EXPECT_EQ(v.at(458) & 0x20000, 0x20000);  // still the kind that stops at unread pages
}

TEST(PagesFlowDemo, AutoTurnsAVoicedPageOnlyOnceItsVoiceHasEnded) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  // Half way through the voice (one second) the page is still open.
  const std::map<int, int> open = RunPages(game, 80, {30, 34, 38, 42});
  ASSERT_FALSE(open.empty());
  EXPECT_EQ(open.at(460), 466);
  EXPECT_EQ(open.at(465), 0);
  EXPECT_EQ(open.at(458) & 0x0C000000, 0x0C000000);  // auto on and in force
  EXPECT_GE(open.at(463) - open.at(464), 30);
  const std::map<int, int> v = RunPages(game, 140, {30, 34, 38, 42});
  ASSERT_FALSE(v.empty());
  EXPECT_GE(v.at(465), 1000 / 16);  // open until the voice had ended, frames of 16 ms
  EXPECT_LE(v.at(465), 1000 / 16 + 4);
  EXPECT_LE(v.at(466), 2);  // the next page, without a voice, turned at once
}

TEST(PagesFlowDemo, EnterTurnsThePagesTheChoiceIsRememberedAndTheHistoryReplayed) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  // Round one by hand, then one press for each page that stops the skip.
  const std::map<int, int> v = RunPages(game, 240, {30, 34, 38, 42, 130});
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.at(450), 3);      // the third round waits at the third option's page
  // (its second round stopped at the second option's page, then auto)
  EXPECT_EQ(v.at(460), 465);
  EXPECT_EQ(v.at(459), 3);
  EXPECT_EQ(v.at(451), 2);      // options 0, 1 and 2 taken
  EXPECT_EQ(v.at(452), 0x7);
  EXPECT_EQ(v.at(453), 6);      // back to the story's six pages each round
  EXPECT_EQ(v.at(454), 460);
  EXPECT_EQ(v.at(456), 2);      // one replay a round, back in the story after it
  EXPECT_EQ(v.at(457), 0);
}

TEST(PagesFlowDemo, WithoutThePlayerTheFirstPageWaits) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::map<int, int> v = RunnerVars(kRunner + " --frames 60 --vars 450-460 " + game.path().string());
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.at(450), 1);
  EXPECT_EQ(v.at(456), 0);
  EXPECT_EQ(v.at(460), 460);
  EXPECT_EQ(v.at(459), 0);
}
