// Text drawing into the message windows' surfaces through the font service.
#include "text/txtout.h"

#include <algorithm>
#include <cstring>

#include "adv/history.h"
#include "common/sjis.h"
#include "gfx/surface.h"
#include "platform/font.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "text/font.h"
#include "text/glyph.h"
#include "text/msgwin.h"
#include "text/text.h"

TextRects MsgTextRects = {};
TextRects PageTextRects = {};
uint32_t ColourTables[7][256] = {};
int32_t ColourTableInUse = 0;

namespace {

// The rings: up the right side, along the top, down the left side and along
// the bottom, starting at (r, r).
struct ShadowTable {
  int8_t v[80][2];
};
// Ring r holds 8r offsets, so the four rings fill 8 + 16 + 24 + 32 = 80 entries and start at 0, 8,
// 24 and 48. Ring 1 runs (1,1), (1,0), (1,-1), (0,-1), (-1,-1), (-1,0), (-1,1), (0,1).
constexpr ShadowTable MakeShadowTable() {
  ShadowTable t{};
  int n = 0;
  for (int r = 1; r <= 4; ++r) {
    for (int y = r; y >= -r; --y) t.v[n][0] = static_cast<int8_t>(r), t.v[n++][1] = static_cast<int8_t>(y);
    for (int x = r - 1; x >= -r; --x) t.v[n][0] = static_cast<int8_t>(x), t.v[n++][1] = static_cast<int8_t>(-r);
    for (int y = -r + 1; y <= r; ++y) t.v[n][0] = static_cast<int8_t>(-r), t.v[n++][1] = static_cast<int8_t>(y);
    for (int x = -r + 1; x <= r - 1; ++x) t.v[n][0] = static_cast<int8_t>(x), t.v[n++][1] = static_cast<int8_t>(r);
  }
  return t;
}
constexpr ShadowTable kShadows = MakeShadowTable();

// One unit of a run: its length in the text, the bytes drawn (Shift-JIS)
// or the code point drawn (UTF-16; 0 none), its columns and the glyph entry
// it draws (-1 none).
struct Unit {
  int length;
  const char* draw;
  int drawLength;
  uint32_t cp;
  int cols;
  int glyph;
};

// Splits off the next unit of a non-empty text. "#" tries a glyph first and otherwise draws the
// byte after it; "\" draws the byte after it as it is. Either sign at the very end has nothing to
// escape and is drawn itself.
Unit UnitAt(const char* p, int set, int size) {
  const bool next = p[1] != 0;
  if (*p == '#' && next) {
    const int e = TxtFindGlyph(p + 1, set, size);
    if (e >= 0) return Unit{2, p + 1, 0, 0, static_cast<int>(GlyphTable[e].columns), e};
    return Unit{2, p + 1, 1, 0, 1, -1};
  }
  if (*p == '\\' && next) return Unit{2, p + 1, 1, 0, 1, -1};
  if (SjisIsLead(*p) && next) return Unit{2, p, 2, 0, 2, -1};
  return Unit{1, p, 1, 0, 1, -1};
}

bool HighSurrogate(char16_t u) { return (u & 0xFC00) == 0xD800; }
bool LowSurrogate(char16_t u) { return (u & 0xFC00) == 0xDC00; }
// Half-width units: up to 0xFF and the half-width katakana.
int ColumnsW(char16_t u) { return u <= 0xFF || (u >= 0xFF61 && u <= 0xFF9F) ? 1 : 2; }

// The UTF-16 twin of the function above, chosen by the pointer type. It fills cp and leaves draw
// null, which is how Put tells the two kinds of text apart.
Unit UnitAt(const char16_t* p, int set, int size) {
  const bool next = p[1] != 0;
  if (*p == u'#' && next) {
    const int e = TxtFindGlyphW(p + 1, set, size);
    if (e >= 0) return Unit{2, nullptr, 0, 0, static_cast<int>(GlyphTable[e].columns), e};
    return Unit{2, nullptr, 0, p[1], 1, -1};
  }
  if (*p == u'\\' && next) return Unit{2, nullptr, 0, p[1], 1, -1};
  if (HighSurrogate(*p) && next) {
    // A high surrogate without its low half draws nothing.
    const uint32_t cp = LowSurrogate(p[1]) ? 0x10000u + ((p[0] & 0x3FFu) << 10) + (p[1] & 0x3FFu) : 0;
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. With cp 0 the unit still takes two
    // columns, so the cursor moves on though nothing is drawn.
    return Unit{2, nullptr, 0, cp, 2, -1};
  }
  return Unit{1, nullptr, 0, *p, ColumnsW(*p), -1};
}

// The ruby mark as the run's kind of text: Shift-JIS bytes, or the first
// UTF-16 character of the same four bytes.
struct Mark {
  const char* sjis;
  size_t sjisLength;
  uint32_t cp;
};
// The unnamed second parameter only selects the overload, so the templates below get the mark in
// the same encoding as their text.
Mark MarkOf(const MsgWinRec* w, const char*) { return Mark{w->rubyMark, std::strlen(w->rubyMark), 0}; }
Mark MarkOf(const MsgWinRec* w, const char16_t*) {
  char16_t u[2];
  std::memcpy(u, w->rubyMark, sizeof u);
  uint32_t cp = u[0];
  if (HighSurrogate(u[0])) cp = LowSurrogate(u[1]) ? 0x10000u + ((u[0] & 0x3FFu) << 10) + (u[1] & 0x3FFu) : 0;
  return Mark{nullptr, 0, cp};
}
bool MarkEmpty(const MsgWinRec* w, const char*) { return w->rubyMark[0] == 0; }
// The whole unit is tested because one of its bytes may be zero in a real character, as in U+3000.
bool MarkEmpty(const MsgWinRec* w, const char16_t*) {
  char16_t u;
  std::memcpy(&u, w->rubyMark, sizeof u);
  return u == 0;
}

// Called with start set before a run is drawn and without it afterwards. The start point belongs
// to the topmost line: a higher line replaces startX even with a larger x, while the same line
// keeps the smaller one. The end point follows the lowest line in the same way.
void Widen(TextRects* r, bool start, int32_t x, int32_t y, int32_t top, int32_t bottom) {
  if (start) {
    r->top = std::min(r->top, top);
    r->left = std::min(r->left, x);
    if (y < r->startY) r->startY = y, r->startX = x;
    else if (y == r->startY) r->startX = std::min(r->startX, x);
  } else {
    r->right = std::max(r->right, x);
    r->bottom = std::max(r->bottom, bottom);
    if (bottom > r->endBottom) r->endBottom = bottom, r->endX = x;
    else if (bottom == r->endBottom) r->endX = std::max(r->endX, x);
  }
}

struct Pass {
  int shadow;
  int font, markFont;
  int32_t colour, back;          // colour numbers of the characters
  int32_t markColour, markBack;  // and of the mark
};

// Draws one run for one pass and moves the window's column and cursorX along with it. The mark
// sizes are already scaled by f when Draw uses them, and target is only filled in when hasSurface
// is set.
struct Drawer {
  MsgWinRec* w;
  PFontTarget target;
  int32_t surface;
  bool hasSurface;
  int set, size;  // of the style, for glyphs
  int f;
  int markWidth, markRaise;

