// The interpreter's registers and the two variable banks that every script
// shares. All of it lives on the main thread; the registers are only
// meaningful while one task runs.
#pragma once
#include <cstdint>

#include "script/trx.h"

struct CObj;

// Result flags a handler sets in VM.resultFlags.
enum : uint32_t {
  VM_YIELD = 0x01,    // the task is done for this logic step
  VM_ENDED = 0x40,    // the task has ended (and left the task list)
  VM_STOP = 0x80,     // end the program
  VM_JUMP = 0x100,    // continue at VM.instrStart
  VM_REPEAT = 0x200,  // run the same instruction again, operands included
  VM_STOPMASK = 0xFD, // any of these ends VMstep
};

constexpr int VM_OPSTACK = 256;

struct VMState {
  uint32_t resultFlags;        // of the command being run
  const ScrCode* nextPos;      // the cell after the command cell
  const ScrCode* instrStart;   // first cell of the instruction; a jumping handler writes its target here
  CObj* curTask;               // record of the running task
  int32_t curTaskIndex;        // its entry (1500: the system task)
  int32_t curSlot;             // slot of the script it runs
  char curFile[260];           // script the task was last sent to by a flow command
  int32_t callStackIndex;      // call stack chosen by the last flow command
  ScrCode opStack[VM_OPSTACK]; // the operand stack, shared with the compiler's folding
  int32_t opTop;               // cells on it
};
extern VMState VM;

constexpr int VM_GLOBALS = 5000;
constexpr int VM_LOCALS = 64;

// 5000 words; texts are kept four bytes per word from the word that names them.
extern int32_t GlobalVars[VM_GLOBALS];
// 64 words for each of the 1501 cell-object entries (entry e, word n at e * 64 + n).
extern int32_t TaskLocalVars[1501 * VM_LOCALS];

// Checked access: a read outside the bank gives 0, a write outside is ignored.
int32_t VMvarGet(int32_t index);
void VMvarSet(int32_t index, int32_t value);
int32_t VMlocalGet(int32_t task, int32_t index);
void VMlocalSet(int32_t task, int32_t index, int32_t value);
// Copies a text into the variables from `index` (cut at the end of the
// bank, always terminated when any byte fits).
void VMvarSetText(int32_t index, const char* text);

// Float to integer, truncating toward zero; NaN and values outside the
// 32-bit range give INT32_MIN.
int32_t VMfloatToInt(float f);
