// The palette lookup row (effect kind 19) and the mosaic row (effect kind
// 20): golden pixels from the formulas, the grid phase, masking, sampling
// and the checks on palettes and effect values.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/workbuf.h"
#include "script/random.h"

using namespace blittest;

namespace {

const int32_t kZero[4] = {0, 0, 0, 0};
const int32_t kPlainSrc[4] = {255, 255, 255, 0};

void Palette(int32_t slot, int32_t n, uint32_t (*colour)(int32_t)) {
  ASSERT_EQ(WBUFalloc(slot, static_cast<uint32_t>(n) * 4), 1);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t c = colour(i);
    std::memcpy(WorkBufTable[slot].data + i * 4, &c, 4);
  }
}

int32_t Lut(const int32_t v[5], const int32_t* srcW = kPlainSrc, const int32_t* dstW = kZero,
            const int32_t* tone = kZero, uint32_t key = 0xFFFFFF, SurfRect s = {0, 0, 4, 1}) {
  int32_t vals[18] = {v[0], v[1], v[2], v[3], v[4]};
  SurfRect d{0, 0, 0, 0};
  SurfRect clip{0, 0, 4, 1};
  return BLTcall(51, 2, &d, &clip, dstW, 1, &s, nullptr, srcW, 0, vals, tone, key);
}

TEST(BlitLut, IndexesThePaletteByPickedBits) {
  struct Case {
    const char* what;
    int32_t v[5];  // slot, entries, mask, shift, bias
    uint32_t src[4];
    int32_t want[4];  // palette entries expected
  } cases[] = {
      {"alpha byte of 256 entries", {3, 256, INT32_MIN | 0x7F000000, 24, 0},
       {0x37000000u, 0xFF123456u, 0x00FFFFFFu, 0x80000000u}, {0x37, 0xFF, 0, 0x80}},
      {"16 entries: alpha 15 or more takes the last", {3, 16, static_cast<int32_t>(0xFF000000u), 24, 0},
       {0x03000000u, 0x0F000000u, 0xC8000000u, 0x10FFFFFFu}, {3, 15, 15, 15}},
      {"bias, and negative sums clamp to entry 0", {3, 256, 0xFF, 0, -300},
       {0x12u, 0xFFu, 0u, 0x7Fu}, {0, 0, 0, 0}},
      {"bias moves the index", {3, 256, 0xFF00, 8, 5}, {0x1200u, 0xFF00u, 0xAAu, 0x0100u}, {0x17, 255, 5, 6}},
      {"only the low 5 bits of the shift count", {3, 256, 0xFF0, 36, 0}, {0xAB0u, 0x010u, 0u, 0xFF0u},
       {0xAB, 0x01, 0, 0xFF}},
      {"a sum with its top bit set is negative", {3, 256, -1, 0, 0}, {0x80000000u, 0xFFFFFFFFu, 7u, 300u},
       {0, 0, 7, 255}},
  };
  for (const Case& c : cases) {
    Palette(3, c.v[1], [](int32_t i) { return 0xAA000000u | static_cast<uint32_t>(i) * 0x010203u; });
    Make(1, 4, 1);
    Make(2, 4, 1);
    for (int x = 0; x < 4; ++x) Set(1, x, 0, c.src[x]);
    Fill(2, 0x55555555u);
    EXPECT_EQ(Lut(c.v), 1) << c.what;
    // Plain weights copy blue, green and red; alpha comes from the tone
    // offset (0).
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Get(2, x, 0), (static_cast<uint32_t>(c.want[x]) * 0x010203u) & 0xFFFFFFu) << c.what << " " << x;
  }
  WBUFfree(3);
}

