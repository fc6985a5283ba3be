/*
 * Runs the script commands for cell objects one at a time and looks at the object record
 * afterwards. Besides the values written, the point is the changed mark: which commands set it,
 * and whether being hidden or keeping the same value prevents it. Further tests cover commands on
 * absent objects, the small stack of saved shown states, copies between objects and into script
 * variables, the end of a task whose object is erased, and cells taken from a surface.
 */
#include "gfx/cmd_cobj.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "render_fixture.h"

namespace {

// Object 5 as CMake(5, 10) leaves it, shown or not, with `changed` clear.
CObj* Fresh(int32_t shown) {
  // Making the object anew for each use keeps one case from leaking into the next. The distinct
  // numbers show when an operand lands in the wrong field.
  RunCmd(cmdCMake, {5, 10});
  CObj* o = CObjGet(5);
  o->x = 10, o->y = 20, o->z = 30, o->order = 40;
  o->srcX = 1, o->srcY = 2, o->srcW = 3, o->srcH = 4, o->anchorX = 5, o->anchorY = 6;
  o->shown = shown;
  // Cleared last, so a mark seen afterwards comes from the command under test.
  o->changed = 0;
  return o;
}

TEST(CellCommands, MakeGivesAHiddenObjectWithTheMadeDefaults) {
  RunCmd(cmdCMake, {5, 10});
  const CObj* o = CObjGet(5);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->source, 10);
  EXPECT_EQ(o->shown, 0);
  EXPECT_EQ(o->srcW, 0);
  EXPECT_EQ(o->alpha, 256);
  EXPECT_EQ(o->alphaMode, 0);
  EXPECT_EQ(o->tone, 255);
  EXPECT_EQ(o->colourKey, 0xFFFFFFu);
  EXPECT_EQ(o->target, 1001);
  EXPECT_EQ(o->scaleX, 1.0f);
  EXPECT_EQ(o->ratio, 1.0f);

