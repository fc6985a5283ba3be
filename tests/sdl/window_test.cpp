// The SDL window on SDL's dummy video driver (set by the test registration),
// so it runs without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sdl/sdl_pump.h"
#include "platform/window.h"

namespace {
// Whole copies of the events handed to Record, so that their text and rectangle can still be
// checked after the pump has returned.
std::vector<WinEvent> gSeen;
std::vector<Uint32> gRaw;
void Record(const WinEvent& ev) { gSeen.push_back(ev); }
void Sink(const SDL_Event& e) { gRaw.push_back(e.type); }

// Takes the event by value because SDL_PushEvent wants a non-const pointer. A result of 1 means
// queued, while 0 would mean that an event filter dropped it. A failed ASSERT leaves only this
// helper, so the calling test runs on.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

// The window id is looked up at the time of the call, so the window must be open before an event
// is built.
SDL_Event WindowEvent(Uint8 what, int d1 = 0, int d2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(SDLmainWindow());
  e.window.data1 = d1;
  e.window.data2 = d2;
  return e;
}

// Reads one pixel back from the renderer as ARGB; the pitch of 4 is one row of a single 4-byte
// pixel. The failure value 0xDEAD has a zero alpha byte, so it cannot equal the opaque colours the
// tests expect.
uint32_t ReadBack(int x, int y) {
  SDL_Renderer* r = SDL_GetRenderer(SDLmainWindow());
  uint32_t v = 0;
  SDL_Rect one{x, y, 1, 1};
  if (SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &v, 4) != 0) return 0xDEAD;
  return v;
}
}  // namespace

TEST(SdlWindow, OpensHidden800x600FixedAndTitledFromShiftJis) {
  ASSERT_EQ(PLATwindowCreate("\x83\x65\x83\x58\x83\x67", 0), 1);  // "テスト"
  // A second create is refused with 0 while the first window is open.
  EXPECT_EQ(PLATwindowCreate("again", 0), 0);
  SDL_Window* w = SDLmainWindow();
  ASSERT_NE(w, nullptr);
  int width, height;
  SDL_GetWindowSize(w, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  Uint32 flags = SDL_GetWindowFlags(w);
  EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
  EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
  // The title goes in as Shift-JIS and SDL holds UTF-8: the six bytes given above come back as
  // nine, three for each character.
  EXPECT_STREQ(SDL_GetWindowTitle(w), "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88");
  // At "0" this hint keeps SDL from adding a quit event of its own when the last window closes.
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE), "0");
  ASSERT_EQ(PLATwindowSetTitle("\x82\xa0"), 1);  // "あ"
  EXPECT_STREQ(SDL_GetWindowTitle(w), "\xe3\x81\x82");
  ASSERT_EQ(PLATwindowSetFullScreen(1), 1);
  EXPECT_EQ(PLATwindowIsFullScreen(), 1);
  ASSERT_EQ(PLATwindowSetFullScreen(0), 1);
  EXPECT_EQ(PLATwindowIsFullScreen(), 0);
  PLATwindowDestroy();
  EXPECT_EQ(SDLmainWindow(), nullptr);
}

