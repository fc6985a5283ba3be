// The mouse cursor: the cursor loaded from a cursor file (or the system
// arrow), the mouse mode and the forced-cursor flag, and the choice of the
// system cursor to show. The software cursor drawn from the cursor sheet is
// the render pass's; this module tells it when and where to draw it.
#pragma once
#include <cstdint>

#include "gfx/render_cursor.h"

constexpr int CURSOR_NAME_BYTES = 260;

// The loaded cursor: 0 none, PLAT_CURSOR_ARROW the system arrow, else the
// platform cursor of the frame shown now.
extern int32_t CursorFromFile;
// The mouse mode (0: the own cursor is not shown) and the forced-cursor flag.
extern int32_t MouseShown;
extern int32_t MouseForced;
// The current cursor name: the path it was loaded from, "_arrow_" or "".
extern char CursorCurName[CURSOR_NAME_BYTES];

// The candidates CursorLoad tests for a name, in order, with the current
// state of global flag 11 (the search of a name that no file has).
int CursorCandidates(const char* name, char out[6][CURSOR_NAME_BYTES]);
// Steps an animated cursor by logic steps (its rates are in 1/60 s, taken as
// logic steps); the platform cursor changes with the frame.
void CursorAnimate(int32_t steps);
// The mouse cursor's part of the cursor pass: a file cursor is applied (and
// stepped) and no software cursor drawn; else 1 with the sheet cursor at the
// mouse when the mode or the forced flag wants it.
int CursorCollect(CursorReq* out);
// Clears mode, loaded cursor, name and forced flag; no system cursor.
void CursorReset();
