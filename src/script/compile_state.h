// The compiler object shared by the compiler's source files (not a surface
// for other modules: they use script/compile_core.h).
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "script/compile_core.h"
#include "script/srcread.h"
#include "script/trx.h"

constexpr int kScrOpStack = 256;
// Longest label name (the engine reads labels into 256 bytes).
constexpr size_t kScrMaxLabel = 255;

struct ScrOpenBlock {
  uint16_t kind;  // BLK_IF2 or BLK_SWITCH
  int32_t line;
  int sawElse;
};

struct ScrLabelRef {
  uint32_t name;  // pool offset of the label text
  int32_t line;
};

struct ScrCompilerState {
  // Source: a terminated copy of the text being compiled.
  std::string src;
  const char* pos;
  char line[kScrLineBufSize];
  int32_t kind;
  uint32_t lineStart;    // source offset where the reading of the line began
  uint32_t lineContent;  // source offset of the line's first character
  uint32_t state;        // CTX_*
  int inText;
  int slot;

  TRXsections out;
  int32_t depth;

  // Operator stack: rows and the operand count when each was pushed.
  ScrCode ops[kScrOpStack];
  int32_t opBase[kScrOpStack];
  int32_t opCount;
  // Operand cells below this index are already written to the code.
  int32_t flushed;

  // Diagnostics and checks.
  std::vector<ScrDiag> diags;
  int errors;
  int failed;  // set by an error inside the current step
  uint32_t countedPos;
  int32_t countedLine;
  int32_t textLine;  // line of the "{" of the open message text
  std::vector<ScrOpenBlock> blocks;
  std::vector<ScrLabelRef> labelRefs;
  std::unordered_set<std::string> labelNames;
};

extern ScrCompilerState gScr;

// The source line (from 1) of a source offset.
int32_t ScrLineOf(uint32_t offset);
// Records an error (or a warning) at the current line; with withLine the
// line text is added in brackets. Also passed to the debug-log sink.
void ScrError(const char* text, bool withLine = false);
void ScrWarn(const char* text);
void ScrErrorAt(int32_t line, const char* text);

// A command token of a row for the current line.
ScrCode ScrRowToken(int row);
// Pushes a row token, or an OP_INT operand.
void ScrPushRow(int row);
void ScrPushInt(int32_t value);
// Code write position as a byte offset into the code.
inline uint32_t ScrCodePos() { return static_cast<uint32_t>(gScr.out.code.size() * sizeof(ScrCode)); }
// Empties the operator and operand stacks.
void ScrClearStacks();
