// The rotate and zoom row (effect kind 3): the source rectangle stretched to
// the destination rectangle and turned about a pivot. The turned
// quadrilateral is scanned row by row; a source position walks with it in
// 16.16 steps and the pixel under the truncated position goes through the
// shared pixel stage.
#include <utility>

#include "gfx/blit/blit.h"
#include "gfx/blit/step.h"
#include "gfx/blit/validate.h"
#include "script/random.h"

namespace {

// Positions beyond this many pixels from the origin are refused: no surface
// reaches that far, and it keeps every product below 64 bits.
constexpr int64_t kFar = int64_t{1} << 20;

int32_t Far(int64_t v) { return v > kFar || v < -kFar; }

struct Corner {
  int32_t id;  // the source corner it carries: 0 TL, 1 TR, 2 BL, 3 BR
  int64_t x, y;
};

// The four corners sorted top first (ties to the left, then to the one met
// first); of the middle two, index 1 is the right-hand one.
void SortCorners(Corner c[4]) {
  for (int i = 0; i < 3; ++i) {
    int best = i;
    for (int j = i + 1; j < 4; ++j) {
      if (c[j].y < c[best].y || (c[j].y == c[best].y && c[j].x < c[best].x)) best = j;
    }
    std::swap(c[i], c[best]);
  }
  if (c[2].x > c[1].x) std::swap(c[1], c[2]);
}

// The two legs of the row-start walk for the corners carried by P0 and P1.
void WalkLegs(int32_t top, int32_t right, int64_t srcW, int64_t srcH, int64_t rows1, int64_t rows2, BLTleg legs[2]) {
  const int32_t du = (top == 0 || top == 2) ? 1 : -1;  // u runs right from a left corner
  const int32_t dv = (top == 0 || top == 1) ? 1 : -1;  // v runs down from a top corner
  // P1 beside P0 on the same source edge: the walk first goes down (or up)
  // the left edge, else first along the top (or bottom) edge.
  const int32_t vFirst = (top == 0 && right == 1) || (top == 1 && right == 0) || (top == 2 && right == 3) ||
                         (top == 3 && right == 2);
  const int32_t uNum = static_cast<int32_t>(du * srcW), vNum = static_cast<int32_t>(dv * srcH);
  if (vFirst) {
    legs[0].axis = 1;
    BLTdda(&legs[0].step, vNum, static_cast<int32_t>(rows1));
    legs[1].axis = 0;
    BLTdda(&legs[1].step, uNum, static_cast<int32_t>(rows2));
  } else {
    legs[0].axis = 0;
    BLTdda(&legs[0].step, uNum, static_cast<int32_t>(rows1));
    legs[1].axis = 1;
    BLTdda(&legs[1].step, vNum, static_cast<int32_t>(rows2));
  }
}

// A signed 16.16 per-pixel amount; 0 in *ok when it leaves 32 bits.
int32_t Amount(int64_t v, int32_t* ok) {
  if (v > INT32_MAX || v < -INT32_MAX) *ok = 0;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t BLTrotZoom(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                   SurfRect* srcRect, const SurfRect*, const int32_t*, int32_t, int32_t, int32_t,
                   const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  if (!dstRect || !srcRect) return 0;
  const BltRect d = BLTrect(*dstRect);
  if (d.left == d.right || d.top == d.bottom) return 1;
  if (!DXGLsurf(srcSurf) || !DXGLsurf(dstSurf)) return 0;
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  if (!src || !dst) return 0;
  if (!extValues) return 1;

  // The source rectangle bounds the sampling: a reversed or empty one lets
  // no position through, and one reaching off its surface is refused.
  const BltRect s = BLTrect(*srcRect);
  if (BLTempty(s) || !BLTinside(s, src)) return 1;
  const int64_t pivotX = extValues[1], pivotY = extValues[2];
  if (Far(d.left) || Far(d.top) || Far(d.right) || Far(d.bottom) || Far(pivotX) || Far(pivotY)) return 1;

  BltRect clip = dstClip ? BLTrect(*dstClip) : BLTbounds(dst);
  const BltRect db = BLTbounds(dst);
  if (clip.left < db.left) clip.left = db.left;
  if (clip.top < db.top) clip.top = db.top;
  if (clip.right > db.right) clip.right = db.right;
  if (clip.bottom > db.bottom) clip.bottom = db.bottom;
  if (BLTempty(clip)) return 1;

  const BltSettings st = BLTcallSettings(toneOffsets, colourKey);
  const int32_t angle = extValues[0] & 0xFFFF;
  const int64_t sn = FixSin(angle), cs = FixCos(angle);
  const int64_t dstW = d.right - d.left, dstH = d.bottom - d.top;
  const int64_t srcW = s.right - s.left, srcH = s.bottom - s.top;
  const int64_t ax = pivotX * dstW / srcW, ay = pivotY * dstH / srcH;

  const int64_t offX[4] = {-ax, dstW - ax, -ax, dstW - ax};
  const int64_t offY[4] = {-ay, -ay, dstH - ay, dstH - ay};
  Corner c[4];
  for (int k = 0; k < 4; ++k) {
    c[k].id = k;
    c[k].x = d.left + ax + (offX[k] * cs - offY[k] * sn) / 65536;
    c[k].y = d.top + ay + (offX[k] * sn + offY[k] * cs) / 65536;
  }
  SortCorners(c);
  const int64_t X0 = c[0].x, Y0 = c[0].y, X1 = c[1].x, Y1 = c[1].y;
  const int64_t X2 = c[2].x, Y2 = c[2].y, X3 = c[3].x, Y3 = c[3].y;

  BLTstep left[2], right[2];
  BLTdda(&left[0], static_cast<int32_t>(X2 - X0), static_cast<int32_t>(Y2 - Y0));
  BLTdda(&left[1], static_cast<int32_t>(X3 - X2), static_cast<int32_t>(Y3 - Y2 + 1));
  BLTdda(&right[0], static_cast<int32_t>(X1 - X0), static_cast<int32_t>(Y1 - Y0));
  BLTdda(&right[1], static_cast<int32_t>(X3 - X1), static_cast<int32_t>(Y3 - Y1 + 1));
  BLTleg walk[2];
  WalkLegs(c[0].id, c[1].id, srcW, srcH, Y2 - Y0, Y3 - Y2 + 1, walk);

  int32_t ok = 1;
  const int32_t duAmount = Amount(srcW * cs / dstW, &ok);
  const int32_t dvAmount = Amount(-(srcH * sn / dstH), &ok);
  if (!ok) return 1;
  BLTstep du0, dv0;
  BLTdda(&du0, duAmount, 65536);
  BLTdda(&dv0, dvAmount, 65536);

  const int32_t id0 = c[0].id;
  int64_t u0 = (id0 == 1 || id0 == 3) ? s.right - 1 : s.left;
  int64_t v0 = (id0 == 2 || id0 == 3) ? s.bottom - 1 : s.top;
  int64_t xl = X0, xr = (Y1 == Y0) ? X1 : X0;
  int32_t leftLeg = 0, rightLeg = 0;
  for (int64_t y = Y0; y < Y3; ++y) {
    if (y >= clip.bottom) break;
    if (y >= clip.top) {
      // Pixels left of the clip are walked over in one jump, so a clipped
      // picture matches the unclipped one.
      const int64_t x0 = xl < clip.left ? clip.left : xl;
      const int64_t x1 = xr < clip.right ? xr : clip.right;
      if (x0 < x1) {
        BLTstep du = du0, dv = dv0;
        int64_t u = u0 + BLTjump(&du, x0 - xl), v = v0 + BLTjump(&dv, x0 - xl);
        uint32_t* out = BLTpixel(dst, x0, y);
        for (int64_t x = x0; x < x1; ++x, ++out) {
          if (u >= s.left && u < s.right && v >= s.top && v < s.bottom) {
            *out = BLTpixelRef(*BLTpixel(src, u, v), *out, st);
          }
          u = BLTadvance(&du, u);
          v = BLTadvance(&dv, v);
        }
      }
    }
    if (y == Y2) leftLeg = 1;
    if (y == Y1) rightLeg = 1;
    xl = BLTadvance(&left[leftLeg], xl);
    xr = BLTadvance(&right[rightLeg], xr);
    BLTlegAdvance(&walk[leftLeg], &u0, &v0);
  }
  return 1;
}
