/*
 * Checks how a picture surface is reduced to a small thumbnail of 3-byte pixels and how such a
 * thumbnail is drawn back onto a surface. Known pixels are put on numbered surfaces, then
 * SNAPthumbnail is called on a local buffer, or RunCmd sends cmdScrSnap codes that work on the
 * shared buffers SaveThumb and PreviewThumb. ThumbAt and PxAt read the result back for comparison
 * with colours derived from the coordinates. The two buffers and CaptureSurface outlive a single
 * test, so tests that need content in the buffers write it first.
 */
#include "gfx/blit/snap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fixture.h"
#include "gfx/cmd_filter.h"
#include "render/render_fixture.h"

namespace {

using blittest::Get;
using blittest::Make;
using blittest::Px;

// The thumbnail pixel (x, y) of a 3-byte buffer as blue | green << 8 | red << 16.
uint32_t ThumbAt(const uint8_t* t, int x, int y) {
  // Rows are packed without padding, unlike the rows of a device surface: at 120 pixels a row, (1,
  // 1) starts at byte (120 + 1) * 3 = 363.
  const uint8_t* p = t + (static_cast<size_t>(y) * SNAP_THUMB_W + x) * 3;
  return p[0] | p[1] << 8 | p[2] << 16;
}

TEST(Thumbnail, UniformPictureGivesItsColourEverywhere) {
  Make(5, 800, 600, 0);  // a device surface: padded rows
  blittest::Fill(5, Px(12, 200, 77, 9));
  uint8_t t[SNAP_THUMB_BYTES];
  ASSERT_EQ(SNAPthumbnail(t, 5, SNAP_THUMB_W, SNAP_THUMB_H, 2, 2), 1);
  // Blue 12, green 200 and red 77 read back as 0x4DC80C; the alpha 9 has no place in a 3-byte
  // pixel.
  for (int y = 0; y < SNAP_THUMB_H; ++y)
    for (int x = 0; x < SNAP_THUMB_W; ++x) ASSERT_EQ(ThumbAt(t, x, y), 0x4DC80Cu) << x << "," << y;
}

TEST(Thumbnail, HalvesStayApartAtTheSampleSteps) {
  MakePicture(5, 800, 600, [](int x, int) { return x < 400 ? 0xFFFF0000u : 0xFF0000FFu; });
  uint8_t t[SNAP_THUMB_BYTES];
  ASSERT_EQ(SNAPthumbnail(t, 5, SNAP_THUMB_W, SNAP_THUMB_H, 2, 2), 1);
  // One thumbnail column spans 800 / 120 = 6.67 source columns, so the edge at 400 falls at column
  // 60. Columns 59 and 60 may mix both colours and are left unchecked.
  for (int y = 0; y < SNAP_THUMB_H; ++y) {
    for (int x = 0; x <= 58; ++x) ASSERT_EQ(ThumbAt(t, x, y), 0xFF0000u) << x;
    for (int x = 61; x < SNAP_THUMB_W; ++x) ASSERT_EQ(ThumbAt(t, x, y), 0x0000FFu) << x;
  }
}

TEST(Thumbnail, SmallerSurfaceIsBlackBeyondItsEdges) {
  MakeSolid(5, 640, 480, 0xFF506070u);
  uint8_t t[SNAP_THUMB_BYTES];
  ASSERT_EQ(SNAPthumbnail(t, 5, SNAP_THUMB_W, SNAP_THUMB_H, 2, 2), 1);
  // 640 of 800 columns and 480 of 600 rows: output columns 0..95 and rows
  // 0..71 sample inside, the rest only outside.
  for (int y = 0; y < SNAP_THUMB_H; ++y) {
    for (int x = 0; x < SNAP_THUMB_W; ++x) {
      const bool inside = x <= 95 && y <= 71;
      ASSERT_EQ(ThumbAt(t, x, y), inside ? 0x506070u : 0u) << x << "," << y;
    }
  }
}

TEST(Thumbnail, RefusalsWriteNothing) {
  MakeSolid(5, 800, 600, 0xFFFFFFFFu);
  struct Case {
    bool nullDst;
    int32_t surface, w, h, fx, fy;
  };
  // Each row spoils one argument of the call that works, surface 5 with 120, 90, 2, 2, so a result
  // of 0 can be traced to that argument.
  const Case cases[] = {{true, 5, 120, 90, 2, 2}, {false, 5, 0, 90, 2, 2}, {false, 5, 800, 90, 2, 2},
                        {false, 5, 120, 0, 2, 2}, {false, 5, 120, 90, 0, 2}, {false, 5, 120, 90, 2, 0},
                        {false, -1, 120, 90, 2, 2}, {false, 950, 120, 90, 2, 2}, {false, 5000, 120, 90, 2, 2}};
  for (const Case& c : cases) {
    // The picture is white, so a byte written in spite of the refusal would show up against the
    // zeros.
    uint8_t t[SNAP_THUMB_BYTES] = {};
    EXPECT_EQ(SNAPthumbnail(c.nullDst ? nullptr : t, c.surface, c.w, c.h, c.fx, c.fy), 0) << c.surface << " " << c.w;
    for (uint8_t b : t) ASSERT_EQ(b, 0);
  }
}

// SaveThumb with pixel (x, y) = blue x, green y, red 7.
void PatternThumb() {
  for (int y = 0; y < SNAP_THUMB_H; ++y)
    for (int x = 0; x < SNAP_THUMB_W; ++x) {
      // x stays below 120 and y below 90, so both fit a byte and each pixel names its own
      // position. The constant red 7 tells pixel (0, 0) from an untouched background.
      uint8_t* p = SaveThumb + (static_cast<size_t>(y) * SNAP_THUMB_W + x) * 3;
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 7;
    }
}

TEST(Thumbnail, CopyKeepsAlphaAndSkipsWhatFallsOff) {
  PatternThumb();
  struct Case {
    int32_t w, h, x, y;
  };
  // The offsets cut the thumbnail on different sides: with x = -10 its columns 10..119 land on
  // 0..109, and at (60, 60) on a 50x50 surface nothing lands at all.
  const Case cases[] = {{200, 100, -10, 0}, {100, 50, 50, 20}, {130, 95, 5, -30}, {50, 50, 60, 60}, {300, 300, 10, 10}};
  for (const Case& c : cases) {
    MakeSolid(7, c.w, c.h, 0x5A000000u);
    RunCmd(cmdScrSnap, {32, 7, c.x, c.y});
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int tx = x - c.x, ty = y - c.y;
        const bool on = tx >= 0 && tx < SNAP_THUMB_W && ty >= 0 && ty < SNAP_THUMB_H;
        const uint32_t want = on ? 0x5A070000u | static_cast<uint32_t>(ty) << 8 | static_cast<uint32_t>(tx) : 0x5A000000u;
        ASSERT_EQ(PxAt(7, x, y), want) << c.w << " " << c.x << "," << c.y << " at " << x << "," << y;
      }
  }
  EXPECT_EQ(SNAPcopy(7, 0, 0, nullptr, SNAP_THUMB_W, SNAP_THUMB_H), 0);
  EXPECT_EQ(SNAPcopy(950, 0, 0, SaveThumb, SNAP_THUMB_W, SNAP_THUMB_H), 0);
}

