/*
 * Runs the cell-object commands that take time or reach beyond the display fields, along with a
 * few that act on the whole screen. The timed commands share the object's waitCounter: TimedStep
 * applies the change when a wait starts, then asks for the command to be repeated until the
 * counter runs out. Register arithmetic goes through FXapplyOp, whose result of 0 tells WorkOp to
 * treat the op as a read into a variable.
 */
#include "gfx/cmd_fx.h"

#include <cstring>

#include "gfx/blit/cext.h"
#include "gfx/cmd_args.h"
#include "gfx/cmd_cobj.h"
#include "gfx/display.h"
#include "gfx/drawobj.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "script/interp.h"
#include "script/vm.h"
#include "shell/frame.h"
#include "text/text.h"

namespace {

// One step of a timed change on o: starts the wait and applies the change,
// or counts a running wait down; holds the task while time remains.
template <typename Apply>
void TimedStep(CObj* o, int32_t wait, Apply apply) {
  // With wait 3 the first call applies the change and sets the counter to 48. The next three calls
  // bring it to 32, 16 and 0, and the last of them lets the task go on. A wait of 0 applies the
  // change without holding the task.
  if (o->waitCounter < 1) {
    o->waitCounter = static_cast<int32_t>(static_cast<int64_t>(wait) * FX_FRAME_MS);
    apply();
  } else {
    o->waitCounter -= FX_FRAME_MS;
  }
  if (o->waitCounter > 0) VM.resultFlags |= VM_REPEAT | VM_YIELD;
}

void SetChanged(CObj* o, int32_t* field, int32_t v) {
  if (*field != v) {
    *field = v;
    o->changed = 1;
  }
}

// The entry CWrk and CLWrk name: a negative number is the running task's.
int32_t WorkEntry(int32_t n) { return n < 0 ? VM.curTaskIndex : n; }

// Runs op on *reg, or for an op outside the table stores *reg into
// variable number value.
void WorkOp(int32_t* reg, int32_t value, int32_t op) {
  // FXapplyOp does its work inside this test, so it has to stay the first term. A negative value
  // names no variable and stores nothing.
  if (!FXapplyOp(reg, value, op) && value >= 0) VMvarSet(value, *reg);
}

}  // namespace

int FXapplyOp(int32_t* reg, int32_t value, int32_t op) {
  // Working on unsigned copies makes add, subtract and multiply wrap around instead of
  // overflowing, which is undefined for signed numbers. The low 32 bits of a product are the same
  // either way, so ops 18 and 34 share a case.
  const uint32_t u = static_cast<uint32_t>(*reg), w = static_cast<uint32_t>(value);
  const int32_t v = *reg;
  switch (op) {
    case 0: *reg = value; break;
    case 1: *reg = static_cast<int32_t>(u | w); break;
    case 2: *reg = static_cast<int32_t>(u & ~w); break;
    case 3: *reg = static_cast<int32_t>(u & w); break;
    case 4: *reg = static_cast<int32_t>(u ^ w); break;
    case 16: *reg = static_cast<int32_t>(u + w); break;
    case 17: *reg = static_cast<int32_t>(u - w); break;
    case 18:
    case 34: *reg = static_cast<int32_t>(u * w); break;
    // INT32_MIN / -1 doesn't fit in 32 bits, so division by -1 is done as an unsigned negation.
    // Other quotients are cut toward zero: -7 / 2 gives -3.
    case 19: *reg = value == 0 ? 0 : value == -1 ? static_cast<int32_t>(0u - u) : v / value; break;
    // INT32_MIN % -1 is undefined in C++, hence the fixed 0 for -1. The sign follows the dividend:
    // -7 % 2 gives -1.
    case 20: *reg = value == 0 || value == -1 ? 0 : v % value; break;
    // Both sides count as unsigned, so -2 divided by 2 gives 2147483647.
    case 35: *reg = w == 0 ? 0 : static_cast<int32_t>(u / w); break;
    default: return 0;
  }
  return 1;
}

