// The sample game's calendar, run headless: the window day moves on a day
// a second and with the arrow keys, and variables 600-609 hold what
// EvtCtrl 0x42 reads from it, with the plan file's categories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "support/runner_vars.h"
#include "support/tempdir.h"

namespace {
namespace fs = std::filesystem;

std::map<int, int> RunCalendar(int frames, const std::string& input = "", const char* vars = "600-609",
                               const char* extra = "") {
  SampleGameCopy game(fs::path(VLMR_BINARY_DIR) / "demo");
  std::string cmd = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run --frames " + std::to_string(frames) +
                    " --vars " + vars + " " + extra + " ";
  if (!input.empty()) cmd += "--input " + game.Write("input.txt", input).string() + " ";
  return RunnerVars(cmd + game.path().string());
}

int32_t Text(const char* bytes) {
  int32_t v = 0;
  std::memcpy(&v, bytes, std::strlen(bytes));
  return v;
}

// An arrow key (Right 0xCD, Left 0xCB) pressed `count` times from frame 10, two frames a press.
std::string Presses(int count, const char* key) {
  std::string s;
  for (int k = 0; k < count; ++k) {
    const int f = 10 + 2 * k;
    s += std::to_string(f) + " key down " + key + "\n" + std::to_string(f + 1) + " key up " + key + "\n";
  }
  return s;
}

}  // namespace

TEST(CalendarDemo, TheWindowDayMovesOnADaySecond) {
  // 70 frames: the first step's day and one more, Saturday 2005-04-02 (old-calendar 2/24, sensho).
  std::map<int, int> v = RunCalendar(70);
  ASSERT_EQ(v.size(), 10u);
  EXPECT_EQ(v[600], 2005);
  EXPECT_EQ(v[601], 4);
  EXPECT_EQ(v[602], 2);
  EXPECT_EQ(v[603], 6);
  EXPECT_EQ(v[604], 0);
  EXPECT_EQ(v[605], 0x200000);  // a Saturday
  EXPECT_EQ(v[606], Text("\x93\x79"));
  EXPECT_EQ(v[607], Text("\x90\xE6\x8F\x9F"));
  EXPECT_EQ(v[608], 0);
  EXPECT_EQ(v[609], -18);
}

TEST(CalendarDemo, LeftStepsBackToTheEquinoxAndItsSubstituteDay) {
  // Eleven days back from 2005-04-01: Monday 21 March, the substitute for
  // the vernal equinox on Sunday 20 March, one more back.
  std::map<int, int> v = RunCalendar(33, Presses(11, "0xCB"));
  ASSERT_EQ(v.size(), 10u);
  EXPECT_EQ(v[601], 3);
  EXPECT_EQ(v[602], 21);
  EXPECT_EQ(v[603], 1);
  EXPECT_EQ(v[605], 0x800000);
  EXPECT_EQ(v[609], -6);
  v = RunCalendar(35, Presses(12, "0xCB"));
  EXPECT_EQ(v[602], 20);
  EXPECT_EQ(v[605], 0xC00000);
  EXPECT_EQ(v[606], Text("\x93\xFA"));
}

TEST(CalendarDemo, RightStepsToTheGamesPlans) {
  // Wednesday 6 April: the opening ceremony and the club, game days.
  std::map<int, int> v = RunCalendar(24, Presses(5, "0xCD"));
  EXPECT_EQ(v[601], 4);
  EXPECT_EQ(v[602], 6);
  EXPECT_EQ(v[603], 3);
  EXPECT_EQ(v[605], 0x100000);
}

