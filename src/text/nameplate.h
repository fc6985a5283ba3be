// The speaker's name drawn into the current message window: beside a face
// in its plate, or as the name line at the top of a page, with its reading
// above it like ruby.
#pragma once
#include <cstdint>

#include "gfx/surface.h"

struct CObj;
struct MsgWinRec;

constexpr int32_t NAME_KIND_PLATE = 1001;   // the plate of a face
constexpr int32_t NAME_KIND_LINE = 1002;    // the name line of a page
constexpr int32_t NAME_KIND_REPLAY = 1003;  // the name line of a replayed page

// Flags: bit 0 the face slot, bit 4 position and text settings from that
// slot's plate, 0x1000000 centred in the plate width, 0x2000000 the wider
// of name and reading fills it. Only the pen survives in the window record:
// kept where the drawing left it with keepPen bit 0, else where it was,
// then moved by (dx, dy).
void TxtDrawName(int32_t kind, int32_t slot, int32_t character, int32_t flags, int32_t x, int32_t y, int32_t style,
                 int32_t colour, int32_t shadow, int32_t keepPen, int32_t dx, int32_t dy);

// Where a name and its reading go, from the pen, and how far each
// character advances (pitch units): the narrower is spread over the wider or
// centred on it; with the flags above, centred in or filling a plate W wide.
struct NameLayout {
  int32_t nameOffset, nameAdvance, readOffset, readAdvance;
};
NameLayout TxtNameLayout(const char* name, const char* reading, int32_t pitch, int32_t rubyPitch, int32_t W, int f,
                         int32_t flags);

// The name plate of face slot s in the cell's surface: offset by its source
// origin, at scale f.
SurfRect MsgPlateRect(const MsgWinRec* w, const CObj* cell, int s, int f);

// The name line of a page at \n (atEnd 0) or at \e and \ea (atEnd 1), when
// the page wants one and has none yet: the pen and NameIndent move by the
// line's settings.
void MsgNameLine(MsgWinRec* w, int f, int atEnd);
