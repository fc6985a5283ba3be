// The name plate and the name line: TxtDrawName lays a speaker's name and
// its reading out relative to the pen or inside a face slot's plate, in the
// window record it borrows and gives back; the name line draws it at the top
// of a page once.
#include "text/nameplate.h"

#include <algorithm>
#include <cstring>

#include "common/sjis.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "sound/voice.h"
#include "text/faceslot.h"
#include "text/msgwin.h"
#include "text/speaker.h"
#include "text/txtchar.h"
#include "text/txtout.h"

namespace {

constexpr int32_t kFlagSlot = 0x1, kFlagPlate = 0x10, kFlagCentre = 0x1000000, kFlagFill = 0x2000000;

// Entry e of a character's names, read within its 32 bytes.
void NameEntry(char (&out)[VOICE_NAME_BYTES + 1], int32_t character, int32_t e) {
  out[0] = 0;
  if (character < 0 || character >= VOICE_CHARACTERS || e < 0 || e >= VOICE_NAMES) return;
  const char* src = SpeakerNames[character][e];
  const size_t n = strnlen(src, VOICE_NAME_BYTES);
  std::memcpy(out, src, n);
  out[n] = 0;
}

int32_t SignedByte(int32_t word, int n) { return static_cast<int8_t>(static_cast<uint32_t>(word) >> (8 * n)); }

// Colour of the first choice when 0 or more, else the second when 0 or
// more, else the first.
int32_t FirstColour(int32_t a, int32_t b) { return a >= 0 ? a : b >= 0 ? b : a; }

// The record's text settings for the name: from the face slot's plate, or
// at the pen with the caller's style and colours.
void ApplySettings(MsgWinRec* w, const MsgWinRec& backup, int32_t character, int32_t flags, int32_t x, int32_t y,
                   int32_t style, int32_t colour, int32_t shadow, int f) {
  const int s = flags & kFlagSlot;
  const bool known = character >= 0 && character < VOICE_CHARACTERS;
  if (flags & kFlagPlate) {
    w->cursorX = FaceSlotWord(w, PLATE_X, s) * f;
    w->cursorY = FaceSlotWord(w, PLATE_Y, s) * f;
    const int32_t shadowWord = FaceSlotWord(w, NAME_SHADOW, s);
    const int32_t c = FirstColour(FaceSlotWord(w, NAME_COLOUR, s), known ? chrTextColour[character] : -1);
    const int32_t sc = FirstColour(SignedByte(shadowWord, 0), known ? chrShadowColour[character] : -1);
    w->curText.textColour = w->curRuby.textColour = c;
    w->curText.shadowColour = w->curRuby.shadowColour = sc;
    w->curText.shadowFirst = w->curRuby.shadowFirst = SignedByte(shadowWord, 1);
    w->curText.shadowLast = w->curRuby.shadowLast = SignedByte(shadowWord, 2);
    w->style = MsgStyleRule(FaceSlotWord(w, NAME_STYLE, s));
  } else {
    w->cursorX = backup.cursorX + x * f;
    w->cursorY = backup.cursorY + y * f;
    w->curText.textColour = w->curRuby.textColour = colour;
    w->curText.shadowColour = w->curRuby.shadowColour = shadow;
    w->style = MsgStyleRule(style);
  }
  // Sizes below 1 (\FaceInit( leaves them at -1) come from the style's row
  // as a window's do: a pitch of -1 or 0 would put every character on one
  // spot and a line height below 1 end the text's extent above its top.
  w->fontWidth = MsgSizeRule(FaceSlotWord(w, NAME_FONT_W, s), w->style, 0);
  w->fontHeight = MsgSizeRule(FaceSlotWord(w, NAME_FONT_H, s), w->style, 1);
  w->pitch = MsgPitchRule(FaceSlotWord(w, NAME_PITCH, s), w->style);
  w->lineHeight = MsgSizeRule(FaceSlotWord(w, NAME_LINE_HEIGHT, s), w->style, 1);
}

struct Measured {
  int32_t width, bytes, last;
};

// Offset and advance of one text laid against the other's width: two
// single-byte characters are centred whole, up to one character centred
// with advance 0, a longer text spread over the width.
void Spread(const char* text, const Measured& m, int32_t pitch, int32_t over, int f, int32_t* offset,
            int32_t* advance) {
  if (m.bytes == 2 && !SjisIsLead(text[0])) {
    *offset = (over - m.width) / 2;
    *advance = pitch;
  } else if (m.bytes >= 3) {
    *offset = 0;
    *advance = ((over / f - pitch) * 2) / (m.bytes - 2);
  } else {
    *offset = (over - pitch * f) / 2;
    *advance = 0;
  }
}

}  // namespace

NameLayout TxtNameLayout(const char* name, const char* reading, int32_t pitch, int32_t rubyPitch, int32_t W, int f,
                         int32_t flags) {
  Measured n{}, r{};
  TXTmeasure(name, pitch, f, &n.width, &n.bytes, &n.last);
  TXTmeasure(reading, rubyPitch, f, &r.width, &r.bytes, &r.last);
  if (flags & kFlagFill) {
    if (n.width >= r.width) {
      const int32_t A = (((4 - n.last) * pitch) / 2 + W) / (n.bytes - n.last + 4);
      if (pitch < 2 * A) n.width = W * f;
    } else {
      const int32_t A = (((4 - r.last) * rubyPitch) / 2 + W) / (r.bytes - r.last + 2);
      if (rubyPitch < 2 * A) r.width = W * f;
    }
  }
  NameLayout l{0, pitch, 0, rubyPitch};
  if (n.width >= r.width) Spread(reading, r, rubyPitch, n.width, f, &l.readOffset, &l.readAdvance);
  else Spread(name, n, pitch, r.width, f, &l.nameOffset, &l.nameAdvance);
  if (flags & kFlagCentre) {
    const int32_t centre = (W * f - n.width) / 2;
    l.nameOffset += centre, l.readOffset += centre;
  }
  return l;
}

