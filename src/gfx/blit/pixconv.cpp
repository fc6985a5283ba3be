/*
 * Converts rectangles of pixels between palette, 5-5-5, 24-bit and 32-bit layouts. Most converters
 * hand a small per-pixel lambda to the shared Walk, which steps through both buffers, while the
 * 24-bit and 32-bit same-depth copies move whole rows. Colours that change layout meet in a 32-bit
 * value with blue in the low byte. PIXconverter and PIXconverterPal pick the function for a depth
 * pair and give null for one they do not support, so their result needs a test before the call.
 * Nothing is kept between calls, and both buffers must cover height rows of width pixels.
 */
#include "gfx/blit/pixconv.h"

#include <cstring>

namespace {

// 5-bit channel to 8 bits: 0 stays 0, 31 becomes 255.
inline uint32_t Expand5(uint32_t c) { return c ? (c << 3) + 7 : 0; }

// Built byte by byte, low byte first, so p may be an odd address.
inline uint32_t Rd16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
inline uint32_t Rd32(const uint8_t* p) {
  // The memcpy lets p have any alignment; the bytes are taken in the machine's own order.
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Wr16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// Bits 24 to 31 are dropped and exactly three bytes are touched, so the last pixel of a row does
// not spill past it.
inline void Wr24(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
}
inline void Wr32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Pixel value 0xAARRGGBB of a 5-5-5 word (alpha 0).
inline uint32_t From555(uint32_t w) {
  // Bit 15 is ignored. For example 0x7C1F has red 31, green 0 and blue 31 and gives 0x00FF00FF.
  return Expand5(w & 31) | Expand5((w >> 5) & 31) << 8 | Expand5((w >> 10) & 31) << 16;
}
// 5-5-5 word of a pixel value (its alpha dropped).
inline uint32_t To555(uint32_t v) {
  const uint32_t b = v & 0xFF, g = (v >> 8) & 0xFF, r = (v >> 16) & 0xFF;
  // The low three bits of each channel are cut, not rounded: 0x00FF8040 gives 0x7E08. A channel
  // widened by Expand5 comes back unchanged, since (c * 8 + 7) >> 3 is c.
  return (b >> 3) | ((g & 0xF8) << 2) | ((r & 0xF8) << 7);
}

// Walks the rows and pixels; Px converts one pixel from s to d.
template <int SB, int DB, typename Px>
void Walk(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep, int32_t dstStep,
          Px px) {
  // A width or height of 0 or less converts nothing.
  for (int32_t y = 0; y < height; ++y) {
    // The pixel pointers restart from the row pointers, so the steps count from row start to row
    // start and any padding is left untouched.
    const uint8_t* s = src;
    uint8_t* d = dst;
    for (int32_t x = 0; x < width; ++x, s += SB, d += DB) px(s, d);
    src += srcStep;
    dst += dstStep;
  }
}

}  // namespace

void PIXconvert8to16(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                     int32_t dstStep, const uint32_t* palette) {
  Walk<1, 2>(src, width, height, dst, srcStep, dstStep, [palette](const uint8_t* s, uint8_t* d) {
    const uint32_t e = palette[*s];
    // Moves the top five bits of red, green and blue straight to bits 10, 5 and 0, the same word
    // To555 would give for the entry.
    Wr16(d, ((e & 0xF80000) >> 9) | ((e & 0xF800) >> 6) | ((e & 0xF8) >> 3));
  });
}

void PIXconvert8to24(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                     int32_t dstStep, const uint32_t* palette) {
  Walk<1, 3>(src, width, height, dst, srcStep, dstStep,
             [palette](const uint8_t* s, uint8_t* d) { Wr24(d, palette[*s]); });
}

void PIXconvert8to32(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                     int32_t dstStep, const uint32_t* palette) {
  // The whole palette entry is stored, so its top byte becomes the top byte of the pixel.
  Walk<1, 4>(src, width, height, dst, srcStep, dstStep,
             [palette](const uint8_t* s, uint8_t* d) { Wr32(d, palette[*s]); });
}

void PIXconvert16to16(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep) {
  // The word is copied as it is, bit 15 included, unlike the routes through From555.
  Walk<2, 2>(src, width, height, dst, srcStep, dstStep, [](const uint8_t* s, uint8_t* d) { Wr16(d, Rd16(s)); });
}

void PIXconvert16to24(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep) {
  Walk<2, 3>(src, width, height, dst, srcStep, dstStep,
             [](const uint8_t* s, uint8_t* d) { Wr24(d, From555(Rd16(s))); });
}

void PIXconvert16to32(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep) {
  // The top byte of each output pixel is 0, because From555 leaves it so.
  Walk<2, 4>(src, width, height, dst, srcStep, dstStep,
             [](const uint8_t* s, uint8_t* d) { Wr32(d, From555(Rd16(s))); });
}

void PIXconvert24to16(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep) {
  Walk<3, 2>(src, width, height, dst, srcStep, dstStep, [](const uint8_t* s, uint8_t* d) {
    // The first byte of the triple is blue, matching the order Wr24 writes.
    Wr16(d, To555(static_cast<uint32_t>(s[0]) | s[1] << 8 | s[2] << 16));
  });
}

void PIXconvert24to24(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep) {
  for (int32_t y = 0; y < height; ++y, src += srcStep, dst += dstStep) {
    // Width must not be negative here, as it becomes an unsigned byte count. The memmove permits
    // source and destination to overlap within a row.
    std::memmove(dst, src, static_cast<size_t>(width) * 3);
  }
}

void PIXconvert24to32(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep) {
  Walk<3, 4>(src, width, height, dst, srcStep, dstStep, [](const uint8_t* s, uint8_t* d) {
    // No alpha exists in the source, so the top byte is written as 0.
    Wr32(d, static_cast<uint32_t>(s[0]) | s[1] << 8 | s[2] << 16);
  });
}

void PIXconvert32to16(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep) {
  Walk<4, 2>(src, width, height, dst, srcStep, dstStep, [](const uint8_t* s, uint8_t* d) { Wr16(d, To555(Rd32(s))); });
}

void PIXconvert32to24(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep) {
  Walk<4, 3>(src, width, height, dst, srcStep, dstStep, [](const uint8_t* s, uint8_t* d) { Wr24(d, Rd32(s)); });
}

void PIXconvert32to32(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep) {
  // Rows are copied whole, so the top byte of each pixel survives, which the narrower targets
  // drop.
  for (int32_t y = 0; y < height; ++y, src += srcStep, dst += dstStep) {
    std::memmove(dst, src, static_cast<size_t>(width) * 4);
  }
}

PixConvFn PIXconverter(int32_t srcBits, int32_t dstBits) {
  struct Row {
    int32_t src, dst;
    PixConvFn fn;
  };
  // Each depth pair appears once, so the order of the rows does not affect the search.
  static const Row kTable[] = {
      {16, 16, PIXconvert16to16}, {16, 24, PIXconvert16to24}, {16, 32, PIXconvert16to32},
      {24, 16, PIXconvert24to16}, {24, 24, PIXconvert24to24}, {24, 32, PIXconvert24to32},
      {32, 16, PIXconvert32to16}, {32, 24, PIXconvert32to24}, {32, 32, PIXconvert32to32},
  };
  for (const Row& r : kTable) {
    if (r.src == srcBits && r.dst == dstBits) return r.fn;
  }
  return nullptr;
}

PixConvPalFn PIXconverterPal(int32_t dstBits) {
  switch (dstBits) {
    case 16: return PIXconvert8to16;
    case 24: return PIXconvert8to24;
    case 32: return PIXconvert8to32;
    default: return nullptr;
  }
}
