// The PNG reader: pictures held in memory, decoded through libpng into
// 32-bit surface pixels (bytes blue, green, red, alpha; opaque where the
// picture has no alpha).
#pragma once
#include <cstddef>
#include <cstdint>

// 1 when the image is a PNG whose header reads; the bit count given is 32
// (what the decoder produces). Each output may be null.
int PNGgetInfo(const uint8_t* image, size_t size, int32_t* bits, int32_t* width, int32_t* height);

// Decodes the whole image into width x height pixels, row i at
// pixels + i * pitch. Fails (0) unless pixels and image are given, bytes per
// pixel is 4, the pitch holds a row, the picture has exactly that size and
// every row decodes; a picture whose data end early or that libpng reports
// damaged fails. On failure every row it may have written is zero again.
int PNGdecode(uint8_t* pixels, int32_t bytesPerPixel, int32_t pitch, int32_t width, int32_t height,
              const uint8_t* image, size_t size);
