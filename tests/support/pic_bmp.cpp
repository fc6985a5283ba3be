/*
 * Lays out an uncompressed BMP in one zero-filled buffer, then pokes in the header fields, palette
 * and rows. The pokes are shared with tests that falsify headers afterwards; they check no bounds,
 * so the offset must leave room for the whole value.
 */
#include "support/pic_bmp.h"

void PicPoke16(std::vector<uint8_t>& b, size_t o, uint16_t v) {
  b[o] = static_cast<uint8_t>(v);
  b[o + 1] = static_cast<uint8_t>(v >> 8);
}

void PicPoke32(std::vector<uint8_t>& b, size_t o, uint32_t v) {
  PicPoke16(b, o, static_cast<uint16_t>(v));
  PicPoke16(b, o + 2, static_cast<uint16_t>(v >> 16));
}

std::vector<uint8_t> PicBmpEncode(const PicBmpDesc& s) {
  const size_t rowBytes = static_cast<size_t>(s.width) * (s.bits / 8);
  // Rounds up to a multiple of 4: 3 pixels at 24 bits are 9 bytes, stored in 12. The zero fill
  // supplies the padding.
  const size_t stride = (rowBytes + 3) / 4 * 4;
  const size_t paletteBytes = s.palette.size() * 4;
  const size_t dataOffset = 54 + paletteBytes;
  std::vector<uint8_t> b(dataOffset + stride * s.height, 0);
  b[0] = 'B';
  b[1] = 'M';
  PicPoke32(b, 2, static_cast<uint32_t>(b.size()));
  PicPoke32(b, 10, static_cast<uint32_t>(dataOffset));
  PicPoke32(b, 14, 40);
  PicPoke32(b, 18, static_cast<uint32_t>(s.width));
  PicPoke32(b, 22, static_cast<uint32_t>(s.height));
  PicPoke16(b, 26, 1);
  PicPoke16(b, 28, static_cast<uint16_t>(s.bits));
  PicPoke32(b, 34, static_cast<uint32_t>(stride * s.height));
  PicPoke32(b, 46, static_cast<uint32_t>(s.palette.size()));
  for (size_t i = 0; i < s.palette.size(); ++i) PicPoke32(b, 54 + 4 * i, s.palette[i]);
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* src = s.rows.data() + static_cast<size_t>(y) * rowBytes;
    // The first source row goes to the last place in the file, because a positive height means
    // bottom-up rows.
    uint8_t* dst = b.data() + dataOffset + static_cast<size_t>(s.height - 1 - y) * stride;
    for (size_t i = 0; i < rowBytes; ++i) dst[i] = src[i];
  }
  return b;
}