  template <typename Ch>
  void Draw(const Ch* text, int32_t x, int32_t y, const Pass& pass) {
    uint32_t rgb = 0, back = 0, markRgb = 0, markBack = 0;
    // A colour number outside 0 to 255 makes TxtColour return 0, so -1 serves as "no ink" or "no
    // background".
    const bool ink = TxtColour(pass.colour, &rgb), opaque = TxtColour(pass.back, &back);
    const bool markInk = TxtColour(pass.markColour, &markRgb), markOpaque = TxtColour(pass.markBack, &markBack);
    const Mark mark = MarkOf(w, text);
    for (const Ch* p = text; *p;) {
      const Unit u = UnitAt(p, set, size);
      // Rounded up before scaling: pitch 25 gives 13 for one column and 25 for two, or 26 and 50
      // at f 2.
      const int32_t advance = ((w->pitch * u.cols + 1) / 2) * f;
      // The mark is repeated for each unit, centred over its advance and raised above it. It comes
      // before the character, so the character is drawn over it where they meet.
      if (hasSurface && pass.markFont && (markInk || markOpaque))
        Put(pass.markFont, x + (advance - markWidth) / 2, y - markRaise, mark.sjis, mark.sjisLength, mark.cp,
            markInk ? markRgb : markBack, markOpaque, markBack);
      if (u.glyph >= 0) {
        if (hasSurface && ink) TxtDrawGlyph(surface, x, y, u.glyph, set, size, pass.shadow, f == 2, rgb);
      } else if (hasSurface && pass.font && (ink || opaque)) {
        // With a background but no ink the character is drawn in the background colour, which
        // leaves a plain block.
        Put(pass.font, x, y, u.draw, static_cast<size_t>(u.drawLength), u.cp, ink ? rgb : back, opaque, back);
      }
      // The cursor moves whether or not anything was drawn, so a window without a surface keeps
      // the same layout.
      x += advance;
      w->column += u.cols;
      w->cursorX += advance;
      p += u.length;
    }
  }

