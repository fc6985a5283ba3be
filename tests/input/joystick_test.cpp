/*
 * Drives the joystick half of the input code through the headless platform and checks what one
 * INPpoll makes of it in KeyState, ActionState and InputDevices. Most tests take the fixture's
 * acquired devices and call Attach, which builds them again with controllers present. The legacy
 * tests switch the input service off before set-up, so readings come from a separately polled
 * record with thresholds per joystick. Device changes show up only after a poll, so each check
 * follows one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "input/input.h"
#include "input_fixture.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_input.h"
#include "platform/input.h"

namespace {
using Joystick = InputTest;

// Re-creates the devices with n controllers attached and acquires them.
void Attach(int n, void* window) {
  // The fixture has already created its devices with nothing attached, so controllers must be
  // there before INPreset looks for them.
  for (int i = 0; i < n; ++i) HLjoyAttach();
  INPreset(window);
  INPacquire(1);
}

TEST_F(Joystick, AxisThresholdTableOverTheFourAxes) {
  Attach(1, &window_);
  struct Case {
    int axis;
    uint32_t value;
    int lowEntry;  // entry of the negative side; the positive side is +1
    bool low, high;
  };
  // Both limits are exclusive: 16384 and 49152 still count as centred, 16383 is low and 49153 is
  // high. Entries do not follow axis order: axis 2 uses 0x126 and 0x127, axis 3 uses 0x124 and
  // 0x125.
  const Case cases[] = {
      {0, 16383, 0, true, false}, {0, 16384, 0, false, false}, {0, 49152, 0, false, false},
      {0, 49153, 0, false, true}, {1, 0, 2, true, false},      {1, 65535, 2, false, true},
      {2, 100, 6, true, false},   {2, 60000, 6, false, true},  {3, 10, 4, true, false},
      {3, 50000, 4, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << " = " << c.value);
    HLjoyAxis(0, c.axis, c.value);
    INPpoll();
    EXPECT_EQ(KeyState.current[0x120 + c.lowEntry], c.low ? 0x80 : 0);
    EXPECT_EQ(KeyState.current[0x120 + c.lowEntry + 1], c.high ? 0x80 : 0);
    // Centring the axis keeps its deflection out of the next row, which runs on the same
    // controller.
    HLjoyAxis(0, c.axis, 32768);
    INPpoll();
    EXPECT_EQ(KeyState.current[0x120 + c.lowEntry] | KeyState.current[0x121 + c.lowEntry], 0);
  }
}

TEST_F(Joystick, AxisEventsGiveOnePressWhileTheStateHolds) {
  Attach(1, &window_);
  HLjoyAxis(0, 0, 60000);
  INPpoll();
  EXPECT_EQ(KeyState.pressed[0x121], 0x80);
  EXPECT_EQ(KeyState.current[0x121], 0x80);
  EXPECT_EQ(ActionState.current, Bit(1));
  // 61000 is on the same side of 49152 as 60000, so the movement must not count as a second press.
  HLjoyAxis(0, 0, 61000);
  INPpoll();
  EXPECT_EQ(KeyState.pressed[0x121], 0);
  EXPECT_EQ(KeyState.current[0x121], 0x80);
  HLjoyAxis(0, 0, 32768);
  INPpoll();
  EXPECT_EQ(KeyState.released[0x121], 0x80);
  EXPECT_EQ(KeyState.current[0x121], 0);
}

TEST_F(Joystick, JumpPastTheOtherThresholdReleasesTheOldSide) {
  Attach(1, &window_);
  HLjoyAxis(0, 1, 100);  // Y low: up
  INPpoll();
  ASSERT_EQ(KeyState.current[0x122], 0x80);
  // No centred value is ever polled, so the release of 0x122 and the press of 0x123 have to come
  // out of the same step.
  HLjoyAxis(0, 1, 65000);  // straight to Y high
  INPpoll();
  EXPECT_EQ(KeyState.pressed[0x123], 0x80);
  EXPECT_EQ(KeyState.released[0x122], 0x80);
  EXPECT_EQ(ActionState.released, Bit(2));
  EXPECT_EQ(ActionState.pressed, Bit(3));
}

TEST_F(Joystick, ButtonsOfTheFirstTwoJoysticksOnly) {
  Attach(3, &window_);
  HLjoyButton(0, 0, true);
  HLjoyButton(1, 15, true);
  HLjoyButton(0, 16, true);  // past the 16 buttons of the key space
  HLjoyButton(2, 1, true);   // the third joystick feeds nothing
  INPpoll();
  EXPECT_EQ(KeyState.current[0x130], 0x80);
  EXPECT_EQ(KeyState.pressed[0x130], 0x80);
  // A joystick has 32 entries with its buttons starting at offset 0x10, so button 15 of joystick 1
  // is 0x120 + 0x20 + 0x10 + 15 = 0x15F.
  EXPECT_EQ(KeyState.current[0x15F], 0x80);
  EXPECT_EQ(ActionState.current, Bit(4) | Bit(8));
  // Counting the whole block catches strays: button 16 of joystick 0 would otherwise land on
  // 0x140, the first entry of joystick 1.
  int set = 0;
  for (int k = 0x120; k < 0x160; ++k) set += KeyState.current[k] != 0;
  EXPECT_EQ(set, 2);
}

TEST_F(Joystick, SeventeenthControllerIsNotCreated) {
  Attach(17, &window_);
  EXPECT_EQ(InputDevices.joystickCount, 16);
  EXPECT_EQ(InputDevices.joystick[15], 1);
  EXPECT_EQ(HLdeviceCreated(PLAT_DEV_JOY0 + 15), 1);
}

TEST_F(Joystick, PlugAndUnplugNoticedWithinASecond) {
  HLsetClock(5000);
  INPpoll();  // the first read sets the rescan time
  ASSERT_EQ(InputDevices.joystick[0], 0);
  uint32_t id = HLjoyAttach();
  HLjoyButton(0, 1, true);
  int noticed = -1;
  // At 16 ms a step the loop covers 1280 ms, so it ends even if the controller is never noticed;
  // noticed then stays -1 and the assertion fails.
  for (int step = 0; step < 80 && noticed < 0; ++step) {
    HLadvanceClock(16);
    INPpoll();
    if (KeyState.current[0x131]) noticed = step;
  }
  ASSERT_GE(noticed, 0);
  EXPECT_LE(noticed * 16, 1000);
  EXPECT_EQ(InputDevices.joystick[0], 1);

  // Button 1 is still down at this point, so the rescan must also empty the entries or 0x131 would
  // stay held.
  HLjoyDetach(id);
  for (int step = 0; step < 70; ++step) {
    HLadvanceClock(16);
    INPpoll();
  }
  EXPECT_EQ(InputDevices.joystick[0], 0);
  for (int k = 0x120; k < 0x160; ++k) EXPECT_EQ(KeyState.current[k] | KeyState.pressed[k], 0) << k;

  HLjoyAttach();  // plugged in again with nothing held
  for (int step = 0; step < 70; ++step) {
    HLadvanceClock(16);
    INPpoll();
  }
  EXPECT_EQ(InputDevices.joystick[0], 1);
  EXPECT_EQ(KeyState.current[0x131], 0);
}

TEST_F(Joystick, RescanCatchesUpAfterAPause) {
  HLsetClock(0);
  INPpoll();
  HLadvanceClock(10000);
  HLjoyAttach();
  INPpoll();  // behind by ten rescans: each read rescans once
  EXPECT_EQ(InputDevices.joystick[0], 1);
}

TEST_F(Joystick, FailingStateReadIsRetriedBoundedly) {
  Attach(1, &window_);
  HLjoyButton(0, 2, true);
  // One failed read is made good inside the same poll, so the button is not lost for a step.
  HLfailStateReads(PLAT_DEV_JOY0, 1);
  INPpoll();
  EXPECT_EQ(KeyState.current[0x132], 0x80);
  // With every read failing, the entry reads as up although button 2 is still held.
  HLfailStateReads(PLAT_DEV_JOY0, -1);  // never readable: the step still ends
  INPpoll();
  EXPECT_EQ(KeyState.current[0x132], 0);
  EXPECT_EQ(KeyState.pressed[0x132], 0);
}

class LegacyJoystick : public InputTest {
 protected:
  // Replaces the fixture's set-up without calling it, because the service must be off before
  // INPinit runs. The inherited TearDown still calls INPrelease, also after tests that have
  // released already.
  void SetUp() override {
    HLinputResetAll();
    HLsetInputService(false);
  }
};

// Waits for another thread, so it retries up to 200 times with 5 ms sleeps, about a second, then
// gives up with false. The entry is an offset into the 32-byte reading and must be below 32.
bool WaitForReading(int j, int entry) {
  for (int i = 0; i < 200; ++i) {
    uint8_t r[32];
    INPlegacyReading(j, r);
    if (r[entry]) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(LegacyJoystick, ThresholdsFromTheReportedRanges) {
  struct Case {
    uint32_t lo, hi;
    uint16_t low, high;
  };
  // The range is divided by four first and then scaled: 65535 / 4 = 16383 and 3 * 16383 = 49149,
  // whereas 3 * 65535 / 4 would give 49151. The lower end is added, so 100..200 gives 125 and 175.
  for (Case c : {Case{0, 65535, 16383, 49149}, Case{0, 1023, 255, 765}, Case{100, 200, 125, 175}}) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    HLinputResetAll();
    HLsetInputService(false);
    HLjoyAttach(2, 4, c.lo, c.hi);
    INPinit(&window_);
    EXPECT_NE(InputDevices.legacyTimer, 0);
    EXPECT_EQ(JoyThresholds[0][JT_XLO], c.low);
    EXPECT_EQ(JoyThresholds[0][JT_XHI], c.high);
    EXPECT_EQ(JoyThresholds[0][JT_YLO], c.low);
    EXPECT_EQ(JoyThresholds[0][JT_YHI], c.high);
    EXPECT_EQ(JoyThresholds[0][JT_ZLO], 16384);  // two axes: Z and R keep theirs
    INPrelease();
    EXPECT_EQ(InputDevices.legacyTimer, 0);
  }
}

TEST_F(LegacyJoystick, PollThreadReadingReachesTheKeySpace) {
  HLjoyAttach();
  INPinit(&window_);
  ASSERT_EQ(InputDevices.joystick[0], 0);
  HLjoyButton(0, 3, true);
  HLjoyAxis(0, 3, 0);  // the fourth axis, low
  ASSERT_TRUE(WaitForReading(0, 0x10 + 3));
  INPpoll();
  EXPECT_EQ(KeyState.current[0x133], 0x80);
  EXPECT_EQ(KeyState.pressed[0x133], 0x80);
  EXPECT_EQ(KeyState.current[0x124], 0x80);
  EXPECT_EQ(ActionState.current & Bit(11), Bit(11));
  INPrelease();
}

TEST_F(LegacyJoystick, CapabilitiesReadAgainAfterAFailedQuery) {
  HLjoyAttach(4, 8, 0, 1023);
  HLjoyFailQueries(0, 1);  // not answering at set-up
  INPwinmmJoyInit();
  EXPECT_EQ(JoyThresholds[0][JT_XLO], 16384);
  // 1000 is above 765, the high limit for 0..1023, but below the default 16384, so without the
  // second query it would count as low.
  HLjoyAxis(0, 2, 1000);  // Z high in the joystick's own range
  INPwinmmJoyPoll();
  EXPECT_EQ(JoyThresholds[0][JT_ZLO], 255);
  EXPECT_EQ(JoyThresholds[0][JT_RHI], 765);
  uint8_t r[32];
  INPlegacyReading(0, r);
  EXPECT_EQ(r[7], 0x80);
  EXPECT_EQ(r[0] | r[1] | r[2] | r[3], 0);
}
}  // namespace
