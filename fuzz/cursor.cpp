// The cursor-file reader on arbitrary bytes: directories, bitmaps, PNG
// images and animated cursors.
#include <cstdint>
#include <string>

#include "adv/curfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CurFile file;
  std::string why;
  if (CURread(data, size, &file, &why)) {
    for (const CurImage& f : file.frames) {
      if (f.pixels.size() != static_cast<size_t>(f.width) * f.height) __builtin_trap();
    }
    for (int32_t s : file.stepFrame) {
      if (s < 0 || static_cast<size_t>(s) >= file.frames.size()) __builtin_trap();
    }
  }
  return 0;
}
