// Operand helpers shared by the display, surface and cell-object commands.
#pragma once
#include <cstdint>

#include "script/args.h"
#include "script/cobj.h"

// The next operand as an integer; `def` when the script left it out.
inline int32_t CmdInt(VMargs* a, int32_t def) {
  VMgetInt(a, &def);
  return def;
}

// The display object 0..1499 of a number, or null (the system task's entry
// is not a display object).
inline CObj* CmdObj(int32_t n) { return n >= 0 && n < COBJ_SYSTEM ? CObjGet(n) : nullptr; }