  // Shift-JIS bytes when there are any, else one code point.
  void Put(int font, int32_t x, int32_t y, const char* sjis, size_t length, uint32_t cp, uint32_t colour,
           bool opaque, uint32_t back) {
    if (sjis) PLATfontDrawSjis(font, target, x, y, sjis, length, colour, opaque, back);
    else if (cp) PLATfontDrawChar(font, target, x, y, cp, colour, opaque, back);
  }
};

int StyleFont(int32_t style, int doubleSize) {
  const int font = FontOfStyle(style, doubleSize);
  return font ? font : FontDefault(doubleSize);
}

}  // namespace

// An array cannot be initialised from another array, so the macros spell out the 80 pairs of
// kShadows one by one.
const int8_t ShadowOffsetTable[80][2] = {
#define E(i) {kShadows.v[i][0], kShadows.v[i][1]}
#define E8(i) E(i), E(i + 1), E(i + 2), E(i + 3), E(i + 4), E(i + 5), E(i + 6), E(i + 7)
    E8(0), E8(8), E8(16), E8(24), E8(32), E8(40), E8(48), E8(56), E8(64), E8(72)
#undef E8
#undef E
};

// On a 0 return *rgb is left untouched, so callers set it beforehand. A table number outside 0 to
// 6 falls back to table 0.
int TxtColour(int32_t n, uint32_t* rgb) {
  if (n < 0 || n > 255) return 0;
  const int32_t t = ColourTableInUse >= 0 && ColourTableInUse < 7 ? ColourTableInUse : 0;
  *rgb = ColourTables[t][n] & 0xFFFFFF;
  return 1;
}

int TxtDrawScale(const CObj* cell) { return cell && cell->effectKind == 18 && SmoothOffNow == 0 ? 2 : 1; }

// The test for a target of 0 or more keeps a negative target from matching an equal negative
// offset.
int TxtIsReplayTarget() {
  return VMreplayGuard() && ReplayState.target >= 0 && HistoryList.replayOffset == ReplayState.target;
}

