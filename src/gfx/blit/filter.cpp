// The horizontal smoothing row (effect kind 23): each source row runs through
// a one-pole recursive low-pass filter left to right, right to left, or both
// ways averaged, in 11-bit fixed point, and is then drawn 1:1 without a
// colour key. With no strength given it is the plain 1:1 blit.
#include "gfx/blit/filter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gfx/blit/blit.h"
#include "gfx/blit/rows.h"
#include "gfx/blit/validate.h"

int32_t BLTfilterLead[BLT_FILTER_STRENGTHS];

namespace {

int32_t LeadBuilt = 0;

struct Acc {
  int32_t c[4];  // blue, green, red, alpha, each a channel value times 2048
};

int32_t Chan(uint32_t p, int i) { return static_cast<int32_t>((p >> (8 * i)) & 0xFF); }

Acc Start(uint32_t s) {
  Acc a;
  for (int i = 0; i < 4; ++i) a.c[i] = Chan(s, i) * 2048;
  return a;
}

// Keeps k/2048 of the running value and takes (2048 - k)/2048 of the pixel.
void Step(Acc* a, int32_t k, uint32_t s) {
  for (int i = 0; i < 4; ++i) a->c[i] = ((k * a->c[i]) >> 11) + Chan(s, i) * (2048 - k);
}

int32_t Sat16(int32_t v) { return std::clamp(v, -32768, 32767); }
int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }

// Fills the pass buffers for one row s[0..w-1] and gives the shift that turns
// an entry (or the sum of the two) into channel values.
int32_t FilterRow(Acc* b1, Acc* b2, const uint32_t* s, int32_t w, int32_t k1, int32_t k2) {
  if (k1 > 0 && k2 > 0) {
    const int32_t p = std::min(BLTfilterLead[k1], w - 1), q = std::min(BLTfilterLead[k2], w - 1);
    Acc a = Start(s[0]);
    for (int32_t j = p; j < w; ++j) {
      Step(&a, k1, s[j]);
      b1[j - p] = a;
    }
    for (int32_t j = w - p; j < w; ++j) {
      Step(&a, k1, s[w - 1]);
      b1[j] = a;
    }
    a = Start(s[w - 1]);
    for (int32_t j = w - 1 - q; j >= 0; --j) {
      Step(&a, k2, s[j]);
      b2[j + q] = a;
    }
    for (int32_t j = q - 1; j >= 0; --j) {
      Step(&a, k2, s[0]);
      b2[j] = a;
    }
    return 12;
  }
  if (k1 > 0) {
    Acc a = Start(s[0]);
    for (int32_t j = 0; j < w; ++j) {
      Step(&a, k1, s[j]);
      b1[j] = a;
    }
  } else {
    Acc a = Start(s[w - 1]);
    for (int32_t j = w - 1; j >= 0; --j) {
      Step(&a, k2, s[j]);
      b1[j] = a;
    }
  }
  return 11;
}

// Tone stage, effective alpha and combination of the filtered pixels f (four
// numbers each) over the destination row, one form per setting so that the
// loop holds no setting tests.
template <int32_t Mode, int32_t AlphaOff, int32_t Toned>
void OutputRow(uint32_t* drow, Acc* f, int32_t w, const BltSettings& st) {
  const int32_t t = (st.tone + 1) >> 1;
  for (int32_t j = 0; j < w; ++j) {
    int32_t* c = f[j].c;
    if (AlphaOff) c[3] = 255;
    if (Toned) {
      for (int i = 0; i < 3; ++i) c[i] = Sat16(((c[i] * t) >> 7) + st.toneOff[i]);
      c[3] = Sat16(c[3] + st.toneOff[3]);
    }
    // The alpha product is a 16-bit lane shifted down logically.
    const int32_t e = AlphaOff ? st.alpha : static_cast<uint16_t>(c[3] * (st.alpha + 1)) >> 8;
    const int32_t ks = (e + 1) >> 1, kd = (256 - e) >> 1;
    const uint32_t d = drow[j];
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
      const int32_t dc = Chan(d, i);
      const int32_t ws = Sat16((c[i] * ks) >> 7);
      int32_t v;
      if (Mode == BLT_MODE_ADD) {
        v = Sat16(ws + dc);
      } else if (Mode == BLT_MODE_SUB) {
        v = Sat16(dc - ws);
      } else {
        v = Sat16(ws + ((dc * kd) >> 7));
      }
      out |= static_cast<uint32_t>(Clamp255(v)) << (8 * i);
    }
    drow[j] = out;
  }
}

using OutputFn = void (*)(uint32_t*, Acc*, int32_t, const BltSettings&);

template <int32_t Mode>
OutputFn OutputFor(const BltSettings& st) {
  const int32_t toned = st.tone < 255;
  if (st.srcAlphaOff) return toned ? OutputRow<Mode, 1, 1> : OutputRow<Mode, 1, 0>;
  return toned ? OutputRow<Mode, 0, 1> : OutputRow<Mode, 0, 0>;
}

