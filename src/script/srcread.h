// Reading script source: blank and comment skipping, the line reader with
// its line kinds, token and identifier lengths, the name hash, the
// longest-prefix command look-up, and the symbol hash tables that also hold
// each loaded script's labels.
#pragma once
#include <cstddef>
#include <cstdint>

// Line kinds of ScrReadLine.
enum : int32_t {
  LINE_END = 0,
  LINE_PLAIN = 0x7FFFFFFF,
  LINE_DIRECTIVE = 0x10000,  // another line starting with '#'
  LINE_INCLUDE = 0x10001,
  LINE_INCDEF = 0x10002,
  LINE_DEFINE = 0x10003,
  LINE_LABEL = 0x20000,
  LINE_AT = 0x30000,
  LINE_BRACE = 0x40000,
};

// Skip mask bits of ScrSkipBlanks.
enum : uint32_t {
  SKIP_COMMA = 0x01,
  SKIP_SPACE = 0x02,
  SKIP_TAB = 0x04,
  SKIP_BREAK = 0x08,    // CR and LF
  SKIP_COMMENT = 0x10,  // "//" to the end of the line
};

// Size of the compiler's line buffer.
constexpr size_t kScrLineBufSize = 8192;
// The hash range of ScrHash; a bucket array needs at least this many words.
constexpr uint32_t kScrHashRange = 4014;

// One symbol: a name (not owned) of len bytes and its value. For labels the
// value is the byte offset of the label's target in the script's code.
struct ScrSym {
  ScrSym* next;      // the chain of its bucket
  const char* name;
  uint32_t len;
  uint32_t value;
};

struct ScrSymTable {
  ScrSym* entries;
  int32_t capacity;
  int32_t count;
  ScrSym** buckets;
  int32_t bucketCount;
};

// The global symbol table of the compiler (8192 entries, 4096 buckets once
// the script system has started).
extern ScrSymTable ScrGlobalSyms;

const char* ScrSkipBlanks(const char* text, uint32_t mask);

// Reads one line into buf (a double-byte character is never split) and its
// kind into *kind; returns the position after the line and the line breaks
// that follow it. *overflow (when given) becomes 1 when the line did not fit
// and the rest of it was left to be read as the next line.
const char* ScrReadLine(const char* text, char* buf, size_t size, int32_t* kind, int* overflow = nullptr);

size_t ScrTokenLen(const char* text);
size_t ScrIdentLen(const char* text);
uint32_t ScrHash(const char* text, size_t len);

// The longest command name that is a prefix of the token at text, among the
// rows whose contexts share a bit with mask; 1 and *row (when given) on a
// match, else 0.
int ScrFindCommand(int* row, uint32_t mask, const char* text);

// 1 and *value when the identifier at text is a known symbol: first the
// compile-time symbols of the slot (when the slot has any), then the global
// table.
int ScrFindSymbol(int32_t* value, int slot, const char* text);

// Symbol tables: entries are allocated whole, buckets are chains with the
// latest entry first.
int ScrSymAlloc(ScrSymTable* table, int32_t entries, int32_t buckets);
int ScrSymAdd(ScrSymTable* table, const char* name, uint32_t value);
int ScrSymFree(ScrSymTable* table);
// The entry for the identifier at name (same length, same bytes without
// regard to ASCII letter case) in bucket ScrHash(name), or null.
const ScrSym* ScrSymFind(const ScrSymTable* table, const char* name);
// The same test over a plain array, in order (a slot's compile-time symbols).
const ScrSym* ScrSymFindLinear(const ScrSym* syms, uint32_t count, const char* name);
