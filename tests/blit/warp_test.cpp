// The point-grid warp row: sampling positions stepped over 16 x 16 cells from
// the grid's displacements, the source-rectangle test, clipping, the pixel
// pipeline and the checks on the grid part that an effect record names.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/pixel.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/workbuf.h"

using namespace blittest;

namespace {

// Checks BLTwarp by drawing from surface 2 into surface 1 and comparing whole pixels. A work
// buffer slot holds the grid, BLTdrawObject supplies the source rectangle and blend settings, and
// an array of effect values names the slot, first cell, cell counts and offsets. The fixture sets
// these up, so a test alters the grid or obj first and then draws. Results are compared with
// hand-worked positions or with Expected, a plain per-pixel model of the same arithmetic. A last
// test outside the fixture feeds in extreme numbers and expects a normal return.
constexpr int kSlot = 3;
// Pixels from At have 0xFF in the top byte, so a destination pixel still holding this value was
// not copied from the source pattern.
constexpr uint32_t kOld = 0x5A5A5A5Au;

// A source pixel that names its own position.
uint32_t At(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); }

// The block is a 4-byte head, width then height as 16-bit counts of points, followed by a 4-byte
// dx, dy pair per point, row by row. The points are not written here;
// ZeroGridCopiesTheSourceRectangle relies on them starting at zero.
void MakeGrid(int w, int h) {
  ASSERT_EQ(WBUFalloc(kSlot, static_cast<uint32_t>(4 + 4 * w * h)), 1);
  const uint16_t hw = static_cast<uint16_t>(w), hh = static_cast<uint16_t>(h);
  std::memcpy(WorkBufTable[kSlot].data, &hw, 2);
  std::memcpy(WorkBufTable[kSlot].data + 2, &hh, 2);
}

// Takes the row length from the head, so MakeGrid has to run first. In the 8-wide grid, point (1,
// 1) is index 9 and starts at byte 40. The indices are not checked, and displacements are cut to
// 16 bits.
void SetPoint(int c, int r, int dx, int dy) {
  uint16_t w;
  std::memcpy(&w, WorkBufTable[kSlot].data, 2);
  int16_t p[2] = {static_cast<int16_t>(dx), static_cast<int16_t>(dy)};
  std::memcpy(WorkBufTable[kSlot].data + 4 + 4 * (r * w + c), p, 4);
}

struct Point {
  int dx, dy;
};
// Reads back the stored 16-bit values, so Expected works from the same displacements as the warp.
Point GetPoint(int c, int r) {
  uint16_t w;
  std::memcpy(&w, WorkBufTable[kSlot].data, 2);
  int16_t p[2];
  std::memcpy(p, WorkBufTable[kSlot].data + 4 + 4 * (r * w + c), 4);
  return {p[0], p[1]};
}

// sign(d) * floor(k * |d| / 16).
int64_t StepOf(int64_t d, int64_t k) { return d < 0 ? -((k * -d) / 16) : (k * d) / 16; }

