// The 3-D view and the chips are not built yet (see common/pending.h): the
// parameters are kept for when they are, and no chip exists to update.
#include "gfx/view3d.h"

namespace {
float gFov = 0;
Vec3f gCamFirst{}, gCamSecond{};
float gCamScalar = 0;
}  // namespace

int DXGLsetFov(float halfHeight) {
  gFov = halfHeight;
  return 1;
}

int DXGLsetCamera(const Vec3f* first, float scalar, const Vec3f* second) {
  if (first) gCamFirst = *first;
  if (second) gCamSecond = *second;
  gCamScalar = scalar;
  return 1;
}

void CHIPupdateAll() {}
