// Text drawing: a run of Shift-JIS or UTF-16 text into the current message window's
// surface at the window's pen, with a shadow or outline pass, a ruby mark
// above every character and opaque or transparent backgrounds, at twice
// the size in smoothed windows; the pen advances and the text extents grow.
#pragma once
#include <cstdint>

struct CObj;
struct MsgWinRec;

// Text extents in screen pixels: {left, top, right, bottom} and {startX,
// startY, endX, endBottom}.
struct TextRects {
  int32_t left, top, right, bottom;
  int32_t startX, startY, endX, endBottom;
};
extern TextRects MsgTextRects;
extern TextRects PageTextRects;

// Offsets of the shadow passes: four rings of 8, 16, 24 and 32 entries.
extern const int8_t ShadowOffsetTable[80][2];

// Seven tables of 256 colours 0xRRGGBB (all 0 at start) and the one in use.
extern uint32_t ColourTables[7][256];
extern int32_t ColourTableInUse;
// 1 and the colour of number n in the table in use; 0 for a number
// outside 0-255 (that element is not drawn).
int TxtColour(int32_t n, uint32_t* rgb);

// 2 when the window's cell draws smoothed and smoothing is on, else 1.
int TxtDrawScale(const CObj* cell);

// Draws the zero-ended run into the current window (CurrentMsgWin).
void TxtOutA(const char* text);
// The same for UTF-16: "#" and one unit is a glyph code, "\" and one unit
// one column, a surrogate pair two, units up to 0xFF and the half-width
// katakana one, every other unit two; the ruby mark is read as UTF-16.
void TxtOutW(const char16_t* text);
// The same into a given window, cell record and surface (number s, record
// sr; the printing functions' scratch ones).
struct SurfRec;
void TxtOutOn(MsgWinRec* w, const CObj* cell, int32_t s, SurfRec* sr, const char* text);
void TxtOutOnW(MsgWinRec* w, const CObj* cell, int32_t s, SurfRec* sr, const char16_t* text);
// 1 while the replay task of a history replay draws the page it was asked
// to show as the current one (the replay target).
int TxtIsReplayTarget();
