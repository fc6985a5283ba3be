// The blit-mode table: 80 rows of one signature. Rows 0-15 draw objects
// without an effect by four feature bits (1 colour key, 2 destination takes
// part, 4 source weighted, 8 scaled); row 32 + k draws effect kind k.
#pragma once
#include <cstdint>

#include "gfx/surface.h"

struct CObj;

enum : int32_t {
  BLT_ROWS = 80,
  BLT_FIRST_EFFECT_ROW = 32,
  BLT_EFFECT_KINDS = 48,  // kinds 0..47
  BLT_FEATURE_KEY = 1,
  BLT_FEATURE_DEST = 2,
  BLT_FEATURE_WEIGHT = 4,
  BLT_FEATURE_SCALED = 8,
};

// One row. dstRect and srcRect belong to the caller; the multi-instance and
// number rows rewrite them piece by piece and leave the last piece's values.
using BlitFn = int32_t (*)(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                           int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                           int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                           const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);

extern const BlitFn BLTmodeTable[BLT_ROWS];
// Every call goes through this pointer; it holds the table from the start.
extern const BlitFn* BLTtablePtr;

// The object being drawn: the rows read its draw-mode word, tone, alpha and
// alpha mode (and the multi-instance and number rows its geometry). Null
// draws with the default draw settings (opaque, no tone).
extern CObj* BLTdrawObject;

// Start-up: stores the table into BLTtablePtr when the processor offers the
// 16-bit lane instructions; returns that answer (the table serves either way).
int32_t BLTinit();
int32_t BLThasMMX();

// The row that draws an object's effect word (0 none, else kind + 1) with the
// feature bits; -1 for an effect kind outside 0..47, which draws nothing.
int32_t BLTrowFor(int32_t effectWord, int32_t featureBits);

// Calls row `row` through BLTtablePtr; a row outside the table draws nothing
// and gives 0.
int32_t BLTcall(int32_t row, int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                int32_t extValue0, const int32_t* extValues, const int32_t* toneOffsets, uint32_t colourKey);

// The rows built here.
int32_t BLTgeneric(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                   int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                   int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                   const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTscaled(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                  int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                  int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                  const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTmulti(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                 int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                 int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                 const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTnumber(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                  int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                  int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                  const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLThalf(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTtriBlend(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights, int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights, int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues, const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTtriBlend2(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights, int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights, int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues, const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTtriBlend3(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights, int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights, int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues, const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTruleBlend(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights, int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights, int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues, const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTwarp(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights, int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights, int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues, const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTrange(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights, int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights, int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues, const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTfilter(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights, int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights, int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues, const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTfill(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights, int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights, int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues, const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTwave(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights, int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights, int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues, const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTlut(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights, int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights, int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues, const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTmosaic(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights, int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights, int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues, const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTrotZoom(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                   int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                   int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                   const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTline(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                   int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                   int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                   const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
int32_t BLTpolyline(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                   int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                   int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                   const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);
// The row of every effect kind whose drawing is not built yet: draws nothing
// and gives 0 (see common/pending.h).
int32_t BLTpendingRow(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t* dstWeights,
                      int32_t srcSurf, SurfRect* srcRect, const SurfRect* srcClip, const int32_t* srcWeights,
                      int32_t extValue0, int32_t reserved10, int32_t reserved11, const int32_t* extValues,
                      const int32_t* toneOffsets, int32_t reserved14, uint32_t colourKey);

// Name of a table row's function ("BLTgeneric", "BLTfill", ...), for the
// list of pending pieces and diagnostics; null outside the table.
const char* BLTrowName(int32_t row);
