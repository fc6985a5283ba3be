// Channel arithmetic of the blit rows: the per-call settings formed from the
// draw object, and the scalar reference for one pixel and one row. Every fast
// path must give exactly the bytes these functions give.
#pragma once
#include <cstdint>

// Effective alpha modes after the per-call normalisation.
enum : int32_t {
  BLT_MODE_PLAIN = 0,
  BLT_MODE_BLEND = 1,
  BLT_MODE_ADD = 2,
  BLT_MODE_SUB = 3,
};

enum : uint32_t { BLT_NO_KEY = 0xFFFFFFu };

// Settings fixed once per call: everything a loop variant needs.
struct BltSettings {
  int32_t alpha;       // 0..255, after normalisation
  int32_t tone;        // 0..255; 255 means no tone stage
  int32_t mode;        // BLT_MODE_*
  int32_t srcAlphaOff; // 1: the source pixel's alpha byte is ignored
  int32_t keyed;       // 1: pixels equal to key are skipped
  uint32_t key;
  int16_t toneOff[4];  // blue, green, red, alpha offsets of the tone stage
};

// Forms the settings from the draw-object words (draw-mode word, tone level,
// alpha, alpha mode), the tone offsets (low 16 bits of each, signed; null
// means zeros) and the colour key.
BltSettings BLTsettings(uint32_t drawMode, int32_t tone, int32_t alpha, int32_t alphaMode,
                        const int32_t* toneOffsets, uint32_t colourKey);

// Weighting W(c, w) of a channel value 0..255 by a weight 0..255.
inline int32_t BLTweight(int32_t c, int32_t w) { return (c * ((w + 1) >> 1)) >> 7; }

// The tone stage applied to a source pixel (only meaningful when tone < 255).
uint32_t BLTtonePixel(uint32_t s, const BltSettings& st);

// Effective alpha of a source pixel after the tone stage.
int32_t BLTeffAlpha(uint32_t s, const BltSettings& st);

// The combined pixel written for source s over destination d (key not tested).
uint32_t BLTcombine(uint32_t s, uint32_t d, const BltSettings& st);

// One pixel pair as the blit rows treat it: key test on the raw source, tone
// stage, combination. Returns the new destination pixel.
uint32_t BLTpixelRef(uint32_t s, uint32_t d, const BltSettings& st);

// The in-order scalar walk of one row of n pixels. dst and src may overlap:
// each pixel is read just before its destination pixel is written.
void BLTrowRef(uint32_t* dst, const uint32_t* src, int32_t n, const BltSettings& st);
