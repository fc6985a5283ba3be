#include "gfx/render_cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "adv/cursor.h"
#include "gfx/render.h"
#include "input/input.h"
#include "render_fixture.h"
#include "shell/frame.h"

namespace {

constexpr uint32_t kBack = 0xFF204060u;
constexpr uint32_t kSheetKey = 0xFF00FF00u;

// Cursor sheet: kind 0 has two 8x8 frames at x 0 and 8 (colours A and B,
// with a keyed corner pixel); kind 1 one frame at x 16.
class Cursors : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenDisplay());
    DXGLfillRect(SURF_BACK, nullptr, kBack);
    MakePicture(SURF_CURSOR_SHEET, 32, 8, [](int x, int y) {
      if (x % 8 == 0 && y == 0) return kSheetKey;
      return x < 8 ? kA : x < 16 ? kB : kC;
    });
    MakeSolid(SURF_CURSOR_SAVE, 32, 8, 0);
    CursorFrames[0][0] = {3, 0, 0, 0, 8, 8, 0, 0};
    CursorFrames[0][1] = {5, 0, 8, 0, 8, 8, 0, 0};
    CursorFrames[0][2] = {1, -3, 8, 0, 8, 8, 0, 0};
    CursorFrames[1][0] = {2, 0, 16, 0, 8, 8, 4, 4};
    FrameSteps = 1;
  }
  static constexpr uint32_t kA = 0xFFAA0000u, kB = 0xFF00BB00u, kC = 0xFF0000CCu;

  static int Draw(int redrawn, std::vector<CursorReq> list) {
    RENresetDirtyRects();
    return RENdrawCursorList(redrawn, list.data(), static_cast<int>(list.size()));
  }
};

