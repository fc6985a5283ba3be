// The text form of the record tables: a column format ("%d", "%f", "%<n>s")
// and a stream of comma-separated fields, records spanning or sharing lines.
#include <charconv>
#include <cstring>
#include <string>

#include "common/cnum.h"
#include "common/debuglog.h"
#include "common/sjis.h"
#include "fs/fs.h"
#include "fs/resolve.h"
#include "gfx/blit/workbuf.h"
#include "sim/dbtable.h"

namespace {

enum ColKind : uint8_t { COL_INT, COL_FLOAT, COL_STR };

// A column starts on a word border and shares no word with another, so a row can be copied column
// by column.
struct Column {
  ColKind kind;
  uint32_t word;   // first word in the record
  uint32_t words;  // words it takes
};

// Anything outside a column code is ignored. "%d,%10s,%f" puts the integer in word 0, the string
// in words 1 to 3 and the float in word 4, a record of 5 words.
std::vector<Column> ParseFormat(const char* f) {
  std::vector<Column> cols;
  uint32_t word = 0;
  while (*f) {
    // Steps over a double-byte character whole, so its second byte is not taken for format text.
    if (SjisIsLead(*f) && f[1]) {
      f += 2;
      continue;
    }
    if (*f++ != '%') continue;
    if (*f == 'd' || *f == 'D' || *f == 'f' || *f == 'F') {
      cols.push_back({(*f == 'd' || *f == 'D') ? COL_INT : COL_FLOAT, word, 1});
      word += 1;
      ++f;
    } else if (*f >= '0' && *f <= '9') {
      uint64_t n = 0;
      while (*f >= '0' && *f <= '9') {
        // Further digits are consumed but no longer counted once n is this large, which keeps one
        // column's word count within 32 bits.
        if (n < 0x10000000) n = n * 10 + static_cast<uint64_t>(*f - '0');
        ++f;
      }
      // Digits without an s after them add no column, so "%5d" is passed over.
      if (*f == 's' || *f == 'S') {
        const uint32_t words = static_cast<uint32_t>((n + 3) / 4);
        cols.push_back({COL_STR, word, words});
        word += words;
        ++f;
      }
    }
  }
  return cols;
}

// A cursor over the text that reads 0 at and after its end.
struct Text {
  const char* p;
  const char* end;
  char at(size_t k = 0) const { return p + k < end ? p[k] : 0; }
  // A zero byte ends the text just as the length does.
  bool done() const { return p >= end || *p == 0; }
  bool lineEnd() const { return done() || *p == '\n' || *p == '\r'; }
  void skipBlanks() {
    while (!done() && (*p == ' ' || *p == '\t')) ++p;
  }
  void skipToCommaOrLineEnd() {
    while (!lineEnd() && *p != ',') ++p;
  }
};

uint32_t ReadFloat(Text& t) {
  const char* s = t.p;
  while (s < t.end && (*s == ' ' || *s == '\t')) ++s;
  bool negative = false;
  // The sign is taken by hand because from_chars accepts no plus, and its hex form expects no 0x
  // prefix, which here follows the sign.
  if (s < t.end && (*s == '+' || *s == '-')) negative = *s++ == '-';
  double v = 0;
  std::from_chars_result r{s, std::errc::invalid_argument};
  if (t.end - s > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    r = std::from_chars(s + 2, t.end, v, std::chars_format::hex);
  // Also the fallback for a 0x with no hex digit behind it: the 0 is read and the cursor stops at
  // the x.
  if (r.ec == std::errc::invalid_argument) r = std::from_chars(s, t.end, v, std::chars_format::general);
  float f = 0;
  // A field without a number yields 0, and the cursor moves to the comma or line end so that later
  // columns stay in step.
  if (r.ptr == s || r.ec == std::errc::invalid_argument) {
    t.skipToCommaOrLineEnd();
  } else {
    f = static_cast<float>(v);  // out of range keeps the reader's 0 or its infinity
    if (negative) f = -f;
    t.p = r.ptr;
  }
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

uint32_t ReadInt(Text& t) {
  // The number reader stops at the terminator; copy the field so it cannot
  // run past the end of an unterminated text.
  const char* s = t.p;
  size_t n = 0;
  while (s + n < t.end && s[n] && s[n] != ',' && s[n] != '\n' && s[n] != '\r' && n < 80) ++n;
  std::string field(s, n);
  const char* e = nullptr;
  const uint32_t v = CNUMread(field.c_str(), &e);
  if (e == field.c_str()) {
    t.skipToCommaOrLineEnd();
    return 0;
  }
  // Carries the offset reached in the copy back to the text; only what CNUMread consumed is
  // passed.
  t.p = s + (e - field.c_str());
  return v;
}

// The content of a string field is passed over, not stored, so its words in the record stay 0.
// Inside quotes a comma is ordinary text and a backslash hides the next character, but a line end
// still closes the field.
void SkipString(Text& t) {
  if (t.at() != '"') {
    t.skipToCommaOrLineEnd();
    return;
  }
  ++t.p;
  while (!t.lineEnd() && *t.p != '"') t.p += (*t.p == '\\' && t.at(1) && t.at(1) != '\n' && t.at(1) != '\r') ? 2 : 1;
  if (t.at() == '"') ++t.p;
}

}  // namespace

int DBparseText(const char* text, size_t len, const char* format, DBParsed* out) {
  const std::vector<Column> cols = ParseFormat(format);
  out->words.clear();
  out->rows = 0;
  // Columns lie in rising order, so the end of the last one is the record's length. "%0s" alone
  // gives length 0 and is refused below.
  out->recordWords = cols.empty() ? 0 : cols.back().word + cols.back().words;
  if (cols.empty() || out->recordWords == 0) return 0;
  const uint32_t rw = out->recordWords;
  const uint64_t maxRows = static_cast<uint64_t>(DB_MAX_BYTES) / (4ull * rw);
  std::vector<uint32_t> rec(rw, 0);
  Text t{text, text + len};
  size_t col = 0;
  // The pointer leads into out->words, which grows in commit, so it must be used before the next
  // row is added. It is null while there is no row.
  auto prev = [&](size_t c) -> const uint32_t* {
    return out->rows ? &out->words[(out->rows - 1) * static_cast<size_t>(rw) + cols[c].word] : nullptr;
  };
  auto commit = [&]() -> bool {
    if (out->rows >= maxRows) return false;
    out->words.insert(out->words.end(), rec.begin(), rec.end());
    ++out->rows;
    // The zeros matter: a string field, or a star in the first row, writes nothing into the
    // record.
    std::fill(rec.begin(), rec.end(), 0);
    col = 0;
    return true;
  };
  // Needs at least one finished row, since prev is null without one. The caller tests this.
  auto completeFromPrev = [&]() {
    for (; col < cols.size(); ++col)
      std::memcpy(&rec[cols[col].word], prev(col), 4 * cols[col].words);
  };
  for (;;) {
    // Blank lines and // comments are skipped only between records; within a record, // is read as
    // field text.
    if (col == 0) {
      for (;;) {
        while (!t.done() && (*t.p == ' ' || *t.p == '\t' || *t.p == '\n' || *t.p == '\r')) ++t.p;
        if (t.at() == '/' && t.at(1) == '/') {
          while (!t.done() && *t.p != '\n') ++t.p;
          continue;
        }
        break;
      }
      if (t.done()) break;
    }
    const Column& c = cols[col];
    // A star repeats the same column of the row before.
    if (t.at() == '*') {
      ++t.p;
      if (const uint32_t* p = prev(col)) std::memcpy(&rec[c.word], p, 4 * c.words);
    } else if (c.kind == COL_INT) {
      rec[c.word] = ReadInt(t);
    } else if (c.kind == COL_FLOAT) {
      rec[c.word] = ReadFloat(t);
    } else {
      SkipString(t);
    }
    ++col;
    t.skipBlanks();
    // The comma is optional, so "1.5 2.5" fills two float columns.
    if (t.at() == ',') ++t.p;
    // A full record is stored without waiting for the line end: with two columns, the line
    // "1,2,3,4" gives two rows.
    if (col == cols.size()) {
      if (!commit()) return 1;  // full: keep the rows read so far
      continue;
    }
    t.skipBlanks();
    if (t.lineEnd()) {
      // The first record may run on over several lines, having no row to borrow from. Later, a
      // short line is completed from the row before: after 1,2,3 the line "7" becomes 7,2,3.
      if (out->rows) {
        completeFromPrev();
        if (!commit()) return 1;  // full: keep the rows read so far
      } else if (t.done()) {
        break;  // an unfinished first record is dropped
      } else {
        while (!t.done() && (*t.p == ' ' || *t.p == '\t' || *t.p == '\n' || *t.p == '\r')) ++t.p;
      }
    }
  }
  return 1;
}

uint8_t* DBbuildFromText(int32_t slot, const char* text, size_t len, uint32_t tag, const char* format, int32_t n,
                         int32_t* sizes) {
  if (slot < 0 || slot >= WORKBUF_SLOTS || n < 1 || n > DB_MAX_DIMS) return nullptr;
  uint64_t k = 1;
  // The last size is left out: its incoming value is ignored and it is computed from the rows.
  // With one dimension k stays 1 and nothing is padded.
  for (int32_t i = 0; i + 1 < n; ++i) {
    if (sizes[i] <= 0) return nullptr;  // the rows could never be divided
    k *= static_cast<uint64_t>(sizes[i]);
    if (k > static_cast<uint64_t>(DB_MAX_BYTES)) return nullptr;
  }
  DBParsed parsed;
  if (!DBparseText(text, len, format, &parsed)) return nullptr;
  const uint32_t rw = parsed.recordWords;
  uint64_t rows = parsed.rows;
  if (rows % k) {
    // Repeats the last row until the rows divide evenly: with k = 4, 10 rows become 12 and the
    // last size 3. A remainder implies at least one row, so there is one to repeat.
    const uint64_t padded = rows + (k - rows % k);
    if (padded * rw * 4 > static_cast<uint64_t>(DB_MAX_BYTES)) return nullptr;
    for (; rows < padded; ++rows) {
      const size_t last = parsed.words.size() - rw;
      for (uint32_t w = 0; w < rw; ++w) parsed.words.push_back(parsed.words[last + w]);
    }
  }
  sizes[n - 1] = static_cast<int32_t>(rows / k);
  const uint64_t bytes = 12 + 4ull * static_cast<uint64_t>(n) + rows * rw * 4;
  // Allocation waits until the text is parsed and the size checked, so a failure before it leaves
  // the slot's table alone.
  if (bytes > static_cast<uint64_t>(DB_MAX_BYTES) || !WBUFalloc(slot, static_cast<uint32_t>(bytes))) return nullptr;
  uint8_t* p = WorkBufTable[slot].data;
  // The same head as DBalloc writes, with the record size in bytes, so that DBhead accepts the
  // table.
  const uint32_t head[3] = {tag, rw * 4, static_cast<uint32_t>(n)};
  std::memcpy(p, head, 12);
  std::memcpy(p + 12, sizes, 4 * static_cast<size_t>(n));
  if (!parsed.words.empty()) std::memcpy(p + 12 + 4 * n, parsed.words.data(), 4 * parsed.words.size());
  return p;
}

uint8_t* DBloadText(int32_t slot, const char* name, uint32_t tag, const char* format, int32_t n, int32_t* sizes) {
  char path[260] = "";
  uint32_t info = 0;
  uint32_t size = 0;
  void* block = nullptr;
  if (RESresolvePath(path, sizeof path, &info, name, "Dat", RES_FLAGS_DEFAULT)) block = FSload(path, 1, 0, 1, &size);
  // Reached with null both when the name does not resolve and when the load fails, so both are
  // logged alike.
  if (!block) {
    DebugLogNop(0, LOG_DATA, "GLine Load Error:[%s]\n", name);
    return nullptr;
  }
  uint8_t* table = DBbuildFromText(slot, static_cast<const char*>(block), size, tag, format, n, sizes);
  // The table holds copies of the parsed words, so the file block can go whether or not the build
  // succeeded.
  FSfree(block);
  return table;
}
