// The surface commands: create, erase, fill, copy and measure numbered
// surfaces, keep mode bits on them, copy one byte lane of a picture into
// another, declare cell tables in script code, load pictures and steer the
// image loader and cache; and the table of the file names the script
// surfaces hold, which the saved state uses to load them again.
#pragma once
#include <cstdint>

#include "gfx/surface.h"

struct VMargs;

constexpr int SURFNAME_SURFACES = 1000;  // script surfaces 0..999
constexpr int SURFNAME_LAYERS = 8;
constexpr int SURFNAME_BYTES = 16;

// Layer l of surface s is slot s * 8 + l: the file-name part of a picture,
// without folder, cut to 15 bytes (never inside a double-byte character).
extern char SurfNameTable[SURFNAME_SURFACES * SURFNAME_LAYERS][SURFNAME_BYTES];

// Writes the file-name part of `name` into a layer slot; nothing outside
// surfaces 0..999 and layers 0..7.
void SurfNameSet(int32_t surface, int32_t layer, const char* name);
// The slot of a layer, or null outside the table.
const char* SurfNameGet(int32_t surface, int32_t layer);
// Clears the eight slots of a surface (every surface for -1).
void SurfNameClear(int32_t surface);

// The cell table being declared: its surface, and the cells so far.
extern int32_t CellTarget;
int32_t CellListCount();
// Starts a declaration for a surface with an empty list.
void CellListBegin(int32_t surface);
// Appends one cell.
void CellListAdd(const CellRect& cell);
// Ends the declaration: the cells go to the target surface as its own copy
// (an empty list leaves the surface's table as it was) and the list empties.
void CellListClose();

// Copies byte lane srcByte (0 blue .. 3 alpha) of every pixel of the w x h
// rectangle at (sx, sy) of src into lane dstByte of the pixels at (dx, dy) of
// dst. The destination is cut to the 800 x 600 screen and both rectangles to
// their surfaces. 0 when a surface is missing or a lane is not 0..3.
int SURFcopyLane(int32_t dst, int32_t dstByte, int32_t dx, int32_t dy, int32_t src, int32_t srcByte, int32_t sx,
                 int32_t sy, int32_t w, int32_t h);

void cmdFileExist(VMargs* a);
void cmdSChk(VMargs* a);
void cmdSInit(VMargs* a);
void cmdSMake(VMargs* a);
void cmdSSize(VMargs* a);
void cmdSMode(VMargs* a);
void cmdSErase(VMargs* a);
void cmdSFillR(VMargs* a);
void cmdSCopy(VMargs* a);
void cmdSCopyR(VMargs* a);
void cmdSCopyRL(VMargs* a);
void cmdCellTReset(VMargs* a);
// CellTSet(surface, label) starts a declaration and calls the label like
// Call; each CellI(x, y, w, h, ax, ay) with w and h not 0 adds a cell, and
// the closing one attaches the table and returns like Return.
void cmdCellTSet(VMargs* a);
void cmdCellI(VMargs* a);

// Loading pictures and steering the loader and the image cache (cmd_load.cpp).
void cmdLoadPic(VMargs* a);
void cmdLoadPicAdd(VMargs* a);
void cmdLoadPicAddA(VMargs* a);
void cmdSAsyncCtrl(VMargs* a);
void cmdSCashCtrl(VMargs* a);
