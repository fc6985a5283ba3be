// The format cutter and the printing functions.
#include "text/printf.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "common/sjis.h"
#include "gfx/drawobj.h"
#include "gfx/surface.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/vm.h"
#include "text/font.h"
#include "text/msgwin.h"
#include "text/text.h"
#include "text/txtchar.h"
#include "text/txtout.h"

namespace {

// The scratch surface: a number no script and no display role uses, set
// aside and put back around each call.
constexpr int kScratch = SURF_INTERMEDIATE;
// The scratch surface is filled with this value and the object record names it as its colour key,
// so the two uses must stay the same.
constexpr uint32_t kKey = 0xFF00FF00u;

template <class Ch>
bool IsDigit(Ch c, char from) {
  return c >= static_cast<Ch>(from) && c <= static_cast<Ch>('9');
}

// The conversion character of a piece that starts with "%".
template <class Ch>
const Ch* ConversionOf(const Ch* p) {
  // The parts are accepted in one fixed order: minus, hash, zero, width, precision. Width and
  // precision count only when they start with 1 to 9. For "%-08.3d" the pointer passes all of them
  // and ends on the "d".
  const Ch* q = p + 1;
  if (*q == '-') ++q;
  if (*q == '#') ++q;
  if (*q == '0') ++q;
  if (IsDigit(*q, '1'))
    while (IsDigit(*q, '0')) ++q;
  if (*q == '.' && IsDigit(q[1], '1')) {
    ++q;
    while (IsDigit(*q, '0')) ++q;
  }
  return q;
}

// Searching unit by unit is enough for Shift-JIS too: a trail byte is 0x40 or higher and cannot be
// taken for "%", which is 0x25.
template <class Ch>
const Ch* NextPercent(const Ch* p) {
  while (*p && *p != '%') ++p;
  return p;
}

// From a "%%" to the next single "%".
template <class Ch>
const Ch* PercentRunEnd(const Ch* p) {
  // Plain text between the pairs belongs to the run: in "%%ab%%c%d" it goes on until the "%d".
  while (*p) {
    if (p[0] == '%' && p[1] == '%') p += 2;
    else if (*p == '%') break;
    else ++p;
  }
  return p;
}

// Nothing stands for a "%" without a known conversion. Such a piece takes no value and adds no
// text, not even the plain text cut with it: "%q abc%d" loses "%q abc".
enum class PieceKind { Plain, Percent, Number, Char, String, Nothing };

struct Piece {
  PieceKind kind;
  size_t length;  // of the whole piece
  size_t body;    // where its plain text starts (after the conversion)
};

// Cuts the next piece at p; afterConversion says whether a conversion piece
// came before (then "%%" is a percent run).
template <class Ch>
Piece CutPiece(const Ch* p, bool afterConversion) {
  // A piece is at least one unit long as long as p is not at the terminator, which the callers'
  // loops test first. That is what makes those loops end.
  if (*p != '%') {
    const size_t n = static_cast<size_t>(NextPercent(p) - p);
    return {PieceKind::Plain, n, 0};
  }
  if (afterConversion && p[1] == '%') return {PieceKind::Percent, static_cast<size_t>(PercentRunEnd(p) - p), 0};
  const Ch* c = ConversionOf(p);
  PieceKind kind = PieceKind::Nothing;
  switch (*c) {
    case 'd': case 'i': case 'x': case 'X': case 'u': kind = PieceKind::Number; break;
    case 'c': kind = PieceKind::Char; break;
    case 's': kind = PieceKind::String; break;
    default: break;
  }
  // A terminator or a new "%" in the conversion's place is left outside the piece, so the caller
  // never steps past the end of the format. Otherwise the piece runs on to the next "%": "%5d
  // hp%s" gives length 6 and body 3, the text " hp" being its tail.
  if (*c == 0 || *c == '%') return {kind, static_cast<size_t>(c - p), static_cast<size_t>(c - p)};
  return {kind, static_cast<size_t>(NextPercent(c + 1) - p), static_cast<size_t>(c + 1 - p)};
}

// A piece copied into a bounded buffer.
template <class Ch>
std::basic_string<Ch> PieceText(const Ch* p, size_t n) {
  return std::basic_string<Ch>(p, n < TXTPRINT_BUFFER - 1 ? n : TXTPRINT_BUFFER - 1);
}

// Works on the caller's own va_list through a pointer, so each call takes the next argument and
// the list must stay open until formatting is done. The calls must match the argument types in
// order. A null string reads as empty.
struct VaValues : TxtPrintValues {
  va_list* ap;
  explicit VaValues(va_list* a) : ap(a) {}
  int32_t Int() override { return va_arg(*ap, int); }
  const char* Str() override {
    const char* s = va_arg(*ap, const char*);
    return s ? s : "";
  }
  const char16_t* Str16() override {
    const char16_t* s = va_arg(*ap, const char16_t*);
    return s ? s : u"";
  }
};

// Values from script cells. A cell that is missing or does not convert repeats the last good value
// of the same type, at first 0 or an empty string: "%d %d %d" with cells 5 and 7 prints 5 7 7.
struct CellValues : TxtPrintValues {
  const ScrCode* cells;
  int count, next = 0;
  int32_t lastInt = 0;
  char lastStr[TXTPRINT_BUFFER] = "";
  char buf[TXTPRINT_BUFFER] = "";
  CellValues(const ScrCode* c, int n) : cells(c), count(c ? n : 0) {}
  int32_t Int() override {
    int32_t v;
    if (next < count && VMcellInt(cells[next], &v)) lastInt = v;
    // The position moves on even after a failure, which keeps later conversions matched to their
    // own cells.
    ++next;
    return lastInt;
  }
  const char* Str() override {
    // The conversion goes into buf first, so a failed one cannot disturb the string that has to be
    // repeated.
    if (next < count && VMcellStr(cells[next], buf, sizeof buf)) std::memcpy(lastStr, buf, sizeof lastStr);
    ++next;
    return lastStr;
  }
};

// Everything a call sets aside and puts back.
struct SetAside {
  // The members copy the globals when the object is made and the destructor puts them back on
  // every way out of PrintDraw. Without that CurrentMsgWin would keep pointing at a record on a
  // finished call's stack.
  SurfRec* scratch = SurfTable[kScratch];
  MsgWinRec* win = CurrentMsgWin;
  int32_t smoothOff = SmoothOffNow;
  int32_t style = CurrentStyle;
  TextRects msgRects = MsgTextRects;
  ~SetAside() {
    SurfTable[kScratch] = scratch;
    CurrentMsgWin = win;
    SmoothOffNow = smoothOff;
    CurrentStyle = style;
    MsgTextRects = msgRects;
  }
};

}  // namespace

