// The script compiler: turns the source text of one script into the
// sections of a compiled image (string pool, labels, block table, code cells
// in postfix order). It reads line by line, walks each line with a state
// machine over the compiler contexts of the command table, and builds code
// with an operator-precedence builder that folds constant operands by
// running a row's own handler on the interpreter's operand stack.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script/trx.h"

// One diagnostic of the last compile. `line` counts from 1.
struct ScrDiag {
  int32_t line;
  int error;  // 1 error, 0 warning
  std::string text;
};

// Clears the compile state and releases the output of the last compile.
int ScrCompilerReset();
// Compiles a whole source text; always 1 (diagnostics say what went wrong).
// The slot number chooses the compile-time symbols that are searched.
int ScrCompile(int slot, const char* text, uint32_t size);
// What the last compile produced: pool (its size a multiple of 8), labels,
// block entries and cells.
const TRXsections& ScrCompiled();
// Diagnostics of the last compile, in source order, and the error count.
const std::vector<ScrDiag>& ScrCompileDiags();
int ScrCompileErrors();

// A readable listing of compiled code: cells as INT:1, STR:text, LVAR:3,
// LoadPic/2 (row name and argument count). One line with the cells apart
// by spaces, or (byStatement) one statement a line with its code offset
// and the labels on lines of their own.
std::string ScrListCells(const TRXsections& s, int byStatement);

// Hands one token (an operand cell or a command row) to the builder; 0 when
// the token is null or an operand count is wrong.
int ScrPushToken(const ScrCode* token);
// The parser of a row, as the row's parser kind names it: pushes the row's
// tokens and returns the position behind its name (null when text is null).
const char* ScrParse(int row, const char* text);
