// The line and polyline rows: bands worked out by hand, the strength and
// tint rules, the point table's flags and transform, and input that must
// draw nothing.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/pixel.h"
#include "gfx/blit/workbuf.h"
#include "script/random.h"

using namespace blittest;

namespace {

// Draws lines through row 38 and polylines through row 39 of BLTcall and compares the pixels read
// back with values worked out from coverage and weights. Line and Poly pack the arguments, and the
// fixture gives each test a freshly filled surface 1. The polyline tests first copy points into a
// work buffer slot. Their reference picture is drawn on surface 2 by Line itself, so they rely on
// the line tests holding. BLTdrawObject is a global shared by the calls, so it has to be set
// before the call it should affect.
const uint32_t kBack = Px(10, 20, 30, 40);
const uint32_t kColour = Px(200, 100, 50, 255);
const int32_t kZero[4] = {0, 0, 0, 0};
// The right and bottom edges are exclusive, so this covers the whole 120 x 40 surface the fixture
// makes.
const SurfRect kAll{0, 0, 120, 40};

// The defaults give a full-strength line over the whole surface: with no draw object the strength
// is 255 - dw0, so dw0 0 means opaque. The result is what BLTcall returns.
int32_t Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t e1 = 0, int32_t e2 = 0,
             const int32_t* tone = kZero, int32_t dw0 = 0, uint32_t colour = kColour, int dst = 1,
             SurfRect clip = kAll) {
  // The order is fixed: colour first, then both points, the width and the two extensions. The
  // remaining ten values are zero.
  const int32_t v[18] = {static_cast<int32_t>(colour), x1, y1, x2, y2, w, e1, e2};
  const int32_t dw[4] = {dw0, dw0, dw0, dw0};
  const int32_t sw[4] = {255, 255, 255, 255};
  return BLTcall(38, dst, nullptr, &clip, dw, 0, nullptr, nullptr, sw, 6, v, tone, BLT_NO_KEY);
}

// Models the tint: offset i goes to byte i counted from the lowest, and each byte is held to
// 0..255 on its own, with no carry into its neighbour.
uint32_t Plus(uint32_t p, const int32_t off[4]) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    int32_t c = static_cast<int32_t>((p >> (8 * i)) & 0xFF) + off[i];
    // Needed by the band test: a channel of kColour is 255 already, so adding a tint of 1 to 4 has
    // to stay at 255.
    c = c < 0 ? 0 : (c > 255 ? 255 : c);
    out |= static_cast<uint32_t>(c) << (8 * i);
  }
  return out;
}

class Lines : public ::testing::Test {
 protected:
  void SetUp() override {
    Make(1, 120, 40);
    Fill(1, kBack);
    BLTdrawObject = nullptr;
  }
  // Tests point BLTdrawObject at objects on their own stack, so it must be cleared before the next
  // test could draw with a dead pointer.
  void TearDown() override { BLTdrawObject = nullptr; }
};

