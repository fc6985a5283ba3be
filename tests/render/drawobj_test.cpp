/*
 * Checks how an object's settings become the arguments of a blit. The fixture sets up a back
 * surface, a small source and one object; the tests change that object's fields, call
 * RENobjectArgs and compare the row, weights, rectangles, clips and effect values it puts into
 * DrawArgs. A return of 0 means the object is not drawn. The object keeps its fields from case to
 * case, so the loops set the fields they vary on every pass. The last test goes through
 * RENdrawObject instead.
 */
#include "gfx/drawobj.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "gfx/blit/blit.h"
#include "gfx/blit/cext.h"
#include "gfx/clip.h"
#include "render_fixture.h"

namespace {

using Lanes = std::array<int32_t, 4>;  // blue, green, red, alpha

// Copies the lanes into an array, so that all four are compared at once; v must point at four
// values.
Lanes L(const int32_t* v) { return {v[0], v[1], v[2], v[3]}; }

class DrawArgsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(DXGLcreateSurfNo(SURF_BACK, 800, 600, SURF_HEAP), 1);
    ASSERT_EQ(DXGLcreateSurfNo(5, 64, 32, SURF_HEAP), 1);
    o = CObjAlloc(7);
    o->source = 5;
    o->srcW = 10;
    o->srcH = 10;
    o->x = 100;
    o->y = 50;
    o->shown = 1;
  }
  CObj* o = nullptr;
};

// One set of settings with its expected outcome. effectWord is the effect kind plus 1, with 0 for
// none.
struct SelectCase {
  const char* what;
  int32_t alphaMode, alpha;
  float scale;
  int32_t tone;
  uint32_t toneColour, key;
  int32_t effectWord;
  int32_t row;
  Lanes src, dst, offsets;
};

TEST_F(DrawArgsTest, SettingsSelectRowWeightsAndToneOffsets) {
  const uint32_t none = SURF_NO_KEY;
  // Without an effect, a colour key adds 1 to the row, scaling or mirroring 8, blending 6 and tone
  // alone 4, so mirrored with tone gives 12. Blending at alpha 255 counts only when scaled. With
  // an effect the row is 31 plus the effect word. Blend weights add up to 255, as 128 and 127.
  // Tone scales the colour weights but not alpha, 128 * 128 / 255 = 64, and adds colour * (255 -
  // tone) / 255, so white at tone 200 gives 55.
  const SelectCase cases[] = {
      {"blend at full alpha, unscaled", 1, 255, 1.0f, 255, 0, none, 0, 0, {255, 255, 255, 0}, {0, 0, 0, 0}, {}},
      {"the same keyed", 1, 255, 1.0f, 255, 0, 0, 0, 1, {255, 255, 255, 0}, {0, 0, 0, 0}, {}},
      {"the made default: mode 0, alpha 256", 0, 256, 1.0f, 255, 0, none, 0, 0, {255, 255, 255, 0}, {}, {}},
      {"unknown mode draws plain", 5, 40, 1.0f, 255, 0, none, 0, 0, {255, 255, 255, 0}, {}, {}},
      {"blend at full alpha, scaled", 1, 255, 1.0001f, 255, 0, none, 0, 14, {255, 255, 255, 255}, {0, 0, 0, 0}, {}},
      {"blend 128", 1, 128, 1.0f, 255, 0, none, 0, 6, {128, 128, 128, 128}, {127, 127, 127, 127}, {}},
      {"add 128", 2, 128, 1.0f, 255, 0, none, 0, 6, {128, 128, 128, 128}, {255, 255, 255, 255}, {}},
      {"subtract 128", 3, 128, 1.0f, 255, 0, none, 0, 6, {-128, -128, -128, -128}, {255, 255, 255, 255}, {}},
      {"tone 0 toward red 255, green 128", 0, 256, 1.0f, 0, 0xFF8000, none, 0, 4, {0, 0, 0, 0}, {}, {0, 128, 255, 0}},
      {"tone 128 toward blue, blended, keyed", 1, 128, 1.0f, 128, 0x0000FF, 0x00FF00FF, 0, 7, {64, 64, 64, 128},
       {127, 127, 127, 127}, {127, 0, 0, 0}},
      {"tone on a mirrored object", 0, 256, -1.0f, 200, 0xFFFFFF, none, 0, 12, {200, 200, 200, 0}, {},
       {55, 55, 55, 0}},
      {"subtract with tone: weights scaled toward zero", 3, 100, 1.0f, 128, 0, none, 0, 6, {-50, -50, -50, -100},
       {255, 255, 255, 255}, {}},
      {"effect word 3 takes row 34, weights still formed", 1, 128, 1.0f, 255, 0, none, 3, 34,
       {128, 128, 128, 128}, {127, 127, 127, 127}, {}},
      {"effect kind 47 is the last row", 0, 256, 2.0f, 255, 0, none, 48, 79, {255, 255, 255, 0}, {}, {}},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.what);
    o->alphaMode = c.alphaMode;
    o->alpha = c.alpha;
    o->scaleX = o->scaleY = c.scale;
    o->tone = c.tone;
    o->toneColour = c.toneColour;
    o->colourKey = c.key;
    o->effectKind = c.effectWord;
    DrawArgs d;
    ASSERT_EQ(RENobjectArgs(o, SURF_BACK, nullptr, &d), 1);
    EXPECT_EQ(d.row, c.row);
    EXPECT_EQ(L(d.srcWeights), c.src);
    EXPECT_EQ(L(d.dstWeights), c.dst);
    EXPECT_EQ(L(d.toneOffsets), c.offsets);
    // extValues is set for an effect word even though no record was bound to the object here.
    EXPECT_EQ(d.extValues == nullptr, c.effectWord == 0);
  }
}

