// The display commands: the overlay layer on or off, a full redraw, the
// suspension of drawing, and panels built from a 4 x 4 set of parts.
#pragma once
#include <cstdint>

struct VMargs;

// Draws a panel of (ny + 3) x (nx + 3) cells of pw x ph pixels into dst at
// (dx, dy) from the parts of mask (bit 15 = part 0 ... bit 0 = part 15) that
// lie side by side in src from (sx, sy). Cells are cut to both surfaces.
// 0 when either surface is missing.
int PartsBuild(int32_t dst, int32_t dx, int32_t dy, int32_t src, int32_t sx, int32_t sy, int32_t pw, int32_t ph,
               uint32_t mask, int32_t nx, int32_t ny);

void cmdOvlCtrl(VMargs* a);
void cmdRedrawAll(VMargs* a);
void cmdForceNoDraw(VMargs* a);
void cmdPartsBuilt(VMargs* a);
