/*
 * Moves values between the operand stack and command handlers. VMtakeArgs lowers VM.opTop below
 * the arguments, and the readers then fetch them from just above it, converting each by its kind.
 * The pushers write at that same top, so results land on the cells of the arguments: a handler
 * must read all its operands before it pushes anything.
 */
#include "script/args.h"

#include <bit>
#include <cstring>

#include "script/slot.h"

namespace {
// The cell of the next argument, or null when they are used up.
const ScrCode* nextCell(VMargs* a) {
  if (a->next >= a->count || a->next < 0) return nullptr;
  // The arguments start at the lowered top: with opTop 5 and two arguments taken, opTop is 3 and
  // the cells are 3 and 4.
  const int i = VM.opTop + a->next;
  if (i < 0 || i >= VM_OPSTACK) return nullptr;
  return &VM.opStack[i];
}

float asFloat(int32_t bits) { return std::bit_cast<float>(bits); }

// Integer value of a cell; 0 when the kind has none.
int intOf(const ScrCode& c, int32_t* out) {
  // The value is the number itself, the bits of a float, or the index of a variable, depending on
  // the opcode.
  const int32_t v = static_cast<int32_t>(c.value);
  switch (c.opcode) {
    case OP_INT: *out = v; return 1;
    case OP_FLOAT: *out = VMfloatToInt(asFloat(v)); return 1;
    case OP_GVAR: *out = VMvarGet(v); return 1;
    case OP_GVARF: *out = VMfloatToInt(asFloat(VMvarGet(v))); return 1;
    case OP_LVAR: *out = VMlocalGet(VM.curTaskIndex, v); return 1;
    case OP_LVARF: *out = VMfloatToInt(asFloat(VMlocalGet(VM.curTaskIndex, v))); return 1;
    default: return 0;
  }
}

// Needs cap of at least 1, as the terminator is always written: "abcdef" with cap 4 gives "abc".
void copyCut(char* out, size_t cap, const char* src, size_t avail) {
  size_t n = 0;
  while (n < avail && src[n] && n + 1 < cap) n++;
  std::memcpy(out, src, n);
  out[n] = 0;
}

void push(uint16_t kind, int32_t value) {
  if (VM.opTop < 0) VM.opTop = 0;
  // On a full stack the value is dropped and the caller is not told.
  if (VM.opTop >= VM_OPSTACK) return;
  VM.opStack[VM.opTop++] = ScrCode{0, 0, kind, static_cast<uint32_t>(value)};
}
}  // namespace

VMargs* VMgetInt(VMargs* a, int32_t* out) {
  const ScrCode* c = nextCell(a);
  if (!c) return a;
  if (out) {
    int32_t v;
    if (intOf(*c, &v)) *out = v;
  }
  a->next++;
  return a;
}

VMargs* VMgetStr(VMargs* a, char* out, size_t cap) {
  const ScrCode* c = nextCell(a);
  if (!c) return a;
  a->next++;
  if (out && cap) VMcellStr(*c, out, cap);
  return a;
}

int VMcellInt(const ScrCode& c, int32_t* out) { return intOf(c, out); }

int VMcellStr(const ScrCode& c, char* out, size_t cap) {
  if (!out || cap == 0) return 0;
  if (c.opcode == OP_STR) {
    uint32_t avail = 0;
    const char* s = ScrSlotString(VM.curSlot, c.value, &avail);
    if (s) copyCut(out, cap, s, avail);
    else out[0] = 0;
    return 1;
  }
  // Any kind with an integer value names the text kept in the variables.
  int32_t index;
  if (!intOf(c, &index)) return 0;
  // An index outside the variables still counts as read, but gives an empty text.
  if (index < 0 || index >= VM_GLOBALS) {
    out[0] = 0;
    return 1;
  }
  const char* bytes = reinterpret_cast<const char*>(GlobalVars) + static_cast<size_t>(index) * 4;
  // Each variable holds four bytes of text, so the copy may run on through the following variables
  // but stops at the end of GlobalVars.
  copyCut(out, cap, bytes, static_cast<size_t>(VM_GLOBALS - index) * 4);
  return 1;
}

VMargs* VMgetCell(VMargs* a, ScrCode* out) {
  const ScrCode* c = nextCell(a);
  if (!c) return a;
  if (out) *out = *c;
  a->next++;
  return a;
}

VMargs* VMpushInt(VMargs* a, int32_t value) {
  push(OP_INT, value);
  return a;
}

VMargs* VMpushVar(VMargs* a, int32_t index) {
  push(OP_GVAR, index);
  return a;
}

VMargs* VMpushLocal(VMargs* a, int32_t index) {
  push(OP_LVAR, index);
  return a;
}

VMargs VMtakeArgs(int count, uint16_t opcode, uint32_t value) {
  if (VM.opTop < 0) VM.opTop = 0;
  if (VM.opTop > VM_OPSTACK) VM.opTop = VM_OPSTACK;
  if (count < 0) count = 0;
  if (count > 127) count = 127;  // the cursor's count is a signed byte
  // Never takes more cells than the stack holds, so opTop cannot fall below 0.
  if (count > VM.opTop) count = VM.opTop;
  VM.opTop -= count;
  return VMargs{0, static_cast<int8_t>(count), opcode, value};
}

void cmdStmtEnd(VMargs*) { VM.opTop = 0; }
