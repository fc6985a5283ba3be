// ISkipGet and ISkipSet: scripts read and change the reading-mode word.
#include "adv/pagecmd.h"
#include "gfx/cmd_args.h"
#include "input/modeword.h"
#include "script/interp.h"
#include "script/vm.h"

void cmdISkipGet(VMargs* a) {
  const int32_t var = CmdInt(a, -1);
  // A replay leaves the variables alone, and the range test keeps a bad variable number from
  // writing outside GlobalVars.
  if (VMreplayGuard() || var < 0 || var >= VM_GLOBALS) return;
  GlobalVars[var] = static_cast<int32_t>(EngineModeWord);
}

void cmdISkipSet(VMargs* a) {
  const int32_t bits = CmdInt(a, 0);
  const int32_t op = CmdInt(a, 0);
  // Both arguments are read before the replay test.
  if (VMreplayGuard()) return;
  ISkipSetBits(static_cast<uint32_t>(bits), op);
}
