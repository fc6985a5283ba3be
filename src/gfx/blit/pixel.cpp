/*
 * Works out, in plain integer steps, the pixel that results from drawing one 32-bit pixel over
 * another. BLTsettings turns the raw words into clamped settings once; BLTpixelRef then takes each
 * pixel through key test, tone and combination, and BLTrowRef repeats that along a row.
 */
#include "gfx/blit/pixel.h"

namespace {

int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

int32_t SatAdd16(int32_t a, int32_t b) {
  int32_t v = a + b;
  return v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
}

int32_t Chan(uint32_t p, int i) { return static_cast<int32_t>((p >> (8 * i)) & 0xFF); }

uint32_t Pack(const int32_t c[4]) {
  return static_cast<uint32_t>(Clamp255(c[0])) | static_cast<uint32_t>(Clamp255(c[1])) << 8 |
         static_cast<uint32_t>(Clamp255(c[2])) << 16 | static_cast<uint32_t>(Clamp255(c[3])) << 24;
}

}  // namespace

BltSettings BLTsettings(uint32_t drawMode, int32_t tone, int32_t alpha, int32_t alphaMode,
                        const int32_t* toneOffsets, uint32_t colourKey) {
  BltSettings st{};
  st.alpha = Clamp255(alpha);
  st.tone = Clamp255(tone);
  st.mode = alphaMode;
  // Full alpha must leave the source alpha as it is; the blend path in BLTeffAlpha would turn 200
  // into (200 * 256 - 1) >> 8 = 199.
  if (st.mode == BLT_MODE_BLEND && st.alpha == 255) st.mode = BLT_MODE_PLAIN;
  if (st.mode < BLT_MODE_BLEND || st.mode > BLT_MODE_SUB) {
    st.mode = BLT_MODE_PLAIN;
    st.alpha = 255;
  }
  st.srcAlphaOff = (drawMode & 2u) ? 1 : 0;
  st.keyed = colourKey != BLT_NO_KEY ? 1 : 0;
  st.key = colourKey;
  for (int i = 0; i < 4; ++i) {
    st.toneOff[i] = toneOffsets ? static_cast<int16_t>(static_cast<uint32_t>(toneOffsets[i]) & 0xFFFF) : 0;
  }
  return st;
}

uint32_t BLTtonePixel(uint32_t s, const BltSettings& st) {
  int32_t c[4];
  // Maps tone 0..255 to a factor 0..128, where 128 is unity after the shift by 7; tone 127 gives
  // 64, which halves the channel.
  const int32_t f = (st.tone + 1) >> 1;
  for (int i = 0; i < 3; ++i) c[i] = Clamp255(SatAdd16((Chan(s, i) * f) >> 7, st.toneOff[i]));
  c[3] = Clamp255(SatAdd16(Chan(s, 3), st.toneOff[3]));
  return Pack(c);
}

int32_t BLTeffAlpha(uint32_t s, const BltSettings& st) {
  if (st.srcAlphaOff) return st.alpha;
  const int32_t sa = Chan(s, 3);
  if (st.mode == BLT_MODE_PLAIN) return sa;
  const int32_t prod = sa * (st.alpha + 1);
  // The zero test keeps a product of 0 from becoming -1. For example 255 with alpha 127 gives
  // 32639 >> 8 = 127.
  return prod == 0 ? 0 : (prod - 1) >> 8;
}

uint32_t BLTcombine(uint32_t s, uint32_t d, const BltSettings& st) {
  if (st.mode == BLT_MODE_PLAIN && st.srcAlphaOff) return s;
  const int32_t a = BLTeffAlpha(s, st);
  int32_t c[4];
  for (int i = 0; i < 4; ++i) {
    const int32_t ws = BLTweight(Chan(s, i), a);
    switch (st.mode) {
      case BLT_MODE_ADD: c[i] = ws + Chan(d, i); break;
      case BLT_MODE_SUB: c[i] = Chan(d, i) - ws; break;
      // The two halved weights add up to 128 for every a, so the blend cannot exceed 255. The
      // alpha byte is mixed like the colours.
      default: c[i] = ws + BLTweight(Chan(d, i), 255 - a); break;
    }
  }
  return Pack(c);
}

uint32_t BLTpixelRef(uint32_t s, uint32_t d, const BltSettings& st) {
  // All 32 bits must match, alpha byte included.
  if (st.keyed && s == st.key) return d;
  if (st.tone < 255) s = BLTtonePixel(s, st);
  return BLTcombine(s, d, st);
}

void BLTrowRef(uint32_t* dst, const uint32_t* src, int32_t n, const BltSettings& st) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t s = src[i];
    dst[i] = BLTpixelRef(s, dst[i], st);
  }
}
