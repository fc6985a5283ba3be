// The three-surface mask rows: the mask value, golden pixels of the weighted
// rows, the band of the picking row, the placed mask origin, and calls whose
// surfaces, values or rectangles no script should pass.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/triblend.h"

using namespace blittest;

namespace {

// A row number is 32 plus the effect kind, so rows 34, 66 and 67 are the kinds 2, 34 and 35 named
// in the comments below.
enum { DST = 1, SRC = 2, MASK = 3, ROW_WEIGHT = 34, ROW_BAND = 66, ROW_AT = 67 };

class BlitTriBlend : public testing::Test {
 protected:
  // BLTdrawObject points at an object on a test's stack. A failed ASSERT leaves the test before
  // its own reset, and without this the next test would draw through a dangling pointer.
  void TearDown() override { BLTdrawObject = nullptr; }
  // One pixel drawn at (0, 0) of 1x1 surfaces.
  uint32_t One(int32_t row, const CObj& o, uint32_t s, uint32_t d, uint32_t m, const int32_t v[7],
               const int32_t tone[4] = kZero, uint32_t key = 0xFFFFFF) {
    Make(DST, 1, 1);
    Make(SRC, 1, 1);
    Make(MASK, 1, 1);
    Set(SRC, 0, 0, s);
    Set(DST, 0, 0, d);
    Set(MASK, 0, 0, m);
    // Callers pass only seven values; the rest of the 18-entry record is zero.
    int32_t values[18] = {};
    for (int i = 0; i < 7; ++i) values[i] = v[i];
    CObj obj = o;
    BLTdrawObject = &obj;
    SurfRect sr{0, 0, 1, 1}, dr{0, 0, 0, 0}, clip{0, 0, 1, 1};
    EXPECT_EQ(BLTcall(row, DST, &dr, &clip, nullptr, SRC, &sr, &clip, nullptr, MASK, values, tone, key), 1);
    // obj ends with this function, so the global must let go of it first.
    BLTdrawObject = nullptr;
    return Get(DST, 0, 0);
  }
  static constexpr int32_t kZero[4] = {0, 0, 0, 0};
};

// Weights come in the order blue, green, red, constant. Each product is cut to 16 bits: 200 * 255
// = 51000 becomes -14536 and clamps to 0. Sums saturate as they go: 25500 + 25500 stops at 32767,
// then -128 * 255 = -32640 leaves 127. Adding everything in 32 bits first would give 18360,
// clamped to 255.
TEST(BlitMaskValue, WeightsWrapAndSaturateInOrder) {
  struct Case {
    const char* what;
    int16_t w[4];
    uint32_t m;
    int32_t want;
  } cases[] = {
      {"red channel", {0, 0, 1, 0}, Px(10, 20, 30, 40), 30},
      {"blue channel", {1, 0, 0, 0}, Px(10, 20, 30, 40), 10},
      {"inverse of red", {0, 0, -1, 255}, Px(10, 20, 30, 40), 225},
      {"constant, alpha byte unused", {0, 0, 0, 77}, Px(255, 255, 255, 255), 77},
      {"a product past 32767 wraps negative", {200, 0, 0, 0}, Px(255, 0, 0, 0), 0},
      {"saturation before the negative term", {100, 100, -128, 0}, 0xFFFFFFu, 127},
      {"sum clamped to 255", {2, 0, 0, 0}, Px(200, 0, 0, 0), 255},
      {"sum clamped to 0", {0, -1, 0, 0}, Px(0, 9, 0, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BLTmaskValue(c.m, c.w), c.want) << c.what;
}

// A full mask weighs the source 127/128 and the destination 1/128. White over opaque black gives
// 255 * 127 >> 7 = 253 in the colours, and the alpha byte adds 255 * 1 >> 7 = 1 to reach 254. At
// alpha 128 both weights are 64/128, so each side gives 127 and the alpha byte becomes 254.
TEST_F(BlitTriBlend, WeightedRowGoldenPixels) {
  // red makes the mask value equal to the mask's red channel. fresh has no weights and no
  // constant, so its mask value is 0 whatever the mask holds.
  const int32_t red[7] = {0, 0, 1, 0}, fresh[7] = {};
  // At tone level 0 the colours are replaced by the offsets, while the alpha byte is kept and only
  // shifted: 255 - 5 = 250. The mask weight follows, 10 * 127 >> 7 = 9 and 250 * 127 >> 7 = 248.
  // At level 255 the offsets have no effect.
  const int32_t tone0[4] = {10, 20, 30, -5};
  const uint32_t white = Px(255, 255, 255, 255), black = Px(0, 0, 0, 255);
  struct Case {
    const char* what;
    CObj o;
    uint32_t s, d, m;
    const int32_t* v;
    const int32_t* tone;
    uint32_t key, want;
  } cases[] = {
      {"full mask keeps 1/128 of the destination", Object(), white, black, Px(0, 0, 255, 0), red, kZero, 0xFFFFFF,
       Px(253, 253, 253, 254)},
      {"mask 1 leaves the destination", Object(), white, Px(9, 8, 7, 6), Px(0, 0, 1, 0), red, kZero, 0xFFFFFF,
       Px(9, 8, 7, 6)},
      {"mask 0 leaves the destination", Object(), white, Px(9, 8, 7, 6), Px(0, 0, 0, 0), red, kZero, 0xFFFFFF,
       Px(9, 8, 7, 6)},
      {"blend at alpha 128", Object(1, 128), white, black, Px(0, 0, 255, 0), red, kZero, 0xFFFFFF,
       Px(127, 127, 127, 254)},
      {"subtract lowers the alpha byte too", Object(3, 255), Px(128, 128, 128, 255), Px(64, 64, 64, 255),
       Px(0, 0, 255, 0), red, kZero, 0xFFFFFF, Px(0, 0, 0, 2)},
      {"add at mask 128", Object(2, 255), Px(100, 100, 100, 100), Px(50, 50, 50, 50), Px(0, 0, 128, 0), red, kZero,
       0xFFFFFF, Px(100, 100, 100, 100)},
      {"source alpha folded with the mask", Object(1, 128, 255, 0x10001), Px(200, 200, 200, 200), Px(0, 0, 0, 0),
       Px(0, 0, 255, 0), red, kZero, 0xFFFFFF, Px(78, 78, 78, 78)},
      {"tone 0 leaves only the offsets", Object(0, 255, 0), white, Px(0, 0, 0, 0), Px(0, 0, 255, 0), red, tone0,
       0xFFFFFF, Px(9, 19, 29, 248)},
      {"keyed before the tone stage", Object(0, 255, 0), white, Px(1, 2, 3, 4), Px(0, 0, 255, 0), red, tone0, white,
       Px(1, 2, 3, 4)},
      {"tone 255 ignores the offsets", Object(), white, black, Px(0, 0, 255, 0), red, tone0, 0xFFFFFF,
       Px(253, 253, 253, 254)},
      {"a fresh record leaves the destination", Object(), white, Px(9, 8, 7, 6), Px(0, 0, 255, 0), fresh, kZero,
       0xFFFFFF, Px(9, 8, 7, 6)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(One(ROW_WEIGHT, c.o, c.s, c.d, c.m, c.v, c.tone, c.key), c.want) << c.what;
    // Kind 35 at origin (0, 0) draws the same.
    EXPECT_EQ(One(ROW_AT, c.o, c.s, c.d, c.m, c.v, c.tone, c.key), c.want) << c.what << " (placed mask)";
  }
  // With the source alpha byte 0 the weight is 0 in every mode.
  for (int32_t mode = 0; mode <= 3; ++mode) {
    // The level of 200 and the full mask do not help: the alpha byte is a factor of the weight, so
    // 0 there also cancels add and subtract.
    EXPECT_EQ(One(ROW_WEIGHT, Object(mode, 200, 255, 0x10001), Px(90, 90, 90, 0), Px(5, 6, 7, 8), Px(0, 0, 255, 0),
                  red),
              Px(5, 6, 7, 8))
        << "mode " << mode;
  }
}

// Every one of the 32 setting combinations of the weighted rows gives, pixel
// for pixel, what the one-pixel arithmetic gives.
TEST_F(BlitTriBlend, EveryLoopVariantMatchesThePixelArithmetic) {
  // A fixed seed gives the same pixels on each run, so a failure can be repeated.
  std::mt19937 rng(23);
  const uint32_t key = 0x80402010u;
  // Width 19 is odd, so a walk that takes pixels in even-sized groups has some left over at the
  // end of a row.
  Make(DST, 19, 6);
  Make(SRC, 19, 6);
  Make(MASK, 19, 6);
  const int32_t v[18] = {3, -2, 1, 40};
  // The same weights as in v, in the 16-bit form BLTmaskValue takes. Change both together, or the
  // expected pixels no longer belong to the call.
  const int16_t w[4] = {3, -2, 1, 40};
  const int32_t tone[4] = {-30, 12, 70, -9};
  for (int32_t mode = 0; mode <= 3; ++mode) {
    for (int keyed = 0; keyed < 2; ++keyed) {
      for (uint32_t drawMode : {0x10001u, 0x10003u}) {
        for (int32_t toneLevel : {255, 77}) {
          Random(SRC, &rng, key, keyed ? 5 : 0);
          Random(DST, &rng);
          Random(MASK, &rng);
          // Copied before the draw, because the expected result needs the destination as it was,
          // and the call overwrites it.
          const std::vector<uint32_t> s = Pixels(SRC), d = Pixels(DST), m = Pixels(MASK);
          CObj o = Object(mode, 140, toneLevel, drawMode);
          BLTdrawObject = &o;
          const uint32_t k = keyed ? key : 0xFFFFFF;
          SurfRect sr{0, 0, 19, 6}, dr{0, 0, 0, 0};
          ASSERT_EQ(BLTcall(ROW_WEIGHT, DST, &dr, nullptr, nullptr, SRC, &sr, nullptr, nullptr, MASK, v, tone, k), 1);
          // Takes the same settings as the object above but in another order: draw mode, tone
          // level, alpha, mode. The arguments are plain numbers, so a swap would compile.
          const BltSettings st = BLTsettings(drawMode, toneLevel, 140, mode, tone, k);
          const std::vector<uint32_t> got = Pixels(DST);
          for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i], BLTtriPixel(s[i], d[i], BLTmaskValue(m[i], w), st))
                << "mode " << mode << " keyed " << keyed << " draw " << drawMode << " tone " << toneLevel << " at "
                << i;
          }
          BLTdrawObject = nullptr;
        }
      }
    }
  }
}

// The picking row's fast walk gives the in-order scalar walk's bytes for
// every setting combination, also over rows longer than one chunk.
TEST_F(BlitTriBlend, BandFastWalkMatchesTheScalarWalk) {
  std::mt19937 rng(29);
  const uint32_t key = 0x80402010u;
  Make(DST, 300, 3);
  Make(SRC, 300, 3);
  Make(MASK, 300, 3);
  // The mask value is blue plus green, clamped to 255. The last three entries are the picking
  // limits 60, 200 and 250, which random masks fall on both sides of.
  const int32_t v[18] = {1, 1, 0, 0, 60, 200, 250};
  const int32_t tone[4] = {-30, 12, 70, -9};
  for (int32_t mode = 0; mode <= 3; ++mode) {
    for (int keyed = 0; keyed < 2; ++keyed) {
      for (uint32_t drawMode : {0x10001u, 0x10003u}) {
        for (int32_t toneLevel : {255, 77}) {
          Random(SRC, &rng, key, keyed ? 5 : 0);
          Random(DST, &rng);
          Random(MASK, &rng);
          const std::vector<uint32_t> before = Pixels(DST);
          CObj o = Object(mode, 140, toneLevel, drawMode);
          BLTdrawObject = &o;
          const uint32_t k = keyed ? key : 0xFFFFFF;
          std::vector<uint32_t> got[2];
          for (int scalar = 0; scalar < 2; ++scalar) {
            // Both walks must start from the same destination, since blending reads it. Index 301
            // goes back to column 1 of row 1.
            for (size_t i = 0; i < before.size(); ++i) {
              Set(DST, static_cast<int>(i % 300), static_cast<int>(i / 300), before[i]);
            }
            BLTsetScalarPath(scalar);
            // Starting at source column 1 leaves 299 columns to draw and puts each source pixel
            // one column to the right of its destination.
            SurfRect sr{1, 0, 300, 3}, dr{0, 0, 0, 0};
            ASSERT_EQ(BLTcall(ROW_BAND, DST, &dr, nullptr, nullptr, SRC, &sr, nullptr, nullptr, MASK, v, tone, k), 1);
            got[scalar] = Pixels(DST);
          }
          // The path switch is global, so it goes back to the fast walk before the next draw.
          BLTsetScalarPath(0);
          EXPECT_EQ(got[0], got[1]) << "mode " << mode << " keyed " << keyed << " draw " << drawMode << " tone "
                                    << toneLevel;
          // Two walks that both draw nothing would agree as well; this rules that out.
          EXPECT_NE(got[1], before);
          BLTdrawObject = nullptr;
        }
      }
    }
  }
}

// One surface as source and destination, drawn one pixel to the right: each
// pixel is read just before its destination pixel is written, so a pixel
// already drawn is read again.
TEST_F(BlitTriBlend, OneSurfaceOnBothSidesIsWalkedInOrder) {
  std::mt19937 rng(31);
  Make(DST, 9, 2);
  Make(MASK, 9, 2);
  Random(DST, &rng);
  Random(MASK, &rng);
  const std::vector<uint32_t> before = Pixels(DST), m = Pixels(MASK);
  const int32_t v[18] = {1, 0, 0, 30};
  const int16_t w[4] = {1, 0, 0, 30};
  CObj o = Object(1, 200, 255, 0x10001);
  BLTdrawObject = &o;
  // Eight of the nine columns are read and land on columns 1..8, so the last write stays inside
  // the row.
  SurfRect sr{0, 0, 8, 2}, dr{1, 0, 0, 0};
  ASSERT_EQ(BLTcall(ROW_WEIGHT, DST, &dr, nullptr, nullptr, DST, &sr, nullptr, nullptr, MASK, v, kZero, 0xFFFFFF), 1);
  const BltSettings st = BLTsettings(0x10001, 255, 200, 1, kZero, 0xFFFFFF);
  // The expected picture is updated in place and strictly from left to right. Pixel 0 goes into
  // pixel 1, and the new pixel 1 goes into pixel 2; reading from before instead would describe a
  // draw between two separate surfaces.
  std::vector<uint32_t> want = before;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 8; ++x) {
      want[y * 9 + x + 1] = BLTtriPixel(want[y * 9 + x], want[y * 9 + x + 1], BLTmaskValue(m[y * 9 + x], w), st);
    }
  }
  EXPECT_EQ(Pixels(DST), want);
}

