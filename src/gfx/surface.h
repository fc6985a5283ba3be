// Numbered surfaces: 32-bit pictures held in heap buffers, the 1008-entry
// surface table with its fixed roles and back-buffer aliases, cell tables,
// locking, filling, rectangle clipping and rectangle copies.
//
// Pixels are 32-bit 0xAARRGGBB (bytes blue, green, red, alpha in memory),
// rows top-down, `pitch` bytes apart. Every operation checks the surface
// number (0..1007) and returns 0 or null for a missing or out-of-range one.
#pragma once
#include <cstdint>

// Surface numbers with a fixed role.
constexpr int SURF_COUNT = 1008;
constexpr int SURF_SCRIPT_LAST = 999;     // 0..999 belong to the scripts
constexpr int SURF_STAND_COPY = 993;      // screen copy of the stand pictures
constexpr int SURF_SCREEN_COPY = 997;     // 800x600 screen copy made at start-up
constexpr int SURF_CURSOR_SHEET = 998;    // the software-cursor pictures
constexpr int SURF_CURSOR_SAVE = 999;     // save-under of the software cursors
constexpr int SURF_PRIMARY = 1000;        // the picture on the screen
constexpr int SURF_BACK = 1001;           // alias: the back buffer being drawn
constexpr int SURF_BACK_OTHER = 1002;     // alias: the other back buffer
constexpr int SURF_INTERMEDIATE = 1003;   // never made here (no intermediate is needed)
constexpr int SURF_BACK0 = 1004;          // alias: back buffer 1001 by fixed number
constexpr int SURF_BACK1 = 1005;          // alias: back buffer 1002 by fixed number

// Bits of SurfRec::flags.
constexpr uint32_t SURF_HEAP = 0x80000000u;       // plain heap buffer
constexpr uint32_t SURF_ASK_DEVICE = 0x40000000u;  // creation only: a device surface
constexpr uint32_t SURF_DIB = 0x20000000u;        // bitmap surface (the default kind)
constexpr uint32_t SURF_ASK_VIDEO = 0x00004000u;   // device surfaces: video memory wished
constexpr uint32_t SURF_ASK_SYSTEM = 0x00000800u;  // device surfaces: system memory wished
constexpr uint32_t SURF_QUEUED = 0x00010000u;      // loaded by a queued request
constexpr uint32_t SURF_QUEUED_DONE = 0x00020000u;  // the queued load finished
constexpr uint32_t SURF_QUEUED_FAIL = 0x00040000u;  // the queued load failed decoding

constexpr uint32_t SURF_NO_KEY = 0xFFFFFFu;         // colour key meaning "none"
constexpr uint32_t SURF_CELLS_OWNED = 0x80000000u;  // cellFlags: the table is ours

// Largest side accepted for a new surface.
constexpr int SURF_MAX_SIDE = 16384;

// A rectangle {left, top, right, bottom}, right and bottom exclusive.
struct SurfRect {
  int32_t left, top, right, bottom;
};
static_assert(sizeof(SurfRect) == 16);

// One cell of a cell table: a named sub-rectangle of a picture and its anchor.
struct CellRect {
  int32_t srcX, srcY, width, height, anchorX, anchorY;
};
static_assert(sizeof(CellRect) == 24);

// One surface. Three storage kinds, as the flags say: heap (SURF_HEAP),
// bitmap (SURF_DIB) and device (neither bit). Heap and bitmap pixels are
// always reachable through `pixels`; a device surface's pixels are reached
// only while it is locked (`pixels` is null while unlocked).
struct SurfRec {
  uint8_t* device;       // storage of a device surface; null for the other kinds
  uint32_t flags;
  uint32_t modeBits;     // kept for the surface-mode command; not read here
  char name[32];         // source file of the pixels, empty for made surfaces
  int32_t width, height;
  int32_t allocWidth, allocHeight;
  int32_t bitsPerPixel;  // 32 for every kind
  int32_t bytesPerPixel;
  int32_t pitch;         // bytes from one row to the next
  int32_t size;          // height * pitch
  uint32_t colourKey;    // SURF_NO_KEY for none
  uint32_t cellFlags;    // SURF_CELLS_OWNED
  CellRect* cells;       // attached cell table or null
  int32_t cellCount;     // cells in the attached table
  uint8_t* pixels;       // first row; see the storage kinds above
  void* bitmap;          // storage of a bitmap surface
};