// The events part of the sample game: each new day a schedule step fills
// slot 2 by chance from a private seed, sorted by priority, with the
// category limits in force; the common seed does not change it.
TEST(EventsDemo, SlotTwoFillsDayByDaySortedAndLimited) {
  std::map<int, int> v = RunCalendar(40, "", "626-637");
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v, RunCalendar(40, "", "626-637", "--seed 99"));
  // Priorities of events 1..6: 5, 7, 9, 9, 3, 1; the entries past the end read 0.
  const int priority[7] = {0, 5, 7, 9, 9, 3, 1};
  int count = 0;
  for (int k = 0; k < 5 && v[626 + k] != 0; ++k) {
    ++count;
    if (k > 0) {
      EXPECT_GE(priority[v[625 + k]], priority[v[626 + k]]) << k;
    }
  }
  EXPECT_GT(count, 1);
  bool lesson = false, library = false;
  for (int k = 0; k < count; ++k) {
    lesson |= v[626 + k] == 3;
    library |= v[626 + k] == 5;
  }
  EXPECT_FALSE(lesson && library);  // one place of category 3 at a time
  EXPECT_EQ(v[634], v[626]);
  EXPECT_GE(v[635], 0);  // the first event's pick among its weights
  EXPECT_NE(v[631], 20050331);  // the seed advanced a draw per drawing event
}

// The map screen of the sample game: C opens it, the fade and the rising
// pins take 120 steps, a click on the school's pin decides it, the map
// closes and the calendar moves a day.
TEST(EventsDemo, TheMapOpensAndAClickDecides) {
  const std::string input =
      "8 key down 0x2E\n10 key up 0x2E\n135 mouse 320 350\n140 button 0 down\n142 button 0 up\n";
  std::map<int, int> v = RunCalendar(146, input, "600-625");
  ASSERT_EQ(v.size(), 26u);
  EXPECT_EQ(v[620] >> 16, 0x403);  // closed again
  EXPECT_EQ(v[621], 0x2100);       // the first pin
  EXPECT_EQ(v[622], 3);            // the lesson, at the school
  EXPECT_EQ(v[623], 4);
  EXPECT_EQ(v[624], 320);
  EXPECT_EQ(v[625], 370);
  EXPECT_EQ(v[602], 4);  // the first day, two more by the clock, one by the decision
}

// A script of its own through trc and the runner: the reset's values, a
// move by base minutes, and the free before a read that then writes nothing.
TEST(CalendarScript, ResetMoveAndFreeThroughTheRunner) {
  TempDir dir;
  const fs::path src = dir.Write("system.trs",
                                 "@630 = 77\n"
                                 "EvtCtrl 0x42, 630, 0x1\n"  // no calendar yet
                                 "EvtCtrl 0\n"
                                 "EvtCtrl 0x42, 600, 0x80002F0F\n"
                                 "@620 = 23\n"
                                 "EvtCtrl 0x41, 620, 0x10\n"
                                 "EvtCtrl 0x40, -1, 0, 0, 0, 90\n"
                                 "EvtCtrl 0x42, 621, 0x3F\n"
                                 "EvtCtrl 0x1f\n"
                                 "@631 = 55\n"
                                 "EvtCtrl 0x42, 631, 0x1\n"
                                 "@10 = 1\n"
                                 "Wait 1\n");
  fs::create_directories(dir.path() / "game/ScrBin");
  const std::string tools = std::string(VLMR_BINARY_DIR) + "/tools";
  ASSERT_EQ(std::system((tools + "/trc/trc -o " + (dir.path() / "game/ScrBin/system.trx").string() + " " +
                         src.string())
                            .c_str()),
            0);
  std::map<int, int> v =
      RunnerVars(tools + "/vlmr-run/vlmr-run --frames 10 --vars 600-631 " + (dir.path() / "game").string());
  ASSERT_EQ(v.size(), 32u);
  const int reset[10] = {2005, 3, 31, 4, 4, 0, Text("\x96\xD8"), Text("\x91\xE5\x88\xC0"), 0, -16};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(v[600 + k], reset[k]) << 600 + k;
  // 23:00 plus 90 minutes: 00:30 on Wednesday 16 March.
  const int moved[6] = {2005, 3, 16, 3, 0, 30};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(v[621 + k], moved[k]) << 621 + k;
  EXPECT_EQ(v[630], 77);
  EXPECT_EQ(v[631], 55);
}
