// The half-size row: 2x2 averages with keyed samples replaced by the old
// destination, the 1:1 path when smoothing is off, clipping and bounds.
#include <gtest/gtest.h>

#include <random>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/half.h"
#include "gfx/blit/rows.h"
#include "text/text.h"

using namespace blittest;

namespace {

class BlitHalf : public testing::Test {
 protected:
  void SetUp() override {
    SmoothOffNow = 0;
    Make(1, 40, 20, SURF_ASK_DEVICE);
    Make(2, 70, 30);
  }
  void TearDown() override {
    SmoothOffNow = 0;
    BLTsetScalarPath(0);
  }
  int32_t Half(SurfRect s, SurfRect d, const SurfRect* dclip, uint32_t key, const SurfRect* sclip = nullptr) {
    return BLThalf(1, &d, dclip, nullptr, 2, &s, sclip, nullptr, 0, 0, 0, nullptr, kZero, 0, key);
  }
  static constexpr int32_t kZero[4] = {0, 0, 0, 0};
};

TEST_F(BlitHalf, GoldenBlocks) {
  struct Case {
    const char* what;
    uint32_t s[4], d, key, want;
  } cases[] = {
      {"four samples, alpha forced to 255", {Px(0, 4, 8, 0), Px(4, 8, 12, 0), Px(8, 12, 16, 0), Px(12, 16, 20, 0)},
       Px(99, 99, 99, 99), 0xFFFFFF, Px(6, 10, 14, 255)},
      {"one keyed sample fades into the destination",
       {Px(40, 40, 40, 0), Px(40, 40, 40, 0), Px(1, 2, 3, 0), Px(40, 40, 40, 0)}, Px(0, 0, 0, 0), 0xFF030201u,
       Px(30, 30, 30, 191)},
      {"all keyed leaves the destination", {Px(1, 2, 3, 9), Px(1, 2, 3, 0), Px(1, 2, 3, 5), Px(1, 2, 3, 255)},
       0x12345678, 0xFF030201u, 0x12345678},
      {"a key without alpha 255 never matches", {Px(1, 2, 3, 0), Px(1, 2, 3, 0), Px(1, 2, 3, 0), Px(1, 2, 3, 0)},
       0x12345678, 0x00030201u, Px(1, 2, 3, 255)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BLThalfPixel(c.s[0], c.s[1], c.s[2], c.s[3], c.d, c.key), c.want) << c.what;
    Set(2, 10, 4, c.s[0]);
    Set(2, 11, 4, c.s[1]);
    Set(2, 10, 5, c.s[2]);
    Set(2, 11, 5, c.s[3]);
    Set(1, 3, 7, c.d);
    SurfRect clip{0, 0, 40, 20};
    ASSERT_EQ(Half({10, 4, 12, 6}, {3, 7, 0, 0}, &clip, c.key), 1);
    EXPECT_EQ(Get(1, 3, 7), c.want) << c.what << " (row)";
  }
}

TEST_F(BlitHalf, FastPathMatchesTheScalarWalk) {
  std::mt19937 rng(5);
  const uint32_t keys[] = {0xFFFFFF, 0xFF102030u};
  for (uint32_t key : keys) {
    for (int w = 1; w <= 67; ++w) {
      Random(2, &rng, 0xFF102030u, 4);
      Random(1, &rng);
      const int sx = static_cast<int>(rng() % 3), sy = 1 + static_cast<int>(rng() % 3);
      const int dx = 1 + 2 * static_cast<int>(rng() % 4), h = 1 + static_cast<int>(rng() % 24);
      SurfRect clip{0, 0, 40, 20};
      const std::vector<uint32_t> before = Pixels(1);
      BLTsetScalarPath(1);
      ASSERT_EQ(Half({sx, sy, sx + w, sy + h}, {dx, 1, 0, 0}, &clip, key), 1);
      const std::vector<uint32_t> scalar = Pixels(1);
      for (size_t i = 0; i < before.size(); ++i) Set(1, static_cast<int>(i % 40), static_cast<int>(i / 40), before[i]);
      BLTsetScalarPath(0);
      ASSERT_EQ(Half({sx, sy, sx + w, sy + h}, {dx, 1, 0, 0}, &clip, key), 1);
      ASSERT_EQ(Pixels(1), scalar) << "width " << w << " key " << key;
    }
  }
}

// Each kernel (the processor's widest and SSE2 alone) against the scalar
// row, over widths that end in every tail length, keyed and not.
TEST(BlitHalfRow, EveryKernelMatchesTheScalarRow) {
  std::mt19937 rng(11);
  for (uint32_t key : {0xFFFFFFu, 0xFF102030u, 0x00102030u}) {
    for (int n = 1; n <= 67; ++n) {
      std::vector<uint32_t> r0(2 * n + 1), r1(2 * n + 1), d(n);
      // A share of keyed samples (on odd widths so few that most groups of
      // samples hold none), and of bytes at the ends of their range.
      const uint32_t keyShare = n % 2 ? 64 : 4;
      for (auto* row : {&r0, &r1})
        for (uint32_t& v : *row) {
          const uint32_t edges = 0x01FEFF00u ^ (rng() & 0x01010101u);
          v = rng() % keyShare ? (rng() % 3 ? rng() : edges) : (key & 0xFFFFFFu);
        }
      for (uint32_t& v : d) v = rng();
      std::vector<uint32_t> want = d, wide = d, sse2 = d;
      // Odd offsets: the rows start one sample in.
      BLThalfRowRef(want.data(), r0.data() + 1, r1.data() + 1, n, key);
      BLThalfRow(wide.data(), r0.data() + 1, r1.data() + 1, n, key);
      BLThalfRowSse2(sse2.data(), r0.data() + 1, r1.data() + 1, n, key);
      ASSERT_EQ(wide, want) << "width " << n << " key " << key;
      ASSERT_EQ(sse2, want) << "width " << n << " key " << key;
    }
  }
}

TEST_F(BlitHalf, SmoothingOffCopiesTheTopLeftQuarter) {
  std::mt19937 rng(9);
  Random(2, &rng);
  Fill(1, 0);
  SmoothOffNow = 1;
  SurfRect clip{0, 0, 40, 20};
  ASSERT_EQ(Half({6, 2, 17, 10}, {1, 1, 0, 0}, &clip, 0xFFFFFF), 1);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool in = x >= 1 && x < 6 && y >= 1 && y < 5;  // 11 x 8 halves to 5 x 4
      EXPECT_EQ(Get(1, x, y), in ? Get(2, x + 5, y + 1) : 0u) << x << "," << y;
    }
  }
}

