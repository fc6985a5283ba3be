// Flow escapes on a window record: line breaks, the end-of-message clear,
// pen and window moves and the step waits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/text_fixtures.h"
#include "adv/history.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "input/modeword.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "text/msgflow.h"
#include "text/msgwin.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

// Runs one escape handler as a single interpreter call: the operand stack is emptied, the operands
// are pushed in order and then taken as the argument block. The result flags are cleared first, so
// what a test reads from VM.resultFlags afterwards was set by this run alone.
void Esc(void (*handler)(VMargs*), const std::vector<int32_t>& ops) {
  VM.opTop = 0;
  for (int32_t v : ops) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(static_cast<int>(ops.size()), 0, 0);
  VM.resultFlags = 0;
  handler(&a);
}

// Reads one pixel of surface 60 without its top byte. Rows are stepped by the surface's pitch in
// bytes, and the value is copied out before the unlock because the pointer belongs to the lock.
uint32_t Pixel(int x, int y) {
  const uint8_t* p = DXGLlockSurfNo(60, 1);
  uint32_t v = 0;
  std::memcpy(&v, p + static_cast<size_t>(y) * DXGLsurf(60)->pitch + static_cast<size_t>(x) * 4, 4);
  DXGLlockSurfNo(60, 0);
  return v & 0xFFFFFF;
}

// A 64 x 64 window on surface 60 with its pen origin at (4, 6). The text rectangles, smoothing
// flags and key state are globals, so they are reset on both sides of each test.
class MsgFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    const TextScene scene = TextSceneMake(64, 64, 0);
    task = scene.task, cell = scene.cell, w = scene.win;
    // The end-of-message clears fill with this key, so the pixel checks look for it.
    cell->colourKey = 0x00FF00;
    w->originX = 4, w->originY = 6;
    w->lineHeight = 10;
    LastFace = {};
    SmoothOffNow = SmoothOffSetting = 0;
    MsgTextRects = PageTextRects = {};
    ActionState = {};
  }
  void TearDown() override {
    SmoothOffNow = SmoothOffSetting = 0;
    TextSizeSetting = CurrentStyle = 0;
    MsgTextRects = PageTextRects = {};
    ActionState = {};
    CObjFree(60);
    CObjFree(COBJ_SYSTEM);
    VM.curTask = nullptr;
    DXGLreleaseSurfNo(60);
  }
  // Effect kind 18 doubles the pen units. The tests call that factor f, 2 when smoothed and 1
  // otherwise.
  void Smoothed(bool on) { cell->effectKind = on ? 18 : 0; }
  CObj* task = nullptr;
  CObj* cell = nullptr;
  MsgWinRec* w = nullptr;
};

}  // namespace

// A rectangle whose corners coincide is still a point and jumps to the new pen position, while one
// that has grown keeps its place. Each of the two records holds one of each kind, in opposite
// order.
TEST_F(MsgFlow, NewLineAndTheExtentsRule) {
  for (int f : {1, 2}) {
    Smoothed(f == 2);
    w->lineStartColumn = 3, w->lineStartX = 20, w->column = 9, w->cursorX = 90, w->cursorY = 8, w->line = 1;
    MsgTextRects = TextRects{5, 5, 5, 5, 1, 2, 3, 4};  // first still a point, second grown
    PageTextRects = TextRects{0, 0, 7, 7, 9, 9, 9, 9};
    Esc(escNewLine, {});
    EXPECT_EQ(w->column, 3);
    EXPECT_EQ(w->cursorX, 20);
    EXPECT_EQ(w->line, 2);
    EXPECT_EQ(w->cursorY, 8 + 10 * f);
    // Rectangles are kept without the smoothing factor: for f 2 the pen at (20, 28) gives the
    // point (10, 14).
    const int32_t x = 20 / f, y = (8 + 10 * f) / f;
    EXPECT_EQ(MsgTextRects.left, x);
    EXPECT_EQ(MsgTextRects.bottom, y);
    EXPECT_EQ(MsgTextRects.startX, 1) << "a grown rectangle stays";
    EXPECT_EQ(PageTextRects.right, 7);
    EXPECT_EQ(PageTextRects.startX, x);
    EXPECT_EQ(PageTextRects.endBottom, y);
  }
}