TEST(BlitLut, BlendsWithTheRenderersWeights) {
  struct Case {
    const char* what;
    int32_t srcW[4], dstW[4], tone[4];
    uint32_t want;
  } cases[] = {
      {"alpha 128 blend", {128, 128, 128, 128}, {127, 127, 127, 127}, {0, 0, 0, 0}, 0xFE483028u},
      {"tone offsets, low 16 bits signed", {128, 128, 128, 128}, {127, 127, 127, 127}, {10, -20, 0x10005, 0},
       0xFE4D1C32u},
      {"subtractive: negative weights shift toward minus infinity", {-255, -255, -255, -255}, {255, 255, 255, 255},
       {0, 0, 0, 0}, 0x01000010u},
      {"additive at full strength", {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}, 0xFF906050u},
  };
  for (const Case& c : cases) {
    Palette(4, 2, [](int32_t i) { return i ? 0xFF804020u : 0u; });
    Make(1, 4, 1);
    Make(2, 4, 1);
    Fill(1, 1);
    Fill(2, 0xFF102030u);
    const int32_t v[5] = {4, 2, 1, 0, 0};
    EXPECT_EQ(Lut(v, c.srcW, c.dstW, c.tone), 1) << c.what;
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Get(2, x, 0), c.want) << c.what;
  }
  WBUFfree(4);
}

TEST(BlitLut, ColourKeyMatchesThePaletteColour) {
  Palette(5, 4, [](int32_t i) { return i == 2 ? 0xFF00FF00u : (i == 3 ? 0x00FFFFFFu : 0xFF000000u + i); });
  Make(1, 4, 1);
  Make(2, 4, 1);
  // Pixel 0 equals the key itself but maps to entry 0: drawn. Pixel 1 maps to
  // the key colour: a hole.
  Set(1, 0, 0, 0xFF00FF00u);
  Set(1, 1, 0, 2);
  Set(1, 2, 0, 1);
  Set(1, 3, 0, 3);
  Fill(2, 9);
  const int32_t v[5] = {5, 4, 3, 0, 0};
  EXPECT_EQ(Lut(v, kPlainSrc, kZero, kZero, 0xFF00FF00u), 1);
  EXPECT_EQ(Pixels(2), (std::vector<uint32_t>{0u, 9u, 1u, 0x00FFFFFFu}));
  // 0xFFFFFF is no key: a palette white with alpha 0 is drawn.
  Fill(2, 9);
  EXPECT_EQ(Lut(v), 1);
  EXPECT_EQ(Get(2, 3, 0), 0x00FFFFFFu);
  WBUFfree(5);
}

TEST(BlitLut, ClipsAndRejectsBadPalettes) {
  Palette(6, 4, [](int32_t i) { return 0xFF000000u + static_cast<uint32_t>(i); });
  Make(1, 4, 2);
  Make(2, 4, 1);
  for (int x = 0; x < 4; ++x) Set(1, x, 1, static_cast<uint32_t>(x));
  // Source clip and destination clip move the other rectangle.
  Fill(2, 9);
  int32_t vals[18] = {6, 4, 3, 0, 0};
  SurfRect d{-1, -1, 0, 0}, s{0, 0, 4, 2}, srcClip{1, 0, 4, 2}, clip{0, 0, 2, 1};
  EXPECT_EQ(BLTcall(51, 2, &d, &clip, kZero, 1, &s, &srcClip, kPlainSrc, 0, vals, kZero, 0xFFFFFF), 1);
  EXPECT_EQ(Pixels(2), (std::vector<uint32_t>{1u, 2u, 9u, 9u}));
  Fill(2, 9);
  struct Bad {
    int32_t slot, n;
  } bad[] = {{-1, 4}, {39, 4}, {7, 1}, {6, 0}, {6, -5}, {6, 5}, {6, INT_MAX}, {INT_MIN, INT_MIN}};
  for (const Bad& b : bad) {
    const int32_t v[5] = {b.slot, b.n, -1, 0, 0};
    EXPECT_EQ(Lut(v, kPlainSrc, kZero, kZero, 0xFFFFFF, {0, 1, 4, 2}), 1) << b.slot << " " << b.n;
    EXPECT_EQ(Pixels(2), std::vector<uint32_t>(4, 9u)) << b.slot << " " << b.n;
  }
  // No effect record, missing surfaces.
  SurfRect d2{0, 0, 0, 0}, s2{0, 0, 4, 1};
  EXPECT_EQ(BLTcall(51, 2, &d2, nullptr, nullptr, 1, &s2, nullptr, nullptr, 0, nullptr, kZero, 0xFFFFFF), 1);
  EXPECT_EQ(Pixels(2), std::vector<uint32_t>(4, 9u));
  EXPECT_EQ(BLTcall(51, 40, &d2, nullptr, nullptr, 1, &s2, nullptr, nullptr, 0, vals, kZero, 0xFFFFFF), 0);
  EXPECT_EQ(BLTcall(51, 2, &d2, nullptr, nullptr, 40, &s2, nullptr, nullptr, 0, vals, kZero, 0xFFFFFF), 0);
  // Rectangles beyond the surfaces.
  const int32_t ext[] = {INT_MIN, -3, 0, 2, INT_MAX};
  for (int32_t a : ext) {
    for (int32_t b : ext) {
      SurfRect d3{a, b, 0, 0}, s3{b, a, a, b};
      EXPECT_EQ(BLTcall(51, 2, &d3, nullptr, nullptr, 1, &s3, nullptr, nullptr, 0, vals, kZero, 0xFFFFFF), 1);
    }
  }
  WBUFfree(6);
}

