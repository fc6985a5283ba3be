// The PNG reader on arbitrary bytes: the header, then a decode into a
// surface of the size it claims (bounded, so one input stays quick).
#include <cstdint>
#include <vector>

#include "gfx/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t bits = 0, width = 0, height = 0;
  if (!PNGgetInfo(data, size, &bits, &width, &height)) return 0;
  if (width <= 0 || height <= 0 || int64_t(width) * height > (1 << 20)) return 0;
  const int32_t pitch = width * 4 + 4;
  std::vector<uint8_t> pixels(size_t(pitch) * height);
  PNGdecode(pixels.data(), 4, pitch, width, height, data, size);
  // A surface of another size is refused.
  PNGdecode(pixels.data(), 4, pitch, width - 1, height, data, size);
  return 0;
}
