// Formatted text drawn into any surface outside the message flow: an ANSI
// or UTF-16 printf-style format, or values taken from a command's operand
// cells. Each call draws through a scratch window, cell record and surface
// of its own, then copies the text to the target (through the record, which
// reduces smoothed text, or with a plain blit); message windows, script
// surfaces and cell objects are left as they were.
#pragma once
#include <cstddef>
#include <cstdint>

struct ScrCode;
struct VMargs;

// Where and how a call draws.
struct TxtPrintBox {
  int32_t target;         // surface receiving the text (1001: back buffer)
  int32_t textX, textY;   // text start within the area
  int32_t x, y;           // place on the target
  int32_t width, height;  // drawing area, screen pixels
  int32_t viaObject;      // non-zero: copy through the cell record
  int32_t style;          // style rule against the text-size setting
  int32_t pitch, lineHeight;  // negative: the sizes of the style's font
  int32_t smooth;             // non-zero: draw at twice the size and reduce
  int32_t textColour, shadowFirst, shadowLast, shadowColour, backColour;
};

// Bounds: the formatted text and a format piece (bytes or units, the
// terminator included), and one formatted piece (characters).
constexpr size_t TXTPRINT_BUFFER = 4096;
constexpr size_t TXTPRINT_PIECE = 1024;

// Values for the format cutter, in order of the conversions.
struct TxtPrintValues {
  virtual int32_t Int() = 0;
  virtual const char* Str() = 0;  // Shift-JIS, never null
  virtual const char16_t* Str16() { return u""; }
  virtual ~TxtPrintValues() = default;
};

// Formats: pieces from one "%" to the next; flags "-" "#" "0", a width, a
// precision and one of d i x X u c s format the whole piece, any other
// character gives nothing and takes no value; after a conversion "%%" is a
// percent sign. Returns the length (at most cap - 1).
int TxtPrintFormat(char* dst, size_t cap, const char* format, TxtPrintValues* values);
// The same over UTF-16: numbers through TXTsprintfW, c and s appended
// as they are (string values are UTF-16).
int TxtPrintFormatW(char16_t* dst, size_t cap, const char16_t* format, TxtPrintValues* values);

// The cutter over operand cells, as TxtPrintfArgs reads them.
int TxtPrintFormatCells(char* dst, size_t cap, const char* format, const ScrCode* cells, int count);

// Draws UTF-16 text (through the code page) or Shift-JIS text cut into lines at CR, LF, CR LF and LF CR.
void TxtPrintDraw(const TxtPrintBox& box, const char* text);
void TxtPrintDrawW(const TxtPrintBox& box, const char16_t* text);

// Values are ints for d i x X u c and const char* for s.
void TxtPrintfA(const TxtPrintBox& box, const char* format, ...);
// Values are ints for d i x X u c and const char16_t* for s.
void TxtPrintfW(const TxtPrintBox& box, const char16_t* format, ...);
// Values from operand cells: numbers as VMgetInt reads them, texts as
// VMgetStr does; a cell of another kind (or past count) repeats the
// previous value, 0 or "" before any.
void TxtPrintfArgs(const TxtPrintBox& box, const char* format, const ScrCode* cells, int count);

// SPrintf(surface, w, h, x, y, style, pitch, lineHeight, colour, shadowFirst,
// shadowLast, shadowColour, backColour, format, values...)
void cmdSPrintf(VMargs* a);
