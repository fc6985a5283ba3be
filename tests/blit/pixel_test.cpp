// The channel arithmetic: the weighting, tone stage, effective alpha and the
// combinations, checked against hand-computed values and exhaustively
// against the fast kernels.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gfx/blit/pixel.h"
#include "gfx/blit/rows.h"

namespace {

// Packs blue into the lowest byte, then green, red and alpha above it. Nothing is masked, so an
// argument above 255 would spill into the next channel; callers must mask their sums or keep them
// within a byte.
uint32_t Px(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return b | g << 8 | r << 16 | a << 24; }

const int32_t kZeroTone[4] = {0, 0, 0, 0};

TEST(BlitPixel, WeightingMatchesItsThreeCasesForEveryValue) {
  for (int32_t w = 0; w < 256; ++w) {
    for (int32_t c = 0; c < 256; ++c) {
      // The middle formula also fits both ends: w = 0 gives the factor 1 >> 1 = 0, and w = 255
      // gives 128, which the shift by 7 cancels exactly.
      const int32_t want = w == 0 ? 0 : (w == 255 ? c : (c * ((w + 1) >> 1)) >> 7);
      ASSERT_EQ(BLTweight(c, w), want) << c << " " << w;
    }
  }
  // Weights 127 and 128 share the factor 64, so both give 200 * 64 >> 7 = 100. Weight 254 has the
  // factor 127, and 255 * 127 >> 7 is 253.
  EXPECT_EQ(BLTweight(200, 128), 100);
  EXPECT_EQ(BLTweight(200, 127), 100);
  EXPECT_EQ(BLTweight(255, 254), 253);
}

TEST(BlitPixel, EffectiveAlphaOfEverySourceAlphaAndObjectAlpha) {
  for (int32_t mode = 0; mode < 4; ++mode) {
    for (int32_t alpha = 0; alpha < 256; ++alpha) {
      const BltSettings st = BLTsettings(0x10001, 255, alpha, mode, kZeroTone, BLT_NO_KEY);
      for (int32_t sa = 0; sa < 256; ++sa) {
        int32_t want;
        // Reads st.mode instead of the loop's mode because BLTsettings turns mode 1 at alpha 255
        // into the plain mode, where the pixel's alpha counts unscaled.
        if (st.mode == BLT_MODE_PLAIN) {
          want = sa;
        } else {
          // Source alpha 0 makes this -1, hence the floor at 0. Full alpha on both sides loses a
          // step: 255 * 256 - 1 = 65279, and >> 8 gives 254.
          const int32_t prod = sa * (alpha + 1) - 1;
          want = prod < 0 ? 0 : prod >> 8;
        }
        ASSERT_EQ(BLTeffAlpha(Px(1, 2, 3, sa), st), want) << mode << " " << alpha << " " << sa;
      }
    }
  }
  // Source alpha 255 at object alpha 255: 254 in modes 2 and 3, 255 in 0 and 1.
  for (int32_t mode = 0; mode < 4; ++mode) {
    const BltSettings st = BLTsettings(0, 255, 255, mode, kZeroTone, BLT_NO_KEY);
    EXPECT_EQ(BLTeffAlpha(Px(0, 0, 0, 255), st), mode >= 2 ? 254 : 255) << mode;
    // At object alpha 128 the product is 255 * 129 - 1 = 32894, and >> 8 gives 128. Mode 0 leaves
    // the object alpha out, so 255 stays.
    const BltSettings half = BLTsettings(0, 255, 128, mode, kZeroTone, BLT_NO_KEY);
    EXPECT_EQ(BLTeffAlpha(Px(0, 0, 0, 255), half), mode == 0 ? 255 : 128) << mode;
  }
}

TEST(BlitPixel, SettingsNormaliseModeAlphaAndTone) {
  struct Case {
    int32_t alpha, tone, mode;
    int32_t wantAlpha, wantTone, wantMode;
  } cases[] = {
      {128, 255, 1, 128, 255, 1}, {255, 255, 1, 255, 255, 0}, {256, 255, 1, 255, 255, 0},
      {100, 255, 4, 255, 255, 0}, {100, 255, -1, 255, 255, 0}, {-5, 300, 2, 0, 255, 2},
      {255, -3, 3, 255, 0, 3},
  };
  // Alpha is clamped before the mode is settled, so 256 in mode 1 ends as plain just like 255. A
  // mode outside 0 to 3 becomes 0 and also resets alpha to 255, even when 100 was passed.
  for (const Case& c : cases) {
    const BltSettings st = BLTsettings(0x10003, c.tone, c.alpha, c.mode, nullptr, BLT_NO_KEY);
    EXPECT_EQ(st.alpha, c.wantAlpha);
    EXPECT_EQ(st.tone, c.wantTone);
    EXPECT_EQ(st.mode, c.wantMode);
  }
  // An offset keeps its low 16 bits, read as signed: 0x12345 becomes 0x2345 and 0x8000 becomes
  // -32768.
  const int32_t offs[4] = {0x12345, -1, 0x8000, 0};
  const BltSettings st = BLTsettings(0, 0, 0, 0, offs, 0);
  EXPECT_EQ(st.toneOff[0], 0x2345);
  EXPECT_EQ(st.toneOff[1], -1);
  EXPECT_EQ(st.toneOff[2], -32768);
  // Key 0 is a real key that matches transparent black; keying is switched off by BLT_NO_KEY, not
  // by zero.
  EXPECT_EQ(st.keyed, 1);
}

// Pixels computed by hand from the formulas.
TEST(BlitPixel, GoldenPixels) {
  // In "blend 128" blue is (32 * 64 >> 7) + (16 * 64 >> 7) = 16 + 8 = 24. Truncating each term
  // before the sum matters: with S = D = 1 both terms are 64 >> 7 = 0, while a shared shift would
  // give 1.
  struct Case {
    const char* what;
    uint32_t drawMode;
    int32_t tone, alpha, mode;
    int32_t toneOff[4];
    uint32_t key, s, d, want;
  } cases[] = {
      {"plain copy keeps alpha", 0x10003, 255, 255, 0, {0, 0, 0, 0}, BLT_NO_KEY, 0x12345678, 0x9ABCDEF0, 0x12345678},
      {"blend 128", 0x10003, 255, 128, 1, {0, 0, 0, 0}, BLT_NO_KEY, Px(32, 64, 128, 255), Px(16, 16, 16, 16),
       Px(24, 40, 72, 135)},
      {"S = D = 1 at alpha 128: each term truncated on its own", 0x10003, 255, 128, 1, {0, 0, 0, 0}, BLT_NO_KEY,
       0x01010101, 0x01010101, 0},
      {"add 128", 0x10003, 255, 128, 2, {0, 0, 0, 0}, BLT_NO_KEY, Px(32, 64, 128, 255), Px(16, 16, 16, 16),
       Px(32, 48, 80, 143)},
      {"fade by pixel alpha", 0x10001, 255, 128, 1, {0, 0, 0, 0}, BLT_NO_KEY, Px(32, 64, 128, 128),
       Px(16, 16, 16, 16), Px(20, 28, 44, 44)},
      {"pixel alpha 128 in mode 0", 0x10001, 255, 255, 0, {0, 0, 0, 0}, BLT_NO_KEY, Px(200, 100, 50, 128),
       Px(10, 20, 30, 40), Px(100 + 5, 50 + 10, 25 + 15, 64 + 20)},
      {"pixel alpha 0 leaves dest", 0x10001, 255, 255, 0, {0, 0, 0, 0}, BLT_NO_KEY, Px(200, 100, 50, 0),
       Px(10, 20, 30, 40), Px(10, 20, 30, 40)},
      {"add saturates", 0x10003, 255, 255, 2, {0, 0, 0, 0}, BLT_NO_KEY, Px(200, 100, 50, 255),
       Px(100, 100, 100, 100), Px(255, 200, 150, 255)},
      {"subtract floors", 0x10003, 255, 255, 3, {0, 0, 0, 0}, BLT_NO_KEY, Px(200, 100, 50, 255),
       Px(100, 100, 100, 100), Px(0, 0, 50, 0)},
      {"tone 128 toward blue", 0x10003, 128, 255, 0, {127, 0, 0, 0}, BLT_NO_KEY, Px(200, 100, 50, 255), 0,
       Px(227, 50, 25, 255)},
      {"tone 0 leaves the offsets", 0x10003, 0, 255, 0, {9, 8, 7, 0}, BLT_NO_KEY, Px(200, 100, 50, 77), 0,
       Px(9, 8, 7, 77)},
      {"tone 255 ignores offsets", 0x10003, 255, 255, 0, {9, 8, 7, 5}, BLT_NO_KEY, Px(200, 100, 50, 77), 0,
       Px(200, 100, 50, 77)},
      {"key skips", 0x10003, 255, 255, 0, {0, 0, 0, 0}, 0x00FF00FF, 0x00FF00FF, 0x11111111, 0x11111111},
      {"key compares alpha too", 0x10003, 255, 255, 0, {0, 0, 0, 0}, 0x00FF00FF, 0xFFFF00FF, 0x11111111,
       0xFFFF00FF},
      {"key 0 skips transparent black", 0x10003, 255, 255, 0, {0, 0, 0, 0}, 0x00000000, 0x00000000, 5, 5},
      {"opaque black under key 0 drawn", 0x10003, 255, 255, 0, {0, 0, 0, 0}, 0x00000000, 0xFF000000, 5,
       0xFF000000},
      {"no key draws 0x00FFFFFF", 0x10003, 255, 255, 0, {0, 0, 0, 0}, BLT_NO_KEY, 0x00FFFFFF, 5, 0x00FFFFFF},
  };
  for (const Case& c : cases) {
    const BltSettings st = BLTsettings(c.drawMode, c.tone, c.alpha, c.mode, c.toneOff, c.key);
    EXPECT_EQ(BLTpixelRef(c.s, c.d, st), c.want) << c.what;
    // Five pixels are one more than a 128-bit register holds, so a kernel that works four at a
    // time must also get its leftover pixel right.
    uint32_t src[5] = {c.s, c.s, c.s, c.s, c.s}, dst[5] = {c.d, c.d, c.d, c.d, c.d};
    BLTrowKernel(st)(dst, src, 5, st);
    for (uint32_t v : dst) EXPECT_EQ(v, c.want) << c.what << " (kernel)";
  }
}

// Every (source channel, destination channel, source alpha) triple through
// every variant at a spread of object alphas and tones.
TEST(BlitPixel, KernelsMatchTheReferenceExhaustively) {
  std::vector<uint32_t> src, dst;
  for (uint32_t sa = 0; sa < 256; ++sa) {
    for (uint32_t c = 0; c < 256; c += 1) {
      // Because 7 is odd, dc takes all 256 values once for each source alpha.
      const uint32_t dc = (c * 7 + sa * 13) & 0xFF;
      src.push_back(Px(c, 255 - c, (c + sa) & 0xFF, sa));
      dst.push_back(Px(dc, c, 255 - dc, (sa * 3) & 0xFF));
    }
  }
  const int32_t alphas[] = {0, 1, 127, 128, 200, 254, 255};
  const int32_t tones[] = {0, 127, 254, 255};
  // With tone below 255, -300 takes every blue value below 0 and 255 pushes any remaining red past
  // 255, so both ends of the range are compared.
  const int32_t offs[4] = {-300, 40, 255, -20};
  for (int32_t variant = 0; variant < 32; ++variant) {
    // Bit 0 of variant asks for a tone below 255, bits 1 and 2 hold the mode, bit 3 sets the draw
    // mode bit that ignores pixel alpha, and bit 4 turns the key on.
    const int32_t mode = (variant >> 1) & 3;
    for (int32_t alpha : alphas) {
      for (int32_t tone : tones) {
        if (((variant & 1) != 0) != (tone < 255)) continue;
        // Entry 300 has source alpha 1 and blue 44, a pair that occurs once in src, so a keyed run
        // skips a single pixel.
        const uint32_t key = (variant & 16) ? src[300] : BLT_NO_KEY;
        const BltSettings st = BLTsettings((variant & 8) ? 2 : 0, tone, alpha, mode, offs, key);
        std::vector<uint32_t> want = dst;
        BLTrowRef(want.data(), src.data(), static_cast<int32_t>(src.size()), st);
        // Every kernel set this processor can run.
        std::vector<BltRowFn> kernels = {BLTrowKernelSse2(st)};
        // The slot comes from the normalised settings, not from the loop's variant, since mode 1
        // at alpha 255 has become mode 0 by now.
        if (BLTavx2Rows()) kernels.push_back(BLTavx2Rows()[BLTvariant(st)]);
        for (size_t k = 0; k < kernels.size(); ++k) {
          // Kernels blend into their destination, so each starts from a new copy of dst; reusing
          // one would blend twice.
          std::vector<uint32_t> got = dst;
          kernels[k](got.data(), src.data(), static_cast<int32_t>(src.size()), st);
          ASSERT_EQ(got, want) << "set " << k << " variant " << variant << " alpha " << alpha << " tone " << tone;
        }
      }
    }
  }
}

}  // namespace
