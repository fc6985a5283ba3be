// Formatted texts into variables: RegSetNum's numbers and RegPrintf's
// conversions, each conversion formatted with its own argument.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/sjis.h"
#include "script/args.h"
#include "script/regcmd.h"
#include "script/slot.h"
#include "script/vm.h"

namespace {

// The full-width Shift-JIS form of one character, two zero bytes for one
// that has none.
void fullWidth(char c, char out[2]) {
  unsigned char hi = 0, lo = 0;
  if (c >= '0' && c <= '9') hi = 0x82, lo = static_cast<unsigned char>(c + 0x1F);
  else if (c >= 'a' && c <= 'z') hi = 0x82, lo = static_cast<unsigned char>(c + 0x20);
  else if (c >= 'A' && c <= 'Z') hi = 0x82, lo = static_cast<unsigned char>(c + 0x1F);
  else if (c == '-') hi = 0x81, lo = 0x7C;
  else if (c == ' ') hi = 0x81, lo = 0x40;
  out[0] = static_cast<char>(hi);
  out[1] = static_cast<char>(lo);
}

// Fields wider than this do not fit the 68-byte text (33 with full width).
constexpr int kMaxField = 67;

}  // namespace

int RegFormatNumber(char* out, size_t cap, int32_t wide, int32_t width, int32_t radix, int32_t isSigned,
                    int32_t value) {
  if (cap == 0) return 0;
  out[0] = 0;
  if (radix < 2 || radix > 36) return 0;
  char digits[40];
  int len = 0;
  const bool negative = width >= 0 && isSigned != 0 && radix == 10 && value < 0;
  uint32_t u = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char rev[40];
  int r = 0;
  do {
    const uint32_t d = u % static_cast<uint32_t>(radix);
    rev[r++] = static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
    u /= static_cast<uint32_t>(radix);
  } while (u);
  if (negative) digits[len++] = '-';
  while (r) digits[len++] = rev[--r];

  // The field: right-aligned, padded with spaces (width > 0) or zeros
  // (width < 0); a longer number keeps its rightmost characters.
  const int64_t w64 = width < 0 ? -static_cast<int64_t>(width) : width;
  const int field = w64 == 0 ? len : static_cast<int>(w64 < kMaxField ? w64 : kMaxField);
  std::string text;
  if (field >= len) text.assign(static_cast<size_t>(field - len), width < 0 ? '0' : ' ');
  text.append(digits + (field < len ? len - field : 0), static_cast<size_t>(field < len ? field : len));

  if (wide == 1) {
    std::string w;
    for (char c : text) {
      char two[2];
      fullWidth(c, two);
      w.append(two, 2);
    }
    text.swap(w);
  }
  // Full-width text may hold zero bytes; it is kept whole up to cap - 1,
  // and full-width characters are never cut in half.
  size_t n = text.size() < cap - 1 ? text.size() : cap - 1;
  if (wide == 1) n &= ~static_cast<size_t>(1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return 1;
}

void cmdRegSetNum(VMargs* a) {
  int32_t var = -1, n = 0, wide = 0, width = 0, radix = 10, isSigned = 0, value = 0;
  VMgetInt(VMgetInt(VMgetInt(VMgetInt(VMgetInt(VMgetInt(VMgetInt(a, &var), &n), &wide), &width), &radix), &isSigned),
           &value);
  char text[68];
  if (!RegFormatNumber(text, sizeof text, wide, width, radix, isSigned, value)) return;
  RegStoreText(var, n, text, sizeof text);
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool numberKind(uint16_t k) {
  return k == OP_INT || k == OP_FLOAT || k == OP_GVAR || k == OP_GVARF || k == OP_LVAR || k == OP_LVARF;
}

// The end of the literal text from s: the next '%' or the terminator.
const char* literalRun(const char* s) {
  while (*s && *s != '%') s += (SjisIsLead(*s) && s[1]) ? 2 : 1;
  return s;
}

// One conversion piece from p (at its '%'): the printf conversion it
// spells, with its type character; the type is 0 when the piece has none
// that is taken. *end is set behind the conversion.
char parseConversion(const char* p, std::string* conv, const char** end) {
  const char* q = p + 1;
  conv->assign("%");
  if (*q == '-') conv->push_back(*q++);
  if (*q == '#') conv->push_back(*q++);
  if (*q == '0') conv->push_back(*q++);
  // Width and precision are bounded by what the output can hold.
  auto number = [&](void) {
    if (*q < '1' || *q > '9') return;
    long v = 0;
    while (isDigit(*q)) {
      if (v < 10000) v = v * 10 + (*q - '0');
      q++;
    }
    conv->append(std::to_string(v < 1023 ? v : 1023));
  };
  number();
  if (*q == '.') {
    conv->push_back(*q++);
    number();
  }
  const char type = *q;
  *end = type ? q + 1 : q;
  if (type == 0 || std::strchr("diuxXcs", type) == nullptr) return 0;
  conv->push_back(type);
  return type;
}

}  // namespace

void cmdRegPrintf(VMargs* a) {
  int32_t var = -1, n = 0;
  char format[1024] = "";
  VMgetStr(VMgetInt(VMgetInt(a, &var), &n), format, sizeof format);
  std::string out;
  const char* p = literalRun(format);
  out.append(format, static_cast<size_t>(p - format));
  while (*p == '%' && p[1]) {  // a lone '%' at the end is dropped
    if (p[1] == '%') {
      const char* e = literalRun(p + 2);
      out.push_back('%');
      out.append(p + 2, static_cast<size_t>(e - (p + 2)));
      p = e;
      continue;
    }
    // A conversion and the literal text behind it form one piece, formatted
    // with one argument or left out whole.
    std::string conv;
    const char* after = nullptr;
    const char type = parseConversion(p, &conv, &after);
    p = literalRun(after);
    conv.append(after, static_cast<size_t>(p - after));
    if (!type || a->next >= a->count) continue;
    VMargs peek = *a;
    ScrCode cell{};
    VMgetCell(&peek, &cell);
    const bool taken = numberKind(cell.opcode) || (type == 's' && cell.opcode == OP_STR);
    if (!taken) {
      VMgetCell(a, nullptr);
      continue;
    }
    char piece[1100];
    if (type == 's') {
      char text[1024] = "";
      VMgetStr(a, text, sizeof text);
      std::snprintf(piece, sizeof piece, conv.c_str(), text);
    } else {
      int32_t v = 0;
      VMgetInt(a, &v);
      if (type == 'd' || type == 'i' || type == 'c') std::snprintf(piece, sizeof piece, conv.c_str(), v);
      else std::snprintf(piece, sizeof piece, conv.c_str(), static_cast<unsigned>(v));
    }
    out.append(piece);
    if (out.size() > 1023) out.resize(1023);
  }
  RegStoreText(var, n, out.c_str(), out.size() + 1);
}
