// The three-surface mask rows: a mask picture, read beside the source,
// weights the source pixel by pixel (kinds 2 and 35) or picks the source
// pixels drawn by a band of mask values (kind 34).
#include "gfx/blit/triblend.h"

#include "gfx/blit/blit.h"
#include "gfx/blit/validate.h"

namespace {

int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

int32_t Sat16(int32_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

int32_t Chan(uint32_t p, int i) { return static_cast<int32_t>((p >> (8 * i)) & 0xFF); }

int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF); }

enum TriKind { TRI_WEIGHT, TRI_BAND, TRI_WEIGHT_AT };

// A fresh effect record: every value 0.
const int32_t kNoValues[18] = {};

int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }

int32_t TriBlend(TriKind kind, int32_t dstSurf, const SurfRect* dstRect, const SurfRect* dstClip, int32_t srcSurf,
                 const SurfRect* srcRect, const SurfRect* srcClip, int32_t maskSurf, const int32_t* extValues,
                 const int32_t* toneOffsets, uint32_t colourKey) {
  if (!dstRect || !srcRect) return 0;
  const int32_t* v = extValues ? extValues : kNoValues;  // v[k] is value k + 1
  const BltRect passed = BLTrect(*srcRect);
  BltRect s = passed;
  BltRect d{dstRect->left, dstRect->top, dstRect->left + (s.right - s.left), dstRect->top + (s.bottom - s.top)};
  if (BLTempty(s)) return 1;
  if (srcClip && !BLTclip(&d, &s, BLTrect(*srcClip))) return 1;
  if (dstClip && !BLTclip(&s, &d, BLTrect(*dstClip))) return 1;
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  SurfRec* mask = dst ? BLTsurf(maskSurf) : nullptr;
  if (!src || !dst || !mask) return 0;

  // The mask's top-left pixel under the clipped source's top-left corner.
  int64_t mx = s.left, my = s.top;
  if (kind == TRI_WEIGHT_AT) {
    mx = static_cast<int64_t>(v[4]) + (s.left - passed.left);
    my = static_cast<int64_t>(v[5]) + (s.top - passed.top);
  }
  // Whatever the clips and the origin said, read and write only inside the
  // three surfaces: the walk keeps the part that all three cover.
  const int64_t ox = d.left - s.left, oy = d.top - s.top, kx = mx - s.left, ky = my - s.top;
  const BltRect walk{Max(Max(s.left, 0), Max(-ox, -kx)), Max(Max(s.top, 0), Max(-oy, -ky)),
                     Min(Min(s.right, src->width), Min(dst->width - ox, mask->width - kx)),
                     Min(Min(s.bottom, src->height), Min(dst->height - oy, mask->height - ky))};
  if (BLTempty(walk)) return 1;

  const BltSettings st = BLTcallSettings(toneOffsets, colourKey);
  const int16_t w[4] = {Low16(v[0]), Low16(v[1]), Low16(v[2]), Low16(v[3])};
  const int32_t lo = v[4], hi = v[5], top = v[6];
  for (int64_t y = walk.top; y < walk.bottom; ++y) {
    const uint32_t* sp = BLTpixel(src, walk.left, y);
    const uint32_t* mp = BLTpixel(mask, walk.left + kx, y + ky);
    uint32_t* dp = BLTpixel(dst, walk.left + ox, y + oy);
    // In order, each pixel read just before its destination is written, so
    // surfaces that share one buffer give the formulas' own result.
    for (int64_t i = 0; i < walk.right - walk.left; ++i) {
      const int32_t m = BLTmaskValue(mp[i], w);
      if (kind == TRI_BAND) {
        if (!((lo <= m && m < hi) || m >= top)) continue;
        dp[i] = BLTpixelRef(sp[i], dp[i], st);
      } else {
        dp[i] = BLTtriPixel(sp[i], dp[i], m, st);
      }
    }
  }
  return 1;
}

}  // namespace

int32_t BLTmaskValue(uint32_t m, const int16_t w[4]) {
  int32_t sum = static_cast<int16_t>(Chan(m, 0) * w[0]);
  sum = Sat16(sum + static_cast<int16_t>(Chan(m, 1) * w[1]));
  sum = Sat16(sum + static_cast<int16_t>(Chan(m, 2) * w[2]));
  sum = Sat16(sum + w[3]);
  return Clamp255(sum);
}

uint32_t BLTcombineAt(uint32_t s, uint32_t d, int32_t a, int32_t mode) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const int32_t ws = BLTweight(Chan(s, i), a);
    int32_t c;
    switch (mode) {
      case BLT_MODE_ADD: c = ws + Chan(d, i); break;
      case BLT_MODE_SUB: c = Chan(d, i) - ws; break;
      default: c = ws + BLTweight(Chan(d, i), 255 - a); break;
    }
    out |= static_cast<uint32_t>(Clamp255(c)) << (8 * i);
  }
  return out;
}

uint32_t BLTtriPixel(uint32_t s, uint32_t d, int32_t m, const BltSettings& st) {
  if (st.keyed && s == st.key) return d;
  if (st.tone < 255) s = BLTtonePixel(s, st);
  const int32_t A = st.alpha + 1;
  const int32_t a = st.srcAlphaOff ? BLTscaleWeight(m, A) : BLTscaleWeight(BLTscaleWeight(Chan(s, 3), m), A);
  return BLTcombineAt(s, d, a, st.mode);
}

int32_t BLTtriBlend(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                    SurfRect* srcRect, const SurfRect* srcClip, const int32_t*, int32_t extValue0, int32_t, int32_t,
                    const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  return TriBlend(TRI_WEIGHT, dstSurf, dstRect, dstClip, srcSurf, srcRect, srcClip, extValue0, extValues,
                  toneOffsets, colourKey);
}

int32_t BLTtriBlend2(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                     SurfRect* srcRect, const SurfRect* srcClip, const int32_t*, int32_t extValue0, int32_t, int32_t,
                     const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  return TriBlend(TRI_BAND, dstSurf, dstRect, dstClip, srcSurf, srcRect, srcClip, extValue0, extValues,
                  toneOffsets, colourKey);
}

int32_t BLTtriBlend3(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                     SurfRect* srcRect, const SurfRect* srcClip, const int32_t*, int32_t extValue0, int32_t, int32_t,
                     const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  return TriBlend(TRI_WEIGHT_AT, dstSurf, dstRect, dstClip, srcSurf, srcRect, srcClip, extValue0, extValues,
                  toneOffsets, colourKey);
}
