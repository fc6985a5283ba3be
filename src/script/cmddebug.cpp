#include "script/cmddebug.h"

#include "common/debuglog.h"
#include "script/args.h"
#include "script/cmdtable.h"
#include "script/debugt.h"
#include "script/interp.h"

void cmdDebugT(VMargs* a) {
  int32_t var = -1;
  VMgetInt(a, &var);
  DebugTstart();
  if (VMreplayGuard()) return;
  if (var < 0 || var >= VM_GLOBALS) return;
  GlobalVars[var] = DebugTelapsedMs();
}

void cmdDebugLogNop(VMargs*) { DebugLogNop(); }

void cmdPending(VMargs* a) {
  // The operands were taken off the stack before the call; skip past them.
  while (a->next < a->count) VMgetCell(a, nullptr);
}
