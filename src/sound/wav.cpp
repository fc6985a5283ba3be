#include "sound/wav.h"

#include <algorithm>
#include <cstring>

namespace {
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The first chunk with the id at or after `from`; its header offset, or -1.
// A chunk whose size runs past the image ends the walk.
int64_t FindChunk(const uint8_t* image, uint32_t size, uint64_t from, const char* id) {
  for (uint64_t at = from; at + 8 <= size;) {
    const uint64_t chunk = U32(image + at + 4);
    if (at + 8 + chunk > size) return -1;
    if (std::memcmp(image + at, id, 4) == 0) return static_cast<int64_t>(at);
    at += 8 + chunk;
  }
  return -1;
}
}  // namespace

int WavParse(const uint8_t* image, uint32_t size, WavInfo* out) {
  if (!image || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return 0;
  const int64_t fmt = FindChunk(image, size, 12, "fmt ");
  if (fmt < 0 || U32(image + fmt + 4) < 16) return 0;
  const uint64_t fmtEnd = static_cast<uint64_t>(fmt) + 8 + U32(image + fmt + 4);
  const int64_t data = FindChunk(image, size, fmtEnd, "data");
  if (data < 0) return 0;
  WavInfo info;
  std::memset(&info, 0, sizeof info);
  const uint8_t* contents = image + fmt + 8;
  // The extension size word may be anything (even the next chunk's id):
  // the copy is capped at 40 bytes and reads zeros past the image.
  const uint64_t avail = size - static_cast<uint64_t>(fmt + 8);
  const uint32_t ext = avail >= 18 ? U16(contents + 16) : 0;
  const uint64_t want = 18 + std::min<uint32_t>(ext, 22);
  std::memcpy(info.format, contents, static_cast<size_t>(std::min(want, avail)));
  if (U16(info.format + 12) == 0) return 0;
  info.dataOffset = static_cast<uint32_t>(data + 8);
  info.dataSize = U32(image + data + 4);
  *out = info;
  return 1;
}
