// The 1:1 and the scaled blitter: fast paths against the scalar walk over
// every variant, rectangles and clipping, overlapping buffers, results.
#include <gtest/gtest.h>

#include <random>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/rows.h"

using namespace blittest;

namespace {

// The 300 and the negative offsets drive channels past both ends of the byte range when tone is in
// use.
const int32_t kToneOffsets[4] = {40, -30, 300, -7};

// A key of 0xFFFFFF means no key, and a tone of 255 means no tone step.
struct Variant {
  int32_t mode, alpha, tone;
  uint32_t drawMode, key;
};

// The 32 loop variants: key, source-alpha bit, mode, tone.
std::vector<Variant> AllVariants(uint32_t key) {
  // Alpha differs by mode, from 100 to 211, and stays below 255 so that the strength matters in
  // the mixing modes.
  std::vector<Variant> out;
  for (int k = 0; k < 2; ++k)
    for (int sa = 0; sa < 2; ++sa)
      for (int mode = 0; mode < 4; ++mode)
        for (int t = 0; t < 2; ++t)
          out.push_back(Variant{mode, 100 + mode * 37, t ? 77 : 255, sa ? 0x10003u : 0x10001u, k ? key : 0xFFFFFFu});
  return out;
}

// Runs one call on the scalar walk and on the fast path from the same
// destination and compares the two destinations.
template <typename Call>
void Differential(int dstNo, Call call, const std::string& what) {
  // The callable must build its rectangles inside itself, because it runs twice and passes them by
  // pointer. The destination is rewritten between the runs since blending reads it. On return the
  // fast path is switched on. A failed ASSERT leaves only this helper, so the calling loop carries
  // on.
  const std::vector<uint32_t> before = Pixels(dstNo);
  BLTsetScalarPath(1);
  const int32_t r1 = call();
  const std::vector<uint32_t> scalar = Pixels(dstNo);
  for (size_t i = 0; i < before.size(); ++i) Set(dstNo, static_cast<int>(i % SurfTable[dstNo]->width),
                                               static_cast<int>(i / SurfTable[dstNo]->width), before[i]);
  BLTsetScalarPath(0);
  const int32_t r2 = call();
  ASSERT_EQ(r1, r2) << what;
  ASSERT_EQ(Pixels(dstNo), scalar) << what;
}

// Surface 1 is the padded destination and surface 2 the source, with about one pixel in five set
// to the key that the keyed variants use. Fixed seeds make each run repeatable.
class BlitRows : public testing::Test {
 protected:
  void SetUp() override {
    Make(1, 90, 12, SURF_ASK_DEVICE);  // padded rows
    Make(2, 80, 10);
    std::mt19937 rng(7);
    Random(2, &rng, 0xFF00FF00u, 5);
    Random(1, &rng);
  }
  void TearDown() override {
    BLTdrawObject = nullptr;
    BLTsetScalarPath(0);
  }
};

// Widths 1 to 67 reach every tail length that a loop over 8, 16 or 32 pixels can leave. Each width
// is drawn 1:1 and then scaled, with the scalar walk as the reference.
TEST_F(BlitRows, EveryVariantOfRows0To15MatchesTheScalarWalk) {
  std::mt19937 rng(11);
  for (const Variant& v : AllVariants(0xFF00FF00u)) {
    CObj o = Object(v.mode, v.alpha, v.tone, v.drawMode);
    BLTdrawObject = &o;
    for (int w = 1; w <= 67; ++w) {
      const int h = 1 + static_cast<int>(rng() % 5);
      // These ranges keep the 1:1 rectangles inside both surfaces: sx + w is at most 80 and dx + w
      // at most 19 + 67 = 86 of 90. The destination column is always odd, so rows start off an
      // even pixel boundary.
      const int sx = static_cast<int>(rng() % (80 - w + 1)), sy = static_cast<int>(rng() % 5);
      const int dx = 1 + 2 * static_cast<int>(rng() % 10), dy = static_cast<int>(rng() % 6);
      SurfRect dclip{0, 0, 90, 12}, sclip{0, 0, 80, 10};
      const std::string what = "variant mode " + std::to_string(v.mode) + " tone " + std::to_string(v.tone) +
                               " draw " + std::to_string(v.drawMode) + " key " + std::to_string(v.key != 0xFFFFFF) +
                               " w " + std::to_string(w);
      // Bit 0 asks for the key, and 6 is added when a mode or tone has work to do: blend with a
      // key is row 7, a plain copy row 0. Adding 8 below picks the scaled counterpart.
      const int row = (v.key != 0xFFFFFF ? 1 : 0) | (v.mode || v.tone < 255 ? 6 : 0);
      Differential(1, [&] {
        SurfRect s{sx, sy, sx + w, sy + h}, d{dx, dy, 0, 0};
        return BLTcall(row, 1, &d, &dclip, nullptr, 2, &s, &sclip, nullptr, 0, nullptr, kToneOffsets, v.key);
      }, what + " 1:1");
      // Scaled, sometimes mirrored on either axis, partly clipped.
      const int dw = 1 + static_cast<int>(rng() % 67), dh = 1 + static_cast<int>(rng() % 14);
      const bool mx = rng() % 2, my = rng() % 2;
      // A mirrored rectangle starts on its last column and ends one before its first. With sx = 10
      // and w = 4 it runs from 13 to 9 and samples 13, 12, 11, 10.
      SurfRect s = mx ? SurfRect{sx + w - 1, sy, sx - 1, sy + h} : SurfRect{sx, sy, sx + w, sy + h};
      // The same for rows: after the swap, taking 1 from each turns sy..sy + h into sy + h - 1
      // down to sy - 1.
      if (my) std::swap(s.top, s.bottom), s.top -= 1, s.bottom -= 1;
      const int ddx = static_cast<int>(rng() % 40) - 10, ddy = static_cast<int>(rng() % 8) - 3;
      Differential(1, [&] {
        // The shared s is copied so that both runs see the same rectangle.
        SurfRect ss = s, d{ddx, ddy, ddx + dw, ddy + dh};
        return BLTcall(row | 8, 1, &d, &dclip, nullptr, 2, &ss, nullptr, nullptr, 0, nullptr, kToneOffsets, v.key);
      }, what + " scaled");
    }
  }
}

// The source clip cuts three columns and moves the destination from 85 to 88. The destination then
// ends at column 90 and row 12, so only a 2 x 2 corner is drawn.
TEST_F(BlitRows, StraightCopyIsExactAndClipsBothSides) {
  Fill(1, 0x01020304);
  SurfRect s{-3, 2, 7, 6}, d{85, 10, 0, 0};  // source and destination both partly outside
  SurfRect sclip{0, 0, 80, 10}, dclip{0, 0, 90, 12};
  ASSERT_EQ(BLTgeneric(1, &d, &dclip, nullptr, 2, &s, &sclip, nullptr, 0, 0, 0, nullptr, kToneOffsets, 0, 0xFFFFFF), 1);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 90; ++x) {
      // Source columns 0..6 (after the clip) land at 88..94, rows 2..5 at 10..13.
      const bool inside = x >= 88 && y >= 10;
      EXPECT_EQ(Get(1, x, y), inside ? Get(2, x - 88, y - 8) : 0x01020304u) << x << "," << y;
    }
  }
}

