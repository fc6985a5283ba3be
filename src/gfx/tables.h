// Tables that scripts build in the work-buffer slots for the effect rows:
// palettes, line tables, raster tables, axis maps, spray tables and point
// grids. Every table lives in one slot under WBUFalloc's rule; the kind of
// table a slot holds is not recorded, so a reader checks only that its bytes
// lie inside the slot. Slots outside 0..38 and entries, rows, columns or
// nodes outside their table: a write does nothing, a read stores 0.
#pragma once
#include <cstdint>
#include <vector>

struct VMargs;

// --- Palettes: size / 4 entries of u32 0x00RRGGBB.

// count x 4 zero bytes; 0 when refused (negative, too large, bad slot).
int32_t PalAllocBuf(int32_t slot, int32_t count);
// Loads a raw palette file of kind "Graph": whole 4-byte entries, a
// remainder of 1..3 bytes left out. *count := file size / 4. Null when the
// file is missing or empty (the slot is kept) or the slot cannot hold it.
const uint8_t* PalLoadFile(int32_t slot, const char* name, int32_t* count);
// Entry i changed by mode (1 blend, 2 add, 3 subtract toward colour by
// level / 255; any other mode stores colour whole).
void PalSetEntry(int32_t slot, int32_t i, uint32_t colour, int32_t mode, int32_t level);
// The same change on every entry i with ((i & mask) | orBits) == equal.
void PalSetEntries(int32_t slot, uint32_t mask, uint32_t orBits, uint32_t equal, uint32_t colour, int32_t mode,
                   int32_t level);
// One entry changed by mode (the rule of PalSetEntry).
uint32_t PalMix(uint32_t entry, uint32_t colour, int32_t mode, int32_t level);

// --- Line tables: rows of 8 x i32.

enum : int32_t { LTBL_COLUMNS = 8 };

// Parses line-table text (single-byte or Shift-JIS) into rows of 8 values.
std::vector<int32_t> LTblParse(const char* text, uint32_t size);
// Reads a file of kind "Dat" into the slot; *rows := its rows. Null when the
// file is missing or empty (the slot is kept, *rows 0).
const uint8_t* LTblLoadFile(int32_t slot, const char* name, int32_t* rows);

// --- Raster tables: rows of 3 x i16.

struct RasterTableRow {
  int16_t field[3];
};
static_assert(sizeof(RasterTableRow) == 6);

// Generates fields of rows first .. end - 1 by the three operation bytes of
// ops (see the raster commands); p[0..4] are the operands p0..p4.
void RstExAutoFill(int32_t slot, uint32_t ops, int32_t first, int32_t end, const int32_t* p);

// --- Axis maps: a head, width x height pairs of indices, two tables.

struct AxisMap {
  int16_t width, height, countA, countB;
  uint32_t mapOffset, tableAOffset, tableBOffset;  // byte offsets from the block's start
};
static_assert(sizeof(AxisMap) == 20);

// code 0 polar, 1 inverse, 16 tunnel, 256..307 table fills.
void AxisMapRun(int32_t code, int32_t slot, int32_t a, int32_t b, int32_t c, int32_t d);

// --- Spray tables: 2^a steps x 2^b directions x 2^c particles.

struct SprayTableEntry {
  uint8_t unused[3];
  uint8_t level;
  int16_t dx, dy;
};
static_assert(sizeof(SprayTableEntry) == 8);

enum : int32_t { SPRAY_SHIFT_MAX = 8 };

// 1 when built; 0 when refused (a shift outside 0..8, a bad slot).
int32_t PrmMapBuild(int32_t slot, int32_t a, int32_t b, int32_t c, int32_t scale);

// --- Point grids: u16 width, height, then width x height nodes.

struct PointGrid {
  uint16_t width, height;
};
static_assert(sizeof(PointGrid) == 4);

struct PointGridNode {
  int16_t x, y;
};
static_assert(sizeof(PointGridNode) == 4);

int32_t PDiv16AllocBuf(int32_t slot, int32_t width, int32_t height);
void PDiv16setPoint(int32_t slot, int32_t c, int32_t r, int32_t mode, int32_t a, int32_t b, int32_t angle,
                    int32_t radius);
// Fills the grid with generator code; op[k] is operand op(k + 3), k 0..11.
void PDiv16AutoFill(int32_t slot, int32_t code, const int32_t* op);

// --- Command rows.
void cmdPalAlloc(VMargs* a);
void cmdPalLoad(VMargs* a);
void cmdPalFree(VMargs* a);  // also LTblFree, PDiv16Free, RstExFree
void cmdPalGet(VMargs* a);
void cmdPalSet(VMargs* a);
void cmdPalSetGroup(VMargs* a);
void cmdLTblAlloc(VMargs* a);
void cmdLTblLoad(VMargs* a);
void cmdLTblSet(VMargs* a);
void cmdLTblSet2(VMargs* a);
void cmdRstExAlloc(VMargs* a);
void cmdRstExGet(VMargs* a);
void cmdRstExSet(VMargs* a);
void cmdRstExAuto(VMargs* a);
void cmdAxisMapCtrl(VMargs* a);
void cmdPrmMapCtrl(VMargs* a);
void cmdPDiv16Alloc(VMargs* a);
void cmdPDiv16Get(VMargs* a);
void cmdPDiv16Set(VMargs* a);
void cmdPDiv16Auto(VMargs* a);
