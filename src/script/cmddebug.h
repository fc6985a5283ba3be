// The stopwatch command. (The handler shared by the ignored rows,
// cmdDebugLogNop, and the placeholder cmdPending are in cmdtable.h.)
#pragma once

struct VMargs;

// DebugT(var): GlobalVars[var] := milliseconds since the previous DebugT.
void cmdDebugT(VMargs* a);
