// The record-table text loader on arbitrary text: the first byte picks the
// column format and the shape, the rest is the table text.
#include <cstddef>
#include <cstdint>

#include "gfx/blit/workbuf.h"
#include "sim/dbtable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kFormats[] = {"%d", "%d,%f", "%d %8s %f", "%3s%D%F", "%d%d%d%d", "x%%q%2"};
  const char* format = kFormats[data[0] % 6];
  int32_t sizes[3] = {1 + (data[0] >> 4) % 3, 2, 0};
  const int32_t n = 1 + (data[0] >> 6) % 3;
  if (DBbuildFromText(0, reinterpret_cast<const char*>(data + 1), size - 1, 1, format, n, sizes)) {
    DBHead h;
    if (DBhead(0, &h)) {
      const int32_t at[3] = {0, 0, 0};
      DBelementAt(0, at);
    }
  }
  WBUFfree(0);
  return 0;
}