TEST_F(Lines, HorizontalAndVerticalBandsWithTheirMargins) {
  // Horizontal (0, 10)-(100, 10), width 4: rows 9..12 full for x 0..99; the
  // quadrilateral covers rows 7..12, columns -1..101, with zero coverage
  // around the band. The tint shows every visited pixel.
  const int32_t tint[4] = {1, 2, 3, 4};
  // Pass 0 shows that pixels with zero coverage keep the background exactly; pass 1 repeats the
  // line with a tint to show which of them are visited at all.
  for (int pass = 0; pass < 2; ++pass) {
    const int32_t* tone = pass ? tint : kZero;
    Fill(1, kBack);
    EXPECT_EQ(Line(0, 10, 100, 10, 4, 0, 0, tone), 1);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 120; ++x) {
        // There is no lower limit on x because the quadrilateral starts at column -1, which the
        // clip cuts off at 0.
        const bool visited = y >= 7 && y <= 12 && x <= 101;
        const bool full = y >= 9 && y <= 12 && x <= 99;
        const uint32_t want = full ? Plus(kColour, tone) : (visited ? Plus(kBack, tone) : kBack);
        ASSERT_EQ(Get(1, x, y), want) << pass << " at " << x << "," << y;
      }
    }
  }
  // Vertical (10, 0)-(10, 20), width 4: columns 8..11 for rows 0..19 (the
  // right end of each row is drawn too: column 13 gets the tint).
  Fill(1, kBack);
  Line(10, 0, 10, 20, 4, 0, 0, tint);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      const bool visited = y <= 20 && x >= 7 && x <= 13;
      const bool full = y <= 19 && x >= 8 && x <= 11;
      const uint32_t want = full ? Plus(kColour, tint) : (visited ? Plus(kBack, tint) : kBack);
      ASSERT_EQ(Get(1, x, y), want) << "vertical at " << x << "," << y;
    }
  }
  // Extensions lengthen the band at both ends.
  Fill(1, kBack);
  Line(10, 10, 20, 10, 2, 3, 5);
  // The start moves back by 3 to x 7 and the end forward by 5 to x 25, which is exclusive, so 24
  // is the last full column.
  for (int x = 0; x < 40; ++x) EXPECT_EQ(Get(1, x, 10), x >= 7 && x <= 24 ? kColour : kBack) << x;
}

// Each weight is halved with rounding, and a channel becomes (c * s' >> 7) + (o * d' >> 7).
// Subtracting 200 from 180 gives (200 * -100 >> 7) + 180 = -157 + 180 = 23; the shift rounds
// toward minus infinity, so -156.25 becomes -157.
TEST_F(Lines, StrengthFromTheObjectOrTheWeights) {
  struct Case {
    const char* what;
    int32_t mode, alpha, tone;  // mode -1: no draw object
    int32_t dw0;
    uint32_t want;
  } cases[] = {
      // Subtract at tone 200: s' = (-200 + 1) >> 1 = -100, d' = 128; the
      // colour (200, 100, 0, 64) comes off (180, 180, 180, 180).
      {"subtract, alpha unused", 3, 77, 200, 255, Px(23, 101, 180, 130)},
      {"subtract, other alpha", 3, 10, 200, 255, Px(23, 101, 180, 130)},
      // Blend at alpha 128: s = 128, s' = 64; d = 255 - 128 = 127, d' = 64.
      {"blend at alpha 128", 1, 128, 255, 127, Px(190, 140, 90, 122)},
      // Without an object: dw0 127 gives S = 128, the same blend.
      {"weights, no object", -1, 0, 0, 127, Px(190, 140, 90, 122)},
      // Opaque object: S = 255, d = 255 - 255 = 0.
      {"plain object", 0, 3, 255, 0, Px(200, 100, 0, 64)},
  };
  for (const Case& c : cases) {
    CObj o = Object(c.mode, c.alpha, c.tone);
    BLTdrawObject = c.mode < 0 ? nullptr : &o;
    Fill(1, Px(180, 180, 180, 180));
    Line(0, 10, 100, 10, 4, 0, 0, kZero, c.dw0, Px(200, 100, 0, 64));
    EXPECT_EQ(Get(1, 50, 10), c.want) << c.what;
    // Row 8 is visited but has zero coverage, so in every mode it must keep the background, the
    // subtracting one included.
    EXPECT_EQ(Get(1, 50, 8), Px(180, 180, 180, 180)) << c.what;
  }
}

