// The raster-offset row: rows drawn, skipped or displaced by their selector,
// the per-row clipping, the source-line clamp, the pixel pipeline and the
// checks on the table that an effect record names.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/pixel.h"
#include "gfx/blit/workbuf.h"

using namespace blittest;

namespace {

constexpr int kSlot = 7;
constexpr uint32_t kOld = 0x5A5A5A5Au;

uint32_t At(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); }

void SetRow(int row, int dx, int dy, int sel) {
  const int16_t r[3] = {static_cast<int16_t>(dx), static_cast<int16_t>(dy), static_cast<int16_t>(sel)};
  std::memcpy(WorkBufTable[kSlot].data + 6 * row, r, 6);
}

class BlitRange : public testing::Test {
 protected:
  void SetUp() override {
    Make(1, 40, 30);
    Make(2, 40, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) Set(2, x, y, At(x, y));
    Fill(1, kOld);
    obj = Object();
    BLTdrawObject = &obj;
    ASSERT_EQ(WBUFalloc(kSlot, 6 * 40), 1);
  }
  void TearDown() override {
    BLTdrawObject = nullptr;
    WBUFfree(kSlot);
  }
  int32_t Range(SurfRect s, int x, int y, const int32_t* v6, SurfRect clip = {0, 0, 40, 30},
                const SurfRect* sclip = nullptr, uint32_t key = 0xFFFFFF, const int32_t* tone = nullptr) {
    int32_t v[18] = {};
    std::memcpy(v, v6, 6 * sizeof(int32_t));
    SurfRect d{x, y, 0, 0};
    static const int32_t zero[4] = {0, 0, 0, 0};
    return BLTrange(1, &d, &clip, nullptr, 2, &s, sclip, nullptr, 0, 0, 0, v, tone ? tone : zero, 0, key);
  }
  // Destination row y holds source row sy shifted by dx over columns
  // [from, to); everything else on the row is old.
  void ExpectRow(int y, int sy, int dx, int from, int to, int srcLeft, int dstLeft) {
    for (int x = 0; x < 40; ++x) {
      const uint32_t want = (x >= from && x < to) ? At(srcLeft + x - dstLeft - dx, sy) : kOld;
      ASSERT_EQ(Get(1, x, y), want) << "row " << y << " column " << x;
    }
  }
  CObj obj;
};

TEST_F(BlitRange, SelectorsChooseSkippedPlainAndDisplacedRows) {
  // Table rows 2.. steer destination rows 0..; values: slot, first row 2,
  // drawn selectors 1..5, displaced selectors 3..4.
  SetRow(2, 9, 9, 0);    // below the drawn range: undrawn
  SetRow(3, 9, 9, 1);    // drawn in place whatever its offsets
  SetRow(4, 3, 0, 3);    // moved 3 right
  SetRow(5, -2, 2, 4);   // moved 2 left, fetched from 2 lines up
  SetRow(6, 0, 0, 6);    // above the drawn range: undrawn
  SetRow(7, 0, -3, 5);   // drawn in place
  const int32_t v[6] = {kSlot, 2, 1, 5, 3, 4};
  // Source rectangle 5..25 x 4..10, destination at (8, 10), clip 0..27.
  ASSERT_EQ(Range({5, 4, 25, 10}, 8, 10, v, {0, 0, 27, 30}), 1);
  ExpectRow(10, 4, 0, 0, 0, 5, 8);
  ExpectRow(11, 5, 0, 8, 27, 5, 8);   // the clip cuts the right end
  ExpectRow(12, 6, 3, 11, 27, 5, 8);  // first 3 columns keep their pixels
  ExpectRow(13, 5, -2, 6, 26, 5, 8);  // right end 2 short of the rectangle
  ExpectRow(14, 8, 0, 0, 0, 5, 8);
  ExpectRow(15, 9, 0, 8, 27, 5, 8);
  ExpectRow(16, 0, 0, 0, 0, 5, 8);    // rows below the rectangle untouched
}

TEST_F(BlitRange, RangesThatSelectNothing) {
  for (int i = 0; i < 40; ++i) SetRow(i, 4, 0, 2);
  const int32_t none[6] = {kSlot, 0, 3, 2, 0, 9};
  ASSERT_EQ(Range({0, 0, 10, 10}, 0, 0, none), 1);
  EXPECT_EQ(Pixels(1), std::vector<uint32_t>(40 * 30, kOld));
  // Displaced range reversed: every drawn row in place.
  const int32_t inPlace[6] = {kSlot, 0, 0, 9, 5, 1};
  ASSERT_EQ(Range({0, 0, 10, 10}, 0, 0, inPlace), 1);
  for (int y = 0; y < 10; ++y) ExpectRow(y, y, 0, 0, 10, 0, 0);
  // A fresh all-zero table with values 3 to 6 all 0: every row in place.
  ASSERT_EQ(WBUFalloc(kSlot, 6 * 40), 1);
  Fill(1, kOld);
  const int32_t zeros[6] = {kSlot, 0, 0, 0, 0, 0};
  ASSERT_EQ(Range({3, 3, 13, 8}, 1, 2, zeros), 1);
  for (int y = 2; y < 7; ++y) ExpectRow(y, y + 1, 0, 1, 11, 3, 1);
}

