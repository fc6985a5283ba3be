// The sample game's standing character, run headless: placed by her row of
// ch_pos once her text brings her in, a step forward in mid-sentence that
// the sentence's end stops, and the walk to the left that the script waits
// for. 640-673 copy her object, 674-689 the row, 691 the script's phase.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gfx/png.h"
#include "support/runner_vars.h"

namespace {
namespace fs = std::filesystem;

std::map<int, int> RunStand(int frames) {
  SampleGameCopy game(fs::path(VLMR_BINARY_DIR) / "demo");
  return RunnerVars(std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run --frames " + std::to_string(frames) +
                    " --vars 640-692 " + game.path().string());
}

// The screen after the frame, as 0xAARRGGBB words; empty on failure.
std::vector<uint32_t> Shot(int frame) {
  SampleGameCopy game(fs::path(VLMR_BINARY_DIR) / "demo");
  const std::string file = (game.path() / "shot.png").string();
  const std::string cmd = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run --frames " +
                          std::to_string(frame + 1) + " --shot " + std::to_string(frame) + ":" + file + " " +
                          game.path().string() + " > /dev/null";
  const int raw = std::system(cmd.c_str());
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return {};
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> px(800 * 600, 0);
  if (PNGdecode(reinterpret_cast<uint8_t*>(px.data()), 4, 800 * 4, 800, 600, png.data(), png.size()) != 1) return {};
  return px;
}

float Float(int bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Object words as CCopyReg lays them out: 0-22 from 640, 28-38 from 663.
int Word(std::map<int, int>& v, int word) { return v[word < 23 ? 640 + word : 663 + word - 28]; }

}  // namespace

TEST(StandDemo, SheComesInWhereHerRowPlacesHer) {
  std::map<int, int> v = RunStand(24);
  ASSERT_EQ(v.size(), 53u);
  EXPECT_EQ(Word(v, 3), 180);  // her surface
  // Camera 1000 and the placing move 1900: the row's centre, at z = f.
  EXPECT_EQ(std::vector<int>({Word(v, 6), Word(v, 7), Word(v, 8), Word(v, 9)}), (std::vector<int>{690, 590, 100, 320}));
  EXPECT_EQ(std::vector<int>({Word(v, 11), Word(v, 12), Word(v, 13), Word(v, 14)}), (std::vector<int>{0, 0, 120, 240}));
  EXPECT_EQ(std::vector<int>({Word(v, 15), Word(v, 16), Word(v, 33), Word(v, 34)}), (std::vector<int>{60, 240, 690, 590}));
  EXPECT_EQ(Float(Word(v, 17)), 1.0f);
  EXPECT_EQ(Float(Word(v, 18)), 1.0f);
  // Row 1 of ch_pos, loaded by her first picture step into slot 20.
  std::vector<int> row;
  for (int i = 674; i <= 689; ++i) row.push_back(v[i]);
  EXPECT_EQ(row, (std::vector<int>{60, 240, 690, 590, 60, 240, 690, 590, 60, 240, 690, 560, 60, 240, 690, 560}));
  EXPECT_EQ(v[690], 16);
  EXPECT_EQ(v[691], 0);
}

TEST(StandDemo, SheStepsForwardInMidSentence) {
  std::map<int, int> v = RunStand(50);
  ASSERT_EQ(v.size(), 53u);
  // The perspective move toward z 80 keeps her feet where they were and
  // scales her by f / z.
  const int z = Word(v, 8);
  EXPECT_GT(z, 80);
  EXPECT_LT(z, 100);
  EXPECT_NEAR(Word(v, 6), 690, 3);
  EXPECT_NEAR(Word(v, 7), 590, 3);
  EXPECT_NEAR(Float(Word(v, 17)), 100.0f / z, 0.02f);
  EXPECT_EQ(v[691], 0);  // the sentence goes on
}

TEST(StandDemo, TheWalkEndsAndTheScriptGoesOn) {
  std::map<int, int> v = RunStand(190);
  ASSERT_EQ(v.size(), 53u);
  // Camera 1010's target (-250, 0) about the row's centre, z back to f.
  EXPECT_EQ(std::vector<int>({Word(v, 6), Word(v, 7), Word(v, 8), Word(v, 9)}), (std::vector<int>{440, 590, 100, 320}));
  EXPECT_NEAR(Float(Word(v, 17)), 1.0f, 1e-5f);
  EXPECT_EQ(v[691], 3);  // the wait on the walking slot ended with it
}

TEST(StandDemo, HerFaceChangesWithTheText) {
  // Below the middle of her mouth: tinted skin under the smile, then the
  // open mouth of the surprised face drawn over the tinted picture.
  struct Case {
    int frame, x;
    bool open;
  } cases[] = {{24, 689, false}, {190, 439, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    const std::vector<uint32_t> px = Shot(c.frame);
    ASSERT_EQ(px.size(), 800u * 600u);
    const uint32_t p = px[412 * 800 + c.x];
    const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    EXPECT_EQ(r > 150 && g < 110 && b < 120, c.open);
    if (!c.open) {
      EXPECT_LT(r, 240);  // the skin (red 250) under the warm tint
    }
  }
}