TEST_F(Lines, SlantedBandRampsOnItsLongEdgesAndClipsInPlace) {
  Line(5, 5, 85, 35, 3);
  const std::vector<uint32_t> whole = Pixels(1);
  int partial = 0;
  // Counts pixels that are neither background nor full colour, which only the ramps on the edges
  // can produce.
  for (uint32_t p : whole) partial += p != kBack && p != kColour;
  EXPECT_GT(partial, 40);
  // Row 20 by hand: L = 1367, uy = 23011, dv = 7 sixteenths a pixel; the
  // left boundary stands at x 37 with v 0 there. Coverage 0, 111, 223,
  // 255 x 4, 239, 127, 15, 0 gives the weights (s', d') below.
  const struct {
    int x, s, d;
  } row20[] = {{37, 0, 128}, {38, 56, 72},  {39, 112, 16}, {40, 128, 0}, {41, 128, 0}, {42, 128, 0},
               {43, 128, 0}, {44, 120, 8},  {45, 64, 64},  {46, 8, 120}, {47, 0, 128}};
  for (const auto& p : row20) {
    uint32_t want = 0;
    for (int i = 0; i < 4; ++i) {
      const uint32_t c = (kColour >> (8 * i)) & 0xFF, o = (kBack >> (8 * i)) & 0xFF;
      // s and d add up to 128, so the sum of the two terms fits in a byte and needs no clamp. At x
      // 38, a channel of 200 over 10 gives (200 * 56 >> 7) + (10 * 72 >> 7) = 87 + 5 = 92.
      want |= ((c * p.s >> 7) + (o * p.d >> 7)) << (8 * i);
    }
    EXPECT_EQ(Get(1, p.x, 20), want) << p.x;
  }
  EXPECT_EQ(Get(1, 36, 20), kBack);
  EXPECT_EQ(Get(1, 48, 20), kBack);
  // The clip cuts through the slanted band. Inside it the pixels must equal the unclipped picture,
  // so clipping may not restart or shift the coverage ramps.
  const SurfRect clip{30, 12, 70, 27};
  Fill(1, kBack);
  Line(5, 5, 85, 35, 3, 0, 0, kZero, 0, kColour, 1, clip);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      const bool inside = x >= 30 && x < 70 && y >= 12 && y < 27;
      ASSERT_EQ(Get(1, x, y), inside ? whole[static_cast<size_t>(y) * 120 + x] : kBack) << x << "," << y;
    }
  }
}

TEST_F(Lines, SteepBandFollowsItsBoundaryFraction) {
  // (20, 2)-(26, 34), width 2: the left boundary moves less than a pixel a
  // row, so each row's coverage is shifted by the boundary's fraction and
  // the edges ramp smoothly (row 7 starts a boundary pixel and is unshifted).
  Line(20, 2, 26, 34, 2);
  const struct {
    int y, x0;
    // Coverage of five pixels from x0 on. Each row adds up to 509 or 510, about two full pixels
    // for width 2; only the split between the two edges changes from row to row.
    int a[5];
  } rows[] = {{4, 18, {0, 111, 255, 143, 0}},
              {7, 19, {0, 239, 255, 15, 0}},
              {15, 20, {0, 127, 255, 127, 0}},
              {29, 22, {0, 0, 255, 255, 0}}};
  for (const auto& r : rows) {
    for (int i = 0; i < 5; ++i) {
      // Turns coverage into the two weights: 111 gives s = 56 and d = 72, and 255 gives 128 and 0.
      const uint32_t s = static_cast<uint32_t>(r.a[i] + 1) >> 1, d = static_cast<uint32_t>(256 - r.a[i]) >> 1;
      uint32_t want = 0;
      for (int k = 0; k < 4; ++k) {
        const uint32_t c = (kColour >> (8 * k)) & 0xFF, o = (kBack >> (8 * k)) & 0xFF;
        want |= ((c * s >> 7) + (o * d >> 7)) << (8 * k);
      }
      EXPECT_EQ(Get(1, r.x0 + i, r.y), want) << r.x0 + i << "," << r.y;
    }
  }
}

