// Handler argument access. The interpreter pushes an instruction's operand
// cells onto the shared operand stack (VM.opStack) and calls the handler
// with a cursor over them; the handler reads its operands in order, each
// converted by its kind, and leaves its results with the pushers. Every
// function takes the cursor and returns it, so calls can be chained.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/vm.h"

struct VMargs {
  int8_t next;      // next argument to read
  int8_t count;     // arguments: the cell's argument count + the row's leftCount
  uint16_t opcode;  // the command cell's opcode
  uint32_t value;   // the command cell's value
};
static_assert(sizeof(VMargs) == 8);

// Reads leave `out` untouched when the arguments are used up (so a handler
// presets optional operands with their default) or when the operand is of a
// kind the reader does not take; they advance in both cases except the
// first. A null `out` only advances.
VMargs* VMgetInt(VMargs* a, int32_t* out);
// The next argument as a text, copied into out[0..cap-1], cut to cap - 1
// bytes and terminated. An integer names the text kept in GlobalVars from
// that index; a string operand is resolved in the pool of VM.curSlot.
VMargs* VMgetStr(VMargs* a, char* out, size_t cap);
VMargs* VMgetCell(VMargs* a, ScrCode* out);
// One operand cell read as VMgetInt and VMgetStr read it; 0 (out untouched)
// for a kind without that value.
int VMcellInt(const ScrCode& c, int32_t* out);
int VMcellStr(const ScrCode& c, char* out, size_t cap);

// Pushes onto the operand stack (dropped when it holds 256 cells).
VMargs* VMpushInt(VMargs* a, int32_t value);
VMargs* VMpushVar(VMargs* a, int32_t index);
VMargs* VMpushLocal(VMargs* a, int32_t index);

// The statement end ";": empties the operand stack, dropping what the
// statement's commands left on it.
void cmdStmtEnd(VMargs* a);

// Lowers the stack by `count` arguments (never below 0) and returns the
// cursor over them, as the interpreter builds it before a handler runs.
VMargs VMtakeArgs(int count, uint16_t opcode, uint32_t value);
