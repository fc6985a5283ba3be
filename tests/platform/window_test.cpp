/*
 * Checks the platform window layer on the headless backend, first the letterbox arithmetic alone
 * and then a live window. The HL calls play the part of the system by setting the desktop size and
 * injecting events, and the PLAT calls are what is checked. Calls that act on the window answer 1
 * when done and 0 when refused, so a window has to be created first. Injected and posted events
 * share one queue, which a pump empties into the handler.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/hl_window.h"

namespace {
// The handler is passed as a plain function, so what it sees has to go to namespace scope. Nothing
// here empties the vector.
std::vector<WinEvent> gSeen;
void Record(const WinEvent& ev) { gSeen.push_back(ev); }
}  // namespace

TEST(Window, LetterboxKeepsTheAspectAndCentres) {
  // The smaller scale wins: 1366x768 gives 768 / 600 = 1.28, a picture 1024 wide and (1366 - 1024)
  // / 2 = 171 at the left. An area without width gives an empty rectangle.
  struct Case {
    int aw, ah;
    PlatRect want;
  } cases[] = {
      {800, 600, {0, 0, 800, 600}},      {1920, 1080, {240, 0, 1680, 1080}}, {1024, 1024, {0, 128, 1024, 896}},
      {1600, 1200, {0, 0, 1600, 1200}},  {1366, 768, {171, 0, 1195, 768}},   {0, 600, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.aw << "x" << c.ah);
    PlatRect r = PLATletterbox(c.aw, c.ah, 800, 600);
    EXPECT_EQ(r.left, c.want.left);
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.right, c.want.right);
    EXPECT_EQ(r.bottom, c.want.bottom);
  }
}

TEST(Window, PointsMapIntoThePictureInWindowAndFullScreen) {
  HLsetDesktopSize(1920, 1080);
  ASSERT_EQ(PLATwindowCreate("w", 0), 1);
  // In full screen the picture starts at x 240 with scale 1.8. Results round down, not toward
  // zero: (100 - 240) / 1.8 = -77.8 gives -78. Points outside are still converted, and only the
  // return value tells them apart.
  struct Case {
    int full;
    int wx, wy;
    int px, py, inside;
  } cases[] = {
      {0, 0, 0, 0, 0, 1},       {0, 799, 599, 799, 599, 1}, {0, 800, 10, 800, 10, 0},  {0, -1, 5, -1, 5, 0},
      {1, 240, 0, 0, 0, 1},     {1, 1679, 1079, 799, 599, 1}, {1, 960, 540, 400, 300, 1}, {1, 100, 500, -78, 277, 0},
      {1, 1700, 0, 811, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "full " << c.full << " at " << c.wx << "," << c.wy);
    ASSERT_EQ(PLATwindowSetFullScreen(c.full), 1);
    int px = 12345, py = 12345;
    EXPECT_EQ(PLATwindowToPicture(c.wx, c.wy, &px, &py), c.inside);
    EXPECT_EQ(px, c.px);
    EXPECT_EQ(py, c.py);
    if (c.inside) {
      int wx, wy, bx, by;
      // Scaling up and back down must land on the same picture pixel.
      ASSERT_EQ(PLATwindowFromPicture(px, py, &wx, &wy), 1);
      ASSERT_EQ(PLATwindowToPicture(wx, wy, &bx, &by), 1);
      EXPECT_EQ(bx, px);
      EXPECT_EQ(by, py);
    }
  }
}

TEST(Window, EventsReachTheHandlerInOrderWithPrivateMessages) {
  ASSERT_EQ(PLATwindowCreate("w", 0), 1);
  PLATwindowSetHandler(Record);
  WinEvent close{};
  close.kind = WEV_CLOSE;
  WinEvent key{};
  key.kind = WEV_KEYDOWN;
  key.a = WKEY_RETURN;
  key.b = 1;
  WinEvent text{};
  text.kind = WEV_TEXT;
  text.text = "\x82\xa0";  // "あ"
  HLwindowInject(key);
  ASSERT_EQ(PLATwindowPost(0x500, 1), 1);
  HLwindowInject(text);
  HLwindowInject(close);
  EXPECT_EQ(PLATwindowPump(), 4);
  ASSERT_EQ(gSeen.size(), 4u);
  EXPECT_EQ(gSeen[0].kind, WEV_KEYDOWN);
  EXPECT_EQ(gSeen[0].a, WKEY_RETURN);
  EXPECT_EQ(gSeen[0].b, 1);
  EXPECT_EQ(gSeen[1].kind, WEV_PRIVATE);
  EXPECT_EQ(gSeen[1].a, 0x500);
  EXPECT_EQ(gSeen[1].b, 1);
  EXPECT_EQ(gSeen[2].text, "\x82\xa0");
  EXPECT_EQ(gSeen[3].kind, WEV_CLOSE);
  EXPECT_EQ(PLATwindowPump(), 0);
  // Destroying the window drops what is still queued, and nothing can be posted.
  HLwindowInject(close);
  PLATwindowDestroy();
  EXPECT_EQ(PLATwindowPump(), 0);
  EXPECT_EQ(PLATwindowPost(1, 2), 0);
}

TEST(Window, StateFollowsTheCalls) {
  EXPECT_EQ(PLATwindowSetTitle("x"), 0);  // no window yet
  EXPECT_EQ(PLATpresent(nullptr, 0, 0, 0, nullptr, 0), 0);
  ASSERT_EQ(PLATwindowCreate("\x83\x65\x83\x58\x83\x67", 1), 1);
  EXPECT_EQ(PLATwindowCreate("again", 0), 0);
  EXPECT_EQ(PLATwindowTitle(), "\x83\x65\x83\x58\x83\x67");
  EXPECT_EQ(PLATwindowShown(), 0);  // made hidden
  EXPECT_EQ(PLATwindowIsFullScreen(), 1);
  int l, t, r, b;
  ASSERT_EQ(PLATwindowBorders(&l, &t, &r, &b), 1);
  EXPECT_EQ(l + t + r + b, 0);  // no frame in full screen
  EXPECT_EQ(PLATwindowSetPos(10, 10), 0);
  ASSERT_EQ(PLATwindowSetFullScreen(0), 1);
  ASSERT_EQ(PLATwindowBorders(&l, &t, &r, &b), 1);
  EXPECT_EQ(t, 24);
  ASSERT_EQ(PLATwindowSetPos(30, 40), 1);
  int x, y;
  ASSERT_EQ(PLATwindowGetPos(&x, &y), 1);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  ASSERT_EQ(PLATwindowShow(1), 1);
  EXPECT_EQ(PLATwindowShown(), 1);
  ASSERT_EQ(PLATwindowSetTitle("\x82\xa0"), 1);
  EXPECT_EQ(PLATwindowTitle(), "\x82\xa0");
  PlatRect area;
  HLsetDesktopSize(1280, 1024);
  ASSERT_EQ(PLATwindowWorkArea(&area), 1);
  // The work area ends 40 above the bottom of the 1024 high desktop.
  EXPECT_EQ(area.bottom, 984);
}