// Only a missing surface returns 0; bad geometry returns 1 and leaves the surface alone. The
// shortened line has length 10 - 6 - 4 = 0.
TEST_F(Lines, InputThatDrawsNothing) {
  struct Case {
    const char* what;
    int32_t x1, y1, x2, y2, w, e1, e2;
    int dst;
    int32_t result;
  } cases[] = {
      {"missing surface", 0, 10, 100, 10, 4, 0, 0, 9, 0},
      {"width 0", 0, 10, 100, 10, 0, 0, 0, 1, 1},
      {"negative width", 0, 10, 100, 10, -3, 0, 0, 1, 1},
      {"one point", 50, 10, 50, 10, 4, 0, 0, 1, 1},
      {"shortened to nothing", 0, 10, 10, 10, 4, -6, -4, 1, 1},
      {"far point", INT_MIN, 10, INT_MAX, 10, 4, 0, 0, 1, 1},
      {"far extension", 0, 10, 100, 10, 4, INT_MAX, 0, 1, 1},
      {"huge width", 0, 10, 100, 10, INT_MAX, 0, 0, 1, 1},
  };
  // With a nonzero tint even a visited pixel of zero coverage would change, so the check proves
  // that no pixel was touched.
  const int32_t tint[4] = {9, 9, 9, 9};
  for (const Case& c : cases) {
    EXPECT_EQ(Line(c.x1, c.y1, c.x2, c.y2, c.w, c.e1, c.e2, tint, 0, kColour, c.dst), c.result) << c.what;
    // The surface is not refilled between cases, since each one has to leave it as it was.
    for (uint32_t p : Pixels(1)) ASSERT_EQ(p, kBack) << c.what;
  }
  EXPECT_EQ(BLTcall(38, 1, nullptr, &kAll, nullptr, 0, nullptr, nullptr, nullptr, 6, nullptr, kZero, 0), 1);
}

// A point table entry: flags, x, y, three words not read.
struct Entry {
  uint32_t flags;
  float x, y;
  uint32_t unused[3];
};
// Table copies entries as raw bytes, so the struct must keep this exact size or every entry after
// the first would be read from the wrong place.
static_assert(sizeof(Entry) == 24);

// Returns void because ASSERT_EQ can only be used in a function that does. The caller frees the
// slot with WBUFfree.
void Table(int slot, const std::vector<Entry>& e) {
  ASSERT_EQ(WBUFalloc(slot, static_cast<uint32_t>(e.size() * sizeof(Entry))), 1);
  std::memcpy(WorkBufTable[slot].data, e.data(), e.size() * sizeof(Entry));
}

// Values are the slot, first entry, entry count, angle, colour and width. The width is fixed at 2,
// so a reference drawn with Line must use 2 as well.
int32_t Poly(int32_t slot, int32_t first, int32_t count, int32_t angle, int dst = 1) {
  const int32_t v[18] = {slot, first, count, angle, static_cast<int32_t>(kColour), 2, 0, 0};
  const int32_t dw[4] = {0, 0, 0, 0};
  return BLTcall(39, dst, nullptr, &kAll, dw, 0, nullptr, nullptr, nullptr, 7, v, kZero, BLT_NO_KEY);
}

