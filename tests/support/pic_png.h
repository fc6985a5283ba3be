// PNG fixtures of every colour type and depth, written through libpng.
#pragma once
#include <cstdint>
#include <vector>

// Colour types, as PNG numbers them.
enum PicPngType { PIC_GREY = 0, PIC_RGB = 2, PIC_PALETTE = 3, PIC_GREY_ALPHA = 4, PIC_RGBA = 6 };

struct PicPngDesc {
  int width = 0;
  int height = 0;
  int type = PIC_RGB;
  int depth = 8;
  bool interlaced = false;
  // One value per channel per pixel, rows top-down, channels in PNG order
  // (grey; grey, alpha; red, green, blue; red, green, blue, alpha; index).
  std::vector<uint16_t> samples;
  std::vector<uint32_t> palette;       // 0xRRGGBB
  std::vector<uint8_t> paletteAlpha;   // transparency of the first entries
};

std::vector<uint8_t> PicPngEncode(const PicPngDesc& desc);
