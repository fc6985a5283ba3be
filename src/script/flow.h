// Flow-control commands.
#pragma once

struct VMargs;

// Jump(label): continue at a label of the running script.
void cmdJump(VMargs* a);
// Wait(n): let n logic steps pass; continue in step n + 1.
void cmdWait(VMargs* a);
