// The palette lookup row (effect kind 19): bits picked out of each source
// pixel index a palette held in a work-buffer slot, and the palette colour is
// blended into the destination with the renderer's weights and tone offsets.
#include <algorithm>
#include <cstring>

#include "gfx/blit/blit.h"
#include "gfx/blit/validate.h"
#include "gfx/blit/workbuf.h"

namespace {

int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF); }

int32_t Sat16(int32_t v) { return std::clamp(v, -32768, 32767); }

// (w + 1) >> 1 in 16-bit signed arithmetic.
int32_t HalfWeight(int32_t w) { return static_cast<int16_t>(static_cast<uint16_t>(Low16(w) + 1)) >> 1; }

uint32_t LutPixel(uint32_t c, uint32_t q, const int32_t s[4], const int32_t d[4], const int32_t t[4]) {
  uint32_t out = 0;
  for (int b = 0; b < 4; ++b) {
    const int32_t cb = static_cast<int32_t>((c >> (8 * b)) & 0xFF), qb = static_cast<int32_t>((q >> (8 * b)) & 0xFF);
    // Products keep their low 16 bits, as in 16-bit lanes.
    const int32_t pc = static_cast<int16_t>(static_cast<uint16_t>(cb * s[b])) >> 7;
    const int32_t pq = static_cast<int16_t>(static_cast<uint16_t>(qb * d[b])) >> 7;
    const int32_t v = Sat16(Sat16(pc + pq) + t[b]);
    out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << (8 * b);
  }
  return out;
}

}  // namespace

int32_t BLTlut(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights, int32_t srcSurf,
               SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights, int32_t, int32_t, int32_t,
               const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  if (!dstRect || !srcRect) return 0;
  BltRect s = BLTrect(*srcRect);
  BltRect d{dstRect->left, dstRect->top, dstRect->left + (s.right - s.left), dstRect->top + (s.bottom - s.top)};
  if (BLTempty(s)) return 1;
  if (srcClip && !BLTclip(&d, &s, BLTrect(*srcClip))) return 1;
  if (dstClip && !BLTclip(&s, &d, BLTrect(*dstClip))) return 1;
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  if (!src || !dst) return 0;
  if (!BLTclip(&d, &s, BLTbounds(src)) || !BLTclip(&s, &d, BLTbounds(dst))) return 1;

  // The palette: N colours that must all lie inside the slot's block.
  if (!extValues) return 1;
  const int64_t n = extValues[1];
  if (n < 1) return 1;
  const uint8_t* pal = WBUFspan(extValues[0], 0, n * 4);
  if (!pal) return 1;
  const uint32_t mask = static_cast<uint32_t>(extValues[2]);
  const uint32_t shift = static_cast<uint32_t>(extValues[3]) & 31u;
  const uint32_t bias = static_cast<uint32_t>(extValues[4]);

  // Without weights, those the renderer gives an object without alpha mode.
  static const int32_t kSrcDefault[4] = {255, 255, 255, 0}, kDstDefault[4] = {0, 0, 0, 0};
  const int32_t* sw = srcWeights ? srcWeights : kSrcDefault;
  const int32_t* dw = dstWeights ? dstWeights : kDstDefault;
  int32_t sb[4], db[4], tb[4];
  for (int b = 0; b < 4; ++b) {
    sb[b] = HalfWeight(sw[b]);
    db[b] = HalfWeight(dw[b]);
    tb[b] = toneOffsets ? Low16(toneOffsets[b]) : 0;
  }
  const int32_t keyed = colourKey != BLT_NO_KEY;

  const int64_t w = d.right - d.left;
  for (int64_t y = 0; y < d.bottom - d.top; ++y) {
    const uint32_t* sp = BLTpixel(src, s.left, s.top + y);
    uint32_t* dp = BLTpixel(dst, d.left, d.top + y);
    for (int64_t x = 0; x < w; ++x) {
      const int32_t i = static_cast<int32_t>(((sp[x] & mask) >> shift) + bias);
      const int64_t k = std::clamp<int64_t>(i, 0, n - 1);
      uint32_t c;
      std::memcpy(&c, pal + k * 4, 4);
      if (keyed && c == colourKey) continue;
      dp[x] = LutPixel(c, dp[x], sb, db, tb);
    }
  }
  return 1;
}
