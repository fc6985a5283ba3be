// The colour fill row (effect kind 0) and the wave row (effect kind 1):
// golden pixels from the channel formulas, the wave's shifts and clamps, and
// hostile arguments that must draw nothing outside the surfaces.
#include <gtest/gtest.h>

#include <climits>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/rows.h"
#include "script/random.h"

using namespace blittest;

namespace {

const int32_t kZero[4] = {0, 0, 0, 0};

int32_t FillRow(int32_t dstSurf, SurfRect d, SurfRect s, const SurfRect* clip, uint32_t colour,
             const int32_t* tone = kZero) {
  int32_t v[18] = {static_cast<int32_t>(colour)};
  return BLTcall(32, dstSurf, &d, clip, nullptr, 77, &s, nullptr, nullptr, 0, v, tone, 0xFFFFFF);
}

TEST(BlitFill, ComposesTheColourByTheObjectSettings) {
  struct Case {
    int32_t mode, alpha, tone;
    uint32_t colour, dst, want;
    int32_t toneOff[4];
  } cases[] = {
      // Opaque colour in mode 0: exactly the colour.
      {0, 255, 255, 0xFF804020u, 0xFF102030u, 0xFF804020u, {}},
      // The colour's own alpha 128: W(C, 128) + W(D, 127), alpha byte too.
      {0, 255, 255, 0x80FF4020u, 0xFF102030u, 0xBF873028u, {}},
      // Mode 1 at alpha 128: a = (255 * 129) >> 8 = 128.
      {1, 128, 255, 0xFF804020u, 0xFF102030u, 0xFE483028u, {}},
      // Mode 2 at alpha 128: the colour added at half strength.
      {2, 128, 255, 0xFF804020u, 0xFF102030u, 0xFF504040u, {}},
      // Mode 2 at alpha 1: a = (255 * 2) >> 8 = 1, a 1/128 share.
      {2, 1, 255, 0xFF804020u, 0xFF102030u, 0xFF112030u, {}},
      // Mode 3 at alpha 255 stays a subtraction of the whole colour.
      {3, 255, 255, 0xFF804020u, 0xFF102030u, 0x00000010u, {}},
      // Colour alpha 0: nothing changes in modes 0, 1 and 3.
      {0, 255, 255, 0x00804020u, 0xFF102030u, 0xFF102030u, {}},
      {1, 100, 255, 0x00804020u, 0xFF102030u, 0xFF102030u, {}},
      {3, 200, 255, 0x00804020u, 0xFF102030u, 0xFF102030u, {}},
      // A mode outside 1..3 is plain at full alpha.
      {7, 10, 255, 0xFF804020u, 0xFF102030u, 0xFF804020u, {}},
      // Tone 128 with the renderer's offsets for the tone colour 0x0000FF.
      {0, 255, 128, 0xFF3264C8u, 0xFF102030u, 0xFF1932E3u, {127, 0, 0, 0}},
      // Tone 0 leaves only the offsets (alpha 255 + 0 keeps it opaque).
      {0, 255, 0, 0xFF3264C8u, 0xFF102030u, 0xFF030201u, {1, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    Make(1, 6, 4);
    Fill(1, c.dst);
    CObj o = Object(c.mode, c.alpha, c.tone);
    BLTdrawObject = &o;
    SurfRect clip{0, 0, 6, 4};
    // The area has the destination's left and top and the source's size.
    EXPECT_EQ(FillRow(1, {2, 1, 0, 0}, {40, 50, 43, 52}, &clip, c.colour, c.toneOff), 1);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool in = x >= 2 && x < 5 && y >= 1 && y < 3;
        EXPECT_EQ(Get(1, x, y), in ? c.want : c.dst) << c.mode << " " << c.colour << " " << x << "," << y;
      }
    }
    BLTdrawObject = nullptr;
  }
}

TEST(BlitFill, FastLoopsGiveTheScalarBytes) {
  std::mt19937 rng(11);
  const int32_t tone[4] = {5, -3, 40, 7};
  for (int32_t mode : {0, 1, 2, 3}) {
    for (int32_t alpha : {1, 128, 200, 255}) {
      const uint32_t colour = rng();
      std::vector<uint32_t> out[2];
      for (int32_t scalar : {0, 1}) {
        Make(1, 13, 3);
        std::mt19937 same(static_cast<uint32_t>(mode * 1000 + alpha));
        Random(1, &same);
        CObj o = Object(mode, alpha, alpha == 200 ? 90 : 255);
        BLTdrawObject = &o;
        BLTsetScalarPath(scalar);
        SurfRect clip{0, 0, 13, 3};
        EXPECT_EQ(FillRow(1, {0, 0, 0, 0}, {0, 0, 11, 3}, &clip, colour, tone), 1);
        out[scalar] = Pixels(1);
      }
      BLTsetScalarPath(0);
      BLTdrawObject = nullptr;
      EXPECT_EQ(out[0], out[1]) << mode << " " << alpha;
    }
  }
}

TEST(BlitFill, ClipsAndRejects) {
  Make(1, 8, 4);
  Fill(1, 9);
  SurfRect clip{1, 0, 5, 3};
  // Clipped to the clip rectangle.
  EXPECT_EQ(FillRow(1, {-2, -1, 0, 0}, {0, 0, 10, 10}, &clip, 0xFF0000FFu), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Get(1, x, y), (x >= 1 && x < 5 && y < 3) ? 0xFF0000FFu : 9u) << x << "," << y;
  // Without a clip, only what lies inside the surface.
  Fill(1, 9);
  EXPECT_EQ(FillRow(1, {6, 2, 0, 0}, {0, 0, 5, 5}, nullptr, 0xFF0000FFu), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Get(1, x, y), (x >= 6 && y >= 2) ? 0xFF0000FFu : 9u) << x << "," << y;
  // A mirrored or empty source rectangle fills nothing; a missing
  // destination gives 0.
  Fill(1, 9);
  EXPECT_EQ(FillRow(1, {0, 0, 0, 0}, {5, 0, 1, 4}, nullptr, 0xFF0000FFu), 1);
  EXPECT_EQ(FillRow(1, {0, 0, 0, 0}, {0, 3, 4, 3}, nullptr, 0xFF0000FFu), 1);
  EXPECT_EQ(Pixels(1), std::vector<uint32_t>(32, 9u));
  EXPECT_EQ(FillRow(40, {0, 0, 0, 0}, {0, 0, 4, 4}, nullptr, 0xFF0000FFu), 0);
  // No effect record (null values): colour 0, which leaves the destination.
  SurfRect d{0, 0, 0, 0}, s{0, 0, 8, 4};
  EXPECT_EQ(BLTcall(32, 1, &d, nullptr, nullptr, 0, &s, nullptr, nullptr, 0, nullptr, kZero, 0xFFFFFF), 1);
  EXPECT_EQ(Pixels(1), std::vector<uint32_t>(32, 9u));
  // Extreme corners never reach outside the surface.
  const int32_t ext[] = {INT_MIN, -1, 0, 3, INT_MAX};
  for (int32_t a : ext) {
    for (int32_t b : ext) {
      EXPECT_EQ(FillRow(1, {a, b, 0, 0}, {b, a, a, b}, nullptr, 0xFF0000FFu), 1);
      EXPECT_EQ(FillRow(1, {a, 0, 0, 0}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, &clip, 0xFF0000FFu), 1);
    }
  }
}

// Source 1 (w x h) with distinct pixels; destination 2 filled with 5.
void WaveFixture(int w, int h, int dw, int dh) {
  Make(1, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Set(1, x, y, Px(x * 16, y * 16, 7, 255));
  Make(2, dw, dh);
  Fill(2, 5);
}

int32_t Wave(SurfRect d, SurfRect s, const SurfRect* srcClip, SurfRect clip, const int32_t v6[6],
             uint32_t key = 0xFFFFFF) {
  int32_t v[18] = {v6[0], v6[1], v6[2], v6[3], v6[4], v6[5]};
  return BLTcall(33, 2, &d, &clip, nullptr, 1, &s, srcClip, nullptr, 0, v, kZero, key);
}

TEST(BlitWave, WithoutAmplitudeDrawsAsThePlainBlitter) {
  std::mt19937 rng(7);
  CObj o = Object(1, 128, 200, 0x10001);
  BLTdrawObject = &o;
  const int32_t tone[4] = {3, 4, 5, 6};
  for (uint32_t key : {0xFFFFFFu, 0x12345678u}) {
    Make(1, 12, 9);
    Random(1, &rng, 0x12345678u, 5);
    Make(2, 16, 10);
    Random(2, &rng);
    Make(3, 16, 10);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 16; ++x) Set(3, x, y, Get(2, x, y));
    SurfRect clip{1, 1, 15, 9}, srcClip{0, 0, 12, 9};
    SurfRect d{3, -1, 0, 0}, s{1, 0, 11, 9};
    const int32_t v[18] = {0, 1234, 999, 0, 4321, 77};
    EXPECT_EQ(BLTcall(33, 2, &d, &clip, nullptr, 1, &s, &srcClip, nullptr, 0, v, tone, key), 1);
    SurfRect d2{3, -1, 0, 0}, s2{1, 0, 11, 9};
    EXPECT_EQ(BLTgeneric(3, &d2, &clip, nullptr, 1, &s2, &srcClip, nullptr, 0, 0, 0, nullptr, tone, 0, key), 1);
    EXPECT_EQ(Pixels(2), Pixels(3)) << key;
  }
  BLTdrawObject = nullptr;
}

TEST(BlitWave, ShiftsRowsSidewaysAndClampsSourceRows) {
  struct Case {
    const char* what;
    int32_t v[6];
    SurfRect clip;
    int32_t srcClipBottom;  // 0: no source clip
    // Expected source pixel (sx, sy) of destination (x, y), or -1 for none.
    int (*col)(int x, int y);
    int (*row)(int y);
  } cases[] = {
      {"quarter turn: every row 10 to the right", {10, 16384, 0, 0, 0, 0}, {0, 0, 30, 8}, 0,
       [](int x, int) { return x - 12; }, [](int y) { return y - 1; }},
      {"negative amplitude: cut at the clip's left", {-3, 16384, 0, 0, 0, 0}, {0, 0, 30, 8}, 0,
       [](int x, int) { return x + 1; }, [](int y) { return y - 1; }},
      {"half-turn steps alternate the shift, also above the clip", {2, 16384, 32768, 0, 0, 0}, {0, 2, 30, 8}, 0,
       [](int x, int y) { return x - 2 - ((y % 2) ? 2 : -2); }, [](int y) { return y - 1; }},
      {"rounding toward minus infinity", {-1, 8192, 0, 0, 0, 0}, {0, 0, 30, 8}, 0,
       [](int x, int) { return x - 1; }, [](int y) { return y - 1; }},
      {"small positive shifts round to 0", {1, 8192, 0, 0, 0, 0}, {0, 0, 30, 8}, 0,
       [](int x, int) { return x - 2; }, [](int y) { return y - 1; }},
      {"vertical shift repeats the top row", {0, 0, 0, 2, 16384, 0}, {0, 0, 30, 8}, 0,
       [](int x, int) { return x - 2; }, [](int y) { return y - 1 < 2 ? 0 : y - 3; }},
      {"vertical shift up repeats the last row of the source clip", {0, 0, 0, -2, 16384, 0}, {0, 0, 30, 8}, 4,
       [](int x, int) { return x - 2; }, [](int y) { return y + 1 > 3 ? 3 : y + 1; }},
  };
  for (const Case& c : cases) {
    WaveFixture(8, 6, 30, 8);
    SurfRect srcClip{0, 0, 8, c.srcClipBottom};
    EXPECT_EQ(Wave({2, 1, 0, 0}, {0, 0, 8, 6}, c.srcClipBottom ? &srcClip : nullptr, c.clip, c.v), 1) << c.what;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 30; ++x) {
        const int sx = c.col(x, y), sy = c.row(y);
        const bool drawn = y >= 1 && y < 7 && y >= c.clip.top && sx >= 0 && sx < 8 && x >= c.clip.left;
        EXPECT_EQ(Get(2, x, y), drawn ? Px(sx * 16, sy * 16, 7, 255) : 5u) << c.what << " at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(FixSin(8192), 0);
  EXPECT_LT(FixSin(8192), 65536);
}

TEST(BlitWave, SourceRowsClampToTheSourceRectangleWithoutAClip) {
  // dy = 10 on every row: rows 0 to 10 show the source rectangle's top row,
  // row k above that source row k - 10.
  WaveFixture(4, 20, 4, 14);
  const int32_t v[6] = {0, 0, 0, 10, 16384, 0};
  EXPECT_EQ(Wave({0, 0, 0, 0}, {0, 2, 4, 16}, nullptr, {0, 0, 4, 14}, v), 1);
  for (int y = 0; y < 14; ++y) {
    const int sy = y <= 10 ? 2 : 2 + y - 10;
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Get(2, x, y), Px(x * 16, sy * 16, 7, 255)) << x << "," << y;
  }
}

TEST(BlitWave, MissingSurfacesAndHostileValues) {
  WaveFixture(8, 6, 10, 8);
  const int32_t v[6] = {10, 16384, 0, 0, 0, 0};
  SurfRect d{0, 0, 0, 0}, s{0, 0, 8, 6}, clip{0, 0, 10, 8};
  int32_t vals[18] = {10, 16384};
  EXPECT_EQ(BLTcall(33, 2, &d, &clip, nullptr, 40, &s, nullptr, nullptr, 0, vals, kZero, 0xFFFFFF), 0);
  EXPECT_EQ(BLTcall(33, 41, &d, &clip, nullptr, 1, &s, nullptr, nullptr, 0, vals, kZero, 0xFFFFFF), 0);
  // A source rectangle of width 0 or less draws nothing.
  EXPECT_EQ(Wave({0, 0, 0, 0}, {4, 0, 4, 6}, nullptr, clip, v), 1);
  EXPECT_EQ(Wave({0, 0, 0, 0}, {6, 0, 2, 6}, nullptr, clip, v), 1);
  EXPECT_EQ(Pixels(2), std::vector<uint32_t>(80, 5u));
  // Rectangles, clips and amplitudes beyond the surfaces stay inside them.
  const int32_t ext[] = {INT_MIN, -100, -1, 0, 7, 100, INT_MAX};
  for (int32_t a : ext) {
    for (int32_t b : ext) {
      const int32_t hv[6] = {a, b, a, b, a, b};
      SurfRect sc{a, b, b, a};
      EXPECT_EQ(Wave({a, b, 0, 0}, {b, a, INT_MAX, INT_MAX}, &sc, {a, a, b, b}, hv), 1);
      EXPECT_EQ(Wave({0, 0, 0, 0}, {a, b, 8, 6}, nullptr, {0, 0, 10, 8}, hv), 1);
      SurfRect d2{a, 0, 0, 0}, s2{0, 0, 8, b};
      EXPECT_EQ(BLTcall(33, 2, &d2, nullptr, nullptr, 1, &s2, nullptr, nullptr, 0, hv, kZero, 0xFFFFFF), 1);
    }
  }
  SurfRect d3{0, 0, 0, 0}, s3{0, 0, 8, 6};
  EXPECT_EQ(BLTcall(33, 2, &d3, &clip, nullptr, 1, &s3, nullptr, nullptr, 0, nullptr, kZero, 0xFFFFFF), 1);
}

}  // namespace
