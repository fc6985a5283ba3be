#include "gfx/cmd_disp.h"

#include <cstdint>

#include "gfx/cmd_args.h"
#include "gfx/render.h"
#include "gfx/surface.h"
#include "shell/frame.h"

namespace {

// The group (0..3) that panel row `row` of `rows` uses, or -1 when it is skipped.
int RowGroup(uint32_t mask, int row, int rows) {
  auto any = [mask](int g) { return (mask >> (12 - 4 * g) & 0xFu) != 0; };
  int g = -1;
  if (row == 0 && any(0)) g = 0;
  if (row == 1 && any(1)) g = 1;
  if (row >= 2 && row < rows - 1 && any(2)) g = 2;
  if (g < 0 && row == rows - 1 && any(3)) g = 3;
  return g;
}

// The column kind (0..3) of panel column `col` of `cols`.
int ColumnKind(int col, int cols) { return col == 0 ? 0 : col == 1 ? 1 : col < cols - 1 ? 2 : 3; }

bool PartPresent(uint32_t mask, int part) { return (mask >> (15 - part) & 1u) != 0; }

// Position of a part in the source row: how many present parts come before it.
int PartSlot(uint32_t mask, int part) {
  int n = 0;
  for (int p = 0; p < part; ++p) n += PartPresent(mask, p);
  return n;
}

// The rectangle of w x h pixels at (x, y); false when it leaves the 32-bit range.
bool ToRect(int64_t x, int64_t y, int64_t w, int64_t h, SurfRect* r) {
  if (x < INT32_MIN || y < INT32_MIN || x + w > INT32_MAX || y + h > INT32_MAX) return false;
  *r = SurfRect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + w),
                static_cast<int32_t>(y + h)};
  return true;
}

}  // namespace

int PartsBuild(int32_t dst, int32_t dx, int32_t dy, int32_t src, int32_t sx, int32_t sy, int32_t pw, int32_t ph,
               uint32_t mask, int32_t nx, int32_t ny) {
  if (!DXGLisSurf(DXGLresolveSurf(dst)) || !DXGLisSurf(DXGLresolveSurf(src))) return 0;
  if (pw <= 0 || ph <= 0 || nx < 0 || ny < 0 || nx > 4096 || ny > 4096) return 1;
  const int rows = ny + 3, cols = nx + 3;
  int64_t y = dy;
  for (int row = 0; row < rows; ++row) {
    const int g = RowGroup(mask, row, rows);
    if (g < 0) continue;
    int64_t x = dx;
    for (int col = 0; col < cols; ++col) {
      const int part = g * 4 + ColumnKind(col, cols);
      if (!PartPresent(mask, part)) continue;
      const int64_t left = sx + static_cast<int64_t>(PartSlot(mask, part)) * pw;
      SurfRect from, to;
      if (ToRect(left, sy, pw, ph, &from) && ToRect(x, y, pw, ph, &to)) DXGLblitRect(src, &from, dst, &to, SURF_NO_KEY);
      x += pw;
    }
    y += ph;
  }
  return 1;
}

void cmdOvlCtrl(VMargs* a) {
  const int32_t on = CmdInt(a, 1);
  overlaysOff = on == 0 ? 1 : 0;
  FullRedraw = 1;
}

void cmdRedrawAll(VMargs*) { FullRedraw = 1; }

void cmdForceNoDraw(VMargs* a) { RENsetNoDraw(NODRAW_SCRIPT, CmdInt(a, 0) != 0); }

void cmdPartsBuilt(VMargs* a) {
  int32_t v[11];
  for (int32_t& x : v) x = CmdInt(a, 0);
  PartsBuild(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], static_cast<uint32_t>(v[8]), v[9], v[10]);
}