OutputFn OutputChoose(const BltSettings& st) {
  if (st.mode == BLT_MODE_ADD) return OutputFor<BLT_MODE_ADD>(st);
  if (st.mode == BLT_MODE_SUB) return OutputFor<BLT_MODE_SUB>(st);
  return OutputFor<BLT_MODE_BLEND>(st);
}

}  // namespace

void BLTfilterBuildLead() {
  if (LeadBuilt) return;
  BLTfilterLead[0] = 0;
  for (int32_t k = 1; k < BLT_FILTER_STRENGTHS; ++k) {
    const double q = std::log(2.0 / 3.0) / std::log(k / 2048.0);
    BLTfilterLead[k] = static_cast<int32_t>(std::trunc(q)) / 2;
  }
  LeadBuilt = 1;
}

int32_t BLTfilter(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                  int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                  int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                  const int32_t* toneOffsets, int32_t reserved14, uint32_t) {
  const int32_t v2 = extValues ? extValues[1] : 0, v3 = extValues ? extValues[2] : 0;
  if (v2 <= 0 && v3 <= 0) {
    return BLTgeneric(dstSurf, dstRect, dstClip, dstWeights, srcSurf, srcRect, srcClip, srcWeights, extValue0,
                      reserved10, reserved11, extValues, toneOffsets, reserved14, BLT_NO_KEY);
  }
  const int32_t k1 = std::clamp(v2, 0, 2047), k2 = std::clamp(v3, 0, 2047);
  BLTfilterBuildLead();
  SurfRec* src = BLTsurf(srcSurf);
  SurfRec* dst = src ? BLTsurf(dstSurf) : nullptr;
  if (!src || !dst) return 0;
  if (!dstRect || !srcRect) return 1;

  BltRect s = BLTrect(*srcRect);
  BltRect d{dstRect->left, dstRect->top, dstRect->left + (s.right - s.left), dstRect->top + (s.bottom - s.top)};
  if (BLTempty(s)) return 1;
  if (srcClip && !BLTclip(&d, &s, BLTrect(*srcClip))) return 1;
  if (!BLTclip(&s, &d, dstClip ? BLTrect(*dstClip) : BLTbounds(dst))) return 1;
  // Whatever the clips said, never read or write outside the surfaces.
  if (!BLTclip(&d, &s, BLTbounds(src)) || !BLTclip(&s, &d, BLTbounds(dst))) return 1;

  const int32_t w = static_cast<int32_t>(d.right - d.left);
  const BltSettings st = BLTcallSettings(toneOffsets, BLT_NO_KEY);
  // Eight rows at a time where the processor allows; rows of one buffer are
  // walked one by one, as each row must see the rows written before it.
  static const BltFilterBlockFn wide = BLTfilterAvx2();
  if (wide && !BLTscalarPath() && !BLTsameBuffer(src, dst)) {
    void* scratch = std::aligned_alloc(32, static_cast<size_t>(w) * BLT_FILTER_SCRATCH);
    if (!scratch) return 0;
    BltFilterBlock b{nullptr, nullptr, src->pitch, dst->pitch, w, 0, k1, k2, scratch};
    for (int64_t y = 0; y < d.bottom - d.top; y += 8) {
      b.src = BLTpixel(src, s.left, s.top + y);
      b.dst = BLTpixel(dst, d.left, d.top + y);
      b.rows = static_cast<int32_t>(std::min<int64_t>(8, d.bottom - d.top - y));
      wide(b, st);
    }
    std::free(scratch);
    return 1;
  }
  Acc* b1 = static_cast<Acc*>(std::calloc(static_cast<size_t>(w), sizeof(Acc)));
  if (!b1) return 0;
  Acc* b2 = static_cast<Acc*>(std::calloc(static_cast<size_t>(w), sizeof(Acc)));
  if (!b2) {
    std::free(b1);
    return 0;
  }
  const OutputFn output = OutputChoose(st);
  for (int64_t y = 0; y < d.bottom - d.top; ++y) {
    const uint32_t* srow = BLTpixel(src, s.left, s.top + y);
    uint32_t* drow = BLTpixel(dst, d.left, d.top + y);
    if (FilterRow(b1, b2, srow, w, k1, k2) == 12) {
      for (int32_t j = 0; j < w; ++j)
        for (int i = 0; i < 4; ++i) b1[j].c[i] = (b1[j].c[i] + b2[j].c[i]) >> 12;
    } else {
      for (int32_t j = 0; j < w; ++j)
        for (int i = 0; i < 4; ++i) b1[j].c[i] >>= 11;
    }
    output(drow, b1, w, st);
  }
  std::free(b1);
  std::free(b2);
  return 1;
}
