// The line rows: one band of a single colour between two points with
// antialiased long edges (effect kind 6), and a polyline read from a
// work-buffer slot, scaled and turned about the object's position, drawn
// segment by segment through the line row (effect kind 7).
#include <cmath>
#include <cstring>
#include <utility>

#include "gfx/blit/blit.h"
#include "gfx/blit/step.h"
#include "gfx/blit/validate.h"
#include "gfx/blit/workbuf.h"
#include "script/random.h"

namespace {

// Points, widths and extensions beyond this many pixels are refused: no
// surface reaches that far, and it keeps every product below 64 bits.
constexpr int64_t kFar = int64_t{1} << 20;
constexpr int64_t kWidest = int64_t{1} << 16;

int32_t Far(int64_t v) { return v > kFar || v < -kFar; }

// The integer nearest to a 16.16 number, halves away from zero.
int64_t Round16(int64_t t) { return t >= 0 ? (t + 32768) >> 16 : -((-t + 32768) >> 16); }

// floor(sqrt(n)) for n >= 0, exact.
int64_t ISqrt(int64_t n) {
  int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
  while (r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

struct Corner {
  int32_t id;     // 0 (umin, vmin), 1 (umin, vmax), 2 (umax, vmin), 3 (umax, vmax)
  int64_t x, y;
};

// Position a is below position b, or level with it and to its right.
int32_t After(const Corner& a, const Corner& b) { return a.y > b.y || (a.y == b.y && a.x > b.x); }

// Top corner first, its right-hand neighbour, its left-hand neighbour, the
// opposite corner last.
void SortCorners(Corner c[4]) {
  if (After(c[0], c[1])) {
    std::swap(c[0], c[1]);
    std::swap(c[2], c[3]);
  }
  if (After(c[0], c[2])) {
    std::swap(c[0], c[2]);
    std::swap(c[1], c[3]);
  }
  if (After(c[0], c[3])) std::swap(c[0], c[3]);
  if (After(c[0], c[1])) {
    std::swap(c[0], c[1]);
    std::swap(c[2], c[3]);
  }
  if ((c[2].y - c[0].y) * (c[1].x - c[0].x) - (c[1].y - c[0].y) * (c[2].x - c[0].x) < 0) std::swap(c[1], c[2]);
}

// The leg from the frame corner `from` to the neighbouring corner `to` over
// rows rows.
BLTleg FrameLeg(int32_t from, int32_t to, int64_t uext, int64_t vext, int64_t rows) {
  BLTleg leg{};
  const int64_t fu = (from & 2) ? uext : 0, fv = (from & 1) ? vext : 0;
  const int64_t tu = (to & 2) ? uext : 0, tv = (to & 1) ? vext : 0;
  leg.axis = fu == tu ? 1 : 0;
  BLTdda(&leg.step, static_cast<int32_t>(leg.axis ? tv - fv : tu - fu), static_cast<int32_t>(rows));
  return leg;
}

int64_t Clamp255(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The line's settings of one call.
struct Band {
  uint32_t colour;
  int64_t width, len, e1, e2;
  int64_t strength, dw0;
  int16_t toneOff[4];
};

// Coverage 0..255 of frame position (u, v), in sixteenths of a pixel.
int64_t Coverage(const Band& b, int64_t u, int64_t v) {
  if (v < 0 || u < 16 || u >= b.len + 16 * (b.e1 + b.e2 + 1)) return 0;
  if (v < 16) return v * 255 / 16;
  if (v < 16 * b.width) return 255;
  if (v < 16 * (b.width + 1)) return (16 * (b.width + 1) - v) * 255 / 16;
  return 0;
}

uint32_t Shade(const Band& b, int64_t a, uint32_t old) {
  const int64_t s = (a * b.strength / 255 + 1) >> 1;
  const int64_t d = (255 - (255 - b.dw0) * a / 255 + 1) >> 1;
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const int64_t c = (b.colour >> (8 * i)) & 0xFF, o = (old >> (8 * i)) & 0xFF;
    out |= static_cast<uint32_t>(Clamp255(((c * s) >> 7) + ((o * d) >> 7) + b.toneOff[i])) << (8 * i);
  }
  return out;
}

// Size of one point-table entry: flags, x, y and three words not read.
constexpr int64_t kPolyPointSize = 24;

}  // namespace

int32_t BLTline(int32_t dstSurf, SurfRect*, const SurfRect* dstClip, const int32_t* dstWeights, int32_t,
                SurfRect*, const SurfRect*, const int32_t* srcWeights, int32_t, int32_t, int32_t,
                const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t) {
  if (!DXGLsurf(dstSurf)) return 0;
  SurfRec* dst = BLTsurf(dstSurf);
  if (!dst) return 0;
  if (!extValues) return 1;

  Band b{};
  b.colour = static_cast<uint32_t>(extValues[0]);
  const int64_t x1 = extValues[1], y1 = extValues[2], x2 = extValues[3], y2 = extValues[4];
  b.width = extValues[5];
  b.e1 = extValues[6];
  b.e2 = extValues[7];
  if (b.width < 1) return 1;
  if (Far(x1) || Far(y1) || Far(x2) || Far(y2) || Far(b.e1) || Far(b.e2) || b.width > kWidest) return 1;
  const int64_t dx = x2 - x1, dy = y2 - y1;
  b.len = ISqrt(256 * (dx * dx + dy * dy));
  if (b.len < 1 || b.len + 16 * (b.e1 + b.e2) < 1) return 1;

  BltRect clip = dstClip ? BLTrect(*dstClip) : BLTbounds(dst);
  const BltRect db = BLTbounds(dst);
  if (clip.left < db.left) clip.left = db.left;
  if (clip.top < db.top) clip.top = db.top;
  if (clip.right > db.right) clip.right = db.right;
  if (clip.bottom > db.bottom) clip.bottom = db.bottom;
  if (BLTempty(clip)) return 1;

  // Strength of the colour: from the draw object's tone, alpha and mode
  // (raw), else from the weights the renderer derived.
  b.dw0 = dstWeights ? dstWeights[0] : 0;
  if (BLTdrawObject) {
    const BltObjWords w = BLTobjWords(BLTdrawObject);
    const int64_t k = w.alphaMode == 0 ? 255 : (w.alphaMode == 3 ? -255 : w.alpha);
    b.strength = static_cast<int64_t>(w.tone) * k / 255;
  } else {
    b.strength = b.dw0 == 255 ? (srcWeights ? srcWeights[0] : 255) : 255 - b.dw0;
  }
  for (int i = 0; i < 4; ++i) {
    b.toneOff[i] = toneOffsets ? static_cast<int16_t>(static_cast<uint32_t>(toneOffsets[i]) & 0xFFFF) : 0;
  }

  const int64_t ux = dx * (int64_t{1} << 20) / b.len, uy = dy * (int64_t{1} << 20) / b.len;
  const int64_t umin = -b.e1 - 1, umax = (16 * (b.e2 + 2) + b.len) / 16 - 1;
  const int64_t vmin = -1 - b.width / 2, vmax = b.width / 2 + 1;
  const int64_t uext = 16 * (b.e1 + b.e2 + 2) + b.len, vext = 16 * (b.width + 2);
  const int64_t fu[4] = {umin, umin, umax, umax}, fv[4] = {vmin, vmax, vmin, vmax};
  Corner c[4];
  for (int k = 0; k < 4; ++k) {
    c[k].id = k;
    c[k].x = x1 + Round16(ux * fu[k] + uy * fv[k]);
    c[k].y = y1 + Round16(uy * fu[k] - ux * fv[k]);
  }
  SortCorners(c);
  const int64_t X0 = c[0].x, Y0 = c[0].y, X1 = c[1].x, Y1 = c[1].y;
  const int64_t X2 = c[2].x, Y2 = c[2].y, X3 = c[3].x, Y3 = c[3].y;

  BLTstep left[2], right[2];
  BLTdda(&left[0], static_cast<int32_t>(X2 - X0), static_cast<int32_t>(Y2 - Y0));
  BLTdda(&left[1], static_cast<int32_t>(X3 - X2), static_cast<int32_t>(Y3 - Y2 + 1));
  BLTdda(&right[0], static_cast<int32_t>(X1 - X0), static_cast<int32_t>(Y1 - Y0));
  BLTdda(&right[1], static_cast<int32_t>(X3 - X1), static_cast<int32_t>(Y3 - Y1 + 1));
  BLTleg walk[2] = {FrameLeg(c[0].id, c[2].id, uext, vext, Y2 - Y0), FrameLeg(c[2].id, c[3].id, uext, vext, Y3 - Y2 + 1)};

  BLTstep du0, dv0;
  BLTdda(&du0, static_cast<int32_t>(ux * uext / (umax - umin)), 65536);
  BLTdda(&dv0, static_cast<int32_t>(uy * vext / (vmax - vmin)), 65536);

  int64_t u0 = (c[0].id & 2) ? uext : 0, v0 = (c[0].id & 1) ? vext : 0;
  int64_t xl = X0, xr = (Y1 == Y0) ? X1 : X0;
  int32_t leftLeg = 0, rightLeg = 0;
  for (int64_t y = Y0; y < Y3; ++y) {
    if (y >= clip.bottom) break;
    if (y >= clip.top) {
      // A boundary that moves less than a pixel per row: the row's coverage
      // follows its fraction, which smooths the long edges.
      int64_t vRow = v0;
      const BLTleg& w = walk[leftLeg];
      const BLTstep& lb = left[leftLeg];
      if ((w.axis == 0 || w.step.sign == 0) && lb.whole == 0) {
        const int64_t cshift = (static_cast<int64_t>(lb.acc) * 16) >> 16;
        vRow = lb.sign * dv0.sign >= 0 ? v0 - cshift : v0 + cshift;
      }
      const int64_t x0 = xl < clip.left ? clip.left : xl;
      const int64_t x1e = xr < clip.right - 1 ? xr : clip.right - 1;  // the right end is drawn
      if (x0 <= x1e) {
        BLTstep du = du0, dv = dv0;
        int64_t u = u0 + BLTjump(&du, x0 - xl), v = vRow + BLTjump(&dv, x0 - xl);
        uint32_t* out = BLTpixel(dst, x0, y);
        for (int64_t x = x0; x <= x1e; ++x, ++out) {
          *out = Shade(b, Coverage(b, u, v), *out);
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

int32_t BLTpolyline(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                    int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                    int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                    const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey) {
  if (!DXGLsurf(dstSurf)) return 0;
  if (!extValues) return 1;
  const int64_t first = extValues[1], count = extValues[2];
  if (first < 0 || count < 2) return 1;
  const uint8_t* table = WBUFspan(extValues[0], first * kPolyPointSize, count * kPolyPointSize);
  if (!table) return 1;

  const BltObjWords w = BLTobjWords(BLTdrawObject);
  const int64_t cs = FixCos(extValues[3]), sn = FixSin(extValues[3]);
  int32_t seg[8] = {extValues[4], 0, 0, 0, 0, extValues[5], extValues[6], extValues[7]};
  int32_t taken = 0;
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* e = table + i * kPolyPointSize;
    uint32_t flags;
    float fx, fy;
    std::memcpy(&flags, e, 4);
    std::memcpy(&fx, e + 4, 4);
    std::memcpy(&fy, e + 8, 4);
    if (flags & 0x80000000u) continue;
    // The product of two floats is exact in double; a point that is not a
    // finite number near the surface ends the polyline.
    int32_t ok = 1;
    const int64_t px = BLTtrunc(static_cast<double>(fx) * w.scaleX, &ok);
    const int64_t py = BLTtrunc(static_cast<double>(fy) * w.scaleY, &ok);
    if (!ok) break;
    const int64_t X = w.x + ((px * cs - py * sn) >> 16), Y = w.y + ((px * sn + py * cs) >> 16);
    if (Far(X) || Far(Y)) break;
    seg[3] = static_cast<int32_t>(X);
    seg[4] = static_cast<int32_t>(Y);
    if (taken++ > 0) {
      BLTtablePtr[38](dstSurf, dstRect, dstClip, dstWeights, srcSurf, srcRect, srcClip, srcWeights, extValue0,
                      reserved10, reserved11, seg, toneOffsets, reserved14, colourKey);
      if (flags & 1u) break;
    }
    seg[1] = seg[3];
    seg[2] = seg[4];
  }
  return 1;
}
