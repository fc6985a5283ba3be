// The sample game's saves made while a page of the story waits, run
// headless: a quick save leaves the story as it would have gone without it
// (its pages, the options, the history, skip, auto and the speaker's turns),
// and a quick or a slot load brings the story back to the page it was saved
// on, with that page entered once in the history.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/runner_vars.h"

namespace {
const std::string kRunner = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run";

constexpr int kEnter = 0x1C, kTab = 0x0F, kShift = 0x2A, kBackspace = 0x0E;

// Input lines: a key held from one frame to another.
struct Hold {
  int key, down, up;
};

std::vector<Hold> Enters(std::initializer_list<int> frames) {
  std::vector<Hold> h;
  for (int f : frames) h.push_back({kEnter, f, f + 1});
  return h;
}

std::vector<Hold> With(std::vector<Hold> a, const std::vector<Hold>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A press of the key, or of Shift with it.
std::vector<Hold> Press(int key, int frame) { return {{key, frame, frame + 2}}; }
std::vector<Hold> ShiftPress(int key, int frame) { return {{kShift, frame, frame + 6}, {key, frame + 2, frame + 4}}; }

std::map<int, int> RunStory(int frames, const std::vector<Hold>& holds) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const std::string input = (game.path() / "input.txt").string();
  std::ofstream out(input);
  for (const Hold& h : holds) out << h.down << " key down " << h.key << "\n" << h.up << " key up " << h.key << "\n";
  out.close();
  return RunnerVars(kRunner + " --frames " + std::to_string(frames) + " --input " + input + " --vars 450-793 " +
                    game.path().string());
}

// The story's first page (460) waits from the first frames on; the saves
// are made at frame 20.
std::vector<Hold> QuickSave() { return Press(kBackspace, 20); }
std::vector<Hold> SlotSave() { return With(Press(kTab, 20), Enters({30})); }

// Round one read by hand after the save (option 0), auto through the voiced
// pages, the first page replayed, round two skipped to the first page not
// read yet: all as in a run without the save. The slot screen's Enter saves
// and turns no page.
void ExpectStoryAsWithout(const std::vector<Hold>& save) {
  const std::vector<Hold> read = Enters({60, 70, 80, 90});
  const std::map<int, int> plain = RunStory(200, read), saved = RunStory(200, With(save, read));
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved.at(472) + saved.at(793), 1);  // one quick or slot save
  EXPECT_EQ(plain.at(453), 6);  // the story's six pages in the history
  EXPECT_EQ(plain.at(459), 3);  // skip passed the three pages read
  EXPECT_EQ(plain.at(460), 464);
  // Pages, options, history, replays, skip and the auto timings, and the
  // speaker's lines between the pages.
  for (int v : {450, 451, 452, 453, 454, 456, 457, 458, 459, 460, 465, 466, 467, 468, 469, 752})
    EXPECT_EQ(saved.at(v), plain.at(v)) << "variable " << v;
}

// Saved at page 460, two pages turned (462 waits), loaded: the story is back
// at 460 in round one; read on, its first history entry is 460, entered
// once, and it replays with its continuation page.
void ExpectLoadGoesBack(const std::vector<Hold>& save, const std::vector<Hold>& load) {
  const std::vector<Hold> turned = With(save, Enters({40, 50})), upTo = With(turned, load);
  const std::map<int, int> unloaded = RunStory(100, turned), back = RunStory(100, upTo);
  const std::map<int, int> on = RunStory(260, With(upTo, Enters({110, 120, 130, 140})));
  ASSERT_FALSE(unloaded.empty());
  ASSERT_FALSE(back.empty());
  ASSERT_FALSE(on.empty());
  EXPECT_EQ(unloaded.at(460), 462);  // without the load the story went on
  EXPECT_EQ(back.at(473), 1);        // the after-load call ran
  EXPECT_EQ(back.at(450), 1);
  EXPECT_EQ(back.at(460), 460);
  EXPECT_EQ(back.at(467), 1);  // a page of the story is open
  EXPECT_EQ(on.at(453), 6);
  EXPECT_EQ(on.at(454), 460);
  EXPECT_EQ(on.at(469), 2);  // 460 and 461 replayed
  EXPECT_EQ(on.at(459), 3);  // round two skipped the pages read
  EXPECT_EQ(on.at(460), 464);
  EXPECT_GE(on.at(465), 1000 / 16);  // auto waited for the voice
}
}  // namespace

TEST(SavesStory, AQuickSaveWhileAPageWaitsLeavesTheStoryAsItWouldHaveGone) { ExpectStoryAsWithout(QuickSave()); }

TEST(SavesStory, ASlotSaveWhileAPageWaitsLeavesTheStoryAsItWouldHaveGone) { ExpectStoryAsWithout(SlotSave()); }

TEST(SavesStory, AQuickLoadGoesBackToTheSavedPageWithItsHistory) {
  ExpectLoadGoesBack(QuickSave(), ShiftPress(kBackspace, 70));
}

TEST(SavesStory, ASlotLoadGoesBackToTheSavedPageWithItsHistory) {
  ExpectLoadGoesBack(SlotSave(), With(ShiftPress(kTab, 70), Enters({80})));
}

// The save screen opened while auto waits on the voiced page: the page stays
// while the screen is open, and auto turns it once the screen has closed.
TEST(SavesStory, AutoWaitsWhileTheSaveScreenIsOpenAndGoesOnAfter) {
  const std::vector<Hold> toAuto = Enters({60, 70, 80, 90});
  const std::map<int, int> plain = RunStory(250, toAuto), open = RunStory(250, With(toAuto, Press(kTab, 100))),
                           closed = RunStory(400, With(With(toAuto, Press(kTab, 100)), Press(kTab, 250)));
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(open.empty());
  ASSERT_FALSE(closed.empty());
  EXPECT_NE(plain.at(460), 466);  // without the screen auto turned the voiced page
  EXPECT_EQ(open.at(780), 1);
  EXPECT_EQ(open.at(460), 466);
  EXPECT_EQ(closed.at(780), 0);
  EXPECT_EQ(closed.at(460), plain.at(460));
  EXPECT_EQ(closed.at(466), plain.at(466));  // the page after it turned as soon
}