void TxtDrawName(int32_t kind, int32_t slot, int32_t character, int32_t flags, int32_t x, int32_t y, int32_t style,
                 int32_t colour, int32_t shadow, int32_t keepPen, int32_t dx, int32_t dy) {
  (void)kind;  // tells the callers apart; the drawing is the same
  MsgWinRec* w = CurrentMsgWin;
  if (!w) return;
  const int f = TxtDrawScale(CObjGet(CurrentMsgWinCell));
  const MsgWinRec backup = *w;
  char name[VOICE_NAME_BYTES + 1], reading[VOICE_NAME_BYTES + 1];
  const int32_t pair = slot >= 0 ? 2 * (slot / 2) : -1;
  NameEntry(name, character, pair);
  NameEntry(reading, character, pair + 1);
  if (name[0]) {
    ApplySettings(w, backup, character, flags, x, y, style, colour, shadow, f);
    const MsgWinRec settings = *w;
    const NameLayout l = TxtNameLayout(name, reading, settings.pitch, settings.rubyPitch,
                                       FaceSlotWord(w, PLATE_W, flags & kFlagSlot), f, flags);
    char drawn[2 * VOICE_NAME_BYTES + 1];
    if (slot & 1) {
      w->cursorX = settings.cursorX + l.readOffset;
      w->cursorY = settings.cursorY - StyleSizeTable[std::clamp(settings.rubyStyle, 0, 63)][0] * f;
      w->style = settings.rubyStyle;
      w->fontWidth = settings.rubyFontWidth, w->fontHeight = settings.rubyFontHeight;
      w->pitch = l.readAdvance;
      w->lineHeight = settings.rubyLineHeight;
      w->curText.textColour = settings.curRuby.textColour;
      TXTescape(drawn, sizeof drawn, reading);
      TxtOutA(drawn);
    }
    w->cursorX = settings.cursorX + l.nameOffset;
    w->cursorY = settings.cursorY;
    w->style = settings.style;
    w->fontWidth = settings.fontWidth, w->fontHeight = settings.fontHeight;
    w->lineHeight = settings.lineHeight;
    w->curText.textColour = settings.curText.textColour;
    w->pitch = l.nameAdvance;
    TXTescape(drawn, sizeof drawn, name);
    TxtOutA(drawn);
    if (CObj* cell = CObjGet(CurrentMsgWinCell)) cell->changed = 1;
  }
  const int32_t px = (keepPen & 1) ? w->cursorX : backup.cursorX, py = (keepPen & 1) ? w->cursorY : backup.cursorY;
  *w = backup;
  w->cursorX = px + dx;
  w->cursorY = py + dy;
}

SurfRect MsgPlateRect(const MsgWinRec* w, const CObj* cell, int s, int f) {
  const int32_t px = FaceSlotWord(w, PLATE_X, s), py = FaceSlotWord(w, PLATE_Y, s);
  const int32_t x0 = cell->srcX, y0 = cell->srcY;
  return SurfRect{x0 + px * f, y0 + py * f, x0 + (px + FaceSlotWord(w, PLATE_W, s)) * f,
                  y0 + (py + FaceSlotWord(w, PLATE_H, s)) * f};
}

void MsgNameLine(MsgWinRec* w, int f, int atEnd) {
  if (!(PageNameFlags & 0x20) || (PageNameFlags & 0x40)) return;
  const bool replay = VMreplayGuard() != 0;
  const uint32_t m = static_cast<uint32_t>(TxtFaceMode(replay ? ReplayPageKind : PageKind));
  auto bit = [m](int n) { return (m >> n) & 1u; };
  bool due;
  if (replay) due = atEnd ? ((bit(24) && !bit(31)) || !bit(15)) : ((bit(25) && !bit(31)) || (bit(9) && !bit(15)));
  else due = atEnd ? (bit(16) && !bit(23)) : (bit(17) && !bit(23));
  if (!due) return;
  const NamePlateEntry& e = NamePlateSettings[replay ? 0 : 1];
  const int32_t speaker = LastFace.character ? LastFace.character : LastFace.expression;
  const bool known = speaker >= 0 && speaker < VOICE_CHARACTERS;
  int32_t fallback = -1, shadow = -1;
  if (known) {
    fallback = replay ? chrNameColour[speaker] : chrTextColour[speaker];
    shadow = replay ? chrNameShadow[speaker] : chrShadowColour[speaker];
  }
  // The name tested is the one the line draws.
  char name[VOICE_NAME_BYTES + 1];
  NameEntry(name, speaker, e.nameEntry >= 0 ? 2 * (e.nameEntry / 2) : -1);
  if (name[0]) {
    if (!atEnd) w->cursorX = (w->originX + ReplayTextOffset.x) * f;
    TxtDrawName(replay ? NAME_KIND_REPLAY : NAME_KIND_LINE, e.nameEntry, speaker, 0, e.x, e.y, w->style,
                FirstColour(e.colour, fallback), shadow, 0, 0, 0);
    NameIndent.y = e.shiftY;
    if (atEnd) w->cursorY = (w->originY + e.shiftY + ReplayTextOffset.y) * f;
    else w->cursorY += e.shiftY * f;
  }
  NameIndent.x = e.shiftX;
  if (atEnd) {
    w->lineStartX = (w->originX + e.shiftX + ReplayTextOffset.x) * f;
    w->cursorX = w->lineStartX;
  } else {
    w->cursorX = (w->originX + ReplayTextOffset.x + e.shiftX) * f;
  }
  PageNameFlags |= 0x40;
}
