// Full screen on a real X display (Xvfb at 1280 x 800), with a window
// manager (openbox) and without one: the sample game is driven by synthetic
// keys (xdotool) and its window and picture are read back from the server.
// Where no X server can start, the tests skip and say why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/window.h"
#include "x11/xsession.h"

// SDL's video on X11 starts the system bus library, which keeps a buffer to
// the end of the process (sanitizer builds only read this).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using namespace std::chrono_literals;
using xtest::Geometry;
using xtest::kDisplayH;
using xtest::kDisplayW;

// How long a switch may take: the sanitizer build of the game on a loaded
// machine is slow; the holds that follow are what the tests are about.
constexpr auto kSwitchTime = 20s;

bool Covers(const Geometry& g) { return g.viewable && g.x == 0 && g.y == 0 && g.w == kDisplayW && g.h == kDisplayH; }
bool Windowed(const Geometry& g) {
  return g.viewable && g.w == WIN_PICTURE_WIDTH && g.h == WIN_PICTURE_HEIGHT;
}

class FullScreenX11 : public testing::Test {
 protected:
  // A display, with or without openbox, and the sample game shown in its window.
  void Open(bool withManager) {
    if (std::string why = x_.StartServer(); !why.empty()) GTEST_SKIP() << "no X server could start: " << why;
    if (xtest::Which("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    if (withManager) {
      if (std::string why = x_.StartWindowManager(); !why.empty()) GTEST_SKIP() << "no window manager: " << why;
    }
    // The lock that keeps a second copy of the game out lives in the runtime
    // folder: one of its own, so runs beside each other do not meet.
    runtime_ = std::filesystem::temp_directory_path() / ("vlmr-x11-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime_);
    // A copy of the game of its own as well: the game keeps the player's
    // settings (full screen among them) in its folder from run to run.
    const std::string folder = (runtime_ / "game").string();
    std::filesystem::create_directories(folder);
    for (const char* name : {"vlmr", "VLMR_Sys.fpk", "VLMR_Grp.fpk", "VLMR_Snd.fpk"})
      std::filesystem::copy_file(std::filesystem::path(VLMR_BINARY_DIR) / "demo" / name,
                                 std::filesystem::path(folder) / name);
    ASSERT_TRUE(game_.Start({folder + "/vlmr"}, {x_.DisplayEnv(), "XDG_RUNTIME_DIR=" + runtime_.string(),
                                                  "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"}));
    ASSERT_TRUE(xtest::WaitUntil([&] { return (window_ = x_.FindWindowOf(game_.pid())) != 0 && Windowed(Geo()); }, 30s))
        << "the game's window did not appear";
    if (!withManager) x_.Xdotool({"mousemove", "400", "300"});
  }
  void TearDown() override {
    game_.Stop();
    if (!runtime_.empty()) std::filesystem::remove_all(runtime_);
  }

  Geometry Geo() { return x_.GeometryOf(window_); }
  // Alt+Enter to the game's window.
  void AltEnter() {
    ASSERT_TRUE(x_.Xdotool({"windowfocus", std::to_string(window_)}));
    ASSERT_TRUE(x_.Xdotool({"key", "alt+Return"}));
  }
  // In full screen: the picture scaled to the display's height, centred,
  // black bands left and right.
  void ExpectLetterboxed() {
    const int pictureW = kDisplayH * WIN_PICTURE_WIDTH / WIN_PICTURE_HEIGHT, band = (kDisplayW - pictureW) / 2;
    ASSERT_TRUE(xtest::WaitUntil(
        [&] {
          int lit = 0;
          for (int y = 100; y < kDisplayH; y += 200)
            for (int x = band + 20; x < kDisplayW - band - 20; x += 100) lit += x_.RootPixel(x, y) != 0;
          return lit > 20;
        },
        kSwitchTime))
        << "no picture across the display";
    for (int y = 0; y < kDisplayH; y += 100) {
      EXPECT_EQ(x_.RootPixel(band / 2, y), 0u) << "left band at " << y;
      EXPECT_EQ(x_.RootPixel(kDisplayW - band / 2, y), 0u) << "right band at " << y;
    }
  }
  // Alt+Enter twice: full screen that holds for two seconds, then the window.
  void SwitchAndBack() {
    ASSERT_NO_FATAL_FAILURE(AltEnter());
    ASSERT_TRUE(xtest::WaitUntil([&] { return Covers(Geo()); }, kSwitchTime)) << "full screen did not come";
    ExpectLetterboxed();
    EXPECT_TRUE(xtest::HoldsFor([&] { return Covers(Geo()); }, 2s)) << "full screen did not hold";
    ASSERT_NO_FATAL_FAILURE(AltEnter());
    // The switch hides and shows the window: wait until it stays shown.
    ASSERT_TRUE(xtest::WaitUntil([&] { return xtest::HoldsFor([&] { return Windowed(Geo()); }, 300ms); }, kSwitchTime))
        << "the window did not come back";
    EXPECT_TRUE(xtest::HoldsFor([&] { return Windowed(Geo()); }, 1s)) << "the window did not stay";
  }

  xtest::Session x_;
  xtest::Process game_;
  std::filesystem::path runtime_;
  xtest::XWin window_ = 0;
};

// Opens the display and the game, or leaves the test when that skipped or failed.
#define OPEN_OR_LEAVE(withManager)              \
  ASSERT_NO_FATAL_FAILURE(Open(withManager));   \
  if (IsSkipped()) return

TEST_F(FullScreenX11, AltEnterHoldsAndReturnsUnderAWindowManager) {
  OPEN_OR_LEAVE(true);
  SwitchAndBack();
}

TEST_F(FullScreenX11, AltEnterHoldsAndReturnsWithoutAWindowManager) {
  OPEN_OR_LEAVE(false);
  SwitchAndBack();
}

TEST_F(FullScreenX11, AnotherWindowTakingTheFocusReturnsToTheWindow) {
  OPEN_OR_LEAVE(true);
  ASSERT_NO_FATAL_FAILURE(AltEnter());
  ASSERT_TRUE(xtest::WaitUntil([&] { return Covers(Geo()); }, kSwitchTime));
  ASSERT_TRUE(xtest::HoldsFor([&] { return Covers(Geo()); }, 2s));
  const xtest::XWin other = x_.MapOtherWindow();
  ASSERT_TRUE(x_.Xdotool({"windowactivate", "--sync", std::to_string(other)}));
  EXPECT_TRUE(xtest::WaitUntil([&] { return Windowed(Geo()); }, kSwitchTime)) << "full screen stayed behind another window";
}

// The sample game's movie in a real window and then in full screen: the
// right button starts it, and the clip's colours show where the movie lies
// (its player thread and the event pump draw it over the still picture).
TEST_F(FullScreenX11, AMovieShowsInTheWindowAndInFullScreen) {
  OPEN_OR_LEAVE(true);
  // The clip's three colours, then the mix's base and insert.
  const auto clipAt = [&](int x, int y) {
    const uint32_t p = x_.RootPixel(x, y);
    for (uint32_t c : {0xE06020u, 0x20A0A0u, 0x8040C0u, 0x203080u, 0x888860u}) {
      bool near = true;
      for (int shift : {0, 8, 16})
        near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((c >> shift) & 0xFF)) < 30;
      if (near) return true;
    }
    return false;
  };
  Geometry g = Geo();
  ASSERT_TRUE(x_.Xdotool({"mousemove", std::to_string(g.x + 400), std::to_string(g.y + 300)}));
  // After the start-up's input-latch clearing; held for a few steps, so
  // that a step sees the button down.
  sleep(3);
  ASSERT_TRUE(x_.Xdotool({"windowfocus", std::to_string(window_)}));
  ASSERT_TRUE(x_.Xdotool({"mousedown", "3"}));
  usleep(200000);
  ASSERT_TRUE(x_.Xdotool({"mouseup", "3"}));
  EXPECT_TRUE(xtest::WaitUntil([&] { return clipAt(g.x + 656, g.y + 112); }, kSwitchTime))
      << "no movie in the window: " << std::hex << x_.RootPixel(g.x + 656, g.y + 112) << std::dec << " at " << g.x
      << "," << g.y;
  ASSERT_NO_FATAL_FAILURE(AltEnter());
  ASSERT_TRUE(xtest::WaitUntil([&] { return Covers(Geo()); }, kSwitchTime)) << "full screen did not come";
  // The picture scaled to the display's height, centred.
  const int band = (kDisplayW - kDisplayH * WIN_PICTURE_WIDTH / WIN_PICTURE_HEIGHT) / 2;
  EXPECT_TRUE(xtest::WaitUntil([&] { return clipAt(band + 656 * kDisplayH / 600, 112 * kDisplayH / 600); },
                               kSwitchTime))
      << "no movie in full screen";
}

// A start in full screen, through the SDL backend itself: the focus churn of
// the first mapping reports no loss, and the window covers the display.
void StartInFullScreen(xtest::Session& x, bool withManager) {
  if (std::string why = x.StartServer(); !why.empty()) GTEST_SKIP() << "no X server could start: " << why;
  if (withManager) {
    if (std::string why = x.StartWindowManager(); !why.empty()) GTEST_SKIP() << "no window manager: " << why;
  }
  setenv("DISPLAY", x.DisplayEnv().substr(8).c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  static std::vector<int> seen;
  PLATwindowSetHandler([](const WinEvent& ev) {
    if (ev.kind == WEV_ACTIVATE) seen.push_back(ev.a);
  });
  ASSERT_EQ(PLATwindowCreate("start", 1), 1);
  ASSERT_EQ(PLATwindowShow(1), 1);
  // Without a window manager the focus follows the pointer.
  if (!withManager) x.Xdotool({"mousemove", "640", "400"});
  xtest::XWin window = 0;
  const auto settled = [&] {
    PLATwindowPump();
    if (!window) window = x.FindWindowOf(getpid());
    return window != 0 && Covers(x.GeometryOf(window));
  };
  EXPECT_TRUE(xtest::WaitUntil(settled, kSwitchTime));
  EXPECT_TRUE(xtest::HoldsFor(settled, 2500ms));
  // Only the resting state is reported: active, and no loss on the way.
  ASSERT_FALSE(seen.empty());
  for (int a : seen) EXPECT_EQ(a, 1);
  PLATwindowDestroy();
}

TEST_F(FullScreenX11, StartInFullScreenSettlesActiveUnderAWindowManager) { StartInFullScreen(x_, true); }
TEST_F(FullScreenX11, StartInFullScreenCoversTheDisplayWithoutAWindowManager) { StartInFullScreen(x_, false); }

}  // namespace
