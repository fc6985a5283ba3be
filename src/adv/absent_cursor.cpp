// Cursor files are not read yet (see common/pending.h): the name is kept and
// the system cursor stays.
#include <cstring>

#include "adv/adv.h"

namespace {
char gCursorName[260];
}

void CursorLoad(const char* name) {
  if (!name) name = "";
  std::strncpy(gCursorName, name, sizeof gCursorName - 1);
  gCursorName[sizeof gCursorName - 1] = 0;
}
const char* CursorName() { return gCursorName; }
void CursorApply(int) {}
int CursorSetPos(int, int) { return 1; }