// Cuts the format into pieces with at most one conversion each, formats each piece alone and joins
// the results. Values are fetched only when their piece is reached, in format order. The loop
// stops early once the text fills cap, so later values may stay unread.
int TxtPrintFormat(char* dst, size_t cap, const char* format, TxtPrintValues* values) {
  if (!dst || cap == 0) return 0;
  std::string out;
  bool afterConversion = false;
  for (const char* p = format ? format : ""; *p && out.size() < cap;) {
    const Piece piece = CutPiece(p, afterConversion);
    const std::string text = PieceText(p, piece.length);
    char buf[TXTPRINT_PIECE + 1];
    TxtArg arg{0, nullptr};
    switch (piece.kind) {
      case PieceKind::Plain: out += text; break;
      case PieceKind::Percent:
        TXTformat(buf, sizeof buf, text.c_str(), nullptr, 0);
        out += buf;
        break;
      case PieceKind::Number:
      case PieceKind::Char:
      case PieceKind::String:
        if (piece.kind == PieceKind::String) arg.text = values->Str();
        else arg.value = values->Int();
        TXTformat(buf, sizeof buf, text.c_str(), &arg, 1);
        out += buf;
        // This lets the "%%" in "%d%%" be cut as a percent run; plain text and percent runs leave
        // the flag as it is.
        afterConversion = true;
        break;
      case PieceKind::Nothing: afterConversion = false; break;
    }
    // The step is the whole piece, even where PieceText copied less of it, so an overlong
    // remainder is dropped and not cut again.
    p += piece.length;
  }
  // Cut on a character boundary through the formatter's own cut.
  const TxtArg all{0, out.c_str()};
  return TXTformat(dst, cap, "%s", &all, 1);
}

