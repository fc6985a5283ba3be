// The sample game's saves, run headless: Backspace pushes the scene into
// the ring of recent states and Shift and Backspace load it back; Tab and
// Shift and Tab open the six-slot save and load screens; the pages read in
// one run are known to the next. The variables printed at exit are the
// loaded ones.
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

// Key codes of the input file.
constexpr int kRight = 0xCD, kUp = 0xC8, kDown = 0xD0, kEnter = 0x1C, kTab = 0x0F, kShift = 0x2A,
              kBackspace = 0x0E;

// Input events: a key held from one frame to another.
struct Hold {
  int key, down, up;
};

std::string WriteInput(const SampleGameCopy& game, const std::vector<Hold>& holds) {
  const std::string input = (game.path() / "input.txt").string();
  std::ofstream out(input);
  for (const Hold& h : holds) out << h.down << " key down " << h.key << "\n" << h.up << " key up " << h.key << "\n";
  return input;
}

// A press of a key, or of Shift with it.
Hold Press(int key, int frame) { return {key, frame, frame + 2}; }
std::vector<Hold> ShiftPress(int key, int frame) { return {{kShift, frame, frame + 6}, {key, frame + 2, frame + 4}}; }

std::vector<Hold> Join(std::vector<Hold> a, const std::vector<Hold>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Shot {
  std::vector<uint32_t> px = std::vector<uint32_t>(800 * 600);
  bool ok = false;
  uint32_t At(int x, int y) const { return px[y * 800 + x] & 0xFFFFFF; }
  // Pixels of the bright text colour in a box.
  int TextPixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t c = At(x, y);
        if ((c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0 && ((c >> 16) & 0xFF) > 0xC0) ++n;
      }
    return n;
  }
};

Shot ReadShot(const std::filesystem::path& file) {
  Shot s;
  std::ifstream png(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
  s.ok = !bytes.empty() &&
         PNGdecode(reinterpret_cast<uint8_t*>(s.px.data()), 4, 800 * 4, 800, 600, bytes.data(), bytes.size()) == 1;
  return s;
}

std::map<int, int> RunGame(const SampleGameCopy& game, int frames, const std::vector<Hold>& holds,
                       const std::string& vars, const std::string& extra = "") {
  return RunnerVars(kRunner + " --frames " + std::to_string(frames) + " --input " + WriteInput(game, holds) +
                    " --vars " + vars + " " + extra + " " + game.path().string());
}

// Right moves the panel (variable 110) 4 pixels a step from 100; Backspace
// at step 60 saves, Right moves it on, and Shift and Backspace at step 120
// load when asked.
std::map<int, int> QuickRun(bool load, Shot* shot) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  std::vector<Hold> holds = {{kRight, 10, 40}, Press(kBackspace, 60), {kRight, 70, 100}};
  if (load) holds = Join(holds, ShiftPress(kBackspace, 118));
  const std::string log = (game.path() / "run.log").string();
  std::map<int, int> v = RunGame(game, 200, holds, "20-796",
                             "--log " + log + " --shot 150:" + (game.path() / "shot.png").string());
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) EXPECT_EQ(line.find("refused"), std::string::npos) << line;
  *shot = ReadShot(game.path() / "shot.png");
  return v;
}

// The screen's rows: slot n's row starts at y = 38 + 92 (n - 1); its
// picture lies at x 208-327, its text from x 336.
int RowTop(int slot) { return 38 + 92 * (slot - 1); }
constexpr uint32_t kEmptyPicture = 0x101820;

// Colours within a few steps a channel (what is drawn with alpha over the
// moving sky shifts a little).
bool Near(uint32_t a, uint32_t b) {
  for (int s = 0; s < 24; s += 8) {
    const int d = static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF);
    if (d > 8 || d < -8) return false;
  }
  return true;
}
}  // namespace

TEST(SavesDemo, QuickLoadBringsBackTheQuickSavedScene) {
  Shot keptShot, loadedShot;
  const std::map<int, int> kept = QuickRun(false, &keptShot), loaded = QuickRun(true, &loadedShot);
  ASSERT_FALSE(kept.empty());
  ASSERT_FALSE(loaded.empty());
  ASSERT_TRUE(keptShot.ok && loadedShot.ok);
  EXPECT_EQ(kept.at(110), 340);    // moved twice
  EXPECT_EQ(loaded.at(110), 220);  // where it stood at the save
  EXPECT_EQ(loaded.at(472), 1);    // one push, not repeated where the load resumed
  EXPECT_EQ(kept.at(472), 1);
  // The after-load call ran once (it brings the chips back).
  EXPECT_EQ(loaded.at(473), 1);
  EXPECT_EQ(kept.at(473), 0);
  // The whole game went back: the step counter lost the steps between
  // the save and the load.
  EXPECT_EQ(loaded.at(22), kept.at(22) - 60);
  // The parts' pictures are kept through the load: the evening sky, the
  // buttons by the message window, the calendar's frame and the settings
  // panel show as in the run without a load; the story's backdrop is
  // rebuilt from its registered picture.
  EXPECT_NE(keptShot.At(400, 20), 0u);
  EXPECT_NE(loadedShot.At(400, 20), 0u);
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{30, 305}, {30, 420}, {18, 134}, {292, 202}, {20, 215}, {120, 258}})
    EXPECT_TRUE(Near(loadedShot.At(x, y), keptShot.At(x, y))) << x << "," << y << std::hex << " " << loadedShot.At(x, y) << " " << keptShot.At(x, y);
  // Everything the parts make at start-up fits the kept lists of 80, with
  // the screen's two and the story's own.
  EXPECT_LE(kept.at(795) + 2, 80);
  EXPECT_LE(kept.at(796) + 3, 80);
}

