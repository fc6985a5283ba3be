// The PNG and BMP readers: every colour type and depth to exact pixels, and
// damaged files that fail cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/bmp.h"
#include "gfx/png.h"
#include "helpers.h"
#include "support/pic_bmp.h"
#include "support/pic_png.h"

namespace {

using Px = std::vector<uint32_t>;

// Decodes into a buffer with a pitch wider than a row, checking the padding
// is left alone.
bool DecodePng(const std::vector<uint8_t>& file, int w, int h, Px* out) {
  const int pitch = w * 4 + 8;
  // The 0xEE fill is a sentinel: 8 spare bytes follow each row's pixels, so a decoder that writes
  // rows too long, or steps by w * 4 instead of the pitch, changes bytes that are compared below.
  std::vector<uint8_t> buf(static_cast<size_t>(pitch) * h, 0xEE);
  if (!PNGdecode(buf.data(), 4, pitch, w, h, file.data(), file.size())) return false;
  // The output is touched after a successful decode, so on failure the caller's vector keeps what
  // it held.
  out->clear();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t v;
      // The four bytes are read as one native integer, which on a little-endian machine makes blue
      // the lowest byte and alpha the highest, the 0xAARRGGBB form of the expected values.
      std::memcpy(&v, buf.data() + static_cast<size_t>(y) * pitch + 4 * x, 4);
      out->push_back(v);
    }
    for (int i = w * 4; i < pitch; ++i) EXPECT_EQ(buf[static_cast<size_t>(y) * pitch + i], 0xEE);
  }
  return true;
}

bool DecodeBmp(const std::vector<uint8_t>& file, int w, int h, Px* out) {
  // A pixel the decoder skips stays 0xEEEEEEEE, a value that none of the expected pictures
  // contains.
  std::vector<uint32_t> buf(static_cast<size_t>(w) * h, 0xEEEEEEEE);
  // The depth argument is 32 here but 4 in the PNGdecode calls, so the two readers' arguments
  // cannot be swapped. The pitch has no spare bytes, which lets the buffer be handed back as it
  // is.
  if (!BMPdecode(reinterpret_cast<uint8_t*>(buf.data()), 32, w * 4, w, h, file.data(), file.size())) return false;
  *out = buf;
  return true;
}

}  // namespace