class BlitWarp : public testing::Test {
 protected:
  void SetUp() override {
    Make(1, 64, 48);
    Make(2, 64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) Set(2, x, y, At(x, y));
    Fill(1, kOld);
    obj = Object();
    obj.srcX = 4;
    obj.srcY = 2;
    obj.srcW = 32;
    obj.srcH = 32;
    BLTdrawObject = &obj;
    // 8 x 6 points bound 7 x 5 cells, since n cells need n + 1 points along each side.
    MakeGrid(8, 6);
  }
  void TearDown() override {
    // A failed ASSERT leaves a test early, so the path switch is put back here to keep it from
    // leaking into the next test.
    BLTsetScalarPath(0);
    BLTdrawObject = nullptr;
    WBUFfree(kSlot);
  }
  // The default key has a zero top byte, so it matches no pixel made by At.
  int32_t Warp(int x, int y, int c0, int r0, int nx, int ny, int ox = 0, int oy = 0, SurfRect clip = {0, 0, 64, 48},
               uint32_t key = 0xFFFFFF, const int32_t* tone = nullptr) {
    // Order of the effect values: slot, first column, first row, cells across, cells down, x
    // offset, y offset. The remaining entries stay zero.
    int32_t v[18] = {kSlot, c0, r0, nx, ny, ox, oy};
    // The destination gives just the top left corner; the drawn size comes from the cell counts,
    // 16 pixels per cell, not from this 1 x 1 rectangle.
    SurfRect d{x, y, x + 1, y + 1}, s{0, 0, 1, 1};
    static const int32_t zero[4] = {0, 0, 0, 0};
    return BLTwarp(1, &d, &clip, nullptr, 2, &s, nullptr, nullptr, 0, 0, 0, v, tone ? tone : zero, 0, key);
  }
  // The formulas: edges first, then the span, each from whole pixels.
  std::vector<uint32_t> Expected(int dstX, int dstY, int c0, int r0, int nx, int ny, int ox, int oy, SurfRect clip,
                                 const BltSettings& st) {
    // Starts from the present destination, which is also the blend input, so this must be called
    // before the warp draws.
    std::vector<uint32_t> out = Pixels(1);
    // The 16-pixel spacing counts from the first cell drawn, not from the grid's origin: c0 and r0
    // choose which displacements are read but do not shift the sampling.
    auto nodeX = [&](int i, int j) { return obj.srcX + ox + 16 * i + GetPoint(c0 + i, r0 + j).dx; };
    auto nodeY = [&](int i, int j) { return obj.srcY + oy + 16 * j + GetPoint(c0 + i, r0 + j).dy; };
    for (int j = 0; j < ny; ++j)
      for (int v = 0; v < 16; ++v)
        for (int i = 0; i < nx; ++i)
          for (int u = 0; u < 16; ++u) {
            const int x = dstX + 16 * i + u, y = dstY + 16 * j + v;
            if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) continue;
            if (x < 0 || y < 0 || x >= 64 || y >= 48) continue;
            int64_t ex[2], ey[2];
            for (int k = 0; k < 2; ++k) {
              // Walks the cell's left (k = 0) and right (k = 1) edges down to scanline v. With the
              // node below displaced by 16 and this one by 0, v = 8 moves the edge by 16 * 8 / 16
              // = 8.
              ex[k] = nodeX(i + k, j) + StepOf(nodeX(i + k, j + 1) - nodeX(i + k, j), v);
              ey[k] = nodeY(i + k, j) + StepOf(nodeY(i + k, j + 1) - nodeY(i + k, j), v);
            }
            const int64_t sx = ex[0] + StepOf(ex[1] - ex[0], u), sy = ey[0] + StepOf(ey[1] - ey[0], u);
            // A sample outside the source rectangle leaves the destination pixel alone; it is not
            // clamped to the edge.
            if (sx < obj.srcX || sx >= obj.srcX + obj.srcW || sy < obj.srcY || sy >= obj.srcY + obj.srcH) continue;
            uint32_t& d = out[static_cast<size_t>(y) * 64 + x];
            d = BLTpixelRef(Get(2, static_cast<int>(sx), static_cast<int>(sy)), d, st);
          }
    return out;
  }
  CObj obj;
};

TEST_F(BlitWarp, ZeroGridCopiesTheSourceRectangle) {
  obj.srcW = 20;  // narrower and shorter than the 32 x 32 warp area
  obj.srcH = 24;
  ASSERT_EQ(Warp(10, 5, 1, 1, 2, 2), 1);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const int u = x - 10, v = y - 5;
      const uint32_t want = (u >= 0 && u < 20 && v >= 0 && v < 24) ? At(4 + u, 2 + v) : kOld;
      ASSERT_EQ(Get(1, x, y), want) << x << "," << y;
    }
}