TEST_F(BlitRange, SourceLinesClampToTheSourceClipAndClippedRowsUseTheirOwnTableRow) {
  // Row 0 fetched from 5 lines above the clip's top, row 1 from far below.
  SetRow(0, 0, 5, 1);
  SetRow(1, 0, -20, 1);
  SetRow(2, 0, 0, 1);
  SetRow(3, 2, 0, 1);
  const int32_t v[6] = {kSlot, 0, 0, 1, 1, 1};
  const SurfRect sclip{0, 10, 40, 14};
  ASSERT_EQ(Range({0, 10, 6, 14}, 0, 0, v, {0, 0, 40, 30}, &sclip), 1);
  ExpectRow(0, 10, 0, 0, 6, 0, 0);
  ExpectRow(1, 13, 0, 0, 6, 0, 0);
  ExpectRow(2, 12, 0, 0, 6, 0, 0);
  ExpectRow(3, 13, 2, 2, 8, 0, 0);
  // A clip from row 2: rows 0 and 1 still consume table rows 0 and 1.
  Fill(1, kOld);
  ASSERT_EQ(Range({0, 10, 6, 14}, 0, 0, v, {0, 2, 40, 3}, &sclip), 1);
  ExpectRow(0, 0, 0, 0, 0, 0, 0);
  ExpectRow(2, 12, 0, 0, 6, 0, 0);
  ExpectRow(3, 0, 0, 0, 0, 0, 0);
}

TEST_F(BlitRange, SpansOutsideTheClipDrawNothingOnTheirRow) {
  SetRow(0, 50, 0, 1);
  SetRow(1, -50, 0, 1);
  SetRow(2, 0, 0, 1);
  const int32_t v[6] = {kSlot, 0, 1, 1, 1, 1};
  ASSERT_EQ(Range({0, 0, 8, 3}, 4, 4, v, {2, 0, 30, 30}), 1);
  ExpectRow(4, 0, 0, 0, 0, 0, 0);
  ExpectRow(5, 0, 0, 0, 0, 0, 0);
  ExpectRow(6, 2, 0, 4, 12, 0, 4);
  // Negative offset cut by the clip's left edge: the first visible pixel is
  // the one it would be unclipped.
  SetRow(2, -5, 0, 1);
  Fill(1, kOld);
  ASSERT_EQ(Range({0, 0, 8, 3}, 4, 4, v, {2, 0, 30, 30}), 1);
  ExpectRow(6, 2, -5, 2, 7, 0, 4);
}

TEST_F(BlitRange, PixelsGoThroughTheSharedPipeline) {
  std::mt19937 rng(54);
  const int32_t tone[4] = {12, -7, 33, 20};
  for (int i = 0; i < 40; ++i) SetRow(i, static_cast<int>(rng() % 9) - 4, static_cast<int>(rng() % 5) - 2, 1);
  const int32_t v[6] = {kSlot, 0, 0, 1, 1, 1};
  for (int round = 0; round < 32; ++round) {
    Random(2, &rng, 0xC0102030u, 4);
    Random(1, &rng);
    obj.alphaMode = round % 4;
    obj.alpha = round % 8 < 4 ? 255 : static_cast<int32_t>(rng() % 255);
    obj.tone = (round / 4) % 2 ? 255 : static_cast<int32_t>(rng() % 255);
    obj.drawMode = (round / 8) % 2 ? 0x10003u : 0x10001u;
    const uint32_t key = (round / 16) ? 0xC0102030u : 0xFFFFFFu;
    const BltSettings st = BLTsettings(obj.drawMode, obj.tone, obj.alpha, obj.alphaMode, tone, key);
    std::vector<uint32_t> want = Pixels(1);
    const std::vector<uint32_t> srcPx = Pixels(2);
    const int dl = 6, dt = 3, sl = 2, st0 = 1, w = 20, h = 18;
    for (int i = 0; i < h; ++i) {
      int16_t r[3];
      std::memcpy(r, WorkBufTable[kSlot].data + 6 * i, 6);
      const int sy = std::clamp(dt + i - r[1] - dt + st0, 0, 29);
      for (int k = 0; k < w; ++k) {
        const int x = dl + r[0] + k;
        if (x < 0 || x >= 40) continue;
        uint32_t& d = want[static_cast<size_t>(dt + i) * 40 + x];
        d = BLTpixelRef(srcPx[static_cast<size_t>(sy) * 40 + sl + k], d, st);
      }
    }
    const SurfRect sclip{0, 0, 40, 30};
    ASSERT_EQ(Range({sl, st0, sl + w, st0 + h}, dl, dt, v, {0, 0, 40, 30}, &sclip, key, tone), 1);
    ASSERT_EQ(Pixels(1), want) << "round " << round;
  }
}