// Follows the same path as TxtPrintFormat, but puts characters and strings in directly and adds
// the tail by hand. Width and precision therefore act on numbers only.
int TxtPrintFormatW(char16_t* dst, size_t cap, const char16_t* format, TxtPrintValues* values) {
  if (!dst || cap == 0) return 0;
  std::u16string out;
  bool afterConversion = false;
  for (const char16_t* p = format ? format : u""; *p && out.size() < cap;) {
    const Piece piece = CutPiece(p, afterConversion);
    const std::u16string text = PieceText(p, piece.length);
    // The piece may have been cut to the buffer size, and substr throws when its start lies past
    // the end, so the start is limited to the text's length.
    const std::u16string tail = text.substr(piece.body < text.size() ? piece.body : text.size());
    char16_t buf[TXTPRINT_PIECE + 1];
    TxtArg arg{0, nullptr};
    switch (piece.kind) {
      case PieceKind::Plain: out += text; break;
      case PieceKind::Percent:
        TXTsprintfW(buf, sizeof buf / sizeof buf[0], text.c_str(), nullptr, 0);
        out += buf;
        break;
      case PieceKind::Number:
        arg.value = values->Int();
        TXTsprintfW(buf, sizeof buf / sizeof buf[0], text.c_str(), &arg, 1);
        out += buf;
        afterConversion = true;
        break;
      case PieceKind::Char: {
        const char16_t c = static_cast<char16_t>(values->Int());
        // A zero would end the finished text at this point, so it is left out; the tail still
        // follows.
        if (c) out += c;
        out += tail;
        afterConversion = true;
        break;
      }
      case PieceKind::String:
        out += values->Str16();
        out += tail;
        afterConversion = true;
        break;
      case PieceKind::Nothing: afterConversion = false; break;
    }
    p += piece.length;
  }
  size_t n = out.size() < cap - 1 ? out.size() : cap - 1;
  // A cut that would leave the first half of a surrogate pair goes back one unit. With cap 4 and
  // "ab" followed by a pair, n drops from 3 to 2.
  if (n > 0 && n < out.size() && out[n - 1] >= 0xD800 && out[n - 1] <= 0xDBFF) --n;
  std::memcpy(dst, out.data(), n * sizeof(char16_t));
  dst[n] = 0;
  return static_cast<int>(n);
}

namespace {

void OutLine(MsgWinRec* w, const CObj* o, SurfRec* sr, const std::string& line) {
  TxtOutOn(w, o, kScratch, sr, line.c_str());
}
void OutLine(MsgWinRec* w, const CObj* o, SurfRec* sr, const std::u16string& line) {
  TxtOutOnW(w, o, kScratch, sr, line.c_str());
}
// Units of one character: a lead byte with its trail, a surrogate pair.
int CharUnits(const char* p) { return SjisIsLead(*p) && p[1] ? 2 : 1; }
// A first half right before the terminator counts as one unit, so the line loop cannot jump over
// the end.
int CharUnits(const char16_t* p) { return (*p & 0xFC00) == 0xD800 && p[1] ? 2 : 1; }

// The pitch and line height that negative sizes stand for: the size row of
// the font the style draws with, else the style's built-in row. A row's
// width is a half-width character's, so the pitch (a full-width
// character's advance) is twice it.
void StyleSizes(int32_t style, int32_t* pitch, int32_t* lineHeight) {
  // The style indexes the table unchecked and must be 0 to 63, as MsgStyleRule returns it. The
  // built-in row is loaded first and stands unless the font supplies its own.
  int32_t height = StyleSizeTable[style][0], width = StyleSizeTable[style][1];
  FontSizeOfStyle(style, &height, &width);
  *pitch = 2 * width;
  *lineHeight = height;
}

template <typename Ch>
void PrintDraw(const TxtPrintBox& b, const Ch* text) {
  if (!text || b.width <= 0 || b.height <= 0 || b.width > SURF_MAX_SIDE || b.height > SURF_MAX_SIDE) return;
  const int32_t f = b.smooth ? 2 : 1;
  // Has to be made before the first global is changed, or the changed value would be the one put
  // back.
  const SetAside aside;
  SmoothOffNow = b.smooth ? 0 : 1;
  // A negative box style counts from CurrentStyle in MsgStyleRule, so this comes before the record
  // is filled.
  CurrentStyle = TextSizeSetting;

  SurfRec* sr = DXGLcreateSurf(b.width * f, b.height * f, SURF_DIB);
  if (!sr) return;
  SurfTable[kScratch] = sr;
  DXGLfillRect(kScratch, nullptr, kKey);

  // Only a smoothed text is reduced by the record's half-size effect: an
  // unsmoothed one is copied at its size.
  CObj o;
  CObjSetDefaults(&o);
  o.target = b.target;
  o.x = b.x, o.y = b.y;
  o.source = kScratch;
  o.srcX = o.srcY = 0;
  o.srcW = b.width * f, o.srcH = b.height * f;
  o.effectKind = b.smooth ? 18 : 0;
  o.colourKey = kKey;
  o.shown = 1;

  MsgWinRec w{};
  // The name and replay offsets move only the first line; after a line break the pen returns to
  // textX alone.
  w.cursorX = (NameIndent.x + ReplayTextOffset.x + b.textX) * f;
  w.cursorY = (NameIndent.y + ReplayTextOffset.y + b.textY) * f;
  w.style = MsgStyleRule(b.style);
  int32_t stylePitch, styleLineHeight;
  StyleSizes(w.style, &stylePitch, &styleLineHeight);
  // Zero is kept as given here, unlike in MsgPitchRule and MsgSizeRule, where anything below 1
  // means the style's row.
  w.pitch = b.pitch >= 0 ? b.pitch : stylePitch;
  w.lineHeight = b.lineHeight >= 0 ? b.lineHeight : styleLineHeight;
  const bool shadow = b.shadowFirst >= 0 && b.shadowLast >= 0 && b.shadowLast >= b.shadowFirst;
  w.curText = TextAttr{b.textColour, b.backColour, b.shadowColour, 0, 0, b.shadowFirst, b.shadowLast};
  w.winFlags = shadow ? 1 : 0;
  // The extent starts empty at the pen, in unscaled pixels. The copy below takes its size from it
  // once the lines are drawn.
  const int32_t x0 = w.cursorX / f, y0 = w.cursorY / f;
  PageTextRects = TextRects{x0, y0, x0, y0, x0, y0, x0, y0};
  CurrentMsgWin = &w;

  std::basic_string<Ch> line;
  for (const Ch* p = text;;) {
    const Ch c = *p;
    // The terminator also sends out the line gathered so far, so the last line needs no break
    // after it. CR LF and LF CR are one break, while two equal ones are two: "a\n\nb" puts b two
    // line heights below a.
    if (c == 0 || c == '\r' || c == '\n') {
      OutLine(&w, &o, sr, line);
      line.clear();
      if (c == 0) break;
      ++p;
      if ((c == '\r' && *p == '\n') || (c == '\n' && *p == '\r')) ++p;
      w.cursorX = b.textX * f;
      w.cursorY += w.lineHeight * f;
      continue;
    }
    const int n = CharUnits(p);
    line.append(p, static_cast<size_t>(n));
    p += n;
  }

  const TextRects& r = PageTextRects;
  const int32_t tw = (r.endX - r.startX) * f, th = (r.endBottom - r.startY) * f;
  if (b.viaObject) {
    // A text that starts away from the area's corner is copied from the
    // corner so that all of it arrives.
    const bool corner = r.startX == 0 && r.startY == 0;
    o.srcW = corner ? tw : r.endX * f;
    o.srcH = corner ? th : r.endBottom * f;
    const int32_t target = DXGLresolveSurf(b.target);
    // A target that resolves to the scratch surface is passed over, since it would be drawn onto
    // itself.
    if (target >= 0 && target != kScratch) RENdrawRecord(target, &o, nullptr);
  } else {
    // Source and destination are both tw by th, so this path copies without resizing.
    const SurfRect src{r.startX * f, r.startY * f, r.endX * f, r.endBottom * f};
    const SurfRect dst{b.x * f, b.y * f, b.x * f + tw, b.y * f + th};
    if (DXGLresolveSurf(b.target) != kScratch) DXGLblitRect(kScratch, &src, b.target, &dst, SURF_NO_KEY);
  }
  DXGLfreeSurf(sr);
}

}  // namespace

