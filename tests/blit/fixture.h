// Small helpers of the blit tests: surfaces filled by pattern or at random,
// pixel access, a draw object with chosen settings.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "gfx/surface.h"
#include "script/cobj.h"

namespace blittest {

inline uint32_t Px(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return b | g << 8 | r << 16 | a << 24; }

// Makes surface number n of w x h; device surfaces have padded rows.
void Make(int n, int w, int h, uint32_t flags = SURF_HEAP);
uint32_t Get(int n, int x, int y);
void Set(int n, int x, int y, uint32_t v);
void Fill(int n, uint32_t v);
// Random pixels; a share of them (about one in `keyEvery`) set to key.
void Random(int n, std::mt19937* rng, uint32_t key = 0xFFFFFFu, int keyEvery = 0);
// All pixels of a surface, row by row.
std::vector<uint32_t> Pixels(int n);

// A draw object with the given settings; everything else as a new object.
CObj Object(int32_t alphaMode = 0, int32_t alpha = 255, int32_t tone = 255, uint32_t drawMode = 0x10003);

}  // namespace blittest
