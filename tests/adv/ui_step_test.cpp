// The user-interface step: cursor moves, injection, bindings, hide and show,
// looks and frames.
#include <climits>

#include "menu_helpers.h"
#include "input/ime.h"
#include "script/random.h"

namespace {
using UiMove = MenuFixture;
using UiInject = MenuFixture;
using UiBindings = MenuFixture;
using UiContexts = MenuFixture;

struct Pos {
  int32_t x, y;
};

// Runs a move of `kind` from (100, 50) to (700, 450) and returns the
// positions after each step until it is done (at most 50 steps).
std::vector<Pos> Move(int32_t kind, int32_t total) {
  ActionState.mouseX = 100;
  ActionState.mouseY = 50;
  Menu(0, 0x2000, {1, 0});
  Menu(0, 0x2010, {kind, 700, 450, total});
  std::vector<Pos> out;
  for (int i = 0; i < 50 && Menu(0, 0x2012) == 0; ++i) {
    UIcursorMoveStep();
    out.push_back({ActionState.mouseX, ActionState.mouseY});
  }
  return out;
}

int32_t Lerp(int64_t a, int64_t b, int64_t num, int64_t den) { return static_cast<int32_t>(((den - num) * a + num * b) / den); }

TEST_F(UiMove, KindsReachTheTargetOnTheirCurves) {
  std::vector<Pos> p = Move(1, 10);
  ASSERT_EQ(p.size(), 10u);
  EXPECT_EQ(p[0].x, 160);
  EXPECT_EQ(p[0].y, 90);
  EXPECT_EQ(p[4].x, 400);
  EXPECT_EQ(p[4].y, 250);
  EXPECT_EQ(p[9].x, 700);
  EXPECT_EQ(p[9].y, 450);
  EXPECT_EQ(CursorMove.word, 0x10001u);

  p = Move(2, 8);
  ASSERT_EQ(p.size(), 8u);
  const int32_t s1 = FixSin(0x4000 / 8), s4 = FixSin(4 * 0x4000 / 8);
  EXPECT_EQ(p[0].x, Lerp(100, 700, s1, 0x10000));
  EXPECT_EQ(p[3].y, Lerp(50, 450, s4, 0x10000));
  EXPECT_GT(p[0].x - 100, p[6].x - p[5].x);  // slows down
  EXPECT_EQ(p[7].x, 700);
  EXPECT_EQ(CursorMove.word, 0x20002u);

  p = Move(4, 8);
  ASSERT_EQ(p.size(), 8u);
  const int32_t w1 = 0x10000 - FixCos(0x8000 / 8);
  EXPECT_EQ(p[0].x, Lerp(100, 700, w1, 0x20000));
  EXPECT_EQ(p[3].x, 400);  // the middle of an ease in and out
  EXPECT_EQ(p[7].y, 450);
  EXPECT_EQ(CursorMove.word, 0x40004u);

  // Constant speed: 100 pixels a step over a distance of 721.
  p = Move(0x10, 100);
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(p[0].x, 183);
  EXPECT_EQ(p[0].y, 105);
  EXPECT_EQ(p[6].x, Lerp(100, 700, 700, 721));
  EXPECT_EQ(p[7].x, 700);
  EXPECT_EQ(CursorMove.word, 0x100010u);
}

TEST_F(UiMove, DegenerateTotalsEndAtOnceAndHugeTotalsDoNotOverflow) {
  for (int32_t kind : {1, 2, 4, 0x10}) {
    std::vector<Pos> p = Move(kind, 0);
    ASSERT_EQ(p.size(), 1u) << kind;
    EXPECT_EQ(p[0].x, 700);
    p = Move(kind, -5);
    ASSERT_EQ(p.size(), 1u) << kind;
  }
  ActionState.mouseX = 100;
  ActionState.mouseY = 50;
  Menu(0, 0x2010, {1, 700, 450, INT_MAX});
  UIcursorMoveStep();
  EXPECT_EQ(ActionState.mouseX, 100);
  EXPECT_EQ(Menu(0, 0x2011, {3, 0}), 1);
  EXPECT_EQ(Menu(0, 0x2011, {3, 1}), INT_MAX);
  EXPECT_EQ(Menu(0, 0x2011, {2, 1}), 450);
}

TEST_F(UiMove, EnabledMovesHoldTheCursor) {
  ActionState.mouseX = 30;
  ActionState.mouseY = 40;
  Menu(0, 0x2000, {1, 0});
  ActionState.mouseX = 500;  // the player moves the mouse
  UIcursorMoveStep();
  EXPECT_EQ(ActionState.mouseX, 30);
  EXPECT_EQ(ActionState.mouseY, 40);
  EXPECT_EQ(static_cast<uint32_t>(ActionState.keyCursor), 0x80000000u);
  Menu(0, 0x2000, {0, 0});
  ActionState.mouseX = 500;
  UIcursorMoveStep();
  EXPECT_EQ(ActionState.mouseX, 500);
  EXPECT_EQ(ActionState.keyCursor, 0);
}

// The pressed word of the view over `steps` steps.
std::vector<uint32_t> Pressed(int steps) {
  std::vector<uint32_t> out;
  for (int i = 0; i < steps; ++i) {
    UItakeInputView(1);
    out.push_back(MenuInputView.pressedW);
  }
  return out;
}

TEST_F(UiInject, ChannelsRunTheirPhases) {
  Menu(0, 0x2000, {0, 1});  // input view off
  // Channel 0: 0 phases never runs.
  Menu(0, 0x2020, {0x1, 0, 0x10, 0, 5, 5, 5, 5, 5, 5});
  EXPECT_EQ(Pressed(5), std::vector<uint32_t>(5, 0));
  EXPECT_EQ(KeyInjectTable.ch[0][0], 0);
  // Durations 0: one phase a step; three phases end on an odd one, which keeps injecting.
  Menu(0, 0x2020, {0x1, 0, 0x10, 3, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Pressed(4), (std::vector<uint32_t>{0x10, 0, 0x10, 0x10}));
  EXPECT_EQ(KeyInjectTable.mask, 0x10001u);
  EXPECT_EQ(Menu(0, 0x2022), 1);
  // Phases beyond 3 take the even and odd durations.
  Menu(0, 0x2020, {0x1, 0, 0x8, 6, 1, 1, 1, 1, 2, 1});
  EXPECT_EQ(Pressed(9), (std::vector<uint32_t>{8, 0, 8, 0, 0, 8, 0, 0, 0}));
  // Key channels set the byte of their key.
  Menu(0, 0x2020, {0x400, 10, 0x2C, 2, 0, 0, 0, 0, 0, 0});
  UItakeInputView(1);
  EXPECT_EQ(MenuInputView.pressed[0x2C], 0x80);
  UItakeInputView(1);
  EXPECT_EQ(MenuInputView.pressed[0x2C], 0);
  // With the view on the step's own input is copied and nothing is injected.
  Menu(0, 0x2000, {0, 0});
  ActionState.pressed = 0x4;
  UItakeInputView(1);
  EXPECT_EQ(MenuInputView.pressedW, 0x4u);
  EXPECT_EQ(MenuInputView.pressed[0x2C], 0);
}

TEST_F(UiInject, PressPatternFiresABindingOnce) {
  const struct {
    int32_t n;
    int32_t phases[5];
    int32_t t0, t1, T;
  } rows[] = {{2, {2, 2, 2, 2, 2}, 3, 4, 7}, {4, {2, 2, 2, 4, 4}, 3, 4, 12},
              {6, {2, 2, 2, 6, 6}, 3, 4, 15}, {8, {2, 2, 2, 8, 8}, 3, 4, 18}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    SetUp();
    Context(0);
    Item(0, 0);
    Bind(0, 0, 4, 0x1000000 | 0x01);  // decide on the pressed word
    Menu(0, 0x2000, {0, 1});
    Menu(0, 0x2020, {0x1F, -1, 0x10, r.n, r.t0, r.t1, 2, 3, 1, 2});
    for (int c = 0; c < 5; ++c) EXPECT_EQ(KeyInjectTable.ch[c][2], r.phases[c]) << c;
    EXPECT_EQ(KeyInjectTable.ch[1][3], r.T);
    EXPECT_EQ(KeyInjectTable.ch[2][4], r.T - r.t0);
    EXPECT_EQ(KeyInjectTable.ch[0][4], 1);
    int decided = 0, step = 0;
    for (; step < 60 && Menu(0, 0x2022) == 0; ++step) {
      UIframeStep();
      decided += MenuItem(0, 0)[MI_STATE] & 1;
    }
    for (int extra = 0; extra < 5; ++extra) {
      UIframeStep();
      decided += MenuItem(0, 0)[MI_STATE] & 1;
    }
    EXPECT_EQ(decided, 1);
  }
  // n = 1 presses and holds: the pressed and current channels end on phase 1.
  Menu(0, 0x2020, {0x1F, -1, 0x10, 1, 2, 0, 0, 0, 0, 0});
  EXPECT_EQ(KeyInjectTable.ch[0][2], 1);
  EXPECT_EQ(KeyInjectTable.ch[1][2], 0);
}

TEST_F(UiBindings, RulesOfSharedActions) {
  Context(0);
  Item(0, 0);
  Item(0, 1);
  ActionState.pressed = 0x10;
  // Item 1's binding with bit 20 yields to item 0.
  Bind(0, 0, 4, 0x1000000 | 0x01);
  Bind(0, 1, 4, 0x1100000 | 0x01);
  UIframeStep();
  EXPECT_EQ(MenuItem(0, 0)[MI_STATE] & 1, 1);
  EXPECT_EQ(MenuItem(0, 1)[MI_STATE] & 1, 0);
  // Decided is seen for one step only.
  ActionState.pressed = 0;
  UIframeStep();
  EXPECT_EQ(MenuItem(0, 0)[MI_STATE] & 1, 0);
  ActionState.pressed = 0x10 | 0x20;
  // Bit 21: no action at all in this context yet (item 0 took one).
  Bind(0, 1, 4, 0x1200000 | 0x02);
  UIframeStep();
  EXPECT_EQ(MenuItem(0, 1)[MI_STATE] & 2, 0);
  // Bit 22: the item has not taken this action; bit 23: no action before.
  Bind(0, 1, 4, 0x1000000 | 0x0F);
  Bind(0, 1, 5, 0x1400000 | 0x02);  // another action: runs
  UIframeStep();
  EXPECT_EQ(MenuItem(0, 1)[MI_STATE] & 2, 2);
  Bind(0, 1, 5, 0x1800000 | 0x02);  // item 1 took action 4 before
  UIframeStep();
  EXPECT_EQ(MenuItem(0, 1)[MI_STATE] & 2, 0);
  // Bit 16: only while hovered.
  Bind(0, 1, 5, 0x1010000 | 0x02);
  UIframeStep();
  EXPECT_EQ(MenuItem(0, 1)[MI_STATE] & 2, 0);
  // Input blocked on the context: nothing.
  MenuHeader(0)[MH_FLAGS] |= 0x20;
  UIframeStep();
  EXPECT_EQ(MenuItem(0, 0)[MI_STATE] & 1, 0);
}

TEST_F(UiBindings, TwoActionsShareTheThreeOperands) {
  Context(0);
  Item(0, 0);
  ActionState.current = 0x2;
  // Up value 1 to at most 5, then up value 2 to at most 1.
  Bind(0, 0, 1, 0x2000000 | 0x24 << 8 | 0x14, {5, 1});
  UIframeStep();
  EXPECT_EQ(MenuItem(0, 0)[MI_VALUES], 1);
  EXPECT_EQ(MenuItem(0, 0)[MI_VALUES + 1], 1);
  // Two actions of two operands each would read past the binding's three
  // words (into the next binding): the second does not run.
  Bind(0, 0, 1, 0x2000000 | 0xF2 << 8 | 0xF2, {700, 3, 701});
  Bind(0, 0, 2, 5);
  UIframeStep();
  EXPECT_EQ(GlobalVars[700], 1);
  EXPECT_EQ(GlobalVars[701], 0);
}

TEST_F(UiBindings, ActionBytesOfABinding) {
  struct Case {
    const char* name;
    uint32_t actions;  // bits 0-15 of the binding word
    std::vector<int32_t> ops;
    int32_t decided, value1, var700;
    bool taken;  // a later item's binding with bit 20 on the same action then yields
  } cases[] = {
      {"a zero first byte does nothing", 0x0100, {}, 1, 0, 0, true},
      {"an unknown first action takes no operands", 0x0105, {}, 1, 0, 0, true},
      {"value step then variable", 0xF314, {5, 700, 9}, 0, 1, 9, true},
      {"variable then value step", 0x14F3, {700, 9, 5}, 0, 1, 9, true},
      {"an unknown action alone is not taken", 0x0005, {}, 0, 0, 0, false},
      {"no action", 0x0000, {}, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Context(0);
    Item(0, 0);
    Item(0, 1);
    ActionState.pressed = 0x10;
    Bind(0, 0, 4, 0x1000000 | c.actions, c.ops);
    Bind(0, 1, 4, 0x1100000 | 0x01);
    UIframeStep();
    EXPECT_EQ(MenuItem(0, 0)[MI_STATE] & 1, c.decided);
    EXPECT_EQ(MenuItem(0, 0)[MI_VALUES], c.value1);
    EXPECT_EQ(GlobalVars[700], c.var700);
    EXPECT_EQ(MenuItem(0, 1)[MI_STATE] & 1, c.taken ? 0 : 1);
  }
}

TEST_F(UiContexts, SuspendedContextsStandStill) {
  Context(0, 0x2 | 0x1000000);
  int32_t* it = Item(0, 0, 2, 0x2 | 0x1000000);
  // Look 1, not hovered: row 2, whose frames start 2 x 32 words on.
  it[MI_FRAMES + 64 + 2] = 2;
  it[MI_FRAMES + 64 + 4 + 2] = 2;
  it[MI_FRAMES + 64 + 8 + 2] = 0;
  ActionState.pressed = 0x10;
  Bind(0, 0, 4, 0x1000000 | 0x01);
  UIframeStep();
  EXPECT_EQ(it[MI_STATE] & 0x3000001, 0x1000001);  // look 1, decided
  UIframeStep();
  UIframeStep();
  EXPECT_EQ(it[MI_FRAME], 1);
  Menu(0, 0x18, {1, 0, 0, 0});
  for (int i = 0; i < 4; ++i) UIframeStep();
  EXPECT_EQ(it[MI_STATE], 0);
  EXPECT_EQ(it[MI_FRAME], 1);
  // Lowered again, it runs in the same step.
  Menu(0, 0x18, {0, 0, 0, 0});
  UIframeStep();
  EXPECT_EQ(it[MI_STATE] & 1, 1);
  EXPECT_EQ(it[MI_FRAME], 2);
  UIframeStep();
  EXPECT_EQ(it[MI_FRAME], 0);  // frame 2 has no duration
}

TEST_F(UiContexts, HideAndShowThroughTheShowStacks) {
  // Kind 301 has no animation, which would decide the shown values itself.
  Context(1);
  Item(1, 0, 301);
  Item(1, 1, 301);
  CObj* a = CObjGet(MenuItem(1, 0)[MI_OBJECT]);
  CObj* b = CObjGet(MenuItem(1, 1)[MI_OBJECT]);
  a->shown = 1;
  b->shown = 0;
  MenuHeader(1)[MH_FLAGS] |= 0x400000;
  UIframeStep();
  EXPECT_EQ(a->shown, -1);
  EXPECT_EQ(b->shown, -1);
  EXPECT_EQ(MenuItem(1, 0)[MI_STATE] & 0x400000, 0x400000);
  EXPECT_EQ(Menu(1, 0x13, {-1, 0}), 1);
  // Shown meanwhile: back to hidden, and the value is what the show brings back.
  b->shown = 1;
  UIframeStep();
  EXPECT_EQ(b->shown, -1);
  MenuHeader(1)[MH_FLAGS] |= 0x200000;
  UIframeStep();
  EXPECT_EQ(a->shown, 1);
  EXPECT_EQ(b->shown, 1);
  EXPECT_EQ(MenuItem(1, 0)[MI_STATE] & 0x400000, 0);
  EXPECT_EQ(MenuHeader(1)[MH_FLAGS] & 0x600000, 0);
}
}  // namespace

namespace {
using UiIme = MenuFixture;

TEST_F(UiIme, AnOpenImeBlocksBindingsUnlessAMouseButtonIsDown) {
  int window = 0;
  IMEattach(&window);
  IMEresetWishes();
  ImeEnableWish = 1;
  ImeOpenWish = 1;
  IMEupdate();
  ASSERT_EQ(IMEgetOpen(), 1);
  Context(0);
  Item(0, 0);
  Bind(0, 0, 4, 0x1000000 | 0x01);
  ActionState.pressed = 0x10;
  UIframeStep();
  EXPECT_EQ(MenuItem(0, 0)[MI_STATE] & 1, 0);
  KeyState.current[KEY_MOUSE_X2] = 0x80;
  UIframeStep();
  EXPECT_EQ(MenuItem(0, 0)[MI_STATE] & 1, 1);
  KeyState.current[KEY_MOUSE_X2] = 0;
  ImeOpenWish = 0;
  IMEupdate();
  UIframeStep();
  EXPECT_EQ(MenuItem(0, 0)[MI_STATE] & 1, 1);
  IMEdetach();
}
}  // namespace
