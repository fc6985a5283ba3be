#include "common/pending.h"

#include <cstring>

namespace {
#define VLMR_PENDING_NAME(name, module) name,
// The last entry closes the list, which may be empty.
const char* const kPending[] = {VLMR_PENDING_PIECES(VLMR_PENDING_NAME) nullptr};
#undef VLMR_PENDING_NAME
}  // namespace

int PendingIsListed(const char* name) {
  for (const char* p : kPending) {
    if (p && std::strcmp(p, name) == 0) return 1;
  }
  return 0;
}

int PendingCount() { return static_cast<int>(sizeof kPending / sizeof kPending[0]) - 1; }
