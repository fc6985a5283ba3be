#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/display.h"
#include "script/vm.h"
#include "shell/frame.h"
#include "shell/loop.h"

namespace {

std::vector<std::string> gLog;
uint32_t gButtonResult = 0;
// Steps count from 1, because gSteps is raised before the comparison; -1 therefore matches no
// step.
int gRedrawAtStep = -1;  // raise RedrawRequest during this step's scheduler run
int gQuitAtStep = -1;    // set variable 10 during this step's scheduler run
int gSteps = 0;
int gNormalRedraw = 0;
int gOverlays = 0;

void Log(const char* what) { gLog.emplace_back(what); }

// The lambdas capture nothing and work through the globals above. Those that do not log, such as
// moviePoll and drawCursors, never show up in an expected call list.
void InstallRecorders() {
  GameFrameCalls.imeUpdate = [] { Log("ime"); };
  GameFrameCalls.inputPoll = [] { Log("poll"); };
  GameFrameCalls.clearLatches = [](int, int, int, int) {
    Log("latches");
    return 0;
  };
  GameFrameCalls.resetDisplay = [] {
    Log("reset");
    return 1;
  };
  GameFrameCalls.loaderStep = [] { Log("loader"); };
  GameFrameCalls.buttonUiFrame = [] {
    Log("buttons");
    return gButtonResult;
  };
  GameFrameCalls.runTasks = [] {
    Log("tasks");
    ++gSteps;
    if (gSteps == gRedrawAtStep) RedrawRequest = 1;
    if (gSteps == gQuitAtStep) VMvarSet(10, 1);
    return 0;
  };
  GameFrameCalls.uiFrameStep = [] { Log("ui"); };
  GameFrameCalls.chipUpdateAll = [] { Log("chips"); };
  GameFrameCalls.standDraw = [](int, int) { Log("stand"); };
  GameFrameCalls.destroyWindow = [] { Log("destroy"); };
  GameFrameCalls.buildDrawList = [] { Log("build"); };
  GameFrameCalls.sortDrawList = [] { Log("sort"); };
  GameFrameCalls.moviePoll = [] { return 0; };
  GameFrameCalls.redrawIfNeeded = [] { return gNormalRedraw; };
  GameFrameCalls.resetDirtyRects = [] {};
  GameFrameCalls.drawOverlays = [](uint32_t) { return gOverlays; };
  GameFrameCalls.drawCursors = [](uint32_t) { return 0; };
  GameFrameCalls.clearChanged = [] {};
  // A null rectangle list stands for the whole screen, which is how the log tells the two kinds of
  // present apart.
  GameFrameCalls.present = [](int, const ScreenRect* rects, int) {
    Log(rects ? "present-rects" : "present-all");
    return 1;
  };
  GameFrameCalls.dirtyRects = [](const ScreenRect** rects) {
    // Static, because the caller keeps using the pointer after the lambda has returned.
    static const ScreenRect r{10, 10, 20, 20};
    *rects = &r;
    return 1;
  };
}

int Count(const char* what) {
  int n = 0;
  for (const std::string& s : gLog) n += s == what;
  return n;
}

class Frame : public ::testing::Test {
 protected:
  // Equal AppActive and PrevAppActive with SettleTrigger at 0 keep the long settling run out of a
  // test that does not ask for it.
  void SetUp() override {
    InstallRecorders();
    EngineActive = 1;
    SettleTrigger = 0;
    AppActive = PrevAppActive = 1;
  }
};

}  // namespace

TEST_F(Frame, OneStepRunsTheCallsInOrderThenRenders) {
  GameFrame(1);
  std::vector<std::string> expected = {"ime", "poll", "loader", "buttons", "tasks", "ui", "chips", "stand", "build", "sort"};
  EXPECT_EQ(gLog, expected);  // nothing drawn: nothing presented
  EXPECT_EQ(StepsLastFrame, 1);
  EXPECT_EQ(Presented, 1);
}