// The cases follow one rule: a pixel is drawn where lo <= mask < hi, or where mask >= top. With 0,
// 128, 256 the top is out of reach and the band ends at 127. With lo 200 above hi 100 the band is
// empty. A top of 0 takes every pixel.
TEST_F(BlitTriBlend, BandPicksThePixelsDrawnAsThe1to1Blitter) {
  struct Case {
    int32_t lo, hi, top;
    uint32_t maskRed;
    int drawn;
  } cases[] = {
      {0, 128, 256, 127, 1}, {0, 128, 256, 128, 0}, {0, 128, 256, 0, 1},   {200, 100, 300, 150, 0},
      {200, 100, 300, 255, 0}, {0, 0, 0, 0, 1},     {0, 0, 0, 255, 1},     {10, 20, 250, 250, 1},
      {10, 20, 250, 9, 0},   {-5, 1, 999, 0, 1},
  };
  const uint32_t s = Px(11, 22, 33, 44), d = Px(200, 100, 50, 25);
  for (const Case& c : cases) {
    // Only red has a weight, so maskRed is the mask value itself.
    const int32_t v[7] = {0, 0, 1, 0, c.lo, c.hi, c.top};
    // Plain with the source alpha ignored: copied unchanged, alpha included.
    EXPECT_EQ(One(ROW_BAND, Object(), s, d, Px(0, 0, c.maskRed, 0), v), c.drawn ? s : d)
        << c.lo << " " << c.hi << " " << c.top << " mask " << c.maskRed;
  }
  // A drawn pixel is what the 1:1 blitter writes: blend at alpha 100 with the
  // source alpha byte: a = (44 * 101 - 1) >> 8 = 17, W(c, 17) = c * 9 >> 7,
  // W(d, 238) = d * 119 >> 7.
  const int32_t all[7] = {0, 0, 0, 0, 0, 0, 0};
  // Each product is truncated before the two are added. For blue that is 0 + 185 = 185, while
  // dividing the sum 99 + 23800 once would give 186.
  EXPECT_EQ(One(ROW_BAND, Object(1, 100, 255, 0x10001), s, d, 0, all),
            Px(11 * 9 / 128 + 200 * 119 / 128, 22 * 9 / 128 + 100 * 119 / 128, 33 * 9 / 128 + 50 * 119 / 128,
               44 * 9 / 128 + 25 * 119 / 128));
  const int32_t tone[4] = {1, 2, 3, 4};
  EXPECT_EQ(One(ROW_BAND, Object(0, 255, 0), s, d, 0, all, tone, s), d) << "keyed";
  // The colours become the offsets 1, 2, 3, and the alpha byte is 44 + 4 = 48.
  EXPECT_EQ(One(ROW_BAND, Object(0, 255, 0), s, d, 0, all, tone), Px(1, 2, 3, 48)) << "toned copy";
}

