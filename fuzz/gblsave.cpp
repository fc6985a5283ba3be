// The global save's checks over arbitrary file bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "adv/gblsave.h"
#include "fs/scramble.h"

// Passes the input with a fixed eight-byte magic and ignores the result, so refusal is a normal
// outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The comma expression runs the startup once, before the first apply.
  static bool started = (FSscrambleStartup(), true);
  (void)started;
  static const uint8_t magic[8] = {'V', 'L', 'M', 'R', 'G', '1', '0', '0'};
  std::string why;
  GlobalSaveApply(data, size, magic, &why);
  return 0;
}