// The order of the checks matters: a draw clipped to nothing gives 1 even if its source is
// missing, while a visible one with a missing surface gives 0. Row numbers outside the table also
// give 0. None of the cases may change a pixel.
TEST_F(BlitRows, ResultsForMissingSurfacesAndEmptyRectangles) {
  SurfRect clip{0, 0, 90, 12};
  struct Case {
    const char* what;
    int32_t row, dst, src;
    SurfRect s, d;
    int32_t want;
  } cases[] = {
      {"missing source", 0, 1, 77, {0, 0, 4, 4}, {0, 0, 4, 4}, 0},
      {"missing destination", 0, 78, 2, {0, 0, 4, 4}, {0, 0, 4, 4}, 0},
      {"out-of-range number", 0, 5000, 2, {0, 0, 4, 4}, {0, 0, 4, 4}, 0},
      {"empty source", 0, 1, 2, {4, 0, 4, 4}, {0, 0, 4, 4}, 1},
      {"clipped away, missing source", 0, 1, 77, {0, 0, 4, 4}, {200, 0, 0, 0}, 1},
      {"scaled, empty destination, missing source", 8, 1, 77, {0, 0, 4, 4}, {5, 5, 5, 9}, 1},
      {"scaled, missing source", 8, 1, 77, {0, 0, 4, 4}, {0, 0, 4, 4}, 0},
      {"row past the table", 80, 1, 2, {0, 0, 4, 4}, {0, 0, 4, 4}, 0},
      {"negative row", -1, 1, 2, {0, 0, 4, 4}, {0, 0, 4, 4}, 0},
  };
  const std::vector<uint32_t> before = Pixels(1);
  for (Case& c : cases) {
    EXPECT_EQ(BLTcall(c.row, c.dst, &c.d, &clip, nullptr, c.src, &c.s, nullptr, nullptr, 0, nullptr, kToneOffsets,
                      0xFFFFFF),
              c.want)
        << c.what;
  }
  EXPECT_EQ(Pixels(1), before);
}

