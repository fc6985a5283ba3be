// Character-width and text-escaping functions over the two encodings the
// engine handles: Shift-JIS bytes, and UTF-16 units held in a byte buffer
// while the wide-text flag (ImeWideMode) is set. Positions and lengths are
// byte offsets. A lead byte (or high surrogate) just before the terminator
// is a character of its own, so no walk passes the terminator. Copies stop
// at the destination's capacity (terminator included), never inside a
// character.
#pragma once
#include <cstddef>
#include <cstdint>

// Bytes and display cells of the character at pos; returns pos + bytes.
int TXTcharAt(int* bytes, int* cells, const char* text, int pos);
// The same in the encoding given (wide: UTF-16).
int TXTcharAtIn(bool wide, int* bytes, int* cells, const char* text, int pos);
// Bytes and cells of the character that ends at pos; returns pos - bytes.
int TXTcharBefore(int* bytes, int* cells, const char* text, int pos);
// Column and line of the character at stopPos in the text wrapped at width
// cells (characters at or after the byte offset wrapLimit never wrap).
void TXTposToColLine(int* column, int* line, int* atEnd, int wrapLimit, int width, const char* text, int stopPos);
// Byte position of the first character at or after (column, line).
void TXTcolLineToPos(int* pos, int* atEnd, int wrapLimit, int width, const char* text, int column, int line);

// Width of a Shift-JIS text drawn at a pitch and scale f (a double-byte
// character pitch x f, a single byte ((pitch + 1) / 2) x f), its bytes and
// the bytes of its last character (1 for an empty text). Any out pointer
// may be null.
void TXTmeasure(const char* text, int32_t pitch, int f, int32_t* width, int32_t* bytes, int32_t* lastBytes);

// Byte classes of the filter.
extern const uint8_t CharClassTable[256];
// Copies src without control codes and bytes outside the code page (in
// UTF-16 also without double-byte lead values and half-width kana below
// 0x100); dst may be src. Returns the length in bytes.
int TXTfilter(char* dst, size_t cap, const char* src);
// Copies src in the current encoding with "\" before every "#" and "\";
// returns the length in bytes.
int TXTescapeText(char* dst, size_t cap, const char* src);
// The same for Shift-JIS whatever the flag.
int TXTescape(char* dst, size_t cap, const char* src);

// One argument of the formatter: an integer, or a Shift-JIS text for %s.
struct TxtArg {
  int32_t value;
  const char* text;
};
// Formats in the manner of the system's ANSI formatter: "%%" and
// conversions of flags "-", "#", "0", a width, a precision, an ignored size
// prefix "l" or "h", and one of d i u x X c s. Arguments are taken in order;
// missing ones read as 0 and "". Output is cut to cap - 1 bytes on a
// character boundary and terminated; returns its length.
int TXTformat(char* dst, size_t cap, const char* format, const TxtArg* args, int count);
// Formats a UTF-16 format through the ANSI code page (255 bytes at most)
// into dst (cap units, terminator included); returns the length in units.
int TXTsprintfW(char16_t* dst, size_t cap, const char16_t* format, const TxtArg* args, int count);