TEST(SdlWindow, EventsAreTranslatedInOrderAndTheInputSinkSeesThemAll) {
  ASSERT_EQ(PLATwindowCreate("w", 0), 1);
  // Pumping first brings pending events into SDL's queue, where the flush can drop them. One left
  // over would shift the positions and upset the exact counts checked below.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what creation queued
  PLATwindowSetHandler(Record);
  SDLpumpSetInputSink(Sink);

  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_RETURN;
  key.key.keysym.mod = KMOD_LALT;
  Push(key);
  key.type = SDL_KEYUP;
  key.key.keysym.scancode = SDL_SCANCODE_F4;
  key.key.keysym.mod = 0;
  Push(key);
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_KP_5;  // no key code: raw only
  Push(key);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 123;
  motion.motion.y = 456;
  Push(motion);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_RIGHT;
  button.button.x = 5;
  button.button.y = 6;
  Push(button);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // Each notch counts 120, so -2 is expected as -240.
  wheel.wheel.y = -2;
  Push(wheel);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "\xe3\x81\x82");
  Push(text);
  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  std::strcpy(edit.edit.text, "\xe3\x81\x8b");
  edit.edit.start = 1;
  edit.edit.length = 0;
  Push(edit);
  // Posted between two SDL events to show that a private message keeps its place in the order; it
  // is also one of the events the raw sink counts.
  ASSERT_EQ(PLATwindowPost(0x500, 1), 1);
  Push(WindowEvent(SDL_WINDOWEVENT_MOVED, 30, 40));
  Push(WindowEvent(SDL_WINDOWEVENT_EXPOSED));
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  // A window close and the SDL_QUIT after it each come out as WEV_CLOSE, hence the two equal rows
  // that end the table.
  Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);

  int delivered = PLATwindowPump();
  struct Want {
    int kind, a, b, c;
  } want[] = {
      {WEV_ACTIVATE, 1, 0, 0},
      {WEV_KEYDOWN, WKEY_RETURN, 1, 0},
      {WEV_KEYUP, WKEY_F4, 0, 0},
      {WEV_MOUSEMOVE, 123, 456, 0},
      {WEV_MOUSEDOWN, WIN_MOUSE_RIGHT, 5, 6},
      {WEV_WHEEL, -240, 0, 0},
      {WEV_TEXT, 0, 0, 0},
      {WEV_COMPOSITION, 1, 0, 0},
      {WEV_PRIVATE, 0x500, 1, 0},
      {WEV_MOVE, 30, 40, 0},
      {WEV_PAINT, 0, 0, 0},
      {WEV_ACTIVATE, 0, 0, 0},
      {WEV_CLOSE, 0, 0, 0},
      {WEV_CLOSE, 0, 0, 0},
  };
  // Both sizes are asserted before the loop, since a shorter gSeen would be indexed past its end.
  ASSERT_EQ(delivered, static_cast<int>(std::size(want)));
  ASSERT_EQ(gSeen.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gSeen[i].kind, want[i].kind);
    EXPECT_EQ(gSeen[i].a, want[i].a);
    EXPECT_EQ(gSeen[i].b, want[i].b);
    EXPECT_EQ(gSeen[i].c, want[i].c);
  }
  EXPECT_EQ(gSeen[6].text, "\x82\xa0");  // Shift-JIS
  EXPECT_EQ(gSeen[7].text, "\x82\xa9");
  EXPECT_EQ(gSeen[10].rect.right, 800);
  EXPECT_EQ(gRaw.size(), std::size(want) + 1);  // the keypad key too
  SDLpumpSetInputSink(nullptr);
  PLATwindowDestroy();
}

TEST(SdlWindow, PresentShowsThePictureAndReportsALostTargetOnce) {
  ASSERT_EQ(PLATwindowCreate("w", 0), 1);
  std::vector<uint32_t> pic(800 * 600, 0xFF102030);
  // Stays valid through the refill below, because std::fill overwrites the pixels without
  // reallocating the vector.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pic.data());
  ASSERT_EQ(PLATpresent(bytes, 3200, 800, 600, nullptr, 1), 1);
  EXPECT_EQ(ReadBack(0, 0), 0xFF102030u);
  EXPECT_EQ(ReadBack(799, 599), 0xFF102030u);
  // Only the given rectangle is taken from the new picture.
  std::fill(pic.begin(), pic.end(), 0xFFA0B0C0);
  // Right and bottom are exclusive: (199, 149) takes the new colour while (200, 150) keeps the old
  // one.
  PlatRect part{100, 100, 200, 150};
  ASSERT_EQ(PLATpresent(bytes, 3200, 800, 600, &part, 0), 1);
  EXPECT_EQ(ReadBack(100, 100), 0xFFA0B0C0u);
  EXPECT_EQ(ReadBack(199, 149), 0xFFA0B0C0u);
  EXPECT_EQ(ReadBack(200, 150), 0xFF102030u);
  EXPECT_EQ(ReadBack(99, 100), 0xFF102030u);

  SDL_Event reset{};
  reset.type = SDL_RENDER_TARGETS_RESET;
  Push(reset);
  PLATwindowPump();
  // After a target reset one present fails with 0 and the next succeeds. Pixel (0, 0) lies outside
  // the part copied earlier, so its new colour shows that the whole picture was taken again.
  EXPECT_EQ(PLATpresent(bytes, 3200, 800, 600, nullptr, 0), 0);
  EXPECT_EQ(PLATpresent(bytes, 3200, 800, 600, nullptr, 0), 1);
  EXPECT_EQ(ReadBack(0, 0), 0xFFA0B0C0u);
  PLATwindowDestroy();
  EXPECT_EQ(PLATpresent(bytes, 3200, 800, 600, nullptr, 0), 0);
}
