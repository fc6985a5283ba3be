// The colour fill row (effect kind 0): one colour from the effect record laid
// over the object's area, toned and composed by the object's alpha mode.
#include <algorithm>

#include "gfx/blit/blit.h"
#include "gfx/blit/validate.h"

namespace {

int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }

}  // namespace

int32_t BLTfill(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t, SurfRect* srcRect,
                const SurfRect*, const int32_t*, int32_t, int32_t, int32_t, const int32_t* extValues,
                const int32_t* toneOffsets, int32_t, uint32_t) {
  if (!dstRect || !srcRect) return 0;
  const BltRect s = BLTrect(*srcRect);
  BltRect d{dstRect->left, dstRect->top, dstRect->left + (s.right - s.left), dstRect->top + (s.bottom - s.top)};
  // A reversed (mirrored) source rectangle gives an empty fill.
  if (BLTempty(s)) return 1;
  BltRect unused = d;
  if (dstClip && !BLTclip(&unused, &d, BLTrect(*dstClip))) return 1;
  SurfRec* dst = BLTsurf(dstSurf);
  if (!dst) return 0;
  if (!BLTclip(&unused, &d, BLTbounds(dst))) return 1;

  // Settings of the draw object; the source-alpha bit and key do not apply.
  const BltSettings st = BLTcallSettings(toneOffsets, BLT_NO_KEY);
  const uint32_t colour = extValues ? static_cast<uint32_t>(extValues[0]) : 0u;
  int32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = static_cast<int32_t>((colour >> (8 * i)) & 0xFF);
  if (st.tone < 255) {
    const int32_t f = (st.tone + 1) >> 1;
    for (int i = 0; i < 3; ++i) c[i] = ((c[i] * f) >> 7) + st.toneOff[i];
    c[3] += st.toneOff[3];
  }
  // The renderer's offsets keep the toned colour in 0..255; other offsets
  // are held there so that the weighting stays defined.
  for (int32_t& v : c) v = Clamp255(v);
  const int32_t a = (c[3] * (st.alpha + 1)) >> 8;
  int32_t wc[4];
  for (int i = 0; i < 4; ++i) wc[i] = BLTweight(c[i], a);
  const int32_t keepW = 255 - a;

  const int64_t w = d.right - d.left;
  for (int64_t y = d.top; y < d.bottom; ++y) {
    uint32_t* p = BLTpixel(dst, d.left, y);
    for (int64_t x = 0; x < w; ++x) {
      const uint32_t q = p[x];
      uint32_t out = 0;
      for (int i = 0; i < 4; ++i) {
        const int32_t qb = static_cast<int32_t>((q >> (8 * i)) & 0xFF);
        int32_t v;
        switch (st.mode) {
          case BLT_MODE_ADD: v = wc[i] + qb; break;
          case BLT_MODE_SUB: v = qb - wc[i]; break;
          default: v = wc[i] + BLTweight(qb, keepW); break;
        }
        out |= static_cast<uint32_t>(Clamp255(v)) << (8 * i);
      }
      p[x] = out;
    }
  }
  return 1;
}
