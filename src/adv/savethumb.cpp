// The save thumbnail: the screen drawn once more (without presenting) with
// the objects that belong in a save picture shown, reduced into the state
// block's page thumbnail.
#include "adv/adv.h"
#include "adv/stateblock.h"
#include "gfx/blit/snap.h"
#include "gfx/cmd_cobj.h"
#include "gfx/render.h"
#include "script/vm.h"
#include "shell/frame.h"

namespace {

constexpr int32_t kThumbSurface = 309;
constexpr int32_t kBackBuffer = 1001;

}  // namespace

int SaveCaptureThumb() {
  if (!StateCaptured) return 0;
  if (VMvarGet(160) == 0) return 1;
  const bool showObjects = VMvarGet(1502) == 0;
  if (showObjects) {
    CShowGroupApply(1, 3, 1, 0);
    CaptureSurface = kThumbSurface;
    overlaysOff = 0;
  }
  bool drew = false;
  FrameRenderPasses(&drew);
  // The passes cleared the changed marks of what they drew without showing
  // it: the next frame redraws and presents the whole picture.
  FullRedraw = 1;
  if (SNAPthumbnail(SaveThumb, kThumbSurface, SNAP_THUMB_W, SNAP_THUMB_H, 2, 2)) StateThumbCopy();
  if (showObjects) {
    CShowGroupApply(1, 3, 0, 0);
    CaptureSurface = kBackBuffer;
  }
  return 1;
}