TEST_F(BlitWarp, DisplacedNodesShiftOrStretchTheSamples) {
  // Every node moved 5 right: the samples move 5 right; the last 5 columns
  // would fall beyond the rectangle and stay.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) SetPoint(c, r, 5, 0);
  ASSERT_EQ(Warp(0, 0, 0, 0, 2, 2), 1);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Get(1, x, y), x < 27 ? At(4 + x + 5, 2 + y) : kOld) << x << "," << y;

  // One inner node moved 16 right: on its scanline the cell to its left takes
  // every second pixel, the cell to its right one pixel 16 times.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) SetPoint(c, r, 0, 0);
  SetPoint(1, 1, 16, 0);
  // The moved node samples column 4 + 16 + 16 = 36. A width of 32 ends at column 35 and would drop
  // it; 40 reaches column 43.
  obj.srcW = 40;
  Fill(1, kOld);
  ASSERT_EQ(Warp(0, 0, 0, 0, 2, 2), 1);
  for (int u = 0; u < 16; ++u) {
    EXPECT_EQ(Get(1, u, 16), At(4 + 2 * u, 18)) << u;
    EXPECT_EQ(Get(1, 16 + u, 16), At(4 + 32, 18)) << u;
  }
  // Half way down from the node the edge has moved 8.
  EXPECT_EQ(Get(1, 16, 8), At(4 + 24, 10));
}

TEST_F(BlitWarp, CellsSqueezedOntoTheRectangleEdgeSampleNothing) {
  // The third column and row of lines lie on the rectangle's right and
  // bottom edges and the fourth is moved back onto them: the cells between
  // sample only the edge itself, which lies outside.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) SetPoint(c, r, c == 3 ? -16 : 0, r == 3 ? -16 : 0);
  ASSERT_EQ(Warp(0, 0, 0, 0, 3, 3), 1);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) ASSERT_EQ(Get(1, x, y), x < 32 && y < 32 ? At(4 + x, 2 + y) : kOld) << x << "," << y;
}

// Source columns are counted from srcX. For displacements 8 and -16 the span is 16 - 24 = -8: u =
// 1 gives -(8 / 16) = 0 and stays on 8, u = 2 gives 7. Rounding down would already reach 7 at u =
// 1.
TEST_F(BlitWarp, StepperRoundsTowardZeroAndLandsOnTheNextNode) {
  struct Case {
    int dx0, dx1;  // displacements of the first two nodes
    int first[16];
    int next;  // source column at the next node
  } cases[] = {
      {0, -8, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}, 8},
      {8, -16, {8, 8, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1}, 0},
      {0, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 17},
  };
  for (const Case& c : cases) {
    Fill(1, kOld);
    SetPoint(0, 0, c.dx0, 0);
    // Both rows get the same displacement, so the edges stay vertical and scanline 0 shows the
    // horizontal stepping alone.
    SetPoint(0, 1, c.dx0, 0);
    SetPoint(1, 0, c.dx1, 0);
    SetPoint(1, 1, c.dx1, 0);
    // The second cell makes the next node visible at pixel 16. With a span of 17, u = 15 gives 255
    // / 16 = 15 and the node itself is 17, so column 16 is skipped.
    ASSERT_EQ(Warp(0, 0, 0, 0, 2, 1), 1);
    for (int u = 0; u < 16; ++u) EXPECT_EQ(Get(1, u, 0), At(4 + c.first[u], 2)) << c.dx1 << " u " << u;
    EXPECT_EQ(Get(1, 16, 0), At(4 + c.next, 2)) << c.dx1;
  }
}