TEST_F(BlitHalf, ClippingResultsAndSourceBounds) {
  Fill(1, 7);
  Fill(2, 0xFF000000u);
  SurfRect clip{0, 0, 40, 20}, away{100, 100, 120, 120};
  EXPECT_EQ(Half({0, 0, 8, 8}, {0, 0, 0, 0}, &away, 0xFFFFFF), 1);
  EXPECT_EQ(Half({0, 0, 1, 8}, {0, 0, 0, 0}, &clip, 0xFFFFFF), 1);  // halves to nothing
  SurfRect d{0, 0, 0, 0}, s{0, 0, 8, 8};
  EXPECT_EQ(BLThalf(1, &d, &clip, nullptr, 77, &s, nullptr, nullptr, 0, 0, 0, nullptr, kZero, 0, 0xFFFFFF), 0);
  EXPECT_EQ(Pixels(1), std::vector<uint32_t>(800, 7u));
  // A source rectangle reaching past the source surface: only whole blocks
  // inside it are drawn.
  ASSERT_EQ(Half({66, -2, 74, 4}, {0, 0, 0, 0}, &clip, 0xFFFFFF), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Get(1, x, y), (x < 2 && y >= 1 && y < 3) ? 0xFF000000u : 7u) << x << "," << y;
}

}  // namespace
