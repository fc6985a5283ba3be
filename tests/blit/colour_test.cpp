/*
 * Checks the colour filter by running it over small numbered surfaces and comparing the resulting
 * pixels with hand-worked values or with the reference formula in filtref. Most cases go through
 * the command with an operand list, while the size and bad-surface cases call FILTcolor directly
 * to see its return value. Surfaces 5, 6 and 7 are global slots, so a test refills the ones it
 * uses before filtering. The layer test also depends on the order of its calls, because layers
 * pile up in the registered-surface tables.
 */
#include "gfx/blit/colour.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "filter_ref.h"
#include "fixture.h"
#include "gfx/cmd_filter.h"
#include "gfx/regsurf.h"
#include "render/render_fixture.h"

namespace {

using blittest::Get;
using blittest::Px;

// Operands in p follow the four fixed ones; a shorter p makes a shorter command, which is how
// omitted curve values are tested.
std::vector<int32_t> ColCmd(int32_t dst, int32_t src, int32_t strength, int32_t mode, std::vector<int32_t> p = {}) {
  std::vector<int32_t> v{dst, src, strength, mode};
  v.insert(v.end(), p.begin(), p.end());
  return v;
}

TEST(ColourFilter, GreyAndSepiaPresets) {
  MakeSolid(5, 4, 3, Px(30, 60, 90, 0x33));
  MakeSolid(6, 4, 3, 0);
  RunCmd(cmdColFilter, ColCmd(6, 5, 255, 1));
  EXPECT_EQ(Get(6, 3, 2), Px(60, 60, 60, 0));  // the destination's alpha stays

  // A mid-tone grey 128: red keeps the grey, green and blue lie below it.
  MakeSolid(5, 4, 3, Px(128, 128, 128, 0xFF));
  RunCmd(cmdColFilter, ColCmd(6, 5, 255, 17));
  EXPECT_EQ(Get(6, 0, 0), Px(90, 105, 128, 0));
  // Strength 128 lands about half-way between the source 128 and the full sepia result: 90 becomes
  // 108 and 105 becomes 116.
  RunCmd(cmdColFilter, ColCmd(6, 5, 128, 17));
  EXPECT_EQ(Get(6, 0, 0), Px(108, 116, 128, 0));
}

TEST(ColourFilter, CurveThroughTheKnee) {
  MakePicture(5, 2, 1, [](int x, int) { return x == 0 ? Px(128, 128, 128, 1) : Px(192, 192, 192, 1); });
  // Each group of four is knee, output at 0, output at the knee, output at 255. Input 128 sits on
  // the knee and gives 64; input 192 gives 64 + 64 * 191 / 127 = 160.
  RunCmd(cmdColFilter, ColCmd(5, 5, 255, 0, {128, 0, 64, 255, 128, 0, 64, 255, 128, 0, 64, 255}));
  EXPECT_EQ(Get(5, 0, 0), Px(64, 64, 64, 1));
  EXPECT_EQ(Get(5, 1, 0), Px(160, 160, 160, 1));
}

TEST(ColourFilter, MatchesThePerPixelFormulas) {
  std::mt19937 rng(5);
  for (int mode : {0, 1}) {
    for (int round = 0; round < 20; ++round) {
      MakePicture(5, 33, 17, [&](int, int) { return static_cast<uint32_t>(rng()); });
      // Copied before the call, since source and destination are the same surface.
      const std::vector<uint32_t> before = blittest::Pixels(5);
      std::vector<int32_t> p(12);
      for (int g = 0; g < 3; ++g) {
        p[4 * g] = static_cast<int32_t>(rng() % 256);  // knees 0 and 255 included
        // Round 0 forces both end knees, where one side of the curve has zero width and an
        // interpolation would divide by 0.
        if (round == 0) p[4 * g] = g == 0 ? 0 : 255;
        for (int k = 1; k < 4; ++k) p[4 * g + k] = static_cast<int32_t>(rng() % 256);
      }
      const int32_t s = round == 1 ? 0 : static_cast<int32_t>(rng() % 256);
      // The command's mode 1 is the grey preset: mode 33 reaches these curves.
      RunCmd(cmdColFilter, ColCmd(5, 5, s, mode == 0 ? 0 : 33, p));
      const std::vector<uint32_t> after = blittest::Pixels(5);
      for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(after[i], filtref::Colour(before[i], s, mode, p.data())) << mode << " round " << round << " at " << i;
    }
  }
}

TEST(ColourFilter, OutOfRangeValuesActAsTheirClamp) {
  // The 256 pixels hold each grey from 0 to 255 once, so the comparison covers the whole curve.
  MakePicture(5, 16, 16, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 16 + y) * 0x010101u; });
  MakeSolid(6, 16, 16, 0xFF000000u);
  MakeSolid(7, 16, 16, 0xFF000000u);
  RunCmd(cmdColFilter, ColCmd(6, 5, 400, 0, {300, -5, 128, 900, 0, -7, 300, 40, 255, 255, -1, 0}));
  RunCmd(cmdColFilter, ColCmd(7, 5, 255, 0, {255, 0, 128, 255, 0, 0, 255, 40, 255, 255, 0, 0}));
  EXPECT_EQ(blittest::Pixels(6), blittest::Pixels(7));
  RunCmd(cmdColFilter, ColCmd(6, 5, -20, 0, {128, 255, 0, 255}));
  EXPECT_EQ(blittest::Pixels(6), blittest::Pixels(5));  // strength 0 copies colour, keeps alpha 0
  // Operands left out read 0: the curve {0, 0, 0, 0} gives 0.
  RunCmd(cmdColFilter, ColCmd(6, 5, 255, 0));
  EXPECT_EQ(Get(6, 9, 9), 0xFF000000u);
}

