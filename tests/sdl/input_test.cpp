// The SDL input devices and input method on SDL's dummy video driver, fed
// with events pushed into SDL's queue and pumped by the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ime.h"
#include "platform/input.h"
#include "platform/sdl/sdl_pump.h"
#include "platform/window.h"

namespace {
// Takes a copy because SDL_PushEvent wants a non-const pointer. It returns 1 only if the event was
// queued; a failed assertion leaves this helper but not the calling test.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

// Gives each test a window and open input devices. The window comes first, since the focus event
// needs its id, and is destroyed last. The dummy driver grants no focus, so a focus event is
// pushed and pumped before the test body starts.
class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PLATwindowCreate("input", 0), 1);
    ASSERT_EQ(PLATinputOpen(), 1);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    focus.window.windowID = SDL_GetWindowID(SDLmainWindow());
    Push(focus);
    PLATwindowPump();
  }
  void TearDown() override {
    PLATinputClose();
    PLATwindowDestroy();
  }
  void Open(int device) {
    ASSERT_EQ(PLATdeviceCreate(device), 1);
    ASSERT_EQ(PLATdeviceAcquire(device), 1);
  }
};

// Direction is carried by the event type alone: key.state stays 0 even for a press, and so do the
// key symbol and the repeat count.
SDL_Event Key(SDL_Scancode sc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  e.key.windowID = SDL_GetWindowID(SDLmainWindow());
  return e;
}

TEST_F(SdlInput, ScancodesBecomeKeySpaceCodes) {
  Open(PLAT_DEV_KEYBOARD);
  struct Case {
    SDL_Scancode sc;
    int code;
  };
  // Some keys differ from their twin only by the 0x80 bit: Return is 0x1C and keypad Enter 0x9C,
  // left Ctrl 0x1D and right Ctrl 0x9D. The two Shift keys do not follow this pattern.
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_W, 0x11},         {SDL_SCANCODE_RETURN, 0x1C},
      {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_LCTRL, 0x1D},    {SDL_SCANCODE_RCTRL, 0x9D},
      {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_RSHIFT, 0x36},     {SDL_SCANCODE_RALT, 0xB8},
      {SDL_SCANCODE_LEFT, 0xCB},   {SDL_SCANCODE_PAGEDOWN, 0xD1},   {SDL_SCANCODE_KP_DIVIDE, 0xB5},
      {SDL_SCANCODE_F12, 0x58},    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_INTERNATIONAL4, 0x79},
      {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_KP_0, 0x52},       {SDL_SCANCODE_SPACE, 0x39},
  };
  for (const Case& c : cases) {
    Push(Key(c.sc, true));
    Push(Key(c.sc, false));
  }
  SDL_Event repeat = Key(SDL_SCANCODE_A, true);
  repeat.key.repeat = 1;  // auto-repeat is no new press
  Push(repeat);
  PLATwindowPump();
  PlatInputEvent ev[64];
  int n = PLATdeviceEvents(PLAT_DEV_KEYBOARD, ev, 64);
  // The 18 cases give 36 events, which fit the buffer of 64; a 37th would mean that the repeat got
  // through.
  ASSERT_EQ(n, 2 * static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ev[2 * i].item, cases[i].code) << i;
    EXPECT_EQ(ev[2 * i].data & 0x80, 0x80);
    EXPECT_EQ(ev[2 * i + 1].data & 0x80, 0);
  }
  Push(Key(SDL_SCANCODE_RSHIFT, true));
  PLATwindowPump();
  uint8_t state[256];
  ASSERT_EQ(PLATkeyboardState(state), 1);
  EXPECT_EQ(state[0x36], 0x80);
  uint8_t vk[256];
  PLATsystemKeyState(vk);
  EXPECT_EQ(vk[0x10], 0x80);  // the generic Shift key
  EXPECT_EQ(vk[0xA1], 0x80);
  // The top bit says the key is held, the lowest that it was pressed since the last query. Asking
  // clears the lowest bit, so the second call gives 0x8000.
  EXPECT_EQ(PLATasyncKeyState(0xA1), 0x8001);
  EXPECT_EQ(PLATasyncKeyState(0xA1), 0x8000);
}

TEST_F(SdlInput, PointerButtonsAndWheel) {
  Open(PLAT_DEV_MOUSE);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.windowID = SDL_GetWindowID(SDLmainWindow());
  m.motion.x = 120;
  m.motion.y = 340;
  // Only the horizontal relative motion is set, so the move yields one X event and no Y event.
  // With the button and the wheel that makes the three events expected below.
  m.motion.xrel = 5;
  Push(m);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_X1;
  Push(b);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = -1;
  Push(w);
  PLATwindowPump();
  int x, y, sx, sy;
  PLATmousePosition(&x, &y, &sx, &sy);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 340);
  uint8_t vk[256];
  PLATsystemKeyState(vk);
  EXPECT_EQ(vk[5], 0x80);  // first extra button
  PlatInputEvent ev[8];
  ASSERT_EQ(PLATdeviceEvents(PLAT_DEV_MOUSE, ev, 8), 3);
  EXPECT_EQ(ev[0].item, PLAT_MOUSE_X);
  EXPECT_EQ(ev[1].item, PLAT_MOUSE_BUTTON0 + 3);
  EXPECT_EQ(ev[2].item, PLAT_MOUSE_Z);
  EXPECT_EQ(ev[2].data, -120);
}

