// The 80 rows of the blit-mode table, the table pointer, the current draw
// object and the processor test.
#include <cpuid.h>

#include "gfx/blit/blit.h"

namespace {

// One row of the table: the blitter and its name side by side, so that one initialiser sets both
// and BLTrowName cannot drift from the functions copied into BLTmodeTable.
struct RowDef {
  BlitFn fn;
  const char* name;
};

#define G {BLTgeneric, "BLTgeneric"}
#define S {BLTscaled, "BLTscaled"}
#define P(name) {BLTpendingRow, name}

// Rows 16-31 are reached by no feature bits; effect kinds whose row holds
// BLTgeneric draw as plain objects.
constexpr RowDef kRows[BLT_ROWS] = {
    G, G, G, G, G, G, G, G,                                          // 0-7
    S, S, S, S, S, S, S, S,                                          // 8-15
    G, G, G, G, G, G, G, G, G, G, G, G, G, G, G, G,                  // 16-31
    {BLTfill, "BLTfill"}, {BLTwave, "BLTwave"}, {BLTtriBlend, "BLTtriBlend"}, {BLTrotZoom, "BLTrotZoom"},  // 32-35: kinds 0-3
    G, G,                                                            // 36-37: kinds 4, 5
    {BLTline, "BLTline"}, {BLTpolyline, "BLTpolyline"},                // 38-39: kinds 6, 7
    G, G, G, G, G, G, G,                                             // 40-46: kinds 8-14
    {BLTmulti, "BLTmulti"},                                          // 47: kind 15
    G,                                                               // 48: kind 16
    {BLThalf, "BLThalf"},                                            // 49: kind 17
    {BLTruleBlend, "BLTruleBlend"}, {BLTlut, "BLTlut"}, {BLTmosaic, "BLTmosaic"}, {BLTwarp, "BLTwarp"},    // 50-53: kinds 18-21
    {BLTrange, "BLTrange"}, {BLTfilter, "BLTfilter"},                                 // 54-55: kinds 22, 23
    G, G, G, G, G,                                                   // 56-60: kinds 24-28
    {BLTnumber, "BLTnumber"},                                        // 61: kind 29
    G, G, G, G,                                                      // 62-65: kinds 30-33
    {BLTtriBlend2, "BLTtriBlend2"}, {BLTtriBlend3, "BLTtriBlend3"},                           // 66-67: kinds 34, 35
    G, G, G, G, G, G, G, G, G, G, G, G,                              // 68-79: kinds 36-47
};

#undef G
#undef S
#undef P

}  // namespace

#define VLMR_ROW_FN(i) kRows[i].fn
// Eight consecutive entries from row i: VLMR_ROWS_8(8) lists kRows[8].fn to kRows[8 + 7].fn, the
// scaled rows.
#define VLMR_ROWS_8(i)                                                                                    \
  VLMR_ROW_FN(i), VLMR_ROW_FN(i + 1), VLMR_ROW_FN(i + 2), VLMR_ROW_FN(i + 3), VLMR_ROW_FN(i + 4),        \
      VLMR_ROW_FN(i + 5), VLMR_ROW_FN(i + 6), VLMR_ROW_FN(i + 7)
// Ten groups of eight give the 80 functions, in the order of kRows. If BLT_ROWS grows, add a group
// here as well: entries left out would be null pointers that still pass the range check in
// BLTcall.
const BlitFn BLTmodeTable[BLT_ROWS] = {VLMR_ROWS_8(0),  VLMR_ROWS_8(8),  VLMR_ROWS_8(16), VLMR_ROWS_8(24),
                                       VLMR_ROWS_8(32), VLMR_ROWS_8(40), VLMR_ROWS_8(48), VLMR_ROWS_8(56),
                                       VLMR_ROWS_8(64), VLMR_ROWS_8(72)};
#undef VLMR_ROWS_8
#undef VLMR_ROW_FN

// BLTcall dispatches through this pointer. It starts at the table, so rows can be drawn before
// BLTinit runs.
const BlitFn* BLTtablePtr = BLTmodeTable;
CObj* BLTdrawObject = nullptr;

int32_t BLThasMMX() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  // The call gives 0 when the processor lacks CPUID leaf 1, which counts as no MMX; otherwise bit
  // 23 of EDX is the MMX flag.
  if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
  return (d >> 23) & 1;
}

int32_t BLTinit() {
  const int32_t has = BLThasMMX();
  if (has) BLTtablePtr = BLTmodeTable;
  return has;
}

// An effect word overrides the feature bits: word 3 gives row 34, BLTtriBlend, whatever the bits
// are. With word 0 the low four bits pick rows 0-15, so bit 3 alone selects row 8, BLTscaled. An
// effect word out of range gives -1, which BLTcall answers with 0 and BLTrowName with null.
int32_t BLTrowFor(int32_t effectWord, int32_t featureBits) {
  if (effectWord == 0) return featureBits & 15;
  if (effectWord < 1 || effectWord > BLT_EFFECT_KINDS) return -1;
  return 31 + effectWord;
}

int32_t BLTcall(int32_t row, int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                int32_t extValue0, const int32_t* extValues, const int32_t* toneOffsets, uint32_t colourKey) {
  // Needed before the lookup, since BLTrowFor can return -1.
  if (row < 0 || row >= BLT_ROWS) return 0;
  // The blitter's own result is passed back, so 0 can come from the row as well as from the range
  // check.
  return BLTtablePtr[row](dstSurf, dstRect, dstClip, dstWeights, srcSurf, srcRect, srcClip, srcWeights, extValue0,
                          0, 0, extValues, toneOffsets, 0, colourKey);
}

const char* BLTrowName(int32_t row) { return row >= 0 && row < BLT_ROWS ? kRows[row].name : nullptr; }

// Ignores its arguments, draws nothing and returns 0, the same answer BLTcall gives for a row out
// of range.
int32_t BLTpendingRow(int32_t, SurfRect*, const SurfRect*, const int32_t*, int32_t, SurfRect*, const SurfRect*,
                      const int32_t*, int32_t, int32_t, int32_t, const int32_t*, const int32_t*, int32_t, uint32_t) {
  return 0;
}