TEST_F(DrawArgsTest, ObjectsThatAreNotDrawn) {
  struct Case {
    const char* what;
    int32_t shown, alpha, alphaMode, effectWord;
    float scaleX;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Each row has one reason to be refused. Alpha 0 stops plain drawing too, and 48 is the last
  // valid effect word.
  const Case cases[] = {
      {"hidden", 0, 255, 1, 0, 1.0f},
      {"alpha 0 in blend mode", 1, 0, 1, 0, 1.0f},
      {"alpha 0 in plain mode", 1, 0, 0, 0, 1.0f},
      {"add with alpha below 1", 1, -3, 2, 0, 1.0f},
      {"subtract with alpha below 1", 1, -1, 3, 0, 1.0f},
      {"effect word beyond the last kind", 1, 255, 0, 49, 1.0f},
      {"negative effect word", 1, 255, 0, -2, 1.0f},
      {"scale not a number", 1, 255, 0, 0, std::nanf("")},
      {"infinite scale", 1, 255, 0, 0, inf},
      {"scale beyond any surface", 1, 255, 0, 0, 1e30f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    o->shown = c.shown;
    o->alpha = c.alpha;
    o->alphaMode = c.alphaMode;
    o->effectKind = c.effectWord;
    o->scaleX = c.scaleX;
    DrawArgs d;
    EXPECT_EQ(RENobjectArgs(o, SURF_BACK, nullptr, &d), 0);
  }
}

TEST_F(DrawArgsTest, GeometryOfPlainScaledAndMirroredObjects) {
  struct Case {
    const char* what;
    int32_t x, y, srcX, srcY, w, h, ax, ay;
    float sx, sy;
    SurfRect src, dst;
  };
  // Position minus scaled anchor gives the left and top edges: doubled, 100 - 5 * 2 = 90. A
  // mirrored axis runs the source backwards to an exclusive end, 9 down to -1, and its target ends
  // at position plus scaled anchor minus 1: at scale -0.5 that is 50 + 2 * 0.5 - 1 = 50, with the
  // top 5 higher. In the last row 4.5 pixels become 4 and the anchor 1.5 becomes 1, giving 9 to
  // 13.
  const Case cases[] = {
      {"unscaled with anchor", 100, 50, 4, 6, 10, 8, 3, 2, 1.0f, 1.0f, {4, 6, 14, 14}, {97, 48, 107, 56}},
      {"doubled", 100, 50, 0, 0, 10, 10, 5, 0, 2.0f, 2.0f, {0, 0, 10, 10}, {90, 50, 110, 70}},
      {"mirrored across x", 100, 50, 0, 0, 10, 10, 0, 0, -1.0f, 1.0f, {9, 0, -1, 10}, {89, 50, 99, 60}},
      {"half and mirrored across y", 100, 50, 0, 0, 10, 10, 0, 2, 1.0f, -0.5f, {0, 9, 10, -1}, {100, 45, 110, 50}},
      {"fractions truncate toward zero", 10, 10, 0, 0, 3, 3, 1, 1, 1.5f, 1.5f, {0, 0, 3, 3}, {9, 9, 13, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    o->x = c.x, o->y = c.y, o->srcX = c.srcX, o->srcY = c.srcY, o->srcW = c.w, o->srcH = c.h;
    o->anchorX = c.ax, o->anchorY = c.ay, o->scaleX = c.sx, o->scaleY = c.sy;
    DrawArgs d;
    ASSERT_EQ(RENobjectArgs(o, SURF_BACK, nullptr, &d), 1);
    EXPECT_EQ((std::array<int32_t, 4>{d.src.left, d.src.top, d.src.right, d.src.bottom}),
              (std::array<int32_t, 4>{c.src.left, c.src.top, c.src.right, c.src.bottom}));
    EXPECT_EQ((std::array<int32_t, 4>{d.dst.left, d.dst.top, d.dst.right, d.dst.bottom}),
              (std::array<int32_t, 4>{c.dst.left, c.dst.top, c.dst.right, c.dst.bottom}));
  }
}

TEST_F(DrawArgsTest, ClipsComeFromTheCallerTheTargetAndTheClipEntry) {
  DrawArgs d;
  // With no clip from the caller the target's whole area applies, and the source clip is the
  // source surface's size.
  ASSERT_EQ(RENobjectArgs(o, SURF_BACK, nullptr, &d), 1);
  EXPECT_EQ(d.dstClip.right, 800);
  EXPECT_EQ(d.dstClip.bottom, 600);
  EXPECT_EQ(d.hasSrcClip, 1);
  EXPECT_EQ(d.srcClip.right, 64);
  EXPECT_EQ(d.srcClip.bottom, 32);

  const SurfRect entry{100, 100, 300, 200};
  o->clipIndex = CClipAddRect(&entry);
  const SurfRect given{0, 150, 250, 600};
  // The tighter edge wins on each side: the entry gives left 100 and bottom 200, the caller top
  // 150 and right 250.
  ASSERT_EQ(RENobjectArgs(o, SURF_BACK, &given, &d), 1);
  EXPECT_EQ((std::array<int32_t, 4>{d.dstClip.left, d.dstClip.top, d.dstClip.right, d.dstClip.bottom}),
            (std::array<int32_t, 4>{100, 150, 250, 200}));

  // A stale or tampered clip index draws with the screen's clip.
  for (int32_t stale : {15, 1000, -1}) {
    o->clipIndex = stale;
    ASSERT_EQ(RENobjectArgs(o, SURF_BACK, nullptr, &d), 1);
    EXPECT_EQ(d.dstClip.right, 800) << stale;
  }

  // A source number without a surface has no source clip.
  o->source = 44;
  // A missing source does not make the call fail; hasSrcClip reports it.
  ASSERT_EQ(RENobjectArgs(o, SURF_BACK, nullptr, &d), 1);
  EXPECT_EQ(d.hasSrcClip, 0);
}

TEST_F(DrawArgsTest, EffectValuesComeFromTheObjectsRecord) {
  o->effectKind = 1;
  const int32_t h = CExtFind(7);
  ASSERT_GT(h, 0);
  CExtApply(h, 0, 11, 0);
  CExtApply(h, 1, 22, 0);
  // Value 0 travels on its own in extValue0 and extValues starts at value 1, so value 18 turns up
  // as extValues[17].
  CExtApply(h, 18, 99, 0);
  o->effectHandle = h;
  DrawArgs d;
  ASSERT_EQ(RENobjectArgs(o, SURF_BACK, nullptr, &d), 1);
  EXPECT_EQ(d.row, 32);
  EXPECT_EQ(d.extValue0, 11);
  ASSERT_NE(d.extValues, nullptr);
  EXPECT_EQ(d.extValues[0], 22);
  EXPECT_EQ(d.extValues[17], 99);

  // A handle past the table passes zeros.
  o->effectHandle = 99999;
  ASSERT_EQ(RENobjectArgs(o, SURF_BACK, nullptr, &d), 1);
  EXPECT_EQ(d.extValue0, 0);
  ASSERT_NE(d.extValues, nullptr);
  EXPECT_EQ(d.extValues[0], 0);
}

TEST_F(DrawArgsTest, LastDrawnRectFollowsObjectsThatReachTheBlit) {
  RENdrawObject(SURF_BACK, 7, nullptr);
  EXPECT_EQ(LastDrawnRect.left, 100);
  EXPECT_EQ(LastDrawnRect.right, 110);
  // Drawing object 8 would move LastDrawnRect to its own place; being hidden, it leaves object 7's
  // rectangle there.
  CObj* hidden = MakeSprite(8, 5, 300, 300);
  hidden->shown = 0;
  RENdrawObject(SURF_BACK, 8, nullptr);
  EXPECT_EQ(LastDrawnRect.left, 100);
  EXPECT_EQ(BLTdrawObject, nullptr);
}

}  // namespace
