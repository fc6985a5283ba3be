// Key commands in a running script: jumps on keys, reading and changing the
// action words, and the reset of the input latches.
#include <string>

#include "menu_helpers.h"
#include "script/cmdtable.h"
#include "script/compile_core.h"
#include "script/interp.h"
#include "script/slot.h"
#include "shell/loop.h"

namespace {
using KeyCommands = MenuFixture;

// Compiles `source` and starts it in the system task.
void Start(const std::string& source) {
  ASSERT_EQ(ScrCompile(0, source.data(), static_cast<uint32_t>(source.size())), 1);
  ASSERT_EQ(ScrCompileErrors(), 0);
  const std::vector<uint8_t> bytes = TRXwrite(ScrCompiled(), ScrStamp);
  // A new name each time: a loaded name is not loaded again.
  static int serial = 0;
  const std::string name = "keys" + std::to_string(++serial);
  ASSERT_NE(ScrLoadImage(-1, name.c_str(), bytes.data(), bytes.size()), 0);
  EngineActive = 1;
  if (!CObjGet(COBJ_SYSTEM)) VMinit();
  else CObjAlloc(COBJ_SYSTEM);
  ASSERT_EQ(VMloadSystemTask(name.c_str()), 1);
}

// Counts in @5 the steps in which KeyJump jumped.
const char kJumper[] =
    ":loop\nKeyJump 0x10, @7, \"hit\"\nWait 1\nJump \"loop\"\n"
    ":hit\n@5 = @5 + 1\nWait 1\nJump \"loop\"\n";

TEST_F(KeyCommands, KeyJumpOnThePressOrWhileHeld) {
  for (int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    SetUp();
    Start(kJumper);
    GlobalVars[7] = mode;
    // Press, hold for three steps, release.
    const uint32_t pressed[6] = {0x10, 0, 0, 0, 0, 0}, current[6] = {0x10, 0x10, 0x10, 0x10, 0, 0};
    for (int step = 0; step < 6; ++step) {
      ActionState.pressed = pressed[step];
      ActionState.current = current[step];
      VMrunTasks();
    }
    EXPECT_EQ(GlobalVars[5], mode == 0 ? 1 : 4);
  }
}

TEST_F(KeyCommands, KeyStsSetHidesThePressFromLaterCommands) {
  Start(
      ":loop\nKeyStsGet 2, 20\nKeyStsSet 2, 0x10, 2\nKeyStsGet 2, 21\nKeyStsSet 0, 0x3, 0\n"
      "KeyStsSet 0, 0x4, 1\nKeyStsGet 0, 22\nKeyStsGet 0x82, 23\nKeyStsGet 3, 5000\nWait 1\nJump \"loop\"\n");
  ActionState.pressed = 0x30;
  ActionState.rawPressed = 0x11;
  VMrunTasks();
  EXPECT_EQ(GlobalVars[20], 0x30);
  EXPECT_EQ(GlobalVars[21], 0x20);
  EXPECT_EQ(ActionState.pressed, 0x20u);
  EXPECT_EQ(GlobalVars[22], 0x7);
  EXPECT_EQ(GlobalVars[23], 0x11);
}

TEST_F(KeyCommands, KeyResetClearsTheLatchesAndRetakesTheView) {
  Start(":go\nKeyMouse 3\nKeyReset\nWait 1\n");
  ActionState.pressed = 0x10;
  ActionState.prevCurrent = 0x4;
  ActionState.rawReleased = 0x8;
  MenuInputView.pressedW = 0x10;
  KeyInjectTable.mask = 0x1;
  KeyInjectTable.ch[0][2] = 2;
  VMrunTasks();
  EXPECT_EQ(ActionState.keyCursor, 3);
  EXPECT_EQ(ActionState.pressed, 0u);
  EXPECT_EQ(ActionState.prevCurrent, 0u);
  EXPECT_EQ(ActionState.rawReleased, 0u);
  EXPECT_EQ(MenuInputView.pressedW, 0u);
  // With the view off it is cleared, and no channel runs.
  Start(":go\nMenuCtrl 10, 0, 0x2000, 0, 1\nKeyReset\nWait 1\n");
  MenuInputView.currentW = 0x2;
  VMrunTasks();
  EXPECT_EQ(MenuInputView.currentW, 0u);
  EXPECT_EQ(KeyInjectTable.ch[0][0], 0);
  EXPECT_EQ(KeyInjectTable.ch[0][1], 0);
}
}  // namespace