// The surface table; an empty entry is null.
extern SurfRec* SurfTable[SURF_COUNT];
// The back buffer drawn and presented this frame (0: 1001, 1: 1002); the
// frame function sets it to 0 before every render.
extern int32_t BackBufferIndex;
// 1 while the display is being switched or rebuilt: creation and release then
// leave the registered-surface list alone. Set and cleared by the shell.
extern int32_t DisplayRebuildFlag;

// The number an alias stands for (1001, 1002, 1004, 1005 by the back-buffer
// index; others as given), or -1 when the number is outside 0..1007.
int DXGLresolveSurf(int number);
// The record of a number as given (no alias mapping); null when the number is
// out of range or empty.
SurfRec* DXGLsurf(int number);

// A zero-filled record, or null.
SurfRec* DXGLnewSurfRec();
// Releases the number and stores a new zero-filled record in it; 1 or 0.
int DXGLnewSurfRecNo(int number);
// A new surface of the kind the flags ask for, pixels cleared; null on
// failure (bad size, no memory).
SurfRec* DXGLcreateSurf(int width, int height, uint32_t flags);
// Releases the number and creates a surface into it; 1 when made.
int DXGLcreateSurfNo(int number, int width, int height, uint32_t flags);
// Frees a record with its storage and owned cell table; 0 for null.
int DXGLfreeSurf(SurfRec* surf);
// Frees the surface of a number and empties the entry; 0 when empty.
int DXGLreleaseSurfNo(int number);
// 1 when the number holds usable pixels.
int DXGLisSurf(int number);

// Attaches a cell table of at most `count` cells, ending before the first
// cell whose width or height is 0. With `copy` the table is copied and owned
// by the surface, else it is borrowed (the caller keeps it alive).
int DXGLsetCells(int number, const CellRect* cells, int count, int copy);
int DXGLfreeCells(int number);
// Cell `index` of the number's table, or null when there is none.
const CellRect* DXGLgetCell(int number, int index);
// Gives cell object `object` the source rectangle and anchor of cell `index`
// of surface `number` (negative: the object's source surface), marking a
// shown object changed when anything differs. 1 when applied or already
// equal; 0 when the object, the surface, its table or that cell is missing.
int DXGLapplyCell(int object, int index, int number);

// Lock (1) or unlock (0). Heap and bitmap surfaces: the pixels, nothing else.
// A device surface: locking returns its pixels and keeps it locked until an
// unlock; locking again returns the same address; unlocking returns null.
uint8_t* DXGLlockSurf(SurfRec* surf, int lock);
uint8_t* DXGLlockSurfNo(int number, int lock);

// Fills a rectangle (null: the whole surface) with a colour, clipped to the
// surface. Aliases are resolved. 1 on success.
int DXGLfillRect(int number, const SurfRect* rect, uint32_t colour);

// Clips B to the clip rectangle (null: the bounds of surface 1001), moving
// the same sides of A by the same amounts; 1 when B is not empty afterwards.
int DXGLclipRects(SurfRect* a, SurfRect* b, const SurfRect* clip);

// The draw block of the rectangle copies: made the current draw object
// (BLTdrawObject) with draw mode 0x10003, tone 255, alpha 255, alpha mode 0
// and tone colour 0 before every copy, and left there.
struct CObj;
extern CObj BLTdefaultObject;

// Copies a rectangle between two surfaces (aliases resolved), with a colour
// key (SURF_NO_KEY: plain copy). DXGLblitRect first rejects a copy that
// clipping to both surfaces leaves empty (result 0).
int DXGLblitRect(int srcNo, const SurfRect* srcRect, int dstNo, const SurfRect* dstRect, uint32_t key);
int DXGLblit(int srcNo, const SurfRect* srcRect, int dstNo, const SurfRect* dstRect, uint32_t key);
