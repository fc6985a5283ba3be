// The sample game's buttons, menus and name entry through the headless
// runner: the quit panel on the window's close button, the title menu, the
// name field whose text the greeting uses, and the buttons by the message
// window. Input comes after the settings panel's opening glide of the
// pointer (about 200 frames).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/png.h"
#include "support/runner_vars.h"

namespace {

const std::string kRunner = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run";

struct GameRun {
  std::map<int, int> vars;
  std::vector<std::string> log;
  std::vector<uint32_t> shot;
  uint32_t At(int x, int y) const { return shot[static_cast<size_t>(y) * 800 + x]; }
  // The cursor warps of the log as "frame x y".
  std::vector<std::string> Warps() const {
    std::vector<std::string> out;
    for (const std::string& l : log) {
      std::istringstream s(l);
      std::string frame, a, b, x, y;
      if (s >> frame >> a >> b >> x >> y && a == "cursor" && b == "warp") out.push_back(frame + " " + x + " " + y);
    }
    return out;
  }
  int LastFrame() const { return log.empty() ? -1 : std::stoi(log.back()); }
};

GameRun Play(const std::string& input, int frames, int shotFrame, const std::string& vars) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::string in = (game.path() / "input.txt").string(), log = (game.path() / "run.log").string();
  const std::string png = (game.path() / "shot.png").string();
  std::ofstream(in) << input;
  GameRun r;
  r.vars = RunnerVars(kRunner + " --frames " + std::to_string(frames) + " --input " + in + " --log " + log +
                      " --shot " + std::to_string(shotFrame) + ":" + png + " --vars " + vars + " " +
                      game.path().string());
  std::ifstream l(log);
  for (std::string line; std::getline(l, line);) r.log.push_back(line);
  std::ifstream p(png, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(p)), std::istreambuf_iterator<char>());
  r.shot.resize(800 * 600);
  if (PNGdecode(reinterpret_cast<uint8_t*>(r.shot.data()), 4, 800 * 4, 800, 600, bytes.data(), bytes.size()) != 1)
    r.shot.clear();
  return r;
}

int Red(uint32_t p) { return p >> 16 & 0xFF; }
int Green(uint32_t p) { return p >> 8 & 0xFF; }

TEST(MenusDemo, TheCloseButtonOpensTheQuitPanelAndKeysChooseYes) {
  // Open it, Left to Yes, Enter.
  GameRun r = Play("220 close\n230 key down 0xCB\n232 key up 0xCB\n240 key down 0x1C\n242 key up 0x1C\n", 400, 225,
               "10-10");
  ASSERT_FALSE(r.shot.empty());
  EXPECT_EQ(r.vars[10], 1);
  EXPECT_LT(r.LastFrame(), 300);  // the game ended there
  // The pointer went to No (the default) as it opened, then Left to Yes.
  const std::vector<std::string> w = r.Warps();
  ASSERT_GE(w.size(), 2u);
  EXPECT_EQ(w[w.size() - 2], "221 460 321");
  EXPECT_EQ(w.back(), "230 340 321");
  // The panel's cream face, and No in its hover look (gold) under the pointer.
  EXPECT_EQ(r.At(280, 260), 0xFFFAF4E1u);
  EXPECT_GT(Red(r.At(416, 310)), 240);
  EXPECT_LT(Red(r.At(296, 310)), 240);
}

TEST(MenusDemo, NoClosesThePanelAndASecondCloseEnds) {
  GameRun no = Play("220 close\n250 mouse 460 321\n252 button 0 down\n254 button 0 up\n", 330, 300, "550-559");
  EXPECT_GT(no.vars[558], 20);
  EXPECT_LT(no.vars[558], 60);  // open from 220 to the click only
  EXPECT_EQ(no.vars[559] & 0x40000000, 0);
  EXPECT_GE(no.LastFrame(), 329);
  GameRun twice = Play("220 close\n240 close\n", 330, 230, "10-10");
  EXPECT_EQ(twice.vars[10], 1);
  EXPECT_LT(twice.LastFrame(), 260);
}

TEST(MenusDemo, TheTypedNameIsGreetedAndNewGameAsksAgain) {
  // A click into the field, two backspaces take the offered name away;
  // "Aki" and Tab (Enter would do as well, but it also turns the message
  // window's pages, which hide the windows and with them the title menu).
  std::string in = "210 mouse 200 306\n212 button 0 down\n214 button 0 up\n220 key down 0x0E\n221 key up 0x0E\n224 key down 0x0E\n225 key up 0x0E\n230 text Aki\n";
  in += "240 key down 0x0F\n241 key up 0x0F\n";
  GameRun named = Play(in, 250, 249, "550-579");
  EXPECT_EQ(named.vars[560], 'A' | 'k' << 8 | 'i' << 16);
  EXPECT_EQ(named.vars[553], 1);
  EXPECT_EQ(named.vars[554], 0);
  // The title menu's first entry, chosen by the mouse. A click also turns
  // the message window's page, and the end of the second page hides the
  // windows for a while; the main menu hides and waits with them, so only
  // the second click, after they are back, chooses. The field comes back
  // empty, and the second name replaces the first.
  in += "260 mouse 200 219\n262 button 0 down\n264 button 0 up\n";
  in += "330 button 0 down\n332 button 0 up\n340 text Mio\n350 key down 0x0F\n351 key up 0x0F\n";
  GameRun again = Play(in, 360, 359, "550-579");
  EXPECT_EQ(again.vars[551], 0);
  EXPECT_EQ(again.vars[552], 2);
  EXPECT_EQ(again.vars[560], 'M' | 'i' << 8 | 'o' << 16);
}

TEST(MenusDemo, MessageWindowButtonsEnableAndToggle) {
  // Button i's centre is (54, 312 + 28 i).
  const auto click = [](int frame, int i) {
    return std::to_string(frame) + " mouse 54 " + std::to_string(312 + 28 * i) + "\n" + std::to_string(frame + 2) +
           " button 0 down\n" + std::to_string(frame + 4) + " button 0 up\n";
  };
  // Load (disabled), Save, Load again, Auto, Skip twice, Log.
  const std::string in = click(220, 1) + click(230, 0) + click(240, 1) + click(250, 3) + click(260, 4) +
                         click(270, 4) + click(280, 2) + "290 mouse 54 396\n";
  GameRun r = Play(in, 300, 299, "90-576");
  EXPECT_EQ(r.vars[90], 0x1F);  // Save made Load possible
  EXPECT_EQ(r.vars[97], 0x08);  // Auto on, Skip on and off again
  EXPECT_EQ(r.vars[98], 0x04);  // Log in its own look
  EXPECT_EQ(r.vars[94], 0x08);  // the pointer rests on Auto
  EXPECT_EQ(r.vars[576], 6);  // the first click on Load counted nothing
  // Auto's cell: the "on" face, green.
  ASSERT_FALSE(r.shot.empty());
  const uint32_t face = r.At(27, 405);
  EXPECT_GT(Green(face), Red(face) + 40);
}

}  // namespace
