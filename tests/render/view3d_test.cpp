/*
 * Checks the view record that the 3D setup functions fill, and the matrix helpers beneath them.
 * DXGLviewParams is one global holding both the stored settings (viewport, far plane, field of
 * view, eye, angles, distance) and the projection and view matrices derived from them. The tests
 * call the setters, then read the record or push points through its matrices. Matrices act on row
 * vectors, so translation sits in the fourth row. The last test switches the display mode and
 * expects the matrices to be rebuilt from the stored settings.
 */
#include "gfx/view3d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render_fixture.h"

namespace {

constexpr float kPi = 3.14159265f;

TEST(View3d, SetViewKeepsThePixelViewportAndBlackensTheBackBuffer) {
  ASSERT_TRUE(OpenDisplay());
  // A colour other than black is laid down first, so the zeros read below prove that the view call
  // cleared it. Two of the points read, (0, 0) and (799, 599), lie outside the new viewport.
  DXGLfillRect(SURF_BACK, nullptr, 0xFF123456u);
  EXPECT_EQ(DXGLsetView(0.25f, 0, 0.75f, 1.0f, 1000), 1);
  // A reference, so the checks after DXGLsetFov see the updated record.
  const DXGLviewRec& v = DXGLviewParams;
  EXPECT_EQ(v.viewPx[0], 200);
  EXPECT_EQ(v.viewPx[1], 0);
  EXPECT_EQ(v.viewPx[2], 600);
  EXPECT_EQ(v.viewPx[3], 600);
  EXPECT_EQ(v.viewOrigin[0], 200);
  EXPECT_EQ(v.viewOrigin[1], 0);
  EXPECT_FLOAT_EQ(v.viewScale[0], 0.5f);
  EXPECT_FLOAT_EQ(v.viewScale[1], 1.0f);
  EXPECT_FLOAT_EQ(v.far, 1000);
  for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}}) EXPECT_EQ(PxAt(SURF_BACK, x, y), 0u);

  // The field of view changes the projection but keeps the far plane and
  // the viewport (400 x 600 pixels here).
  DXGLsetFov(0.25f);
  EXPECT_FLOAT_EQ(v.far, 1000);
  EXPECT_EQ(v.viewPx[0], 200);
  EXPECT_EQ(v.viewPx[2], 600);
  // The horizontal scale is 1 / 0.25 = 4; the vertical one is multiplied by width over height, 4 *
  // 400 / 600.
  EXPECT_FLOAT_EQ(v.projection[0][0], 4.0f);
  EXPECT_FLOAT_EQ(v.projection[1][1], 4.0f * 400 / 600);
}

TEST(View3d, NinetyDegreesOverTheFullScreen) {
  DXGLsetProjection(0, 0, 1.0f, 1.0f, 2000);
  DXGLsetFov(1.0f);  // near 1: 2 atan(1) = 90 degrees
  const Mat4& p = DXGLviewParams.projection;
  // The third column maps depth: z = 1 gives 0, and z = 2000 gives 2000 before the division by w,
  // hence 1. The 1 in the third row copies z into w.
  const float want[4][4] = {
      {1, 0, 0, 0}, {0, 4.0f / 3, 0, 0}, {0, 0, 2000.0f / 1999, 1}, {0, 0, -2000.0f / 1999, 0}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[r][c], want[r][c], 1e-5) << r << "," << c;
}

TEST(View3d, RotateIsRollThenPitchThenYaw) {
  const float triples[3][3] = {{0.3f, -1.1f, 0.7f}, {kPi / 6, kPi / 4, 0}, {-2.0f, 2.5f, -0.4f}};
  for (const auto& t : triples) {
    const float p = t[0], y = t[1], r = t[2];
    const float cp = std::cos(p), sp = std::sin(p), cy = std::cos(y), sy = std::sin(y);
    const float cr = std::cos(r), sr = std::sin(r);
    // This is the product roll * pitch * yaw written out for row vectors. With nonzero angles
    // another order changes the entries, while the triple with zero roll checks the simpler
    // product.
    const float want[3][3] = {{cy * cr + sy * sp * sr, sr * cp, -sy * cr + cy * sp * sr},
                              {-cy * sr + sy * sp * cr, cr * cp, sr * sy + cy * sp * cr},
                              {sy * cp, -sp, cy * cp}};
    Mat4 m;
    MATrotate(m, p, y, r);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(m[i][j], i < 3 && j < 3 ? want[i][j] : i == j ? 1.0f : 0.0f, 1e-5) << i << "," << j;
  }
}