TEST_F(BlitWarp, RandomGridsMatchTheFormulasUnderEverySetting) {
  std::mt19937 rng(21);
  // The last clip reaches past the surface on all sides, so the surface bounds must limit the
  // drawing too. Clip, tone class and scalar path all follow round % 3 and therefore change
  // together.
  const SurfRect clips[] = {{0, 0, 64, 48}, {7, 9, 40, 30}, {-5, -5, 100, 100}};
  const int32_t tone[4] = {9, -20, 300, 40};
  for (int round = 0; round < 80; ++round) {
    // Steep grids sample outside the rectangle often; gentle ones give whole
    // scanlines of cells inside it.
    const int amp = round % 4 < 2 ? 20 : 3;
    obj.srcW = amp == 3 ? 56 : 32;
    obj.srcH = amp == 3 ? 44 : 32;
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 8; ++c)
        SetPoint(c, r, static_cast<int>(rng() % (2 * amp + 1)) - amp, static_cast<int>(rng() % (2 * amp + 1)) - amp);
    Random(2, &rng, 0x80112233u, 5);
    Random(1, &rng);
    obj.alphaMode = static_cast<int32_t>(round % 5);
    obj.alpha = static_cast<int32_t>(rng() % 256);
    obj.tone = round % 3 == 0 ? 255 : (round % 3 == 1 ? 254 : static_cast<int32_t>(rng() % 255));
    obj.drawMode = (round / 5) % 2 ? 0x10003u : 0x10001u;
    const uint32_t key = round % 2 ? 0x80112233u : 0xFFFFFFu;
    const SurfRect clip = clips[round % 3];
    const int dx = static_cast<int>(rng() % 30) - 10, dy = static_cast<int>(rng() % 20) - 8;
    // At most 2 + 4 = 6 across and 1 + 3 = 4 down, so the far nodes stay inside the 8 x 6 points
    // and Expected reads within the block.
    const int c0 = static_cast<int>(rng() % 3), r0 = static_cast<int>(rng() % 2);
    const int nx = 1 + static_cast<int>(rng() % 4), ny = 1 + static_cast<int>(rng() % 3);
    const int ox = static_cast<int>(rng() % 9) - 4, oy = static_cast<int>(rng() % 9) - 4;
    const BltSettings st = BLTsettings(obj.drawMode, obj.tone, obj.alpha, obj.alphaMode, tone, key);
    const std::vector<uint32_t> want = Expected(dx, dy, c0, r0, nx, ny, ox, oy, clip, st);
    // Every third round takes the scalar walk.
    BLTsetScalarPath(round % 3 == 2);
    ASSERT_EQ(Warp(dx, dy, c0, r0, nx, ny, ox, oy, clip, key, tone), 1);
    BLTsetScalarPath(0);
    ASSERT_EQ(Pixels(1), want) << "round " << round;
  }
}

TEST_F(BlitWarp, ClippingNeverMovesThePicture) {
  std::mt19937 rng(4);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) SetPoint(c, r, static_cast<int>(rng() % 13) - 6, static_cast<int>(rng() % 13) - 6);
  ASSERT_EQ(Warp(3, 2, 0, 0, 3, 2), 1);
  const std::vector<uint32_t> full = Pixels(1);
  Fill(1, kOld);
  // Cuts into the middle of cells: from the corner (3, 2), the first visible pixel is u = 8 of the
  // first cell, on scanline 1 of the second cell row. Stepping must begin there as if the hidden
  // pixels had been walked.
  const SurfRect clip{11, 19, 30, 25};
  ASSERT_EQ(Warp(3, 2, 0, 0, 3, 2, 0, 0, clip), 1);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool in = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
      ASSERT_EQ(Get(1, x, y), in ? full[static_cast<size_t>(y) * 64 + x] : kOld) << x << "," << y;
    }
}

// Column 4 samples column 3, outside the rectangle, and keeps its value; column 5 then copies it,
// and so on. Reading a run of source pixels before writing would give At(x - 1, y) instead.
TEST_F(BlitWarp, OneSurfaceForBothSidesSeesEarlierWrites) {
  // Every node one pixel left, drawn onto the source's own place: each pixel
  // reads its left neighbour just written, so the first column spreads.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) SetPoint(c, r, -1, 0);
  int32_t v[18] = {kSlot, 0, 0, 2, 2, 0, 0};
  SurfRect d{4, 2, 0, 0}, s{0, 0, 1, 1}, clip{0, 0, 64, 48};
  ASSERT_EQ(BLTwarp(2, &d, &clip, nullptr, 2, &s, nullptr, nullptr, 0, 0, 0, v, nullptr, 0, 0xFFFFFF), 1);
  for (int y = 2; y < 34; ++y)
    for (int x = 4; x < 36; ++x) ASSERT_EQ(Get(2, x, y), At(4, y)) << x << "," << y;
  EXPECT_EQ(Get(2, 36, 2), At(36, 2));
}

