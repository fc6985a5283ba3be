// Unscrambling arbitrary bytes: a refused buffer must be left as it was,
// and whatever is scrambled must unscramble to itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fs/scramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int started = (FSscrambleStartup(), 1);
  (void)started;
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> buf(data, data + size);
  uint32_t n = static_cast<uint32_t>(size);
  if (!FSunscramble(buf.data(), &n)) {
    if (n != size || (size && std::memcmp(buf.data(), data, size) != 0)) std::abort();
  } else if (n > size) {
    std::abort();
  }

  std::vector<uint8_t> scr(data, data + size);
  uint32_t m = static_cast<uint32_t>(size);
  scr.resize(FSscrambledSize(m));
  if (!FSscramble(scr.data(), static_cast<uint32_t>(scr.size()), &m)) std::abort();
  if (!FSunscramble(scr.data(), &m) || m != size) std::abort();
  if (size && std::memcmp(scr.data(), data, size) != 0) std::abort();
  return 0;
}