TEST_F(BlitRange, BadTablesAndRectanglesDrawNothing) {
  for (int i = 0; i < 40; ++i) SetRow(i, 0, 0, 0);
  struct Case {
    const char* what;
    int32_t v[6];
    SurfRect s;
    int32_t result;
  } cases[] = {
      {"slot outside the table", {WORKBUF_SLOTS, 0, 0, 0, 0, 0}, {0, 0, 4, 4}, 1},
      {"negative slot", {INT_MIN, 0, 0, 0, 0, 0}, {0, 0, 4, 4}, 1},
      {"empty slot", {kSlot + 1, 0, 0, 0, 0, 0}, {0, 0, 4, 4}, 1},
      {"negative first row", {kSlot, -1, 0, 0, 0, 0}, {0, 0, 4, 4}, 1},
      {"table shorter than the rectangle", {kSlot, 37, 0, 0, 0, 0}, {0, 0, 4, 4}, 1},
      {"huge first row", {kSlot, INT_MAX, 0, 0, 0, 0}, {0, 0, 4, 4}, 1},
      {"reversed source rectangle", {kSlot, 0, 0, 0, 0, 0}, {4, 4, 0, 0}, 1},
      {"zero width", {kSlot, 0, 0, 0, 0, 0}, {4, 0, 4, 4}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Range(c.s, 0, 0, c.v), c.result) << c.what;
    EXPECT_EQ(Pixels(1), std::vector<uint32_t>(40 * 30, kOld)) << c.what;
  }
  // Source columns beyond the surface are not read; the rest of the row is.
  const int32_t v[6] = {kSlot, 0, 0, 0, 0, 0};
  ASSERT_EQ(Range({-3, 0, 37, 2}, 0, 0, v), 1);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(Get(1, x, 0), x < 3 ? kOld : At(x - 3, 0)) << x;
  // Missing surfaces, even with nothing to draw.
  SurfRect d{0, 0, 0, 0}, s{0, 0, 0, 0}, clip{0, 0, 40, 30};
  int32_t e[18] = {kSlot};
  EXPECT_EQ(BLTrange(1, &d, &clip, nullptr, 30, &s, nullptr, nullptr, 0, 0, 0, e, nullptr, 0, 0xFFFFFF), 0);
  EXPECT_EQ(BLTrange(30, &d, &clip, nullptr, 2, &s, nullptr, nullptr, 0, 0, 0, e, nullptr, 0, 0xFFFFFF), 0);
}

}  // namespace

namespace {

const int32_t kExtremes[] = {0, 1, -1, 2, 5, 39, 40, 1000, 65535, INT_MAX, INT_MIN, INT_MAX - 1, -65536};

TEST(BlitRangeHostile, ExtremeValuesStayInsideTheSurfaces) {
  Make(1, 20, 10);
  Make(2, 12, 8);
  std::mt19937 rng(9);
  Random(2, &rng);
  ASSERT_EQ(WBUFalloc(kSlot, 6 * 30), 1);
  for (int i = 0; i < 30; ++i) SetRow(i, kExtremes[i % 13], kExtremes[(i * 3) % 13], i % 4 - 1);
  CObj o = Object();
  BLTdrawObject = &o;
  const size_t n = sizeof kExtremes / sizeof kExtremes[0];
  for (int round = 0; round < 3000; ++round) {
    auto pick = [&] { return rng() % 3 ? static_cast<int32_t>(rng() % 30) - 8 : kExtremes[rng() % n]; };
    int32_t v[18] = {rng() % 4 ? kSlot : pick(), pick(), pick(), pick(), pick(), pick()};
    SurfRect d{pick(), pick(), pick(), pick()}, s{pick(), pick(), pick(), pick()};
    SurfRect clip{pick(), pick(), pick(), pick()}, sclip{pick(), pick(), pick(), pick()};
    const int32_t r = BLTrange(1, &d, rng() % 2 ? &clip : nullptr, nullptr, 2, &s, rng() % 2 ? &sclip : nullptr,
                               nullptr, 0, 0, 0, v, nullptr, 0, 0xFFFFFF);
    ASSERT_EQ(r, 1);
  }
  BLTdrawObject = nullptr;
}

}  // namespace