// The two pixels differ in the top byte alone, so just the first matches the key. The test has to
// precede toning: with tone 0 both colours become 10, 10, 10, and the source's top byte is kept.
TEST_F(BlitWarp, KeyIsTestedOnTheWholeRawPixel) {
  Set(2, 4, 2, 0xFF00FF00u);
  Set(2, 5, 2, 0x7F00FF00u);
  const int32_t tone[4] = {10, 10, 10, 0};
  obj.tone = 0;
  ASSERT_EQ(Warp(0, 0, 0, 0, 1, 1, 0, 0, {0, 0, 64, 48}, 0xFF00FF00u, tone), 1);
  EXPECT_EQ(Get(1, 0, 0), kOld);
  EXPECT_EQ(Get(1, 1, 0), Px(10, 10, 10, 0x7F));
}

// Result 1 with an untouched surface is the expected answer to a bad grid part. Three cells from
// column 5 need point 8, but the last is 7; three rows from row 3 need row 6, but the last is 5.
TEST_F(BlitWarp, BadGridPartsAndValuesDrawNothing) {
  struct Case {
    const char* what;
    int32_t v[7];
    int32_t result;
  } cases[] = {
      {"slot outside the table", {WORKBUF_SLOTS, 0, 0, 1, 1, 0, 0}, 1},
      {"negative slot", {-1, 0, 0, 1, 1, 0, 0}, 1},
      {"empty slot", {kSlot + 1, 0, 0, 1, 1, 0, 0}, 1},
      {"columns beyond the grid", {kSlot, 5, 0, 3, 1, 0, 0}, 1},
      {"rows beyond the grid", {kSlot, 0, 3, 1, 3, 0, 0}, 1},
      {"negative first column", {kSlot, -1, 0, 1, 1, 0, 0}, 1},
      {"negative first row", {kSlot, 0, INT_MIN, 1, 1, 0, 0}, 1},
      {"too many cells across", {kSlot, 0, 0, 256, 1, 0, 0}, 1},
      {"no cells", {kSlot, 0, 0, 0, 1, 0, 0}, 1},
      {"no cell rows", {kSlot, 0, 0, 1, -4, 0, 0}, 1},
      {"huge offsets sample nothing", {kSlot, 0, 0, 2, 2, INT_MAX, INT_MIN}, 1},
  };
  for (const Case& c : cases) {
    int32_t v[18] = {};
    std::memcpy(v, c.v, sizeof c.v);
    SurfRect d{0, 0, 1, 1}, s{0, 0, 1, 1}, clip{0, 0, 64, 48};
    EXPECT_EQ(BLTwarp(1, &d, &clip, nullptr, 2, &s, nullptr, nullptr, 0, 0, 0, v, nullptr, 0, 0xFFFFFF), c.result)
        << c.what;
    EXPECT_EQ(Pixels(1), std::vector<uint32_t>(64 * 48, kOld)) << c.what;
  }
  // A head that claims more points than the block holds.
  ASSERT_EQ(WBUFalloc(kSlot, 4 + 4 * 8), 1);
  // 200 x 200 points would need 160004 bytes, while the block has 36, so the head alone cannot be
  // believed.
  const uint16_t big[2] = {200, 200};
  std::memcpy(WorkBufTable[kSlot].data, big, 4);
  EXPECT_EQ(Warp(0, 0, 0, 0, 2, 2), 1);
  // No effect record, a source rectangle beyond the surface, missing surfaces.
  SurfRect d{0, 0, 1, 1}, s{0, 0, 1, 1}, clip{0, 0, 64, 48};
  EXPECT_EQ(BLTwarp(1, &d, &clip, nullptr, 2, &s, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0, 0xFFFFFF), 1);
  EXPECT_EQ(Pixels(1), std::vector<uint32_t>(64 * 48, kOld));
  MakeGrid(8, 6);
  // The rectangle is cut to the surface: columns 50 to 63 leave 14 to draw, and the ten rows above
  // the surface leave the first ten scanlines untouched. 50 + INT_MAX does not fit in 32 bits.
  obj.srcX = 50;
  obj.srcW = INT_MAX;
  obj.srcY = -10;
  obj.srcH = 100;
  ASSERT_EQ(Warp(0, 0, 0, 0, 4, 3), 1);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool in = x < 14 && y >= 10;
      ASSERT_EQ(Get(1, x, y), in ? At(50 + x, y - 10) : kOld) << x << "," << y;
    }
  // A missing surface returns 0 even though the effect record is null too, which by itself returns
  // 1.
  EXPECT_EQ(BLTwarp(1, &d, &clip, nullptr, 40, &s, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0, 0xFFFFFF), 0);
  EXPECT_EQ(BLTwarp(40, &d, &clip, nullptr, 2, &s, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0, 0xFFFFFF), 0);
}