TEST(View3d, TransformNormalizeGivesAUnitVector) {
  Mat4 m;
  MATzero(m);
  m[0][0] = 2;
  m[1][1] = 3;
  m[2][2] = 4;
  m[3][3] = 1;
  // The fourth component is 0, marking a direction. The result (2, 3, 4) has length sqrt(4 + 9 +
  // 16) = sqrt(29).
  const Vec4 in = {1, 1, 1, 0};
  Vec4 out;
  MATtransformNormalize(out, in, m);
  EXPECT_NEAR(out[0], 2 / std::sqrt(29.0f), 1e-6);
  EXPECT_NEAR(out[2], 4 / std::sqrt(29.0f), 1e-6);
  MATzero(m);
  // Dividing by the zero length would give NaN, which fails the comparison with 0.
  MATtransformNormalize(out, in, m);  // a zero vector stays zero
  EXPECT_EQ(out[0], 0);
}

TEST(View3d, TheCameraLooksAtItsEyeFromItsDistance) {
  const Vec3f eye{1.5f, -2, 3}, angles{0.4f, -0.9f, 0.3f};
  DXGLsetCamera(&eye, 12, &angles);
  const Vec4 at = {eye.x, eye.y, eye.z, 1};
  Vec4 cam;
  // The eye is the point looked at, not the camera's position: in camera space it lies on the
  // axis, 12 units ahead.
  MATtransform(cam, at, DXGLviewParams.view);
  EXPECT_NEAR(cam[0], 0, 1e-4);
  EXPECT_NEAR(cam[1], 0, 1e-4);
  EXPECT_NEAR(cam[2], 12, 1e-4);
  EXPECT_NEAR(cam[3], 1, 1e-6);
  // One unit along the turned x axis from the eye lies one unit right.
  Mat4 r;
  MATrotate(r, angles.x, angles.y, angles.z);
  // The first row of the rotation is the turned x axis, so adding it to the eye moves the point
  // sideways and leaves its depth at 12.
  const Vec4 right = {eye.x + r[0][0], eye.y + r[0][1], eye.z + r[0][2], 1};
  MATtransform(cam, right, DXGLviewParams.view);
  EXPECT_NEAR(cam[0], 1, 1e-4);
  EXPECT_NEAR(cam[2], 12, 1e-4);
}

TEST(View3d, SetCameraKeepsTheFourthComponents) {
  // Vec3f carries three values, so the camera call has nothing to write to the fourth; these marks
  // show that it leaves them alone.
  DXGLviewParams.eye[3] = 7;
  DXGLviewParams.angles[3] = -3;
  const Vec3f eye{1, 2, 3}, angles{0.1f, 0.2f, 0.3f};
  DXGLsetCamera(&eye, 5, &angles);
  EXPECT_EQ(DXGLviewParams.eye[2], 3);
  EXPECT_EQ(DXGLviewParams.eye[3], 7);
  EXPECT_EQ(DXGLviewParams.angles[3], -3);
  EXPECT_EQ(DXGLviewParams.distance, 5);
}

TEST(View3d, DisplaySwitchAppliesTheFieldOfViewAndTheCameraAgain) {
  ASSERT_TRUE(OpenDisplay());
  DXGLsetFov(0.25f);
  const Vec3f eye{0, 1, 2}, angles{kPi / 6, kPi / 4, 0};
  DXGLsetCamera(&eye, 20, &angles);
  // A copy, because the record itself is spoiled and rebuilt in the loop.
  DXGLviewRec before = DXGLviewParams;
  // Bit 4 asks for full screen, so the loop goes to full screen and then back to a window.
  for (uint32_t flags : {0x304u, 0x300u}) {
    // Spoil the derived matrices: the switch must rebuild them from what is stored.
    DXGLviewParams.projection[0][0] = 99;
    DXGLviewParams.view[3][2] = 99;
    DisplayRebuildFlag = 1;
    // The surfaces are backed up before the mode changes, with the rebuild flag set across both
    // calls.
    ASSERT_EQ(DXGLbackupSurfs(), 1);
    ASSERT_EQ(DXGLchangeMode(800, 600, 32, flags), 1);
    DisplayRebuildFlag = 0;
    EXPECT_EQ(PLATwindowIsFullScreen(), (flags & 4) ? 1 : 0);
    const DXGLviewRec& v = DXGLviewParams;
    EXPECT_EQ(v.nearHalf, 0.25f);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        // The matrices are computed again, so rounding is tolerated; the stored eye, angles and
        // distance must come through exactly.
        EXPECT_FLOAT_EQ(v.projection[r][c], before.projection[r][c]);
        EXPECT_FLOAT_EQ(v.view[r][c], before.view[r][c]);
      }
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(v.eye[k], before.eye[k]);
      EXPECT_EQ(v.angles[k], before.angles[k]);
    }
    EXPECT_EQ(v.distance, 20);
  }
}

}  // namespace
