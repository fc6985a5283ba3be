// The 3-D view that chips are projected through: the viewport, the field of
// view, the projection matrix and the camera, with small matrix helpers.
// Matrices are row-major; vectors are rows multiplied from the left.
#pragma once
#include <cstdint>

struct Vec3f {
  float x, y, z;
};

using Mat4 = float[4][4];
using Vec4 = float[4];

struct DXGLviewRec {
  float viewFrac[4];      // left, top, right, bottom as fractions of the screen
  int32_t viewPx[4];      // the same in pixels
  int32_t screenSize[2];  // the screen the fractions refer to
  int32_t viewOrigin[2];  // viewPx left and top
  float viewScale[2];     // viewport width / 800 and height / 600
  float nearHalf;         // half the width of the view at the near plane
  float near;             // distance of the near plane
  float far;              // distance of the far plane
  Mat4 projection;
  Vec4 eye;               // camera target
  float distance;         // camera distance from the target
  Vec4 angles;            // x pitch, y yaw, z roll (radians)
  Mat4 view;              // world to camera, rebuilt by DXGLupdateView
};
extern DXGLviewRec DXGLviewParams;

// Projection and viewport (fractions of the screen, far plane); also fills
// surface 1001 with black. 1.
int DXGLsetView(float left, float top, float right, float bottom, float far);
// Stores the viewport and far plane and rebuilds the projection. 1.
int DXGLsetProjection(float left, float top, float right, float bottom, float far);
// Stores the half width at the near plane and rebuilds the projection. 1.
int DXGLsetFov(float nearHalf);
// Sets three components of eye and angles (the fourth keep theirs) and the
// distance, then DXGLupdateView. 1.
int DXGLsetCamera(const Vec3f* eye, float distance, const Vec3f* angles);
// Stores the whole camera and rebuilds the view matrix: the camera stands at
// eye + (0, 0, -distance) turned by the angles and looks along the turned +z
// axis. 1.
int DXGLupdateView(const Vec4 eye, float distance, const Vec4 angles);

void MATzero(Mat4 m);
// Roll about z, then pitch about x, then yaw about y.
void MATrotate(Mat4 out, float pitch, float yaw, float roll);
// out = in x m (out may not alias in). Inline: the chips run it per member.
inline void MATtransform(Vec4 out, const Vec4 in, const Mat4 m) {
  for (int c = 0; c < 4; ++c) out[c] = in[0] * m[0][c] + in[1] * m[1][c] + in[2] * m[2][c] + in[3] * m[3][c];
}
// MATtransform, then scaled to length 1 (a zero vector stays zero).
void MATtransformNormalize(Vec4 out, const Vec4 in, const Mat4 m);
// Perspective projection for the current viewport; fov is horizontal.
void MATperspective(Mat4 out, float near, float far, float fov);