void cmdCSrcA(VMargs* a) {
  CObj* o = CmdObj(CmdInt(a, -1));
  const int32_t wait = CmdInt(a, 0);
  if (!o) return;
  const int32_t sx = CmdInt(a, o->srcX), sy = CmdInt(a, o->srcY);
  const int32_t sw = CmdInt(a, 0), sh = CmdInt(a, o->srcH);
  if (VMreplayGuard()) return;
  // A negative wait cancels a running one; the rectangle stays as it is and the task isn't held.
  if (wait < 0) {
    o->waitCounter = 0;
    return;
  }
  // A repeated call reads its operands again, but they reach the object only in the call that
  // starts a wait.
  TimedStep(o, wait, [&] {
    SetChanged(o, &o->srcX, sx);
    SetChanged(o, &o->srcY, sy);
    if (sw != 0) {
      SetChanged(o, &o->srcW, sw);
      SetChanged(o, &o->srcH, sh);
    }
  });
}

void cmdCSrcAC(VMargs* a) {
  CObj* o = CmdObj(CmdInt(a, -1));
  const int32_t wait = CmdInt(a, 0);
  int32_t v[6];
  for (int32_t& x : v) x = CmdInt(a, CMD_KEEP);
  if (VMreplayGuard() || !o) return;
  if (wait < 0) {
    o->waitCounter = 0;
    return;
  }
  int32_t* fields[6] = {&o->srcX, &o->srcY, &o->srcW, &o->srcH, &o->anchorX, &o->anchorY};
  TimedStep(o, wait, [&] {
    for (int i = 0; i < 6; ++i)
      if (v[i] != CMD_KEEP) SetChanged(o, fields[i], v[i]);
  });
}

void cmdCCellA(VMargs* a) {
  const int32_t n = CmdInt(a, -1), cell = CmdInt(a, 0), wait = CmdInt(a, 0);
  CObj* o = CmdObj(n);
  if (VMreplayGuard() || !o) return;
  // A negative wait counts as 0 here instead of cancelling, so with no wait running the cell is
  // applied at once.
  TimedStep(o, wait < 0 ? 0 : wait, [&] { DXGLapplyCell(n, cell, -1); });
}

void cmdCExtDraw(VMargs* a) {
  const int32_t n = CmdInt(a, -1), kind = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  CObj* o = CmdObj(n);
  // Kind -1 releases the effect of one object, or calls CExtPurge when the operand names no
  // object.
  if (kind == -1) {
    if (!o) {
      CExtPurge();
      return;
    }
    CExtFree(o->effectHandle);
    o->effectHandle = 0;
    o->effectKind = 0;
  } else {
    if (!o) return;
    const int32_t h = CExtFind(n);
    if (h == 0) return;  // every record is taken: the object draws as before
    o->effectHandle = h;
    // Stored one higher so that 0 can stand for no effect; kind 0 becomes 1.
    o->effectKind = kind + 1;
  }
  o->changed = 1;
}

void cmdCExtPrm(VMargs* a) {
  CObj* o = CmdObj(CmdInt(a, -1));
  const int32_t index = CmdInt(a, 0), value = CmdInt(a, 0), op = CmdInt(a, 0);
  if (VMreplayGuard() || !o) return;
  // Op 255 is a read: value is the number of the variable to fill, and no redraw is requested.
  if (op == 255) {
    const CExtRec* r = CExtGet(o->effectHandle);
    if (r && index >= 0 && index < CEXT_VALUES) VMvarSet(value, r->values[index]);
    return;
  }
  if (!CExtGet(o->effectHandle) || index < 0 || index >= CEXT_VALUES) return;
  CExtApply(o->effectHandle, index, value, op);
  o->changed = 1;
}

void cmdCWrk(VMargs* a) {
  const int32_t n = WorkEntry(CmdInt(a, -1));
  const int32_t reg = CmdInt(a, 0), value = CmdInt(a, 0), op = CmdInt(a, 0);
  if (VMreplayGuard() || n < 0 || n > COBJ_SYSTEM || reg < 0 || reg > 3) return;
  CObj* o = CObjGet(n);
  if (!o) return;
  WorkOp(&o->work[reg], value, op);
}

void cmdCLWrk(VMargs* a) {
  const int32_t n = WorkEntry(CmdInt(a, -1));
  const int32_t index = CmdInt(a, 0), value = CmdInt(a, 0), op = CmdInt(a, 0);
  if (VMreplayGuard() || n < 0 || n > COBJ_SYSTEM || index < 0 || index >= VM_LOCALS || !CObjGet(n)) return;
  // The array is flat with VM_LOCALS entries for each task, so the bound on index keeps the access
  // within block n.
  int32_t* reg = &TaskLocalVars[n * VM_LOCALS + index];
  WorkOp(reg, value, op);
}

