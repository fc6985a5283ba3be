/*
 * Builds cursor, icon and animated cursor files in memory as byte vectors; saving them is left to
 * the caller. CurEncode makes a bitmap with its mask and CurEncodePng takes a PNG from PngEncode,
 * and both pass the result to Directory, which puts the file header in front. AniEncode then wraps
 * such finished files, unchanged, as the frames of a RIFF file. Sizes come before their data in
 * these formats, so each inner block is completed in its own vector before its length is written.
 */
#include "cursorwrite.h"

#include <cstring>

namespace {

void Put16(std::vector<unsigned char>& out, uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
// Low half first, which together with Put16 gives little-endian order.
void Put32(std::vector<unsigned char>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<unsigned char>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

std::vector<unsigned char> Directory(int type, const Picture& pic, int hotX, int hotY, int bits,
                                     const std::vector<unsigned char>& image) {
  std::vector<unsigned char> out;
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(type));
  Put16(out, 1);
  // The size fields are single bytes, in which 0 stands for 256.
  out.push_back(static_cast<unsigned char>(pic.width >= 256 ? 0 : pic.width));
  out.push_back(static_cast<unsigned char>(pic.height >= 256 ? 0 : pic.height));
  out.push_back(0);
  out.push_back(0);
  // These two words depend on the type: the hot spot for a cursor, but the plane count and bit
  // depth for an icon.
  Put16(out, type == 2 ? static_cast<uint32_t>(hotX) : 1);
  Put16(out, type == 2 ? static_cast<uint32_t>(hotY) : static_cast<uint32_t>(bits));
  Put32(out, static_cast<uint32_t>(image.size()));
  // The image starts right after the 6-byte header and the single 16-byte entry: 6 + 16 = 22.
  Put32(out, 22);
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

// The threshold is about half of the largest sum, 765: a grey of 128 gives 384 and is bright, 127
// gives 381 and is not.
bool Bright(uint32_t p) { return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) >= 384; }

}  // namespace

std::vector<unsigned char> CurEncode(const Picture& pic, int bits, int hotX, int hotY) {
  const int w = pic.width, h = pic.height;
  std::vector<unsigned char> dib;
  Put32(dib, 40);
  Put32(dib, static_cast<uint32_t>(w));
  // The height covers the colour rows and the mask rows together, so a 32-row picture states 64.
  Put32(dib, static_cast<uint32_t>(h * 2));
  Put16(dib, 1);
  Put16(dib, static_cast<uint32_t>(bits));
  Put32(dib, 0);
  for (int i = 0; i < 5; ++i) Put32(dib, 0);
  // Only the 1-bit form has a palette: index 0 black, index 1 white, matching the bits set through
  // Bright.
  if (bits == 1) {
    Put32(dib, 0x000000);
    Put32(dib, 0xFFFFFF);
  }
  // Rows are padded to 4 bytes: 5 pixels of 24 bits take 120 bits, (120 + 31) / 32 = 4 words, so
  // 16 bytes.
  const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {
    std::vector<unsigned char> row(stride, 0);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pic.at(x, y);
      if (bits == 32) {
        row[x * 4] = p & 0xFF, row[x * 4 + 1] = p >> 8 & 0xFF, row[x * 4 + 2] = p >> 16 & 0xFF, row[x * 4 + 3] = p >> 24;
      } else if (bits == 24) {
        row[x * 3] = p & 0xFF, row[x * 3 + 1] = p >> 8 & 0xFF, row[x * 3 + 2] = p >> 16 & 0xFF;
      } else if (Bright(p)) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      }
    }
    dib.insert(dib.end(), row.begin(), row.end());
  }
  const size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {
    std::vector<unsigned char> row(maskStride, 0);
    for (int x = 0; x < w; ++x) {
      // A set mask bit lets the screen show through. The mask is written at every depth, including
      // 32 bits.
      if ((pic.at(x, y) >> 24) < 128) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
    dib.insert(dib.end(), row.begin(), row.end());
  }
  return Directory(2, pic, hotX, hotY, bits, dib);
}

std::vector<unsigned char> CurEncodePng(const Picture& pic, int type, int hotX, int hotY) {
  return Directory(type, pic, hotX, hotY, 32, PngEncode(pic, true));
}

std::vector<unsigned char> AniEncode(const std::vector<std::vector<unsigned char>>& frames,
                                     const std::vector<uint32_t>& rates, const std::vector<uint32_t>& sequence,
                                     uint32_t defaultRate) {
  // With a sequence, steps can differ from frames: three frames played 0, 1, 2, 1 make four steps.
  const uint32_t steps = static_cast<uint32_t>(!sequence.empty() ? sequence.size() : frames.size());
  std::vector<unsigned char> body;
  PutTag(body, "ACON");
  PutTag(body, "anih");
  Put32(body, 36);
  Put32(body, 36);
  Put32(body, static_cast<uint32_t>(frames.size()));
  Put32(body, steps);
  for (int i = 0; i < 4; ++i) Put32(body, 0);  // width, height, bit count, planes
  Put32(body, defaultRate);
  // Bit 0 says that the frames are icon or cursor files, bit 1 that a "seq " chunk is present.
  Put32(body, 1u | (sequence.empty() ? 0u : 2u));
  if (!rates.empty()) {
    PutTag(body, "rate");
    Put32(body, static_cast<uint32_t>(rates.size() * 4));
    for (uint32_t r : rates) Put32(body, r);
  }
  if (!sequence.empty()) {
    PutTag(body, "seq ");
    Put32(body, static_cast<uint32_t>(sequence.size() * 4));
    for (uint32_t s : sequence) Put32(body, s);
  }
  std::vector<unsigned char> list;
  PutTag(list, "fram");
  for (const auto& f : frames) {
    PutTag(list, "icon");
    Put32(list, static_cast<uint32_t>(f.size()));
    list.insert(list.end(), f.begin(), f.end());
    // RIFF chunks start at even offsets. The pad byte is not part of the chunk's own length but
    // does count in the LIST size.
    if (f.size() & 1) list.push_back(0);
  }
  PutTag(body, "LIST");
  Put32(body, static_cast<uint32_t>(list.size()));
  body.insert(body.end(), list.begin(), list.end());
  std::vector<unsigned char> out;
  PutTag(out, "RIFF");
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