// Table points are relative to the object's position (20, 10), while the segments hold final
// coordinates for Line, so point (30, 0) appears as (50, 10).
TEST_F(Lines, PolylineFlagsAndTransformMatchItsSegments) {
  CObj o = Object();
  o.x = 20;
  o.y = 10;
  BLTdrawObject = &o;
  struct Case {
    const char* what;
    std::vector<Entry> table;
    int32_t first, count, angle;
    float scale;
    std::vector<std::array<int32_t, 4>> segments;
  } cases[] = {
      {"skipped entry joins its neighbours; bit 0 ends after its segment",
       {{1, 0, 0, {}}, {0x80000000u, 50, 50, {}}, {0, 30, 0, {}}, {1, 30, 15, {}}, {0, 0, 20, {}}},
       0, 5, 0, 1.0f,
       {{20, 10, 50, 10}, {50, 10, 50, 25}}},
      {"first index and count bound the table",
       {{0, 90, 0, {}}, {0, 0, 0, {}}, {0, 10, 0, {}}, {0, 10, 10, {}}},
       1, 2, 0, 1.0f,
       {{20, 10, 30, 10}}},
      // A quarter turn: X = 20 - py, Y = 10 + px, scaled by 2 first; -1.25
      // scales to -2.5, which truncates to -2.
      {"scaled and turned", {{0, 0, 0, {}}, {0, 5, 0, {}}, {0, 5, -1.25f, {}}}, 0, 3, 16384, 2.0f,
       {{20, 10, 20, 20}, {20, 20, 22, 20}}},
  };
  Make(2, 120, 40);
  for (const Case& c : cases) {
    Table(3, c.table);
    o.scaleX = o.scaleY = c.scale;
    Fill(2, kBack);
    Fill(1, kBack);
    // The object stays set while the reference is drawn, so both surfaces get the same blending.
    for (const auto& s : c.segments) Line(s[0], s[1], s[2], s[3], 2, 0, 0, kZero, 0, kColour, 2);
    EXPECT_EQ(Poly(3, c.first, c.count, c.angle), 1) << c.what;
    EXPECT_EQ(Pixels(1), Pixels(2)) << c.what;
    size_t drawn = 0;
    for (uint32_t p : Pixels(1)) drawn += p != kBack;
    // Two empty surfaces would also compare equal, so this makes sure something was drawn.
    EXPECT_GT(drawn, 10u) << c.what;
  }
  WBUFfree(3);
}

TEST_F(Lines, PolylineInputThatDrawsNothing) {
  // Four entries, so first 3 with count 2 runs past the end. The third has a NaN coordinate, and
  // the segment from it to the valid fourth point must be dropped.
  Table(4, {{0, 0, 0, {}}, {0, 30, 0, {}}, {0, NAN, 5, {}}, {0, 40, 5, {}}});
  struct Case {
    const char* what;
    int32_t slot, first, count;
    int dst;
    int32_t result;
  } cases[] = {
      {"missing surface", 4, 0, 2, 9, 0},     {"slot outside the table", 39, 0, 2, 1, 1},
      {"empty slot", 5, 0, 2, 1, 1},          {"negative first", 4, -1, 2, 1, 1},
      {"count past the block", 4, 3, 2, 1, 1}, {"one point", 4, 0, 1, 1, 1},
      {"huge count", 4, 0, INT_MAX, 1, 1},    {"a point that is not a number", 4, 2, 2, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Poly(c.slot, c.first, c.count, 0, c.dst), c.result) << c.what;
    for (uint32_t p : Pixels(1)) ASSERT_EQ(p, kBack) << c.what;
  }
  WBUFfree(4);
}

// No pixels are compared; what matters is that every call returns without touching memory outside
// the surface.
TEST_F(Lines, ExtremeValuesStayInsideTheSurface) {
  const int32_t ex[] = {0, 1, -1, 3, 50, -50, 1 << 20, -(1 << 20), 1 << 21, INT_MAX, INT_MIN};
  const int n = sizeof ex / sizeof ex[0];
  const int32_t tint[4] = {INT_MAX, INT_MIN, 70000, -1};
  CObj o = Object(1, INT_MAX, INT_MIN);
  // The first point runs through all 121 pairs of values three times. As 121 leaves remainder 1
  // when divided by 3, each pair is met once without an object and twice with one.
  for (int i = 0; i < n * n * 3; ++i) {
    BLTdrawObject = i % 3 == 0 ? nullptr : &o;
    o.alphaMode = i % 4;
    // The remainder keeps the sign, so widths fall in -8..8 and the first extension in -3..3,
    // while the second stays extreme. The clip reaches beyond the surface at the top, right and
    // bottom, so the row has to apply the surface's own bounds too.
    Line(ex[i % n], ex[(i / n) % n], ex[(i * 7) % n], ex[(i * 3) % n], ex[(i / 2) % n] % 9, ex[(i * 5) % n] % 4,
         ex[(i + 3) % n], tint, ex[(i * 11) % n], 0xFFFFFFFFu, 1, SurfRect{ex[i % n] % 20, -9, 130, 50});
  }
}

}  // namespace
