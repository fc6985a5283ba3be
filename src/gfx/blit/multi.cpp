// The multi-instance row (effect kind 15) and the number row (effect kind
// 29): both cut the object's drawing into pieces and hand each piece to the
// 1:1 or the scaled blitter, so alpha, tone, mode and key act as for a
// plain object.
#include <cmath>
#include <cstring>

#include "gfx/blit/blit.h"
#include "gfx/blit/multi.h"
#include "gfx/blit/validate.h"
#include "gfx/blit/workbuf.h"

namespace {

// One entry of an instance table, as scripts write it into a slot.
struct InstanceRec {
  uint32_t flags;  // bit 31: passed over
  float x, y;
  // Never read, but they keep scaleX at byte 20 and scaleY at byte 24 of an entry.
  float unused3, unused4;
  float scaleX, scaleY;
  uint32_t unused7[4];
};
// The table offsets use a literal 44 while the copy uses sizeof, so the two must agree.
static_assert(sizeof(InstanceRec) == 44);

// Glyph codes are cell numbers in the object's picture: 0 to 9 are the digits, then minus and
// plus.
enum : int32_t { GLYPHS_MAX = BLT_NUMBER_GLYPHS_MAX, GLYPH_MINUS = 10, GLYPH_PLUS = 11 };

}  // namespace

// Overwrites *dstRect for each instance drawn. A missing object, rectangle or source surface gives
// 0, while an empty or unusable table draws nothing and gives 1.
int32_t BLTmulti(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                 int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                 int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                 const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey) {
  if (!BLTdrawObject || !dstRect || !srcRect) return 0;
  const int32_t slot = extValues ? extValues[0] : -1;
  const int64_t first = extValues ? extValues[1] : 0, count = extValues ? extValues[2] : 0;
  if (!DXGLsurf(srcSurf)) return 0;
  // The entries must lie inside the slot's block; otherwise nothing is drawn.
  const uint8_t* table = count > 0 ? WBUFspan(slot, first * 44, count * 44) : nullptr;
  if (!table) return 1;
  const BltObjWords w = BLTobjWords(BLTdrawObject);
  for (int64_t i = 0; i < count; ++i) {
    InstanceRec e;
    // Copied out because the table is plain bytes, with no promise of alignment for the struct.
    std::memcpy(&e, table + i * 44, sizeof e);
    if (e.flags & 0x80000000u) continue;
    // Positions are taken to a multiple of 1/65536, toward zero.
    const double X = std::trunc(static_cast<double>(e.x) * 65536.0) / 65536.0;
    const double Y = std::trunc(static_cast<double>(e.y) * 65536.0) / 65536.0;
    int32_t ok = 1;
    SurfRect r;
    // Only an exact scale of 1 on both axes takes the 1:1 blitter.
    if (e.scaleX == 1.0f && e.scaleY == 1.0f) {
      r.left = static_cast<int32_t>(static_cast<int64_t>(BLTtrunc(X, &ok)) - w.anchorX);
      r.top = static_cast<int32_t>(static_cast<int64_t>(BLTtrunc(Y, &ok)) - w.anchorY);
      r.right = static_cast<int32_t>(static_cast<int64_t>(r.left) + w.srcW);
      r.bottom = static_cast<int32_t>(static_cast<int64_t>(r.top) + w.srcH);
      // A coordinate that fails to convert drops this instance only; the loop goes on.
      if (!ok) continue;
      *dstRect = r;
      BLTgeneric(dstSurf, dstRect, dstClip, dstWeights, srcSurf, srcRect, srcClip, srcWeights, extValue0,
                 reserved10, reserved11, extValues, toneOffsets, reserved14, colourKey);
    } else {
      r.left = BLTtrunc(X - static_cast<double>(w.anchorX * e.scaleX), &ok);
      r.top = BLTtrunc(Y - static_cast<double>(w.anchorY * e.scaleY), &ok);
      // The size is truncated apart from the position, so a fractional position never changes it:
      // x 10.5, anchor 3, scale 1.5 and width 5 give left 6, width 7 and right 13. A negative
      // scale puts right below left.
      r.right = BLTtrunc(static_cast<double>(r.left) + BLTtrunc(static_cast<double>(w.srcW * e.scaleX), &ok), &ok);
      r.bottom = BLTtrunc(static_cast<double>(r.top) + BLTtrunc(static_cast<double>(w.srcH * e.scaleY), &ok), &ok);
      if (!ok) continue;
      *dstRect = r;
      BLTscaled(dstSurf, dstRect, dstClip, dstWeights, srcSurf, srcRect, srcClip, srcWeights, extValue0, reserved10,
                reserved11, extValues, toneOffsets, reserved14, colourKey);
    }
  }
  return 1;
}

