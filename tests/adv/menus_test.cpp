// The simple menus: hover through the hover surfaces, decide and cancel,
// key movement, the message windows' hide requests and the sub-menu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adv/cursor.h"
#include "adv/menus.h"
#include "input/input.h"
#include "input/msgkeys.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_records.h"
#include "cursor_calls.h"
#include "render/render_fixture.h"
#include "text/msghide.h"
#include "text/text.h"

namespace {

constexpr int32_t kVar = 300, kUnset = 12345;
constexpr int kHover = 51, kLooks = 50, kSheet = 52;

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    MENUclear(&MainMenu);
    MENUclear(&SubMenu);
    std::memset(MainMenu.rect, 0, sizeof MainMenu.rect);
    std::memset(&ActionState, 0, sizeof ActionState);
    std::memset(GlobalVars, 0, sizeof GlobalVars);
    CurHideWord = 0;
    MsgHidden = 0;
    MsgHideRequest = MsgShowRequest = 0;
    MouseForced = 0;
    // Hover surface: solid but for its last ten columns.
    MakePicture(kHover, 100, 20, [](int x, int) { return x < 90 ? 0xFF000001u : 0u; });
    MakeSolid(kLooks, 100, 20, 0xFF3040A0u);
    // A sheet whose second row of cells is the hover picture.
    MakePicture(kSheet, 200, 40, [](int x, int y) { return y >= 20 && x >= 100 ? 0xFF000001u : 0u; });
    for (int i = 0; i < 4; ++i) Entry(i);
    GlobalVars[kVar] = kUnset;
  }
  void TearDown() override {
    for (int i = 0; i < 8; ++i) CObjFree(200 + i);
    for (int s : {kHover, kLooks, kSheet}) DXGLreleaseSurfNo(s);
  }
  // Entry i: object 200 + i, 100 x 20 at (100, 100 + 30 i), hidden.
  static void Entry(int i, MenuRec* m = &MainMenu, const char* = nullptr) {
    CObj* o = CObjAlloc(200 + i);
    o->source = kLooks, o->srcW = 100, o->srcH = 20, o->x = 100, o->y = 100 + 30 * i;
    o->work[0] = 100, o->work[1] = 20;
    o->shown = 0;
    m->object[i] = 200 + i;
    m->enable[i] = 1;
    m->flags[i] = MENUF_DEFINED;
  }
  static void Mouse(int i) {
    ActionState.mouseX = i < 0 ? 20 : 150;
    ActionState.mouseY = i < 0 ? 20 : 105 + 30 * i;
  }
  // One step with the mouse over entry `at` (-1 none); 1 when completed.
  static int Step(int at, uint32_t pressed = 0, uint32_t released = 0, uint32_t flags = 0, uint32_t repeat = 0,
                  bool sub = false, int32_t a = kHover, int32_t b = -1, int32_t n = 4) {
    Mouse(at);
    ActionState.pressed = pressed;
    ActionState.released = released;
    ActionState.repeat = repeat;
    const uint32_t rf = RunCmd(sub ? cmdSMenu : cmdMenu, {n, kVar, static_cast<int32_t>(flags), a, b});
    return (rf & VM_REPEAT) ? 0 : 1;
  }
  static int32_t Shown(int i) { return CObjGet(200 + i)->shown; }
};

TEST_F(Menus, DecideNeedsPressAndReleaseOnOneReachableEntry) {
  struct Case {
    const char* name;
    int pressAt, releaseAt;
    uint32_t pressBits, releaseBits, flags, entryFlags;
    int32_t var94, result;
  } cases[] = {
      {"press 2 release 2", 2, 2, 0x10, 0x10, 0, 0, 0, 2},
      {"press 2 release 3", 2, 3, 0x10, 0x10, 0, 0, 0, kUnset},
      {"release on no entry", 2, -1, 0x10, 0x10, 0, 0, 0, kUnset},
      {"empty release cancels", 2, 3, 0x10, 0x10, MENUOP_EMPTY_RELEASE, 0, 0, -1},
      {"disabled", 2, 2, 0x10, 0x10, 0, MENUF_DISABLED, 0, kUnset},
      {"undefined", 2, 2, 0x10, 0x10, 0, ~MENUF_DEFINED, 0, kUnset},
      {"button hovered: mouse", 2, 2, 0x10, 0x10, 0, 0, 1, kUnset},
      {"button hovered: key 0x4000", 2, 2, 0x4000, 0x4000, 0, 0, 1, 2},
      {"button hovered: key 0x8000", 1, 1, 0x8000, 0x8000, 0, 0, 4, 1},
      {"button hovered: mouse and key", 1, 1, 0x4010, 0x4010, 0, 0, 4, kUnset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.entryFlags == ~MENUF_DEFINED) MainMenu.flags[2] = 0;
    else MainMenu.flags[2] |= c.entryFlags;
    GlobalVars[94] = c.var94;
    EXPECT_EQ(Step(c.pressAt, c.pressBits, 0, c.flags), 0);
    const int done = Step(c.releaseAt, 0, c.releaseBits, c.flags);
    EXPECT_EQ(GlobalVars[kVar], c.result);
    EXPECT_EQ(done, c.result == kUnset ? 0 : 1);
    if (c.result >= 0 && c.result != kUnset) {
      EXPECT_EQ(Shown(c.result), 0);  // the entries hide on a decide
      EXPECT_EQ(MainMenu.pressed, -1);
      EXPECT_EQ(MainMenu.started, 0);
    }
    TearDown();
  }
}

