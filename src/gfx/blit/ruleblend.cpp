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
// What one call of the row fixes before its walk.
struct RuleCall {
  BltSettings st;
  const SurfRec *src, *dst, *rule;
  const uint8_t* table;
  BltRect walk, clip;
  int16_t off[3];
  int32_t nB, nG, nR;
  int64_t ox, oy;  // destination position minus source position
};

int32_t RuleByte(uint32_t r, int i, int16_t offset) {
  const int16_t sum = static_cast<int16_t>(static_cast<int32_t>((r >> (8 * i)) & 0xFF) + offset);
  return sum < 0 ? 0 : (sum > 255 ? 255 : sum);
}

// The walk with the settings fixed at compile time (one of 32 loops). Scan
// order: rows top to bottom, pixels left to right, each landing pixel
// blended over what the ones before left there.
template <int Mode, int Keyed, int AlphaOff, int Toned>
void RuleWalk(const RuleCall& c) {
  const int32_t A = c.st.alpha + 1;
  for (int64_t y = c.walk.top; y < c.walk.bottom; ++y) {
    const uint32_t* rp = BLTpixel(c.rule, 0, y);
    const uint32_t* sp = BLTpixel(c.src, 0, y);
    for (int64_t x = c.walk.left; x < c.walk.right; ++x) {
      const uint32_t r = rp[x];
      const int32_t index = (RuleByte(r, 0, c.off[0]) >> (8 - c.nB)) |
                            ((RuleByte(r, 1, c.off[1]) >> (8 - c.nG)) << c.nB) |
                            ((RuleByte(r, 2, c.off[2]) >> (8 - c.nR)) << (c.nB + c.nG));
      SprayEntry e;
      std::memcpy(&e, c.table + static_cast<int64_t>(index) * 8, sizeof e);
      if (e.weight == 0) continue;
      const int64_t tx = x + c.ox + e.dx, ty = y + c.oy + e.dy;
      if (tx < c.clip.left || tx >= c.clip.right || ty < c.clip.top || ty >= c.clip.bottom) continue;
      uint32_t s = sp[x];
      if (Keyed && s == c.st.key) continue;
      if (Toned) s = BLTtonePixel(s, c.st);
      const int32_t a = AlphaOff ? BLTscaleWeight(e.weight, A)
                                 : BLTscaleWeight(BLTscaleWeight(static_cast<int32_t>(s >> 24), e.weight), A);
      uint32_t* dp = BLTpixel(c.dst, tx, ty);
      *dp = BLTcombineAt(s, *dp, a, Mode);
    }
  }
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

  RuleCall c{};
  c.st = BLTcallSettings(toneOffsets, colourKey);
  c.src = src;
  c.dst = dst;
  c.rule = rule;
  c.table = table;
  c.walk = walk;
  c.clip = clip;
  for (int i = 0; i < 3; ++i) c.off[i] = static_cast<int16_t>(static_cast<uint32_t>(v[4 + i]) & 0xFFFF);
  c.nB = nB;
  c.nG = nG;
  c.nR = nR;
  c.ox = static_cast<int64_t>(dstRect->left) - s.left;
  c.oy = static_cast<int64_t>(dstRect->top) - s.top;
  BLTwithSettings(c.st, [&c]<int M, int K, int A, int T>() {
    RuleWalk<M, K, A, T>(c);
    return 0;
  });
  return 1;
}
