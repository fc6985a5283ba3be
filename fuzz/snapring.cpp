// The ring file's checks over arbitrary file bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/snapring.h"
#include "fs/scramble.h"

// Gives SnapFileCheck a fresh copy of each input, with scrambling started once beforehand, and
// ignores the result: the check only has to survive.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = (FSscrambleStartup(), true);
  (void)started;
  static const uint8_t magic[8] = {};
  std::vector<uint8_t> bytes(data, data + size);
  std::string why;
  SnapFileCheck(&bytes, magic, &why);
  return 0;
}