TEST_F(Menus, HoverShowsTheEntryWhereItsPixelIsSet) {
  MainMenu.flags[1] |= MENUF_ALWAYS_SHOWN;
  MainMenu.flags[3] |= MENUF_NO_HOVER_LOOK;
  Step(0);
  EXPECT_EQ(Shown(0), 1);
  EXPECT_TRUE(MainMenu.flags[0] & MENUF_HOVER);
  EXPECT_TRUE(MainMenu.flags[0] & MENUF_SHOWN_NOW);
  EXPECT_EQ(Shown(1), 1);  // always shown
  EXPECT_EQ(CObjGet(200)->source, kLooks);  // the object is given back after the test
  EXPECT_EQ(CObjGet(200)->colourKey, SURF_NO_KEY);
  Step(3);
  EXPECT_EQ(Shown(0), 0);
  EXPECT_EQ(Shown(3), 0);  // hovered, but without a hover look
  EXPECT_TRUE(MainMenu.flags[3] & MENUF_HOVER);
  // The hover surface's clear columns hover nothing.
  ActionState.mouseX = 195, ActionState.mouseY = 105;
  RunCmd(cmdMenu, {4, kVar, 0, kHover, -1});
  EXPECT_EQ(Shown(0), 0);
  EXPECT_FALSE(MainMenu.flags[0] & MENUF_HOVER);
  // Surface B at the object's first two work words; neither surface: no hit.
  Step(2, 0, 0, 0, 0, false, -1, kSheet);
  EXPECT_EQ(Shown(2), 1);
  Step(2, 0, 0, 0, 0, false, 77, 78);
  EXPECT_EQ(Shown(2), 0);
  // A disabled entry still highlights.
  MainMenu.flags[2] |= MENUF_DISABLED;
  Step(2);
  EXPECT_EQ(Shown(2), 1);
  // An entry whose enable word is 0 is left as it is.
  MainMenu.enable[2] = 0;
  Step(-1);
  EXPECT_EQ(Shown(2), 1);
}

TEST_F(Menus, CancelsAndTheNoWaitFlag) {
  EXPECT_EQ(Step(-1, 0, 0x20), 0);  // cancel without flag bit 2
  EXPECT_EQ(Step(-1, 0, 0x20, MENUOP_CANCEL), 1);
  EXPECT_EQ(GlobalVars[kVar], -1);
  // Leaving the rectangle.
  RunCmd(cmdSetMenuRect, {100, 100, 100, 120});
  EXPECT_EQ(MainMenu.rect[2], 200);
  EXPECT_EQ(MainMenu.rect[3], 220);
  GlobalVars[kVar] = kUnset;
  EXPECT_EQ(Step(3, 0, 0, MENUOP_LEAVE), 0);
  EXPECT_EQ(Step(-1, 0, 0, MENUOP_LEAVE), 1);
  EXPECT_EQ(GlobalVars[kVar], -1);
  // Without waiting: -2 until a decision.
  for (int k = 0; k < 3; ++k) {
    GlobalVars[kVar] = kUnset;
    EXPECT_EQ(Step(1, 0x10, 0, MENUOP_NO_WAIT), 1);
    EXPECT_EQ(GlobalVars[kVar], -2);
  }
  EXPECT_EQ(Step(1, 0, 0x10, MENUOP_NO_WAIT), 1);
  EXPECT_EQ(GlobalVars[kVar], 1);
}

TEST_F(Menus, KeysSkipUnreachableEntriesCyclically) {
  // Entry y + q, q = min(100, 20) / 4 = 5.
  const auto at = [](int i) { return "warp 105 " + std::to_string(100 + 30 * i + 5); };
  MainMenu.flags[1] |= MENUF_DISABLED;
  MainMenu.flags[3] = 0;
  HLclearRecords();
  struct Case {
    int hovered;
    uint32_t repeat;
    std::string expected;
  } cases[] = {
      {-1, 0x2, at(0)},          // next, from n - 1
      {-1, 0x1, at(2)},          // previous, from 0: 3 undefined
      {0, 0x8, at(2)},           // next skips the disabled entry
      {2, 0x2, at(0)},           // and wraps
      {0, 0x40000000, at(2)},    // previous wraps past 3
      {0, 0x1 | 0x2, at(2)},     // both: next
      {2, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hovered);
    Step(c.hovered, 0, 0, 0, c.repeat);
    EXPECT_EQ(LastWarp(), c.expected);
  }
  // A count of 0 with an arrow held moves nothing and keeps waiting.
  EXPECT_EQ(Step(-1, 0, 0, 0, 0x2, false, kHover, -1, 0), 0);
  EXPECT_EQ(LastWarp(), "");
  // Counts above 32 count as 32.
  EXPECT_EQ(Step(0, 0, 0, 0, 0, false, kHover, -1, 1000), 0);
  EXPECT_EQ(Shown(0), 1);
}

