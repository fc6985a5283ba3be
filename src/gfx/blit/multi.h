// The glyph list of the number row, exposed for its tests.
#pragma once
#include <cstdint>

enum : int32_t { BLT_NUMBER_GLYPHS_MAX = 20 };

// The glyphs, left to right, that the number row draws for effect values
// 1..11 (v[k] is value k + 1); the count, at most 20 (0 for a field width
// of 0 or less).
int32_t BLTnumberGlyphs(const int32_t* v, int32_t* glyphs);