// A mask of one lit pixel: which destination pixel it lights shows where the
// mask was read.
TEST_F(BlitTriBlend, MaskPositionFollowsTheClippedSource) {
  // lit is white over opaque black at full mask. BLTdrawObject stays null in this test, and the
  // rows then draw just as they do with the default object.
  const uint32_t white = Px(255, 255, 255, 255), lit = Px(253, 253, 253, 254);
  // Row 34 reads the mask at the source's own coordinates: (7, 5) lies 3 right and 2 down from the
  // corner (4, 3), so it lights (13, 8). Row 67 ties its origin to the corner as passed, before
  // clipping: (15, 24) is 5 and 4 past (10, 20) and lights (15, 10).
  struct Case {
    const char* what;
    int32_t row, ox, oy;
    int mx, my;        // the lit mask pixel
    int wantX, wantY;  // the destination pixel it lights (-1: none)
  } cases[] = {
      {"kind 2: mask at the source coordinates", ROW_WEIGHT, 0, 0, 7, 5, 7 - 4 + 10, 5 - 3 + 6},
      {"kind 35: first mask pixel read after a clip of 3 and 2", ROW_AT, 10, 20, 13, 22, 13, 8},
      {"kind 35: origin under the passed corner, clipped away", ROW_AT, 10, 20, 10, 20, -1, -1},
      {"kind 35: inside the walk", ROW_AT, 10, 20, 15, 24, 15, 10},
  };
  for (const Case& c : cases) {
    Make(DST, 30, 20);
    Make(SRC, 20, 20);
    Make(MASK, 40, 40);
    Fill(DST, Px(0, 0, 0, 255));
    Fill(SRC, white);
    Fill(MASK, 0);
    Set(MASK, c.mx, c.my, Px(0, 0, 255, 0));
    int32_t v[18] = {0, 0, 1, 0, c.ox, c.oy};
    // Source (4, 3)-(14, 11) drawn at (10, 6); the clip takes 3 columns off
    // the left and 2 rows off the top.
    SurfRect sr{4, 3, 14, 11}, dr{10, 6, 0, 0}, clip{13, 8, 30, 20};
    ASSERT_EQ(BLTcall(c.row, DST, &dr, &clip, nullptr, SRC, &sr, nullptr, nullptr, MASK, v, kZero, 0xFFFFFF), 1);
    int changed = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 30; ++x) {
        if (Get(DST, x, y) == Px(0, 0, 0, 255)) continue;
        ++changed;
        EXPECT_EQ(x, c.wantX) << c.what;
        EXPECT_EQ(y, c.wantY) << c.what;
        EXPECT_EQ(Get(DST, x, y), lit) << c.what;
      }
    }
    // The loop checks only pixels that changed, so without this count a draw that lights nothing
    // would pass.
    EXPECT_EQ(changed, c.wantX < 0 ? 0 : 1) << c.what;
  }
}

