// Appearance escapes: shadows, ruby marks, the colour fields of the
// attribute sets, ruby over a run of text, and the escapes accepted with no
// effect of their own.
#include <algorithm>
#include <cstring>

#include "common/sjis.h"
#include "script/args.h"
#include "script/cobj.h"
#include "text/msgescapes.h"
#include "text/msgwin.h"
#include "text/txtchar.h"
#include "text/txtout.h"

namespace {

// Changes how later message text looks and draws a run of text with ruby above it. The escapes run
// MsgTextPrologue before they touch CurrentMsgWin, then write to its attribute sets: the cur sets
// hold what is in force, the def sets what a negative colour falls back to. ReadShadow starts from
// the current values as defaults and writes both sets, so the new shadow also survives a return to
// the defaults. TxtDrawRuby borrows the window's own cursor, style and pitch for two TxtOutA
// passes and puts them back.
void ReadShadow(VMargs* a, TextAttr* def, TextAttr* cur) {
  int32_t colour = cur->shadowColour, first = cur->shadowFirst, last = cur->shadowLast;
  VMgetInt(VMgetInt(VMgetInt(a, &colour), &first), &last);
  def->shadowColour = cur->shadowColour = colour;
  def->shadowFirst = cur->shadowFirst = first;
  def->shadowLast = cur->shadowLast = last;
}

// Treats the members from textColour on as consecutive int32 words. Reordering TextAttr would
// change which field a mask bit of escColF selects.
int32_t* Field(TextAttr* t, int i) { return &t->textColour + i; }

// Reads a text operand cut to 255 bytes on a character boundary.
void ReadText(VMargs* a, char (&out)[256]) {
  char buf[1024] = "";
  VMgetStr(a, buf, sizeof buf);
  size_t n = 0;
  while (buf[n]) {
    const size_t step = SjisIsLead(buf[n]) && buf[n + 1] ? 2 : 1;
    // One byte is kept for the terminator: after 254 bytes a double-byte character would make 256,
    // so the text ends at 254.
    if (n + step > sizeof out - 1) break;
    n += step;
  }
  std::memcpy(out, buf, n);
  out[n] = 0;
}

}  // namespace

void escShadow(VMargs* a) {
  MsgTextPrologue();
  ReadShadow(a, &CurrentMsgWin->defText, &CurrentMsgWin->curText);
}

void escShadowR(VMargs* a) {
  MsgTextPrologue();
  ReadShadow(a, &CurrentMsgWin->defRuby, &CurrentMsgWin->curRuby);
}

void escRA(VMargs* a) {
  char text[256];
  ReadText(a, text);
  MsgTextPrologue();
  char* mark = CurrentMsgWin->rubyMark;
  std::memset(mark, 0, sizeof CurrentMsgWin->rubyMark);
  // The mark is the first character alone, whole if it has two bytes; an empty text leaves the
  // mark cleared.
  if (text[0]) std::memcpy(mark, text, SjisIsLead(text[0]) && text[1] ? 2 : 1);
}

void escColS(VMargs* a) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  int32_t colour = w->curText.textColour, shadow = w->curText.shadowColour;
  VMgetInt(VMgetInt(a, &colour), &shadow);
  // The ruby operands default to the text values just read, so a lone colour of 5 colours both. A
  // negative value is passed on too, and then each set falls back to its own default.
  int32_t ruby = colour, rubyShadow = shadow;
  VMgetInt(VMgetInt(a, &ruby), &rubyShadow);
  w->curText.textColour = colour >= 0 ? colour : w->defText.textColour;
  w->curText.shadowColour = shadow >= 0 ? shadow : w->defText.shadowColour;
  w->curRuby.textColour = ruby >= 0 ? ruby : w->defRuby.textColour;
  w->curRuby.shadowColour = rubyShadow >= 0 ? rubyShadow : w->defRuby.shadowColour;
}

void escColF(VMargs* a) {
  int32_t mask = 0;
  VMgetInt(a, &mask);
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  auto one = [&](TextAttr* def, TextAttr* cur, int i, bool keepDef, bool keepCur) {
    if (a->next >= a->count) return;  // a field without its operand stays
    int32_t v = 0;
    VMgetInt(a, &v);
    // -1 is stored as it stands, while anything lower, such as -2, stands for the default set's
    // present value.
    const int32_t value = v >= -1 ? v : *Field(def, i);
    if (!keepDef) *Field(def, i) = value;
    if (!keepCur) *Field(cur, i) = value;
  };
  // Text bits 0-4 and ruby bits 8-12 take their operands interleaved by field: mask 0x103 reads
  // text field 0, ruby field 0, then text field 1. Bits 7 and 15 spare the default set, bits 6 and
  // 14 the current one.
  for (int i = 0; i < 5; ++i) {
    if (mask & (1 << i)) one(&w->defText, &w->curText, i, mask & 0x80, mask & 0x40);
    if (mask & (1 << (8 + i))) one(&w->defRuby, &w->curRuby, i, mask & 0x8000, mask & 0x4000);
  }
}