// Effect values of the mosaic: phases, cell size, outside flag, skipped
// colour, sample offset, sample size, sample steps.
struct Mosaic {
  int32_t v[12];
};

int32_t MosaicCall(int32_t dst, int32_t mask, int32_t sample, const Mosaic& m, const SurfRect* clip,
                   uint32_t key = 0xFFFFFF) {
  int32_t vals[18] = {};
  std::memcpy(vals, m.v, sizeof m.v);
  SurfRect d{0, 0, 0, 0}, s{0, 0, 0, 0};
  return BLTcall(52, dst, &d, clip, nullptr, mask, &s, nullptr, nullptr, sample, vals, kZero, key);
}

// Sample surface 3: pixel (x, y) = 0xFF00xxyy.
void SampleSurface(int w, int h) {
  Make(3, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Set(3, x, y, 0xFF000000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y));
}

// A plain draw object at (x, y) whose picture is (0, 0, w, h).
CObj Picture(int32_t x, int32_t y, int32_t w, int32_t h) {
  CObj o = Object();
  o.x = x;
  o.y = y;
  o.srcW = w;
  o.srcH = h;
  return o;
}

TEST(BlitMosaic, GridPhaseAndCellsFromASampleSurface) {
  struct Segment {
    int from, to, sampleX;
  };
  struct Case {
    int32_t phaseX;
    std::vector<Segment> row;  // destination columns [from, to) take sample column sampleX
  } cases[] = {
      {0, {{0, 8, 0}, {8, 16, 8}, {16, 24, 15}, {24, 32, 15}}},
      {4, {{4, 12, 4}, {12, 20, 12}, {20, 28, 15}}},
      // Phase 5 gives the origin -3; the first cell's sample clamps to the
      // picture's left edge.
      {5, {{0, 5, 0}, {5, 13, 5}, {13, 21, 13}, {21, 29, 15}}},
  };
  for (const Case& c : cases) {
    SampleSurface(16, 2);
    Make(1, 40, 2);
    Fill(1, 0x11u);
    CObj o = Picture(4, 0, 16, 2);  // dx = x - TW / 2 - srcX = 0
    BLTdrawObject = &o;
    SurfRect clip{0, 0, 40, 2};
    EXPECT_EQ(MosaicCall(1, -1, 3, Mosaic{{c.phaseX, 0, 8, 1, 0, 0, 0, 0, 1, 1, 1, 1}}, &clip), 1);
    for (int y = 0; y < 2; ++y) {
      std::vector<uint32_t> want(40, 0x11u);
      for (const Segment& s : c.row)
        for (int x = s.from; x < s.to; ++x) want[x] = 0xFF000000u | static_cast<uint32_t>(s.sampleX) << 8 | y;
      for (int x = 0; x < 40; ++x) EXPECT_EQ(Get(1, x, y), want[x]) << c.phaseX << " at " << x << "," << y;
    }
    BLTdrawObject = nullptr;
  }
}

