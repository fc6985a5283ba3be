// Box blurs over a summed-area image: the image is a surface of 4W + 4 by
// H + 1 pixels for a W x H picture, holding (W + 1) x (H + 1) entries of four
// u32 sums (blue, green, red, alpha); entry (x, y) sums the picture's pixels
// in [0, x) x [0, y). A mean is the box's sum times a reciprocal >> 24.
#pragma once
#include <cstdint>

constexpr int FILT_RECIP_SIDE = 1023;

// The operands of the depth-of-field blur: the depth surface (its blue byte
// is the depth) shifted by (dx, dy), the focus depth, the radii in and out of
// focus, and the in-focus and ramp widths before and behind the focus.
struct FiltDepth {
  int32_t depth, dx, dy, focus, rIn, rOut, nearIn, nearRamp, farIn, farRamp;
};

// Builds the reciprocal table 2^24 / (h x w), h, w = 1..1023, once.
void FILTbuildRecip();
// 2^24 / (h x w) for h, w >= 1: from the table within it, else computed.
uint32_t FILTrecip(int64_t h, int64_t w);

// The radius of the depth-of-field blur at depth z.
int64_t FILTdepthRadius(const FiltDepth& p, int32_t z);

// Mode 0 or 255: only builds the reciprocal table.
// Mode 1: builds the summed-area surface a of the picture b.
// Mode 2: picture a := the mean of the box of (2rx + 1) x (2ry + 1) pixels
// around each pixel, cut to the picture, from summed-area surface b;
// params = {rx, ry}, negative radii counting as 0.
// Mode 3: the same with rx = ry = the radius of each pixel's depth; params =
// the ten words of FiltDepth in order.
// 0 with nothing written for other modes, a missing surface, a summed-area
// surface that is not 4W + 4 by H + 1 for the W x H picture, or surfaces that
// are not distinct (a, b and the depth surface).
int FILTblur(int32_t mode, int32_t a, int32_t b, const int32_t* params);
