// Script commands of the global save, the save names and the slot saves.
#pragma once

struct VMargs;

void cmdIGblFlgGet(VMargs* a);
void cmdIGblFlgSet(VMargs* a);
void cmdIGblFlgMsk(VMargs* a);
void cmdIGblValGet(VMargs* a);
void cmdIGblValSet(VMargs* a);
void cmdISaveGbl(VMargs* a);
void cmdILoadGbl(VMargs* a);
void cmdIFNameSet(VMargs* a);
void cmdISave(VMargs* a);
void cmdIFileChk(VMargs* a);
void cmdILoad(VMargs* a);
void cmdILoadCall(VMargs* a);
void cmdILoadReg(VMargs* a);
void cmdIQSaveCtrl(VMargs* a);
void cmdIChgSaveReg(VMargs* a);

// The page-start hook of IQSaveCtrl 128 (the page flow calls it).
extern char SnapPageHookFile[260];
extern char SnapPageHookLabel[256];
