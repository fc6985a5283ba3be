// Activation while the window settles after a show, a hide or a change of
// mode: focus churn is held back and only where the focus rests is reported.
#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/sdl/sdl_pump.h"
#include "platform/window.h"

namespace {

std::vector<int> gActivations;
void Record(const WinEvent& ev) {
  if (ev.kind == WEV_ACTIVATE) gActivations.push_back(ev.a);
}

void PushWindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(SDLmainWindow());
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Pumps until the quiet span has passed.
void PumpQuiet() {
  PLATwindowPump();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  PLATwindowPump();
}

class SdlSettle : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PLATwindowCreate("settle", 0), 1);
    PLATwindowSetHandler(Record);
    PumpQuiet();  // whatever creation queued
    gActivations.clear();
  }
  void TearDown() override { PLATwindowDestroy(); }
};

TEST_F(SdlSettle, ChurnOfASwitchIsHeldAndTheRestingStateReportedOnce) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PLATwindowPump();
  EXPECT_EQ(gActivations, std::vector<int>{1});  // settled: at once

  // A switch whose churn ends where it began reports nothing.
  ASSERT_EQ(PLATwindowSetFullScreen(1), 1);
  PumpQuiet();
  gActivations.clear();
  PLATwindowShow(1);
  for (Uint8 e : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN,
                  SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_GAINED})
    PushWindowEvent(e);
  PumpQuiet();
  EXPECT_TRUE(gActivations.empty());

  // A loss that stays is reported when the window has settled.
  PLATwindowShow(1);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PLATwindowPump();
  EXPECT_TRUE(gActivations.empty());
  PumpQuiet();
  EXPECT_EQ(gActivations, std::vector<int>{0});
  PumpQuiet();
  EXPECT_EQ(gActivations.size(), 1u);
}

TEST_F(SdlSettle, SettledChangesAndMinimisingAreReportedAtOnce) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // no change: not repeated
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PLATwindowPump();
  EXPECT_EQ(gActivations, (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(SdlSettle, EndlessChurnStillSettlesWithinTwoSeconds) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PLATwindowPump();
  gActivations.clear();
  PLATwindowShow(1);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  const auto start = std::chrono::steady_clock::now();
  while (gActivations.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
    PushWindowEvent(SDL_WINDOWEVENT_MOVED);  // never quiet
    PLATwindowPump();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(gActivations, std::vector<int>{0});
  EXPECT_GE(took, std::chrono::milliseconds(1900));
  EXPECT_LT(took, std::chrono::milliseconds(3500));
}

}  // namespace