TEST_F(BlitTriBlend, SurfacesAndRectanglesThatCannotBeDrawn) {
  Make(DST, 8, 8);
  Make(SRC, 8, 8);
  Make(MASK, 8, 8);
  // A surface that cannot be found gives 0, while a valid call with nothing to draw gives 1. The
  // clipped case passes the absent mask 9 and still expects 1, so moving the mask lookup ahead of
  // the clipping would break it.
  struct Case {
    const char* what;
    int32_t dst, src, mask;
    SurfRect sr;
    int clipped;
    int32_t want;
  } cases[] = {
      {"no source", DST, 9, MASK, {0, 0, 4, 4}, 0, 0},
      {"no destination", 9, SRC, MASK, {0, 0, 4, 4}, 0, 0},
      {"no mask", DST, SRC, 9, {0, 0, 4, 4}, 0, 0},
      {"mask number below the table", DST, SRC, -1, {0, 0, 4, 4}, 0, 0},
      {"mask number past the table", DST, SRC, 1008, {0, 0, 4, 4}, 0, 0},
      {"mask number INT_MIN", DST, SRC, INT_MIN, {0, 0, 4, 4}, 0, 0},
      {"clipped away: done before the mask is looked up", DST, SRC, 9, {0, 0, 4, 4}, 1, 1},
      {"mirrored source", DST, SRC, MASK, {4, 4, 0, 0}, 0, 1},
  };
  // The constant 255 gives a full mask value whatever the mask holds. Row 66 also sees a top of 0
  // and takes every pixel, and row 67 an origin of (0, 0), so one array suits all three rows.
  const int32_t v[18] = {0, 0, 0, 255, 0, 0, 0};
  const SurfRect none{50, 50, 60, 60};
  for (int32_t row : {ROW_WEIGHT, ROW_BAND, ROW_AT}) {
    for (const Case& c : cases) {
      Fill(DST, 7);
      SurfRect sr = c.sr, dr{0, 0, 0, 0};
      EXPECT_EQ(BLTcall(row, c.dst, &dr, c.clipped ? &none : nullptr, nullptr, c.src, &sr, nullptr, nullptr, c.mask,
                        v, kZero, 0xFFFFFF),
                c.want)
          << c.what << " row " << row;
      // Checked for a result of 1 too, since that only says the call was valid.
      EXPECT_EQ(Pixels(DST), std::vector<uint32_t>(64, 7u)) << c.what << " row " << row;
    }
  }
}

