// The rotate and zoom row: plain, zoomed and turned pictures pixel by pixel,
// clipping that keeps the picture in place, the pixel stage, and input that
// must draw nothing.
#include <gtest/gtest.h>

#include <climits>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/pixel.h"
#include "script/random.h"

using namespace blittest;

namespace {

constexpr uint32_t kBack = 0x11223344u;
const int32_t kZero[4] = {0, 0, 0, 0};

// The rectangles come by value, so each call works on its own copies. The angle and the pivot fill
// the first three values and the other fifteen are zero.
int32_t Draw(SurfRect d, SurfRect s, int32_t angle, int32_t px, int32_t py, SurfRect clip,
             const int32_t* tone = kZero, uint32_t key = BLT_NO_KEY, int dst = 1, int src = 2) {
  const int32_t v[18] = {angle, px, py};
  return BLTcall(35, dst, &d, &clip, nullptr, src, &s, nullptr, nullptr, 3, v, tone, key);
}

class RotZoom : public ::testing::Test {
 protected:
  // The fixed seed gives every test the same 4 x 4 source picture. BLTdrawObject points at the
  // member obj_, so a test changes the drawing state by assigning obj_, without setting the
  // pointer again.
  void SetUp() override {
    Make(1, 16, 16);
    Fill(1, kBack);
    Make(2, 4, 4);
    std::mt19937 rng(7);
    Random(2, &rng);
    obj_ = Object();  // plain copy: the source-alpha bit set, mode 0
    BLTdrawObject = &obj_;
  }
  // obj_ dies with the fixture, so the global pointer must not outlive it.
  void TearDown() override { BLTdrawObject = nullptr; }
  CObj obj_;
};

const SurfRect kAll{0, 0, 16, 16};

TEST_F(RotZoom, GoldenPicturesAtZeroAndQuarterTurn) {
  // A full turn is 65536 units and 65536 stands for 1.0. The quarter-turn cases need sine and
  // cosine to be exact here, or their edge pixels could shift.
  ASSERT_EQ(FixSin(16384), 65536);
  ASSERT_EQ(FixCos(16384), 0);
  struct Case {
    const char* what;
    SurfRect d, s;
    int32_t angle, px, py;
    // The source pixel that destination (x, y) shows, or -1 for untouched.
    int (*sx)(int x, int y);
    // Called only where sx is not negative, so these functions need no bounds of their own. In the
    // plain quarter turn, destination (5, 2) shows source (0, 0) and (2, 2) shows source (0, 3):
    // the picture turns clockwise on screen.
    int (*sy)(int x, int y);
  } cases[] = {
      {"same size: a copy", {2, 3, 6, 6}, {0, 0, 4, 3}, 0, 0, 0,
       [](int x, int y) { return x >= 2 && x < 6 && y >= 3 && y < 6 ? x - 2 : -1; },
       [](int, int y) { return y - 3; }},
      {"twice the size: 2 x 2 blocks", {0, 0, 8, 6}, {0, 0, 4, 3}, 0, 1, 1,
       [](int x, int y) { return x < 8 && y < 6 ? x / 2 : -1; }, [](int, int y) { return y / 2; }},
      {"quarter turn about the centre", {2, 2, 6, 6}, {0, 0, 4, 4}, 16384, 2, 2,
       [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6 ? y - 2 : -1; },
       [](int x, int) { return 3 - (x - 2); }},
      // Pivot (4, 0) outside the 2 x 1 picture, zoomed by 2 to (8, 0): the
      // quarter turn about (14, 10) puts it at columns 12, 13, rows 2..5.
      {"pivot outside, scaled by the zoom", {6, 10, 10, 12}, {1, 1, 3, 2}, 16384, 4, 0,
       [](int x, int y) { return x >= 12 && x < 14 && y >= 2 && y < 6 ? 1 + (y - 2) / 2 : -1; },
       [](int, int) { return 1; }},
  };
  for (const Case& c : cases) {
    Fill(1, kBack);
    EXPECT_EQ(Draw(c.d, c.s, c.angle, c.px, c.py, kAll), 1) << c.what;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const int sx = c.sx(x, y);
        const uint32_t want = sx < 0 ? kBack : Get(2, sx, c.sy(x, y));
        ASSERT_EQ(Get(1, x, y), want) << c.what << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(RotZoom, ClippedPictureMatchesTheUnclippedOne) {
  // The picture is zoomed 4 times across and 3 times down and starts left of the surface, so even
  // the run with kAll is cut.
  const SurfRect d{-3, 1, 13, 13}, s{0, 0, 4, 4};
  for (int32_t angle : {0, 5000, 16384, 30000, 47000, 65000}) {
    Fill(1, kBack);
    Draw(d, s, angle, 1, 3, kAll);
    const std::vector<uint32_t> whole = Pixels(1);
    // Guards the comparison below: if nothing were drawn, every clipped picture would match an
    // empty one.
    size_t drawn = 0;
    for (uint32_t p : whole) drawn += p != kBack;
    EXPECT_GT(drawn, 20u) << angle;
    // The last clip reaches past the surface on all sides and must give the whole picture again.
    const SurfRect clips[] = {{3, 4, 9, 11}, {0, 0, 5, 16}, {7, 2, 16, 6}, {-5, -5, 30, 30}};
    for (const SurfRect& clip : clips) {
      Fill(1, kBack);
      Draw(d, s, angle, 1, 3, clip);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          // Right and bottom edges are exclusive. Inside the clip each pixel must equal the
          // unclipped one, so clipping may not move the point where sampling starts.
          const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
          ASSERT_EQ(Get(1, x, y), inside ? whole[static_cast<size_t>(y) * 16 + x] : kBack)
              << angle << " clip " << clip.left << "," << clip.top << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(RotZoom, PixelStageWithKeyToneAndBlend) {
  // Object takes mode, alpha, tone and draw mode, while BLTsettings below takes them in the
  // reverse order; both must describe the same state.
  obj_ = Object(1, 100, 180, 0x10001);  // blend at alpha 100, tone 180, pixel alpha used
  // The key is copied from pixel (1, 1) to (2, 2), so at least two pixels are skipped whatever the
  // random picture holds.
  const uint32_t key = Get(2, 1, 1);
  Set(2, 2, 2, key);
  const int32_t tone[4] = {5, -7, 9, 0};
  const BltSettings st = BLTsettings(0x10001, 180, 100, 1, tone, key);
  Fill(1, kBack);
  Draw({0, 0, 4, 4}, {0, 0, 4, 4}, 0, 0, 0, kAll, tone, key);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const uint32_t s = Get(2, x, y);
      const uint32_t want = s == key ? kBack : BLTpixelRef(s, kBack, st);
      EXPECT_EQ(Get(1, x, y), want) << x << "," << y;
    }
  }
  // The first column right of the 4-pixel picture stays background.
  EXPECT_EQ(Get(1, 4, 0), kBack);
}

TEST_F(RotZoom, InputThatDrawsNothing) {
  struct Case {
    const char* what;
    int dst, src;
    SurfRect d, s;
    int32_t px;
    // A missing surface returns 0, while a rectangle or pivot that cannot be drawn returns 1; both
    // leave the destination as it was. A source one column too wide drops the whole picture
    // instead of being cropped.
    int32_t result;
  } cases[] = {
      {"missing source", 1, 9, {0, 0, 4, 4}, {0, 0, 4, 4}, 0, 0},
      {"missing destination", 9, 2, {0, 0, 4, 4}, {0, 0, 4, 4}, 0, 0},
      {"empty destination", 1, 2, {3, 0, 3, 4}, {0, 0, 4, 4}, 0, 1},
      {"mirrored source", 1, 2, {0, 0, 4, 4}, {4, 0, 0, 4}, 0, 1},
      {"upside-down source", 1, 2, {0, 0, 4, 4}, {0, 4, 4, 0}, 0, 1},
      {"zero-width source", 1, 2, {0, 0, 4, 4}, {2, 0, 2, 4}, 0, 1},
      {"source off its surface", 1, 2, {0, 0, 4, 4}, {0, 0, 5, 4}, 0, 1},
      {"far destination", 1, 2, {INT_MIN, 0, INT_MAX, 4}, {0, 0, 4, 4}, 0, 1},
      {"far pivot", 1, 2, {0, 0, 4, 4}, {0, 0, 4, 4}, INT_MAX, 1},
  };
  for (const Case& c : cases) {
    Fill(1, kBack);
    EXPECT_EQ(Draw(c.d, c.s, 1000, c.px, 0, kAll, kZero, BLT_NO_KEY, c.dst, c.src), c.result) << c.what;
    for (uint32_t p : Pixels(1)) ASSERT_EQ(p, kBack) << c.what;
  }
  SurfRect d{0, 0, 4, 4}, s{0, 0, 4, 4};
  // A null value array is accepted too: the call returns 1 and draws nothing.
  EXPECT_EQ(BLTcall(35, 1, &d, &kAll, nullptr, 2, &s, nullptr, nullptr, 0, nullptr, kZero, BLT_NO_KEY), 1);
  for (uint32_t p : Pixels(1)) ASSERT_EQ(p, kBack);
}

TEST_F(RotZoom, ExtremeValuesStayInsideTheSurfaces) {
  const int32_t ex[] = {0, 1, -1, 3, 4, 17, -17, 1 << 20, -(1 << 20), 1 << 21, INT_MAX, INT_MIN};
  const int n = sizeof ex / sizeof ex[0];
  // Results are not checked; the test fails only if a call crashes or a memory checker reports an
  // access. The multipliers 5, 7, 11 and 13 share no factor with the 12 extremes, so those indices
  // reach each extreme within 12 rounds.
  for (int i = 0; i < n * n; ++i) {
    SurfRect d{ex[i % n], ex[(i / 3) % n], ex[(i / n) % n], ex[(i * 7) % n]};
    // The remainder keeps its sign, so these edges stay within -5 to 5, around the 4 x 4 source:
    // 17 becomes 5 and -17 becomes -5.
    SurfRect s{ex[(i * 5) % n] % 6, ex[(i * 11) % n] % 6, ex[(i / 2) % n] % 6, 4};
    const SurfRect clip{ex[(i * 3) % n] % 20, -2, 18, 18};
    Draw(d, s, ex[(i * 13) % n], ex[(i + 1) % n], ex[(i + 2) % n], clip);
  }
}

}  // namespace
