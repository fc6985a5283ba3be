// Cell-object commands beyond the display words: source and cell changes
// that hold the task for a number of logic steps, the effect record of an
// object, and the work registers and task-local variables of another object.
#pragma once
#include <cstdint>

struct VMargs;

// The nominal frame interval (ms) by which the timed commands count down.
constexpr int32_t FX_FRAME_MS = 16;

// Applies op with value to *reg: 0 set, 1 or, 2 and-not, 3 and, 4 xor,
// 16 add, 17 subtract, 18/34 multiply, 19 signed and 35 unsigned divide,
// 20 signed remainder (a zero divisor gives 0). 0 for any other op, with
// *reg unchanged; 1 otherwise.
int FXapplyOp(int32_t* reg, int32_t value, int32_t op);

void cmdCSrcA(VMargs* a);
void cmdCSrcAC(VMargs* a);
void cmdCCellA(VMargs* a);
void cmdCExtDraw(VMargs* a);
void cmdCExtPrm(VMargs* a);
void cmdCWrk(VMargs* a);
void cmdCLWrk(VMargs* a);
void cmdCAdjMsg(VMargs* a);
void cmdDispOff(VMargs* a);
void cmdScreenPos(VMargs* a);
void cmdScreenClip(VMargs* a);
void cmdMChkChr(VMargs* a);
void cmdWrite(VMargs* a);
void cmdRedrawWait(VMargs* a);

// The source pixel of object n under the mouse, or 0: 0 also outside the
// drawn rectangle, off the 800 x 600 screen, and over a transparent pixel
// unless draw-mode bit 1 is set (then the colour key is subtracted).
uint32_t CHitPixel(int32_t n);
