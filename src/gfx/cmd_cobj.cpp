/*
 * Carries out script commands on cell objects: a handler reads its operands in order, finds the
 * object and writes the fields of its record directly. Several handlers look the object up before
 * reading the remaining operands, because its present values serve as their defaults. Redrawing is
 * requested through `changed`, either by SetChanged when a value differs, by MarkIfShown for a
 * shown object, or by a plain store. Commands that can erase the running task's own object finish
 * with EndIfOwn.
 */
#include "gfx/cmd_cobj.h"

#include <cstring>

#include "gfx/cmd_args.h"
#include "gfx/render.h"
#include "gfx/surface.h"
#include "script/interp.h"
#include "script/vm.h"

namespace {

// The object a command names, read as its first operand; the remaining
// operands are still to be read by the caller.
CObj* ReadObj(VMargs* a) { return CmdObj(CmdInt(a, -1)); }

// Compares no values, so a caller that wants to skip an unchanged write has to test for that
// first, as cmdCPos does.
void MarkIfShown(CObj* o) {
  if (o->shown > 0) o->changed = 1;
}

// Sets a field and marks the object changed when the value differs.
template <typename T>
void SetChanged(CObj* o, T* field, T v) {
  if (*field != v) {
    *field = v;
    o->changed = 1;
  }
}

// Adds as unsigned because signed overflow is undefined in C++; 2147483647 + 1 gives -2147483648.
int32_t Wrap(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A ratio num / den as the position commands store it; false without one.
bool Ratio(int32_t num, int32_t den, float* out) {
  // A zero numerator counts as no ratio here, unlike in Scale. *out is then left alone, so a
  // caller can pass in the current ratio and ignore the result.
  if (num == 0 || den == 0) return false;
  *out = static_cast<float>(static_cast<double>(num) / den);
  return true;
}

// Scale = num / den; nothing for a denominator of 0.
bool Scale(int32_t num, int32_t den, float* out) {
  // A zero numerator is accepted and gives a scale of 0; 32768 / 65536 gives 0.5.
  if (den == 0) return false;
  *out = static_cast<float>(static_cast<double>(num) / den);
  return true;
}

// The scale word as the scale commands read it back: × 65536, truncated.
int32_t ScaleFixed(float s) { return VMfloatToInt(static_cast<float>(static_cast<double>(s) * 65536.0)); }

// The running task is object n's own: erasing it ends the task at once.
void EndIfOwn(bool freedOwn) {
  if (freedOwn) VM.resultFlags |= VM_ENDED;
}

bool RunningObjectTask() { return VM.curTaskIndex >= 0 && VM.curTaskIndex < COBJ_SYSTEM; }

// CMake and CMakeZ: a fresh record with the source and placement given.
void Make(VMargs* a, bool withOrder) {
  const int32_t n = CmdInt(a, -1);
  const int32_t src = CmdInt(a, 0), sx = CmdInt(a, 0), sy = CmdInt(a, 0), sw = CmdInt(a, 0), sh = CmdInt(a, 0);
  const int32_t x = CmdInt(a, 0), y = CmdInt(a, 0), z = CmdInt(a, 0);
  const int32_t order = withOrder ? CmdInt(a, 0) : 0;
  if (VMreplayGuard() || n < 0 || n >= COBJ_SYSTEM) return;
  // A task that makes its own object anew is ended too, but only if the object existed beforehand.
  // The test must precede CObjAlloc, after which CObjGet could find the new record.
  const bool own = RunningObjectTask() && VM.curTaskIndex == n && CObjGet(n) != nullptr;
  CObj* o = CObjAlloc(n);
  EndIfOwn(own);
  if (!o) return;
  o->source = src;
  o->srcX = sx;
  o->srcY = sy;
  o->srcW = sw;
  o->srcH = sh;
  o->x = x;
  o->y = y;
  o->z = z;
  // CMakeZ writes neither order, ratio nor scaleZ, so these stay as CObjAlloc left them.
  if (withOrder) {
    o->order = order;
    o->ratio = 1.0f;
  }
  o->anchorX = o->anchorY = 0;
  o->scaleX = o->scaleY = 1.0f;
  if (withOrder) o->scaleZ = 1.0f;
  o->tone = 255;
  o->toneColour = 0;
  // The pair 256 and 0 is also what cmdCAlphaM goes back to for a mode outside 1..3.
  o->alpha = 256;
  o->alphaMode = 0;
  o->colourKey = SURF_NO_KEY;
}

// The words CCopy and CCopyReg take: 0..22 (target through the three words
// after scaleZ) and 28..38 (tone through the two words after work).
constexpr int kFirstSpan = 23;
// Both spans count 32-bit words from the start of CObj, so moving or adding a field there changes
// what is copied. Words 23 to 27 are left out.
constexpr int kSecondFrom = 28, kSecondSpan = 11;

}  // namespace

void CShowGroupApply(int32_t mode, uint32_t mask, int32_t show, int32_t push) {
  for (int n = 0; n < COBJ_SYSTEM; ++n) {
    CObj* o = CObjGet(n);
    if (!o) continue;
    const bool selected = mode == 0 ? (o->groupBits & mask) != 0 : mode == 1 ? (o->redrawMask & mask) != 0 : true;
    if (!selected) continue;
    // The depth is forced into 0..3 before it indexes showStack. With depth 2 and show -1, v comes
    // from showStack[1] and the depth drops to 1.
    int32_t d = o->showDepth < 0 ? 0 : o->showDepth > 3 ? 3 : o->showDepth;
    int32_t v;
    if (show > 0) {
      v = 1;
    } else if (show == 0) {
      v = 0;
    } else if (d > 0) {
      v = o->showStack[d - 1];
      --d;
    } else {
      // Nothing was pushed, so the object keeps its present state.
      v = o->shown;
    }
    // The pop comes first, so show < 0 together with push swaps the present state with the top
    // entry: depth 2 drops to 1, slot 1 takes the old state, and the depth is 2 again. While three
    // entries are held, a push is dropped. This must also run before SetChanged overwrites shown.
    if (push && d < 3) o->showStack[d++] = o->shown;
    o->showDepth = d;
    SetChanged(o, &o->shown, v);
  }
}

void cmdCMake(VMargs* a) { Make(a, true); }
void cmdCMakeZ(VMargs* a) { Make(a, false); }

void cmdCErase(VMargs* a) {
  const int32_t n = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  if (n >= COBJ_SYSTEM) return;
  // A negative n erases objects 0 to COBJ_SYSTEM - 1, which includes the object of whichever
  // object task is running.
  const bool own = RunningObjectTask() && (n < 0 || n == VM.curTaskIndex);
  if (n >= 0) {
    CObjFree(n);
  } else {
    for (int i = 0; i < COBJ_SYSTEM; ++i) CObjFree(i);
  }
  EndIfOwn(own);
}

void cmdCCopy(VMargs* a) {
  CObj* dst = ReadObj(a);
  const CObj* src = ReadObj(a);
  // memcpy needs areas that don't overlap, so copying an object onto itself ends here.
  if (!dst || !src || dst == src) return;
  std::memcpy(dst, src, kFirstSpan * 4);
  std::memcpy(reinterpret_cast<char*>(dst) + kSecondFrom * 4, reinterpret_cast<const char*>(src) + kSecondFrom * 4,
              kSecondSpan * 4);
}

void cmdCCopyReg(VMargs* a) {
  const int32_t var = CmdInt(a, -1);
  const CObj* o = ReadObj(a);
  if (!o || var < 0) return;
  for (int i = 0; i < kFirstSpan; ++i) VMvarSet(var + i, static_cast<int32_t>(CObjWord(o, i)));
  // The second span follows the first without a gap: word 28 goes to var + 23 and word 38 to var +
  // 33, so 34 variables are written in all.
  for (int i = 0; i < kSecondSpan; ++i) VMvarSet(var + kFirstSpan + i, static_cast<int32_t>(CObjWord(o, kSecondFrom + i)));
}

void cmdCShow(VMargs* a) {
  CObj* o = ReadObj(a);
  const int32_t v = CmdInt(a, 0);
  if (VMreplayGuard() || !o) return;
  SetChanged(o, &o->shown, v);
}

void cmdCShowGroup(VMargs* a) {
  const int32_t mode = CmdInt(a, 0), mask = CmdInt(a, 0), show = CmdInt(a, 0), push = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  CShowGroupApply(mode, static_cast<uint32_t>(mask), show, push);
}

void cmdCUpdate(VMargs* a) {
  CObj* o = ReadObj(a);
  if (VMreplayGuard() || !o) return;
  o->changed = 1;
}

// Accepted for the scripts that use it; an object's redraw follows its
// `changed` word alone.
void cmdCRedraw(VMargs* a) { ReadObj(a); }

void cmdCDrawMode(VMargs* a) {
  CObj* o = ReadObj(a);
  const int32_t bits = CmdInt(a, 0), op = CmdInt(a, 0);
  if (VMreplayGuard() || !o) return;
  MarkIfShown(o);
  const uint32_t b = static_cast<uint32_t>(bits);
  // With drawMode 6 and bits 2, op 0 gives 2, op 1 gives 6, op 2 gives 4 and op 3 gives 2.
  switch (op) {
    case 0: o->drawMode = b; break;
    case 1: o->drawMode |= b; break;
    case 2: o->drawMode &= ~b; break;
    case 3: o->drawMode &= b; break;
    // Here bits is the number of the variable that receives the draw mode; a negative number
    // stores nothing.
    case 255:
      if (bits >= 0) VMvarSet(bits, static_cast<int32_t>(o->drawMode));
      break;
    default: break;
  }
}

void cmdChangeZ(VMargs* a) {
  CObj* o = ReadObj(a);
  const int32_t z = CmdInt(a, 0);
  if (VMreplayGuard() || !o) return;
  o->z = z;
}

void cmdCPos(VMargs* a) {
  const int32_t n = CmdInt(a, -1);
  CObj* o = CmdObj(n);
  if (!o) return;
  // An omitted operand falls back on the object's own value, which is why a missing object has to
  // end the command before this line.
  const int32_t x = CmdInt(a, o->x), y = CmdInt(a, o->y), z = CmdInt(a, o->z), order = CmdInt(a, o->order);
  const int32_t num = CmdInt(a, 0), den = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  float ratio = o->ratio;
  Ratio(num, den, &ratio);
  // The ratio takes part in the comparison, so a call that changes nothing requests no redraw.
  if (x == o->x && y == o->y && z == o->z && order == o->order && ratio == o->ratio) return;
  MarkIfShown(o);
  o->x = x;
  o->y = y;
  o->z = z;
  o->order = order;
  o->ratio = ratio;
}

void cmdCPosZ(VMargs* a) {
  CObj* o = ReadObj(a);
  const int32_t x = CmdInt(a, 0), y = CmdInt(a, 0), z = CmdInt(a, 0);
  if (VMreplayGuard() || !o) return;
  if (x == o->x && y == o->y && z == o->z) return;
  if (o->shown != 0) o->changed = 1;
  o->x = x;
  o->y = y;
  o->z = z;
}

void cmdCPosM(VMargs* a) {
  const int32_t n = CmdInt(a, -1);
  CObj* o = CmdObj(n);
  if (!o) return;
  const int32_t mask = CmdInt(a, 0);
  const int32_t x = CmdInt(a, o->x), y = CmdInt(a, o->y), z = CmdInt(a, o->z), order = CmdInt(a, o->order);
  const int32_t num = CmdInt(a, 0), den = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  MarkIfShown(o);
  // Bits 1 to 8 set a field and bits 16 to 128 add to it, with the sets done first. Mask 17 with x
  // 10 therefore ends at 20. An omitted x defaults to the object's own, so mask 16 without it
  // doubles x.
  if (mask & 1) o->x = x;
  if (mask & 2) o->y = y;
  if (mask & 4) o->z = z;
  if (mask & 8) o->order = order;
  if (mask & 16) o->x = Wrap(o->x, x);
  if (mask & 32) o->y = Wrap(o->y, y);
  if (mask & 64) o->z = Wrap(o->z, z);
  if (mask & 128) o->order = Wrap(o->order, order);
  Ratio(num, den, &o->ratio);
}

void cmdCMove(VMargs* a) {
  CObj* o = ReadObj(a);
  const int32_t dx = CmdInt(a, 0), dy = CmdInt(a, 0);
  if (VMreplayGuard() || !o || (dx == 0 && dy == 0)) return;
  if (o->shown != 0) o->changed = 1;
  o->x = Wrap(o->x, dx);
  o->y = Wrap(o->y, dy);
}

void cmdCDrawSurf(VMargs* a) {
  CObj* o = ReadObj(a);
  const int32_t s = CmdInt(a, 0);
  if (VMreplayGuard() || !o) return;
  SetChanged(o, &o->target, s);
}

void cmdCGroup(VMargs* a) {
  CObj* o = ReadObj(a);
  if (!o) return;
  const int32_t g = CmdInt(a, static_cast<int32_t>(o->groupBits));
  const int32_t r = CmdInt(a, static_cast<int32_t>(o->redrawMask));
  if (VMreplayGuard()) return;
  o->groupBits = static_cast<uint32_t>(g);
  o->redrawMask = static_cast<uint32_t>(r);
}

void cmdCSurf(VMargs* a) {
  CObj* o = ReadObj(a);
  const int32_t s = CmdInt(a, 0);
  if (VMreplayGuard() || !o) return;
  SetChanged(o, &o->source, s);
}

void cmdCSrc(VMargs* a) {
  CObj* o = ReadObj(a);
  if (!o) return;
  const int32_t sx = CmdInt(a, o->srcX), sy = CmdInt(a, o->srcY);
  const int32_t sw = CmdInt(a, 0), sh = CmdInt(a, o->srcH);
  if (VMreplayGuard()) return;
  SetChanged(o, &o->srcX, sx);
  SetChanged(o, &o->srcY, sy);
  // A width of 0, which is also what an omitted width reads as, leaves both width and height
  // alone, even when a height was given.
  if (sw != 0) {
    SetChanged(o, &o->srcW, sw);
    SetChanged(o, &o->srcH, sh);
  }
}

void cmdCSrcC(VMargs* a) {
  CObj* o = ReadObj(a);
  // The pointers are null without an object. The operands are still read in that case, and the
  // return below comes before a pointer is used.
  int32_t* fields[6] = {o ? &o->srcX : nullptr, o ? &o->srcY : nullptr, o ? &o->srcW : nullptr,
                        o ? &o->srcH : nullptr, o ? &o->anchorX : nullptr, o ? &o->anchorY : nullptr};
  int32_t v[6];
  // CMD_KEEP stands for an omitted operand, so 0 and -1 remain values that can be written.
  for (int32_t& x : v) x = CmdInt(a, CMD_KEEP);
  if (VMreplayGuard() || !o) return;
  for (int i = 0; i < 6; ++i)
    if (v[i] != CMD_KEEP) SetChanged(o, fields[i], v[i]);
}

void cmdCCell(VMargs* a) {
  const int32_t n = CmdInt(a, -1), cell = CmdInt(a, 0), surface = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  DXGLapplyCell(n, cell, surface);
}

void cmdCOvl(VMargs* a) {
  CObj* o = ReadObj(a);
  const int32_t type = CmdInt(a, -1), link = CmdInt(a, -1);
  if (VMreplayGuard() || !o) return;
  switch (type) {
    // Types 0 and 1 leave overlayLink as it is; only type 2 writes it.
    case 0: o->overlayType = OVL_NORMAL; break;
    case 1: o->overlayType = OVL_OVERLAY; break;
    case 2:
      // A save-under must follow a display object.
      if (link < 0 || link >= COBJ_SYSTEM) return;
      o->overlayType = OVL_SAVEUNDER;
      o->overlayLink = link;
      break;
    default: break;
  }
}

void cmdCReduct(VMargs* a) {
  CObj* o = ReadObj(a);
  const int32_t num = CmdInt(a, 65536), den = CmdInt(a, 65536);
  float s;
  // Scale is the last term of the test, so beyond this line it has succeeded and s holds a value.
  if (VMreplayGuard() || !o || !Scale(num, den, &s)) return;
  o->scaleX = o->scaleY = o->scaleZ = s;
  o->changed = 1;
}

void cmdCReductXY(VMargs* a) {
  CObj* o = ReadObj(a);
  if (!o) return;
  // The defaults are numerators over 65536, so an omitted axis keeps its scale only with that
  // denominator: 1.5 reads back as 98304, and den 32768 turns it into 3.
  const int32_t sx = CmdInt(a, ScaleFixed(o->scaleX)), sy = CmdInt(a, ScaleFixed(o->scaleY));
  const int32_t sz = CmdInt(a, ScaleFixed(o->scaleZ)), den = CmdInt(a, 65536);
  float fx, fy, fz;
  // All three results go to locals first, so a denominator of 0 leaves the object untouched.
  if (VMreplayGuard() || !Scale(sx, den, &fx) || !Scale(sy, den, &fy) || !Scale(sz, den, &fz)) return;
  o->scaleX = fx;
  o->scaleY = fy;
  o->scaleZ = fz;
  o->changed = 1;
}

void cmdCTone(VMargs* a) {
  CObj* o = ReadObj(a);
  const int32_t level = CmdInt(a, 0);
  if (VMreplayGuard() || !o) return;
  // Levels above 255 run back down with white as the colour: 256 gives tone 255, 300 gives 211 and
  // 511 gives 0.
  if (level > 255) {
    o->tone = 511 - level;
    o->toneColour = 0xFFFFFF;
  } else {
    o->tone = level;
    o->toneColour = 0;
  }
  o->changed = 1;
}

void cmdCToneC(VMargs* a) {
  CObj* o = ReadObj(a);
  if (!o) return;
  const int32_t colour = CmdInt(a, static_cast<int32_t>(o->toneColour)), level = CmdInt(a, o->tone);
  if (VMreplayGuard()) return;
  o->toneColour = static_cast<uint32_t>(colour);
  o->tone = level;
  o->changed = 1;
}

void cmdCAlpha(VMargs* a) {
  CObj* o = ReadObj(a);
  const int32_t alpha = CmdInt(a, 0);
  if (VMreplayGuard() || !o) return;
  o->alpha = alpha;
  o->alphaMode = 1;
  o->changed = 1;
}

void cmdCAlphaM(VMargs* a) {
  CObj* o = ReadObj(a);
  if (!o) return;
  const int32_t alpha = CmdInt(a, o->alpha), mode = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  // For a mode outside 1..3, including an omitted one, the alpha operand is ignored.
  if (mode >= 1 && mode <= 3) {
    o->alpha = alpha;
    o->alphaMode = mode;
  } else {
    o->alpha = 256;
    o->alphaMode = 0;
  }
  o->changed = 1;
}

void cmdCCKey(VMargs* a) {
  CObj* o = ReadObj(a);
  const int32_t key = CmdInt(a, 0);
  if (VMreplayGuard() || !o) return;
  o->colourKey = static_cast<uint32_t>(key);
}
