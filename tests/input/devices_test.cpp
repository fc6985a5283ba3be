/*
 * Plays the keyboard, mouse and joystick through the headless platform and checks what the input
 * layer makes of them. A test sets faked focus, failure, key or pointer state, and a call of
 * INPpoll then carries it into KeyState, ActionState and the cursor record. Tests that need
 * another start-up call INPrelease first, change the switches, and call INPinit again, since the
 * fixture has already started the layer.
 */
#include <gtest/gtest.h>

#include "input/input.h"
#include "input_fixture.h"
#include "platform/headless/hl_input.h"
#include "platform/input.h"

namespace {
using Devices = InputTest;

TEST_F(Devices, ActivationAcquiresAndDeactivationReleasesEveryDevice) {
  HLjoyAttach();
  INPreset(&window_);
  INPacquire(1);
  for (int d : {0, 1, 2}) EXPECT_EQ(HLdeviceAcquired(d), 1) << d;
  INPacquire(0);
  for (int d : {0, 1, 2}) EXPECT_EQ(HLdeviceAcquired(d), 0) << d;
  EXPECT_EQ(InputDevices.keyboardAcquired, 0);
  INPacquire(1);
  for (int d : {0, 1, 2}) EXPECT_EQ(HLdeviceAcquired(d), 1) << d;
}

TEST_F(Devices, LostFocusIsReacquiredByTheRead) {
  HLsetFocus(false);
  HLsetFocus(true);
  // Regaining focus does not acquire by itself; the device stays released until the next poll.
  ASSERT_EQ(HLdeviceAcquired(PLAT_DEV_KEYBOARD), 0);
  INPpoll();  // the failed read acquires again
  EXPECT_EQ(HLdeviceAcquired(PLAT_DEV_KEYBOARD), 1);
  HLkeyDown(0x39);
  INPpoll();
  EXPECT_EQ(KeyState.pressed[0x39], 0x80);
}

TEST_F(Devices, UnreadableKeyboardContributesNothingAndTheStepEnds) {
  HLkeyDown(0x39);
  HLfailDeviceReads(PLAT_DEV_KEYBOARD, -1);
  HLfailDeviceAcquire(PLAT_DEV_KEYBOARD, -1);
  INPpoll();
  EXPECT_EQ(KeyState.current[0x39], 0);
  HLfailDeviceReads(PLAT_DEV_KEYBOARD, 0);
  HLfailDeviceAcquire(PLAT_DEV_KEYBOARD, 0);
  HLfailStateReads(PLAT_DEV_KEYBOARD, -1);  // events readable, state never
  INPpoll();
  EXPECT_EQ(KeyState.current[0x39], 0);
  // Both failures are used up inside the single INPpoll below, so the poll has to retry the state
  // read within itself.
  HLfailStateReads(PLAT_DEV_KEYBOARD, 2);  // two failures, then the state comes
  INPpoll();
  EXPECT_EQ(KeyState.current[0x39], 0x80);
}

TEST_F(Devices, NoDeviceServiceLeavesSystemStateAndEmptyWords) {
  INPrelease();
  HLsetInputService(false);
  INPinit(&window_);
  EXPECT_EQ(InputDevices.keyboard | InputDevices.mouse | InputDevices.joystick[0], 0);
  INPpoll();
  EXPECT_EQ(ActionState.current, 0u);
  HLkeyDown(0x1C);
  HLmouseButton(0, true);
  INPpoll();
  EXPECT_EQ(KeyState.current[0x1C], 0x80);
  // Mouse buttons share the key table: button 0 is entry 0x110.
  EXPECT_EQ(KeyState.current[0x110], 0x80);
  INPrelease();
}

TEST_F(Devices, DisabledKindsAreNotCreated) {
  INPrelease();
  InputEnableKeyboard = 0;
  InputEnableMouse = 0;
  INPinit(&window_);
  EXPECT_EQ(InputDevices.keyboard, 0);
  EXPECT_EQ(InputDevices.mouse, 0);
  EXPECT_EQ(InputDevices.service, 1);
}

TEST_F(Devices, CursorClipLimitsThePointerInFullScreenOnly) {
  CursorClipRec r{100, 50, 200, 100, 0};
  INPsetCursorClip(&r, 1);
  HLmouseMove(700, 20);
  INPpoll();
  EXPECT_EQ(ActionState.mouseX, 700);  // windowed: no clip
  HLsetFullScreen(true);
  INPpoll();
  CursorInfoRec info;
  INPcursorInfo(&info);
  // The last column inside is 100 + 200 - 1 = 299, and y 20 lies above the top edge, so it becomes
  // 50.
  EXPECT_EQ(info.x, 299);
  EXPECT_EQ(info.y, 50);
  INPsetCursorClip(nullptr, 0);
  // Switching the clip off with a null record leaves the stored rectangle as it was.
  EXPECT_EQ(CursorClip.width, 200);
  INPpoll();
  INPcursorInfo(&info);
  EXPECT_EQ(info.x, 700);
}

TEST_F(Devices, CursorInfoCarriesButtonsAndBothCoordinates) {
  HLsetWindowOrigin(30, 40);
  HLmouseMove(10, 20);
  HLmouseButton(1, true);
  INPpoll();
  CursorInfoRec info;
  INPcursorInfo(&info);
  EXPECT_EQ(info.buttons, 0x2);
  EXPECT_EQ(info.x, 10);
  EXPECT_EQ(info.y, 20);
  // Window origin plus client position: 30 + 10 and 40 + 20.
  EXPECT_EQ(info.screenX, 40);
  EXPECT_EQ(info.screenY, 60);
}
}  // namespace
