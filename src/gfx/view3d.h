// The 3-D view of chips and sprites, and the chip update.
#pragma once

struct Vec3f {
  float x, y, z;
};

int DXGLsetFov(float halfHeight);
int DXGLsetCamera(const Vec3f* first, float scalar, const Vec3f* second);
// Advances every chip by one logic step.
void CHIPupdateAll();
