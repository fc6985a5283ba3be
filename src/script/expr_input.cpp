// Expression functions that read the input poll of the current logic step:
// the mouse position and buttons, the action word, the box test.
#include <cstdint>

#include "input/input.h"
#include "script/args.h"
#include "script/expr_ops.h"

void fnMouseX(VMargs* a) { VMpushInt(a, INPmouseX()); }
void fnMouseY(VMargs* a) { VMpushInt(a, INPmouseY()); }
void fnMouseBL(VMargs* a) { VMpushInt(a, INPmouseButtonLeft()); }
void fnMouseBR(VMargs* a) { VMpushInt(a, INPmouseButtonRight()); }
void fnPADALL(VMargs* a) { VMpushInt(a, static_cast<int32_t>(INPpadAll())); }

// 1 when the mouse lies in the box of x, y, w, h (left and top inside,
// right and bottom outside); the sums do not wrap.
void fnAINBOX(VMargs* a) {
  int32_t x = 0, y = 0, w = 0, h = 0;
  VMgetInt(VMgetInt(VMgetInt(VMgetInt(a, &x), &y), &w), &h);
  const int64_t mx = INPmouseX(), my = INPmouseY();
  const bool in = x <= mx && mx < int64_t{x} + w && y <= my && my < int64_t{y} + h;
  VMpushInt(a, in ? 1 : 0);
}
