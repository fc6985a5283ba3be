// The character filter and the escaping of "#" and "\" in both encodings.
#include <cstring>

#include "shell/probe.h"
#include "text/txtchar.h"

namespace {

// Appends n bytes when they fit with the terminator (unit bytes of room).
bool Put(char* dst, size_t cap, size_t* len, const char* src, size_t n, size_t unit) {
  if (*len + n + unit > cap) return false;
  std::memmove(dst + *len, src, n);
  *len += n;
  return true;
}

void Terminate(char* dst, size_t cap, size_t len, size_t unit) {
  if (cap >= unit) std::memset(dst + len, 0, unit);
}

int Escape(char* dst, size_t cap, const char* src, bool wide) {
  const size_t unit = wide ? 2 : 1;
  size_t len = 0;
  if (cap < unit) return 0;
  int pos = 0;
  for (;;) {
    int bytes;
    TXTcharAtIn(wide, &bytes, nullptr, src, pos);
    if (bytes == 0) break;
    unsigned first = static_cast<unsigned char>(src[pos]);
    if (wide && src[pos + 1] != 0) first = 0x100;  // a unit above 0xFF is neither sign
    const bool special = bytes == static_cast<int>(unit) && (first == '#' || first == '\\');
    const char slash[2] = {'\\', 0};
    if (special && !Put(dst, cap, &len, slash, unit, unit)) break;
    if (!Put(dst, cap, &len, src + pos, static_cast<size_t>(bytes), unit)) {
      if (special) len -= unit;  // never an escape without its character
      break;
    }
    pos += bytes;
  }
  Terminate(dst, cap, len, unit);
  return static_cast<int>(len);
}

}  // namespace

// 0 control codes and bytes outside the code page, 1 lead bytes, 2 "%" and
// "\", 3 other signs, 4 space and "_", 5 half-width kana, 6 letters, 7 digits.
const uint8_t CharClassTable[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x00
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x10
    4, 3, 3, 3, 3, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // 0x20
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3, 3, 3, 3, 3,  // 0x30
    3, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,  // 0x40
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 3, 2, 3, 3, 4,  // 0x50
    3, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,  // 0x60
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 3, 3, 3, 3, 0,  // 0x70
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x80
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x90
    0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // 0xA0
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // 0xB0
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // 0xC0
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // 0xD0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0xE0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0,  // 0xF0
};

int TXTfilter(char* dst, size_t cap, const char* src) {
  const bool wide = ImeWideMode != 0;
  const size_t unit = wide ? 2 : 1;
  if (cap < unit) return 0;
  size_t len = 0;
  int pos = 0;
  for (;;) {
    int bytes;
    TXTcharAtIn(wide, &bytes, nullptr, src, pos);
    if (bytes == 0) break;
    bool keep;
    if (wide) {
      const unsigned lo = static_cast<unsigned char>(src[pos]), hi = static_cast<unsigned char>(src[pos + 1]);
      const uint8_t k = CharClassTable[lo];
      keep = hi != 0 || !(k == 0 || k == 1 || k == 5);
    } else {
      const uint8_t k = CharClassTable[static_cast<unsigned char>(src[pos])];
      keep = k != 0 && !(k == 1 && bytes == 1);  // a lead byte without its trail is dropped
    }
    if (keep && !Put(dst, cap, &len, src + pos, static_cast<size_t>(bytes), unit)) break;
    pos += bytes;
  }
  Terminate(dst, cap, len, unit);
  return static_cast<int>(len);
}

int TXTescapeText(char* dst, size_t cap, const char* src) { return Escape(dst, cap, src, ImeWideMode != 0); }

int TXTescape(char* dst, size_t cap, const char* src) {
  // Shift-JIS in and out: the bytes are escaped directly, since a round trip
  // through UTF-16 would change or lose characters of names.
  return Escape(dst, cap, src, false);
}