TEST(BlitMosaic, PixelatesTheDestinationFromNearTheCellCentres) {
  Make(1, 8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) Set(1, x, y, Px(x, y, 0x40, 255));
  CObj o = Picture(0, 0, 8, 8);
  BLTdrawObject = &o;
  SurfRect clip{0, 0, 8, 8};
  // Cells of 4 start 2 to the left and above (x - TW / 2); each takes the
  // pixel at its centre, clamped into the clip.
  EXPECT_EQ(MosaicCall(1, -1, 1, Mosaic{{0, 0, 4, 4, 0, 0, 0, 0, 1, 1, 1, 1}}, &clip), 1);
  auto block = [](int v) { return v < 2 ? 0 : (v < 6 ? 4 : 7); };
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Get(1, x, y), Px(block(x), block(y), 0x40, 255)) << x << "," << y;
  // Fills land at once: a sample offset of -4 makes each cell take what the
  // cell to its left has just been filled with.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) Set(1, x, y, Px(x, y, 0x40, 255));
  EXPECT_EQ(MosaicCall(1, -1, 1, Mosaic{{0, 0, 4, 4, 0, 0, -4, 0, 1, 1, 1, 1}}, &clip), 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Get(1, x, y), Px(0, block(y), 0x40, 255)) << x << "," << y;
  BLTdrawObject = nullptr;
}

TEST(BlitMosaic, TheMaskFollowsThePictureOutline) {
  struct Case {
    const char* what;
    int32_t mask, outside;
    uint32_t key;
    bool cells[4];  // cells at destination 0, 8, 16, 24
  } cases[] = {
      {"no mask: every cell", -1, 0, 0xFF00FF00u, {true, true, true, true}},
      {"missing mask surface: every cell", 50, 0, 0xFF00FF00u, {true, true, true, true}},
      {"keyed origin skipped, outside cells not drawn", 2, 0, 0xFF00FF00u, {true, false, false, false}},
      {"outside cells drawn with value 5 above 0", 2, 1, 0xFF00FF00u, {true, false, true, true}},
      {"no key: every cell inside", 2, 0, 0xFFFFFFu, {true, true, false, false}},
  };
  for (const Case& c : cases) {
    SampleSurface(16, 1);
    Make(2, 16, 1);
    Fill(2, 0x00FFFFFFu);
    Set(2, 8, 0, 0xFF00FF00u);
    Make(1, 40, 1);
    Fill(1, 0x11u);
    CObj o = Picture(4, 0, 16, 1);
    BLTdrawObject = &o;
    SurfRect clip{0, 0, 40, 1};
    EXPECT_EQ(MosaicCall(1, c.mask, 3, Mosaic{{0, 0, 8, 1, c.outside, 0, 0, 0, 1, 1, 1, 1}}, &clip, c.key), 1);
    for (int k = 0; k < 4; ++k) {
      const uint32_t sample = 0xFF000000u | static_cast<uint32_t>(k < 2 ? 8 * k : 15) << 8;
      for (int x = 8 * k; x < 8 * k + 8; ++x) EXPECT_EQ(Get(1, x, 0), c.cells[k] ? sample : 0x11u) << c.what << " " << x;
    }
    BLTdrawObject = nullptr;
  }
}

