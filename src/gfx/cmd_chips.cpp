/*
 * Script handlers for the chip table. Each one reads its operands in order through CmdInt, gives
 * up if VMreplayGuard() returns true, and then passes the values to the chip code or stores them.
 * The reads come before the guard, so the operands are consumed either way.
 */
#include "gfx/cmd_chips.h"

#include "gfx/chips.h"
#include "gfx/cmd_args.h"
#include "gfx/cmd_fx.h"
#include "script/interp.h"
#include "script/vm.h"

void cmdChipMode(VMargs* a) {
  const int32_t mode = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  ChipTable.chipMode = mode;
}

void cmdChipAlloc(VMargs* a) {
  const int32_t var = CmdInt(a, -1), preset = CmdInt(a, -1);
  const int32_t first = CmdInt(a, 0), step = CmdInt(a, 1), end = CmdInt(a, 0);
  const int32_t surface = CmdInt(a, 0), scale = CmdInt(a, 65536);
  if (VMreplayGuard()) return;
  VMvarSet(var, CHIPmakePreset(preset, first, step, end, surface, scale));
}

void cmdChipPrm(VMargs* a) {
  const int32_t n = CmdInt(a, 0), word = CmdInt(a, -1), value = CmdInt(a, 0), op = CmdInt(a, 255);
  if (VMreplayGuard()) return;
  ChipRec* r = CHIPget(n);
  if (!r || word < 0 || word >= CHIP_WORDS) return;
  // A zero divisor leaves the word as it is.
  if (value == 0 && (op == 19 || op == 20 || op == 35)) return;
  int32_t w = CHIPword(r, word);
  // For an op that FXapplyOp doesn't know, such as the default 255, value is a variable number
  // that receives the word.
  if (FXapplyOp(&w, value, op)) {
    CHIPsetWord(r, word, w);
  } else {
    VMvarSet(value, w);
  }
}

void cmdChipDel(VMargs* a) {
  const int32_t n = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  CHIPfree(n);
}

void cmdChipUpdate(VMargs* a) {
  const int32_t count = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  for (int32_t i = 0; i < count; ++i) CHIPupdateAll();
}
