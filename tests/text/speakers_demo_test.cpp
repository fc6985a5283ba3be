// The sample game's speaker and backlog panel, run headless: her face, her
// name plate, the name line under it and her words in the window, her lines
// taking turns with the story's pages, and the backlog's buttons and track
// answering the mouse the same way on every run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/png.h"
#include "support/runner_vars.h"

namespace {

const std::string kRunner = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run";

// A click at (x, y): pressed at frame f, let go two frames later, the
// pointer put there with each (another part of the game moves it too).
std::string Click(int f, int x, int y) {
  const std::string at = " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n";
  return std::to_string(f) + at + std::to_string(f) + " button 0 down\n" + std::to_string(f + 2) + at +
         std::to_string(f + 2) + " button 0 up\n";
}

}  // namespace

TEST(SpeakersDemo, BacklogButtonsTrackAndVoiceAnswerTheMouse) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::string input = (game.path() / "clicks.txt").string();
  {
    std::ofstream out(input);
    out << Click(100, 278, 311)   // down: row 1
        << Click(110, 278, 311)   // down: row 2
        << Click(120, 278, 215)   // up: row 1
        << Click(130, 265, 290)   // on the track, over row 5
        << Click(140, 200, 400)   // away from the buttons: the voice again
        << Click(150, 278, 253);  // close
  }
  const std::string cmd =
      kRunner + " --frames 200 --input " + input + " --vars 180-751 " + game.path().string();
  std::map<int, int> v = RunnerVars(cmd);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[180], 6);
  EXPECT_EQ(v[181], 5);
  EXPECT_EQ(v[182], 2);  // the visible rows followed it
  EXPECT_EQ(v[183], 5);
  EXPECT_EQ(v[749], 4);  // four scrolls
  EXPECT_EQ(v[750], 1);  // one voice replay
  EXPECT_EQ(v[751], 1);  // closed once, hidden still
  EXPECT_GT(v[747], 0);
  EXPECT_GE(v[748], 1);  // lines spoken
  // The same run gives the same answers (from a fresh copy: the pages read
  // are kept in the game folder, and read text shows at its own speed).
  SampleGameCopy again(std::string(VLMR_BINARY_DIR) + "/demo");
  EXPECT_EQ(RunnerVars(kRunner + " --frames 200 --input " + input + " --vars 180-751 " + again.path().string()), v);
}

TEST(SpeakersDemo, FaceNamePlateAndWordsAreShown) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::string file = (game.path() / "shot.png").string();
  const std::string cmd = kRunner + " --frames 121 --shot 120:" + file + " " + game.path().string() + " > /dev/null";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> px(800 * 600);
  ASSERT_EQ(PNGdecode(reinterpret_cast<uint8_t*>(px.data()), 4, 800 * 4, 800, 600, png.data(), png.size()), 1);
  auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t p = px[size_t(y) * 800 + x];
        n += pred(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
      }
    return n;
  };
  // Her face: skin inside the face object.
  EXPECT_GT(count(143, 510, 207, 574, [](int r, int g, int b) { return r > 230 && g > 195 && b > 165 && b < 205; }),
            800);
  // The plate over her words: her name in gold, its reading above.
  EXPECT_GT(count(219, 486, 369, 524, [](int r, int g, int b) { return r > 200 && g > 150 && b < 120; }), 20);
  // The name line under the plate: her name again, in gold, at the text
  // origin at the top of the page; her words in white below it, none left
  // of them.
  EXPECT_GT(count(219, 526, 265, 544, [](int r, int g, int b) { return r > 200 && g > 150 && b < 120; }), 40);
  EXPECT_EQ(count(219, 524, 420, 548, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }), 0);
  EXPECT_GT(count(219, 548, 420, 590, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }), 40);
  EXPECT_EQ(count(136, 578, 141, 596, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }), 0);
  // The backlog's rows in white and its current row in gold.
  EXPECT_GT(count(139, 209, 259, 223, [](int r, int g, int b) { return r > 200 && g > 150 && b < 120; }), 10);
  EXPECT_GT(count(139, 229, 259, 283, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }), 40);
}

// Each of her lines is a page of its own, opened only while the story has
// none open: the first comes before the story's first page, the next one
// waits until the player has read the story's first round through.
TEST(SpeakersDemo, HerLinesTakeTurnsWithTheStorysPages) {
  struct Case {
    const char* name;
    const char* input;
    int frames, pagesOpened, round, storyPage;
  };
  const Case cases[] = {
      {"nobody reads the story", "", 300, 1, 1, 460},
      {"the first round read", "30 key down 0x1C\n31 key up 0x1C\n34 key down 0x1C\n35 key up 0x1C\n"
                               "38 key down 0x1C\n39 key up 0x1C\n42 key down 0x1C\n43 key up 0x1C\n",
       200, 2, 2, 464},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
    const std::string input = (game.path() / "input.txt").string();
    std::ofstream(input) << c.input;
    const std::map<int, int> v = RunnerVars(kRunner + " --frames " + std::to_string(c.frames) + " --input " + input +
                                            " --vars 450-752 " + game.path().string());
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.at(752), c.pagesOpened);
    EXPECT_EQ(v.at(450), c.round);
    EXPECT_EQ(v.at(460), c.storyPage);
    // Her pages stay out of the history (the story's six pages a round) and
    // leave the story's skip as it was: three read pages passed, stopped at
    // the first unread one.
    EXPECT_EQ(v.at(453), c.round == 1 ? 0 : 6);
    EXPECT_EQ(v.at(459), c.round == 1 ? 0 : 3);
  }
}
