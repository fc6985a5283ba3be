// Look-ups of the source reader: command rows by longest prefix and
// context, and symbols.
#include <cstring>

#include "script/cmdtable.h"
#include "script/srcread.h"

namespace {

unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// The rows by the first byte of their name (letters folded), each list in
// table order, so a look-up only compares names that can match.
struct RowIndex {
  uint16_t start[257];
  uint16_t rows[SCR_ROW_COUNT];
  uint8_t len[SCR_ROW_COUNT];
};

const RowIndex& Index() {
  static const RowIndex index = [] {
    RowIndex x{};
    int count[256] = {};
    for (int r = 0; r < SCR_ROW_COUNT; ++r) {
      const char* name = ScrCmdTable[r].name;
      x.len[r] = static_cast<uint8_t>(std::strlen(name));
      if (x.len[r]) ++count[Lower(static_cast<unsigned char>(name[0]))];
    }
    int at = 0;
    for (int c = 0; c < 256; ++c) {
      x.start[c] = static_cast<uint16_t>(at);
      at += count[c];
    }
    x.start[256] = static_cast<uint16_t>(at);
    int fill[256];
    for (int c = 0; c < 256; ++c) fill[c] = x.start[c];
    for (int r = 0; r < SCR_ROW_COUNT; ++r) {
      if (x.len[r]) x.rows[fill[Lower(static_cast<unsigned char>(ScrCmdTable[r].name[0]))]++] = static_cast<uint16_t>(r);
    }
    return x;
  }();
  return index;
}

bool PrefixNoCase(const char* text, const char* name, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (Lower(static_cast<unsigned char>(text[i])) != Lower(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

int ScrFindCommand(int* row, uint32_t mask, const char* text) {
  if (!text) return 0;
  const size_t len = ScrTokenLen(text);
  if (len == 0) return 0;
  const RowIndex& x = Index();
  const unsigned char first = Lower(static_cast<unsigned char>(text[0]));
  size_t best = 0;
  int found = -1;
  for (int i = x.start[first]; i < x.start[first + 1]; ++i) {
    const int r = x.rows[i];
    const ScrCmdDef& d = ScrCmdTable[r];
    const size_t n = x.len[r];
    if (!(d.contexts & mask) || n > len || n <= best) continue;
    if (!PrefixNoCase(text, d.name, n)) continue;
    found = r;
    best = n;
    if (n == len) break;
  }
  if (found < 0) return 0;
  if (row) *row = found;
  return 1;
}

int ScrFindSymbol(int32_t* value, int slot, const char* text) {
  // Slots carry no compile-time symbols of their own in this engine; a slot
  // number out of range finds nothing at all.
  if (slot >= 32 || slot <= -64 || !text) return 0;
  const ScrSym* s = ScrSymFind(&ScrGlobalSyms, text);
  if (!s) return 0;
  if (value) *value = static_cast<int32_t>(s->value);
  return 1;
}
