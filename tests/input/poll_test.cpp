/*
 * Checks what one INPpoll, a logic step, makes of keyboard, mouse and wheel events queued through
 * the headless platform. Events fill the KeyState arrays first; the bindings then turn those into
 * raw action words, and precedence rules and the pointer position decide what is left in the
 * filtered ones. Edges last a single step, so many tests poll twice to see them go. Other tests
 * take a device away to reach the fallback sources, or call the async mask, which can see keys
 * without a poll.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "input/input.h"
#include "input_fixture.h"
#include "platform/headless/hl_input.h"

namespace {
using Poll = InputTest;

TEST_F(Poll, KeyPressedAndReleasedWithinOneStepShowsBothEdgesAndTheAction) {
  HLkeyDown(0x1C);  // Enter
  HLkeyUp(0x1C);
  INPpoll();
  EXPECT_EQ(KeyState.pressed[0x1C], 0x80);
  EXPECT_EQ(KeyState.released[0x1C], 0x80);
  // The key is up again by the time of the poll, yet the action words below still report it for
  // this step, so a short tap is not lost.
  EXPECT_EQ(KeyState.current[0x1C], 0);
  // Enter is action 4, its copy 8 and the confirm action 27.
  EXPECT_EQ(ActionState.current, Bit(4) | Bit(8) | Bit(27));
  EXPECT_EQ(ActionState.pressed, Bit(4) | Bit(8) | Bit(27));
  EXPECT_EQ(ActionState.released, Bit(4) | Bit(8) | Bit(27));
  INPpoll();
  EXPECT_EQ(KeyState.pressed[0x1C], 0);
  EXPECT_EQ(ActionState.current, 0u);
  EXPECT_EQ(ActionState.prevPressed, Bit(4) | Bit(8) | Bit(27));
}

TEST_F(Poll, HeldKeyStaysInCurrentAndPreviousFollows) {
  HLkeyDown(0xCB);  // Left arrow
  INPpoll();
  EXPECT_EQ(KeyState.current[0xCB], 0x80);
  EXPECT_EQ(KeyState.pressed[0xCB], 0x80);
  // Without a new event the second step moves the held state into previous and drops the press
  // edge.
  INPpoll();
  EXPECT_EQ(KeyState.current[0xCB], 0x80);
  EXPECT_EQ(KeyState.previous[0xCB], 0x80);
  EXPECT_EQ(KeyState.pressed[0xCB], 0);
  EXPECT_EQ(ActionState.current, Bit(0));
  EXPECT_EQ(ActionState.pressed, 0u);
  HLkeyUp(0xCB);
  INPpoll();
  EXPECT_EQ(KeyState.released[0xCB], 0x80);
  EXPECT_EQ(ActionState.released, Bit(0));
  EXPECT_EQ(ActionState.current, 0u);
}

TEST_F(Poll, WheelUpAndDownInOneStepGiveBothEntriesForOneStep) {
  HLmouseWheel(120);
  HLmouseWheel(-120);
  INPpoll();
  for (int k : {0x106, 0x107}) {
    EXPECT_EQ(KeyState.current[k], 0x80) << k;
    EXPECT_EQ(KeyState.pressed[k], 0x80) << k;
  }
  EXPECT_EQ(ActionState.current & (Bit(30) | Bit(31)), Bit(30) | Bit(31));
  INPpoll();
  EXPECT_EQ(KeyState.current[0x106] | KeyState.current[0x107], 0);
  // Only the sign counts, not the size: -1 is far less than the 120 used above and still sets the
  // down entry.
  HLmouseWheel(-1);
  INPpoll();
  EXPECT_EQ(KeyState.current[0x107], 0x80);
  EXPECT_EQ(KeyState.current[0x106], 0);
}

TEST_F(Poll, WheelWithoutMouseDeviceComesFromTheAccumulator) {
  // Availability matters when devices are created, so the old ones are released first and INPinit
  // runs again.
  INPrelease();
  HLsetDeviceAvailable(1, false);  // no mouse device
  INPinit(&window_);
  INPacquire(1);
  ASSERT_EQ(InputDevices.mouse, 0);
  // Set directly, as there is no device to deliver wheel events. One poll turns the negative total
  // into a single down entry and zeroes it, so -240 does not last two steps.
  WheelAccum = -240;
  HLmouseButton(1, true);
  INPpoll();
  EXPECT_EQ(KeyState.current[0x107], 0x80);
  EXPECT_EQ(KeyState.current[0x111], 0x80);
  EXPECT_EQ(KeyState.pressed[0x111], 0x80);
  EXPECT_EQ(WheelAccum, 0);
  INPpoll();
  EXPECT_EQ(KeyState.current[0x107], 0);
}

TEST_F(Poll, MouseButtonsFillEntriesAndMouseWords) {
  HLmouseMove(100, 200);
  HLmouseButton(0, true);
  HLmouseButton(2, true);
  INPpoll();
  EXPECT_EQ(KeyState.current[0x110], 0x80);
  EXPECT_EQ(KeyState.current[0x112], 0x80);
  // Bit n stands for button n, so buttons 0 and 2 give 1 + 4 = 5. Letting button 0 go later leaves
  // 4 held and puts 1 in the released word.
  EXPECT_EQ(ActionState.mousePressed, 0x5u);
  EXPECT_EQ(ActionState.mouseHeld, 0x5u);
  EXPECT_EQ(ActionState.mouseX, 100);
  EXPECT_EQ(ActionState.mouseY, 200);
  EXPECT_EQ(INPmouseButtonLeft(), 0x80);
  EXPECT_EQ(INPmouseButtonRight(), 0);
  EXPECT_EQ(INPpadAll(), ActionState.current);
  HLmouseButton(0, false);
  INPpoll();
  EXPECT_EQ(ActionState.mouseReleased, 0x1u);
  EXPECT_EQ(ActionState.mouseHeld, 0x4u);
}

TEST_F(Poll, PointerOutsideThePictureClearsTheStepsLatches) {
  HLkeyDown(0xCB);
  INPpoll();
  ASSERT_EQ(ActionState.current, Bit(0));
  struct Case {
    int x, y;
    bool inside;
  };
  // The picture is 800 by 600, so 799,599 is the last point inside and 800 or 600 is already out.
  for (Case c : {Case{800, 10, false}, Case{-1, 10, false}, Case{10, 600, false}, Case{10, -5, false},
                 Case{799, 599, true}, Case{0, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // The inside rows use this call too, as it does not clamp. The arrow key is never let go, so
    // its action comes back as soon as the pointer is inside.
    HLmouseMoveOutside(c.x, c.y);
    INPpoll();
    EXPECT_EQ(ActionState.mouseX, c.x);
    EXPECT_EQ(ActionState.current, c.inside ? Bit(0) : 0u);
    EXPECT_EQ(ActionState.rawCurrent, c.inside ? Bit(0) : 0u);
    EXPECT_EQ(KeyState.current[0xCB], 0x80);  // the key space itself is kept
  }
}

TEST_F(Poll, HeadlessPointerStaysInsideUnlessMovedOutOnPurpose) {
  HLmouseMove(5000, -20);
  INPpoll();
  EXPECT_EQ(ActionState.mouseX, 799);
  EXPECT_EQ(ActionState.mouseY, 0);
}

struct PrecedenceCase {
  const char* name;
  std::initializer_list<int> keys;
  uint32_t current;
};

// Up and cancel each hide menu actions 14 and 15, and confirm removes cancel action 5 but leaves
// its companion 9. In the last row the keys bind 2, 4, 5, 8, 9, 14 and 27, of which 5 and 14 are
// dropped.
TEST_F(Poll, PrecedenceRulesOverTheFiveWords) {
  // Up (2), Home (14), End (15), Numpad 0 (5 and 9), Enter (4, 8, 27).
  const PrecedenceCase cases[] = {
      {"up hides menu keys", {0xC8, 0xC7, 0xCF}, Bit(2)},
      {"cancel hides menu keys", {0xC7, 0x52, 0xCF}, Bit(5) | Bit(9)},
      {"confirm hides cancel", {0x1C, 0x52}, Bit(4) | Bit(8) | Bit(27) | Bit(9)},
      {"up keeps cancel without confirm", {0xC8, 0x52}, Bit(2) | Bit(5) | Bit(9)},
      {"confirm removes cancel", {0xC8, 0x52, 0x1C, 0xC7}, Bit(2) | Bit(4) | Bit(8) | Bit(27) | Bit(9)},
  };
  for (const PrecedenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k : c.keys) HLkeyDown(k);
    INPpoll();
    EXPECT_EQ(ActionState.current, c.current);
    EXPECT_EQ(ActionState.pressed, c.current);
    uint32_t raw = 0;
    // Builds the expected raw word straight from binding set 0 with no precedence applied, so
    // hidden actions must still appear in it.
    for (int k : c.keys) {
      for (int a = 0; a < INP_ACTIONS; ++a) {
        for (uint16_t bound : ActionBinding[0][a]) {
          if (bound == k) raw |= Bit(a);
        }
      }
    }
    EXPECT_EQ(ActionState.rawCurrent, raw);
    for (int k : c.keys) HLkeyUp(k);
    // The first poll carries the release edges and the second clears them. With one poll a
    // released Up could still hide the menu keys of the next row.
    INPpoll();
    INPpoll();
  }
}

TEST_F(Poll, PrecedenceAcrossWordsAReleaseHidesAHeldMenuKey) {
  HLkeyDown(0xC7);  // Home, action 14
  HLkeyDown(0xC8);
  INPpoll();
  HLkeyUp(0xC8);  // Up released in this step: it is in the released word
  INPpoll();
  EXPECT_EQ(ActionState.released, Bit(2));
  EXPECT_EQ(ActionState.current, 0u);
  EXPECT_EQ(ActionState.rawCurrent, Bit(14));
  // The release edge of Up lasted one step, so Home, held throughout, becomes visible again.
  INPpoll();
  EXPECT_EQ(ActionState.current, Bit(14));
}

TEST_F(Poll, KeyClearLatchesClearsOnlyTheGroupsAsked) {
  HLkeyDown(0xCB);
  // Two steps are needed, as the previous words are filled from the step before.
  Steps(2);
  ASSERT_NE(ActionState.prevCurrent, 0u);
  ASSERT_NE(ActionState.prevRawCurrent, 0u);
  // The third argument clears the filtered previous word and leaves its raw counterpart, which
  // goes only when the fourth is set as well.
  EXPECT_EQ(KeyClearLatches(0, 0, 1, 0), 0);
  EXPECT_EQ(ActionState.prevCurrent, 0u);
  EXPECT_EQ(ActionState.current, Bit(0));
  EXPECT_EQ(ActionState.prevRawCurrent, Bit(0));
  KeyClearLatches(1, 1, 1, 1);
  EXPECT_EQ(ActionState.current | ActionState.rawCurrent | ActionState.prevRawCurrent, 0u);
}

TEST_F(Poll, KeyboardCursorMovesThePointerAndStaysInThePicture) {
  ActionState.keyCursor = 1;
  HLmouseMove(795, 300);
  HLkeyDown(0xCD);  // Right: fires the fast repeat on the step of the change
  INPpoll();
  EXPECT_EQ(ActionState.mouseX, 799);  // 795 + 12, clamped to the picture
  INPpoll();
  EXPECT_EQ(ActionState.mouseX, 799);
  HLkeyUp(0xCD);
  struct Case {
    std::initializer_list<int> keys;
    int dy;
  };
  // Plain 12, Shift 4, Ctrl 36, both: Ctrl wins.
  for (Case c : {Case{{}, 12}, Case{{0x2A}, 4}, Case{{0x1D}, 36}, Case{{0x36, 0x9D}, 36}}) {
    // Each row starts from 300 again, so the distance is not added to the last one: with Ctrl the
    // pointer ends at 336.
    HLmouseMove(400, 300);
    INPpoll();
    for (int k : c.keys) HLkeyDown(k);
    HLkeyDown(0xD0);  // Down
    INPpoll();
    EXPECT_EQ(ActionState.mouseY, 300 + c.dy);
    for (int k : c.keys) HLkeyUp(k);
    HLkeyUp(0xD0);
    // Polling with the keys up makes the next Down a fresh change, which moves the pointer at once
    // instead of after the repeat delay.
    INPpoll();
  }
}

TEST_F(Poll, WithoutKeyboardDeviceTheSystemStateFillsTheKeySpace) {
  INPrelease();
  HLsetDeviceAvailable(0, false);
  INPinit(&window_);
  INPacquire(1);
  ASSERT_EQ(InputDevices.keyboard, 0);
  HLkeyDown(0x36);  // Right Shift: also seen through the generic Shift key
  HLkeyDown(0x1E);  // A
  HLkeyDown(0x9C);  // Numpad Enter has no virtual key of its own
  INPpoll();
  // Right Shift sets 0x2A, the left key's entry, as well as its own, because the system state also
  // reports the generic Shift key.
  EXPECT_EQ(KeyState.current[0x36], 0x80);
  EXPECT_EQ(KeyState.current[0x2A], 0x80);
  EXPECT_EQ(KeyState.current[0x1E], 0x80);
  EXPECT_EQ(KeyState.pressed[0x1E], 0x80);
  EXPECT_EQ(KeyState.current[0x9C], 0);
  HLkeyUp(0x1E);
  INPpoll();
  EXPECT_EQ(KeyState.released[0x1E], 0x80);
  EXPECT_EQ(KeyState.current[0x36], 0x80);
}

TEST_F(Poll, AsyncMaskSeesKeysPressedSinceTheLastTest) {
  INPpoll();  // keeps the pointer position inside the picture
  HLkeyDown(0x2C);  // Z: action 4
  HLkeyUp(0x2C);
  // No poll has run since the key events, so the answer comes from the system's key state. Mask
  // 0x0001 asks for a press since the last test, 0x8000 for a key down now.
  EXPECT_EQ(INPasyncActionMask(0, Bit(4) | Bit(5), 0x0001), Bit(4));
  EXPECT_EQ(INPasyncActionMask(0, Bit(4), 0x0001), 0u);  // the latch was taken
  HLkeyDown(0x2D);  // X: action 5, held
  EXPECT_EQ(INPasyncActionMask(0, Bit(5), 0x8000), Bit(5));
  EXPECT_EQ(INPasyncActionMask(0, Bit(4), 0x8000), 0u);
  // Tagged entries are read from the key state arrays: the wheel.
  HLmouseWheel(-3);
  INPpoll();
  EXPECT_EQ(INPasyncActionMask(0, Bit(31), 0x8000), Bit(31));
  HLmouseMoveOutside(900, 10);
  // The poll brings in the new pointer position. Outside the picture the mask is empty even though
  // X is still held.
  INPpoll();
  EXPECT_EQ(INPasyncActionMask(0, 0xFFFFFFFFu, 0x8001), 0u);
}

TEST_F(Poll, BindingSetOneDiffersInCancelAndHelp) {
  HLkeyDown(0x01);  // Escape
  HLkeyDown(0x3B);  // F1
  INPpoll();
  // The same two held keys give action 6 but not 5 in set 0, and 5 but not 6 in set 1. Index 2
  // gives an empty mask.
  EXPECT_EQ(INPactionMaskHeld(0) & (Bit(5) | Bit(6)), Bit(6));
  EXPECT_EQ(INPactionMaskHeld(1) & (Bit(5) | Bit(6)), Bit(5));
  EXPECT_EQ(INPactionMaskHeld(2), 0u);
}
}  // namespace