TEST(PngReader, EveryColourTypeAndDepthGivesExactPixels) {
  struct Case {
    const char* what;
    PicPngDesc desc;
    // Low grey depths are stretched to the full range: depth 2 turns 1 into 255 / 3 = 0x55, and
    // depth 4 turns 7 into 7 * 17 = 0x77. Samples of 16 bits come out as their high byte, 0x1234
    // as 0x12. Palette entries beyond the transparency list are opaque, and a pixel with alpha 0
    // keeps its colour.
    Px expect;
  };
  // At 11 x 9 the picture is larger than PNG's 8 x 8 interlace block in both directions and a
  // multiple of it in neither, so the passes also meet partial blocks.
  std::vector<uint16_t> interlacedSamples;
  Px interlacedExpect;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 11; ++x) {
      // Red tells the column and green the row, so a pixel put in the wrong place cannot match.
      // Both peak at 200 (10 * 20 and 8 * 25) and fit 8 bits.
      uint16_t r = static_cast<uint16_t>(x * 20), g = static_cast<uint16_t>(y * 25), b = static_cast<uint16_t>(x ^ y);
      interlacedSamples.insert(interlacedSamples.end(), {r, g, b});
      interlacedExpect.push_back(0xFF000000u | r << 16 | g << 8 | b);
    }
  Case cases[] = {
      {"palette with transparency",
       {2, 2, PIC_PALETTE, 8, false, {0, 1, 2, 0}, {0xFF0000, 0x00FF00, 0x0000FF}, {0x80, 0xFF}},
       {0x80FF0000, 0xFF00FF00, 0xFF0000FF, 0x80FF0000}},
      {"palette of depth 2", {3, 1, PIC_PALETTE, 2, false, {2, 0, 1}, {0x102030, 0x405060, 0x708090}, {}},
       {0xFF708090, 0xFF102030, 0xFF405060}},
      {"grey 1", {3, 1, PIC_GREY, 1, false, {1, 0, 1}, {}, {}}, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
      {"grey 2", {4, 1, PIC_GREY, 2, false, {0, 1, 2, 3}, {}, {}}, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
      {"grey 4", {3, 1, PIC_GREY, 4, false, {0, 7, 15}, {}, {}}, {0xFF000000, 0xFF777777, 0xFFFFFFFF}},
      {"grey 8", {2, 1, PIC_GREY, 8, false, {0x12, 0xFE}, {}, {}}, {0xFF121212, 0xFFFEFEFE}},
      {"grey 16", {2, 1, PIC_GREY, 16, false, {0x1234, 0xABCD}, {}, {}}, {0xFF121212, 0xFFABABAB}},
      {"grey with alpha", {2, 1, PIC_GREY_ALPHA, 8, false, {0x40, 0x00, 0x80, 0xC0}, {}, {}},
       {0x00404040, 0xC0808080}},
      {"rgb", {2, 1, PIC_RGB, 8, false, {1, 2, 3, 0xFA, 0xFB, 0xFC}, {}, {}}, {0xFF010203, 0xFFFAFBFC}},
      {"rgba 16", {1, 1, PIC_RGBA, 16, false, {0x1234, 0x5678, 0x9ABC, 0xDEF0}, {}, {}}, {0xDE12569A}},
      {"interlaced", {11, 9, PIC_RGB, 8, true, interlacedSamples, {}, {}}, interlacedExpect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = PicPngEncode(c.desc);
    ASSERT_FALSE(file.empty());
    int32_t bits = 0, w = 0, h = 0;
    // This must succeed before DecodePng, which sizes its buffer from the w and h read here.
    ASSERT_EQ(PNGgetInfo(file.data(), file.size(), &bits, &w, &h), 1);
    EXPECT_EQ(bits, 32);
    EXPECT_EQ(w, c.desc.width);
    EXPECT_EQ(h, c.desc.height);
    Px got;
    ASSERT_TRUE(DecodePng(file, w, h, &got));
    EXPECT_EQ(got, c.expect);
  }
}

TEST(PngReader, DamagedOrMismatchedPicturesFailLeavingNoDecodedRows) {
  PicPngDesc desc;
  desc.width = 16;
  desc.height = 8;
  desc.type = PIC_RGB;
  for (int i = 0; i < 16 * 8 * 3; ++i) desc.samples.push_back(static_cast<uint16_t>(i * 7 & 0xFF));
  const std::vector<uint8_t> good = PicPngEncode(desc);
  Px px;
  // The undamaged file has to decode first; otherwise the failures below would prove nothing about
  // the damage.
  ASSERT_TRUE(DecodePng(good, 16, 8, &px));

  // Every truncation fails: the reader never reads past the end.
  for (size_t n = 0; n < good.size(); ++n) {
    // The cut gets a vector of its own, so the removed bytes do not lie just behind it where an
    // overread would find them.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    std::vector<uint8_t> buf(16 * 8 * 4, 0);  // a new surface starts zero
    EXPECT_EQ(PNGdecode(buf.data(), 4, 64, 16, 8, cut.data(), cut.size()), 0) << n;
    EXPECT_EQ(buf, std::vector<uint8_t>(buf.size(), 0)) << n;  // no half-decoded rows remain
  }
  // A damaged data chunk, a size other than the destination's, bad arguments.
  std::vector<uint8_t> bad = good;
  // The end chunk takes 12 bytes and the data chunk's CRC the 4 before it, so the byte 20 from the
  // end still belongs to the data.
  bad[bad.size() - 20] ^= 0x5A;
  std::vector<uint8_t> buf(16 * 8 * 4);
  EXPECT_EQ(PNGdecode(buf.data(), 4, 64, 16, 8, bad.data(), bad.size()), 0);
  EXPECT_EQ(PNGdecode(buf.data(), 4, 64, 16, 7, good.data(), good.size()), 0);
  EXPECT_EQ(PNGdecode(buf.data(), 3, 64, 16, 8, good.data(), good.size()), 0);
  // A row needs 16 * 4 = 64 bytes, so a pitch of 60 would make rows overlap.
  EXPECT_EQ(PNGdecode(buf.data(), 4, 60, 16, 8, good.data(), good.size()), 0);
  EXPECT_EQ(PNGdecode(nullptr, 4, 64, 16, 8, good.data(), good.size()), 0);
  EXPECT_EQ(PNGgetInfo(nullptr, 0, nullptr, nullptr, nullptr), 0);
  // A picture wider than the largest surface is refused at the header.
  PicPngDesc wide{20000, 1, PIC_GREY, 1, false, std::vector<uint16_t>(20000, 1), {}, {}};
  const std::vector<uint8_t> wideFile = PicPngEncode(wide);
  ASSERT_FALSE(wideFile.empty());
  EXPECT_EQ(PNGgetInfo(wideFile.data(), wideFile.size(), nullptr, nullptr, nullptr), 0);
  const std::vector<uint8_t> bmp = PicBmpEncode({1, 1, 24, {}, {1, 2, 3}});
  EXPECT_EQ(PNGgetInfo(bmp.data(), bmp.size(), nullptr, nullptr, nullptr), 0);
}

TEST(BmpReader, EveryBitCountGivesExactPixelsTopDown) {
  struct Case {
    const char* what;
    PicBmpDesc desc;
    // In the 5-5-5 case a non-zero channel v becomes v * 8 + 7: 31 gives 0xFF and 16 gives 0x87,
    // while 0 stays 0. Files of 16 and 24 bits give alpha 0, but 32-bit files and palette entries
    // keep their fourth byte.
    Px expect;
  } cases[] = {
      // Three palette entries; index 5 lies beyond them and reads as 0.
      {"8 bits, short palette",
       {3, 2, 8, {0x00112233, 0x00445566, 0x80778899}, {0, 1, 2, 2, 5, 0}},
       {0x00112233, 0x00445566, 0x80778899, 0x80778899, 0x00000000, 0x00112233}},
      {"16 bits 5-5-5",
       {3, 1, 16, {}, {0x00, 0x7C, 0xE0, 0x03, 0x10, 0x42}},
       {0x00FF0000, 0x0000FF00, 0x00878787}},
      {"24 bits, odd width", {3, 2, 24, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
       {0x00030201, 0x00060504, 0x00090807, 0x000C0B0A, 0x000F0E0D, 0x00121110}},
      {"32 bits", {2, 1, 32, {}, {1, 2, 3, 4, 5, 6, 7, 8}}, {0x04030201, 0x08070605}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = PicBmpEncode(c.desc);
    BmpInfo bi;
    ASSERT_EQ(BMPgetInfo(file.data(), file.size(), &bi), 1);
    EXPECT_EQ(bi.width, c.desc.width);
    EXPECT_EQ(bi.height, c.desc.height);
    Px got;
    // A BMP of positive height stores its bottom row first, so the two-row cases fail if the
    // reader does not turn the rows over.
    ASSERT_TRUE(DecodeBmp(file, c.desc.width, c.desc.height, &got));
    EXPECT_EQ(got, c.expect);
  }
  // A 24-bit row of width 3 takes 12 bytes in the file.
  std::vector<uint8_t> f = PicBmpEncode({3, 2, 24, {}, std::vector<uint8_t>(18, 1)});
  BmpInfo bi;
  ASSERT_EQ(BMPgetInfo(f.data(), f.size(), &bi), 1);
  EXPECT_EQ(bi.stride, 12);
  // The headers take 14 + 40 = 54 bytes, and two padded rows of 12 make the other 24.
  EXPECT_EQ(f.size(), 54u + 24u);
}

TEST(BmpReader, LyingOrTruncatedHeadersAreRefused) {
  const PicBmpDesc spec8{4, 3, 8, {0x010203, 0x040506}, std::vector<uint8_t>(12, 1)};
  // Rows of 15 bytes are padded to 16, so the file has 54 + 48 = 102 bytes. Moving the pixel
  // offset by just 2, to 56, makes the rows end at 104.
  const PicBmpDesc spec24{5, 3, 24, {}, std::vector<uint8_t>(45, 7)};
  struct Case {
    const char* what;
    const PicBmpDesc* desc;
    size_t offset;
    int width;  // 2 or 4 bytes poked
    uint32_t value;
  } cases[] = {
      {"pixel offset past the end", &spec24, BMP_OFS_DATA, 4, 0x10000},
      {"pixel offset inside the headers", &spec24, BMP_OFS_DATA, 4, 20},
      {"rows reach past the end", &spec24, BMP_OFS_DATA, 4, 56},
      {"negative width", &spec24, BMP_OFS_WIDTH, 4, 0xFFFFFFFB},
      {"zero width", &spec24, BMP_OFS_WIDTH, 4, 0},
      {"too wide", &spec24, BMP_OFS_WIDTH, 4, 100000},
      {"top-down (negative) height", &spec24, BMP_OFS_HEIGHT, 4, 0xFFFFFFFD},
      {"zero height", &spec24, BMP_OFS_HEIGHT, 4, 0},
      {"too tall for the file", &spec24, BMP_OFS_HEIGHT, 4, 4},
      {"huge height", &spec24, BMP_OFS_HEIGHT, 4, 0x7FFFFFFF},
      {"bit count 4", &spec24, BMP_OFS_BITS, 2, 4},
      {"bit count 0", &spec24, BMP_OFS_BITS, 2, 0},
      {"run-length compression", &spec8, BMP_OFS_COMPRESSION, 4, 1},
      {"short information header", &spec24, BMP_OFS_HEADER_SIZE, 4, 12},
      {"information header past the end", &spec24, BMP_OFS_HEADER_SIZE, 4, 0x7FFFFFF0},
      {"8 bits without a palette", &spec8, BMP_OFS_DATA, 4, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> f = PicBmpEncode(*c.desc);
    ASSERT_EQ(BMPgetInfo(f.data(), f.size(), nullptr), 1);
    if (c.width == 2) {
      // The bit count is a 2-byte field; a 4-byte poke would also overwrite part of the
      // compression field after it.
      PicPoke16(f, c.offset, static_cast<uint16_t>(c.value));
    } else {
      PicPoke32(f, c.offset, c.value);
    }
    EXPECT_EQ(BMPgetInfo(f.data(), f.size(), nullptr), 0);
    std::vector<uint32_t> buf(64 * 64);
    // The destination keeps the true 5 x 3 size of spec24, so a changed offset or bit count there
    // must be refused for itself, not for a size mismatch.
    EXPECT_EQ(BMPdecode(reinterpret_cast<uint8_t*>(buf.data()), 32, 5 * 4, 5, 3, f.data(), f.size()), 0);
  }
  // Every truncation of a good file is refused.
  std::vector<uint8_t> f = PicBmpEncode(spec24);
  // The whole file stays in memory here, so the length passed is all that tells the reader where
  // it ends. Even the last cut, which loses one padding byte, is refused.
  for (size_t n = 0; n < f.size(); ++n) EXPECT_EQ(BMPgetInfo(f.data(), n, nullptr), 0) << n;
}
