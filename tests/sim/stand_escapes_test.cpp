// The text's stand escapes: chains built from part numbers, the closing wait
// and bit 10 under the instant-text condition, and the waits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "adv/adv.h"
#include "input/input.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "script/interp.h"
#include "sim/stand.h"
#include "text/msgwin.h"

namespace {

// Puts a list of numbers on the script operand stack, hands them to one stand escape and lets the
// tests read what it left in shared state: part sheets in AutoDBPatterns, chains in StandSlots and
// the VM's result flags. Chains fill the slots in call order, so later checks depend on the calls
// before them. The fixture resets this state around each test.
void Esc(void (*escape)(VMargs*), std::initializer_list<int32_t> operands) {
  VM.opTop = 0;
  VM.resultFlags = 0;
  for (int32_t v : operands) VM.opStack[VM.opTop++] = ScrCode{0, 0, OP_INT, static_cast<uint32_t>(v)};
  VMargs a = VMtakeArgs(static_cast<int>(operands.size()), 0, 0);
  escape(&a);
}

template <typename Rec>
std::vector<int32_t> Words(const Rec& r, int from, int count) {
  return std::vector<int32_t>(r.w + from, r.w + from + count);
}

uint32_t Flags(int slot) { return static_cast<uint32_t>(StandSlots[slot].w[SS_FLAGS]); }

class StandEscapes : public ::testing::Test {
 protected:
  void SetUp() override {
    StandInit();
    std::memset(MsgWin, 0, sizeof MsgWin);
    // Must not be 0, as that alone counts as instant text and drops the closing wait.
    MsgWin[0].charWait = 40;
    VM.curTask = nullptr;
  }
  // Puts back the mode, skip, action and key words that a case may set; SetUp does not reset them.
  void TearDown() override {
    StandInit();
    EngineModeWord = ENGINE_MODE_INITIAL;
    StateSkipWord = 0;
    ActionState = {};
    MsgKeyEnable = 0xCF;
  }
};

}  // namespace

TEST_F(StandEscapes, FullChainFromPartNumbersWithTheClosingWait) {
  // Row 1, column 2, pictures 5 and 7 (part 5 empty), extra 3, closing 1, 2, 4, end 6.
  Esc(escStandS, {30, 2, 101, 202, 305, 407, 599, 703, 801, 902, 1004, 1106, -1, 1500});
  // The hundreds pick the word, the rest is its value: 305 puts 5 in word 4, 1106 puts 6 in word
  // 12. 99 gives -1, as 599 does in word 6.
  EXPECT_EQ(Words(AutoDBPatterns[2], 1, 12), (std::vector<int32_t>{0, 1, 2, 5, 7, -1, 0, 3, 1, 2, 4, 6}));
  // v + (q + 2 + (i + r * 10) * 2) * 50, even with part 0 at 0 (no pattern 2000).
  const int32_t p0 = 5 + (2 + 2 + (0 + 10) * 2) * 50, p1 = 7 + (2 + 2 + (1 + 10) * 2) * 50;
  // p0 is 5 + 24 * 50 = 1205, p1 is 7 + 26 * 50 = 1307. Closing 1, 2, 4 gives 1000 + 100 + 20 + 4
  // = 1124, the end is 1900 + 6, and 1020 carries the wait of 30.
  EXPECT_EQ(Words(StandSlots[0], SS_PATTERN, 8), (std::vector<int32_t>{p0, p1, 1003, 1124, 1906, 1020, -1, -1}));
  EXPECT_EQ(Words(StandSlots[0], SS_DURATION, 8), (std::vector<int32_t>{0, 0, 0, 0, 0, 30, 0, 0}));
  EXPECT_EQ(StandSlots[0].w[SS_BIND], 52);
  // d = 0: no closing wait; d < 0: the parts are written, no chain.
  Esc(escStandS, {0, 2});
  // The sheet kept its parts from the first call, so index 5 is where 1020 stood before.
  EXPECT_EQ(StandSlots[1].w[SS_PATTERN + 5], -1);
  Esc(escStandS, {-1, 3, 401});
  EXPECT_EQ(AutoDBPatterns[3].w[5], 1);
  EXPECT_EQ(Flags(2), 0u);
  // A slot outside 0-19 touches no sheet and adds nothing.
  Esc(escStandS, {30, 20, 401});
  EXPECT_EQ(AutoDBPatterns[20].w[5], 0);
  EXPECT_EQ(Flags(2), 0u);
}

