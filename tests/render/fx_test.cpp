/*
 * Tests the script commands around drawing objects: effect records, work registers and task
 * locals, timed source changes, message placement, screen-wide commands, the pixel hit test and
 * direct drawing. Most tests make an object with Made, run a command and look at the object, at
 * GlobalVars or at the returned flags. A command that holds the script returns 0x201, and 0 lets
 * it pass. Bad object numbers, indices and variables must change nothing.
 */
#include "gfx/cmd_fx.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gfx/blit/cext.h"
#include "gfx/cmd_cobj.h"
#include "render_fixture.h"
#include "gfx/display.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "script/vm.h"
#include "shell/frame.h"
#include "text/text.h"

namespace {

// Clears changed after creation, so that a later 1 comes from the command under test.
CObj* Made(int32_t n) {
  RunCmd(cmdCMake, {n, 10});
  CObj* o = CObjGet(n);
  o->changed = 0;
  return o;
}

TEST(EffectCommands, ExtDrawBindsAndFreesARecord) {
  CObj* o = Made(5);
  // The object stores the kind plus 1, leaving 0 for no effect: kind 3 is kept as 4.
  RunCmd(cmdCExtDraw, {5, 3});
  ASSERT_NE(o->effectHandle, 0);
  EXPECT_EQ(o->effectKind, 4);
  EXPECT_EQ(o->changed, 1);
  EXPECT_EQ(CExtInUse(o->effectHandle), 1);
  const int32_t h = o->effectHandle;

  // Binding again keeps the record the object owns; no kind means kind 0.
  RunCmd(cmdCExtDraw, {5});
  EXPECT_EQ(o->effectHandle, h);
  EXPECT_EQ(o->effectKind, 1);

  o->changed = 0;
  RunCmd(cmdCExtDraw, {5, -1});
  EXPECT_EQ(o->effectHandle, 0);
  EXPECT_EQ(o->effectKind, 0);
  EXPECT_EQ(o->changed, 1);
  EXPECT_EQ(CExtInUse(h), 0);

  // Missing and out-of-range objects get no record.
  for (int32_t n : {6, -2, 1500, 1501, 99999}) RunCmd(cmdCExtDraw, {n, 2});
  EXPECT_EQ(CObjGet(6), nullptr);
}

TEST(EffectCommands, ExtDrawOnAMissingObjectPurgesOrphanedRecords) {
  Made(5);
  Made(6);
  RunCmd(cmdCExtDraw, {5, 0});
  RunCmd(cmdCExtDraw, {6, 0});
  const int32_t h5 = CObjGet(5)->effectHandle, h6 = CObjGet(6)->effectHandle;
  CObjFree(5);
  EXPECT_EQ(CExtInUse(h5), 1);
  // Freeing an object leaves its record in use. The command run on missing object 7 sweeps such
  // records, while object 6 still exists and keeps its own.
  RunCmd(cmdCExtDraw, {7, -1});
  EXPECT_EQ(CExtInUse(h5), 0);
  EXPECT_EQ(CExtInUse(h6), 1);
}

TEST(EffectCommands, ExtPrmChangesAndReadsValues) {
  CObj* o = Made(5);
  RunCmd(cmdCExtDraw, {5, 1});
  CExtRec* r = CExtGet(o->effectHandle);
  ASSERT_NE(r, nullptr);
  // The cases build on each other, so their order matters: value 0 becomes 40, then 40 + 2 = 42 by
  // op 16, then 42 / 7 = 6 by op 19. Index 18 is the last one a record has.
  struct Case {
    int32_t index, value, op, want;
  } cases[] = {{0, 40, 0, 40}, {0, 2, 16, 42}, {0, 7, 19, 6}, {18, 0xF0, 0, 0xF0}, {18, 0x30, 2, 0xC0}};
  for (const Case& c : cases) {
    o->changed = 0;
    RunCmd(cmdCExtPrm, {5, c.index, c.value, c.op});
    EXPECT_EQ(r->values[c.index], c.want) << c.index << " op " << c.op;
    EXPECT_EQ(o->changed, 1);
  }
  RunCmd(cmdCExtPrm, {5, 0, 0});  // no op: set
  EXPECT_EQ(r->values[0], 0);

  r->values[3] = 77;
  o->changed = 0;
  // Op 255 reads instead: the third argument is now the variable that receives the value, and the
  // object is not marked as changed.
  RunCmd(cmdCExtPrm, {5, 3, 120, 255});
  EXPECT_EQ(GlobalVars[120], 77);
  EXPECT_EQ(o->changed, 0);

  // Indices past the record, variables past the bank and missing objects
  // write nothing.
  o->changed = 0;
  RunCmd(cmdCExtPrm, {5, 19, 5, 0});
  RunCmd(cmdCExtPrm, {5, -1, 5, 0});
  EXPECT_EQ(o->changed, 0);
  RunCmd(cmdCExtPrm, {5, 19, 121, 255});
  RunCmd(cmdCExtPrm, {5, 3, 5000, 255});
  RunCmd(cmdCExtPrm, {6, 3, 121, 255});
  RunCmd(cmdCExtPrm, {1500, 3, 121, 255});
  EXPECT_EQ(GlobalVars[121], 0);

  // An object without a record changes nothing.
  CObj* p = Made(6);
  RunCmd(cmdCExtPrm, {6, 0, 5, 0});
  EXPECT_EQ(p->changed, 0);
}

TEST(WorkCommands, RegistersAndLocalsByOperation) {
  CObj* o = Made(7);
  // Op 19 divides toward zero and 20 gives the remainder. Op 35 divides as unsigned: -8 is
  // 0xFFFFFFF8, and half of that is 0x7FFFFFFC. Dividing by 0 gives 0, and INT32_MIN by -1 gives
  // INT32_MIN with remainder 0; plain signed division in C++ leaves both cases undefined.
  struct Case {
    int32_t start, value, op, want;
  } cases[] = {{23, 7, 20, 2},        {23, 7, 19, 3},           {-23, 7, 19, -3},       {-8, 2, 35, 0x7FFFFFFC},
               {6, 3, 1, 7},          {7, 2, 2, 5},             {5, 1, 4, 4},           {5, 3, 17, 2},
               {5, 3, 34, 15},        {5, 0, 19, 0},            {INT32_MIN, -1, 19, INT32_MIN},
               {INT32_MIN, -1, 20, 0}, {5, 0, 35, 0}};
  for (const Case& c : cases) {
    o->work[1] = c.start;
    RunCmd(cmdCWrk, {7, 1, c.value, c.op});
    EXPECT_EQ(o->work[1], c.want) << c.start << " op " << c.op;
    // Locals lie in one flat array, VM_LOCALS to an entry, and 63 is the last index accepted. The
    // same table must hold for registers and locals.
    TaskLocalVars[7 * VM_LOCALS + 63] = c.start;
    RunCmd(cmdCLWrk, {7, 63, c.value, c.op});
    EXPECT_EQ(TaskLocalVars[7 * VM_LOCALS + 63], c.want) << c.start << " op " << c.op;
  }

  o->work[0] = 23;
  // Op 99 copies the register out to the variable named by the value and leaves the register
  // alone.
  RunCmd(cmdCWrk, {7, 0, 100, 99});
  EXPECT_EQ(GlobalVars[100], 23);
  EXPECT_EQ(o->work[0], 23);
  RunCmd(cmdCWrk, {7, 0, -1, 99});
  RunCmd(cmdCWrk, {7, 0, 5000, 99});

  // A negative object is the running task's own entry.
  VM.curTaskIndex = 7;
  o->work[2] = 1;
  RunCmd(cmdCWrk, {-1, 2, 5, 16});
  EXPECT_EQ(o->work[2], 6);

  // Registers and locals past the ends, and missing entries, are left alone.
  const std::vector<int32_t> before(o->work, o->work + 4);
  for (int32_t reg : {-1, 4}) RunCmd(cmdCWrk, {7, reg, 9, 0});
  for (int32_t n : {8, 1501, 99999}) RunCmd(cmdCWrk, {n, 0, 9, 0});
  EXPECT_EQ(std::vector<int32_t>(o->work, o->work + 4), before);
  // Index 64 must not spill over into entry 8, whose first local is checked below.
  RunCmd(cmdCLWrk, {7, 64, 9, 0});
  RunCmd(cmdCLWrk, {8, 0, 9, 0});
  EXPECT_EQ(TaskLocalVars[8 * VM_LOCALS], 0);
  EXPECT_EQ(TaskLocalVars[8 * VM_LOCALS + 0], 0);
}

TEST(TimedCommands, SourceChangeHoldsForTheWaitSteps) {
  CObj* o = Made(5);
  o->srcX = o->srcY = 0, o->srcW = 10, o->srcH = 10;
  // Wait 3: applied at once, held in this step and two more, passed in the fourth.
  std::vector<uint32_t> flags;
  // The same command is issued once per step, and the count has to survive on the object from call
  // to call.
  for (int step = 0; step < 4; ++step) flags.push_back(RunCmd(cmdCSrcA, {5, 3, 4, 5, 6, 7}));
  EXPECT_EQ(flags, (std::vector<uint32_t>{0x201, 0x201, 0x201, 0}));
  EXPECT_EQ((std::vector<int32_t>{o->srcX, o->srcY, o->srcW, o->srcH}), (std::vector<int32_t>{4, 5, 6, 7}));
  EXPECT_EQ(o->waitCounter, 0);

  EXPECT_EQ(RunCmd(cmdCSrcA, {5, 0, 8, 9}), 0u);
  EXPECT_EQ((std::vector<int32_t>{o->srcX, o->srcY, o->srcW, o->srcH}), (std::vector<int32_t>{8, 9, 6, 7}));

  // A negative wait only clears the counter.
  o->waitCounter = 32;
  EXPECT_EQ(RunCmd(cmdCSrcA, {5, -1, 1, 1, 1, 1}), 0u);
  EXPECT_EQ(o->waitCounter, 0);
  EXPECT_EQ(o->srcX, 8);

  // Keep markers leave their fields; only width, height and anchor change.
  o->changed = 0;
  EXPECT_EQ(RunCmd(cmdCSrcAC, {5, 0, CMD_KEEP, CMD_KEEP, 30, 40, 2, 3}), 0u);
  EXPECT_EQ((std::vector<int32_t>{o->srcX, o->srcY, o->srcW, o->srcH, o->anchorX, o->anchorY}),
            (std::vector<int32_t>{8, 9, 30, 40, 2, 3}));
  EXPECT_EQ(o->changed, 1);
  EXPECT_EQ(RunCmd(cmdCSrcAC, {5, 1, 0, 0, 30, 40, 2, 3}), 0x201u);
  EXPECT_EQ(RunCmd(cmdCSrcAC, {5, 1, 0, 0, 30, 40, 2, 3}), 0u);

  // A negative cell wait is no wait; missing objects hold nothing.
  EXPECT_EQ(RunCmd(cmdCCellA, {5, 0, -4}), 0u);
  // The wait is the last argument here, after the cell, not the second as in the two commands
  // above.
  EXPECT_EQ(RunCmd(cmdCCellA, {5, 0, 2}), 0x201u);
  for (int32_t n : {6, -1, 1500, 1501}) {
    EXPECT_EQ(RunCmd(cmdCSrcA, {n, 3, 1, 1, 1, 1}), 0u);
    EXPECT_EQ(RunCmd(cmdCSrcAC, {n, 3, 1, 1, 1, 1, 1, 1}), 0u);
    EXPECT_EQ(RunCmd(cmdCCellA, {n, 0, 3}), 0u);
  }
}

TEST(MessageAndScreenCommands, AdjMsgDoublesBySmoothing) {
  // The first row has smoothing on: offsets from the given point double, 100 + (110 - 100) * 2 =
  // 120 and 50 + (60 - 50) * 2 = 70. With it off the position stays. The size doubles both times.
  const struct {
    int32_t smoothOff;
    std::vector<int32_t> want;
  } cases[] = {{0, {120, 70, 80, 40}}, {1, {110, 60, 80, 40}}};
  for (const auto& c : cases) {
    CObj* o = Made(5);
    o->srcX = 110, o->srcY = 60, o->srcW = 40, o->srcH = 20;
    SmoothOffSetting = c.smoothOff;
    RunCmd(cmdCAdjMsg, {5, 100, 50});
    EXPECT_EQ((std::vector<int32_t>{o->srcX, o->srcY, o->srcW, o->srcH}), c.want) << c.smoothOff;
    EXPECT_EQ(o->changed, 0);
  }
  for (int32_t n : {6, -1, 1500}) RunCmd(cmdCAdjMsg, {n, 1, 1});
  EXPECT_EQ(CObjGet(6), nullptr);
}

TEST(MessageAndScreenCommands, DispOffHidesEverythingAndBlanksTheBackBuffer) {
  ASSERT_TRUE(OpenDisplay());
  // The fill is nonzero, so the zeros found later at two opposite corners come from the blanking.
  DXGLfillRect(1001, nullptr, 0xFF123456u);
  CObj* a = Made(3);
  CObj* b = Made(1499);
  a->shown = b->shown = 1;
  RunCmd(cmdDispOff, {});
  EXPECT_EQ(a->shown + b->shown, 0);
  EXPECT_EQ(a->changed + b->changed, 2);
  EXPECT_EQ(PxAt(1001, 0, 0), 0u);
  EXPECT_EQ(PxAt(1001, 799, 599), 0u);

  RunCmd(cmdScreenPos, {12, -7});
  EXPECT_EQ(ScreenOffset.dx, 12);
  EXPECT_EQ(ScreenOffset.dy, -7);
  RunCmd(cmdScreenClip, {1, 2, 3, 4});
  RunCmd(cmdScreenPos, {});
  EXPECT_EQ(ScreenOffset.dx, 0);
  EXPECT_EQ(ScreenOffset.dy, 0);
}

TEST(HitTest, PixelUnderTheMouseByScaleAlphaAndKey) {
  MakeSolid(20, 4, 4, 0xFF000000u);
  PxSet(20, 1, 2, 0xFF00AA11u);
  PxSet(20, 3, 3, 0x00000077u);
  CObj* o = Made(5);
  // At scale 2 the 4 x 4 source covers x 100 to 107 and y 50 to 57. The mouse at (102, 54) hits
  // source pixel (2 / 2, 4 / 2) = (1, 2), and (107, 57) hits the transparent one at (3, 3).
  o->drawMode = 0, o->source = 20, o->srcW = 4, o->srcH = 4, o->x = 100, o->y = 50, o->scaleX = o->scaleY = 2.0f;
  const auto at = [](int32_t mx, int32_t my) {
    ActionState.mouseX = mx, ActionState.mouseY = my;
    return CHitPixel(5);
  };
  // Two screen pixels per source pixel.
  EXPECT_EQ(at(102, 54), 0xFF00AA11u);
  EXPECT_EQ(at(103, 55), 0xFF00AA11u);
  EXPECT_EQ(at(104, 54), 0xFF000000u);
  // Outside the drawn 8 x 8 rectangle and off the screen.
  for (auto [mx, my] : {std::pair{99, 54}, {108, 54}, {102, 58}, {102, 49}, {-1, 0}, {800, 54}}) EXPECT_EQ(at(mx, my), 0u);
  // Transparent pixel: 0 unless the source alpha is ignored.
  EXPECT_EQ(at(107, 57), 0u);
  // Bit 0x2 of drawMode makes the test ignore source alpha, so 0x77 comes through until the colour
  // key matches it.
  o->drawMode |= 0x2;
  EXPECT_EQ(at(107, 57), 0x77u);
  o->colourKey = 0x77;
  EXPECT_EQ(at(107, 57), 0u);
  // A source rectangle past the surface, a missing surface or object: 0.
  o->srcX = 3;
  EXPECT_EQ(at(107, 57), 0u);
  o->source = 21;
  EXPECT_EQ(at(102, 54), 0u);
  for (int32_t n : {6, -1, 1501}) EXPECT_EQ(CHitPixel(n), 0u);

  o->source = 20, o->srcX = 0, o->drawMode &= ~0x2u;
  ActionState.mouseX = 102, ActionState.mouseY = 54;
  RunCmd(cmdMChkChr, {300, 5});
  EXPECT_EQ(static_cast<uint32_t>(GlobalVars[300]), 0xFF00AA11u);
  RunCmd(cmdMChkChr, {5000, 5});
}

TEST(DirectDraw, WriteDrawsAtOnceAndRedrawWaitFollowsThePresentFlag) {
  ASSERT_TRUE(OpenDisplay());
  MakeSolid(20, 4, 4, 0xFF00FF00u);
  MakeSolid(30, 8, 8, 0xFF000000u);
  CObj* o = Made(5);
  o->source = 20, o->srcW = 4, o->srcH = 4, o->x = 2, o->y = 2, o->shown = 1;
  // The target comes first, then the object. Its 4 x 4 block lands on (2, 2) to (5, 5), so (1, 1)
  // keeps the old colour.
  RunCmd(cmdWrite, {30, 5});
  EXPECT_EQ(PxAt(30, 3, 3), 0xFF00FF00u);
  EXPECT_EQ(PxAt(30, 1, 1), 0xFF000000u);
  for (auto [surf, n] : {std::pair{31, 5}, {30, 6}, {30, -1}, {-5, 5}, {30, 1500}}) RunCmd(cmdWrite, {surf, n});

  // The command holds while Presented is 0 and passes once it is 1.
  Presented = 0;
  EXPECT_EQ(RunCmd(cmdRedrawWait, {}), 0x201u);
  Presented = 1;
  EXPECT_EQ(RunCmd(cmdRedrawWait, {}), 0u);
}

}  // namespace
