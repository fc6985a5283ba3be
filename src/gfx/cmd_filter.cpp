/*
 * Reads the operands of the thumbnail, colour-filter and blur commands and hands them to the SNAP
 * and FILT functions, which do the pixel work. Each handler reads its operands in full before
 * VMreplayGuard() can end it.
 */
#include "gfx/cmd_filter.h"

#include "adv/adv.h"
#include "gfx/blit/blur.h"
#include "gfx/blit/colour.h"
#include "gfx/blit/snap.h"
#include "gfx/cmd_args.h"
#include "script/interp.h"

namespace {

// The identity curve, and the two curves that tint the grey toward sepia.
constexpr int32_t kGrey[FILT_CURVE_VALUES] = {255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255};
constexpr int32_t kSepia[FILT_CURVE_VALUES] = {255, 0, 255, 255, 128, 0, 105, 255, 128, 0, 90, 255};

}  // namespace

void cmdScrSnap(VMargs* a) {
  const int32_t code = CmdInt(a, -1), surface = CmdInt(a, -1), x = CmdInt(a, 0), y = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  switch (code) {
    case 0: CaptureSurface = surface; break;
    case 16:
      // StateThumbCopy depends on SNAPthumbnail reporting success; the preview thumbnail has no
      // such second step.
      if (SNAPthumbnail(SaveThumb, surface, SNAP_THUMB_W, SNAP_THUMB_H, 2, 2)) StateThumbCopy();
      break;
    case 17: SNAPthumbnail(PreviewThumb, surface, SNAP_THUMB_W, SNAP_THUMB_H, 2, 2); break;
    case 32: SNAPcopy(surface, x, y, SaveThumb, SNAP_THUMB_W, SNAP_THUMB_H); break;
    case 33: SNAPcopy(surface, x, y, PreviewThumb, SNAP_THUMB_W, SNAP_THUMB_H); break;
    default: break;
  }
}

void cmdColFilter(VMargs* a) {
  const int32_t dst = CmdInt(a, -1), src = CmdInt(a, -1), strength = CmdInt(a, 0), mode = CmdInt(a, 0);
  int32_t p[FILT_CURVE_VALUES];
  for (int32_t& v : p) v = CmdInt(a, 0);  // left out: 0
  if (VMreplayGuard()) return;
  // Modes 1 and 17 both run filter mode 1 with a fixed curve and ignore the script's values in p.
  // Other modes keep their low four bits, so 33 runs mode 1 with the script's own curve.
  if (mode == 1) FILTcolor(dst, src, strength, 1, kGrey);
  else if (mode == 17) FILTcolor(dst, src, strength, 1, kSepia);
  else FILTcolor(dst, src, strength, mode & 15, p);
}

void cmdBlurFilter(VMargs* a) {
  const int32_t mode = CmdInt(a, -1), first = CmdInt(a, -1), second = CmdInt(a, -1);
  // Mode 2 reads {rx, ry}, mode 3 the depth surface (-1: none) and nine words.
  int32_t p[10] = {};
  p[0] = CmdInt(a, mode == 3 ? -1 : 0);
  for (int i = 1; i < 10; ++i) p[i] = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  FILTblur(mode, first, second, p);
}
