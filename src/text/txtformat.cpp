// The bounded formatter in the manner of the system's ANSI formatter, and
// its UTF-16 form through the ANSI code page.
#include <cstring>
#include <string>

#include "common/sjis.h"
#include "platform/codepage.h"
#include "text/txtchar.h"

namespace {

// Longest field a conversion makes: beyond any output it can fill.
constexpr long kMaxField = 4096;

// The length of s cut to at most n bytes without splitting a character.
size_t CutSjis(const char* s, size_t len, size_t n) {
  size_t i = 0;
  // The walk starts at the front because a trail byte can have the value of a lead byte, so a cut
  // point cannot be judged from the bytes around it.
  while (i < len) {
    const size_t step = (SjisIsLead(s[i]) && i + 1 < len) ? 2 : 1;
    if (i + step > n) break;
    i += step;
  }
  return i;
}

long ReadNumber(const char** p) {
  long v = 0;
  while (**p >= '0' && **p <= '9') {
    // Digits past the limit are still consumed but no longer added, so v cannot overflow: "99999"
    // stops growing at 9999 and returns 4096.
    if (v < kMaxField) v = v * 10 + (**p - '0');
    ++*p;
  }
  return v < kMaxField ? v : kMaxField;
}

std::string Digits(uint32_t v, unsigned radix, bool upper) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string r;
  // The body runs once even for 0, which gives "0" and not an empty text.
  do {
    r.insert(r.begin(), set[v % radix]);
    v /= radix;
  } while (v);
  return r;
}

}  // namespace

// Builds the result in a growing string, one literal character or one padded field at a time, and
// cuts it to the buffer only at the end. The loop stops once cap bytes are there, since later ones
// could not fit.
int TXTformat(char* dst, size_t cap, const char* format, const TxtArg* args, int count) {
  if (cap == 0) return 0;
  std::string out;
  int next = 0;
  auto arg = [&]() -> TxtArg {
    if (next < count) return args[next++];
    return TxtArg{0, ""};
  };
  const char* p = format;
  while (*p && out.size() < cap) {
    if (*p != '%') {
      const size_t step = (SjisIsLead(*p) && p[1]) ? 2 : 1;
      out.append(p, step);
      p += step;
      continue;
    }
    ++p;
    bool left = false, alt = false, zero = false;
    for (;; ++p) {
      if (*p == '-') left = true;
      else if (*p == '#') alt = true;
      else if (*p == '0') zero = true;
      else break;
    }
    // Leading zeros were already taken as flags, so "%08d" arrives here with zero set and reads
    // width 8.
    const long width = ReadNumber(&p);
    long precision = -1;
    if (*p == '.') {
      ++p;
      precision = ReadNumber(&p);
    }
    if (*p == 'l' || *p == 'h') ++p;
    const char type = *p;
    // A format that ends inside a conversion adds nothing for it and takes no argument.
    if (type == 0) break;
    ++p;
    std::string body, sign, prefix;
    bool numeric = true;
    switch (type) {
      case 'd':
      case 'i': {
        const int32_t v = arg().value;
        if (v < 0) sign = "-";
        // Negating as unsigned keeps the lowest value defined: -2147483648 becomes 2147483648, and
        // the sign is added separately.
        body = Digits(v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v), 10, false);
        break;
      }
      case 'u':
        body = Digits(static_cast<uint32_t>(arg().value), 10, false);
        break;
      case 'x':
      case 'X': {
        const uint32_t v = static_cast<uint32_t>(arg().value);
        body = Digits(v, 16, type == 'X');
        if (alt && v) prefix = type == 'X' ? "0X" : "0x";
        break;
      }
      case 'c':
        numeric = false;
        body.assign(1, static_cast<char>(arg().value & 0xFF));
        // A zero character would end the text early for its reader, so it adds nothing but the
        // padding.
        if (body[0] == 0) body.clear();
        break;
      case 's': {
        numeric = false;
        const TxtArg a = arg();
        const char* s = a.text ? a.text : "(null)";
        const size_t len = std::strlen(s);
        body.assign(s, precision >= 0 ? CutSjis(s, len, static_cast<size_t>(precision)) : len);
        break;
      }
      // "%%" also ends here: its second sign is the type, and no argument is used up.
      default:  // not a conversion: the character itself
        numeric = false;
        body.assign(1, type);
        break;
    }
    // Precision counts digits without the sign, so -5 under "%.3d" becomes "-005".
    if (numeric && precision >= 0 && body.size() < static_cast<size_t>(precision))
      body.insert(0, static_cast<size_t>(precision) - body.size(), '0');
    const size_t used = sign.size() + prefix.size() + body.size();
    const size_t pad = static_cast<size_t>(width) > used ? static_cast<size_t>(width) - used : 0;
    if (left) out += sign + prefix + body + std::string(pad, ' ');
    else if (zero && numeric) out += sign + prefix + std::string(pad, '0') + body;
    else out += std::string(pad, ' ') + sign + prefix + body;
  }
  const size_t n = CutSjis(out.data(), out.size(), cap - 1);
  std::memcpy(dst, out.data(), n);
  dst[n] = 0;
  return static_cast<int>(n);
}

// The format goes to Shift-JIS, through TXTformat and back, so a %s argument must be Shift-JIS
// here too.
int TXTsprintfW(char16_t* dst, size_t cap, const char16_t* format, const TxtArg* args, int count) {
  if (cap == 0) return 0;
  constexpr size_t kBytes = 256;  // the ANSI format and result, terminator included
  const std::string ansi = PLATutf16ToSjis(format);
  char fmt[kBytes];
  const size_t n = CutSjis(ansi.data(), ansi.size(), kBytes - 1);
  std::memcpy(fmt, ansi.data(), n);
  fmt[n] = 0;
  char text[kBytes];
  const int len = TXTformat(text, sizeof text, fmt, args, count);
  const std::u16string wide = PLATsjisToUtf16(std::string_view(text, static_cast<size_t>(len)));
  size_t units = wide.size() < cap - 1 ? wide.size() : cap - 1;
  // A cut just after a high surrogate gives up that unit as well, so no half pair ends the text.
  if (units > 0 && units < wide.size() && wide[units - 1] >= 0xD800 && wide[units - 1] <= 0xDBFF) --units;
  std::memcpy(dst, wide.data(), units * sizeof(char16_t));
  dst[units] = 0;
  return static_cast<int>(units);
}
