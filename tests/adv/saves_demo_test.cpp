// The sample game's quick save and quick load, run headless: Backspace
// pushes the scene into the ring of recent states, Shift and Backspace
// load it back, and the variables
// printed at exit are the saved ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gfx/png.h"
#include "support/runner_vars.h"

namespace {
const std::string kRunner = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run";

// Right moves the panel (variable 110) 4 pixels a step from 100; Backspace
// at step 60 saves, Right moves it on, and Shift and Backspace at step 120
// load when asked.
std::map<int, int> QuickRun(bool load, uint32_t* sky) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::string input = (game.path() / "input.txt").string();
  std::ofstream out(input);
  out << "10 key down 0xCD\n40 key up 0xCD\n60 key down 0x0E\n62 key up 0x0E\n"
      << "70 key down 0xCD\n100 key up 0xCD\n";
  if (load) out << "118 key down 0x2A\n120 key down 0x0E\n122 key up 0x0E\n124 key up 0x2A\n";
  out.close();
  const std::string log = (game.path() / "run.log").string();
  std::map<int, int> v = RunnerVars(kRunner + " --frames 200 --input " + input + " --log " + log +
                                    " --shot 150:" + (game.path() / "shot.png").string() + " --vars 20-472 " +
                                    game.path().string());
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) EXPECT_EQ(line.find("refused"), std::string::npos) << line;
  std::ifstream png((game.path() / "shot.png").string(), std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> px(800 * 600);
  *sky = PNGdecode(reinterpret_cast<uint8_t*>(px.data()), 4, 800 * 4, 800, 600, bytes.data(), bytes.size()) == 1
             ? px[20 * 800 + 400] & 0xFFFFFF
             : 0;
  return v;
}
}  // namespace

TEST(SavesDemo, QuickLoadBringsBackTheQuickSavedScene) {
  uint32_t keptSky = 0, loadedSky = 0;
  const std::map<int, int> kept = QuickRun(false, &keptSky), loaded = QuickRun(true, &loadedSky);
  ASSERT_FALSE(kept.empty());
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(kept.at(110), 340);    // moved twice
  EXPECT_EQ(loaded.at(110), 220);  // where it stood at the save
  EXPECT_EQ(loaded.at(472), 1);    // one push, not repeated where the load resumed
  EXPECT_EQ(kept.at(472), 1);
  // The whole game went back: the step counter lost the steps between
  // the save and the load.
  EXPECT_EQ(loaded.at(22), kept.at(22) - 60);
  // The evening scene is kept through the load: its sky still shows.
  EXPECT_NE(keptSky, 0u);
  EXPECT_NE(loadedSky, 0u);
}

// Tab saves slot 1 into the game folder; the next run shows the slot's
// date and saved panel position at its start, and Shift and Tab load it.
TEST(SavesDemo, ASlotSavedInOneRunLoadsInTheNext) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::string input = (game.path() / "input.txt").string();
  std::ofstream(input) << "10 key down 0xCD\n40 key up 0xCD\n60 key down 0x0F\n62 key up 0x0F\n"
                       << "70 key down 0xCD\n100 key up 0xCD\n";
  const auto run = [&](int frames) {
    return RunnerVars(kRunner + " --frames " + std::to_string(frames) + " --input " + input + " --vars 110-486 " +
                      game.path().string());
  };
  const std::map<int, int> saved = run(120);
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved.at(110), 340);
  EXPECT_TRUE(std::filesystem::is_regular_file(game.path() / "Save" / "VLMR_s01.dat"));
  std::ofstream(input) << "20 key down 0x2A\n22 key down 0x0F\n24 key up 0x0F\n26 key up 0x2A\n";
  const std::map<int, int> before = run(15);
  const std::map<int, int> loaded = run(60);
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(before.at(110), 100);  // a fresh start
  EXPECT_NE(before.at(481), 0);    // the slot's month: a save is there
  EXPECT_EQ(before.at(486), 220);  // its panel position, read without loading
  EXPECT_EQ(loaded.at(110), 220);
}
