// Drawing one cell object: its position, source rectangle, anchor and scale
// become a destination and a source rectangle, its clip entry limits the
// destination, its alpha mode, alpha and tone become per-channel weights and
// tone offsets, and the row of the blit-mode table is picked from what it
// needs or from its effect kind.
#pragma once
#include <cstdint>

#include "gfx/surface.h"

struct CObj;

// Feature bits of rows 0..15.
constexpr int32_t DRAW_KEY = 1;
constexpr int32_t DRAW_DEST = 2;
constexpr int32_t DRAW_WEIGHT = 4;
constexpr int32_t DRAW_SCALED = 8;

// Everything one object's blit is called with. Weights and offsets are in
// the lane order blue, green, red, alpha.
struct DrawArgs {
  int32_t row;       // row of the blit-mode table
  int32_t bits;      // feature bits formed (also passed with an effect row)
  SurfRect dst;      // in the target
  SurfRect src;      // in the source; reversed on a mirrored axis
  SurfRect dstClip;  // the caller's clip or the target's bounds, cut to the clip entry
  SurfRect srcClip;  // the source's bounds
  int32_t hasSrcClip;
  int32_t srcWeights[4];
  int32_t dstWeights[4];
  int32_t toneOffsets[4];
  int32_t extValue0;          // effect rows only
  const int32_t* extValues;   // effect rows: values 1..18; null for rows 0..15
};

// The destination rectangle of the last object that reached its blit.
extern SurfRect LastDrawnRect;

// Works out how object `o` is drawn into surface `target`, limited to `clip`
// when given. 0 when it is not drawn: hidden, alpha 0, an additive or
// subtractive alpha below 1, an effect kind outside the table, a scale that
// is not finite or so large that no surface could hold the result.
int RENobjectArgs(const CObj* o, int32_t target, const SurfRect* clip, DrawArgs* out);

// Draws cell object `index` into surface `target` (no alias numbers are
// resolved), limited to `clip` when given.
void RENdrawObject(int32_t target, int32_t index, const SurfRect* clip);
// The same for a record outside the table (a scratch object).
void RENdrawRecord(int32_t target, CObj* o, const SurfRect* clip);
// The same limited to `clip` and the target alone, whatever clip-table
// entry the record names (a scratch record drawn into a surface larger
// than the screen).
void RENdrawRecordIn(int32_t target, CObj* o, const SurfRect& clip);
