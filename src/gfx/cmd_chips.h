// The chip commands.
#pragma once

// A forward declaration is enough, as the handlers take pointers.
struct VMargs;

void cmdChipMode(VMargs* a);
void cmdChipAlloc(VMargs* a);
void cmdChipPrm(VMargs* a);
void cmdChipDel(VMargs* a);
void cmdChipUpdate(VMargs* a);
