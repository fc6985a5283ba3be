// The horizontal smoothing row: the one-pole passes in both directions, the
// lead distances of the two-sided filter, the output stage by mode, clipping,
// and the plain 1:1 blit when no strength is given.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/filter.h"
#include "gfx/blit/rows.h"

using namespace blittest;

namespace {

// Destination fill that marks untouched pixels; its alpha is 0x5A, so it can't be mistaken for a
// Grey() pixel, whose alpha is 255 by default.
constexpr uint32_t kOld = 0x5A5A5A5Au;

uint32_t Grey(uint32_t v, uint32_t a = 255) { return Px(v, v, v, a); }

// Surface 1 is the destination and surface 2 the source, both 24 x 6. Tests change obj in place,
// and the filter sees the change because BLTdrawObject points at it.
class BlitFilter : public testing::Test {
 protected:
  void SetUp() override {
    Make(1, 24, 6);
    Make(2, 24, 6);
    Fill(1, kOld);
    Fill(2, Grey(0));
    obj = Object();
    BLTdrawObject = &obj;
  }
  // obj dies with the fixture, so the global pointer must not outlive it.
  void TearDown() override { BLTdrawObject = nullptr; }
  // The strengths travel in v[1] (left to right) and v[2] (right to left), the other entries
  // staying 0. The destination gives only its left and top, the size coming from the source
  // rectangle. A null tone is replaced by four zero offsets.
  int32_t Filter(int32_t k1, int32_t k2, SurfRect s, int x, int y, SurfRect clip = {0, 0, 24, 6},
                 uint32_t key = 0xFFFFFF, const int32_t* tone = nullptr, const SurfRect* sclip = nullptr) {
    int32_t v[18] = {0, k1, k2};
    SurfRect d{x, y, 0, 0};
    static const int32_t zero[4] = {0, 0, 0, 0};
    return BLTfilter(1, &d, &clip, nullptr, 2, &s, sclip, nullptr, 0, 0, 0, v, tone ? tone : zero, 0, key);
  }
  // Source row 0 from the values given, filtered onto destination row 0.
  std::vector<uint32_t> Row(const std::vector<uint32_t>& vals, int32_t k1, int32_t k2) {
    for (size_t i = 0; i < vals.size(); ++i) Set(2, static_cast<int>(i), 0, Grey(vals[i]));
    // The source rectangle ends with the last value, so pixels left in surface 2 by a longer
    // earlier row take no part.
    EXPECT_EQ(Filter(k1, k2, {0, 0, static_cast<int>(vals.size()), 1}, 0, 0), 1);
    std::vector<uint32_t> out;
    // The pixels are grey, so the lowest byte stands for all three colours.
    for (size_t i = 0; i < vals.size(); ++i) out.push_back(Get(1, static_cast<int>(i), 0) & 0xFF);
    return out;
  }
  CObj obj;
};

// The table is built here because the test reads it directly, with no filter call before it. The
// sampled leads stay 0 up to 1536 and climb steeply close to 2047.
TEST(BlitFilterLead, DistancesFromTheLogarithms) {
  BLTfilterBuildLead();
  struct Case {
    int32_t k, lead;
  } cases[] = {{0, 0}, {1, 0}, {1024, 0}, {1536, 0}, {1800, 1}, {1900, 2}, {2000, 8}, {2047, 415}};
  for (const Case& c : cases) EXPECT_EQ(BLTfilterLead[c.k], c.lead) << c.k;
}

// At strength 1024 each step keeps half of the running value: 100 gives 50, 25, 12, 6, rounded
// down. With both strengths, {100, 0, 0, 0} becomes {100, 50, 25, 12} one way and {50, 0, 0, 0}
// the other, and the mean is {75, 25, 12, 6}. A strength of 0 or below switches its direction off.
// Strength 2047 has a lead of 415, which must be cut to fit a row of three.
TEST_F(BlitFilter, PassesAndTheirMean) {
  struct Case {
    const char* what;
    std::vector<uint32_t> in;
    int32_t k1, k2;
    std::vector<uint32_t> want;
  } cases[] = {
      {"left to right leaves a trail to the right", {0, 100, 0, 0, 0}, 1024, 0, {0, 50, 25, 12, 6}},
      {"right to left the mirror image", {0, 0, 0, 100, 0}, 0, 1024, {6, 12, 25, 50, 0}},
      {"leftmost column equals its pixel", {100, 0, 0, 0}, 1024, -5, {100, 50, 25, 12}},
      {"both ways with lead 0: the mean", {100, 0, 0, 0}, 1024, 1024, {75, 25, 12, 6}},
      {"both ways with lead 2", {0, 0, 200, 0, 0, 0, 0, 0}, 1900, 1900, {12, 12, 12, 12, 12, 4, 4, 4}},
      {"leads 8 and 1", {10, 0, 200, 0, 90, 0, 0, 30}, 2000, 1800, {22, 24, 26, 30, 19, 21, 18, 19}},
      {"lead limited to the row", {200, 0, 0}, 2047, 2047, {100, 99, 99}},
      {"strengths beyond 2047 count as 2047", {200, 0, 0}, INT_MAX, 5000, {100, 99, 99}},
  };
  for (const Case& c : cases) EXPECT_EQ(Row(c.in, c.k1, c.k2), c.want) << c.what;
}

// A constant row must be a fixed point of both passes and of their mean. A rounding loss in a
// single step would be carried along the 24 columns and show up here.
TEST_F(BlitFilter, OneColourRowsComeOutUnchanged) {
  const int32_t ks[][2] = {{1, 0}, {0, 2047}, {700, 1900}, {2047, 2047}, {1, 1}};
  const uint32_t colour = Px(17, 130, 255, 255);
  Fill(2, colour);
  for (const auto& k : ks) {
    Fill(1, kOld);
    ASSERT_EQ(Filter(k[0], k[1], {0, 0, 24, 6}, 0, 0), 1);
    EXPECT_EQ(Pixels(1), std::vector<uint32_t>(24 * 6, colour)) << k[0] << " " << k[1];
  }
}

// The reference is BLTgeneric with 0xFFFFFF, which stands for no key. The filter call then gets a
// key that about a third of the source pixels hold, so equal results prove that it drops the key.
// The strengths 0 and -3 both count as none.
TEST_F(BlitFilter, NoStrengthIsThePlainBlitWithoutKey) {
  std::mt19937 rng(23);
  Random(2, &rng, 0xFF000000u, 3);
  Random(1, &rng);
  const std::vector<uint32_t> before = Pixels(1);
  // Blending makes the result depend on the old destination, which is why it is put back before
  // the second call.
  obj.alphaMode = 1;
  obj.alpha = 100;
  SurfRect d{3, 1, 0, 0}, s{2, 0, 20, 5}, clip{0, 0, 20, 6};
  ASSERT_EQ(BLTgeneric(1, &d, &clip, nullptr, 2, &s, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0, 0xFFFFFF), 1);
  const std::vector<uint32_t> want = Pixels(1);
  // Pixels() lists row by row, so entry i belongs to column i % 24 of row i / 24.
  for (size_t i = 0; i < before.size(); ++i) Set(1, static_cast<int>(i % 24), static_cast<int>(i / 24), before[i]);
  ASSERT_EQ(Filter(0, -3, {2, 0, 20, 5}, 3, 1, clip, 0xFF000000u), 1);
  EXPECT_EQ(Pixels(1), want);
  EXPECT_EQ(Filter(0, 0, {0, 0, 4, 4}, 0, 0, clip, 0xFFFFFF, nullptr), 1);
  SurfRect s2{0, 0, 4, 4};
  // No test here makes surface 40, so the call gives 0, even with null values and tone.
  EXPECT_EQ(BLTfilter(1, &d, &clip, nullptr, 40, &s2, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0, 0), 0);
}

// The expected numbers follow from weights over 256. Blending by 128 takes blue from 100 to 100 +
// (40 - 100) * 128 / 256 = 70. When source alpha is used, it scales the strength first: 128 * 128
// / 256 = 64. Tone comes before the mode and spares the alpha byte: blue becomes 40 * 254 / 256 =
// 39, plus 5 is 44, and adding at 64 yields 100 + 11 = 111. Subtraction stops at 0.
TEST_F(BlitFilter, OutputStageByModeAndTone) {
  // Source pixel Px(40, 80, 120, 128) on one-colour rows; destination 100.
  struct Case {
    const char* what;
    int32_t mode, alpha, tone;
    uint32_t drawMode;
    uint32_t want;
  } cases[] = {
      {"plain, source alpha ignored: opaque copy", 0, 255, 255, 0x10003, Px(40, 80, 120, 255)},
      {"plain, source alpha used: blend by 128", 0, 255, 255, 0x10001, Px(70, 90, 110, 114)},
      {"blend 128, source alpha ignored", 1, 128, 255, 0x10003, Px(70, 90, 110, 177)},
      {"blend 128 with source alpha 128: e = 64", 1, 128, 255, 0x10001, Px(85, 95, 105, 107)},
      {"add 128", 2, 128, 255, 0x10003, Px(120, 140, 160, 227)},
      {"add with alpha 0 adds nothing", 2, 0, 255, 0x10003, Px(100, 100, 100, 100)},
      {"subtract 255 fully, alpha byte 0", 3, 255, 255, 0x10003, Px(60, 20, 0, 0)},
      {"tone 254 with offsets", 0, 255, 254, 0x10003, Px(39 + 5, 79 + 6, 119 + 7, 255)},
      {"add 128 after tone 254, source alpha used: e = 64", 2, 128, 254, 0x10001, Px(111, 121, 131, 132)},
      {"subtract 200 after tone 254, source alpha used: e = 100", 3, 200, 254, 0x10001, Px(83, 67, 51, 50)},
  };
  const int32_t tone[4] = {5, 6, 7, 0};
  for (const Case& c : cases) {
    Fill(2, Px(40, 80, 120, 128));
    // Blend, add and subtract read the destination, so each case needs a fresh one.
    Fill(1, Grey(100, 100));
    obj.alphaMode = c.mode;
    obj.alpha = c.alpha;
    obj.tone = c.tone;
    obj.drawMode = c.drawMode;
    // On one-colour rows the two passes change nothing, which leaves the output stage as the sole
    // cause of any difference.
    ASSERT_EQ(Filter(1000, 1000, {0, 0, 24, 6}, 0, 0, {0, 0, 24, 6}, 0xFFFFFF, tone), 1) << c.what;
    EXPECT_EQ(Get(1, 7, 3), c.want) << c.what;
  }
}

// The fast path (eight rows at once) against the scalar rows: every mode,
// source alpha on and off, with and without tone, one and two passes with
// leads short and past the row, widths 1-67 and heights that leave every
// remainder of eight, clipped on either side.
TEST(BlitFilterFast, MatchesTheScalarRows) {
  std::mt19937 rng(31);
  Make(1, 80, 24, SURF_ASK_DEVICE);
  Make(2, 72, 20);
  const int32_t strengths[][2] = {{1500, 0}, {0, 1900}, {1900, 2000}, {2047, 1024}, {1, 2047}, {2000, 2000}};
  // Offsets below 0 and above 255 push channels past both ends of the byte range.
  const int32_t tone[4] = {-7, 300, 12, -40};
  for (int round = 0; round < 96; ++round) {
    // The mode changes every round and the source-alpha bit every four. Tone is 255, meaning off,
    // in two rounds of three; otherwise rng() % 255 keeps it at 254 or less.
    CObj o = Object(round % 4, static_cast<int32_t>(rng() % 256), round % 3 ? 255 : static_cast<int32_t>(rng() % 255),
                    (round / 4) % 2 ? 0x10003u : 0x10001u);
    BLTdrawObject = &o;
    Random(2, &rng);
    Random(1, &rng);
    const int32_t* k = strengths[round % 6];
    const int w = 1 + static_cast<int>(rng() % 67), h = 1 + static_cast<int>(rng() % 19);
    // The source rectangle may begin at column -3 or row -1 and may also reach past the far edges.
    // No source clip is passed, so the surface's own bounds have to cut it.
    const int sx = static_cast<int>(rng() % 10) - 3, sy = static_cast<int>(rng() % 4) - 1;
    const int dx = static_cast<int>(rng() % 20) - 5, dy = static_cast<int>(rng() % 8) - 2;
    const SurfRect clip{static_cast<int>(rng() % 4), 0, 80 - static_cast<int>(rng() % 6), 24};
    const int32_t v[18] = {0, k[0], k[1]};
    // Rectangles go in by pointer, so each run builds its own and the second starts from the same
    // values as the first.
    auto run = [&] {
      SurfRect sr{sx, sy, sx + w, sy + h}, d{dx, dy, 0, 0};
      return BLTfilter(1, &d, &clip, nullptr, 2, &sr, nullptr, nullptr, 0, 0, 0, v, tone, 0, 0xFFFFFF);
    };
    const std::vector<uint32_t> before = Pixels(1);
    BLTsetScalarPath(1);
    ASSERT_EQ(run(), 1);
    const std::vector<uint32_t> scalar = Pixels(1);
    // Modes that mix with the destination would compound if the fast run began on the scalar
    // result.
    for (size_t i = 0; i < before.size(); ++i) Set(1, static_cast<int>(i % 80), static_cast<int>(i / 80), before[i]);
    BLTsetScalarPath(0);
    ASSERT_EQ(run(), 1);
    ASSERT_EQ(Pixels(1), scalar) << "round " << round << " w " << w << " h " << h;
  }
  BLTdrawObject = nullptr;
}

// Every source pixel equals the key, so a keyed blit would leave kOld everywhere. The two pixels
// checked are opposite corners of the 5 x 2 area drawn at (1, 1).
TEST_F(BlitFilter, KeyIsNeverHonoured) {
  Fill(2, Px(1, 2, 3, 255));
  ASSERT_EQ(Filter(300, 0, {0, 0, 5, 2}, 1, 1, {0, 0, 24, 6}, Px(1, 2, 3, 255)), 1);
  EXPECT_EQ(Get(1, 1, 1), Px(1, 2, 3, 255));
  EXPECT_EQ(Get(1, 5, 2), Px(1, 2, 3, 255));
}

TEST_F(BlitFilter, ClippingAndEmptyRectangles) {
  // The filter runs over the clipped columns only: the first visible column
  // starts its own pass.
  for (int x = 0; x < 24; ++x) Set(2, x, 0, Grey(x == 4 ? 100 : 0));
  // The value 100 sits exactly on the first visible column. A pass begun at column 0 would arrive
  // there with 0 and give 50 instead of 100.
  ASSERT_EQ(Filter(1024, 0, {0, 0, 10, 1}, 0, 0, {4, 0, 24, 6}), 1);
  const uint32_t want[] = {100, 50, 25, 12, 6, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Get(1, 4 + i, 0) & 0xFF, want[i]) << i;
  EXPECT_EQ(Get(1, 3, 0), kOld);
  // A source clip moves the destination by the same amount.
  Fill(1, kOld);
  const SurfRect sclip{4, 0, 24, 6};
  ASSERT_EQ(Filter(1024, 0, {0, 0, 10, 1}, 0, 0, {0, 0, 24, 6}, 0xFFFFFF, nullptr, &sclip), 1);
  EXPECT_EQ(Get(1, 4, 0) & 0xFF, 100u);
  EXPECT_EQ(Get(1, 3, 0), kOld);
  // Reversed, empty and off-surface rectangles draw nothing and give 1.
  Fill(1, kOld);
  // The last rectangle is 2^32 - 1 wide, more than 32 bits can hold as a signed width. All of them
  // are drawn at x = 30, beyond the 24 columns of the destination.
  const SurfRect empties[] = {{5, 5, 0, 0}, {3, 0, 3, 4}, {-100, -100, -50, -50}, {INT_MIN, 0, INT_MAX, 2}};
  for (const SurfRect& s : empties) EXPECT_EQ(Filter(500, 500, s, 30, 0), 1);
  EXPECT_EQ(Pixels(1), std::vector<uint32_t>(24 * 6, kOld));
  // Missing surfaces give 0 before anything is drawn.
  int32_t v[18] = {0, 5, 5};
  SurfRect d{0, 0, 0, 0}, s{0, 0, 4, 4}, clip{0, 0, 24, 6};
  EXPECT_EQ(BLTfilter(30, &d, &clip, nullptr, 2, &s, nullptr, nullptr, 0, 0, 0, v, nullptr, 0, 0), 0);
  EXPECT_EQ(BLTfilter(1, &d, &clip, nullptr, 30, &s, nullptr, nullptr, 0, 0, 0, v, nullptr, 0, 0), 0);
}

}  // namespace

