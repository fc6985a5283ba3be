// The BMP reader on arbitrary bytes: the header, then a decode into
// surfaces of 16, 24 and 32 bits of the size it claims.
#include <cstdint>
#include <vector>

#include "gfx/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BmpInfo info{};
  if (!BMPgetInfo(data, size, &info)) return 0;
  if (int64_t(info.width) * info.height > (1 << 20)) return 0;
  for (int32_t bits : {16, 24, 32}) {
    const int32_t pitch = info.width * (bits / 8) + 3;
    std::vector<uint8_t> pixels(size_t(pitch) * info.height);
    BMPdecode(pixels.data(), bits, pitch, info.width, info.height, data, size);
  }
  return 0;
}
