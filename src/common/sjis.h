// Shift-JIS byte classes. Lead bytes are fixed ranges of code page 932, never
// the process locale, so a trail byte 0x5C ('\') is never taken for a
// separator.
#pragma once
#include <cstddef>

inline bool SjisIsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool SjisIsLead(char c) { return SjisIsLead(static_cast<unsigned char>(c)); }

// Position of the last byte equal to ch that starts a character (not a trail
// byte), or -1.
inline long SjisFindLast(const char* s, size_t len, char ch) {
  long found = -1;
  for (size_t i = 0; i < len; ++i) {
    if (SjisIsLead(s[i]) && i + 1 < len) {
      ++i;
      continue;
    }
    if (s[i] == ch) found = static_cast<long>(i);
  }
  return found;
}

// Length of the longest start of the terminated text s, at most limit bytes,
// that ends on a whole character.
inline size_t SjisCutLength(const char* s, size_t limit) {
  size_t n = 0;
  while (n < limit && s[n]) {
    const size_t len = SjisIsLead(s[n]) && s[n + 1] ? 2 : 1;
    if (n + len > limit) break;
    n += len;
  }
  return n;
}

// Two Shift-JIS names (terminated) name one file: ASCII letters compare
// without case, double-byte characters byte for byte.
inline bool SjisSameName(const char* a, const char* b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  for (;;) {
    const unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (!ca || !cb) return ca == cb;
    if (SjisIsLead(ca) && a[1]) {
      if (ca != cb || a[1] != b[1]) return false;
      a += 2, b += 2;
      continue;
    }
    if (lower(ca) != lower(cb)) return false;
    ++a, ++b;
  }
}