TEST_F(BlitRows, NoClipsStillStayInsideTheSurfaces) {
  // Rectangles far outside both surfaces, without clips: only the overlap
  // with the surfaces is drawn (the sanitizers watch for the rest).
  SurfRect s{-1000, -1000, 1000, 1000}, d{-1005, -1002, 0, 0};
  ASSERT_EQ(BLTgeneric(1, &d, nullptr, nullptr, 2, &s, nullptr, nullptr, 0, 0, 0, nullptr, kToneOffsets, 0,
                       0xFFFFFF),
            1);
  EXPECT_EQ(Get(1, 0, 0), Get(2, 5, 2));
  // Neither the width of big nor d2.left plus that width fits in 32 signed bits; the call must
  // still return 1.
  SurfRect big{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, d2{INT32_MAX - 5, 0, 0, 0};
  EXPECT_EQ(BLTgeneric(1, &d2, nullptr, nullptr, 2, &big, nullptr, nullptr, 0, 0, 0, nullptr, kToneOffsets, 0,
                       0xFFFFFF),
            1);
  SurfRect clip{0, 0, 90, 12}, hugeDst{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  SurfRect src{0, 0, 80, 10};
  EXPECT_EQ(BLTscaled(1, &hugeDst, &clip, nullptr, 2, &src, nullptr, nullptr, 0, 0, 0, nullptr, kToneOffsets, 0,
                      0xFFFFFF),
            1);
  // A source rectangle wholly outside its surface counts as nothing to draw, not as an error.
  SurfRect outside{-500, 900, -400, 1000}, d3{0, 0, 30, 30};
  EXPECT_EQ(BLTscaled(1, &d3, &clip, nullptr, 2, &outside, nullptr, nullptr, 0, 0, 0, nullptr, kToneOffsets, 0,
                      0xFFFFFF),
            1);
}

// One buffer as source and destination: the in-order walk reads pixels the
// same call has already written.
TEST_F(BlitRows, OverlappingCopyFollowsTheInOrderWalk) {
  for (int x = 0; x < 80; ++x) Set(2, x, 0, 0xFF000000u | static_cast<uint32_t>(x));
  // Moving one column right makes each write the next pixel's source, so column 0 spreads over
  // columns 1 to 8. Loading several pixels before storing would give 0 to 7 instead. Column 9 lies
  // beyond the copy.
  SurfRect s{0, 0, 8, 1}, d{1, 0, 0, 0};
  ASSERT_EQ(BLTgeneric(2, &d, nullptr, nullptr, 2, &s, nullptr, nullptr, 0, 0, 0, nullptr, kToneOffsets, 0, 0xFFFFFF), 1);
  for (int x = 0; x <= 8; ++x) EXPECT_EQ(Get(2, x, 0), 0xFF000000u) << x;
  EXPECT_EQ(Get(2, 9, 0), 0xFF000009u);
  // Upward in one buffer: rows are walked top to bottom.
  for (int y = 0; y < 10; ++y) Set(2, 0, y, static_cast<uint32_t>(y));
  // The target is one row lower, so row 0 is repeated down to row 4 in the same way.
  SurfRect s2{0, 0, 1, 4}, d2{0, 1, 0, 0};
  ASSERT_EQ(BLTgeneric(2, &d2, nullptr, nullptr, 2, &s2, nullptr, nullptr, 0, 0, 0, nullptr, kToneOffsets, 0, 0xFFFFFF), 1);
  for (int y = 0; y <= 4; ++y) EXPECT_EQ(Get(2, 0, y), 0u) << y;
  EXPECT_EQ(Get(2, 0, 5), 5u);
}

// Which source column each destination column samples.
TEST_F(BlitRows, ScaledSampling) {
  struct Case {
    const char* what;
    int32_t sl, sr, dl, dr, clipLeft;
    std::vector<int> want;  // source column of each destination column from dl
  } cases[] = {
      {"3 onto 2", 0, 3, 0, 2, 0, {0, 1}},
      {"mirrored 4 onto 4", 13, 9, 0, 4, 0, {13, 12, 11, 10}},
      {"partly left of the clip", 0, 4, -4, 4, 0, {-1, -1, -1, -1, 2, 2, 3, 3}},
      {"shrunk by three", 0, 30, 0, 10, 0, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27}},
  };
  for (const Case& c : cases) {
    for (int x = 0; x < 80; ++x) Set(2, x, 0, static_cast<uint32_t>(x));
    Fill(1, 0xDEADBEEF);
    SurfRect s{c.sl, 0, c.sr, 1}, d{c.dl, 0, c.dr, 1}, clip{c.clipLeft, 0, 90, 12};
    ASSERT_EQ(BLTscaled(1, &d, &clip, nullptr, 2, &s, nullptr, nullptr, 0, 0, 0, nullptr, kToneOffsets, 0, 0xFFFFFF), 1);
    for (size_t i = 0; i < c.want.size(); ++i) {
      const int x = c.dl + static_cast<int>(i);
      // Columns left of the surface can't be read back; their -1 entries only hold the place.
      if (x < 0) continue;
      EXPECT_EQ(Get(1, x, 0), static_cast<uint32_t>(c.want[i])) << c.what << " column " << i;
    }
  }
  // 100 onto 200 doubles every column; 300 onto 100 takes every third.
  Make(3, 300, 1);
  Make(4, 200, 1);
  for (int x = 0; x < 300; ++x) Set(3, x, 0, static_cast<uint32_t>(x));
  SurfRect s{0, 0, 100, 1}, d{0, 0, 200, 1}, clip{0, 0, 200, 1};
  ASSERT_EQ(BLTscaled(4, &d, &clip, nullptr, 3, &s, nullptr, nullptr, 0, 0, 0, nullptr, kToneOffsets, 0, 0xFFFFFF), 1);
  for (int x = 0; x < 200; ++x) ASSERT_EQ(Get(4, x, 0), static_cast<uint32_t>(x / 2)) << x;
  SurfRect s3{0, 0, 300, 1}, d3{0, 0, 100, 1};
  ASSERT_EQ(BLTscaled(4, &d3, &clip, nullptr, 3, &s3, nullptr, nullptr, 0, 0, 0, nullptr, kToneOffsets, 0, 0xFFFFFF), 1);
  for (int x = 0; x < 100; ++x) ASSERT_EQ(Get(4, x, 0), static_cast<uint32_t>(3 * x)) << x;
}

}  // namespace
