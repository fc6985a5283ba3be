// The rule-mapped scatter row: golden pixels of its blend, the table index
// formed from the rule pixel, displaced and colliding pixels, and calls whose
// surfaces, slot, bit counts or rectangles no script should pass.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/ruleblend.h"
#include "gfx/blit/workbuf.h"

using namespace blittest;

namespace {

enum { DST = 1, SRC = 2, RULE = 3, ROW = 50, SLOT = 4 };

struct Entry {
  uint8_t weight;
  int16_t dx, dy;
};

// A spray table of n entries in SLOT, all with the given entry.
void Table(int64_t n, Entry e = {0, 0, 0}) {
  ASSERT_EQ(WBUFalloc(SLOT, static_cast<uint32_t>(n * 8)), 1);
  for (int64_t i = 0; i < n; ++i) {
    uint8_t* p = WorkBufTable[SLOT].data + i * 8;
    p[0] = p[1] = p[2] = 0xEE;  // bytes the row does not read
    p[3] = e.weight;
    std::memcpy(p + 4, &e.dx, 2);
    std::memcpy(p + 6, &e.dy, 2);
  }
}

void SetEntry(int64_t i, Entry e) {
  uint8_t* p = WorkBufTable[SLOT].data + i * 8;
  p[3] = e.weight;
  std::memcpy(p + 4, &e.dx, 2);
  std::memcpy(p + 6, &e.dy, 2);
}

class BlitRuleBlend : public testing::Test {
 protected:
  void TearDown() override {
    BLTdrawObject = nullptr;
    WBUFfree(SLOT);
  }
  int32_t Draw(SurfRect sr, SurfRect dr, const SurfRect* clip, const int32_t* v, const int32_t* tone = kZero,
               uint32_t key = 0xFFFFFF, int32_t rule = RULE, int32_t src = SRC, int32_t dst = DST) {
    return BLTcall(ROW, dst, &dr, clip, nullptr, src, &sr, nullptr, nullptr, rule, v, tone, key);
  }
  // One source pixel drawn onto a 1x1 destination through table entry 0.
  uint32_t One(const CObj& o, uint8_t weight, uint32_t s, uint32_t d, const int32_t* tone = kZero,
               uint32_t key = 0xFFFFFF) {
    Make(DST, 1, 1);
    Make(SRC, 1, 1);
    Make(RULE, 1, 1);
    Set(SRC, 0, 0, s);
    Set(DST, 0, 0, d);
    Set(RULE, 0, 0, 0x12345678);
    Table(1, {weight, 0, 0});
    CObj obj = o;
    BLTdrawObject = &obj;
    const int32_t v[18] = {SLOT};
    SurfRect clip{0, 0, 1, 1};
    EXPECT_EQ(Draw({0, 0, 1, 1}, {0, 0, 0, 0}, &clip, v, tone, key), 1);
    BLTdrawObject = nullptr;
    return Get(DST, 0, 0);
  }
  // The fast walks leave the destination exactly as the reference walk.
  void ExpectLikeReference(SurfRect sr, SurfRect dr, const SurfRect* clip, const int32_t* v, const char* what) {
    uint8_t* const p = SurfTable[DST]->pixels;
    const std::vector<uint8_t> before(p, p + SurfTable[DST]->size);
    BLTsetScalarPath(1);
    ASSERT_EQ(Draw(sr, dr, clip, v), 1);
    BLTsetScalarPath(0);
    const std::vector<uint8_t> reference(p, p + SurfTable[DST]->size);
    std::memcpy(p, before.data(), before.size());
    ASSERT_EQ(Draw(sr, dr, clip, v), 1);
    ASSERT_TRUE(std::memcmp(p, reference.data(), reference.size()) == 0) << what;
  }
  static constexpr int32_t kZero[4] = {0, 0, 0, 0};
};

TEST_F(BlitRuleBlend, GoldenPixels) {
  const uint32_t white = Px(255, 255, 255, 255);
  const int32_t tone0[4] = {10, 20, 30, -5};
  struct Case {
    const char* what;
    CObj o;
    uint8_t weight;
    uint32_t s, d;
    const int32_t* tone;
    uint32_t key, want;
  } cases[] = {
      {"full weight and alpha still shows the destination", Object(), 255, white, Px(0, 0, 0, 255), kZero, 0xFFFFFF,
       Px(253, 253, 253, 254)},
      {"blend at 254: (s * 127) >> 7 + (d * 1) >> 7", Object(), 255, Px(200, 100, 50, 128), Px(10, 20, 30, 200),
       kZero, 0xFFFFFF, Px(198, 99, 49, 128)},
      {"source alpha and weight folded into alpha 128", Object(1, 128, 255, 0x10001), 100, Px(200, 200, 200, 200),
       0, kZero, 0xFFFFFF, Px(31, 31, 31, 31)},
      {"add saturates", Object(2, 255), 255, Px(100, 100, 200, 100), Px(100, 100, 100, 100), kZero, 0xFFFFFF,
       Px(199, 199, 255, 199)},
      {"subtract lowers the alpha byte too", Object(3, 255), 255, Px(128, 128, 128, 255), Px(64, 64, 64, 255), kZero,
       0xFFFFFF, Px(0, 0, 0, 2)},
      {"tone 0 leaves only the offsets", Object(0, 255, 0), 255, white, 0, tone0, 0xFFFFFF, Px(9, 19, 29, 248)},
      {"keyed before the tone stage", Object(0, 255, 0), 255, white, Px(1, 2, 3, 4), tone0, white, Px(1, 2, 3, 4)},
      {"weight 0 is not drawn", Object(), 0, white, Px(1, 2, 3, 4), kZero, 0xFFFFFF, Px(1, 2, 3, 4)},
      {"weight 1 at alpha 255 blends at 0", Object(), 1, white, Px(1, 2, 3, 4), kZero, 0xFFFFFF, Px(1, 2, 3, 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(One(c.o, c.weight, c.s, c.d, c.tone, c.key), c.want) << c.what;
}

// The entry that a rule pixel picks: only that entry has a weight.
TEST_F(BlitRuleBlend, IndexFromTheQuantisedRuleChannels) {
  struct Case {
    const char* what;
    int32_t nB, nG, nR, offB, offG, offR;
    uint32_t rule;
    int32_t index;
  } cases[] = {
      {"one bit each, blue lowest", 1, 1, 1, 0, 0, 0, Px(128, 0, 255, 0), 5},
      {"2, 3, 1 bits", 2, 3, 1, 0, 0, 0, Px(0xC0, 0xE0, 0x80, 0), 63},
      {"4 bits each", 4, 4, 4, 0, 0, 0, Px(0x12, 0x34, 0x56, 0xFF), 0x531},
      {"blue whole", 8, 0, 0, 0, 0, 0, Px(37, 200, 99, 0), 37},
      {"red whole above no bits", 0, 0, 8, 0, 0, 0, Px(37, 200, 99, 0), 99},
      {"no bits: entry 0", 0, 0, 0, 0, 0, 0, Px(37, 200, 99, 0), 0},
      {"offset added", 8, 0, 0, 5, 0, 0, Px(10, 0, 0, 0), 15},
      {"only the low 16 bits of an offset", 8, 0, 0, 0x10005, 0, 0, Px(10, 0, 0, 0), 15},
      {"offset pins at 255", 8, 0, 0, 32512, 0, 0, Px(10, 0, 0, 0), 255},
      {"offset pins at 0", 8, 0, 0, -255, 0, 0, Px(200, 0, 0, 0), 0},
      {"a sum past 32767 wraps and pins at 0", 8, 0, 0, 32767, 0, 0, Px(10, 0, 0, 0), 0},
      {"green and red offsets", 0, 8, 8, 0, -16, 300, Px(0, 20, 0, 0), 4 | 255 << 8},
      {"red placed at bit 15", 8, 7, 1, 0, 0, 0, Px(1, 0xFE, 0x80, 0), 1 | 127 << 8 | 1 << 15},
      {"red placed at bit 16", 8, 8, 1, 0, 0, 0, Px(1, 2, 0x80, 0), 1 | 2 << 8 | 1 << 16},
  };
  // A row of five equal rule pixels: four go through the lanes, one alone.
  for (const Case& c : cases) {
    Make(DST, 5, 1);
    Make(SRC, 5, 1);
    Make(RULE, 5, 1);
    for (int x = 0; x < 5; ++x) {
      Set(SRC, x, 0, Px(255, 255, 255, 255));
      Set(RULE, x, 0, c.rule);
    }
    const int64_t n = int64_t{1} << (c.nB + c.nG + c.nR);
    Table(n);
    SetEntry(c.index, {255, 0, 0});
    const int32_t v[18] = {SLOT, c.nB, c.nG, c.nR, c.offB, c.offG, c.offR};
    ASSERT_EQ(Draw({0, 0, 5, 1}, {0, 0, 0, 0}, nullptr, v), 1) << c.what;
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Get(DST, x, 0), Px(253, 253, 253, 253)) << c.what << " x " << x;
    // Any other entry: not drawn.
    SetEntry(c.index, {0, 0, 0});
    SetEntry((c.index + 1) % n, {255, 0, 0});
    for (int x = 0; x < 5; ++x) Set(DST, x, 0, 7);
    ASSERT_EQ(Draw({0, 0, 5, 1}, {0, 0, 0, 0}, nullptr, v), 1) << c.what;
    if (n > 1) {
      for (int x = 0; x < 5; ++x) EXPECT_EQ(Get(DST, x, 0), 7u) << c.what << " x " << x;
    }
  }
}

TEST_F(BlitRuleBlend, DisplacedPixelsLandInScanOrderOrAreLost) {
  Make(DST, 6, 4);
  Make(SRC, 8, 4);
  Make(RULE, 8, 4);
  Fill(DST, 0);
  Fill(RULE, 0);
  // Source row 1: white at x = 2, clear at x = 3; the white one moves one
  // pixel right onto the clear one's target, which comes later in scan order.
  Set(SRC, 2, 1, Px(255, 255, 255, 255));
  Set(SRC, 3, 1, 0);
  Set(RULE, 3, 1, Px(128, 0, 0, 0));
  // Source row 2: moved past the clip on each side.
  Set(SRC, 2, 2, Px(255, 255, 255, 255));
  Set(SRC, 3, 2, Px(255, 255, 255, 255));
  Set(RULE, 2, 2, Px(0, 0, 0x80, 0));
  Set(RULE, 3, 2, Px(0, 0x80, 0x80, 0));
  Table(8, {0, 0, 0});
  SetEntry(0, {255, 1, 0});
  SetEntry(1, {255, 0, 0});
  SetEntry(4, {255, -3, 0});  // red bit: far left
  SetEntry(6, {255, 0, 3});   // red and green bits: below the clip
  const int32_t v[18] = {SLOT, 1, 1, 1};
  SurfRect clip{0, 0, 6, 3};
  ASSERT_EQ(Draw({2, 1, 4, 3}, {1, 1, 0, 0}, &clip, v), 1);
  // Row 1: pixel (2, 1) lands at (2, 1), then (3, 1) is drawn over it:
  // (0 * 127 >> 7) + (253 * 1 >> 7) = 1.
  EXPECT_EQ(Get(DST, 1, 1), 0u);
  EXPECT_EQ(Get(DST, 2, 1), Px(1, 1, 1, 1));
  // Row 2: (1, 2) - 3 leaves on the left, (2, 2) + 3 rows leaves at the bottom.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      if (!(x == 2 && y == 1)) {
        EXPECT_EQ(Get(DST, x, y), 0u) << x << "," << y;
      }
}

// The stretches of lanes against the pixel-by-pixel reference: random rule
// pictures, offsets, bit counts (also past what 16-bit factors hold), every
// mode with key, tone and source alpha on and off, displaced pixels that
// collide, clipped and unclipped, widths 1-67 at odd offsets (and some past
// one stretch), and the source or the rule being the destination itself.
// Both the SSE2 walk and the widest one the processor runs are compared.
TEST_F(BlitRuleBlend, LanesMatchTheReferenceWalk) {
  std::mt19937 rng(41);
  const int32_t bitsSets[][3] = {{3, 3, 3}, {1, 2, 3}, {8, 0, 4}, {8, 7, 1}, {0, 5, 8}, {4, 4, 4}, {2, 6, 8}};
  // Tone offsets within a byte, and at the ends of 16 bits.
  const int32_t tones[2][4] = {{-9, 40, 300, 7}, {-32768, 32760, -300, 7}};
  for (int round = 0; round < 72; ++round) {
    const int32_t* tone = tones[(round / 3) % 2];
    const int wide = round % 4 == 1 ? 240 : 0;
    const int dw = 90 + wide;
    Make(DST, dw, 14, SURF_ASK_DEVICE);
    Make(SRC, 80 + wide, 12);
    Make(RULE, 76 + wide, 12);
    Random(SRC, &rng, 0xFF102030u, 6);
    Random(DST, &rng);
    Random(RULE, &rng);
    const int32_t* b = bitsSets[round % 7];
    const int64_t n = int64_t{1} << (b[0] + b[1] + b[2]);
    Table(n);
    for (int64_t i = 0; i < n; ++i)
      SetEntry(i, {static_cast<uint8_t>(rng() % 5 ? rng() : 0), static_cast<int16_t>(rng() % 9 - 4),
                   static_cast<int16_t>(rng() % 5 - 2)});
    CObj o = Object(round % 4, static_cast<int32_t>(rng() % 256), round % 3 ? 255 : 200,
                    (round / 4) % 2 ? 0x10003u : 0x10001u);
    BLTdrawObject = &o;
    const int32_t v[18] = {SLOT, b[0], b[1], b[2], static_cast<int32_t>(rng() % 600) - 300,
                           static_cast<int32_t>(rng() % 100) - 50, round % 5 ? 0 : 0x7FF0};
    const int w = 1 + static_cast<int>(rng() % 67) + wide, h = 1 + static_cast<int>(rng() % 11);
    const int sx = 1 + 2 * static_cast<int>(rng() % 5), sy = static_cast<int>(rng() % 3);
    const SurfRect sr{sx, sy, sx + w, sy + h}, dr{static_cast<int>(rng() % 9) - 2, static_cast<int>(rng() % 5) - 1, 0, 0};
    const SurfRect clip{static_cast<int>(rng() % 5), static_cast<int>(rng() % 3), dw - static_cast<int>(rng() % 20),
                         14 - static_cast<int>(rng() % 3)};
    const uint32_t key = round % 2 ? 0xFF102030u : 0xFFFFFFu;
    // Some rounds read the source or the rule from the destination itself.
    const int32_t src = round % 12 == 5 ? DST : SRC, rule = round % 12 == 11 ? DST : RULE;
    const std::vector<uint32_t> before = Pixels(DST);
    BLTsetScalarPath(1);
    ASSERT_EQ(Draw(sr, dr, round % 3 != 2 ? &clip : nullptr, v, tone, key, rule, src), 1);
    const std::vector<uint32_t> reference = Pixels(DST);
    BLTsetScalarPath(0);
    for (int32_t widest : {0, 1}) {
      for (size_t i = 0; i < before.size(); ++i) Set(DST, static_cast<int>(i % dw), static_cast<int>(i / dw), before[i]);
      BLTruleUseWide(widest);
      ASSERT_EQ(Draw(sr, dr, round % 3 != 2 ? &clip : nullptr, v, tone, key, rule, src), 1);
      BLTruleUseWide(1);
      ASSERT_EQ(Pixels(DST), reference) << "round " << round << (widest ? " widest" : " SSE2");
    }
    BLTdrawObject = nullptr;
  }
}

// Pixels moved by the table's farthest step onto each side of the clip, at
// every alignment of the clip against eight pixels: the fast walks stop
// exactly where the reference does.
TEST_F(BlitRuleBlend, FarthestStepsStopAtTheClip) {
  const Entry steps[] = {{255, 4, 0}, {255, -4, 0}, {200, 0, 2}, {200, 0, -2}, {255, 3, -1}};
  std::mt19937 rng(5);
  for (const Entry& e : steps) {
    for (int edge = 0; edge < 9; ++edge) {
      Make(DST, 64, 12);
      Make(SRC, 64, 12);
      Make(RULE, 64, 12);
      Random(SRC, &rng);
      Random(DST, &rng);
      Random(RULE, &rng);
      Table(8, e);
      const int32_t v[18] = {SLOT, 1, 1, 1};
      const SurfRect clip{edge, 1 + edge % 3, 64 - edge, 11 - edge % 3};
      const std::string what = "step " + std::to_string(e.dx) + "," + std::to_string(e.dy) + " edge " +
                               std::to_string(edge);
      ExpectLikeReference({0, 0, 64, 12}, {0, 0, 0, 0}, &clip, v, what.c_str());
    }
  }
}

// Steps that move a pixel's place in the destination by just under and
// just over 2^23 bytes (a row is 8192 bytes), down and up, in tables whose
// other steps are short: the walks that hold a step in fewer bits keep it
// whole or leave such tables alone.
TEST_F(BlitRuleBlend, LongStepsAcrossTheDestination) {
  std::mt19937 rng(23);
  Make(DST, 2048, 1040);
  Make(SRC, 64, 12);
  Make(RULE, 64, 12);
  Fill(DST, Px(40, 90, 140, 200));
  const int16_t longSteps[] = {1023, 1024, -1023, -1024};
  for (const int16_t dy : longSteps) {
    Random(SRC, &rng);
    Random(RULE, &rng);
    Table(8);
    for (int k = 0; k < 8; ++k)
      SetEntry(k, {static_cast<uint8_t>(255 - 9 * k), static_cast<int16_t>(k % 2 ? 4 : -4),
                   static_cast<int16_t>(k % 3 ? dy : k - 3)});
    const int32_t v[18] = {SLOT, 1, 1, 1};
    ExpectLikeReference({0, 0, 64, 12}, {8, dy > 0 ? 2 : 1026, 0, 0}, nullptr, v,
                        ("long step " + std::to_string(dy)).c_str());
  }
}

TEST_F(BlitRuleBlend, InputsThatCannotBeDrawn) {
  Make(DST, 8, 8);
  Make(SRC, 8, 8);
  Make(RULE, 8, 8);
  Fill(SRC, Px(255, 255, 255, 255));
  Fill(RULE, 0xFFFFFFFFu);
  Table(8, {255, 0, 0});
  ASSERT_EQ(WBUFfree(7), 1);
  struct Case {
    const char* what;
    int32_t dst, src, rule, slot, nB, nG, nR, want;
  } cases[] = {
      {"no source", DST, 9, RULE, SLOT, 1, 1, 1, 0},
      {"no destination", 9, SRC, RULE, SLOT, 1, 1, 1, 0},
      {"no rule surface", DST, SRC, 9, SLOT, 1, 1, 1, 0},
      {"rule number below the table", DST, SRC, -1, SLOT, 1, 1, 1, 0},
      {"rule number past the table", DST, SRC, 1008, SLOT, 1, 1, 1, 0},
      {"rule number INT_MAX", DST, SRC, INT_MAX, SLOT, 1, 1, 1, 0},
      {"table smaller than the index range", DST, SRC, RULE, SLOT, 2, 1, 1, 1},
      {"more than 8 bits of a channel", DST, SRC, RULE, SLOT, 9, 0, 0, 1},
      {"negative bit count", DST, SRC, RULE, SLOT, -1, 2, 2, 1},
      {"huge bit count", DST, SRC, RULE, SLOT, INT_MAX, INT_MAX, INT_MAX, 1},
      {"empty slot", DST, SRC, RULE, 7, 0, 0, 0, 1},
      {"slot below the table", DST, SRC, RULE, -1, 0, 0, 0, 1},
      {"slot past the table", DST, SRC, RULE, WORKBUF_SLOTS, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Fill(DST, 7);
    const int32_t v[18] = {c.slot, c.nB, c.nG, c.nR};
    EXPECT_EQ(Draw({0, 0, 8, 8}, {0, 0, 0, 0}, nullptr, v, kZero, 0xFFFFFF, c.rule, c.src, c.dst), c.want) << c.what;
    EXPECT_EQ(Pixels(DST), std::vector<uint32_t>(64, 7u)) << c.what;
  }
}

// A rule surface smaller than the source, rectangles past the surfaces and
// hostile values: only pixels that source and rule hold are read, only
// targets inside the destination written (the sanitizer build watches).
TEST_F(BlitRuleBlend, OnlyWhatTheSurfacesHoldIsReadOrWritten) {
  Make(DST, 10, 10);
  Make(SRC, 10, 10);
  Make(RULE, 3, 2);
  Fill(SRC, Px(255, 255, 255, 255));
  Fill(RULE, 0);
  Fill(DST, 0);
  Table(1, {255, 0, 0});
  const int32_t v[18] = {SLOT};
  // No clip: the destination surface bounds the targets.
  ASSERT_EQ(Draw({-5, -5, 20, 20}, {8, 9, 0, 0}, nullptr, v), 1);
  // Source pixels (0..2, 0..1) land at (13..15, 14..15), all outside; the
  // pixels the rule does not cover are not read at all.
  EXPECT_EQ(Pixels(DST), std::vector<uint32_t>(100, 0u));
  ASSERT_EQ(Draw({0, 0, 10, 10}, {0, 0, 0, 0}, nullptr, v), 1);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Get(DST, x, y) != 0, x < 3 && y < 2) << x << "," << y;

  Make(RULE, 10, 10);
  Table(1 << 6, {255, 0, 0});
  const int32_t extremes[] = {0, 1, -1, 2, 3, 9, -32768, 32767, 1 << 20, INT_MAX, INT_MIN, INT_MAX - 1};
  std::mt19937 rng(17);
  for (int64_t i = 0; i < 64; ++i) {
    SetEntry(i, {static_cast<uint8_t>(rng()), static_cast<int16_t>(rng()), static_cast<int16_t>(rng() % 40 - 20)});
  }
  Random(RULE, &rng);
  for (int i = 0; i < 400; ++i) {
    auto pick = [&] { return extremes[rng() % (sizeof extremes / sizeof extremes[0])]; };
    int32_t w[18];
    for (int32_t& x : w) x = pick();
    w[0] = SLOT;
    w[1] = static_cast<int32_t>(rng() % 3);
    w[2] = static_cast<int32_t>(rng() % 3);
    w[3] = static_cast<int32_t>(rng() % 3);
    SurfRect clip{pick(), pick(), pick(), pick()};
    CObj o = Object(pick() % 5, pick(), pick(), static_cast<uint32_t>(pick()));
    BLTdrawObject = &o;
    EXPECT_EQ(Draw({pick(), pick(), pick(), pick()}, {pick(), pick(), pick(), pick()}, i % 2 ? &clip : nullptr, w,
                   w + 4, static_cast<uint32_t>(pick())),
              1);
    BLTdrawObject = nullptr;
  }
}

}  // namespace
