// The rule-mapped scatter row (effect kind 18): a rule picture read beside
// the source picks, per source pixel, an entry of a spray table in a
// work-buffer slot, which moves the pixel and weights its blend.
#include <cstring>

#include "gfx/blit/blit.h"
#include "gfx/blit/triblend.h"
#include "gfx/blit/validate.h"
#include "gfx/blit/workbuf.h"

namespace {

// One entry of a spray table, as the table builder writes it.
struct SprayEntry {
  uint8_t unused[3];
  uint8_t weight;  // 0: the pixel is not drawn
  int16_t dx, dy;  // displacement of the target, in pixels
};
static_assert(sizeof(SprayEntry) == 8);

enum : int32_t { RULE_INDEX_BITS_MAX = 8 };

const int32_t kNoValues[18] = {};

int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }

// A rule byte plus its offset, summed in 16 bits (wrapping), clamped 0..255.
int32_t RuleByte(uint32_t r, int i, int16_t offset) {
  const int16_t sum = static_cast<int16_t>(static_cast<int32_t>((r >> (8 * i)) & 0xFF) + offset);
  return sum < 0 ? 0 : (sum > 255 ? 255 : sum);
}

}  // namespace

int32_t BLTruleBlend(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
                     SurfRect* srcRect, const SurfRect*, const int32_t*, int32_t extValue0, int32_t, int32_t,
                     const int32_t* extValues, const int32_t* toneOffsets, int32_t, uint32_t colourKey) {
  if (!dstRect || !srcRect) return 0;
  const int32_t* v = extValues ? extValues : kNoValues;  // v[k] is value k + 1
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  SurfRec* rule = dst ? BLTsurf(extValue0) : nullptr;
  if (!src || !dst || !rule) return 0;

  const int32_t nB = v[1], nG = v[2], nR = v[3];
  if (nB < 0 || nB > RULE_INDEX_BITS_MAX || nG < 0 || nG > RULE_INDEX_BITS_MAX || nR < 0 ||
      nR > RULE_INDEX_BITS_MAX) {
    return 1;
  }
  // The table must hold an entry for every index the rule can form.
  const int64_t entries = int64_t{1} << (nB + nG + nR);
  const uint8_t* table = WBUFspan(v[0], 0, entries * static_cast<int64_t>(sizeof(SprayEntry)));
  if (!table) return 1;

  // Only source pixels that both the source and the rule surface hold are
  // walked; a pixel keeps its own destination position dL + i, dT + j.
  const BltRect s = BLTrect(*srcRect);
  const BltRect walk{Max(s.left, 0), Max(s.top, 0), Min(Min(s.right, src->width), rule->width),
                     Min(Min(s.bottom, src->height), rule->height)};
  if (BLTempty(walk)) return 1;
  // Targets land inside the clip and inside the destination surface.
  BltRect clip = BLTbounds(dst);
  if (dstClip) {
    const BltRect c = BLTrect(*dstClip);
    clip = BltRect{Max(clip.left, c.left), Max(clip.top, c.top), Min(clip.right, c.right), Min(clip.bottom, c.bottom)};
  }
  if (BLTempty(clip)) return 1;

  const BltSettings st = BLTcallSettings(toneOffsets, colourKey);
  const int16_t off[3] = {static_cast<int16_t>(static_cast<uint32_t>(v[4]) & 0xFFFF),
                          static_cast<int16_t>(static_cast<uint32_t>(v[5]) & 0xFFFF),
                          static_cast<int16_t>(static_cast<uint32_t>(v[6]) & 0xFFFF)};
  const int32_t A = st.alpha + 1;
  const int64_t ox = static_cast<int64_t>(dstRect->left) - s.left, oy = static_cast<int64_t>(dstRect->top) - s.top;
  // Scan order: rows top to bottom, pixels left to right, each landing pixel
  // blended over what the ones before left there.
  for (int64_t y = walk.top; y < walk.bottom; ++y) {
    for (int64_t x = walk.left; x < walk.right; ++x) {
      const uint32_t r = *BLTpixel(rule, x, y);
      const int32_t index = (RuleByte(r, 0, off[0]) >> (8 - nB)) | ((RuleByte(r, 1, off[1]) >> (8 - nG)) << nB) |
                            ((RuleByte(r, 2, off[2]) >> (8 - nR)) << (nB + nG));
      SprayEntry e;
      std::memcpy(&e, table + static_cast<int64_t>(index) * 8, sizeof e);
      if (e.weight == 0) continue;
      const int64_t tx = x + ox + e.dx, ty = y + oy + e.dy;
      if (tx < clip.left || tx >= clip.right || ty < clip.top || ty >= clip.bottom) continue;
      uint32_t sp = *BLTpixel(src, x, y);
      if (st.keyed && sp == st.key) continue;
      if (st.tone < 255) sp = BLTtonePixel(sp, st);
      const int32_t a = st.srcAlphaOff ? BLTscaleWeight(e.weight, A)
                                       : BLTscaleWeight(BLTscaleWeight(static_cast<int32_t>(sp >> 24), e.weight), A);
      uint32_t* dp = BLTpixel(dst, tx, ty);
      *dp = BLTcombineAt(sp, *dp, a, st.mode);
    }
  }
  return 1;
}
