// Writers of pictures and sounds in the formats the engine reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A picture of 32-bit pixels 0xAARRGGBB, rows top-down.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  Picture() = default;
  Picture(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// PNG, RGBA 8-bit when alpha is true, else RGB 8-bit.
std::vector<unsigned char> PngEncode(const Picture& pic, bool alpha);
// BMP, bottom-up, 24 or 32 bits per pixel.
std::vector<unsigned char> BmpEncode(const Picture& pic, int bitsPerPixel);
// WAV, 16-bit PCM.
std::vector<unsigned char> WavEncode(const std::vector<int16_t>& samples, int channels, int rate);

// Writes bytes to a file, creating its folder; false on failure.
bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);
