// The pixel row converters: every source and target format, with the
// bottom-up row order the BMP loaders pass.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/blit/pixconv.h"

namespace {

// A small picture: width 3, height 2, rows stored bottom-up with a padded
// stride; the converter is handed the last stored row and minus the stride.
struct Picture {
  int32_t bytes;
  std::vector<uint8_t> data;  // stored rows, bottom row first
  int32_t stride;
};

constexpr int32_t kW = 3, kH = 2;

// Source pixels of the two picture rows (top row first), as 32-bit values
// and in each source format.
const uint32_t kTop32[kW] = {0x80FF0000u, 0x0000FF00u, 0x12345678u};
const uint32_t kBottom32[kW] = {0xFF0000FFu, 0x00FFFFFFu, 0x00000000u};

Picture Make(int32_t bytes, const uint8_t* top, const uint8_t* bottom) {
  Picture p;
  p.bytes = bytes;
  p.stride = (kW * bytes + 3) & ~3;
  p.data.assign(static_cast<size_t>(p.stride) * kH, 0xEE);
  std::memcpy(p.data.data(), bottom, static_cast<size_t>(kW * bytes));
  std::memcpy(p.data.data() + p.stride, top, static_cast<size_t>(kW * bytes));
  return p;
}

std::vector<uint8_t> Convert(const Picture& p, int32_t dstBytes, const uint32_t* palette) {
  const int32_t dstStep = kW * dstBytes + 2;  // padded destination rows
  std::vector<uint8_t> out(static_cast<size_t>(dstStep) * kH, 0xCC);
  const uint8_t* last = p.data.data() + p.stride * (kH - 1);
  if (p.bytes == 1) {
    PIXconverterPal(dstBytes * 8)(last, kW, kH, out.data(), -p.stride, dstStep, palette);
  } else {
    PIXconverter(p.bytes * 8, dstBytes * 8)(last, kW, kH, out.data(), -p.stride, dstStep);
  }
  return out;
}

uint32_t Get(const std::vector<uint8_t>& out, int32_t bytes, int32_t x, int32_t y) {
  const size_t at = static_cast<size_t>(y * (kW * bytes + 2) + x * bytes);
  uint32_t v = 0;
  for (int32_t i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(out[at + i]) << (8 * i);
  return v;
}

void Put(uint8_t* p, uint32_t v, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(BlitPixconv, EveryPairTopRowFirst) {
  // 8-bit: indices 0..5 into a palette holding the six pixels.
  uint32_t palette[256] = {};
  const uint32_t all[6] = {kTop32[0], kTop32[1], kTop32[2], kBottom32[0], kBottom32[1], kBottom32[2]};
  for (int i = 0; i < 6; ++i) palette[i] = all[i];
  const uint8_t top8[kW] = {0, 1, 2}, bottom8[kW] = {3, 4, 5};
  // 16-bit 5-5-5 words; bit 15 set on one to show it is ignored (and kept by 16 to 16).
  const uint16_t words[6] = {0xFC00, 0x03E0, 0x8421, 0x001F, 0x7FFF, 0x0000};
  uint8_t top16[kW * 2], bottom16[kW * 2], top24[kW * 3], bottom24[kW * 3], top32[kW * 4], bottom32[kW * 4];
  for (int x = 0; x < kW; ++x) {
    Put(top16 + 2 * x, words[x], 2);
    Put(bottom16 + 2 * x, words[3 + x], 2);
    Put(top24 + 3 * x, kTop32[x], 3);
    Put(bottom24 + 3 * x, kBottom32[x], 3);
    Put(top32 + 4 * x, kTop32[x], 4);
    Put(bottom32 + 4 * x, kBottom32[x], 4);
  }
  const Picture pics[4] = {Make(1, top8, bottom8), Make(2, top16, bottom16), Make(3, top24, bottom24),
                           Make(4, top32, bottom32)};
  // Expected pixels (top row then bottom row) per source and target bytes.
  struct Want {
    int32_t src, dst;
    uint32_t px[6];
  } wants[] = {
      {1, 2, {0x7C00, 0x03E0, 0x194F, 0x001F, 0x7FFF, 0x0000}},
      {1, 3, {0xFF0000, 0x00FF00, 0x345678, 0x0000FF, 0xFFFFFF, 0}},
      {1, 4, {0x80FF0000u, 0x0000FF00u, 0x12345678u, 0xFF0000FFu, 0x00FFFFFFu, 0}},
      {2, 2, {0xFC00, 0x03E0, 0x8421, 0x001F, 0x7FFF, 0x0000}},
      {2, 3, {0xFF0000, 0x00FF00, 0x0F0F0F, 0x0000FF, 0xFFFFFF, 0}},
      {2, 4, {0x00FF0000, 0x0000FF00, 0x000F0F0F, 0x000000FF, 0x00FFFFFF, 0}},
      {3, 2, {0x7C00, 0x03E0, 0x194F, 0x001F, 0x7FFF, 0x0000}},
      {3, 3, {0xFF0000, 0x00FF00, 0x345678, 0x0000FF, 0xFFFFFF, 0}},
      {3, 4, {0x00FF0000, 0x0000FF00, 0x00345678, 0x000000FF, 0x00FFFFFF, 0}},
      {4, 2, {0x7C00, 0x03E0, 0x194F, 0x001F, 0x7FFF, 0x0000}},
      {4, 3, {0xFF0000, 0x00FF00, 0x345678, 0x0000FF, 0xFFFFFF, 0}},
      {4, 4, {0x80FF0000u, 0x0000FF00u, 0x12345678u, 0xFF0000FFu, 0x00FFFFFFu, 0}},
  };
  for (const Want& w : wants) {
    const std::vector<uint8_t> out = Convert(pics[w.src - 1], w.dst, palette);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(Get(out, w.dst, i % kW, i / kW), w.px[i]) << w.src * 8 << " to " << w.dst * 8 << " pixel " << i;
    }
    // The padding after each destination row is untouched.
    EXPECT_EQ(out[static_cast<size_t>(kW * w.dst)], 0xCC);
  }
}

TEST(BlitPixconv, FiveBitExpansionAndUnknownPairs) {
  const uint16_t in[3] = {0x7FFF, 0x0421, 0x0000};
  uint32_t out[3];
  PIXconvert16to32(reinterpret_cast<const uint8_t*>(in), 3, 1, reinterpret_cast<uint8_t*>(out), 6, 12);
  EXPECT_EQ(out[0], 0x00FFFFFFu);
  EXPECT_EQ(out[1], 0x000F0F0Fu);
  EXPECT_EQ(out[2], 0u);
  EXPECT_EQ(PIXconverter(8, 32), nullptr);
  EXPECT_EQ(PIXconverter(32, 8), nullptr);
  EXPECT_EQ(PIXconverter(15, 32), nullptr);
  EXPECT_EQ(PIXconverterPal(8), nullptr);
}

}  // namespace