TEST_F(MsgFlow, PenMovesWithAndWithoutTheFaceLine) {
  w->faceSlots[0] = 3;  // faceLineX of slot 0
  w->faceSlots[2] = 2;  // faceLineY of slot 0
  NameIndent = {1, 1};
  Smoothed(true);
  Esc(escMoveFace, {10, 20});
  // The prologue clears the indent outside a replay.
  EXPECT_EQ(w->cursorX, (4 - 3 + 10) * 2);
  EXPECT_EQ(w->cursorY, (6 - 2 + 20) * 2);
  // The smoothed pen (22, 48) is halved for the rectangle.
  EXPECT_EQ(MsgTextRects.left, 11);
  EXPECT_EQ(MsgTextRects.top, 24);
  // The plain move leaves out the face line offsets: (4 + 10) * 2 is 28 and (6 + 20) * 2 is 52.
  Esc(escMove, {10, 20});
  EXPECT_EQ(w->cursorX, 28);
  EXPECT_EQ(w->cursorY, 52);
  EXPECT_EQ(MsgTextRects.left, 14) << "still a point: it follows the pen";
  MsgTextRects.right = 30;
  Esc(escMove, {0, 0});
  EXPECT_EQ(MsgTextRects.left, 14) << "grown: kept";
}

// The window's cell takes the same change as the object, not the same position: the object goes
// from (10, 20, order 5) to (15, 18, order 9), so the cell moves by +5, -2 and +4.
TEST_F(MsgFlow, WindowMovesWithItsObject) {
  CObj* o = CObjAlloc(70);
  o->x = 10, o->y = 20, o->order = 5;
  cell->x = 100, cell->y = 200, cell->order = 50;
  Esc(escMoveWin, {70, 15, 18, 9});
  EXPECT_EQ(o->x, 15);
  EXPECT_EQ(o->y, 18);
  EXPECT_EQ(o->order, 9);
  EXPECT_EQ(cell->x, 105);
  EXPECT_EQ(cell->y, 198);
  EXPECT_EQ(cell->order, 54);
  EXPECT_EQ(cell->changed, 0);
  Esc(escMoveWin, {1400, 1, 1, 1});  // no such object: nothing moves
  EXPECT_EQ(cell->x, 105);
  CObjFree(70);
}

TEST_F(MsgFlow, StepWaits) {
  struct Case {
    void (*handler)(VMargs*);
    int32_t n;
    uint32_t keys;
    int holds;  // runs that hold before the one that goes on
  };
  // Counts of 0 or less go on at once. In the K form key bit 0x20 ends a wait of 10 immediately,
  // 0x10 shortens it to two holds, and without keys the count runs in full.
  const Case cases[] = {
      {escStepWait, 3, 0, 3},     {escStepWait, 0, 0, 0},     {escStepWait, -5, 0, 0},
      {escStepWaitK, 10, 0x20, 0}, {escStepWaitK, 10, 0x10, 2}, {escStepWaitK, 2, 0, 2},
  };
  for (const Case& c : cases) {
    ActionState.current = c.keys;
    // A wait loads its count only when the counter is at 0 or below, so a leftover would change
    // the number of holds.
    task->waitCounter = 0;
    int holds = 0;
    for (;;) {
      Esc(c.handler, {c.n});
      if (!(VM.resultFlags & 0x201)) break;
      EXPECT_EQ(w->waitHeld, 1);
      // Ends the test if a wait does not finish, since the loop has no other limit.
      ASSERT_LT(++holds, 20);
    }
    EXPECT_EQ(holds, c.holds) << "n " << c.n << " keys " << c.keys;
    EXPECT_EQ(task->waitCounter, 0);
  }
  // A counter left above 0 (the pace accumulator of the same task) is used
  // as it stands: the wait starts only at 0 or below.
  task->waitCounter = 20;
  Esc(escStepWait, {5});
  // One run took 16 off the 20. The operand 5 was not loaded.
  EXPECT_EQ(task->waitCounter, 4);
  EXPECT_EQ(VM.resultFlags & 0x201, 0x201u);
}

