// C integer texts read the way a 32-bit `long` platform reads them: base 0
// (decimal, "0x" hexadecimal, a leading 0 octal) with an optional sign, first
// as a signed 32-bit number and, when that overflows, again as an unsigned
// one. So "0x80800000" reads 0x80800000, "-1" reads 0xFFFFFFFF, and a value
// beyond 32 bits ("0x100800000") saturates to 0xFFFFFFFF.
#pragma once
#include <cstdint>

// Reads a number at text (after leading blanks). *end receives the position
// after the digits, or text itself when no number could be read (then the
// result is 0). end may be null.
uint32_t CNUMread(const char* text, const char** end);

// The digits at p in automatic base (no blanks, no sign): their value,
// saturated at 2^32 so that anything above 32 bits reads 0x100000000.
// *end receives the position after them (p itself when there are none).
uint64_t CNUMmagnitude(const char* p, const char** end);
