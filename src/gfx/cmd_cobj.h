// The cell-object commands: create and erase cell objects and write their
// display words (shown, position and order, surfaces, source rectangle and
// cells, scale, tone, alpha, colour key, overlay links), copy one object's
// words to another or into variables. A command that sets `changed` makes
// the renderer draw the object again in the next frame.
#pragma once
#include <cstdint>

struct VMargs;

// Operand value that leaves its field as it is (CSrcC).
constexpr int32_t CMD_KEEP = static_cast<int32_t>(0x80000000u);

// Shows or hides every object selected by mode (0: groupBits AND mask, 1:
// redrawMask AND mask, other: all): show > 0 shows, 0 hides, < 0 brings back
// the state last pushed; push saves the current state first (up to three).
void CShowGroupApply(int32_t mode, uint32_t mask, int32_t show, int32_t push);

void cmdCMake(VMargs* a);
void cmdCMakeZ(VMargs* a);
void cmdCErase(VMargs* a);
void cmdCCopy(VMargs* a);
void cmdCCopyReg(VMargs* a);
void cmdCShow(VMargs* a);
void cmdCShowGroup(VMargs* a);
void cmdCUpdate(VMargs* a);
void cmdCRedraw(VMargs* a);
void cmdCDrawMode(VMargs* a);
void cmdChangeZ(VMargs* a);
void cmdCPos(VMargs* a);
void cmdCPosZ(VMargs* a);
void cmdCPosM(VMargs* a);
void cmdCMove(VMargs* a);
void cmdCDrawSurf(VMargs* a);
void cmdCGroup(VMargs* a);
void cmdCSurf(VMargs* a);
void cmdCSrc(VMargs* a);
void cmdCSrcC(VMargs* a);
void cmdCCell(VMargs* a);
void cmdCOvl(VMargs* a);
void cmdCReduct(VMargs* a);
void cmdCReductXY(VMargs* a);
void cmdCTone(VMargs* a);
void cmdCToneC(VMargs* a);
void cmdCAlpha(VMargs* a);
void cmdCAlphaM(VMargs* a);
void cmdCCKey(VMargs* a);
