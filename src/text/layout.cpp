// Layout escapes: sizes, styles and colours of the following text (\ms,
// \msr, \m, \mr) or of the window's defaults (\md, \mdr), a text drawn from
// a variable (\$), and the origin and indent of lines (\xp, \xi, \x).
#include <cstring>

#include "common/sjis.h"
#include "script/args.h"
#include "script/cobj.h"
#include "sound/voice.h"
#include "text/msgescapes.h"
#include "text/msgwin.h"
#include "text/txtout.h"

namespace {

int Scale() { return TxtDrawScale(CObjGet(CurrentMsgWinCell)); }

// The speaker's text and shadow colours; false when there is none.
bool Speaker(int32_t* text, int32_t* shadow) {
  const int32_t s = LastFace.character ? LastFace.character : LastFace.expression;
  if (s < 0 || s >= VOICE_CHARACTERS) return false;
  *text = chrTextColour[s];
  *shadow = chrShadowColour[s];
  return true;
}

// Colour, style and four sizes, each defaulting to the present value.
struct SizeOps {
  int32_t colour, style, a, b, c, d;
};

SizeOps ReadSizes(VMargs* a, int32_t colour, int32_t style, int32_t w, int32_t h, int32_t pitch, int32_t line) {
  SizeOps o{colour, style, w, h, pitch, line};
  VMgetInt(VMgetInt(VMgetInt(VMgetInt(VMgetInt(VMgetInt(a, &o.colour), &o.style), &o.a), &o.b), &o.c), &o.d);
  return o;
}

void SetMain(MsgWinRec* w, int32_t style, int32_t a, int32_t b, int32_t c, int32_t d) {
  w->style = MsgStyleRule(style);
  w->fontWidth = MsgSizeRule(a, w->style, 0);
  w->fontHeight = MsgSizeRule(b, w->style, 1);
  w->pitch = MsgPitchRule(c, w->style);
  w->lineHeight = MsgSizeRule(d, w->style, 1);
}

void SetRuby(MsgWinRec* w, int32_t style, int32_t a, int32_t b, int32_t c, int32_t d) {
  w->rubyStyle = MsgStyleRule(style);
  w->rubyFontWidth = MsgSizeRule(a, w->rubyStyle, 0);
  w->rubyFontHeight = MsgSizeRule(b, w->rubyStyle, 1);
  w->rubyPitch = MsgPitchRule(c, w->rubyStyle);
  w->rubyLineHeight = MsgSizeRule(d, w->rubyStyle, 1);
}

}  // namespace

void escMs(VMargs* a) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  const SizeOps o = ReadSizes(a, w->curText.textColour, w->style, w->fontWidth, w->fontHeight, w->pitch, w->lineHeight);
  if (o.colour >= 0) w->curText.textColour = o.colour;
  SetMain(w, o.style, o.a, o.b, o.c, o.d);
}

void escMsr(VMargs* a) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  const SizeOps o = ReadSizes(a, w->curRuby.textColour, w->rubyStyle, w->rubyFontWidth, w->rubyFontHeight,
                              w->rubyPitch, w->rubyLineHeight);
  if (o.colour >= 0) w->curRuby.textColour = o.colour;
  SetRuby(w, o.style, o.a, o.b, o.c, o.d);
}

void escMd(VMargs* a) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  const SizeOps o = ReadSizes(a, w->curText.textColour, w->style, w->fontWidth, w->fontHeight, w->pitch, w->lineHeight);
  int32_t text = -1, shadow = -1;
  const bool speaker = Speaker(&text, &shadow);
  w->defText.textColour = o.colour >= 0 ? o.colour : (speaker && text >= 0) ? text : o.colour;
  if (speaker && shadow >= 0) w->defText.shadowColour = w->curText.shadowColour = shadow;
  w->defStyle = o.style;
  w->defFontWidth = o.a, w->defFontHeight = o.b, w->defPitch = o.c, w->defLineHeight = o.d;
  w->curText.textColour = w->defText.textColour;
  SetMain(w, w->defStyle, o.a, o.b, o.c, o.d);
}

void escMdr(VMargs* a) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  const SizeOps o = ReadSizes(a, w->curRuby.textColour, w->rubyStyle, w->rubyFontWidth, w->rubyFontHeight,
                              w->rubyPitch, w->rubyLineHeight);
  if (o.colour >= 0) w->defRuby.textColour = o.colour;
  w->defRubyStyle = o.style;
  w->defRubyFontWidth = o.a, w->defRubyFontHeight = o.b, w->defRubyPitch = o.c, w->defRubyLineHeight = o.d;
  w->curRuby.textColour = w->defRuby.textColour;
  SetRuby(w, w->defRubyStyle, o.a, o.b, o.c, o.d);
}

namespace {

// \m and \mr: a colour and a style; the pitch and line height by the
// rules from the style's row, explicit sizes not consulted.
void ByRow(VMargs* a, int32_t* colourField, int32_t* styleField, int32_t* pitch, int32_t* lineHeight) {
  int32_t colour = *colourField, style = *styleField;
  VMgetInt(VMgetInt(a, &colour), &style);
  if (colour >= 0) *colourField = colour;
  *styleField = MsgStyleRule(style);
  *pitch = MsgPitchRule(0, *styleField);
  *lineHeight = MsgSizeRule(0, *styleField, 1);
}

}  // namespace

void escM(VMargs* a) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  ByRow(a, &w->curText.textColour, &w->style, &w->pitch, &w->lineHeight);
}

void escMr(VMargs* a) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  ByRow(a, &w->curRuby.textColour, &w->rubyStyle, &w->rubyPitch, &w->rubyLineHeight);
}

void escDollar(VMargs* a) {
  char text[1024] = "";
  VMgetStr(a, text, sizeof text);
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  // Cut on a character boundary: the reader may have split the last one.
  const size_t length = std::strlen(text);
  if (length == sizeof text - 1) {
    size_t n = 0;
    while (n < length) n += SjisIsLead(text[n]) && n + 1 < length ? 2 : 1;
    if (n == length && length > 0 && SjisIsLead(text[length - 1])) {
      size_t k = 0;
      while (k + 1 < length) k += SjisIsLead(text[k]) ? 2 : 1;
      if (k == length - 1) text[length - 1] = 0;
    }
  }
  const int f = Scale();
  // Segments end at a line feed byte that is a unit of its own.
  char* seg = text;
  for (char* p = text; *p;) {
    const size_t len = (SjisIsLead(*p) || *p == '\\' || *p == '#') && p[1] ? 2 : 1;
    if (len == 1 && *p == '\n') {
      *p = 0;
      TxtOutA(seg);
      w->column = w->lineStartColumn;
      w->cursorX = w->lineStartX;
      w->line += 1;
      w->cursorY += w->lineHeight * f;
      seg = p + 1;
    }
    p += len;
  }
  TxtOutA(seg);
  if (CObj* c = CObjGet(CurrentMsgWinCell)) c->changed = 1;
}

void escXp(VMargs* a) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  VMgetInt(VMgetInt(a, &w->originX), &w->originY);
}

void escXi(VMargs* a) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  int32_t col = w->lineStartColumn, b = 0;
  VMgetInt(VMgetInt(a, &col), &b);
  w->lineStartColumn = col;
  w->lineStartX = (b + NameIndent.x + ReplayTextOffset.x) * Scale();
}

void escX(VMargs*) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  w->column += 1;
  w->cursorX += ((w->pitch + 1) / 2) * Scale();
  w->lineStartColumn = w->column;
  w->lineStartX = w->cursorX;
}
