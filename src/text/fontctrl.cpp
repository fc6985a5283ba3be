// FontCtrl: the script's configuration of the font sets, size rows and the
// style map, and the rebuild and release of the table.
#include <cstring>

#include "common/sjis.h"
#include "script/args.h"
#include "script/interp.h"
#include "text/font.h"
#include "text/glyph.h"

namespace {

// Turns one script command into changes of the font setup. After a first value that is read and
// dropped, a sub-code rebuilds or frees the font table, resets the configuration, or writes one
// part of it. Writes to FontSetConfig and FontSizeRow open no fonts by themselves; they need a
// later sub-code 0, so a script configures first and builds last. StyleFontMap is read at each
// lookup, so a change there counts at once. Glyph sub-codes go on to GlyphCtrl with the values
// after the sub-code still unread.
bool HasArg(const VMargs* a) { return a->next < a->count; }

bool InRange(int32_t v, int32_t count) { return v >= 0 && v < count; }

// Reads up to 16 names into slots: at the first empty one that slot and all
// later ones are emptied and reading stops. A name longer than a slot holds
// is cut on a character boundary.
void ReadNames(VMargs* a, char (*slots)[FONT_FRAG_BYTES]) {
  for (int k = 0; k < FONT_NAMES; ++k) {
    char name[1024] = "";
    VMgetStr(a, name, sizeof name);
    if (!name[0]) {
      for (int j = k; j < FONT_NAMES; ++j) slots[j][0] = 0;
      return;
    }
    size_t n = 0;
    while (name[n]) {
      const size_t step = (SjisIsLead(name[n]) && name[n + 1]) ? 2 : 1;
      // One byte is held back for the terminating zero; if only one more byte fits and a two-byte
      // character comes next, neither of its halves is copied.
      if (n + step > FONT_FRAG_BYTES - 1) break;
      n += step;
    }
    std::memcpy(slots[k], name, n);
    std::memset(slots[k] + n, 0, FONT_FRAG_BYTES - n);
  }
}

void SetStyle(int32_t style, int32_t set, int32_t size) {
  // Set and size are stored unchecked because FontOfStyle checks both ranges at lookup.
  if (InRange(style, FONT_STYLES)) StyleFontMap[style] = StyleFontRec{set, size};
}

// (v / div) mod m, truncating toward zero, without overflow.
int32_t DivMod(int32_t v, int32_t div, int32_t m) {
  // The 64-bit quotient holds even INT32_MIN / -1. The remainder keeps the quotient's sign: v -7,
  // div 2, m 5 gives -3.
  const int64_t q = static_cast<int64_t>(v) / div;
  return static_cast<int32_t>(q % m);
}

void StyleSeries(VMargs* a) {
  int32_t v[10];
  for (int32_t& x : v) {
    if (!HasArg(a)) return;
    VMgetInt(a, &x);
  }
  const int32_t first = v[0], count = v[1], aDiv = v[4], aMod = v[5], bDiv = v[8], bMod = v[9];
  if (aDiv == 0 || aMod == 0 || bDiv == 0 || bMod == 0) return;
  uint32_t av = static_cast<uint32_t>(v[2]), bv = static_cast<uint32_t>(v[6]);
  // With first 10, count 4 and a set series of start 0, step 1, divisor 2, modulus 8, styles 10 to
  // 13 get sets 0, 0, 1, 1. Styles below zero are skipped, but both series still advance.
  for (int64_t i = 0; i < count; ++i) {
    const int64_t style = static_cast<int64_t>(first) + i;
    if (style >= 0 && style < FONT_STYLES)
      StyleFontMap[style] = StyleFontRec{DivMod(static_cast<int32_t>(av), aDiv, aMod), DivMod(static_cast<int32_t>(bv), bDiv, bMod)};
    if (style >= FONT_STYLES) break;  // no later entry can be in range
    av += static_cast<uint32_t>(v[3]);
    bv += static_cast<uint32_t>(v[7]);
  }
}

}  // namespace

void cmdFontCtrl(VMargs* a) {
  if (VMreplayGuard()) return;
  int32_t ignored = 0, code = -1;
  VMgetInt(VMgetInt(a, &ignored), &code);
  switch (code) {
    case 0:
      FontBuildTable();
      break;
    case 0x100:
      FontClearConfig();
      break;
    case 0x111: {
      int32_t set = -1, value = 0;
      VMgetInt(VMgetInt(a, &set), &value);
      if (InRange(set, FONT_SETS)) FontSetConfig[set].enable = value;
      break;
    }
    case 0x112:
    case 0x113: {
      int32_t set = -1;
      VMgetInt(a, &set);
      if (!InRange(set, FONT_SETS)) break;
      ReadNames(a, code == 0x112 ? FontSetConfig[set].candidates : FontSetConfig[set].excluded);
      break;
    }
    case 0x114: {
      int32_t set = -1, value = 0;
      VMgetInt(a, &set);
      if (!InRange(set, FONT_SETS) || !HasArg(a)) break;
      VMgetInt(a, &value);
      FontSetConfig[set].attribute = static_cast<uint32_t>(value);
      break;
    }
    case 0x115: {
      int32_t set = -1;
      VMgetInt(a, &set);
      if (!InRange(set, FONT_SETS)) break;
      for (int32_t& f : FontSetConfig[set].fallback) {
        // Reset before reading, so an omitted number ends the fallback chain in FontBuildTable.
        f = -1;
        VMgetInt(a, &f);
      }
      break;
    }
    case 0x121: {
      int32_t size = -1;
      VMgetInt(a, &size);
      if (!InRange(size, FONT_SIZES)) break;
      FontSizeRec row{};
      VMgetInt(VMgetInt(a, &row.height), &row.width);
      for (int32_t& w : row.weights) VMgetInt(a, &w);
      FontSizeRow[size] = row;
      break;
    }
    case 0x131: {
      int32_t style = -1, set = -1, size = -1;
      VMgetInt(VMgetInt(VMgetInt(a, &style), &set), &size);
      SetStyle(style, set, size);
      break;
    }
    case 0x132: {
      int32_t first = 0, count = 0;
      VMgetInt(VMgetInt(a, &first), &count);
      for (int64_t i = 0; i < count && HasArg(a); ++i) {
        int32_t set = -1, size = -1;
        VMgetInt(VMgetInt(a, &set), &size);
        // A pair for a style out of range has already been consumed, which keeps the later pairs
        // aligned with their styles.
        if (first + i >= 0 && first + i < FONT_STYLES) SetStyle(static_cast<int32_t>(first + i), set, size);
      }
      break;
    }
    case 0x133:
      StyleSeries(a);
      break;
    case 0xFFFF:
      FontFreeAll();
      break;
    case 0x200:
    case 0x210:
    case 0x220:
    case 0x221:
    case 0x2FF:
      GlyphCtrl(code, a);
      break;
    default:
      break;
  }
}