void escAccept(VMargs*) { MsgTextPrologue(); }

void escR(VMargs* a) {
  char base[256], ruby[256];
  ReadText(a, base);
  ReadText(a, ruby);
  MsgTextPrologue();
  TxtDrawRuby(base, ruby, 0);
}

void TxtDrawRuby(const char* base, const char* ruby, int escape) {
  MsgWinRec* w = CurrentMsgWin;
  if (!w) return;
  const int f = TxtDrawScale(CObjGet(CurrentMsgWinCell));
  int32_t baseWidth, baseBytes, rubyWidth, rubyBytes;
  TXTmeasure(base, w->pitch, f, &baseWidth, &baseBytes, nullptr);
  TXTmeasure(ruby, w->rubyPitch, f, &rubyWidth, &rubyBytes, nullptr);
  int32_t baseOffset = 0, baseAdvance = w->pitch, rubyOffset = 0, rubyAdvance = w->rubyPitch;
  // The narrower text is spread or centred over the wider. Measured widths include the scale f and
  // the pitches do not, hence the divisions and multiplications by f.
  if (baseWidth < rubyWidth) {
    if (baseBytes == 2 && !SjisIsLead(base[0])) {
      baseOffset = (rubyWidth - baseWidth) / 2;  // two single-byte characters: centred whole
    } else if (baseBytes < 3) {
      baseOffset = (rubyWidth - w->pitch * f) / 2, baseAdvance = 0;
    } else {
      // The advance is per two bytes, and the last character ends where the ruby does: six bytes
      // at pitch 24 under a ruby 120 wide, f being 1, give (120 - 24) * 2 / 4 = 48, so columns 0,
      // 48 and 96. Shorter texts were handled above, which keeps the divisor above zero.
      baseAdvance = ((rubyWidth / f - w->pitch) * 2) / (baseBytes - 2);
    }
  } else if (rubyBytes < 3) {
    rubyOffset = (baseWidth - w->rubyPitch * f) / 2, rubyAdvance = 0;
  } else {
    rubyAdvance = ((baseWidth / f - w->rubyPitch) * 2) / (rubyBytes - 2);
  }
  char baseDraw[2 * 256], rubyDraw[2 * 256];
  if (escape) {
    TXTescape(baseDraw, sizeof baseDraw, base);
    TXTescape(rubyDraw, sizeof rubyDraw, ruby);
  }
  const MsgWinRec saved = *w;
  const int32_t startX = w->cursorX;
  // Ruby pass: the ruby's sizes and colours, raised by its style's height.
  w->cursorX = startX + rubyOffset;
  // The clamp keeps a style outside 0..63 from indexing past the table.
  w->cursorY -= StyleSizeTable[std::clamp(w->rubyStyle, 0, 63)][0] * f;
  w->style = w->rubyStyle;
  w->fontWidth = w->rubyFontWidth, w->fontHeight = w->rubyFontHeight;
  w->pitch = rubyAdvance;
  w->lineHeight = w->rubyLineHeight;
  w->curText.textColour = w->curRuby.textColour;
  w->curText.backColour = w->curRuby.backColour;
  w->curText.shadowColour = w->curRuby.shadowColour;
  w->curText.shadowFirst = w->curRuby.shadowFirst;
  w->curText.shadowLast = w->curRuby.shadowLast;
  TxtOutA(escape ? rubyDraw : ruby);
  // Base pass: position, style, sizes and colours back from the copy (the
  // column goes on counting).
  w->cursorX = startX + baseOffset;
  w->cursorY = saved.cursorY;
  w->style = saved.style;
  w->fontWidth = saved.fontWidth, w->fontHeight = saved.fontHeight;
  w->lineHeight = saved.lineHeight;
  w->curText = saved.curText;
  w->pitch = baseAdvance;
  TxtOutA(escape ? baseDraw : base);
  // The cursor ends after the wider text, wherever the passes left it: from 100 with widths 48 and
  // 60 it goes to 160.
  w->cursorX = startX + std::max(baseWidth, rubyWidth);
  w->pitch = saved.pitch;
  if (CObj* c = CObjGet(CurrentMsgWinCell)) c->changed = 1;
}
