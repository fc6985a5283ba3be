// Speaker name escapes: \Name( draws a name at the pen, \NameR( a name with
// its reading as ruby, \NameGet( copies a name into script variables.
#include <cstring>

#include "common/sjis.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "sound/voice.h"
#include "text/msgescapes.h"
#include "text/msgwin.h"
#include "text/speakeresc.h"
#include "text/txtchar.h"
#include "text/txtout.h"

namespace {

// Name entry e of a character, read within its 32 bytes; false for an
// entry or character out of range.
bool NameOf(char (&out)[VOICE_NAME_BYTES + 1], int32_t entry, int32_t character) {
  out[0] = 0;
  if (entry < 0 || entry >= VOICE_NAMES || character < 0 || character >= VOICE_CHARACTERS) return false;
  const size_t n = strnlen(SpeakerNames[character][entry], VOICE_NAME_BYTES);
  std::memcpy(out, SpeakerNames[character][entry], n);
  out[n] = 0;
  return true;
}

VMargs* ReadPair(VMargs* a, int32_t* entry, int32_t* character) { return VMgetInt(VMgetInt(a, entry), character); }

}  // namespace

void escName(VMargs* a) {
  int32_t entry = 0, character = 0;
  ReadPair(a, &entry, &character);
  MsgTextPrologue();
  char name[VOICE_NAME_BYTES + 1];
  if (!NameOf(name, entry, character)) return;
  MsgWinRec* w = CurrentMsgWin;
  const int f = TxtDrawScale(CObjGet(CurrentMsgWinCell));
  int32_t width = 0;
  TXTmeasure(name, w->pitch, f, &width, nullptr, nullptr);
  char drawn[2 * VOICE_NAME_BYTES + 1];
  TXTescape(drawn, sizeof drawn, name);
  const int32_t start = w->cursorX;
  TxtOutA(drawn);
  w->cursorX = start + width;
  if (CObj* cell = CObjGet(CurrentMsgWinCell)) cell->changed = 1;
}

void escNameR(VMargs* a) {
  int32_t entry = 0, character = 0;
  ReadPair(a, &entry, &character);
  MsgTextPrologue();
  char name[VOICE_NAME_BYTES + 1], reading[VOICE_NAME_BYTES + 1];
  if (!NameOf(name, entry, character) || !NameOf(reading, entry + 1, character)) return;
  TxtDrawRuby(name, reading, 1);
}

void escNameGet(VMargs* a) {
  int32_t entry = 0, character = 0, variable = 0, words = 0;
  VMgetInt(VMgetInt(ReadPair(a, &entry, &character), &variable), &words);
  MsgTextPrologue();
  char name[VOICE_NAME_BYTES + 1];
  if (!NameOf(name, entry, character)) return;
  if (words <= 0 || variable < 0 || variable > VM_GLOBALS - words) return;
  char* area = reinterpret_cast<char*>(&GlobalVars[variable]);
  const size_t room = static_cast<size_t>(words) * 4, len = std::strlen(name);
  if (len < room) {
    std::memcpy(area, name, len + 1);
    return;
  }
  // Cut to room - 1 bytes, and never inside a double-byte character (found
  // by walking from the start, since a trail byte may look like a lead).
  const size_t keep = SjisCutLength(name, room - 1);
  std::memcpy(area, name, room - 1);
  std::memset(area + keep, 0, room - keep);
}