TEST(Thumbnail, CommandsFillBothBuffersAlikeAndSetTheCaptureSurface) {
  // Holds only while no earlier code in the process has set a capture surface, so a test that sets
  // one must not run before this.
  EXPECT_EQ(CaptureSurface, -1);
  MakePicture(5, 800, 600, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 7 + y * 13); });
  RunCmd(cmdScrSnap, {16, 5});
  RunCmd(cmdScrSnap, {17, 5});
  EXPECT_EQ(std::memcmp(SaveThumb, PreviewThumb, SNAP_THUMB_BYTES), 0);
  // Two empty buffers would also compare equal; this shows that something was captured.
  EXPECT_NE(ThumbAt(SaveThumb, 60, 45), 0u);
  // The preview is drawn by 33, the save thumbnail by 32.
  std::memset(SaveThumb, 0, SNAP_THUMB_BYTES);
  MakeSolid(7, 120, 90, 0);
  RunCmd(cmdScrSnap, {33, 7, 0, 0});
  // SaveThumb is all zero by now, so code 33 reading the wrong buffer would give 0 here. The mask
  // drops the surface's alpha, which ThumbAt does not report.
  EXPECT_EQ(PxAt(7, 60, 45) & 0xFFFFFF, ThumbAt(PreviewThumb, 60, 45));
  RunCmd(cmdScrSnap, {0, 1001});
  EXPECT_EQ(CaptureSurface, 1001);
  RunCmd(cmdScrSnap, {5, 9});  // other codes: nothing
  EXPECT_EQ(CaptureSurface, 1001);
}

}  // namespace