namespace {

// Draws a run in up to two passes over the same place: shadow copies first, then the text itself.
// Only the final pass leaves the cursor advanced and widens the text rectangles.
template <typename Ch>
void OutOn(MsgWinRec* w, const CObj* cell, int32_t s, SurfRec* sr, const Ch* text) {
  if (!w || !cell || !text) return;
  Drawer d{w, {}, s, sr && sr->pixels, -1, -1, TxtDrawScale(cell), 0, 0};
  if (w->style >= 0 && w->style < FONT_STYLES) d.set = StyleFontMap[w->style].set, d.size = StyleFontMap[w->style].size;
  if (d.hasSurface)
    d.target = PLATfontTarget(reinterpret_cast<uint32_t*>(sr->pixels), sr->pitch / 4, sr->width, sr->height);
  const int f = d.f;
  const bool mark = !MarkEmpty(w, text);
  d.markWidth = w->rubyPitch * f;
  d.markRaise = w->rubyLineHeight * f;
  // A mark font of 0 makes Draw skip the mark, so an empty mark costs no drawing.
  const int font = StyleFont(w->style, f == 2), markFont = mark ? StyleFont(w->rubyStyle, f == 2) : 0;

  // Shadow or outline pass; its copies take the background, so the main
  // pass paints none over them.
  bool firstPass = true;
  if ((w->winFlags & 1) && w->curText.shadowFirst >= 0) {
    const int32_t column = w->column, cursorX = w->cursorX, line = w->line, cursorY = w->cursorY;
    const int32_t last = std::min(w->curText.shadowLast, 79);
    const Pass shadow{1, font, markFont, w->curText.shadowColour, w->curText.backColour, w->curRuby.shadowColour,
                      w->curRuby.backColour};
    // Each table entry draws the whole run once more at its offset times f: entries 0 to 7
    // surround the text at one pixel, or at two when it is drawn at twice its size.
    for (int32_t e = w->curText.shadowFirst; e <= last; ++e) {
      d.Draw(text, ShadowOffsetTable[e][0] * f + cell->srcX + w->cursorX,
             ShadowOffsetTable[e][1] * f + cell->srcY + w->cursorY, shadow);
      // Draw has moved the cursor to the end of the run; without this each further copy, and the
      // main pass, would start there.
      w->column = column, w->cursorX = cursorX, w->line = line, w->cursorY = cursorY;
    }
    firstPass = false;
  }
  const Pass main{0, font, markFont, w->curText.textColour, firstPass ? w->curText.backColour : -1,
                  w->curRuby.textColour, firstPass ? w->curRuby.backColour : -1};
  if (*text) {
    // Taken before Draw moves the cursor, and divided by f to give unscaled positions. Without a
    // mark, top is handed its own value and so stays as it is.
    for (TextRects* r : {&MsgTextRects, &PageTextRects})
      Widen(r, true, w->cursorX / f, w->cursorY / f, mark ? (w->cursorY - d.markRaise) / f : r->top, 0);
  }
  d.Draw(text, cell->srcX + w->cursorX, cell->srcY + w->cursorY, main);
  if (*text) {
    for (TextRects* r : {&MsgTextRects, &PageTextRects})
      Widen(r, false, w->cursorX / f, 0, 0, w->cursorY / f + w->lineHeight);
  }
}

// The current window's cell and surface; the surface becomes a bitmap
// cleared to the key the first time text goes into it.
template <typename Ch>
void OutCurrent(const Ch* text) {
  MsgWinRec* w = CurrentMsgWin;
  if (!w || !text) return;
  const CObj* cell = CObjGet(CurrentMsgWinCell);
  if (!cell) return;
  const int32_t s = cell->source;
  // Other numbers give no record; the run then draws nothing but still moves the cursor and widens
  // the rectangles.
  SurfRec* sr = (s >= 0 && s < 1000) ? SurfTable[s] : nullptr;
  if (sr && !(sr->flags & SURF_DIB)) {
    DXGLcreateSurfNo(s, sr->width, sr->height, 0);
    DXGLfillRect(s, nullptr, cell->colourKey);
    // The record is read again from the table because the surface has just been created anew under
    // the same number.
    sr = SurfTable[s];
  }
  OutOn(w, cell, s, sr, text);
}

}  // namespace

void TxtOutA(const char* text) { OutCurrent(text); }
void TxtOutW(const char16_t* text) { OutCurrent(text); }

// Takes window, cell and surface as given: unlike TxtOutA it neither turns the surface into a
// bitmap nor clears it.
void TxtOutOn(MsgWinRec* w, const CObj* cell, int32_t s, SurfRec* sr, const char* text) { OutOn(w, cell, s, sr, text); }
void TxtOutOnW(MsgWinRec* w, const CObj* cell, int32_t s, SurfRec* sr, const char16_t* text) {
  OutOn(w, cell, s, sr, text);
}
