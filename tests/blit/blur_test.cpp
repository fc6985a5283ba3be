#include "gfx/blit/blur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "filter_ref.h"
#include "fixture.h"
#include "gfx/cmd_filter.h"
#include "render/render_fixture.h"

namespace {

using blittest::Get;
using blittest::Make;
using blittest::Pixels;

constexpr int kPic = 5, kSat = 6, kOut = 7, kDepth = 8;

// A random w x h picture in kPic, its summed-area surface built into kSat
// (a device surface, so rows are padded), and kOut of the same size.
std::vector<uint32_t> Prepare(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  Make(kPic, w, h);
  blittest::Random(kPic, &rng);
  Make(kSat, 4 * w + 4, h + 1, 0);
  Make(kOut, w, h);
  EXPECT_EQ(FILTblur(1, kSat, kPic, nullptr), 1);
  return Pixels(kPic);
}

// Lane k of summed-area entry (x, y).
uint32_t Sum(int x, int y, int k) { return Get(kSat, 4 * x + k, y); }

TEST(Blur, SummedAreaEntriesHoldTheRectangleSums) {
  const int w = 13, h = 7;
  // A surface that held something before: the first column is cleared too.
  Make(kSat, 4 * w + 4, h + 1, 0);
  blittest::Fill(kSat, 0xDEADBEEFu);
  std::mt19937 rng(3);
  Make(kPic, w, h);
  blittest::Random(kPic, &rng);
  ASSERT_EQ(FILTblur(1, kSat, kPic, nullptr), 1);
  const std::vector<uint32_t> pic = Pixels(kPic);
  for (int y = 0; y <= h; ++y)
    for (int x = 0; x <= w; ++x)
      for (int k = 0; k < 4; ++k) {
        uint32_t want = 0;
        for (int yy = 0; yy < y; ++yy)
          for (int xx = 0; xx < x; ++xx) want += pic[static_cast<size_t>(yy) * w + xx] >> (8 * k) & 0xFF;
        ASSERT_EQ(Sum(x, y, k), want) << x << "," << y << " lane " << k;
      }
}

TEST(Blur, BoxMeanMatchesTheBruteForceMean) {
  const int w = 37, h = 23;
  const std::vector<uint32_t> pic = Prepare(w, h, 11);
  const int radii[][2] = {{0, 0}, {1, 1}, {5, 5}, {3, 0}, {0, 7}, {40, 2}};
  for (const auto& r : radii) {
    RunCmd(cmdBlurFilter, {2, kOut, kSat, r[0], r[1]});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(Get(kOut, x, y), filtref::BoxMean(pic, w, h, x, y, r[0], r[1])) << r[0] << "/" << r[1] << " at " << x << "," << y;
  }
  RunCmd(cmdBlurFilter, {2, kOut, kSat});  // radii left out: a copy
  EXPECT_EQ(Pixels(kOut), pic);
}

TEST(Blur, ThreePixelMeanRoundsDownThroughTheReciprocal) {
  MakePicture(kPic, 3, 1, [](int x, int) { return static_cast<uint32_t>(x * 90); });
  Make(kSat, 16, 2);
  Make(kOut, 3, 1);
  ASSERT_EQ(FILTblur(1, kSat, kPic, nullptr), 1);
  const int32_t r[2] = {1, 0};
  ASSERT_EQ(FILTblur(2, kOut, kSat, r), 1);
  EXPECT_EQ(Get(kOut, 1, 0), 89u);
  EXPECT_EQ(FILTrecip(1, 3), 5592405u);
  EXPECT_EQ(FILTrecip(2000, 3), (1u << 24) / 6000u);  // past the table: the same formula
  EXPECT_EQ(FILTrecip(1023, 1023), (1u << 24) / (1023u * 1023u));
}

TEST(Blur, WrongSizesAndSharedSurfacesWriteNothing) {
  Make(kPic, 10, 5);
  blittest::Fill(kPic, 0x01020304u);
  struct Case {
    int satW, satH;
  };
  for (const Case c : {Case{43, 6}, Case{44, 5}, Case{44, 7}, Case{40, 6}}) {
    Make(kSat, c.satW, c.satH);
    blittest::Fill(kSat, 0xABABABABu);
    EXPECT_EQ(FILTblur(1, kSat, kPic, nullptr), 0) << c.satW << "x" << c.satH;
    for (uint32_t v : Pixels(kSat)) ASSERT_EQ(v, 0xABABABABu);
    RunCmd(cmdBlurFilter, {2, kPic, kSat, 1, 1});
    for (uint32_t v : Pixels(kPic)) ASSERT_EQ(v, 0x01020304u);
  }
  EXPECT_EQ(FILTblur(1, kPic, kPic, nullptr), 0);
  EXPECT_EQ(FILTblur(1, kSat, 200, nullptr), 0);
  EXPECT_EQ(FILTblur(7, kSat, kPic, nullptr), 0);
  Make(kSat, 44, 6);
  ASSERT_EQ(FILTblur(1, kSat, kPic, nullptr), 1);
  // The depth blur also refuses its destination as the depth surface.
  const int32_t p[10] = {kPic, 0, 0, 0, 0, 4, 0, 0, 0, 0};
  blittest::Fill(kPic, 0x0u);
  EXPECT_EQ(FILTblur(3, kPic, kSat, p), 0);
  const int32_t noDepth[10] = {-1, 0, 0, 0, 0, 4, 0, 0, 0, 0};
  EXPECT_EQ(FILTblur(3, kPic, kSat, noDepth), 0);
  for (uint32_t v : Pixels(kPic)) ASSERT_EQ(v, 0u);
}

TEST(Blur, DepthBlurKeepsTheFocusSharp) {
  const int w = 30, h = 12;
  const std::vector<uint32_t> pic = Prepare(w, h, 21);
  // Depth: 100 on the left half (in focus), 250 on the right (far behind).
  MakePicture(kDepth, w, h, [](int x, int) { return x < 15 ? 100u : 250u; });
  RunCmd(cmdBlurFilter, {3, kOut, kSat, kDepth, 0, 0, 100, 0, 3, 10, 20, 10, 20});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int r = x < 15 ? 0 : 3;
      ASSERT_EQ(Get(kOut, x, y), filtref::BoxMean(pic, w, h, x, y, r, r)) << x << "," << y;
    }
}

