/*
 * Keeps one global view record, DXGLviewParams, and derives a projection and a view matrix from
 * it. The viewport and field-of-view setters store their values and then rebuild the projection;
 * the camera setters store target, angles and distance and rebuild the view matrix. MATperspective
 * reads the viewport's pixels from the same record, so those must be stored before a rebuild.
 * Vectors are rows, so the left factor of a matrix product acts first.
 */
#include "gfx/view3d.h"

#include <cmath>
#include <cstring>

#include "gfx/surface.h"

// The view matrix starts as the identity, but the projection is all zeros until a viewport or
// field-of-view call builds it.
DXGLviewRec DXGLviewParams = {
    {0, 0, 1.0f, 1.0f}, {0, 0, 800, 600}, {800, 600}, {0, 0}, {1.0f, 1.0f}, 0.5f, 1.0f, 2000.0f,
    {},                 {},               0,          {},     {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
};

namespace {

void RebuildProjection() {
  DXGLviewRec& v = DXGLviewParams;
  // The full angle is twice the one whose tangent is nearHalf / near: 0.5 over 1 gives about 53.1
  // degrees.
  MATperspective(v.projection, v.near, v.far, 2.0f * std::atan(v.nearHalf / v.near));
}

// out is written while a and b are still being read, so it must be a different matrix from both.
void Multiply(Mat4 out, const Mat4 a, const Mat4 b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[r][k] * b[k][c];
      out[r][c] = s;
    }
}

}  // namespace

int DXGLsetProjection(float left, float top, float right, float bottom, float far) {
  DXGLviewRec& v = DXGLviewParams;
  v.viewFrac[0] = left;
  v.viewFrac[1] = top;
  v.viewFrac[2] = right;
  v.viewFrac[3] = bottom;
  const float w = static_cast<float>(v.screenSize[0]), h = static_cast<float>(v.screenSize[1]);
  // Fractions come from scripts: anything that is no pixel count gives 0.
  const auto px = [](float f) { return std::isfinite(f) && std::fabs(f) < 1e9f ? static_cast<int32_t>(f) : 0; };
  v.viewPx[0] = px(w * left);
  v.viewPx[1] = px(h * top);
  v.viewPx[2] = px(w * right);
  v.viewPx[3] = px(h * bottom);
  v.far = far;
  RebuildProjection();
  return 1;
}

int DXGLsetView(float left, float top, float right, float bottom, float far) {
  DXGLsetProjection(left, top, right, bottom, far);
  DXGLfillRect(SURF_BACK, nullptr, 0);
  DXGLviewRec& v = DXGLviewParams;
  // Origin and scale are updated here and not in DXGLsetProjection. A viewport from 0 to 0.5 of an
  // 800 pixel wide screen ends at pixel 400 and gets a horizontal scale of 0.5.
  v.viewOrigin[0] = v.viewPx[0];
  v.viewOrigin[1] = v.viewPx[1];
  v.viewScale[0] = static_cast<float>(v.viewPx[2] - v.viewPx[0]) / 800.0f;
  v.viewScale[1] = static_cast<float>(v.viewPx[3] - v.viewPx[1]) / 600.0f;
  return 1;
}

int DXGLsetFov(float nearHalf) {
  DXGLviewParams.nearHalf = nearHalf;
  RebuildProjection();
  return 1;
}

int DXGLsetCamera(const Vec3f* eye, float distance, const Vec3f* angles) {
  DXGLviewRec& v = DXGLviewParams;
  // Work starts from copies of the stored camera, so a null eye or angles keeps the current
  // values.
  Vec4 e = {v.eye[0], v.eye[1], v.eye[2], v.eye[3]};
  Vec4 a = {v.angles[0], v.angles[1], v.angles[2], v.angles[3]};
  if (eye) e[0] = eye->x, e[1] = eye->y, e[2] = eye->z;
  if (angles) a[0] = angles->x, a[1] = angles->y, a[2] = angles->z;
  return DXGLupdateView(e, distance, a);
}

int DXGLupdateView(const Vec4 eye, float distance, const Vec4 angles) {
  DXGLviewRec& v = DXGLviewParams;
  // memmove allows a caller to pass the record's own arrays.
  std::memmove(v.eye, eye, sizeof(Vec4));
  std::memmove(v.angles, angles, sizeof(Vec4));
  v.distance = distance;

  // The camera's placement: its axes are the rows of the rotation, its
  // position the target moved back by the distance along the turned z axis.
  Mat4 r;
  MATrotate(r, v.angles[0], v.angles[1], v.angles[2]);
  float pos[3];
  // With zero angles the turned z axis is (0, 0, 1), so a target at the origin and a distance of
  // 100 put the camera at (0, 0, -100).
  for (int k = 0; k < 3; ++k) pos[k] = v.eye[k] - distance * r[2][k];
  // The view matrix is the placement's inverse: the transposed rotation
  // after moving the camera to the origin.
  MATzero(v.view);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) v.view[row][col] = r[col][row];
  // The last row is the negated camera position measured along each camera axis. In the same
  // example it is (0, 0, 100), so the target lands at depth 100.
  for (int col = 0; col < 3; ++col)
    v.view[3][col] = -(pos[0] * r[col][0] + pos[1] * r[col][1] + pos[2] * r[col][2]);
  v.view[3][3] = 1.0f;
  return 1;
}

void MATzero(Mat4 m) { std::memset(m, 0, sizeof(Mat4)); }

void MATrotate(Mat4 out, float pitch, float yaw, float roll) {
  const float cr = std::cos(roll), sr = std::sin(roll);
  const float cp = std::cos(pitch), sp = std::sin(pitch);
  const float cy = std::cos(yaw), sy = std::sin(yaw);
  const Mat4 rz = {{cr, sr, 0, 0}, {-sr, cr, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const Mat4 rx = {{1, 0, 0, 0}, {0, cp, sp, 0}, {0, -sp, cp, 0}, {0, 0, 0, 1}};
  const Mat4 ry = {{cy, 0, -sy, 0}, {0, 1, 0, 0}, {sy, 0, cy, 0}, {0, 0, 0, 1}};
  Mat4 zx;
  // Matrix products do not commute, so swapping these two steps would give another orientation.
  Multiply(zx, rz, rx);
  Multiply(out, zx, ry);
}

void MATtransformNormalize(Vec4 out, const Vec4 in, const Mat4 m) {
  MATtransform(out, in, m);
  // The length includes the fourth component, so this is not a plain 3-D normalisation unless that
  // component is 0.
  const float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
  if (len > 0)
    for (int c = 0; c < 4; ++c) out[c] /= len;
}

void MATperspective(Mat4 out, float near, float far, float fov) {
  const int32_t* px = DXGLviewParams.viewPx;
  const float w = static_cast<float>(px[2] - px[0]), h = static_cast<float>(px[3] - px[1]);
  // The cotangent of half the angle; for the angle RebuildProjection passes it equals near /
  // nearHalf, for example 1 / 0.5 = 2.
  const float c = std::cos(fov / 2) / std::sin(fov / 2);
  MATzero(out);
  out[0][0] = c;
  // The vertical scale is corrected by the aspect ratio: 2 * 800 / 600 is about 2.67. The viewport
  // needs a height other than 0.
  out[1][1] = c * w / h;
  // Together with out[3][2] this maps depth near to 0 and depth far to 1 after the division by w,
  // so far must differ from near.
  out[2][2] = far / (far - near);
  out[2][3] = 1.0f;
  out[3][2] = -near * far / (far - near);
}
