// Message-window buttons: the hit picture, the states and the cells.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "adv/menus.h"
#include "input/input.h"
#include "render/render_fixture.h"

namespace {

constexpr int kHit = 60, kSheet = 61;

// Three buttons, each with its own display object (210-212), share one hit picture on object 220.
// Each button owns eight cells of the sheet, starting at 8 times its number.
class Mwbt : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(GlobalVars, 0, sizeof GlobalVars);
    std::memset(MwbtButtons, 0, sizeof MwbtButtons);
    std::memset(&ActionState, 0, sizeof ActionState);
    // Blue 4 over x 0-99 (button 0), 8 over 100-199 (button 1), 3 beyond.
    MakePicture(kHit, 300, 20, [](int x, int) { return 0xFF000000u | (x < 100 ? 4u : x < 200 ? 8u : 3u); });
    MakeSolid(kSheet, 64, 64, 0xFF808080u);
    std::vector<CellRect> cells;
    // Cell k starts at column k of the sheet, so the source column of a button's object is the
    // number of the cell it shows. Cell() relies on this.
    for (int k = 0; k < 24; ++k) cells.push_back({k, 0, 10, 10, 0, 0});
    DXGLsetCells(kSheet, cells.data(), static_cast<int>(cells.size()), 1);
    CObj* hit = CObjAlloc(220);
    hit->source = kHit, hit->srcW = 300, hit->srcH = 20, hit->x = 0, hit->y = 500;
    for (int i = 0; i < 3; ++i) {
      CObj* o = CObjAlloc(210 + i);
      o->source = kSheet, o->shown = 1;
      RunCmd(cmdMWBTSet, {i, 210 + i, 8 * i, 220});
    }
    // One bit for each button; without it a button shows its disabled cell and cannot be hovered.
    GlobalVars[MWBT_VAR_ENABLED] = 0x7;
  }
  void TearDown() override {
    for (int n : {210, 211, 212, 220}) CObjFree(n);
    DXGLreleaseSurfNo(kHit);
    DXGLreleaseSurfNo(kSheet);
  }
  // There is one mask for each state, with a bit for each button that may be hovered in that
  // state; -1 allows them all. The mouse row 505 lies inside the hit picture, which starts at 500.
  static void Update(int32_t mx, std::vector<int32_t> masks = {-1, -1, -1, -1}, int32_t n = 3) {
    ActionState.mouseX = mx, ActionState.mouseY = 505;
    RunCmd(cmdMWBTUpdate, {n, masks[0], masks[1], masks[2], masks[3], 0x40000});
  }
  static int32_t Cell(int i) { return CObjGet(210 + i)->srcX; }
};

TEST_F(Mwbt, TheHitPictureNamesTheHoveredButton) {
  struct Case {
    int32_t mx, hover;
  } cases[] = {{50, 0x1}, {150, 0x2}, {250, 0}, {-5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mx);
    Update(c.mx);
    EXPECT_EQ(GlobalVars[MWBT_VAR_HOVER], c.hover);
    EXPECT_EQ(Cell(0), c.hover == 1 ? 3 : 2);
    EXPECT_EQ(Cell(1), c.hover == 2 ? 8 + 3 : 8 + 2);
  }
  Update(50);
  // Each update first keeps the old hover word, so the move from button 0 to button 1 leaves 0x1
  // as the previous hover.
  Update(150);
  EXPECT_EQ(GlobalVars[MWBT_VAR_HOVER_BEFORE], 0x1);
  EXPECT_EQ(GlobalVars[MWBT_VAR_HOVER], 0x2);
}

// The cell is the base cell plus a pair for the look: 0 when disabled or excluded, 2 when enabled,
// 4 in state 2 and 6 in state 3, plus 1 when hovered. State 3 hovered gives 6 + 1 = 7.
TEST_F(Mwbt, StateAndMaskGiveTheCellAndTheHover) {
  struct Case {
    const char* name;
    int32_t enabled, excluded, state2, state3, mask;
    int32_t cell, hover;
  } cases[] = {
      {"disabled", 0, 0, 0, 0, -1, 0, 0},
      {"enabled hovered", 1, 0, 0, 0, -1, 3, 1},
      {"excluded", 1, 1, 0, 0, -1, 0, 0},
      {"state 2 without its mask bit", 1, 0, 1, 0, 0, 4, 0},
      {"state 2 with it", 1, 0, 1, 0, 1, 5, 1},
      {"state 3 over state 2", 1, 0, 1, 1, 1, 7, 1},
      {"state 3 without its mask bit", 1, 0, 0, 1, 0, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalVars[MWBT_VAR_ENABLED] = c.enabled;
    GlobalVars[MWBT_VAR_EXCLUDED] = c.excluded;
    GlobalVars[MWBT_VAR_STATE2] = c.state2;
    GlobalVars[MWBT_VAR_STATE3] = c.state3;
    const int state = c.state3 ? 3 : c.state2 ? 2 : 0;
    std::vector<int32_t> masks = {-1, -1, -1, -1};
    // Only the mask of the button's current state is changed; the others stay at -1, so a lost
    // hover can come from this mask alone.
    masks[static_cast<size_t>(state)] = c.mask;
    Update(50, masks);
    EXPECT_EQ(Cell(0), c.cell);
    EXPECT_EQ(GlobalVars[MWBT_VAR_HOVER], c.hover);
  }
}

TEST_F(Mwbt, BadButtonsAndCountsAreHeld) {
  RunCmd(cmdMWBTSet, {32, 210, 99, 220});
  RunCmd(cmdMWBTSet, {-1, 210, 99, 220});
  // Neither refused number may fall on a real button: button 0 still has its base cell 0, not 99.
  EXPECT_EQ(MwbtButtons[0].baseCell, 0);
  Update(150, {-1, -1, -1, -1}, 1000);  // counts above 32 count as 32
  EXPECT_EQ(GlobalVars[MWBT_VAR_HOVER], 0x2);
  // A button without a display object keeps its hover; a count of 0 tests
  // no hit picture.
  CObjFree(211);
  Update(150);
  EXPECT_EQ(GlobalVars[MWBT_VAR_HOVER], 0x2);
  Update(150, {-1, -1, -1, -1}, 0);
  EXPECT_EQ(GlobalVars[MWBT_VAR_HOVER], 0);
}

}  // namespace