TEST(ColourFilter, InPlaceFilterOfARegisteredSurfaceAddsALayer) {
  MakeSolid(5, 8, 8, Px(1, 2, 3, 4));
  const int entry = RegSurfSet(5);
  RegSurfSet(9);
  RegSurfClearLayers(entry);
  RunCmd(cmdColFilter, ColCmd(5, 5, 0, 0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 300}));
  EXPECT_EQ(Get(5, 7, 7), Px(1, 2, 3, 4));  // strength 0 leaves the picture
  ASSERT_EQ(RegSurfLayerCount[entry], 1u);
  EXPECT_EQ(RegSurfLayerKey[entry][0], 0xFFFFFFFFu);
  // Words 3 to 5 pack one curve each, lowest byte first: 10, 20, 30, 40 becomes 0x281E140A. The
  // 300 is stored clamped, as 0xFF.
  const uint32_t want[REGSURF_LAYER_WORDS] = {0, 0, 0, 0x281E140Au, 0x50463C32u, 0xFF6E645Au};
  for (int k = 0; k < REGSURF_LAYER_WORDS; ++k) EXPECT_EQ(RegSurfLayerRec[entry][0][k], want[k]) << k;

  // Sepia records its preset with mode 1; modes beyond 15 keep their low bits.
  RunCmd(cmdColFilter, ColCmd(5, 5, 300, 17));
  EXPECT_EQ(RegSurfLayerRec[entry][1][2], (1u << 8) + 255u);
  EXPECT_EQ(RegSurfLayerRec[entry][1][4], 0xFF690080u);
  RunCmd(cmdColFilter, ColCmd(5, 5, 7, 0x25));
  // 0x25 keeps its low four bits, 5, above the strength 7.
  EXPECT_EQ(RegSurfLayerRec[entry][2][2], (5u << 8) + 7u);

  // Not recorded: another destination, a surface not on the list, a rebuild.
  MakeSolid(6, 8, 8, 0);
  RunCmd(cmdColFilter, ColCmd(6, 5, 10, 0));
  RunCmd(cmdColFilter, ColCmd(6, 6, 10, 0));
  DisplayRebuildFlag = 1;
  RunCmd(cmdColFilter, ColCmd(5, 5, 10, 0));
  // The flag is global; left at 1, it would also keep the later calls here from being recorded.
  DisplayRebuildFlag = 0;
  EXPECT_EQ(RegSurfLayerCount[entry], 3u);

  // The fourth is kept, a fifth still filters but finds no room, and the
  // next entry is left as it was.
  RunCmd(cmdColFilter, ColCmd(5, 5, 255, 1));
  RunCmd(cmdColFilter, ColCmd(5, 5, 255, 0, {255, 255, 255, 255}));
  EXPECT_EQ(RegSurfLayerCount[entry], 4u);
  // The first curve is 255 throughout, so a low byte of 255 proves the filter ran although no
  // layer was added.
  EXPECT_EQ(Get(5, 0, 0) & 0xFF, 255u);
  EXPECT_EQ(RegSurfLayerCount[entry + 1], 0u);
  EXPECT_EQ(RegSurfLayerKey[entry + 1][0], 0u);
}

TEST(ColourFilter, UnequalSizesFilterTheCommonRectangle) {
  MakeSolid(5, 10, 4, Px(100, 100, 100, 0));
  MakeSolid(6, 6, 8, Px(9, 9, 9, 9));
  EXPECT_EQ(FILTcolor(6, 5, 255, 0, std::vector<int32_t>(12, 0).data()), 1);
  // The common rectangle is 6 x 4, so (5, 3) is its last pixel and (5, 4) lies just below it.
  EXPECT_EQ(Get(6, 5, 3), Px(0, 0, 0, 9));
  EXPECT_EQ(Get(6, 5, 4), Px(9, 9, 9, 9));
  EXPECT_EQ(FILTcolor(6, 950, 255, 0, std::vector<int32_t>(12, 0).data()), 0);
  EXPECT_EQ(FILTcolor(-1, 5, 255, 0, std::vector<int32_t>(12, 0).data()), 0);
}

}  // namespace
