// Message windows: 32 records of everything text drawing needs besides the
// picture (attributes, sizes, style, origin and pen, wait state), the size
// defaults of the font styles, the current window of a text command and the
// prologue every text command runs first.
#pragma once
#include <cstddef>
#include <cstdint>

struct VMargs;

constexpr int MSGWIN_COUNT = 32;

// One attribute set: colour numbers into the colour table in use (-1 back
// colour: transparent) and the range of the shadow offset table.
struct TextAttr {
  int32_t textColour, backColour, shadowColour, spare1, spare2, shadowFirst, shadowLast;
};

// A window record: 149 words, saved whole with the game state.
struct MsgWinRec {
  int32_t id;  // 0: the window's cell object and id; 0 = free
  int32_t defStyle;
  int32_t defFontWidth, defFontHeight, defPitch, defLineHeight;  // 2-5: below 1 = the style's row
  int32_t defRubyStyle;
  int32_t defRubyFontWidth, defRubyFontHeight, defRubyPitch, defRubyLineHeight;  // 7-10
  int32_t tsetA, tsetB, tsetC;  // 11-13
  TextAttr defText;             // 14-20
  TextAttr defRuby;             // 21-27
  int32_t unused28;
  int32_t charWait;  // 29: ms a unit; 0 or below: at once
  int32_t winFlags;  // 30: bit 0 shadow pass, bit 31 page wait ignores hiding
  int32_t style;     // 31: 0-63
  int32_t fontWidth, fontHeight, pitch, lineHeight;  // 32-35
  TextAttr curText;                                 // 36-42
  int32_t unused43[2];
  int32_t rubyStyle;  // 45
  int32_t rubyFontWidth, rubyFontHeight, rubyPitch, rubyLineHeight;  // 46-49
  TextAttr curRuby;                                                 // 50-56
  int32_t unused57[2];
  int32_t originX, originY;  // 59-60: screen pixels
  int32_t lineStartColumn;   // 61
  int32_t lineStartX;        // 62: surface units
  int32_t column, line;      // 63-64
  int32_t cursorX, cursorY;  // 65-66: surface units, from the source rectangle
  int32_t unused67;
  char rubyMark[4];  // 68: one Shift-JIS character and its terminator
  int32_t unused69;
  int32_t faceSlots[70];  // 70-139: two interleaved face slots
  int32_t showAll;        // 140
  int32_t waitHeld;       // 141
  int32_t pageWait;       // 142
  int32_t waitCursorX, waitCursorY;  // 143-144
  int32_t waitCursorKind;            // 145
  int32_t waitFlags;                 // 146
  int32_t waitX, waitY;              // 147-148
};
static_assert(sizeof(MsgWinRec) == 596);
static_assert(offsetof(MsgWinRec, defText) == 14 * 4 && offsetof(MsgWinRec, charWait) == 29 * 4);
static_assert(offsetof(MsgWinRec, style) == 31 * 4 && offsetof(MsgWinRec, curText) == 36 * 4);
static_assert(offsetof(MsgWinRec, rubyStyle) == 45 * 4 && offsetof(MsgWinRec, curRuby) == 50 * 4);
static_assert(offsetof(MsgWinRec, originX) == 59 * 4 && offsetof(MsgWinRec, cursorX) == 65 * 4);
static_assert(offsetof(MsgWinRec, rubyMark) == 68 * 4 && offsetof(MsgWinRec, faceSlots) == 70 * 4);
static_assert(offsetof(MsgWinRec, showAll) == 140 * 4 && offsetof(MsgWinRec, waitY) == 148 * 4);

extern MsgWinRec MsgWin[MSGWIN_COUNT];
static_assert(sizeof(MsgWin) == 19072);

// Size defaults of the styles: {fontHeight, fontWidth}; rows 39-63 repeat 38.
extern const int32_t StyleSizeTable[64][2];

// The record of the running text command and its cell object; 0 after "}".
extern MsgWinRec* CurrentMsgWin;
extern int32_t CurrentMsgWinCell;

struct TextOffset {
  int32_t x, y;
};
extern TextOffset ReplayTextOffset;
extern TextOffset NameIndent;
// The speaker of the last face escape: its character and expression
// numbers (the character when non-zero names the speaker).
struct LastFaceRec {
  int32_t character, expression;
};
extern LastFaceRec LastFace;

// The style rule: a negative style counts groups of three from
// CurrentStyle; the result is kept to 0-63.
int32_t MsgStyleRule(int32_t style);
// The size rule: value when 1 or more, else the style row's width (or
// height when `height`).
int32_t MsgSizeRule(int32_t value, int32_t style, int height);
// The pitch rule: value when 1 or more, else twice the style row's width.
// A row's width is a half-width character's and the pitch is the advance of
// a full-width one, so the row alone would run full-width text together.
int32_t MsgPitchRule(int32_t value, int32_t style);

// 1 when a record from saved data is one the text commands could have made:
// the ruby mark ends inside its four bytes and both styles are 0-63.
int MsgWinRecSafe(const MsgWinRec* r);

// The opening of every text command: the current window from the running
// task, then (unless the replay guard holds) the pending stop-auto and
// stop-skip requests honoured and the text offsets cleared.
void MsgTextPrologue();
// The first half of the prologue alone: the current window.
void MsgChooseWindow();
// The second half of the prologue alone.
void MsgPrologueRequests();

void cmdTSet(VMargs* a);