TEST_F(Cursors, FramesAdvanceByLogicStepsAndSkips) {
  struct Case {
    const char* what;
    CursorFrame frame1;
    std::vector<int> frames;  // frame shown at each render
  };
  const Case cases[] = {
      {"durations 3 then 5", {5, 0, 8, 0, 8, 8, 0, 0}, {0, 0, 1, 1, 1, 1, 1, 2}},
      {"a skip of -2 goes back to frame 0", {2, -2, 8, 0, 8, 8, 0, 0}, {0, 0, 1, 1, 0, 0, 0, 1}},
      {"a skip of -1 keeps the frame", {1, -1, 8, 0, 8, 8, 0, 0}, {0, 0, 1, 1, 1, 1, 1, 1}},
      {"a zero duration holds the frame", {0, 0, 8, 0, 8, 8, 0, 0}, {0, 0, 1, 1, 1, 1, 1, 1}},
      {"a skip out of the kind holds the frame", {1, 40, 8, 0, 8, 8, 0, 0}, {0, 0, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CursorAnimState[0] = {};
    CursorFrames[0][1] = c.frame1;
    std::vector<int> seen;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      ASSERT_EQ(Draw(0, {{0, 50, 50}}), 1);
      seen.push_back(CursorAnimState[0].frame);
    }
    EXPECT_EQ(seen, c.frames);
  }
  // A kind that was never filled (all durations 0) draws and never spins.
  CursorKindMap[0] = 5;
  EXPECT_EQ(Draw(0, {{5, 10, 10}}), 1);
}

TEST_F(Cursors, AMovingCursorRestoresWhatWasUnderIt) {
  PxSet(SURF_BACK, 53, 53, 0xFF123456u);
  ASSERT_EQ(Draw(0, {{0, 50, 50}}), 1);
  EXPECT_EQ(PxAt(SURF_BACK, 53, 53), kA);
  EXPECT_EQ(PxAt(SURF_BACK, 50, 50), kBack);  // the sheet's key colour is not drawn
  EXPECT_EQ(CursorPassWord, 1);

  ASSERT_EQ(Draw(0, {{0, 60, 52}}), 1);
  EXPECT_EQ(PxAt(SURF_BACK, 53, 53), 0xFF123456u);
  EXPECT_EQ(PxAt(SURF_BACK, 63, 55), kA);
  // The old place and the new one are both dirty.
  ASSERT_EQ(DirtyRects.count, 2);
  EXPECT_EQ(DirtyRects.rect[0].left, 50);
  EXPECT_EQ(DirtyRects.rect[1].left, 60);

  // After a redraw of the normal objects the save-unders are dropped, not restored.
  DXGLfillRect(SURF_BACK, nullptr, kBack);
  ASSERT_EQ(Draw(1, {{0, 60, 52}}), 1);
  EXPECT_EQ(DirtyRects.count, 1);
  EXPECT_EQ(PxAt(SURF_BACK, 53, 53), kBack);
}

TEST_F(Cursors, SwitchingTheCursorOffAsksForAFullRedraw) {
  ASSERT_EQ(Draw(0, {{1, 50, 50}}), 1);
  EXPECT_EQ(PxAt(SURF_BACK, 47, 47), kC);  // hot spot 4, 4
  FullRedraw = 0;
  EXPECT_EQ(Draw(0, {}), 0);
  EXPECT_EQ(FullRedraw, 1);
  EXPECT_EQ(CursorPassWord, 0);
  EXPECT_EQ(PxAt(SURF_BACK, 47, 47), kBack);
  FullRedraw = 0;
  EXPECT_EQ(Draw(0, {}), 0);
  EXPECT_EQ(FullRedraw, 0);
}

TEST_F(Cursors, KindsWithoutASaveUnderAndRepeatedKindsAreRefused) {
  CursorFrames[9][0] = {2, 0, 16, 0, 8, 8, 0, 0};
  EXPECT_EQ(Draw(0, {{9, 50, 50}, {-1, 50, 50}, {16, 50, 50}}), 0);
  EXPECT_EQ(PxAt(SURF_BACK, 53, 53), kBack);

  // Two cursors of one kind would share one save-under: the first is drawn.
  ASSERT_EQ(Draw(0, {{0, 20, 20}, {0, 100, 100}}), 1);
  EXPECT_EQ(PxAt(SURF_BACK, 23, 23), kA);
  EXPECT_EQ(PxAt(SURF_BACK, 103, 103), kBack);
  ASSERT_EQ(Draw(0, {}), 0);
  EXPECT_EQ(PxAt(SURF_BACK, 23, 23), kBack);
}

TEST_F(Cursors, WithoutTheSheetsNoCursorIsDrawn) {
  DXGLreleaseSurfNo(SURF_CURSOR_SAVE);
  EXPECT_EQ(Draw(0, {{0, 50, 50}}), 0);
  EXPECT_EQ(PxAt(SURF_BACK, 53, 53), kBack);
}

}  // namespace

// The pass's mouse cursor comes from the cursor module: drawn at the mouse
// while the mouse mode wants it, and gone (with a full redraw) once it
// does not.
TEST_F(Cursors, MouseCursorOfTheCursorModuleIsDrawnAtTheMouse) {
  RENsetMouseCursor(CursorCollect);
  CursorReset();
  CursorKindMap[0] = 1;
  ActionState.mouseX = 100;
  ActionState.mouseY = 90;
  MouseShown = 1;
  RENresetDirtyRects();
  ASSERT_EQ(RENdrawCursors(0), 1);
  EXPECT_EQ(PxAt(SURF_BACK, 100, 90), kC);  // kind 1 has its hot spot at (4, 4)
  EXPECT_EQ(PxAt(SURF_BACK, 103, 93), kC);
  EXPECT_EQ(PxAt(SURF_BACK, 95, 87), kBack);
  MouseShown = 0;
  FullRedraw = 0;
  RENresetDirtyRects();
  EXPECT_EQ(RENdrawCursors(0), 0);
  EXPECT_EQ(PxAt(SURF_BACK, 100, 90), kBack);  // the save-under is put back
  EXPECT_EQ(FullRedraw, 1);
  RENsetMouseCursor(nullptr);
}
