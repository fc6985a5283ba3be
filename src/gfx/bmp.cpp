/*
 * Reads an uncompressed bitmap held in memory and converts it into a caller's pixel buffer.
 * BMPgetInfo checks the headers against the byte count and works out where palette and rows lie;
 * BMPdecode relies on those checks and leaves the row conversion to a converter chosen by bit
 * depth. Failures return 0 before any pixel is written.
 */
#include "gfx/bmp.h"

#include "gfx/blit/pixconv.h"
#include "gfx/surface.h"

namespace {

// Building values byte by byte works at unaligned offsets and on any host byte order.
uint32_t Rd16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
uint32_t Rd32(const uint8_t* p) { return Rd16(p) | Rd16(p + 2) << 16; }

// Bytes of one file row: rows are padded to 4 bytes.
int64_t RowStride(int64_t width, int32_t bits) { return (width * (bits / 8) + 3) / 4 * 4; }

}  // namespace

int BMPgetInfo(const uint8_t* image, size_t size, BmpInfo* info) {
  if (!image || size < BMP_HEADERS_SIZE) return 0;
  const uint32_t headerSize = Rd32(image + BMP_OFS_HEADER_SIZE);
  const int32_t width = static_cast<int32_t>(Rd32(image + BMP_OFS_WIDTH));
  const int32_t height = static_cast<int32_t>(Rd32(image + BMP_OFS_HEIGHT));
  const int32_t bits = static_cast<int32_t>(Rd16(image + BMP_OFS_BITS));
  const uint32_t compression = Rd32(image + BMP_OFS_COMPRESSION);
  const uint32_t dataOffset = Rd32(image + BMP_OFS_DATA);

  if (headerSize < 40 || headerSize > size) return 0;
  // Negative heights, which mark top-down files, are refused because BMPdecode assumes the bottom
  // row comes first.
  if (width <= 0 || height <= 0 || width > SURF_MAX_SIDE || height > SURF_MAX_SIDE) return 0;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
  // Bit-field masks of 16- and 32-bit files describe the plain layout the
  // converters read; run-length and other encodings are refused.
  if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return 0;

  const uint64_t paletteOffset = BMP_OFS_HEADER_SIZE + static_cast<uint64_t>(headerSize);
  // This order also keeps the palette room subtraction below from wrapping.
  if (dataOffset < paletteOffset) return 0;
  const int64_t stride = RowStride(width, bits);
  // Counts the padding of every row, the last included: 3 pixels of 24 bits take 9 bytes, stored
  // as 12.
  if (static_cast<uint64_t>(dataOffset) + static_cast<uint64_t>(stride) * static_cast<uint64_t>(height) > size)
    return 0;

  int32_t paletteCount = 0;
  if (bits == 8) {
    uint64_t room = (dataOffset - paletteOffset) / 4;
    uint32_t used = Rd32(image + BMP_OFS_COLOURS_USED);
    uint64_t n = room < 256 ? room : 256;
    // A count of 0 means as many as fit, and a count beyond the room is ignored: a 64-byte gap
    // holds 16 entries, so 300 gives 16 and 10 gives 10.
    if (used != 0 && used < n) n = used;
    if (n == 0) return 0;  // an 8-bit picture without a palette
    paletteCount = static_cast<int32_t>(n);
  }
  // info may be null when only the verdict matters, and is left untouched on failure.
  if (info) {
    info->width = width;
    info->height = height;
    info->bits = bits;
    info->dataOffset = dataOffset;
    info->stride = static_cast<int32_t>(stride);
    info->paletteOffset = static_cast<uint32_t>(paletteOffset);
    info->paletteCount = paletteCount;
  }
  return 1;
}

int BMPdecode(uint8_t* pixels, int32_t bitsPerPixel, int32_t pitch, int32_t width, int32_t height,
              const uint8_t* image, size_t size) {
  BmpInfo bi;
  if (!pixels || !BMPgetInfo(image, size, &bi)) return 0;
  // No scaling or cropping happens, so the caller must size the buffer from BMPgetInfo first.
  if (bi.width != width || bi.height != height) return 0;
  if (pitch < width * (bitsPerPixel / 8)) return 0;
  // The bottom row comes first in the file: start at the last row and step
  // backwards.
  const uint8_t* last = image + bi.dataOffset + static_cast<size_t>(bi.stride) * static_cast<size_t>(height - 1);
  if (bi.bits == 8) {
    PixConvPalFn conv = PIXconverterPal(bitsPerPixel);
    if (!conv) return 0;
    // Entries the file does not hold stay 0.
    uint32_t palette[256] = {};
    for (int32_t i = 0; i < bi.paletteCount; ++i) palette[i] = Rd32(image + bi.paletteOffset + 4u * i);
    // The negative stride walks up the file while pitch walks down the buffer, turning the picture
    // upright.
    conv(last, width, height, pixels, -bi.stride, pitch, palette);
    return 1;
  }
  PixConvFn conv = PIXconverter(bi.bits, bitsPerPixel);
  if (!conv) return 0;
  conv(last, width, height, pixels, -bi.stride, pitch);
  return 1;
}
