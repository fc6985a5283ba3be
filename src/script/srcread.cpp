// Source reading: blanks, comments, lines, tokens, identifiers and the hash.
#include "script/srcread.h"

#include "common/sjis.h"

namespace {

bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsWordByte(unsigned char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// 1 when text begins with word (ASCII letters compared without case).
bool StartsWithNoCase(const char* text, const char* word) {
  // The text needs no length check: its terminator differs from every byte of word, so a text
  // shorter than word ends the loop with false.
  for (; *word; ++word, ++text) {
    if (Lower(static_cast<unsigned char>(*text)) != Lower(static_cast<unsigned char>(*word))) return false;
  }
  return true;
}

}  // namespace

// Loops until a byte is in no class the mask selects, so mixed runs go in one call: with
// SKIP_COMMA and SKIP_SPACE, " , x" stops at x. The terminator matches no class and ends the loop
// too.
const char* ScrSkipBlanks(const char* text, uint32_t mask) {
  const char* p = text;
  for (;;) {
    const char c = *p;
    if ((c == ',' && (mask & SKIP_COMMA)) || (c == ' ' && (mask & SKIP_SPACE)) || (c == '\t' && (mask & SKIP_TAB)) ||
        ((c == '\r' || c == '\n') && (mask & SKIP_BREAK))) {
      ++p;
      continue;
    }
    if (c == '/' && p[1] == '/' && (mask & SKIP_COMMENT)) {
      // The line breaks after the comment go with it, even when the mask lacks SKIP_BREAK.
      p += 2;
      while (*p && *p != '\r' && *p != '\n') p += (SjisIsLead(*p) && p[1]) ? 2 : 1;
      while (*p == '\r' || *p == '\n') ++p;
      continue;
    }
    return p;
  }
}

// Leading blanks, empty lines and whole-line comments are skipped before the kind is judged by the
// first byte left; a "//" later in the line is copied along with it.
const char* ScrReadLine(const char* text, char* buf, size_t size, int32_t* kind, int* overflow) {
  int32_t k = LINE_PLAIN;
  const char* p = ScrSkipBlanks(text, SKIP_SPACE | SKIP_TAB | SKIP_BREAK | SKIP_COMMENT);
  switch (*p) {
    case '\0':
      k = LINE_END;
      break;
    case '#': {
      static const char* const kWords[] = {"include", "incdef", "define"};
      k = LINE_DIRECTIVE;
      if (!SjisIsLead(p[1])) {
        for (int i = 0; i < 3; ++i) {
          size_t n = 0;
          while (kWords[i][n]) ++n;
          // The word must be followed by a space character, so "#defined" stays LINE_DIRECTIVE, as
          // does "#define" at the very end of the text.
          if (StartsWithNoCase(p + 1, kWords[i]) && IsSpace(static_cast<unsigned char>(p[1 + n]))) {
            // The order of kWords must match the LINE_ constants: "define" has index 2 and gives
            // 0x10003, LINE_DEFINE.
            k = LINE_INCLUDE + i;
            break;
          }
        }
      }
      break;
    }
    case ':':
      k = LINE_LABEL;
      break;
    case '@':
      k = LINE_AT;
      break;
    case '{':
      k = LINE_BRACE;
      break;
    default:
      break;
  }
  size_t n = 0;
  int full = 0;
  if (size == 0) {
    full = 1;
  } else {
    while (*p && *p != '\r' && *p != '\n') {
      const size_t w = (SjisIsLead(*p) && p[1]) ? 2 : 1;
      // One byte is kept for the terminator. With size 4 and two bytes stored, a double-byte
      // character would need 2 + 2 > 3, so it stays unread as a whole.
      if (n + w > size - 1) {
        full = 1;
        break;
      }
      for (size_t i = 0; i < w; ++i) buf[n++] = *p++;
    }
    buf[n] = '\0';
  }
  // After an overflow p stays at the first byte not copied, and the next call judges the kind of
  // that remainder afresh.
  if (!full) {
    while (*p == '\r' || *p == '\n') ++p;
  }
  if (kind) *kind = k;
  if (overflow) *overflow = full;
  return p;
}

// Returns 0 for blanks, digits, double-byte characters and the end of the text. A word takes a
// directly following '(' with it: "foo(1" gives 4.
size_t ScrTokenLen(const char* text) {
  const auto at = [text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = at(0);
  if (c == 0 || IsSpace(c) || SjisIsLead(c) || IsDigit(c)) return 0;
  size_t n = 0;
  if (IsLetter(c) || c == '_') {
    n = 1;
    while (IsWordByte(at(n))) ++n;
    if (at(n) == '(') ++n;
    return n;
  }
  // Here the token is a run of signs, then a word, then an optional '(': "%%ab(" gives 5.
  if (c == '\\' || c == '%') {
    n = 1;
    while (at(n) && !IsSpace(at(n)) && !SjisIsLead(at(n)) && !IsWordByte(at(n)) && at(n) != '(') ++n;
    while (IsWordByte(at(n))) ++n;
    if (at(n) == '(') ++n;
    return n;
  }
  while (at(n) && !IsSpace(at(n)) && !SjisIsLead(at(n)) && !IsWordByte(at(n))) ++n;
  return n;
}

// Digits may come first, unlike in ScrTokenLen: "12ab" gives 4. Double-byte characters are stepped
// over in pairs, since a second byte can look like an ASCII sign.
size_t ScrIdentLen(const char* text) {
  size_t n = 0;
  for (;;) {
    const unsigned char c = static_cast<unsigned char>(text[n]);
    if (IsWordByte(c)) {
      ++n;
    } else if (SjisIsLead(c) && text[n + 1]) {
      n += 2;
    } else {
      return n;
    }
  }
}

// Bytes are added sign-extended and the sum wraps at 32 bits. "ab" gives 97 * 137 + 98 = 13387,
// and 13387 % 4014 = 1345; letter case counts, as "AB" gives 943.
uint32_t ScrHash(const char* text, size_t len) {
  uint32_t h = 0;
  for (size_t i = 0; i < len; ++i) h = h * 137u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(text[i])));
  return h % kScrHashRange;
}