TEST(Blur, DepthRadiusFollowsTheRowsInOrder) {
  // focus 100, rIn 1, rOut 9, nearIn 10, nearRamp 40, farIn 20, farRamp 80.
  const FiltDepth p{0, 0, 0, 100, 1, 9, 10, 40, 20, 80};
  const int32_t cases[][2] = {{0, 9},  {49, 9},  {50, 9},  {70, 5},   {89, 1},  {90, 1},  {119, 1},
                              {120, 1}, {160, 5}, {199, 8}, {200, 9}, {255, 9}};
  for (const auto& c : cases) EXPECT_EQ(FILTdepthRadius(p, c[0]), c[1]) << c[0];
  // Ramps of width 0 or less are empty rows; negative radii count as 0.
  const FiltDepth flat{0, 0, 0, 100, -4, 6, 0, 0, 0, -5};
  for (const int32_t z : {0, 99, 100, 101, 255}) EXPECT_EQ(FILTdepthRadius(flat, z), 6) << z;
  const FiltDepth wide{0, 0, 0, 100, 2, 6, 10, 0, 10, 0};
  EXPECT_EQ(FILTdepthRadius(wide, 89), 6);
  EXPECT_EQ(FILTdepthRadius(wide, 90), 2);
  EXPECT_EQ(FILTdepthRadius(wide, 109), 2);
  EXPECT_EQ(FILTdepthRadius(wide, 110), 6);
  const FiltDepth huge{0, 0, 0, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
  EXPECT_GE(FILTdepthRadius(huge, 255), 0);
}

TEST(Blur, ExtremeOperandsStayInside) {
  const int w = 9, h = 2;
  const std::vector<uint32_t> pic = Prepare(w, h, 31);
  RunCmd(cmdBlurFilter, {2, kOut, kSat, -3, -3});
  EXPECT_EQ(Pixels(kOut), pic);
  RunCmd(cmdBlurFilter, {2, kOut, kSat, 2000, INT32_MAX});
  for (int x = 0; x < w; ++x) EXPECT_EQ(Get(kOut, x, 1), filtref::BoxMean(pic, w, h, 0, 0, w, h));
  // A depth window far off a small depth surface reads its nearest edge.
  MakePicture(kDepth, 3, 3, [](int x, int y) { return x == 2 && y == 0 ? 200u : 0u; });
  for (const auto& off : {std::pair{-1000000, 5000}, std::pair{INT32_MAX, INT32_MIN}, std::pair{INT32_MIN, INT32_MAX}}) {
    RunCmd(cmdBlurFilter, {3, kOut, kSat, kDepth, off.first, off.second, 128, 0, INT32_MAX, 1, 0, 1, 0});
  }
  // (x + INT32_MAX, y + INT32_MIN) reads the top-right pixel, depth 200: far.
  RunCmd(cmdBlurFilter, {3, kOut, kSat, kDepth, INT32_MAX, INT32_MIN, 100, 0, 2, 0, 0, 0, 0});
  EXPECT_EQ(Get(kOut, 4, 1), filtref::BoxMean(pic, w, h, 4, 1, 2, 2));
  RunCmd(cmdBlurFilter, {3, kOut, kSat, kDepth, INT32_MIN, INT32_MIN, 100, 0, 2, 0, 0, 0, 0});
  EXPECT_EQ(Get(kOut, 4, 1), filtref::BoxMean(pic, w, h, 4, 1, 2, 2));  // depth 0: near, rOut too
  RunCmd(cmdBlurFilter, {3, kOut, kSat, kDepth, INT32_MIN, INT32_MIN, 0, 0, 2, 0, 0, 1, 0});
  EXPECT_EQ(Pixels(kOut), pic);  // depth 0 in the focus band [0, 1): sharp
}

}  // namespace