// Rectangles, origins and mask sizes that reach outside the surfaces: only
// the part all three surfaces hold is drawn (the sanitizer build watches).
TEST_F(BlitTriBlend, OnlyWhatTheThreeSurfacesHoldIsDrawn) {
  Make(DST, 10, 10);
  Make(SRC, 10, 10);
  Make(MASK, 4, 3);
  Fill(SRC, Px(255, 255, 255, 255));
  Fill(MASK, Px(0, 0, 255, 0));
  const int32_t v[18] = {0, 0, 1, 0};
  // Unclipped: the mask covers source columns 0-3 and rows 0-2 only.
  for (int32_t row : {ROW_WEIGHT, ROW_BAND}) {
    Fill(DST, 0);
    // Drawn at (2, 1), the mask's 4 columns and 3 rows land on columns 2..5 and rows 1..3, which
    // makes the 12 pixels counted below.
    SurfRect sr{0, 0, 10, 10}, dr{2, 1, 0, 0};
    ASSERT_EQ(BLTcall(row, DST, &dr, nullptr, nullptr, SRC, &sr, nullptr, nullptr, MASK, v, kZero, 0xFFFFFF), 1);
    int drawn = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        if (Get(DST, x, y) != 0) {
          ++drawn;
          EXPECT_TRUE(x >= 2 && x < 6 && y >= 1 && y < 4) << x << "," << y;
        }
    EXPECT_EQ(drawn, 12) << row;
  }
  // Values at both ends of the int range make sums and differences of corners overflow unless the
  // clipping widens them or checks first.
  const int32_t extremes[] = {0, 1, -1, 3, -3, 9, 1 << 20, INT_MAX, INT_MIN, INT_MAX - 1};
  std::mt19937 rng(11);
  for (int i = 0; i < 400; ++i) {
    auto pick = [&] { return extremes[rng() % (sizeof extremes / sizeof extremes[0])]; };
    int32_t w[18];
    for (int32_t& x : w) x = pick();
    SurfRect sr{pick(), pick(), pick(), pick()}, dr{pick(), pick(), pick(), pick()};
    SurfRect clip{pick(), pick(), pick(), pick()};
    for (int32_t row : {ROW_WEIGHT, ROW_BAND, ROW_AT}) {
      // The call gets pointers to the rectangles, so each row works on fresh copies of the same
      // random set.
      SurfRect s = sr, d = dr;
      // The remainders by 2 and 3 run through all four pairings of present and absent clips within
      // six rounds. w serves as both the values and the tone offsets, so these take extreme
      // numbers too.
      const int32_t r = BLTcall(row, DST, &d, i % 2 ? &clip : nullptr, nullptr, SRC, &s, i % 3 ? &clip : nullptr,
                                nullptr, MASK, w, w, static_cast<uint32_t>(pick()));
      // All three surfaces exist, so even absurd rectangles count as a valid call and none may be
      // refused.
      EXPECT_EQ(r, 1);
    }
  }
}

}  // namespace