void TxtPrintDraw(const TxtPrintBox& box, const char* text) { PrintDraw(box, text); }
void TxtPrintDrawW(const TxtPrintBox& box, const char16_t* text) { PrintDraw(box, text); }

void TxtPrintfA(const TxtPrintBox& box, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  VaValues values(&ap);
  // The buffer is static and every call overwrites it, so one call must finish drawing before the
  // next begins.
  static char text[TXTPRINT_BUFFER];
  TxtPrintFormat(text, sizeof text, format, &values);
  va_end(ap);
  TxtPrintDraw(box, text);
}

void TxtPrintfW(const TxtPrintBox& box, const char16_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  VaValues values(&ap);
  static char16_t text[TXTPRINT_BUFFER];
  TxtPrintFormatW(text, TXTPRINT_BUFFER, format, &values);
  va_end(ap);
  TxtPrintDrawW(box, text);
}

int TxtPrintFormatCells(char* dst, size_t cap, const char* format, const ScrCode* cells, int count) {
  CellValues values(cells, count);
  return TxtPrintFormat(dst, cap, format, &values);
}

void TxtPrintfArgs(const TxtPrintBox& box, const char* format, const ScrCode* cells, int count) {
  static char text[TXTPRINT_BUFFER];
  TxtPrintFormatCells(text, sizeof text, format, cells, count);
  TxtPrintDraw(box, text);
}

void cmdSPrintf(VMargs* a) {
  int32_t v[13] = {};
  for (int32_t& x : v) VMgetInt(a, &x);
  static char format[TXTPRINT_BUFFER];
  format[0] = 0;
  VMgetStr(a, format, sizeof format);
  ScrCode cells[16] = {};
  // At most 16 values are taken; conversions beyond the given ones repeat earlier values through
  // CellValues.
  int count = 0;
  while (count < 16 && a->next < a->count) VMgetCell(a, &cells[count++]);
  if (VMreplayGuard()) return;
  const TxtPrintBox box{v[0], 0, 0, v[3], v[4], v[1], v[2], 1, v[5], v[6], v[7], 1, v[8], v[9], v[10], v[11], v[12]};
  TxtPrintfArgs(box, format, cells, count);
}