TEST_F(BlitWarp, TableRowDrawsThroughTheGrid) {
  int32_t v[18] = {kSlot, 0, 0, 1, 1, 0, 0};
  SurfRect d{2, 3, 0, 0}, s{0, 0, 1, 1}, clip{0, 0, 64, 48};
  const int32_t zero[4] = {0, 0, 0, 0};
  // Goes through the row table instead of calling BLTwarp directly. The far corner of the single
  // cell is 15 pixels on, so it samples 4 + 15 and 2 + 15.
  ASSERT_EQ(BLTcall(BLTrowFor(22, 0), 1, &d, &clip, nullptr, 2, &s, nullptr, nullptr, 0, v, zero, 0xFFFFFF), 1);
  EXPECT_EQ(Get(1, 2, 3), At(4, 2));
  EXPECT_EQ(Get(1, 17, 18), At(19, 17));
}

}  // namespace

namespace {

const int32_t kExtremes[] = {0, 1, -1, 2, 15, 16, 255, 256, 1000, 65535, INT_MAX, INT_MIN, INT_MAX - 1, -65536};

// Extreme values everywhere draw what lies inside the surfaces or nothing;
// the sanitizer build watches the reads and writes.
TEST(BlitWarpHostile, ExtremeValuesStayInsideTheSurfaces) {
  Make(1, 20, 10);
  Make(2, 12, 8);
  std::mt19937 rng(8);
  Random(2, &rng);
  ASSERT_EQ(WBUFalloc(kSlot, 4 + 4 * 6 * 4), 1);
  const uint16_t head[2] = {6, 4};
  std::memcpy(WorkBufTable[kSlot].data, head, 4);
  for (int i = 0; i < 24; ++i) {
    // The cast keeps the low 16 bits, so 65535 becomes -1 and INT_MIN becomes 0. The 14 is the
    // length of kExtremes and must follow it; stepping by 5 pairs the values differently.
    const int16_t p[2] = {static_cast<int16_t>(kExtremes[i % 14]), static_cast<int16_t>(kExtremes[(i * 5) % 14])};
    std::memcpy(WorkBufTable[kSlot].data + 4 + 4 * i, p, 4);
  }
  CObj o = Object();
  BLTdrawObject = &o;
  const size_t n = sizeof kExtremes / sizeof kExtremes[0];
  for (int round = 0; round < 3000; ++round) {
    // Two picks in three are small, -2 to 6, so that some rounds name a usable grid part and get
    // as far as sampling.
    auto pick = [&] { return rng() % 3 ? static_cast<int32_t>(rng() % 9) - 2 : kExtremes[rng() % n]; };
    int32_t v[18] = {rng() % 4 ? kSlot : pick(), pick(), pick(), pick(), pick(), pick(), pick()};
    o.srcX = pick();
    o.srcY = pick();
    o.srcW = pick();
    o.srcH = pick();
    SurfRect d{pick(), pick(), pick(), pick()}, s{0, 0, 1, 1}, clip{pick(), pick(), pick(), pick()};
    const int32_t r = BLTwarp(1, &d, rng() % 2 ? &clip : nullptr, nullptr, 2, &s, nullptr, nullptr, 0, 0, 0, v,
                              nullptr, 0, 0xFFFFFF);
    ASSERT_EQ(r, 1);
  }
  // The object is a local, so the global pointer must be cleared before it goes out of scope.
  BLTdrawObject = nullptr;
  WBUFfree(kSlot);
}

}  // namespace