void cmdCAdjMsg(VMargs* a) {
  CObj* o = CmdObj(CmdInt(a, -1));
  const int32_t x = CmdInt(a, 0), y = CmdInt(a, 0);
  if (VMreplayGuard() || !o) return;
  // While text is smoothed it is drawn at double size.
  const uint32_t f = SmoothOffSetting == 0 ? 2 : 1;
  const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
  // Scales the source origin about (x, y): srcX 30 with x 10 becomes (30 - 10) * 2 + 10 = 50 when
  // f is 2, and stays 30 when f is 1.
  o->srcX = static_cast<int32_t>((u(o->srcX) - u(x)) * f + u(x));
  o->srcY = static_cast<int32_t>((u(o->srcY) - u(y)) * f + u(y));
  o->srcW = static_cast<int32_t>(u(o->srcW) * 2);
  o->srcH = static_cast<int32_t>(u(o->srcH) * 2);
}

void cmdDispOff(VMargs*) {
  if (VMreplayGuard()) return;
  for (int n = 0; n < COBJ_SYSTEM; ++n) {
    CObj* o = CObjGet(n);
    if (!o) continue;
    o->changed = 1;
    o->shown = 0;
  }
  DXGLfillRect(1001, nullptr, 0);
}

void cmdScreenPos(VMargs* a) {
  const int32_t x = CmdInt(a, 0), y = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  ScreenOffset.dx = x;
  ScreenOffset.dy = y;
}

// Accepted for the scripts that use it; the picture is not clipped by it.
void cmdScreenClip(VMargs* a) {
  for (int i = 0; i < 4; ++i) CmdInt(a, 0);
}

uint32_t CHitPixel(int32_t n) {
  const CObj* o = n >= 0 && n < COBJ_COUNT ? CObjGet(n) : nullptr;
  if (!o) return 0;
  SurfRec* s = DXGLsurf(DXGLresolveSurf(o->source));
  const int32_t mx = INPmouseX(), my = INPmouseY();
  if (!s || mx < 0 || mx >= 800 || my < 0 || my >= 600) return 0;
  const double sx = o->scaleX, sy = o->scaleY;
  const auto tr = [](double v) { return static_cast<int64_t>(v); };
  // The anchor is the point that lands on o->x. With x 100, anchorX 10, srcW 40 and scale 2, left
  // is 100 - 20 = 80 and right is 100 + 60 = 160.
  const int64_t left = o->x - tr(o->anchorX * sx), right = o->x - tr((static_cast<double>(o->anchorX) - o->srcW) * sx);
  const int64_t top = o->y - tr(o->anchorY * sy), bottom = o->y - tr((static_cast<double>(o->anchorY) - o->srcH) * sy);
  // A scale of 0 must not get past this test, because the next step divides by it.
  if (mx < left || mx >= right || my < top || my >= bottom || sx == 0 || sy == 0) return 0;
  // Undoes the scaling: mouse column 100 with left 80 and scale 2 is 10 columns into the source
  // rectangle.
  const int64_t px = tr((mx - left) / sx) + o->srcX, py = tr((my - top) / sy) + o->srcY;
  // A source rectangle reaching past the surface reads nothing there.
  if (px < 0 || py < 0 || px >= s->width || py >= s->height) return 0;
  // From here to the unlocking call there must be no return other than the one for a failed lock.
  const uint8_t* base = DXGLlockSurf(s, 1);
  if (!base) return 0;
  uint32_t p;
  std::memcpy(&p, base + py * s->pitch + px * 4, 4);
  DXGLlockSurf(s, 0);
  // Subtracting the key turns a pixel equal to it into 0, which callers read as no hit. Without
  // the bit, a pixel whose top byte is 0 counts as transparent.
  if (o->drawMode & 0x2) return o->colourKey != SURF_NO_KEY ? p - o->colourKey : p;
  return (p >> 24) != 0 ? p : 0;
}

void cmdMChkChr(VMargs* a) {
  const int32_t var = CmdInt(a, -1), n = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  VMvarSet(var, static_cast<int32_t>(CHitPixel(n)));
}

void cmdWrite(VMargs* a) {
  const int32_t surface = CmdInt(a, -1), n = CmdInt(a, -1);
  if (VMreplayGuard() || !CmdObj(n) || !DXGLsurf(surface)) return;
  RENdrawObject(surface, n, nullptr);
}

// Holds the task until a render has completed since the last logic step.
void cmdRedrawWait(VMargs*) {
  if (VMreplayGuard()) return;
  if (!Presented) VM.resultFlags |= VM_REPEAT | VM_YIELD;
}