namespace {

const int32_t kExtremes[] = {0, 1, -1, 2, 23, 24, 1000, 2047, 2048, INT_MAX, INT_MIN, INT_MAX - 1, -65536};

// Both surfaces exist, so every call must return 1 whatever the other arguments hold. Pixels are
// not compared: a stray access shows up only as a crash or a sanitizer report.
TEST(BlitFilterHostile, ExtremeValuesStayInsideTheSurfaces) {
  Make(1, 20, 10);
  Make(2, 12, 8);
  std::mt19937 rng(10);
  Random(2, &rng);
  CObj o = Object();
  BLTdrawObject = &o;
  const size_t n = sizeof kExtremes / sizeof kExtremes[0];
  for (int round = 0; round < 3000; ++round) {
    // Two picks in three lie in -8..21, near the surface edges, so that many rectangles overlap
    // and really draw; the rest come from the extremes.
    auto pick = [&] { return rng() % 3 ? static_cast<int32_t>(rng() % 30) - 8 : kExtremes[rng() % n]; };
    int32_t v[18] = {pick(), pick(), pick()};
    const int32_t tone[4] = {pick(), pick(), pick(), pick()};
    o.tone = pick();
    o.alpha = pick();
    o.alphaMode = pick();
    o.drawMode = rng();
    SurfRect d{pick(), pick(), pick(), pick()}, s{pick(), pick(), pick(), pick()};
    SurfRect clip{pick(), pick(), pick(), pick()}, sclip{pick(), pick(), pick(), pick()};
    // Half of the calls go without a clip, leaving the surface bounds as the only limit.
    const int32_t r = BLTfilter(1, &d, rng() % 2 ? &clip : nullptr, nullptr, 2, &s, rng() % 2 ? &sclip : nullptr,
                                nullptr, 0, 0, 0, v, tone, 0, 0xFFFFFF);
    ASSERT_EQ(r, 1);
  }
  BLTdrawObject = nullptr;
}

}  // namespace
