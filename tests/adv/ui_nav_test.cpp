// Hit tests and hover under the mouse, and navigation between items.
#include "gfx/surface.h"
#include "menu_helpers.h"

namespace {
using UiHit = MenuFixture;
using UiNav = MenuFixture;

// Surface n of w x h pixels of one colour.
void Fill(int n, int w, int h, uint32_t argb) {
  ASSERT_EQ(DXGLcreateSurfNo(n, w, h, SURF_HEAP), 1);
  SurfRec* s = DXGLsurf(n);
  uint8_t* p = DXGLlockSurf(s, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::memcpy(p + y * s->pitch + x * 4, &argb, 4);
  DXGLlockSurf(s, 0);
}

// Places item k's object over surface `surf` at (x, y), 100 x 50 pixels.
void Place(int m, int k, int surf, int x, int y) {
  CObj* o = CObjGet(MenuItem(m, k)[MI_OBJECT]);
  o->source = surf;
  o->x = x;
  o->y = y;
  o->srcW = 100;
  o->srcH = 50;
}

TEST_F(UiHit, ColoursGivePointerValuesAndHover) {
  Fill(40, 100, 50, 0xFF332211);
  Context(0);
  Item(0, 0, 2, 0x2 | 0x100 | 0x200 | 0x400);
  Item(0, 1, 2, 0x2 | 0x800);
  Place(0, 0, 40, 100, 100);
  Place(0, 1, 40, 150, 120);
  ActionState.mouseX = 160;
  ActionState.mouseY = 130;
  UIframeStep();
  const int32_t* a = MenuItem(0, 0);
  const int32_t* b = MenuItem(0, 1);
  EXPECT_EQ(a[MI_HIT], 0x332211);
  EXPECT_EQ(a[MI_POINTER], 0x11);
  EXPECT_EQ(a[MI_POINTER + 1], 0x22);
  EXPECT_EQ(a[MI_POINTER + 2], 0x33);
  EXPECT_EQ(b[MI_POINTER], 160 - 150);  // from the mouse
  EXPECT_EQ(b[MI_POINTER + 1], 130 - 120);
  EXPECT_EQ(b[MI_POINTER + 2], -1);
  EXPECT_EQ(a[MI_STATE] & 0x10000000, 0x10000000);
  EXPECT_EQ(b[MI_STATE] & 0x10000000, 0x10000000);
  // Item 0 with flag bit 13 ends the hit test for later items.
  MenuItem(0, 0)[MI_FLAGS] |= 0x2000;
  UIframeStep();
  EXPECT_EQ(b[MI_HIT], 0);
  EXPECT_EQ(b[MI_STATE] & 0x10000000, 0);
  EXPECT_EQ(b[MI_PREV + 3], 0x332211);  // the previous step's colour
  // Away from both: no hit; with flag bit 12 a miss over the object counts
  // as 0x7F000000 only where a pixel exists.
  ActionState.mouseX = 5;
  UIframeStep();
  EXPECT_EQ(a[MI_HIT], 0);
  EXPECT_EQ(a[MI_STATE] & 0x10000000, 0);
}

TEST_F(UiHit, EachKindGetsItsHitTestHoverAndAnimation) {
  struct Case {
    int32_t kind;
    bool hit, hover, animated;
  } cases[] = {
      {2, true, true, true},     {3, true, true, true},      {99, true, true, true},    {101, true, true, true},
      {104, true, true, true},   {201, true, true, true},    {203, true, true, true},   {204, true, false, false},
      {301, true, false, false}, {302, true, false, false},  {401, true, true, false},  {501, true, true, true},
      {502, true, true, true},   {0, false, false, false},   {1, false, false, false},  {100, false, false, false},
      {105, false, false, false}, {205, false, false, false}, {303, false, false, false}, {402, false, false, false},
      {503, false, false, false}, {-1, false, false, false},  {1000, false, false, false},
  };
  Fill(40, 100, 50, 0xFF332211);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Context(0, 0x2 | 0x1000000);
    int32_t* it = Item(0, 0, c.kind, 0x2 | 0x1000000);
    Place(0, 0, 40, 100, 100);
    for (int row = 0; row < 8; ++row) it[MI_FRAMES + row * 32] = -103;  // frame 0 shows the object
    CObj* o = CObjGet(it[MI_OBJECT]);
    o->shown = 5;
    ActionState.mouseX = 120;
    ActionState.mouseY = 120;
    UIframeStep();
    EXPECT_EQ(it[MI_HIT], c.hit ? 0x332211 : 0);
    EXPECT_EQ((it[MI_STATE] & 0x10000000) != 0, c.hover);
    EXPECT_EQ(o->shown, c.animated ? 1 : 5);
  }
}

TEST_F(UiHit, HitSurfaceIsReadInPlaceOfTheSourceAndRestored) {
  Fill(41, 100, 50, 0x00000000);  // transparent picture
  Fill(42, 100, 50, 0xFF0000FF);  // its hit picture
  Context(0);
  int32_t* it = Item(0, 0, 2, 0x2 | 0x100);
  Place(0, 0, 41, 0, 0);
  ActionState.mouseX = 10;
  ActionState.mouseY = 10;
  UIframeStep();
  EXPECT_EQ(it[MI_HIT], 0);
  it[MI_FLAGS] |= 0x1000;
  UIframeStep();
  EXPECT_EQ(it[MI_HIT], 0x7F000000);
  it[MI_HITSURF] = 42;
  UIframeStep();
  EXPECT_EQ(it[MI_HIT], 0xFF);
  EXPECT_EQ(it[MI_POINTER], 0xFF);
  CObj* o = CObjGet(it[MI_OBJECT]);
  EXPECT_EQ(o->source, 41);
  EXPECT_EQ(o->colourKey, 0xFFFFFFu);
}

TEST_F(UiHit, MirrorItemTakesTheHoveredItemsValues) {
  Fill(43, 100, 50, 0xFF010203);
  Context(0);
  int32_t* a = Item(0, 0, 2, 0x2);
  int32_t* mirror = Item(0, 1, 99, 0x2);
  Place(0, 0, 43, 0, 0);
  Place(0, 1, 43, 0, 0);
  a[MI_VALUES] = 77;
  a[MI_KEYS] = 3;
  ActionState.mouseX = ActionState.mouseY = 5;
  UIframeStep();
  EXPECT_EQ(mirror[MI_STATE] & 0x10000000, 0x10000000);
  EXPECT_EQ(mirror[MI_VALUES], 77);
  EXPECT_EQ(mirror[MI_KEYS], 3);
}

// Items 0 .. n - 1 as navigation targets with keys a from `keys`, objects
// placed 10 pixels apart.
void Grid(const std::vector<int32_t>& keys, int32_t group = 0) {
  for (size_t k = 0; k < keys.size(); ++k) {
    int32_t* it = MenuItem(0, static_cast<int>(k));
    it[MI_KEYS] = group;
    it[MI_KEYS + 1] = keys[k];
  }
}

TEST_F(UiNav, ShellSortPicksThePartsCandidate) {
  Context(0);
  for (int k = 0; k < 7; ++k) Item(0, k, 2, 0x2 | 0x1000000);
  // Item 6 navigates; the others carry keys 5, 1, 9, 9, 1, 9 above its own 0.
  Grid({5, 1, 9, 9, 1, 9, 0});
  EXPECT_EQ(UInavigate(0, 6, 0x1), 4);
}

TEST_F(UiNav, WrapGroupsAndNegation) {
  Context(0);
  for (int k = 0; k < 4; ++k) Item(0, k, 2, 0x2 | 0x1000000);
  Grid({10, 20, 30, 40});
  EXPECT_EQ(UInavigate(0, 1, 0x1), 2);
  EXPECT_EQ(UInavigate(0, 3, 0x1), -1);    // the largest key: nowhere
  EXPECT_EQ(UInavigate(0, 3, 0x21), 0);    // with wrap: the smallest
  EXPECT_EQ(UInavigate(0, 1, 0x11), 0);    // negated: the next smaller
  EXPECT_EQ(UInavigate(0, 0, 0x31), 3);    // negated with wrap
  EXPECT_EQ(UInavigate(0, 1, 0x0911), 0);  // kind 9 does nothing; the last finding byte wins
  // Same group only (kind 1) and the other groups (kind 8).
  MenuItem(0, 2)[MI_KEYS] = 1;
  EXPECT_EQ(UInavigate(0, 1, 0x1), 3);
  MenuItem(0, 0)[MI_KEYS] = 2;
  MenuItem(0, 3)[MI_KEYS] = 2;
  // From item 1 (group 0): group 1 has item 2, group 2 items 0 and 3, of
  // which item 0 has the smaller key; group 1's best key is the smallest.
  EXPECT_EQ(UInavigate(0, 1, 0x28), 2);
  // Targets need looks on and no pause, and an object.
  MenuItem(0, 2)[MI_FLAGS] |= 0x10000000;
  EXPECT_EQ(UInavigate(0, 1, 0x28), 0);
  CObjFree(MenuItem(0, 3)[MI_OBJECT]);
  MenuItem(0, 0)[MI_FLAGS] &= ~0x1000000;
  EXPECT_EQ(UInavigate(0, 1, 0x28), -1);
}

TEST_F(UiNav, TheTargetsHitSurfaceIsUsedAndTheObjectRestored) {
  Fill(44, 100, 50, 0xFF000001);
  Context(0);
  for (int k = 0; k < 2; ++k) Item(0, k, 2, 0x2 | 0x1000000);
  Grid({1, 2});
  int32_t* target = MenuItem(0, 1);
  target[MI_HITSURF] = 44;
  CObj* o = CObjGet(target[MI_OBJECT]);
  o->x = 300;
  o->source = 7;
  o->srcW = 60;
  EXPECT_EQ(Menu(0, 0x1100, {0, 0xFF, 0x1}), 1);
  EXPECT_EQ(o->x, 300);
  EXPECT_EQ(o->source, 7);
  EXPECT_EQ(o->srcW, 60);
}
}  // namespace
