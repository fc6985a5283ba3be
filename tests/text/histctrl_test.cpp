// The backlog window's controls: set-up, showing, the bars laid out from
// the scroll registers and the requests of the per-step update.
#include "text/histctrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "adv/gblsave.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "sound/voice.h"
#include "text/msgwin.h"

namespace {

void Hist(const std::vector<int32_t>& ops) {
  VM.opTop = 0;
  for (int32_t v : ops) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(static_cast<int>(ops.size()), 0, 0);
  cmdHistoryCtrl(&a);
}

constexpr int kStatus = 300;
constexpr uint32_t kA2 = 1u << 2, kA3 = 1u << 3, kA4 = 1u << 4;

// Buttons of 30 x 10 cells (0-4 one per state) on surface 53; the track
// cell (700, 100, 20 x 300) and the bar's (730, 100, 10 x 300) on surface 51.
class HistCtrl : public ::testing::Test {
 protected:
  void SetUp() override {
    DXGLcreateSurfNo(51, 8, 8, 0);
    DXGLcreateSurfNo(52, 20, 300, 0);
    DXGLcreateSurfNo(53, 30, 50, 0);
    const CellRect track[2] = {{700, 100, 20, 300, 0, 0}, {730, 100, 10, 300, 0, 0}};
    DXGLsetCells(51, track, 2, 1);
    CellRect states[5];
    for (int i = 0; i < 5; ++i) states[i] = {0, 10 * i, 30, 10, 0, 0};
    DXGLsetCells(53, states, 5, 1);
    const int32_t at[6][2] = {{0, 0}, {0, 0}, {760, 20}, {600, 20}, {700, 60}, {700, 420}};
    Hist({0, kStatus});
    for (int k = 0; k < 6; ++k) {
      CObj* o = CObjAlloc(90 + k);
      o->source = k < 2 ? 52 : 53;
      o->x = at[k][0], o->y = at[k][1];
      // The track is hit-tested with its own cell swapped in, at that cell's place.
      const int32_t flags = k == 0 ? 0xB11 : k == 1 ? 0x11 : 0x131;
      Hist({1, kStatus, k, flags, 90 + k, 53, k < 2 ? -1 : 0, k < 2 ? 51 : -1, k == 0 ? 0 : -1, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 0, 0});
    }
    GlobalVars[180] = 10, GlobalVars[181] = 4, GlobalVars[182] = 2, GlobalVars[183] = 5;
    GlobalVars[196] = -1, GlobalVars[197] = 0;
    GlobalVars[kStatus] = 0;
    ActionState = {};
    Hist({15, kStatus});
  }
  void TearDown() override {
    for (int k = 0; k < 6; ++k) CObjFree(90 + k);
    for (int s : {51, 52, 53}) DXGLreleaseSurfNo(s);
    ActionState = {};
  }
  // One update with the mouse at (x, y) and the action words given.
  uint32_t Step(int32_t x, int32_t y, uint32_t pressed, uint32_t repeat = 0, uint32_t current = 0) {
    ActionState.mouseX = x, ActionState.mouseY = y;
    ActionState.pressed = pressed, ActionState.repeat = repeat, ActionState.current = current;
    GlobalVars[kStatus] &= 0xFFFF;
    Hist({64, kStatus});
    return static_cast<uint32_t>(GlobalVars[kStatus]) & 0xFFFF0000u;
  }
  static int32_t Cell(int k) { return CObjGet(90 + k)->srcY / 10; }
};

}  // namespace

TEST_F(HistCtrl, SetUpLaysTheBarsOutAndShowHideFollowFlagFour) {
  EXPECT_EQ(static_cast<uint32_t>(GlobalVars[kStatus]), 0x80000001u);
  const CObj* thumb = CObjGet(90);
  EXPECT_EQ(thumb->x, 700);
  EXPECT_EQ(thumb->y, 100 + 4 * 300 / 10);
  EXPECT_EQ(thumb->srcW, 20);
  EXPECT_EQ(thumb->srcH, 30);
  const CObj* bar = CObjGet(91);
  EXPECT_EQ(bar->x, 730);
  EXPECT_EQ(bar->y, 100 + 2 * 30);
  EXPECT_EQ(bar->srcH, 4 * 30);
  // The buttons took their surface and base cell.
  EXPECT_EQ(CObjGet(92)->source, 53);
  EXPECT_EQ(CObjGet(92)->srcW, 30);
  EXPECT_EQ(Cell(2), 0);

  Hist({16, kStatus});
  EXPECT_EQ(static_cast<uint32_t>(GlobalVars[kStatus]), 0x80000003u);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(CObjGet(90 + k)->shown, 1) << k;
  Hist({32, kStatus});
  EXPECT_EQ(static_cast<uint32_t>(GlobalVars[kStatus]), 0x80000001u);
  EXPECT_EQ(CObjGet(93)->shown, 0);
  Hist({48, kStatus});
  EXPECT_EQ(static_cast<uint32_t>(GlobalVars[kStatus]), 0x80000000u);
  // Other sub-codes keep the low bits only.
  GlobalVars[kStatus] = 0x40030003;
  Hist({7, kStatus});
  EXPECT_EQ(GlobalVars[kStatus], 3);
  Hist({128, kStatus, 12, -8, 99});
  EXPECT_EQ(ReplayTextOffset.x, 12);
  EXPECT_EQ(ReplayTextOffset.y, -8);
  // A slot out of range reads none of its values; a status below 1 is not written.
  GlobalVars[0] = 77;
  Hist({1, 0, 16, 5, 5});
  EXPECT_EQ(GlobalVars[0], 77);
  Hist({0, kStatus});
  EXPECT_EQ(GlobalVars[kStatus], 0);
  EXPECT_EQ(HistoryCtrlSlots[2][1], 0);
}

