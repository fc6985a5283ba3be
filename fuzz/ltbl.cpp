// The line-table text reader on arbitrary bytes: every row it yields has
// eight values, and the reader never reads past the text it is given.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  // An exact copy, so reads past the end are caught.
  std::vector<char> text(data, data + size);
  const std::vector<int32_t> rows = LTblParse(text.data(), static_cast<uint32_t>(text.size()));
  if (rows.size() % LTBL_COLUMNS != 0) std::abort();
  return 0;
}
