/*
 * Checks how keys change EngineModeWord, the one word that holds the skip and auto states. The bit
 * rules of ISkipSetBits come first, then HOTKEYrun alone against a table with ActionState filled
 * by hand, and last the whole path from a headless key through INPpoll to the word. HOTKEYrun only
 * raises a stop request; ending the skip is left to the adventure flow, which the scenario
 * imitates by assigning the word itself.
 */
#include <gtest/gtest.h>

#include "input/hotkeys.h"
#include "input/input.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "input_fixture.h"
#include "platform/headless/hl_input.h"
#include "script/vm.h"

namespace {
TEST(ModeWord, StartValueAndDerivedBits) {
  // Reads the global before this test assigns it, so an earlier write in the same process would
  // show here.
  EXPECT_EQ(EngineModeWord, 0x01000100u);
  struct Case {
    uint32_t start, bits;
    int op;
    uint32_t expected;
  };
  // Setting 0x400 also brings 0x800 and 0x8: 0x100 becomes 0xD08. Setting 0x4000000 brings
  // 0x8000000 and 0x8 in the same way. A clear takes the pair away together. The assigning row
  // loses 0x100 and the upper bits, but the derived 0x800 and 0x8 are still added to the new
  // 0x400.
  const Case cases[] = {
      {0x01000100, 0x400, SKIP_OP_SET, 0x01000D08},
      {0x01000D08, 0x400, SKIP_OP_CLEAR, 0x01000108},  // 0x8 stays: only set, never cleared here
      {0x01000100, 0x4000000, SKIP_OP_SET, 0x0D000108},
      {0x0D000108, 0x4000000, SKIP_OP_CLEAR, 0x01000108},
      {0x0D000D08, 0x00000400, 7, 0x00000C08},  // any other operation assigns
  };
  for (const Case& c : cases) {
    EngineModeWord = c.start;
    ISkipSetBits(c.bits, c.op);
    EXPECT_EQ(EngineModeWord, c.expected) << std::hex << c.start << " " << c.bits << " " << c.op;
  }
}

// One row of the rule table; the defaults let a row stop after the expected word unless it tests
// enabling, masks, hiding or variable 150.
struct HotKeyCase {
  const char* name;
  uint32_t mode;
  uint32_t current, released, async;
  uint32_t expected;
  int32_t enable = MSGKEY_ENABLE_DEFAULT;
  MsgKeyMaskSet masks = MSGKEY_DEFAULTS;
  uint32_t hideWord = 0;
  int32_t var150 = 0;
};

constexpr uint32_t W = 1u << 22;     // hold-to-skip (with action 14)
constexpr uint32_t End = 1u << 15;   // skip toggle
constexpr uint32_t D = 1u << 13;     // auto toggle
constexpr uint32_t Left = 1u << 0;
constexpr uint32_t Enter = 1u << 4;

// Replaces the keys and options of the second and third toggles; the first keeps its default.
MsgKeyMaskSet With(uint32_t k2, uint32_t o2, uint32_t k3, uint32_t o3) {
  MsgKeyMaskSet m = MSGKEY_DEFAULTS;
  m.k2 = k2;
  m.o2 = o2;
  m.k3 = k3;
  m.o3 = o3;
  return m;
}

TEST(HotKeys, RuleTable) {
  MsgKeyMaskSet allToggles = MSGKEY_DEFAULTS;
  // With one key for all three groups, a single async bit meets or misses them together.
  allToggles.k1 = allToggles.k2 = allToggles.k3 = Enter;
  // Skipping shows as 0xC00, a momentary skip adds 0x4, and the stop requests are 0x1000 for skip
  // and 0x10000000 for auto. Letting W go therefore turns 0xD04 into 0x1D00: 0x4 goes, the request
  // comes, and 0xC00 stays. In the option rows, 0x120000 puts 0x20000 in place of the old
  // 0x200000, while 0x240000 replaces 0x20000 with both of its own bits.
  const HotKeyCase cases[] = {
      {"hold W starts a momentary skip", 0x01000100, W, 0, W | (1u << 14), 0x01000D04},
      {"letting W go ends it", 0x01000D04, 0, W, 0, 0x01001D00},
      {"releasing End starts skipping", 0x01000100, 0, End, 0, 0x01000D00},
      {"an arrow held while skipping asks to stop", 0x01000D00, Left, 0, Left, 0x01001D00},
      {"End held while skipping is exempt", 0x01000D00, End, 0, End, 0x01000D00},
      {"no stop in the step skipping began", 0x01000D08, Left, 0, Left, 0x01000D00},
      {"releasing D starts auto", 0x01000100, 0, D, 0, 0x0D000100},
      {"an arrow held in auto asks to stop", 0x0D000100, Left, 0, Left, 0x1D000100},
      {"D while skipping ends instant text", 0x01000D00, 0, D, 0, 0x01000100},
      {"D held in skip and auto: stop auto, not skip", 0x0D000D00, D, 0, D, 0x1D000D00},
      {"blocked skip keys", 0x01000300, W, 0, W, 0x01000300},
      {"skip keys not enabled", 0x01000100, W, 0, W, 0x01000100, 0xCB},
      {"message layer hidden", 0x01000100, W, 0, W, 0x01000100, MSGKEY_ENABLE_DEFAULT, MSGKEY_DEFAULTS, 0x10000},
      {"second toggle with kind A", 0x01200100, 0, Enter, 0, 0x01020D00, MSGKEY_ENABLE_DEFAULT,
       With(Enter, 0x120000, 0, 0x140000)},
      {"third toggle with kind B and option", 0x01020100, 0, Enter, 0, 0x01240D00, MSGKEY_ENABLE_DEFAULT,
       With(0, 0x120000, Enter, 0x240000)},
      // Script variable 150 keeps the stop rules from acting, not the others.
      {"150 blocks stop skip", 0x01000D00, Left, 0, Left, 0x01000D00, MSGKEY_ENABLE_DEFAULT, MSGKEY_DEFAULTS, 0, 1},
      {"150 blocks stop auto", 0x0D000100, Left, 0, Left, 0x0D000100, MSGKEY_ENABLE_DEFAULT, MSGKEY_DEFAULTS, 0, 1},
      {"150 leaves the toggles", 0x01000100, 0, End, 0, 0x01000D00, MSGKEY_ENABLE_DEFAULT, MSGKEY_DEFAULTS, 0, 1},
      // The direct clear of 0x8: kept only while every enabled group is met.
      {"0x8 kept when all groups are met", 0x01000D08, 0, 0, Enter, 0x01000D08, 0x04, allToggles},
      {"0x8 dropped when one is not", 0x01000D08, 0, 0, 0, 0x01000D00, 0x04, allToggles},
  };
  for (const HotKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // HOTKEYrun takes its input from globals, so each row sets them all again and inherits nothing
    // from the row before.
    EngineModeWord = c.mode;
    MsgKeyEnable = c.enable;
    MsgKeyMasks = c.masks;
    CurHideWord = c.hideWord, MsgHidden = 0;
    VMvarSet(150, c.var150);
    ActionState.current = c.current;
    ActionState.released = c.released;
    HOTKEYrun(c.async);
    EXPECT_EQ(EngineModeWord, c.expected) << std::hex << EngineModeWord;
  }
}

using HotKeyScenario = InputTest;

TEST_F(HotKeyScenario, DefaultKeysDriveSkipAndAuto) {
  ASSERT_EQ(EngineModeWord, 0x01000100u);
  HLkeyDown(0x11);  // W: a momentary skip while it is held
  Steps(3);
  EXPECT_EQ(EngineModeWord & (MODE_SKIP | MODE_SKIP_MOMENTARY), MODE_SKIP | MODE_SKIP_MOMENTARY);
  HLkeyUp(0x11);
  INPpoll();
  EXPECT_EQ(EngineModeWord & MODE_SKIP_MOMENTARY, 0u);
  EXPECT_NE(EngineModeWord & MODE_STOP_SKIP, 0u);

  // The adventure flow ends skipping on the stop request; then End toggles.
  EngineModeWord = 0x01000100;
  HLkeyDown(0xCF);
  INPpoll();
  // A press alone does nothing; the toggle waits for the release.
  EXPECT_EQ(EngineModeWord & MODE_SKIP, 0u);
  HLkeyUp(0xCF);
  INPpoll();
  EXPECT_EQ(EngineModeWord, 0x01000D00u);
  HLkeyDown(0xCF);  // holding End again does not stop it
  Steps(2);
  EXPECT_EQ(EngineModeWord & MODE_STOP_SKIP, 0u);
  HLkeyUp(0xCF);
  HLkeyDown(0xCB);  // a held arrow does
  Steps(2);
  EXPECT_NE(EngineModeWord & MODE_STOP_SKIP, 0u);
  HLkeyUp(0xCB);

  // Starts afresh, since the stop request raised above is still in the word.
  EngineModeWord = 0x01000100;
  HLkeyDown(0x20);  // D toggles auto on its release
  INPpoll();
  HLkeyUp(0x20);
  INPpoll();
  EXPECT_EQ(EngineModeWord, 0x0D000100u);
  HLkeyDown(0xC8);
  INPpoll();
  EXPECT_NE(EngineModeWord & MODE_STOP_AUTO, 0u);
}

}  // namespace