// Tab opens the save screen, Down chooses slot 2 and Enter saves it; the
// panel moves on; the load screen shows slot 2's picture and date and
// slot 1 empty, and loading slot 2 brings the panel back.
TEST(SavesDemo, TheSaveScreenWritesTheChosenSlotAndTheLoadScreenLoadsIt) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  std::vector<Hold> holds = {{kRight, 10, 40}, Press(kTab, 60), Press(kDown, 70), Press(kEnter, 80),
                             {kRight, 90, 110}};
  holds = Join(holds, ShiftPress(kTab, 120));
  holds = Join(holds, {Press(kDown, 140), Press(kUp, 150), Press(kEnter, 170)});
  const std::filesystem::path shot = game.path() / "load.png";
  const std::map<int, int> v = RunGame(game, 260, holds, "110-796",
                                       "--shot 75:" + (game.path() / "save.png").string() + " --shot 145:" + shot.string());
  ASSERT_FALSE(v.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(game.path() / "Save" / "VLMR_s02.dat"));
  EXPECT_FALSE(std::filesystem::exists(game.path() / "Save" / "VLMR_s01.dat"));
  EXPECT_EQ(v.at(110), 220);  // loaded: where the panel stood at the save
  EXPECT_EQ(v.at(780), 0);    // no screen open
  EXPECT_EQ(v.at(473), 1);    // the after-load call ran
  const Shot save = ReadShot(game.path() / "save.png"), load = ReadShot(shot);
  ASSERT_TRUE(save.ok && load.ok);
  // Before the save slot 2 (chosen, under the light) is empty; after it
  // slot 2 has its picture and its date (a longer text than "empty"), slot
  // 1 none (the light is on slot 3 then).
  EXPECT_EQ(save.TextPixels(460, RowTop(2) + 10, 590, RowTop(2) + 40), 0);
  EXPECT_EQ(load.At(268, RowTop(1) + 45), kEmptyPicture);
  EXPECT_NE(load.At(268, RowTop(2) + 45), kEmptyPicture);
  EXPECT_EQ(load.TextPixels(460, RowTop(1) + 10, 590, RowTop(1) + 80), 0);
  EXPECT_GT(load.TextPixels(460, RowTop(2) + 10, 590, RowTop(2) + 40), 20);
}

// While a screen is open the game stands still: the frame loop waits, so
// the step counter stops and Right does not move the panel.
TEST(SavesDemo, WhileAScreenIsOpenTheGameStandsStill) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::map<int, int> v = RunGame(game, 100, {Press(kTab, 60), {kRight, 70, 90}}, "20-796");
  const std::map<int, int> opened = RunGame(game, 60, {}, "20-22");
  ASSERT_FALSE(v.empty());
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(v.at(780), 1);
  EXPECT_EQ(v.at(110), 100);
  EXPECT_LE(v.at(22), opened.at(22));  // no further than the step the screen opened at
}

// A slot saved in one run: the next run reads its date and saved panel
// position at its start, and its load screen loads it.
TEST(SavesDemo, ASlotSavedInOneRunLoadsInTheNext) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::map<int, int> saved =
      RunGame(game, 120, {{kRight, 10, 40}, Press(kTab, 60), Press(kEnter, 70), {kRight, 80, 100}}, "110-486");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved.at(110), 300);
  EXPECT_TRUE(std::filesystem::is_regular_file(game.path() / "Save" / "VLMR_s01.dat"));
  const std::map<int, int> before = RunGame(game, 15, {}, "110-486");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.at(110), 100);  // a fresh start
  EXPECT_NE(before.at(481), 0);    // the slot's month: a save is there
  EXPECT_EQ(before.at(486), 220);  // its panel position, read without loading
  const std::map<int, int> loaded = RunGame(game, 60, Join(ShiftPress(kTab, 20), {Press(kEnter, 30)}), "110-486");
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(loaded.at(110), 220);
}

// The pages read in a first run are written to the global save in the game
// folder; in a second run the skip of the second round no longer stops at
// the page that the first run read (a fresh folder stops there, page 464).
TEST(SavesDemo, PagesReadInOneRunAreKnownToTheNext) {
  const auto enter = [](std::initializer_list<int> frames) {
    std::vector<Hold> h;
    for (int f : frames) h.push_back({kEnter, f, f + 1});
    return h;
  };
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  ASSERT_FALSE(RunGame(game, 240, enter({30, 34, 38, 42, 130}), "450-460").empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(game.path() / "VLMR_gbl.dat"));
  const std::map<int, int> again = RunGame(game, 140, enter({30, 34, 38, 42}), "450-460");
  SampleGameCopy fresh(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::map<int, int> first = RunGame(fresh, 140, enter({30, 34, 38, 42}), "450-460");
  ASSERT_FALSE(again.empty());
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.at(460), 464);  // stopped at the page not read yet
  EXPECT_EQ(first.at(459), 3);
  EXPECT_NE(again.at(460), 464);  // read in the first run: skipped past
  EXPECT_GT(again.at(459), 3);
  EXPECT_EQ(again.at(452), 0x7);  // and the options taken there are remembered
}