TEST(BlitMosaic, SamplesSkipAColourAndOnePickIsDrawnPerCell) {
  SampleSurface(4, 4);
  Set(3, 0, 0, 0xFF123456u);
  Make(1, 4, 4);
  Fill(1, 0x11u);
  CObj o = Picture(2, 2, 4, 4);
  BLTdrawObject = &o;
  SurfRect clip{0, 0, 4, 4};
  // One cell of 4 x 4, samples (0, 0) and (2, 0); the first is the skipped
  // colour, so the cell takes the second without a choice.
  const uint32_t before = RndState;
  EXPECT_EQ(MosaicCall(1, -1, 3, Mosaic{{0, 0, 4, 4, 0, static_cast<int32_t>(0xFF123456u), 0, 0, 3, 1, 2, 1}}, &clip),
            1);
  EXPECT_EQ(Pixels(1), std::vector<uint32_t>(16, 0xFF000200u));
  // One generator step per filled cell.
  RndState = before;
  RndNext(1);
  const uint32_t afterOne = RndState;
  // Samples (0..3, 0) and (0..3, 2) with steps 1 and 2: eight, of which the
  // generator picks one.
  RndState = before;
  EXPECT_EQ(MosaicCall(1, -1, 3, Mosaic{{0, 0, 4, 4, 0, 0, 0, 0, 4, 3, 1, 2}}, &clip), 1);
  const uint32_t afterCall = RndState;
  RndState = before;
  const uint32_t k = RndNext(8);
  const uint32_t want = k == 0 ? 0xFF123456u : (0xFF000000u | (k % 4) << 8 | (k / 4) * 2);
  EXPECT_EQ(Pixels(1), std::vector<uint32_t>(16, want));
  EXPECT_EQ(afterCall, afterOne);
  BLTdrawObject = nullptr;
}

TEST(BlitMosaic, RejectsBadValuesAndStaysInsideTheSurfaces) {
  Make(1, 8, 8);
  Fill(1, 0x11u);
  SampleSurface(4, 4);
  CObj o = Picture(0, 0, 8, 8);
  BLTdrawObject = &o;
  SurfRect clip{0, 0, 8, 8};
  // Cell sizes, steps and sample sizes below 1 draw nothing.
  const Mosaic bad[] = {
      {{0, 0, 0, 4, 0, 0, 0, 0, 1, 1, 1, 1}}, {{0, 0, 4, -1, 0, 0, 0, 0, 1, 1, 1, 1}},
      {{0, 0, 4, 4, 0, 0, 0, 0, 1, 1, 0, 1}}, {{0, 0, 4, 4, 0, 0, 0, 0, 1, 1, 1, INT_MIN}},
      {{0, 0, 4, 4, 0, 0, 0, 0, 0, 1, 1, 1}}, {{0, 0, 4, 4, 0, 0, 0, 0, 1, -2, 1, 1}},
  };
  for (const Mosaic& m : bad) EXPECT_EQ(MosaicCall(1, -1, 3, m, &clip), 1);
  EXPECT_EQ(MosaicCall(1, -1, 3, Mosaic{}, &clip), 1);
  SurfRect d{0, 0, 0, 0}, s{0, 0, 0, 0};
  EXPECT_EQ(BLTcall(52, 1, &d, &clip, nullptr, -1, &s, nullptr, nullptr, 3, nullptr, kZero, 0xFFFFFF), 1);
  EXPECT_EQ(Pixels(1), std::vector<uint32_t>(64, 0x11u));
  // Missing destination or sample surface.
  const Mosaic ok{{0, 0, 4, 4, 0, 0, 0, 0, 1, 1, 1, 1}};
  EXPECT_EQ(MosaicCall(40, -1, 3, ok, &clip), 0);
  EXPECT_EQ(MosaicCall(1, -1, 40, ok, &clip), 0);
  EXPECT_EQ(MosaicCall(1, -1, INT_MIN, ok, &clip), 0);
  // Extreme phases, positions, sizes and sample areas: bounded work, nothing
  // outside the surfaces, and huge sample areas do not overflow the list.
  const int32_t ext[] = {INT_MIN, -9, -1, 1, 3, 1000, INT_MAX};
  for (int32_t a : ext) {
    for (int32_t b : ext) {
      o.x = a;
      o.y = b;
      o.srcX = b;
      o.srcW = a;
      o.srcH = INT_MAX;
      const int32_t cell = a > 0 && a < 100 ? a : 1;
      const Mosaic m{{a, b, cell, cell, a, 0, a, b, INT_MAX, INT_MAX, 1, 1}};
      SurfRect c2{a, b, INT_MAX, INT_MAX};
      EXPECT_EQ(MosaicCall(1, 3, 3, m, &c2), 1);
      EXPECT_EQ(MosaicCall(1, 3, 1, m, nullptr), 1);
    }
  }
  BLTdrawObject = nullptr;
}

}  // namespace