TEST_F(HistCtrl, StepRequestsAndTheRow) {
  struct Case {
    const char* what;
    int32_t rows, row;
    int32_t x, y;
    uint32_t pressed, repeat, current;
    uint32_t want;
    int32_t rowAfter;
  } cases[] = {
      {"close wins over down", 10, 4, 765, 25, kA4, kA3, 0, HIST_REQ_CLOSE, 4},
      {"action 5 closes anywhere", 10, 4, 10, 10, 1u << 5, 0, 0, HIST_REQ_CLOSE, 4},
      {"up under the mouse", 10, 4, 705, 65, 0, kA4, 0, HIST_REQ_SCROLL, 3},
      {"up off at row 0", 10, 0, 705, 65, 0, kA4 | kA2, 0, 0, 0},
      {"up by its key", 10, 4, 10, 10, 0, kA2, 0, HIST_REQ_SCROLL, 3},
      {"down under the mouse", 10, 4, 705, 425, 0, kA4, 0, HIST_REQ_SCROLL, 5},
      {"down off at the last row", 10, 9, 705, 425, 0, kA4 | kA3, 0, 0, 9},
      {"drag on the track", 10, 4, 710, 100 + 7 * 30 + 3, 0, 0, kA4, HIST_REQ_SCROLL, 7},
      {"drag on the present row", 10, 4, 710, 100 + 4 * 30, 0, 0, kA4, 0, 4},
      {"no voice without a voice slot", 10, 4, 10, 10, kA4, 0, 0, 0, 4},
  };
  for (const Case& c : cases) {
    GlobalVars[180] = c.rows, GlobalVars[181] = c.row;
    EXPECT_EQ(Step(c.x, c.y, c.pressed, c.repeat, c.current), c.want) << c.what;
    EXPECT_EQ(GlobalVars[181], c.rowAfter) << c.what;
    Step(0, 0, 0);  // the mouse away again
  }
  // At the thumb's own place the swapped track hangs below the track: a
  // drag below its last row takes the last row.
  HistoryCtrlSlots[0][0] &= ~0x800;
  GlobalVars[180] = 10, GlobalVars[181] = 4;
  EXPECT_EQ(Step(710, 450, 0, 0, kA4), HIST_REQ_SCROLL);
  EXPECT_EQ(GlobalVars[181], 9);
  // The thumb follows the new row at the next update.
  Step(0, 0, 0);
  EXPECT_EQ(CObjGet(90)->y, 100 + 9 * 30);
}

TEST_F(HistCtrl, ButtonStatesShowAsCells) {
  GlobalVars[181] = 0;
  Step(0, 0, 0);
  EXPECT_EQ(Cell(4), 0);  // up disabled
  EXPECT_EQ(Cell(5), 1);  // down normal
  EXPECT_EQ(Cell(2), 1);  // close normal
  Step(705, 425, 0);
  EXPECT_EQ(Cell(5), 2);  // hovered
  GlobalVars[181] = 9;
  Step(705, 425, 0);
  EXPECT_EQ(Cell(5), 0);  // disabled at the last row, even under the mouse
}

TEST_F(HistCtrl, VoiceButtonAndItsBlockingControls) {
  voiceFlag[3] = 41;
  GblFlagSet(41);
  GlobalVars[196] = 0, GlobalVars[197] = 3;
  // Enabled and not playing: a click off every blocking control asks for it.
  EXPECT_EQ(Step(10, 10, kA4), HIST_REQ_VOICE);
  EXPECT_EQ(Cell(3), 1);
  // The up button blocks while the mouse is over it.
  HistoryCtrlSlots[HIST_UP][0] |= 0x1000;
  GlobalVars[181] = 0;  // up disabled, but still hit-tested
  EXPECT_EQ(Step(705, 65, kA4), 0u);
  EXPECT_EQ(Step(10, 10, kA4), HIST_REQ_VOICE);
  // Voices of the character off, or no such slot: disabled.
  GblFlagClear(41);
  EXPECT_EQ(Step(10, 10, kA4), 0u);
  EXPECT_EQ(Cell(3), 0);
  GblFlagSet(41);
  GlobalVars[196] = 4;
  EXPECT_EQ(Step(10, 10, kA4), 0u);
}

TEST_F(HistCtrl, StatusKeepsItsLowBitsAndGetsOnlyThisStepsRequests) {
  GlobalVars[kStatus] = 0x40010003;
  ActionState = {};
  Hist({64, kStatus});
  EXPECT_EQ(GlobalVars[kStatus], 3);
  ActionState.pressed = 1u << 5;
  Hist({64, kStatus});
  EXPECT_EQ(static_cast<uint32_t>(GlobalVars[kStatus]), 0x10003u);
}
