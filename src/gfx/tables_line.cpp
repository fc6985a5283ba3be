// Line tables: rows of eight integers, loaded from text files or set from
// variables.
#include <algorithm>
#include <cstring>

#include "common/debuglog.h"
#include "common/sjis.h"
#include "fs/fs.h"
#include "gfx/cmd_args.h"
#include "gfx/tables.h"
#include "gfx/tables_math.h"
#include "script/vm.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Bytes of the character at p: a double-byte character is taken whole
// unless its second byte would be a line end or the end of the text.
int CharLen(const char* p, const char* end) {
  return SjisIsLead(*p) && p + 1 < end && p[1] && !IsLineEnd(p[1]) ? 2 : 1;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// A number at p (optional sign, then decimal, 0x hexadecimal or 0 octal) as
// a 32-bit long reads it: a value outside the signed range is read again as
// unsigned (a negative one negated modulo 2^32; beyond the unsigned range
// 0xFFFFFFFF). Returns the end, or p when no number starts there.
const char* ReadNumber(const char* p, const char* end, int32_t* out) {
  const char* q = p;
  bool neg = false;
  if (q < end && (*q == '+' || *q == '-')) neg = *q++ == '-';
  if (q >= end || *q < '0' || *q > '9') return p;
  int base = 10;
  if (*q == '0') {
    base = 8;
    if (q + 2 < end && (q[1] == 'x' || q[1] == 'X') && DigitValue(q[2]) < 16) {
      base = 16;
      q += 2;
    }
  }
  uint64_t m = 0;
  bool over = false;
  for (; q < end && DigitValue(*q) < base; ++q) {
    m = m * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(*q));
    if (m > 0xFFFFFFFFull) {
      over = true;
      m = 0x100000000ull;
    }
  }
  const int64_t v = neg ? -static_cast<int64_t>(m) : static_cast<int64_t>(m);
  if (!over && v >= INT32_MIN && v <= INT32_MAX) {
    *out = static_cast<int32_t>(v);
  } else if (over) {
    *out = -1;  // 0xFFFFFFFF
  } else {
    *out = static_cast<int32_t>(neg ? 0u - static_cast<uint32_t>(m) : static_cast<uint32_t>(m));
  }
  return q;
}

}  // namespace

std::vector<int32_t> LTblParse(const char* text, uint32_t size) {
  std::vector<int32_t> rows;  // LTBL_COLUMNS values a row
  const char* p = text;
  const char* const end = text + size;
  int c = 0;  // column being filled of the last row
  // Column col of the row above the one being filled (0 for the first row).
  auto above = [&rows](int col) {
    const size_t n = rows.size() / LTBL_COLUMNS;
    return n >= 2 ? rows[(n - 2) * LTBL_COLUMNS + col] : 0;
  };
  auto closeRow = [&]() {
    for (; c < LTBL_COLUMNS; ++c) rows[rows.size() - LTBL_COLUMNS + c] = above(c);
    c = 0;
  };
  while (true) {
    while (p < end && IsBlank(*p)) ++p;
    if (p >= end || *p == 0) break;
    if (*p == '/' && p + 1 < end && p[1] == '/') {
      while (p < end && *p && !IsLineEnd(*p)) p += CharLen(p, end);
      continue;
    }
    if (IsLineEnd(*p)) {
      while (p < end && IsLineEnd(*p)) ++p;
      if (c > 0) closeRow();
      continue;
    }
    int32_t v = 0;
    const char* q = p;
    if (*p == '*') {
      ++q;
    } else {
      q = ReadNumber(p, end, &v);
      if (q == p) {  // a stray character: skipped whole
        p += CharLen(p, end);
        continue;
      }
    }
    if (c == 0) rows.resize(rows.size() + LTBL_COLUMNS, 0);
    rows[rows.size() - LTBL_COLUMNS + c] = *p == '*' ? above(c) : v;
    p = q;
    if (++c == LTBL_COLUMNS) c = 0;
    while (p < end && IsBlank(*p)) ++p;
    if (p < end && *p == ',') ++p;
  }
  if (c > 0) closeRow();
  return rows;
}

const uint8_t* LTblLoadFile(int32_t slot, const char* name, int32_t* rows) {
  *rows = 0;
  if (slot < 0 || slot >= WORKBUF_SLOTS) return nullptr;
  uint32_t size = 0;
  void* file = TblLoadFile(name, "Dat", &size);
  if (!file) {
    DebugLogNop(0, LOG_DATA, "Line Table Load Error:[%s]\n", name);
    return nullptr;
  }
  const std::vector<int32_t> values = LTblParse(static_cast<const char*>(file), size);
  FSfree(file);
  const int64_t n = static_cast<int64_t>(values.size() / LTBL_COLUMNS);
  const int64_t bytes = TblSize(0, n, LTBL_COLUMNS * 4);
  if (bytes < 0 || n > INT32_MAX || !WBUFalloc(slot, static_cast<uint32_t>(bytes))) return nullptr;
  if (bytes) std::memcpy(WorkBufTable[slot].data, values.data(), static_cast<size_t>(bytes));
  *rows = static_cast<int32_t>(n);
  return WorkBufTable[slot].data;
}

void cmdLTblAlloc(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), rows = CmdInt(a, 0);
  const int64_t size = TblSize(0, rows, LTBL_COLUMNS * 4);
  if (size >= 0) WBUFalloc(slot, static_cast<uint32_t>(size));
}

void cmdLTblLoad(VMargs* a) { TblLoadCmd(a, LTblLoadFile); }

void cmdLTblSet(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), row = CmdInt(a, -1), var = CmdInt(a, 0);
  int32_t v[LTBL_COLUMNS];
  for (int k = 0; k < LTBL_COLUMNS; ++k) v[k] = VMvarGet(TblAdd(var, k));
  if (row >= 0) TblWrite(slot, int64_t{row} * sizeof v, v);
}

void cmdLTblSet2(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), first = CmdInt(a, 0), count = CmdInt(a, 0), column = CmdInt(a, 0);
  const int32_t value = CmdInt(a, 0);
  if (column < 0 || column >= LTBL_COLUMNS) return;
  // Only the rows of the table are visited.
  const int64_t rows = TblSlotSize(slot) / (LTBL_COLUMNS * 4);
  const int64_t from = std::max<int64_t>(first, 0), to = std::min<int64_t>(int64_t{first} + count, rows);
  for (int64_t r = from; r < to; ++r) TblWrite(slot, (r * LTBL_COLUMNS + column) * 4, value);
}