// 62 settling steps, each with a latch clear, and the one ordinary step make 63 polls and task
// runs, yet the picture is built just once.
TEST_F(Frame, FirstFrameSettlesFor63StepsWhateverItsCount) {
  SettleTrigger = 1;
  GameFrame(1);
  EXPECT_EQ(Count("poll"), 63);
  EXPECT_EQ(Count("tasks"), 63);
  EXPECT_EQ(Count("latches"), 62);
  EXPECT_EQ(Count("build"), 1);
  gLog.clear();
  // SettleTrigger is not reset here, so the count of 2 also shows that the first frame used it up.
  GameFrame(2);  // the next frames run their normal counts
  EXPECT_EQ(Count("tasks"), 2);
  EXPECT_EQ(Count("latches"), 0);
}

TEST_F(Frame, ReactivationSettlesToo) {
  PrevAppActive = 0;
  GameFrame(1);
  EXPECT_EQ(Count("tasks"), 63);
}

// Variable 10 is looked at before a step: step 1 sets it and finishes, then step 2 finds it and
// destroys the window instead of running.
TEST_F(Frame, QuitRequestEndsBeforeTheNextStepWithoutRendering) {
  gQuitAtStep = 1;
  GameFrame(3);
  EXPECT_EQ(Count("tasks"), 1);  // the step that set it completes
  EXPECT_EQ(Count("destroy"), 1);
  EXPECT_EQ(Count("build"), 0);
  EXPECT_EQ(WindowClosing, 1);
}

TEST_F(Frame, QuitValueTwoDoesNotQuit) {
  VMvarSet(10, 2);
  GameFrame(2);
  EXPECT_EQ(Count("destroy"), 0);
  EXPECT_EQ(Count("tasks"), 2);
}

// Of three steps asked for, the third is dropped, but the frame still renders and clears the
// request.
TEST_F(Frame, RedrawRequestEndsTheSteps) {
  gRedrawAtStep = 2;
  GameFrame(3);
  EXPECT_EQ(Count("tasks"), 2);
  EXPECT_EQ(Count("build"), 1);
  EXPECT_EQ(RedrawRequest, 0);
}

// Any gSteps trigger would stay idle here, since runTasks is among the skipped calls.
TEST_F(Frame, HeldButtonLayerSkipsTheFourCallsButCountsTheStep) {
  gButtonResult = 1;
  GameFrame(2);
  EXPECT_EQ(Count("poll"), 2);
  EXPECT_EQ(Count("tasks") + Count("ui") + Count("chips") + Count("stand"), 0);
  EXPECT_EQ(StepsLastFrame, 2);
}

TEST_F(Frame, ZeroStepsStillRendersAndInactiveEngineDoesNothing) {
  GameFrame(0);
  EXPECT_EQ(Count("tasks"), 0);
  EXPECT_EQ(Count("build"), 1);
  gLog.clear();
  EngineActive = 0;
  GameFrame(2);
  EXPECT_EQ(Count("poll"), 0);
  EXPECT_EQ(Count("build"), 0);
}

// Zero steps leave only the rendering half. A normal redraw presents everything even when overlays
// were drawn too; overlays alone present just the dirty rectangles.
TEST_F(Frame, PresentChoice) {
  struct Case {
    int normal, overlays;
    const char* present;  // null: nothing presented
  } cases[] = {{1, 0, "present-all"}, {0, 1, "present-rects"}, {1, 1, "present-all"}, {0, 0, nullptr}};
  for (const Case& c : cases) {
    gLog.clear();
    gNormalRedraw = c.normal;
    gOverlays = c.overlays;
    GameFrame(0);
    EXPECT_EQ(Count("present-all") + Count("present-rects"), c.present ? 1 : 0);
    // Count builds on a string comparison, so it must not be given the null of the last case.
    if (c.present) {
      EXPECT_EQ(Count(c.present), 1);
    }
  }
}

TEST_F(Frame, LostDisplayIsRebuiltAtTheNextStep) {
  DisplayLost = 1;
  GameFrame(1);
  EXPECT_EQ(Count("reset"), 1);
  EXPECT_EQ(DisplayLost, 0);
  EXPECT_EQ(FullRedraw, 0);  // set for the render, cleared after it
}
