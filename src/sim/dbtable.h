// Record tables: n-dimensional arrays of fixed-size records held in the
// work-buffer slots, allocated by the scripts or loaded from "Dat" text
// files, and read and written through global variables by FreeDBCtrl.
//
// Block layout in 32-bit words: 0 tag, 1 record size in bytes (a multiple of
// 4), 2 dimension count n, 3..2+n the sizes, then the records, the first
// index varying fastest.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "script/args.h"

constexpr int32_t DB_MAX_DIMS = 127;                // more never fit in one command's operands
constexpr int64_t DB_MAX_BYTES = 256ll * 1024 * 1024;  // largest table accepted

// Frees the slot's table; returns the slot's block afterwards (null).
uint8_t* DBfree(int32_t slot);
// A new zero-filled table replacing the slot's one; null when n < 1, n is
// above DB_MAX_DIMS, a size or the record size is negative, the table would
// exceed DB_MAX_BYTES, the slot is outside 0..38 or the heap refuses. Only a
// heap refusal loses the old table.
uint8_t* DBalloc(int32_t slot, uint32_t tag, int32_t recordSize, int32_t n, const int32_t* sizes);
// The record at the index vector (n indices, n being the table's dimension
// count), or null when the slot has no well-formed table or an index lies
// outside its dimension.
uint8_t* DBelementAt(int32_t slot, const int32_t* index);

// The head of a slot's table, checked against the slot's byte size.
struct DBHead {
  uint32_t tag;
  uint32_t recordBytes;
  int32_t dims;
  const uint32_t* sizes;
  uint64_t records;   // product of the sizes
  uint8_t* first;     // the first record
};
// 1 and the head when the slot holds a table whose head and records lie
// inside its block.
int DBhead(int32_t slot, DBHead* out);

// A table parsed from text: the record words and the number of rows.
struct DBParsed {
  std::vector<uint32_t> words;
  uint32_t recordWords = 0;
  uint32_t rows = 0;
};
// Parses a text table (text[0..len), not necessarily terminated) with the
// column format; 0 when the format has no column or the table grows beyond
// DB_MAX_BYTES (the rows read so far are kept).
int DBparseText(const char* text, size_t len, const char* format, DBParsed* out);
// Loads a "Dat" text table into the slot: the last of the n sizes receives
// the number of rows after padding to a multiple of the others' product.
// Null on failure (the slot keeps its table); a missing file is reported as
// "GLine Load Error:[%s]\n" to the debug log.
uint8_t* DBloadText(int32_t slot, const char* name, uint32_t tag, const char* format, int32_t n, int32_t* sizes);
// The same from text in memory (the fuzz target's entry).
uint8_t* DBbuildFromText(int32_t slot, const char* text, size_t len, uint32_t tag, const char* format, int32_t n,
                         int32_t* sizes);

// FreeDBCtrl result-var, slot, sub-code, operands...
void cmdFreeDBCtrl(VMargs* a);
