// The sample game's backlog screen, run headless: while the story's third
// page waits, Page Up opens it, the arrow keys pick an earlier page, Enter
// replays that page into the screen's window (the options not taken that
// time in grey), and X closes it, handing the controls back to the
// speakers' panel and the page turns to the player again.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/runner_vars.h"

namespace {

const std::string kRunner = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run";
constexpr int kEnter = 0x1C, kPageUp = 0xC9, kUp = 0xC8, kDown = 0xD0, kX = 0x2D;

// Key presses (frame, scan code), each let go one frame later: Enter turns
// the story's first two pages, so its third waits when Page Up opens the
// backlog at frame 50.
std::string Keys(const SampleGameCopy& game, std::vector<std::pair<int, int>> presses, const std::string& extra = "") {
  presses.insert(presses.begin(), {{30, kEnter}, {34, kEnter}, {50, kPageUp}});
  const std::string input = (game.path() / "input.txt").string();
  std::ofstream out(input);
  for (auto [frame, key] : presses)
    out << frame << " key down 0x" << std::hex << key << std::dec << "\n" << frame + 1 << " key up 0x" << std::hex << key
        << std::dec << "\n";
  out << extra;
  return input;
}

// The replay window on the screen, and what its pixels hold.
constexpr int kLeft = 200, kTop = 265, kRight = 560, kBottom = 321;
bool White(uint32_t p) { return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200; }
// The options not taken, a bluish grey (the white text's own edges are
// neutral).
bool Grey(uint32_t p) {
  const int r = p >> 16 & 0xFF, b = p & 0xFF;
  return b > 110 && b < 200 && b - r >= 20;
}

std::vector<bool> WindowMask(const std::vector<uint32_t>& px, bool (*test)(uint32_t)) {
  std::vector<bool> mask;
  for (int y = kTop; y < kBottom; ++y)
    for (int x = kLeft; x < kRight; ++x) mask.push_back(test(px[size_t(y) * 800 + x]));
  return mask;
}

int Count(const std::vector<bool>& mask) {
  int n = 0;
  for (bool b : mask) n += b;
  return n;
}

}  // namespace

TEST(BacklogDemo, TheArrowKeysPickAnEarlierPageAndEnterReplaysIt) {
  struct Pick {
    const char* name;
    std::vector<int> keys;
    int row, page, grey;
  };
  const Pick picks[] = {
      {"second page, past the first row and back", {kUp, kUp, kUp, kDown}, 1, 461, 0},
      {"third page, the question", {kUp, kDown}, 2, 462, 1},
  };
  std::vector<std::vector<bool>> drawn;
  for (const Pick& pick : picks) {
    SCOPED_TRACE(pick.name);
    SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
    std::vector<std::pair<int, int>> presses;
    for (size_t i = 0; i < pick.keys.size(); ++i) presses.push_back({60 + 6 * int(i), pick.keys[i]});
    presses.push_back({86, kEnter});
    const std::string before = (game.path() / "before.png").string(), after = (game.path() / "after.png").string();
    const std::map<int, int> v = RunnerVars(kRunner + " --frames 100 --input " + Keys(game, presses) + " --shot 84:" +
                                            before + " --shot 96:" + after + " --vars 450-819 " +
                                            game.path().string());
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.at(800), 1);  // still open
    EXPECT_EQ(v.at(802), 3);  // the story's three pages so far
    EXPECT_EQ(v.at(806), pick.row);
    EXPECT_EQ(v.at(803), pick.page);
    EXPECT_EQ(v.at(805), 1);
    // The page's own code ran in the replay, that page alone.
    EXPECT_EQ(v.at(468), pick.page);
    EXPECT_EQ(v.at(469), 1);
    // Enter went to the backlog: the story still waits at its third page.
    EXPECT_EQ(v.at(450), 1);
    EXPECT_EQ(v.at(460), 462);
    const std::vector<uint32_t> px0 = RunnerShot(before), px1 = RunnerShot(after);
    ASSERT_FALSE(px0.empty());
    ASSERT_FALSE(px1.empty());
    EXPECT_EQ(Count(WindowMask(px0, White)), 0);  // empty until Enter
    drawn.push_back(WindowMask(px1, White));
    EXPECT_GT(Count(drawn.back()), 150);
    const int grey = Count(WindowMask(px1, Grey));
    if (pick.grey) {
      EXPECT_GT(grey, 60);  // "Call out." and "Walk on." were not taken
    } else {
      EXPECT_EQ(grey, 0);
    }
  }
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_NE(drawn[0], drawn[1]);
}

TEST(BacklogDemo, XClosesItTheStoryTurnsAgainAndTheSpeakersGetTheControlsBack) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  // Replay the newest page and close; then a click on the speakers' down
  // button scrolls their panel again, and turns the story's page (the left
  // button also turns pages).
  const std::string click = "80 mouse 278 311\n80 button 0 down\n82 mouse 278 311\n82 button 0 up\n";
  const std::string input = Keys(game, {{60, kEnter}, {70, kX}}, click);
  const std::map<int, int> v =
      RunnerVars(kRunner + " --frames 110 --input " + input + " --vars 180-819 " + game.path().string());
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.at(800), 0);
  EXPECT_EQ(v.at(807), 1);
  EXPECT_EQ(v.at(805), 1);
  EXPECT_EQ(v.at(468), 462);
  EXPECT_EQ(v.at(460), 463);  // the third page turned once the backlog had closed
  EXPECT_EQ(v.at(452), 0x1);  // and its choice was kept
  // The speakers' registers as they were, their panel scrolled by the click.
  EXPECT_EQ(v.at(180), 6);
  EXPECT_EQ(v.at(181), 1);
  EXPECT_EQ(v.at(182), 0);
  EXPECT_EQ(v.at(183), 3);
  EXPECT_EQ(v.at(749), 1);
}