// Fills glyphs, which needs room for GLYPHS_MAX entries, from left to right and returns how many
// were written. A value too long loses its leading glyphs: 12345 in a field of 3 leaves 345.
int32_t BLTnumberGlyphs(const int32_t* v, int32_t* glyphs) {
  // v[k] is effect value k + 1.
  const int32_t width = v[0], signRule = v[1], signPlace = v[2], fill = v[4];
  if (width <= 0) return 0;
  const int32_t field = width > GLYPHS_MAX ? GLYPHS_MAX : width;
  // Held in 64 bits so that negating the lowest 32-bit value cannot overflow.
  int64_t n = v[6];
  int32_t sign = 0;  // 0 none, GLYPH_MINUS or GLYPH_PLUS
  if (n < 0) {
    if (signRule != -1) sign = GLYPH_MINUS;
    // Negated even when rule -1 suppresses the minus, since the digit loop needs n >= 0.
    n = -n;
  } else if ((signRule == 1 && n != 0) || signRule == 2) {
    sign = GLYPH_PLUS;
  }
  // Built from the right into a list with room for every glyph that can be
  // asked for; only the field's rightmost glyphs are kept.
  int32_t list[GLYPHS_MAX + 16];
  int32_t len = 0;
  // Room exceeds any field, so the fill loops below always reach their limit and end.
  const int32_t room = static_cast<int32_t>(sizeof list / sizeof list[0]);
  auto push = [&](int32_t g) {
    if (len < room) list[len++] = g;
  };
  if (v[10] >= 0) push(v[10]);
  if (v[9] >= 0) push(v[9]);
  // Runs at least once, so zero still yields a digit.
  do {
    push(static_cast<int32_t>(n % 10));
    n /= 10;
  } while (n != 0);
  if (v[8] >= 0) push(v[8]);
  // Place 0 sets the sign before the padding, place 1 after it, with one position kept free. For
  // -42, width 6 and fill 0 that gives 000-42 or -00042.
  if (sign && signPlace == 0) {
    push(sign);
  } else if (sign && signPlace == 1) {
    if (fill >= 0) {
      while (len < field - 1) push(fill);
    }
    push(sign);
  }
  if (!(sign && signPlace == 1) && fill >= 0) {
    while (len < field) push(fill);
  }
  if (v[7] >= 0) push(v[7]);
  if (len > field) len = field;
  // Left to right.
  for (int32_t i = 0; i < len; ++i) glyphs[i] = list[len - 1 - i];
  return len;
}

int32_t BLTnumber(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                  int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                  int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                  const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey) {
  if (!BLTdrawObject) return 0;
  if (!dstRect || !srcRect || !extValues) return 1;
  int32_t glyphs[GLYPHS_MAX];
  const int32_t count = BLTnumberGlyphs(extValues, glyphs);
  const BltObjWords w = BLTobjWords(BLTdrawObject);
  const SurfRec* src = DXGLsurf(srcSurf);
  const float advance = static_cast<float>(extValues[5]);
  float offset;
  // Places the row about the object's position. With 4 glyphs and an advance of 10 the first
  // offset is 0 for -1 (starts there), -15 for 1 (centred) and -30 otherwise (last glyph there).
  if (extValues[3] == -1) {
    offset = 0.0f;
  } else if (extValues[3] == 1) {
    offset = -(static_cast<float>(count - 1) * advance * 0.5f);
  } else {
    offset = static_cast<float>(1 - count) * advance;
  }
  const int32_t top = srcRect->top, bottom = srcRect->bottom;
  // The offset steps in the loop header, so a skipped glyph still leaves its gap.
  for (int32_t i = 0; i < count; ++i, offset += advance) {
    int32_t ok = 1;
    const int32_t f = BLTtrunc(offset, &ok);
    // With srcX 32 and srcW 8, digit 7 starts at 88 and the minus at 112.
    const int64_t cellLeft = static_cast<int64_t>(w.srcX) + static_cast<int64_t>(glyphs[i]) * w.srcW;
    // A glyph whose cell lies outside the picture is not drawn.
    const BltRect rows = BLTspan(top, bottom);
    if (!ok || !src || w.srcW <= 0 || !BLTinside(BltRect{cellLeft, rows.left, cellLeft + w.srcW, rows.right}, src)) {
      continue;
    }
    // Moving the anchor left by f moves the glyph right by f, and scaling the anchor then scales
    // the spacing too: x 100, anchorX 0, f 20 and scale 2 put the left edge at 140.
    const double anchor = static_cast<double>(w.anchorX) - f;
    SurfRect cell{static_cast<int32_t>(cellLeft), top, static_cast<int32_t>(cellLeft + w.srcW), bottom};
    SurfRect d{0, dstRect->top, 0, dstRect->bottom};
    BlitFn fn = BLTscaled;
    if (w.scaleX == 1.0f && w.scaleY == 1.0f) {
      d.left = BLTtrunc(static_cast<double>(w.x) - w.anchorX + f, &ok);
      d.right = BLTtrunc(static_cast<double>(d.left) + w.srcW, &ok);
      fn = BLTgeneric;
    } else if (w.scaleX >= 0.0f) {
      d.left = BLTtrunc(w.x - static_cast<double>(BLTtrunc(static_cast<float>(anchor) * w.scaleX, &ok)), &ok);
      d.right = BLTtrunc(static_cast<double>(d.left) + BLTtrunc(static_cast<float>(w.srcW) * w.scaleX, &ok), &ok);
    } else {
      // Mirrored: the source columns run backwards, from the cell's last to one before its first,
      // so a cell at 80 of width 8 becomes 87 to 79.
      cell = SurfRect{cell.left + w.srcW - 1, top, cell.left - 1, bottom};
      d.left = BLTtrunc(
          static_cast<double>(BLTtrunc(static_cast<float>(w.srcW - anchor) * w.scaleX, &ok)) + w.x - 1, &ok);
      // Subtracting the negative width keeps right above left, as only the source is reversed.
      // With x 100, anchor 0, width 8 and scale -2 the span is 83 to 99.
      d.right = BLTtrunc(static_cast<double>(d.left) - BLTtrunc(static_cast<float>(w.srcW) * w.scaleX, &ok), &ok);
    }
    // Catches the conversions made since the first check, before the caller's rectangles are
    // overwritten.
    if (!ok) continue;
    *srcRect = cell;
    *dstRect = d;
    fn(dstSurf, dstRect, dstClip, dstWeights, srcSurf, srcRect, srcClip, srcWeights, extValue0, reserved10, reserved11,
       extValues, toneOffsets, reserved14, colourKey);
  }
  return 1;
}