TEST_F(SdlInput, VirtualJoystickPlugsInWithUnsignedAxes) {
  // The dummy driver gives no window the system's focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 16, 0);
  ASSERT_GE(index, 0);
  PLATwindowPump();
  uint32_t ids[PLAT_MAX_JOYSTICKS];
  ASSERT_EQ(PLATjoystickEnum(ids), 1);
  Open(PLAT_DEV_JOY0);
  SDL_Joystick* j = SDL_JoystickOpen(index);
  ASSERT_NE(j, nullptr);
  // Signed SDL axis values are shifted up by 32768, so -32768 reads as 0 and 32767 as 65535.
  SDL_JoystickSetVirtualAxis(j, 0, -32768);
  SDL_JoystickSetVirtualAxis(j, 3, 32767);
  SDL_JoystickSetVirtualButton(j, 2, 1);
  PLATwindowPump();
  PlatJoyState s{};
  ASSERT_EQ(PLATjoystickState(0, &s), 1);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.rz, 65535);
  EXPECT_EQ(s.buttons[2], 0x80);
  PlatJoyPosition pos{};
  ASSERT_EQ(PLATjoyLegacyQuery(0, &pos), 1);
  // Buttons are a bit mask here: button 2 gives 1 << 2 = 4.
  EXPECT_EQ(pos.buttons, 0x4u);
  SDL_JoystickClose(j);
  SDL_JoystickDetachVirtual(index);
  PLATwindowPump();
  EXPECT_EQ(PLATjoyLegacyQuery(0, &pos), 0);
  // Loss of the device is reported as -1, distinct from 0 for an empty queue, even when no buffer
  // is passed.
  EXPECT_EQ(PLATdeviceEvents(PLAT_DEV_JOY0, nullptr, 0), -1);  // lost
}

TEST_F(SdlInput, EditingAndCommittedTextBecomeImeMessages) {
  ASSERT_EQ(PLATimeAttach(), 1);
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  std::strcpy(e.edit.text, "\xe3\x81\x82\xe3\x81\x84");  // "あい"
  e.edit.start = 1;
  e.edit.length = 1;
  Push(e);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::strcpy(t.text.text, "\xe6\x84\x9b");  // "愛"
  Push(t);
  PLATwindowPump();
  std::vector<int> kinds;
  std::vector<uint32_t> flags;
  PlatImeMessage m;
  while (PLATimeNextMessage(&m)) {
    kinds.push_back(m.kind);
    flags.push_back(m.lparam);
  }
  // The editing event opens the composition and updates it; the commit sends a second update,
  // flagged as result only, and then closes it.
  EXPECT_EQ(kinds, (std::vector<int>{PIME_START_COMPOSITION, PIME_COMPOSITION, PIME_COMPOSITION,
                                      PIME_END_COMPOSITION}));
  EXPECT_EQ(flags[2], static_cast<uint32_t>(PIME_GCS_RESULTSTR));
  char16_t result[4];
  // Sizes are in bytes, not characters. The one committed character takes 2 bytes as UTF-16, asked
  // for with 1, and also 2 in the double-byte form asked for with 0.
  EXPECT_EQ(PLATimeGetComposition(PIME_GCS_RESULTSTR, 1, result, sizeof result), 2);
  EXPECT_EQ(result[0], u'\x611b');
  char sjis[4];
  EXPECT_EQ(PLATimeGetComposition(PIME_GCS_RESULTSTR, 0, sjis, sizeof sjis), 2);
  EXPECT_EQ(PLATimeSetOpen(1), 0);  // cannot be forced
  uint32_t c, s;
  EXPECT_EQ(PLATimeGetConversion(&c, &s), 0);
  PLATimeDetach();
}

TEST_F(SdlInput, EditingAttributesMarkTheSelectionAsTarget) {
  ASSERT_EQ(PLATimeAttach(), 1);
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  std::strcpy(e.edit.text, "abc");
  // Start 1 and length 1 select just the "b" of "abc", so only the middle attribute is the target
  // one, and the cursor position equals the start.
  e.edit.start = 1;
  e.edit.length = 1;
  Push(e);
  PLATwindowPump();
  char a[8];
  ASSERT_EQ(PLATimeGetComposition(PIME_GCS_COMPATTR, 0, a, sizeof a), 3);
  EXPECT_EQ(a[0], IME_ATTR_CONVERTED);
  EXPECT_EQ(a[1], IME_ATTR_TARGET_CONVERTED);
  EXPECT_EQ(a[2], IME_ATTR_CONVERTED);
  EXPECT_EQ(PLATimeGetComposition(PIME_GCS_CURSORPOS, 1, nullptr, 0), 1);
  EXPECT_EQ(PLATimeNotify(PIME_ACTION_CANCEL, 0, 0), 1);
  // Cancelling empties the composition string, so its length is 0.
  EXPECT_EQ(PLATimeGetComposition(PIME_GCS_COMPSTR, 0, a, sizeof a), 0);
  PLATimeDetach();
}
}  // namespace