// The clear covers half the cell's source size times f, from the source corner, and leaves out the
// face plate, which scales by f itself. With f 2 and source (8, 4) the area ends at (56, 44) and
// the plate spans x 12 to 19 and y 10 to 13.
TEST_F(MsgFlow, EndClearsAroundThePlateAndResets) {
  struct Case {
    int f;
    int32_t srcX, srcY;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{2, 0, 0}, Case{1, 8, 4}, Case{2, 8, 4}}) {
    Smoothed(c.f == 2);
    // A fill different from the colour key shows which pixels the clear left alone.
    DXGLfillRect(60, nullptr, 0x123456);
    cell->srcX = c.srcX, cell->srcY = c.srcY, cell->srcW = 48, cell->srcH = 40;
    // Slot 0's plate: x 2, y 3, w 4, h 2.
    w->faceSlots[110 - 70] = 2, w->faceSlots[112 - 70] = 3, w->faceSlots[114 - 70] = 4,
    w->faceSlots[116 - 70] = 2;
    w->defText = TextAttr{7, -1, 1, -1, -1, 0, 0};
    // Every current attribute differs from its default, so the 7 found later must come from
    // defText.
    w->curText = TextAttr{9, 9, 9, 9, 9, 9, 9};
    w->defStyle = 6, w->defLineHeight = 33, w->pageWait = 1;
    w->line = 4, w->column = 4, w->lineStartColumn = 2;
    TextSizeSetting = 15, CurrentStyle = 3, SmoothOffSetting = 0;
    Esc(escEnd, {});
    const int x1 = c.srcX + 48 * c.f / 2, y1 = c.srcY + 40 * c.f / 2;
    const int pl = c.srcX + 2 * c.f, pt = c.srcY + 3 * c.f, pr = c.srcX + 6 * c.f, pb = c.srcY + 5 * c.f;
    EXPECT_EQ(Pixel(c.srcX, c.srcY), 0x00FF00u);
    EXPECT_EQ(Pixel(x1 - 1, y1 - 1), 0x00FF00u);
    EXPECT_EQ(Pixel(pl - 1, pt), 0x00FF00u);
    EXPECT_EQ(Pixel(pr, pb - 1), 0x00FF00u);
    EXPECT_EQ(Pixel(pl, pt), 0x123456u) << "the plate is kept";
    EXPECT_EQ(Pixel(pr - 1, pb - 1), 0x123456u);
    if (x1 < 64) {
      EXPECT_EQ(Pixel(x1, c.srcY), 0x123456u) << "outside the text area";
    }
    EXPECT_EQ(cell->changed, 1);
    EXPECT_EQ(w->cursorX, 4 * c.f);
    EXPECT_EQ(w->cursorY, 6 * c.f);
    EXPECT_EQ(w->lineStartX, 4 * c.f);
    EXPECT_EQ(w->line + w->column + w->lineStartColumn + w->pageWait, 0);
    EXPECT_EQ(w->curText.textColour, 7);
    EXPECT_EQ(w->style, 6);
    EXPECT_EQ(w->lineHeight, 33);
    // The global style follows the text size setting, while the window's own style comes from
    // defStyle.
    EXPECT_EQ(CurrentStyle, 15);
    // The rectangles restart as points at the unscaled origin (4, 6), whichever f is in use.
    EXPECT_EQ(MsgTextRects.left, 4);
    EXPECT_EQ(PageTextRects.endBottom, 6);
    // Reset so that the next case has to set the mark itself.
    cell->changed = 0;
  }
  // \ea clears the plate too; the smoothing flag takes the setting.
  DXGLfillRect(60, nullptr, 0x123456);
  SmoothOffSetting = 1;
  Esc(escEndAll, {});
  EXPECT_EQ(Pixel(10, 9), 0x00FF00u);
  // This corner lies outside the last case's text area, which ended at (56, 44), so this clear
  // reaches further than escEnd's.
  EXPECT_EQ(Pixel(63, 63), 0x00FF00u);
  EXPECT_EQ(SmoothOffNow, 1);
}

// The same escape runs twice in the same task, first as the replay's own task and then with the
// replay assigned to another one. Only the first clears past the plate and text area limits.
TEST_F(MsgFlow, EndInTheReplayTaskClearsTheWholeSurface) {
  cell->srcW = 20, cell->srcH = 20;
  w->faceSlots[110 - 70] = 2, w->faceSlots[112 - 70] = 3, w->faceSlots[114 - 70] = 4,
  w->faceSlots[116 - 70] = 2;
  EngineModeWord |= MODE_REPLAY;
  // The replay has not reached its target page: still the replay task's end.
  ReplayState.target = 3;
  HistoryList.replayOffset = 0;
  for (int32_t task : {COBJ_SYSTEM, COBJ_SYSTEM + 1}) {
    SCOPED_TRACE(task);
    ReplayTask = task;
    DXGLfillRect(60, nullptr, 0x123456);
    Esc(escEnd, {});
    const bool replay = task == COBJ_SYSTEM;
    EXPECT_EQ(Pixel(2, 3), replay ? 0x00FF00u : 0x123456u) << "the plate";
    EXPECT_EQ(Pixel(40, 40), replay ? 0x00FF00u : 0x123456u) << "past the text area";
    EXPECT_EQ(Pixel(8, 8), 0x00FF00u);
  }
  // The fixture's TearDown does not touch the replay state, so it is put back here for the tests
  // that follow.
  ReplayTask = -1;
  ReplayState.target = -1;
  EngineModeWord &= ~MODE_REPLAY;
}