  // After the source come the source rectangle, x, y, z and the order. The Z form takes no order
  // and leaves it at 0.
  RunCmd(cmdCMake, {6, 11, 1, 2, 3, 4, 5, 6, 7, 8});
  o = CObjGet(6);
  EXPECT_EQ((std::vector<int32_t>{o->srcX, o->srcY, o->srcW, o->srcH, o->x, o->y, o->z, o->order}),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  RunCmd(cmdCMakeZ, {7, 11, 1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(CObjGet(7)->order, 0);
  EXPECT_EQ(CObjGet(7)->z, 7);

  // The system task's entry and numbers past it are no display objects.
  RunCmd(cmdCMake, {1500, 3});
  RunCmd(cmdCMake, {-1, 3});
  // Entry 1500 may or may not exist, so the check is only that the command did not write its
  // source there.
  EXPECT_NE(CObjGet(1500) == nullptr ? 0 : CObjGet(1500)->source, 3);
}

// One command run on a new object 5, with the mark it should leave.
struct ChangedCase {
  const char* what;
  // Whether the object starts shown, which decides the mark for the moving commands.
  int32_t shown;
  void (*cmd)(VMargs*);
  std::vector<int32_t> operands;
  int32_t changed;
  // Left null where only the mark matters.
  std::function<bool(const CObj*)> check;
};

// Three kinds of command show up in the table. Moves mark only a shown object, and CPos and CMove
// only when something differs, while CPosM marks a shown object even if nothing moves. Changes of
// size, scale, tone, alpha or target mark hidden objects too. ChangeZ, CGroup, CCKey and COvl
// write their values and leave the mark alone.
TEST(CellCommands, WhichCommandsMarkTheObjectChanged) {
  // Worked values: CPosM with 0x11 sets x to 5 and then adds 5, giving 10, and with 0x80 it takes
  // the order from 40 to 40 - 41 = -1. CReduct divides by 65536 when no denominator is given, so
  // 32768 is 0.5. CTone above 255 fades toward white, 300 giving 511 - 300 = 211. CSrc with width
  // 0 keeps the old size 3x4 and ignores the 99. COvl stores its type one higher than the operand.
  const ChangedCase cases[] = {
      {"CShow to a new value", 0, cmdCShow, {5, 1}, 1, [](const CObj* o) { return o->shown == 1; }},
      {"CShow to the same value", 1, cmdCShow, {5, 1}, 0, [](const CObj* o) { return o->shown == 1; }},
      {"CShow with no value hides", 1, cmdCShow, {5}, 1, [](const CObj* o) { return o->shown == 0; }},
      {"CUpdate", 0, cmdCUpdate, {5}, 1, nullptr},
      {"CRedraw changes nothing", 1, cmdCRedraw, {5}, 0, nullptr},
      {"CDrawMode on a shown object", 1, cmdCDrawMode, {5, 4, 1}, 1,
       [](const CObj* o) { return o->drawMode == 0x10007u; }},
      {"CDrawMode on a hidden object", 0, cmdCDrawMode, {5, 2, 2}, 0,
       [](const CObj* o) { return o->drawMode == 0x10001u; }},
      {"ChangeZ never", 1, cmdChangeZ, {5, 99}, 0, [](const CObj* o) { return o->z == 99; }},
      {"CPos with the current values", 1, cmdCPos, {5}, 0, nullptr},
      {"CPos with the current values given", 1, cmdCPos, {5, 10, 20, 30, 40}, 0, nullptr},
      {"CPos to a new place", 1, cmdCPos, {5, 11}, 1, [](const CObj* o) { return o->x == 11 && o->y == 20; }},
      {"CPos while hidden moves without a mark", 0, cmdCPos, {5, 11}, 0, [](const CObj* o) { return o->x == 11; }},
      {"CPos with a ratio", 1, cmdCPos, {5, 10, 20, 30, 40, 1, 2}, 1,
       [](const CObj* o) { return o->ratio == 0.5f; }},
      {"CPosZ to the same place", 1, cmdCPosZ, {5, 10, 20, 30}, 0, nullptr},
      {"CPosZ defaults to 0", 1, cmdCPosZ, {5}, 1,
       [](const CObj* o) { return o->x == 0 && o->y == 0 && o->z == 0; }},
      {"CPosM sets then adds", 1, cmdCPosM, {5, 0x11, 5}, 1, [](const CObj* o) { return o->x == 10; }},
      {"CPosM marks even when nothing moves", 1, cmdCPosM, {5, 0}, 1, nullptr},
      {"CPosM adds to the order", 0, cmdCPosM, {5, 0x80, 0, 0, 0, -41}, 0,
       [](const CObj* o) { return o->order == -1; }},
      {"CMove by nothing", 1, cmdCMove, {5, 0, 0}, 0, nullptr},
      {"CMove with the object alone", 1, cmdCMove, {5}, 0, nullptr},
      {"CMove", 1, cmdCMove, {5, 3, -4}, 1, [](const CObj* o) { return o->x == 13 && o->y == 16; }},
      {"CDrawSurf to the same surface", 1, cmdCDrawSurf, {5, 1001}, 0, nullptr},
      {"CDrawSurf to another surface", 0, cmdCDrawSurf, {5, 20}, 1, [](const CObj* o) { return o->target == 20; }},
      {"CGroup never", 1, cmdCGroup, {5, 6, 7}, 0,
       [](const CObj* o) { return o->groupBits == 6u && o->redrawMask == 7u; }},
      {"CSurf to the same surface", 1, cmdCSurf, {5, 10}, 0, nullptr},
      {"CSurf to another", 1, cmdCSurf, {5, 11}, 1, [](const CObj* o) { return o->source == 11; }},
      {"CSrc with the same place", 1, cmdCSrc, {5, 1, 2, 0, 99}, 0,
       [](const CObj* o) { return o->srcW == 3 && o->srcH == 4; }},
      {"CSrc with a new size", 0, cmdCSrc, {5, 1, 2, 8, 9}, 1, [](const CObj* o) { return o->srcH == 9; }},
      {"CSrcC keeping everything", 1, cmdCSrcC,
       {5, CMD_KEEP, CMD_KEEP, CMD_KEEP, CMD_KEEP, CMD_KEEP, CMD_KEEP}, 0, nullptr},
      {"CSrcC moving the anchor", 1, cmdCSrcC, {5, CMD_KEEP, CMD_KEEP, CMD_KEEP, CMD_KEEP, 7, CMD_KEEP}, 1,
       [](const CObj* o) { return o->anchorX == 7 && o->srcX == 1; }},
      {"CReduct", 0, cmdCReduct, {5, 32768}, 1, [](const CObj* o) { return o->scaleX == 0.5f && o->scaleZ == 0.5f; }},
      {"CReduct by a zero denominator is refused", 1, cmdCReduct, {5, 5, 0}, 0,
       [](const CObj* o) { return o->scaleX == 1.0f; }},
      {"CReductXY keeps the scales left out", 0, cmdCReductXY, {5, -65536}, 1,
       [](const CObj* o) { return o->scaleX == -1.0f && o->scaleY == 1.0f; }},
      {"CTone toward white", 0, cmdCTone, {5, 300}, 1,
       [](const CObj* o) { return o->tone == 211 && o->toneColour == 0xFFFFFFu; }},
      {"CTone 255", 0, cmdCTone, {5, 255}, 1, [](const CObj* o) { return o->tone == 255 && o->toneColour == 0u; }},
      {"CToneC", 0, cmdCToneC, {5, 0x123456, 9}, 1,
       [](const CObj* o) { return o->tone == 9 && o->toneColour == 0x123456u; }},
      {"CAlpha", 0, cmdCAlpha, {5, 128}, 1, [](const CObj* o) { return o->alpha == 128 && o->alphaMode == 1; }},
      {"CAlphaM with an unknown mode", 0, cmdCAlphaM, {5, 128, 4}, 1,
       [](const CObj* o) { return o->alpha == 256 && o->alphaMode == 0; }},
      {"CAlphaM add", 0, cmdCAlphaM, {5, 90, 2}, 1, [](const CObj* o) { return o->alpha == 90 && o->alphaMode == 2; }},
      {"CCKey never", 1, cmdCCKey, {5, 0xFF00}, 0, [](const CObj* o) { return o->colourKey == 0xFF00u; }},
      {"COvl overlay", 1, cmdCOvl, {5, 1, 0}, 0, [](const CObj* o) { return o->overlayType == 2; }},
      {"COvl save-under with its link", 1, cmdCOvl, {5, 2, 9}, 0,
       [](const CObj* o) { return o->overlayType == 3 && o->overlayLink == 9; }},
      {"COvl refuses a link that is no display object", 1, cmdCOvl, {5, 2, 1500}, 0,
       [](const CObj* o) { return o->overlayType == 0 && o->overlayLink == 0; }},
  };
  for (const ChangedCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(c.shown);
    RunCmd(c.cmd, c.operands);
    const CObj* o = CObjGet(5);
    EXPECT_EQ(o->changed, c.changed);
    if (c.check) {
      EXPECT_TRUE(c.check(o));
    }
  }
}

TEST(CellCommands, CommandsOnMissingObjectsDoNothing) {
  // Object 42 was never made, 1500 is the system entry and -7 is below the table. None of the
  // commands may create an object on the way.
  for (void (*cmd)(VMargs*) : {cmdCShow, cmdCUpdate, cmdCPos, cmdCMove, cmdCAlpha, cmdCTone, cmdCSrcC, cmdCOvl}) {
    RunCmd(cmd, {42, 1, 1, 1, 1, 1, 1});
    RunCmd(cmd, {1500, 1, 1, 1, 1, 1, 1});
    RunCmd(cmd, {-7, 1, 1});
  }
  EXPECT_EQ(CObjGet(42), nullptr);
}

TEST(CellCommands, ShowGroupKeepsUpToThreeSavedStates) {
  CObj* a = MakeSprite(1, 0, 0, 0);
  CObj* b = MakeSprite(2, 0, 0, 0);
  a->groupBits = 0x1, b->groupBits = 0x2;
  a->redrawMask = 0x4, b->redrawMask = 0x4;
  // Push four hides over states 1, 0, 1, 0 of object 1: only three are kept.
  const int32_t states[] = {1, 0, 1, 0};
  for (int32_t s : states) {
    a->shown = s;
    // The operands are mode, mask, new state and whether to save the old state first. A state of
    // -1 takes the last saved one back.
    RunCmd(cmdCShowGroup, {0, 0x1, 0, 1});
    EXPECT_EQ(a->shown, 0);
  }
  EXPECT_EQ(a->showDepth, 3);
  EXPECT_EQ(b->showDepth, 0);  // not in the group
  std::vector<int32_t> popped;
  for (int i = 0; i < 4; ++i) {
    RunCmd(cmdCShowGroup, {0, 0x1, -1, 0});
    popped.push_back(a->shown);
  }
  EXPECT_EQ(popped, (std::vector<int32_t>{1, 0, 1, 1}));  // at depth 0 the state stays
  EXPECT_EQ(a->showDepth, 0);

  // Mode 1 selects by redraw mask, any other mode takes every object.
  a->changed = b->changed = 0;
  RunCmd(cmdCShowGroup, {1, 0x4, 0, 0});
  EXPECT_EQ(a->shown + b->shown, 0);
  EXPECT_EQ(a->changed, 1);
  EXPECT_EQ(b->changed, 1);
  // Any state above zero is stored as 1, so 5 on both objects adds up to 2.
  RunCmd(cmdCShowGroup, {7, 0, 5, 0});
  EXPECT_EQ(a->shown + b->shown, 2);
}

TEST(CellCommands, CopiesTakeTheDisplayWordsButNotTheStateOfShowing) {
  CObj* src = MakeSprite(1, 33, 4, 5);
  src->tone = 77;
  src->work[2] = 9;
  src->order = 123;
  // Effects stay with their object: the copy must not take this over.
  src->effectKind = 3;
  CObj* dst = MakeSprite(2, 0, 0, 0);
  dst->shown = 0;
  dst->changed = 0;
  RunCmd(cmdCCopy, {2, 1});
  EXPECT_EQ(dst->source, 33);
  EXPECT_EQ(dst->x, 4);
  EXPECT_EQ(dst->tone, 77);
  EXPECT_EQ(dst->work[2], 9);
  EXPECT_EQ(dst->shown, 0);
  EXPECT_EQ(dst->changed, 0);
  EXPECT_EQ(dst->effectKind, 0);

  // The record is written word by word from variable 100 on, so the source in word 3 lands in 103
  // and the tone in word 23 lands in 123.
  RunCmd(cmdCCopyReg, {100, 1});
  EXPECT_EQ(GlobalVars[100], 1001);
  EXPECT_EQ(GlobalVars[103], 33);
  EXPECT_EQ(GlobalVars[106], 4);
  EXPECT_EQ(GlobalVars[123], 77);
  EXPECT_EQ(GlobalVars[130], 9);
  EXPECT_EQ(GlobalVars[134], 0);
  // Near the end of the variables only what fits is written.
  RunCmd(cmdCCopyReg, {4990, 1});
  EXPECT_EQ(GlobalVars[4990], 1001);
  EXPECT_EQ(GlobalVars[4999], 123);  // word 9, the order key
}

TEST(CellCommands, ErasingTheRunningObjectEndsItsTask) {
  MakeSprite(3, 0, 0, 0);
  MakeSprite(4, 0, 0, 0);
  // The running task is the one of object 3, so erasing object 4 lets it go on.
  VM.curTaskIndex = 3;
  EXPECT_EQ(RunCmd(cmdCErase, {4}) & VM_ENDED, 0u);
  EXPECT_EQ(CObjGet(4), nullptr);
  EXPECT_EQ(RunCmd(cmdCMake, {3, 1}) & VM_ENDED, VM_ENDED);  // made anew over the running task
  // With no operand the command still ends the running task along with its object.
  EXPECT_EQ(RunCmd(cmdCErase, {}) & VM_ENDED, VM_ENDED);
  EXPECT_EQ(CObjGet(3), nullptr);
  // The system task has no display object to lose. Object 3 is erased, and the task carries on.
  VM.curTaskIndex = COBJ_SYSTEM;
  MakeSprite(3, 0, 0, 0);
  EXPECT_EQ(RunCmd(cmdCErase, {}) & VM_ENDED, 0u);
  EXPECT_EQ(CObjGet(3), nullptr);
}

TEST(CellCommands, CellsOfTheSourceSurface) {
  ASSERT_EQ(DXGLcreateSurfNo(10, 64, 64, SURF_HEAP), 1);
  // The all-zero row closes the table, which leaves cells 0 and 1.
  const CellRect cells[] = {{0, 0, 8, 8, 1, 2}, {8, 0, 16, 8, 3, 4}, {0, 0, 0, 0, 0, 0}};
  ASSERT_EQ(DXGLsetCells(10, cells, 3, 1), 1);
  CObj* o = Fresh(1);
  // Without a third operand the cell comes from the object's own source, surface 10.
  RunCmd(cmdCCell, {5, 1});
  EXPECT_EQ((std::vector<int32_t>{o->srcX, o->srcY, o->srcW, o->srcH, o->anchorX, o->anchorY}),
            (std::vector<int32_t>{8, 0, 16, 8, 3, 4}));
  EXPECT_EQ(o->changed, 1);
  o->changed = 0;
  RunCmd(cmdCCell, {5, 1, 10});
  EXPECT_EQ(o->changed, 0);  // already equal
  RunCmd(cmdCCell, {5, 2});  // past the table
  EXPECT_EQ(o->srcX, 8);
  // Surface 77 has no cells, so the object stays as it is and the answer is 0.
  EXPECT_EQ(DXGLapplyCell(5, 0, 77), 0);
  EXPECT_EQ(DXGLapplyCell(5, 0, 10), 1);
  EXPECT_EQ(o->srcW, 8);
}

}  // namespace
