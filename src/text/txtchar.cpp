// Character widths and the mapping between byte positions and the columns
// and lines of wrapped text.
#include "text/txtchar.h"

#include <cstring>

#include "common/sjis.h"
#include "shell/probe.h"

namespace {

// A byte offset need not fall on an even address, so the unit is copied out instead of read
// through a cast pointer.
unsigned Unit16(const char* text, int pos) {
  uint16_t u;
  std::memcpy(&u, text + pos, 2);
  return u;
}

}  // namespace

int TXTcharAt(int* bytes, int* cells, const char* text, int pos) {
  return TXTcharAtIn(ImeWideMode != 0, bytes, cells, text, pos);
}

int TXTcharAtIn(bool wide, int* bytes, int* cells, const char* text, int pos) {
  int b = 0, c = 0;
  if (wide) {
    const unsigned u = Unit16(text, pos);
    if (u == 0) {
    } else if (u >= 0xD800 && u <= 0xDBFF && Unit16(text, pos + 2) != 0) {
      b = 4, c = 2;
    } else {
      b = 2;
      c = (u <= 0xFF || (u >= 0xFF61 && u <= 0xFF9F)) ? 1 : 2;
    }
  } else {
    const unsigned char ch = static_cast<unsigned char>(text[pos]);
    if (ch == 0) {
    } else if (SjisIsLead(ch) && text[pos + 1] != 0) {
      b = c = 2;
    } else {
      b = c = 1;
    }
  }
  if (bytes) *bytes = b;
  if (cells) *cells = c;
  return pos + b;
}

int TXTcharBefore(int* bytes, int* cells, const char* text, int pos) {
  int b = 0, c = 0;
  if (ImeWideMode) {
    if (pos >= 2) {
      const unsigned u = Unit16(text, pos - 2);
      // Only one unit lies before pos here, so b is put back to 2 even when TXTcharAt sees a high
      // surrogate and counts the unit at pos with it.
      if (u >= 0xDC00 && u <= 0xDFFF && pos >= 4) b = 4, c = 2;
      else TXTcharAt(&b, &c, text, pos - 2), b = 2;
    }
  } else if (pos >= 1) {
    // A trail byte cannot be told from a lead byte backwards: walk forward.
    for (int p = 0; p < pos;) {
      int n, k;
      TXTcharAt(&n, &k, text, p);
      if (n == 0) break;
      b = n, c = k;
      p += n;
    }
  }
  if (bytes) *bytes = b;
  if (cells) *cells = c;
  return pos - b;
}

void TXTposToColLine(int* column, int* line, int* atEnd, int wrapLimit, int width, const char* text, int stopPos) {
  int col = 0, ln = 0, end = 0, off = 0;
  for (;;) {
    int bytes, cells;
    TXTcharAt(&bytes, &cells, text, off);
    if (!ImeWideMode) cells = bytes;
    // Wrapping is tested before the stop, so a character that does not fit is placed on the next
    // line: at width 5, a two-cell character reached at column 4 gives column 0.
    if (off < wrapLimit && col + cells > width) col = 0, ln++;
    if (bytes == 0) {
      end = 1;
      break;
    }
    if (off >= stopPos) break;
    col += cells;
    off += bytes;
  }
  if (off < wrapLimit && col >= width) col = 0, ln++;  // just after a full line: the next line
  *column = col;
  *line = ln;
  *atEnd = end;
}

void TXTcolLineToPos(int* pos, int* atEnd, int wrapLimit, int width, const char* text, int column, int line) {
  int col = 0, ln = 0, off = 0, bytes = 0;
  for (;;) {
    int cells;
    TXTcharAt(&bytes, &cells, text, off);
    if (!ImeWideMode) cells = bytes;
    if (bytes == 0) break;
    if (off < wrapLimit && col + cells > width) col = 0, ln++;
    // Passing the wanted line also stops the walk, so a column beyond a short line's end gives the
    // first character of the line after it.
    if (ln > line || (ln == line && col >= column)) break;
    off += bytes;
    col += cells;
  }
  *pos = off;
  *atEnd = bytes == 0;
}

void TXTmeasure(const char* text, int32_t pitch, int f, int32_t* width, int32_t* bytes, int32_t* lastBytes) {
  int32_t w = 0, n = 0, last = 1;
  for (const char* p = text; *p;) {
    last = SjisIsLead(*p) && p[1] ? 2 : 1;
    // The half pitch is rounded up before scaling: at pitch 25 and f 2, one single and one
    // double-byte character measure (13 + 25) x 2 = 76.
    w += (last == 2 ? pitch : (pitch + 1) / 2) * f;
    n += last;
    p += last;
  }
  if (width) *width = w;
  if (bytes) *bytes = n;
  if (lastBytes) *lastBytes = last;
}
