// The colour filter: each channel, or the luminance, mapped through a
// piecewise-linear curve and blended with the unfiltered picture.
#pragma once
#include <cstdint>

constexpr int FILT_CURVE_VALUES = 12;
// The key of the registered-surface layer that records a colour filter.
constexpr uint32_t FILT_LAYER_KEY = 0xFFFFFFFFu;

// A curve {knee, atZero, atKnee, atTop}: the values it gives at 0, at the
// knee and at 255, straight between them; "/" rounds toward zero.
int32_t FILTcurve(const int32_t curve[4], int32_t v);

// Writes the filtered src into dst over the smaller width and height from the
// top left (dst may be src). Mode 0 maps blue, green and red through the
// curves p0-p3, p4-p7 and p8-p11; mode 1 maps the grey (b + g + r) / 3 to red,
// green and blue through them; other modes change nothing. The result is
// (ŝ x v + C(v) x s) / 255 with s = strength and ŝ = 255 - s; alpha stays.
// Strength and curve values are taken clamped to 0..255. A filter of a
// surface onto itself is recorded as a layer of its registered-surface entry
// (unless the display is being rebuilt). 0 when a surface is missing.
int FILTcolor(int32_t dst, int32_t src, int32_t strength, int32_t mode, const int32_t p[FILT_CURVE_VALUES]);
