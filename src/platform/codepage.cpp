// Code-page conversion through iconv (CP932) and hand-written UTF-8/UTF-16.
#include "platform/codepage.h"

#include <iconv.h>

#include <cstdint>

namespace {

constexpr char16_t kReplacement16 = 0xFFFD;

// The gap from 0xA0 to 0xDF is left out because the half-width katakana there are single bytes.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// One iconv descriptor per thread and direction: descriptors keep shift state
// and must not be shared between threads.
struct Converter {
  iconv_t cd;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  // Converts one unit; returns the number of output bytes or -1.
  int Unit(const char* in, size_t inLen, char* out, size_t outCap) {
    // If iconv_open failed, every unit fails here, and the string conversions then write
    // replacements for all but ASCII.
    if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
    // Resets the shift state, so a unit that failed before cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in);
    char* op = out;
    size_t il = inLen, ol = outCap;
    // Input left unread counts as a failure too, so a result covers the whole unit.
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return -1;
    return static_cast<int>(op - out);
  }
};

Converter& FromSjis() {
  // The byte order is named so that iconv writes no byte-order mark and callers can assemble units
  // low byte first.
  thread_local Converter c("UTF-16LE", "CP932");
  return c;
}
Converter& ToSjis() {
  thread_local Converter c("CP932", "UTF-16LE");
  return c;
}

// U+3042, for example, takes the three-byte branch and becomes E3 81 82. Callers must have ruled
// out surrogates and values above 0x10FFFF.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, uint32_t cp) {
  if (cp >= 0x10000) {
    // The 20 bits left are split in halves: U+1F600 becomes 0xF600 and then the pair D83D DE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (cp >> 10));
    out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

}  // namespace

std::u16string PLATsjisToUtf16(std::string_view sjis) {
  std::u16string out;
  out.reserve(sjis.size());
  size_t i = 0;
  while (i < sjis.size()) {
    unsigned char c = static_cast<unsigned char>(sjis[i]);
    // ASCII is copied without iconv, so 0x5C stays a backslash.
    if (c < 0x80) {
      out += static_cast<char16_t>(c);
      ++i;
      continue;
    }
    size_t len = 1;
    if (IsLeadByte(c)) {
      if (i + 1 >= sjis.size() || !IsTrailByte(static_cast<unsigned char>(sjis[i + 1]))) {
        out += kReplacement16;  // a lead byte without its trail
        // Only the lead byte is skipped, so the byte after it is read afresh: 81 20 gives U+FFFD
        // and a space. A well-formed but unassigned pair is skipped whole and gives one
        // replacement.
        ++i;
        continue;
      }
      len = 2;
    }
    char buf[8];
    int n = FromSjis().Unit(sjis.data() + i, len, buf, sizeof buf);
    if (n == 2) {
      out += static_cast<char16_t>(static_cast<unsigned char>(buf[0]) | (static_cast<unsigned char>(buf[1]) << 8));
    } else {
      out += kReplacement16;
    }
    i += len;
  }
  return out;
}

std::string PLATutf16ToSjis(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  size_t i = 0;
  while (i < text.size()) {
    char16_t u = text[i];
    if (u < 0x80) {
      out += static_cast<char>(u);
      ++i;
      continue;
    }
    size_t len = 1;
    // A valid pair is consumed together and so yields one '?' instead of two.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) len = 2;
    char in[4];
    for (size_t k = 0; k < len; ++k) {
      in[k * 2] = static_cast<char>(text[i + k] & 0xFF);
      in[k * 2 + 1] = static_cast<char>(text[i + k] >> 8);
    }
    char buf[8];
    // Surrogates, paired or alone, are not offered to iconv, since code page 932 has no character
    // for them.
    int n = (u >= 0xD800 && u <= 0xDFFF) ? -1 : ToSjis().Unit(in, len * 2, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else {
      out += '?';
    }
    i += len;
  }
  return out;
}

std::string PLATutf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // Only an unpaired surrogate gets here; a pair was joined above.
      u = kReplacement16;
    }
    AppendUtf8(out, u);
  }
  return out;
}

std::u16string PLATutf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c, len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, len = 4;
    } else {
      out += kReplacement16;
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    bool ok = i + len <= utf8.size();
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char t = static_cast<unsigned char>(utf8[i + k]);
      if ((t & 0xC0) != 0x80) {
        ok = false;
      } else {
        cp = (cp << 6) | (t & 0x3F);
      }
    }
    // The smallest value each length may encode, which rejects overlong forms: C0 80 decodes to 0,
    // below 0x80.
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += kReplacement16;
      // Moves on by a single byte whatever the length announced, so a good character after a
      // broken start is kept. C0 80 therefore gives two replacements.
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += len;
  }
  return out;
}

int PLATsjisUnitToCodepoint(const char* s, size_t len, int* bytes) {
  *bytes = 0;
  if (len == 0) return -1;
  const unsigned char c = static_cast<unsigned char>(s[0]);
  *bytes = 1;
  if (c < 0x80) return c;
  if (IsLeadByte(c)) {
    // *bytes is already 1 at this point, so a caller can step over the bad byte and try the next
    // one, just as PLATsjisToUtf16 does.
    if (len < 2 || !IsTrailByte(static_cast<unsigned char>(s[1]))) return -1;
    *bytes = 2;
  }
  char buf[8];
  if (FromSjis().Unit(s, static_cast<size_t>(*bytes), buf, sizeof buf) != 2) return -1;
  const int u = static_cast<unsigned char>(buf[0]) | (static_cast<unsigned char>(buf[1]) << 8);
  return (u >= 0xD800 && u <= 0xDFFF) ? -1 : u;
}

int PLATutf16CharToSjis(const char16_t* units, size_t len, char out[2]) {
  if (len == 0) return -1;
  const char16_t u = units[0];
  if (u < 0x80) {
    out[0] = static_cast<char>(u);
    return 1;
  }
  if (u >= 0xD800 && u <= 0xDFFF) return -1;  // code page 932 has nothing beyond the BMP
  const char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  char buf[8];
  const int n = ToSjis().Unit(in, 2, buf, sizeof buf);
  // out is written only after this check, so a failure leaves it untouched; a one-byte result
  // leaves out[1] as it was.
  if (n < 1 || n > 2) return -1;
  out[0] = buf[0];
  if (n == 2) out[1] = buf[1];
  return n;
}

// Both directions pass through UTF-16, so a byte that cannot be decoded arrives in UTF-8 as
// U+FFFD, the bytes EF BF BD.
std::string PLATsjisToUtf8(std::string_view sjis) { return PLATutf16ToUtf8(PLATsjisToUtf16(sjis)); }
std::string PLATutf8ToSjis(std::string_view utf8) { return PLATutf16ToSjis(PLATutf8ToUtf16(utf8)); }