TEST_F(Menus, MessageHidingHidesTheMenuAndHolds) {
  CObj* linked = CObjAlloc(206);
  linked->shown = 1;
  RunCmd(cmdMenuCSet, {206});
  MainMenu.flags[1] |= MENUF_ALWAYS_SHOWN;
  Step(0);
  EXPECT_EQ(Shown(0), 1);
  SmoothOffNow = 1;
  MsgHideRequest = 2;
  EXPECT_EQ(Step(0, 0x10, 0x10), 0);  // held: no decide
  EXPECT_EQ(linked->shown, 0);
  EXPECT_EQ(Shown(0) + Shown(1), 0);
  EXPECT_EQ(MsgHidden, 2);
  EXPECT_EQ(MsgHideRequest, 0);
  EXPECT_EQ(SmoothOffSaved, 1);
  EXPECT_EQ(GlobalVars[kVar], kUnset);
  EXPECT_EQ(Step(0, 0x10, 0x10), 0);
  EXPECT_EQ(Shown(0), 0);
  MsgShowRequest = 1;
  Step(-1);
  EXPECT_EQ(linked->shown, 1);
  EXPECT_EQ(Shown(1), 1);
  EXPECT_EQ(MsgHidden, 0);
  // Byte 3 of the cursor-hide word holds it as well; byte 2 does not.
  CurHideWord = 0x01000000u;
  EXPECT_EQ(Step(0, 0x10, 0x10), 0);
  EXPECT_EQ(GlobalVars[kVar], kUnset);
  CurHideWord = 0x00800000u;
  Step(0, 0x10);
  EXPECT_EQ(Step(0, 0, 0x10), 1);
  EXPECT_EQ(GlobalVars[kVar], 0);
}

TEST_F(Menus, SubMenuForcesTheCursorAndIgnoresTheMessageLayer) {
  MENUclear(&MainMenu);
  for (int i = 0; i < 4; ++i) Entry(i, &SubMenu);
  MsgHidden = 1;
  GlobalVars[94] = 1;
  EXPECT_EQ(Step(1, 0x10, 0, 0, 0, true), 0);
  EXPECT_EQ(MouseForced, 1);
  EXPECT_EQ(Step(1, 0, 0x10, 0, 0, true), 1);
  EXPECT_EQ(GlobalVars[kVar], 1);
  EXPECT_EQ(MouseForced, 0);
  // Its rectangle is never set: leaving it cancels at once.
  EXPECT_EQ(Step(1, 0, 0, MENUOP_LEAVE, 0, true), 1);
  EXPECT_EQ(GlobalVars[kVar], -1);
}

TEST_F(Menus, DefinitionsLinkedListsAndFlagWords) {
  RunCmd(cmdSMenuInit, {});
  RunCmd(cmdSetSMenu, {5, 77, 3});
  EXPECT_EQ(SubMenu.object[5], 77);
  EXPECT_EQ(SubMenu.enable[5], 3u);
  EXPECT_EQ(SubMenu.flags[5], MENUF_DEFINED);
  for (int32_t bad : {-1, 32, 1000}) {
    RunCmd(cmdSetMenu, {bad, 77, 1});
    RunCmd(cmdMenuStsSet, {bad, 1, 0});
    RunCmd(cmdMenuStsGet, {bad, kVar});
  }
  EXPECT_EQ(GlobalVars[kVar], kUnset);
  RunCmd(cmdSMenuStsSet, {5, 0x400, 1});
  RunCmd(cmdSMenuStsSet, {5, static_cast<int32_t>(MENUF_DEFINED), 2});
  RunCmd(cmdSMenuStsGet, {5, kVar});
  EXPECT_EQ(GlobalVars[kVar], 0x400);
  RunCmd(cmdSMenuStsSet, {5, 9, 0});
  EXPECT_EQ(SubMenu.flags[5], 9u);
  // The list takes 16 objects, each once.
  for (int k = 0; k < 20; ++k) RunCmd(cmdMenuCSet, {k % 18});
  EXPECT_EQ(MainMenu.linkedCount, 16);
  RunCmd(cmdMenuCReset, {3});
  EXPECT_EQ(MainMenu.linkedCount, 15);
  EXPECT_EQ(MainMenu.linked[3], 4);
  RunCmd(cmdMenuCSet, {17});
  EXPECT_EQ(MainMenu.linked[15], 17);
  RunCmd(cmdMenuCReset, {-1});
  EXPECT_EQ(MainMenu.linkedCount, 0);
  RunCmd(cmdMenuInit, {});
  EXPECT_EQ(MainMenu.flags[0], 0u);
}

}  // namespace
