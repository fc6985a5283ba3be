// The BMP reader: uncompressed bottom-up pictures of 8 (with a palette), 16
// (5-5-5), 24 and 32 bits, converted into surface rows through the pixel row
// converters. Every field of the header is checked against the file before
// anything is read.
#pragma once
#include <cstddef>
#include <cstdint>

struct BmpInfo {
  int32_t width;
  int32_t height;
  int32_t bits;          // 8, 16, 24 or 32
  uint32_t dataOffset;   // first byte of the bottom row
  int32_t stride;        // bytes from one file row to the next
  uint32_t paletteOffset;
  int32_t paletteCount;  // entries of 4 bytes held by the file (8 bits only)
};

// Field offsets of the file and information headers.
constexpr uint32_t BMP_OFS_DATA = 10;
constexpr uint32_t BMP_OFS_HEADER_SIZE = 14;
constexpr uint32_t BMP_OFS_WIDTH = 18;
constexpr uint32_t BMP_OFS_HEIGHT = 22;
constexpr uint32_t BMP_OFS_BITS = 28;
constexpr uint32_t BMP_OFS_COMPRESSION = 30;
constexpr uint32_t BMP_OFS_COLOURS_USED = 46;
constexpr uint32_t BMP_HEADERS_SIZE = 54;  // file header and a 40-byte information header

// 1 when the image is a BMP this reader takes: positive width and height up
// to the largest surface side, a bit count of 8, 16, 24 or 32, no
// compression, an information header of at least 40 bytes, a palette (8
// bits) of at least one entry between the headers and the pixels, and every
// row inside the file. info may be null.
int BMPgetInfo(const uint8_t* image, size_t size, BmpInfo* info);

// Converts the picture into a width x height surface of the given bit count
// (16, 24 or 32), rows top-down at pixels + i * pitch; 0 when the image
// fails BMPgetInfo, its size differs or no converter serves the pair.
int BMPdecode(uint8_t* pixels, int32_t bitsPerPixel, int32_t pitch, int32_t width, int32_t height,
              const uint8_t* image, size_t size);
