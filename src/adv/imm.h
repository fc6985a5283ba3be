// Text-input fields: up to four fields drawn into cell objects where the
// player types text (a name), with the input method's composition shown at
// the text cursor. IMMCtrl defines the fields, sets and reads their text,
// sets the input method's wishes and runs the editor once per call.
//
// A field's text is Shift-JIS, or UTF-16 while the wide-text flag
// (ImeWideMode) is set; positions and lengths are bytes either way.
#pragma once
#include <cstdint>

struct VMargs;

constexpr int IMM_FIELDS = 4;
constexpr int IMM_DEF_WORDS = 16;
constexpr int IMM_STYLES = 8;
constexpr int IMM_STYLE_WORDS = 5;
constexpr int IMM_TEXT = 4096;
constexpr int IMM_OWN_STYLE = 7;      // the sub-record of the field's own text
constexpr int IMM_COMP_STRINGS = 5;   // composition strings 1-5: segments 0-4

// Definition words.
enum : int {
  IMMD_OBJECT = 0, IMMD_MAX = 1, IMMD_WIDTH = 2, IMMD_STYLE = 3, IMMD_CELL_PX = 4, IMMD_HEIGHT = 5,
  IMMD_PITCH = 6, IMMD_LINE_H = 7, IMMD_SHADOW1 = 8, IMMD_SHADOW2 = 10,
};
// Sub-record words.
enum : int { IMMS_TEXT = 0, IMMS_BACK = 1, IMMS_SHADOW1 = 2, IMMS_SHADOW2 = 3 };

// Editor flags and end results.
enum : uint32_t {
  IMMF_TAB_ENDS = 1u << 0, IMMF_ENTER_ENDS = 1u << 4, IMMF_ESCAPE_ENDS = 1u << 28, IMMF_NO_KEYS = 1u << 31,
};

struct ImmFieldRec {
  int32_t def[IMM_DEF_WORDS];
  int32_t style[IMM_STYLES][IMM_STYLE_WORDS];
  alignas(char16_t) char text[IMM_TEXT + 2];  // always ends in two zero bytes
  int32_t pos;                      // byte position of the text cursor
  int32_t column, line, atEnd;      // the cursor as measured
  int32_t drawnColumn, drawnLine;   // the cursor as last drawn
};
extern ImmFieldRec IMMField[IMM_FIELDS];
extern int32_t ImmActiveField;

// Bytes of the text in the current encoding (no terminator).
int IMMtextBytes(const char* text);
// Measures field f's cursor from its position.
void IMMmeasure(ImmFieldRec* f);
// Puts a Shift-JIS text into field f (converted in wide mode), cut to the
// buffer on a character boundary; the cursor goes to its end.
void IMMsetText(ImmFieldRec* f, const char* sjis);
// The text of field f or of composition string 1-5 (which) as Shift-JIS of
// at most cap - 1 bytes, never half a character.
void IMMtextSjis(int which, char* out, int cap);
// One run of the editor on the active field; the end key's result.
int32_t IMMedit(uint32_t flags, int32_t xVar, int32_t yVar);
// Draws every defined field (with the composition in the active one).
void IMMdrawAll();

void cmdIMMCtrl(VMargs* a);
