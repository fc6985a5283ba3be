// The fields' text buffers in either encoding.
#include <algorithm>
#include <cstring>
#include <string>

#include "adv/imm.h"
#include "input/ime.h"
#include "platform/codepage.h"
#include "shell/probe.h"
#include "text/txtchar.h"

// Holds the fields and moves their text between Shift-JIS, which callers use, and the buffer's
// encoding, chosen by ImeWideMode. Setting a text converts and cuts it, puts the cursor at its end
// and measures the column and line; reading takes the active field or a composition segment back
// to Shift-JIS. Positions are bytes in both modes, so the wide paths double or halve their unit
// counts.
ImmFieldRec IMMField[IMM_FIELDS];
int32_t ImmActiveField = 0;

namespace {

// Longest Shift-JIS prefix of at most cap bytes that ends on a character.
size_t SjisCut(const std::string& s, size_t cap) {
  // With cap 3 and two double-byte characters, at goes from 0 to 2; the second would end at 4, so
  // the cut is 2.
  size_t at = 0;
  while (at < s.size()) {
    int bytes = 0;
    TXTcharAtIn(false, &bytes, nullptr, s.c_str(), static_cast<int>(at));
    if (bytes == 0 || at + static_cast<size_t>(bytes) > cap) break;
    at += static_cast<size_t>(bytes);
  }
  return at;
}

}  // namespace

int IMMtextBytes(const char* text) {
  if (!ImeWideMode) return static_cast<int>(strnlen(text, IMM_TEXT));
  // Steps by whole units and stops only when both bytes are zero, because a unit such as 0x0041
  // has a zero byte of its own.
  int n = 0;
  while (n + 1 < IMM_TEXT && (text[n] != 0 || text[n + 1] != 0)) n += 2;
  return n;
}

void IMMmeasure(ImmFieldRec* f) {
  TXTposToColLine(&f->column, &f->line, &f->atEnd, IMM_TEXT, f->def[IMMD_WIDTH], f->text, f->pos);
}

void IMMsetText(ImmFieldRec* f, const char* sjis) {
  // Clearing the whole buffer also supplies the terminator, since the copies below write none.
  std::memset(f->text, 0, sizeof f->text);
  if (ImeWideMode) {
    const std::u16string w = PLATsjisToUtf16(sjis);
    // Room is 2047 units, 4094 bytes, which leaves the last unit of the 4096 for the zero.
    size_t units = w.size(), room = IMM_TEXT / 2 - 1;
    if (units > room) {
      units = room;
      if (w[units - 1] >= 0xD800 && w[units - 1] <= 0xDBFF) --units;  // never half a pair
    }
    std::memcpy(f->text, w.data(), units * 2);
    f->pos = static_cast<int32_t>(units * 2);
  } else {
    const std::string s = sjis;
    const size_t n = SjisCut(s, IMM_TEXT - 1);
    std::memcpy(f->text, s.data(), n);
    f->pos = static_cast<int32_t>(n);
  }
  IMMmeasure(f);
}

void IMMtextSjis(int which, char* out, int cap) {
  std::string text;
  if (which >= 1 && which <= IMM_COMP_STRINGS) {
    const ImePart& p = ImeComposition.segment[which - 1];
    // The length counts units: bytes in Shift-JIS mode, two-byte units in wide mode.
    const int units = p.length < 0 ? 0 : p.length;
    if (ImeWideMode) {
      std::u16string w(static_cast<size_t>(std::min(units, IMM_TEXT / 2)), u'\0');
      std::memcpy(w.data(), p.data, w.size() * 2);
      text = PLATutf16ToSjis(w);
    } else {
      text.assign(reinterpret_cast<const char*>(p.data), static_cast<size_t>(std::min(units, IMM_TEXT)));
    }
  } else {
    const ImmFieldRec& f = IMMField[ImmActiveField];
    if (ImeWideMode) {
      std::u16string w(static_cast<size_t>(IMMtextBytes(f.text) / 2), u'\0');
      std::memcpy(w.data(), f.text, w.size() * 2);
      text = PLATutf16ToSjis(w);
    } else {
      text.assign(f.text, static_cast<size_t>(IMMtextBytes(f.text)));
    }
  }
  text = text.substr(0, text.find('\0'));
  // The cut leaves one byte for the zero; with cap 0 or less nothing is written to out.
  const size_t n = cap > 0 ? SjisCut(text, static_cast<size_t>(cap - 1)) : 0;
  if (cap > 0) {
    std::memcpy(out, text.data(), n);
    out[n] = 0;
  }
}
