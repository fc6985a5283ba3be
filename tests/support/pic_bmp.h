// BMP fixtures built byte by byte: a 14-byte file header, a 40-byte
// information header, the palette and the rows bottom-up, each padded to
// 4 bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct PicBmpDesc {
  int width = 0;
  int height = 0;
  int bits = 24;                  // 8, 16, 24 or 32
  std::vector<uint32_t> palette;  // 4-byte entries (blue, green, red, 0), 8 bits only
  std::vector<uint8_t> rows;      // pixel bytes, rows top-down, unpadded
};

std::vector<uint8_t> PicBmpEncode(const PicBmpDesc& desc);

// Little-endian pokes for lying headers.
void PicPoke16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void PicPoke32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
