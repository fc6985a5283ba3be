// The gather of a scaled row: out[i] = row[xs[i]].
#pragma once
#include <cstdint>

// A wide gather for rows whose indices move by less than a pixel a step
// (enlarged or mirrored and enlarged): eight pixels from one load and one
// permute wherever eight indices lie within eight pixels that the row of
// `width` pixels holds, the others one by one. Null without AVX2.
using BltGatherFn = void (*)(uint32_t* out, const uint32_t* row, const int32_t* xs, int32_t w, int32_t width);
BltGatherFn BLTgatherAvx2();

// The samples of one scanline of a point-grid warp cell: out[k - k0] is the
// pixel at (x + sx * ((k * ax) >> 4), y + sy * ((k * ay) >> 4)) for
// k0 <= k < k1 <= 16, with walk = {x, ax, sx, y, ay, sy} (sx, sy = +-1,
// ax, ay below 2^26) and every position inside the surface of `pitch`
// bytes a row. Null without AVX2.
using BltWarpGatherFn = void (*)(uint32_t* out, const uint8_t* pixels, int32_t pitch, const int32_t walk[6],
                                 int32_t k0, int32_t k1);
BltWarpGatherFn BLTwarpGatherAvx2();

// The samples of one scanline across whole cells: cell c (0 <= c < cells)
// walks from line c to line c + 1, (lx[c], ly[c]) to (lx[c + 1], ly[c + 1]),
// and its 16 samples land at out[16 c]. Every line position lies inside the
// surface, so every sample does. Null without AVX2.
using BltWarpRowFn = void (*)(uint32_t* out, const uint8_t* pixels, int32_t pitch, const int32_t* lx,
                              const int32_t* ly, int32_t cells);
BltWarpRowFn BLTwarpRowAvx2();

// The column lines' walks down one row of point-grid warp cells: line i
// walks from (x[i], y[i]) by (dx[i], dy[i]) over 16 scanlines.
struct BltWarpLines {
  int32_t x[256], dx[256], y[256], dy[256];
};
// The lines' positions on scanline v (0..15) of the row: for i < lines
// (at most 256), x[i] = down.x[i] + trunc(v * down.dx[i] / 16), the same for
// y, and in[i] = -1 where (x[i], y[i]) lies inside box = {left, top, right,
// bottom}, else 0. Every x, y below 2^26 in size and every dx, dy below
// 2^27. The outputs hold 256 entries. Null without AVX2.
using BltWarpLinesFn = void (*)(const BltWarpLines& down, int32_t lines, int32_t v, const int32_t box[4], int32_t* x,
                                int32_t* y, int32_t* in);
BltWarpLinesFn BLTwarpLinesAvx2();
