// Effect values and object words that no script should pass: every row of
// this family draws what lies inside its surfaces, or nothing, and never
// reads or writes outside them (the sanitizer build watches).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/workbuf.h"

using namespace blittest;

namespace {

// Small counts mixed with the ends of the 32-bit range, where adding, subtracting or multiplying
// overflows.
const int32_t kExtremes[] = {0, 1, -1, 2, 19, 20, 21, 38, 39, 1000, 1 << 20, INT_MAX, INT_MIN, INT_MAX - 1};

TEST(BlitHostile, EffectRowsWithExtremeValues) {
  Make(1, 16, 8);
  Make(2, 12, 4);
  std::mt19937 rng(3);
  Random(2, &rng);
  // 88 bytes hold exactly the 22 floats written below.
  ASSERT_EQ(WBUFalloc(0, 44 * 2), 1);
  float* e = reinterpret_cast<float*>(WorkBufTable[0].data);
  const float odd[] = {NAN, INFINITY, -INFINITY, 3e38f, -3e38f, 1e9f, -1.0f, 0.0f};
  for (int i = 0; i < 22; ++i) e[i] = odd[i % 8];
  CObj o = Object();
  o.srcW = 3;
  o.srcH = 4;
  BLTdrawObject = &o;
  const int32_t zero[4] = {0, 0, 0, 0};
  SurfRect clip{0, 0, 16, 8};
  const int32_t rows[] = {47, 49, 61};
  const std::vector<float> scales = {1.0f, 2.5f, -1.0f, 0.0f, NAN, INFINITY, 1e9f};
  for (int32_t row : rows) {
    for (size_t k = 0; k < sizeof kExtremes / sizeof kExtremes[0]; ++k) {
      for (float scale : scales) {
        int32_t v[18];
        // Stepping by 3 through 14 entries visits them all before repeating, so the 18 values
        // contain every extreme.
        for (int i = 0; i < 18; ++i) v[i] = kExtremes[(k + static_cast<size_t>(i) * 3) % (sizeof kExtremes / 4)];
        o.scaleX = scale;
        // Y is unscaled only when X is, so the fully unscaled case is covered; every other X
        // scale, NaN included, goes with 2.
        o.scaleY = scale == 1.0f ? 1.0f : 2.0f;
        o.x = kExtremes[k];
        o.anchorX = kExtremes[(k + 5) % (sizeof kExtremes / 4)];
        o.srcX = kExtremes[(k + 2) % (sizeof kExtremes / 4)] % 64;
        SurfRect d{kExtremes[k], 0, kExtremes[(k + 1) % (sizeof kExtremes / 4)], 8};
        SurfRect s{-4, -4, kExtremes[(k + 7) % (sizeof kExtremes / 4)], 400};
        const int32_t r = BLTcall(row, 1, &d, &clip, nullptr, 2, &s, nullptr, nullptr, v[0], v, zero, 0xFFFFFF);
        // Either result is allowed; what counts is that the call returns without touching memory
        // outside the surfaces.
        EXPECT_TRUE(r == 0 || r == 1) << row;
      }
    }
  }
  BLTdrawObject = nullptr;
  WBUFfree(0);
}

// A span may end exactly at the buffer's end (56 + 44 = 100) but not one byte past it, and an
// empty span at offset 100 is still valid. Negative offsets, lengths and slots give null, as do
// slots that hold no buffer. Slot 39 can't be allocated at all.
TEST(BlitHostile, WorkBufferSpans) {
  ASSERT_EQ(WBUFalloc(5, 100), 1);
  struct Case {
    int32_t slot;
    int64_t offset, bytes;
    bool ok;
  } cases[] = {
      {5, 0, 100, true},   {5, 56, 44, true},     {5, 57, 44, false}, {5, -1, 2, false},
      {5, 0, -1, false},   {5, INT64_MAX / 2, INT64_MAX / 2, false},   {6, 0, 1, false},
      {-1, 0, 1, false},   {39, 0, 1, false},     {5, 100, 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(WBUFspan(c.slot, c.offset, c.bytes) != nullptr, c.ok) << c.slot << " " << c.offset;
  EXPECT_EQ(WBUFalloc(39, 4), 0);
  EXPECT_EQ(WBUFfree(5), 1);
  // Once freed, the slot refuses even its first byte.
  EXPECT_EQ(WBUFspan(5, 0, 1), nullptr);
}

}  // namespace