TEST_F(StandEscapes, InstantTextDropsTheWaitAndEndsShortChains) {
  struct Case {
    const char* name;
    std::function<void()> set;
    bool instant;
  };
  const Case cases[] = {
      {"typed", [] {}, false},
      {"charWait 0", [] { MsgWin[0].charWait = 0; }, true},
      {"\\w", [] { MsgWin[0].showAll = 1; }, true},
      {"text at once while skipping", [] { EngineModeWord |= MODE_TEXT_AT_ONCE; }, true},
      {"skip alone", [] { EngineModeWord |= MODE_SKIP; }, false},
      {"fast pace", [] { StateSkipWord = 1; }, true},
      {"show-at-once key",
       [] {
         MsgKeyEnable = MSGKEY_SHOW_AT_ONCE;
         ActionState.slowRepeat = MsgKeyMasks.kShow;
       },
       true},
      {"key held, group off",
       [] {
         MsgKeyEnable = 0;
         ActionState.slowRepeat = MsgKeyMasks.kShow;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the last case's settings and chains, so that this case's chains land in slots 0, 1 and
    // 2 again.
    TearDown();
    SetUp();
    c.set();
    Esc(escStandS, {30, 0, 301, 499, 801});  // one picture, closing 1100, end 1900
    // The steps are the picture, 1100, 1900 and then the wait at index 3; 499 leaves the second
    // picture empty.
    EXPECT_EQ(StandSlots[0].w[SS_PATTERN + 3] == 1020, !c.instant);
    Esc(escStandM, {30, 1, 1107});
    EXPECT_EQ(Words(StandSlots[1], SS_PATTERN, 3), (std::vector<int32_t>{1000, 1907, -1}));
    EXPECT_EQ(Words(StandSlots[1], SS_DURATION, 2), (std::vector<int32_t>{0, 30}));
    EXPECT_EQ((Flags(1) & STAND_JUMP_ALL) != 0, c.instant);
    Esc(escStandM, {0, 1});  // d = 0: never bit 10
    EXPECT_EQ(Flags(2) & STAND_JUMP_ALL, 0u);
  }
  // \StandM( adds its chain whatever d is.
  Esc(escStandM, {-5, 4});
  // Index 3, because the loop's last case left three chains in place.
  EXPECT_EQ(StandSlots[3].w[SS_DURATION + 1], -5);
}

TEST_F(StandEscapes, WaitsAndEndsLeaveLoopingSteps) {
  int32_t loop[16] = {PAT_LOOP}, once[16] = {};
  AutoDBsetPat(100, 0x1010, loop);
  AutoDBsetPat(101, 0x1010, once);
  const int32_t idle[8] = {100, -1, -1, -1, -1, -1, -1, -1}, move[8] = {101, -1, -1, -1, -1, -1, -1, -1};
  const int32_t durs[8] = {10};
  Esc(escStandW, {});
  EXPECT_EQ(VM.resultFlags, 0u);
  ASSERT_EQ(StandAdd(0, idle, durs), 1);
  Esc(escStandW, {});  // only a looping step: no wait
  EXPECT_EQ(VM.resultFlags, 0u);
  ASSERT_EQ(StandAdd(0, move, durs), 1);
  Esc(escStandW, {});
  EXPECT_EQ(VM.resultFlags, 0x201u);
  EXPECT_EQ(Flags(1) & STAND_DONE, 0u);
  Esc(escStandE, {});
  EXPECT_EQ(VM.resultFlags, 0x201u);
  // The looping chain goes on; only the one whose step does not loop is ended.
  EXPECT_EQ(Flags(0) & STAND_DONE, 0u);
  EXPECT_NE(Flags(1) & STAND_DONE, 0u);
}

TEST_F(StandEscapes, CompleteTextEndsTheStepsOfChainsWithoutLoop) {
  int32_t loop[16] = {PAT_LOOP}, once[16] = {};
  AutoDBsetPat(100, 0x1010, loop);
  AutoDBsetPat(101, 0x1010, once);
  const int32_t withIdle[8] = {101, 100, -1, -1, -1, -1, -1, -1}, move[8] = {101, -1, -1, -1, -1, -1, -1, -1};
  const int32_t durs[8] = {10, 10};
  ASSERT_EQ(StandAdd(0, withIdle, durs), 1);
  ASSERT_EQ(StandAdd(0, move, durs), 1);
  StandTextDone();
  // Its running step 101 does not loop, but the looping step after it is enough to keep the chain
  // going.
  EXPECT_EQ(Flags(0) & STAND_DONE, 0u);
  EXPECT_NE(Flags(1) & STAND_DONE, 0u);
}
