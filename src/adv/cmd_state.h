// The file-registry, state-list and recorded-music commands.
#pragma once

// The handlers take it by pointer only, so this declaration is enough and the full type need not
// be included.
struct VMargs;

void cmdIFileSet(VMargs* a);
void cmdIFileReset(VMargs* a);
void cmdISurfSet(VMargs* a);
void cmdISSurfSet(VMargs* a);
void cmdISurfReset(VMargs* a);
void cmdISSurfReset(VMargs* a);
void cmdIChrSet(VMargs* a);
void cmdISChrSet(VMargs* a);
void cmdIChrReset(VMargs* a);
void cmdISChrReset(VMargs* a);
void cmdIMPlay(VMargs* a);
void cmdIMStop(VMargs* a);
