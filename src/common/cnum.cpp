/*
 * Turns a C-style number text into 32 bits. CNUMread strips the blanks and the sign and hands the
 * digits to CNUMmagnitude, which picks the base and returns a 64-bit value; the extra width lets
 * CNUMread tell signed, unsigned and too-large readings apart.
 */
#include "common/cnum.h"

#include <cctype>

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

}  // namespace

uint64_t CNUMmagnitude(const char* p, const char** end) {
  *end = p;
  int base = 10;
  // Without a hex digit after the x, the 0 alone is the number: "0xg" reads 0 and ends at the x.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    base = 8;
  }
  if (DigitValue(*p) >= base) return 0;
  uint64_t magnitude = 0;
  for (; DigitValue(*p) < base; ++p) {
    magnitude = magnitude * base + DigitValue(*p);
    // The clamp also keeps long texts from wrapping 64 bits, since the next digit starts from at
    // most 2^32.
    if (magnitude > 0xFFFFFFFFull) magnitude = 0x100000000ull;
  }
  *end = p;
  return magnitude;
}

uint32_t CNUMread(const char* text, const char** end) {
  if (end) *end = text;
  if (!text) return 0;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  const char* after = p;
  const uint64_t magnitude = CNUMmagnitude(p, &after);
  if (after == p) return 0;
  if (end) *end = after;
  // The signed read.
  if (!negative && magnitude <= 0x7FFFFFFFull) return static_cast<uint32_t>(magnitude);
  if (negative && magnitude <= 0x80000000ull) return static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude));
  // Overflow: the unsigned read negates what fits and saturates what does not.
  if (magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  const uint32_t m = static_cast<uint32_t>(magnitude);
  return negative ? 0u - m : m;
}
