// Special glyphs: the sheet, entries, cells and index that FontCtrl sets,
// the lookup of a "#" code and the drawing of a glyph by the object drawer.
#include "text/glyph.h"

#include <cstring>

#include "gfx/clip.h"
#include "gfx/drawobj.h"
#include "gfx/imgload.h"
#include "gfx/surface.h"
#include "platform/codepage.h"
#include "script/args.h"
#include "script/cobj.h"

// Keeps the picture glyphs that stand in text, and draws them. GlyphCtrl fills four shared tables:
// the sheet, the entries with their codes, the cell rectangles, and the index from entry, size and
// set to a cell. A lookup turns a code byte into an entry number; the drawing turns that entry
// back into a cell and hands a scratch object to the object drawer. Setting the sheet wipes the
// other three tables, so it has to come before the entries and cells.
GlyphSheetRec GlyphSheet = {};
GlyphEntry GlyphTable[64] = {};
int32_t GlyphIndex[64][32][16] = {};
int32_t GlyphCells[256][4][6] = {};

int TxtFindGlyph(const char* text, int set, int size) {
  const char code = text[0];
  if (!code || set < 0 || set >= 16 || size < 0 || size >= 32) return -1;
  // Entries may share a code; the first with a cell for this size and set wins. If 3 and 7 have
  // the same code and only 7 has such a cell, the result is 7.
  for (int e = 0; e < 64; ++e)
    if (GlyphTable[e].code[0] && GlyphTable[e].code[0] == code && GlyphIndex[e][size][set] >= 0) return e;
  return -1;
}

int TxtFindGlyphW(const char16_t* text, int set, int size) {
  if (!text || !text[0]) return -1;
  // The first character in the code page gives the code byte.
  char bytes[3] = {};
  // A character outside the basic plane takes two UTF-16 units, so a second unit is passed along
  // when there is one.
  const size_t len = text[1] ? 2 : 1;
  if (PLATutf16CharToSjis(text, len, bytes) < 1) return -1;
  return TxtFindGlyph(bytes, set, size);
}

void GlyphSurfLoad() {
  if (GlyphSheet.surface > 0 && !DXGLisSurf(GlyphSheet.surface)) DXGLloadSurf(GlyphSheet.surface, GlyphSheet.file, 0, -1);
}

void GlyphSurfRelease() {
  if (GlyphSheet.surface > 0 && DXGLisSurf(GlyphSheet.surface)) DXGLreleaseSurfNo(GlyphSheet.surface);
}

void TxtDrawGlyph(int surface, int x, int y, int entry, int set, int size, int shadowPass, int doubleSize,
                  uint32_t colour) {
  if (surface < 0 || surface > 999 || !DXGLisSurf(surface) || entry < 0 || entry >= 64 || set < 0 || set >= 16 ||
      size < 0 || size >= 32)
    return;
  const int32_t cellNo = GlyphIndex[entry][size][set];
  if (cellNo < 0 || cellNo > 255) return;
  // Brings back a sheet that sub-code 0x2FF released.
  GlyphSurfLoad();
  const SurfRec* s = SurfTable[surface];
  // A scratch record drawn straight by the object drawer, clipped to the
  // surface: no table entry is borrowed and no clip entry used up.
  CObj o{};
  CObjSetDefaults(&o);
  // The variant is 0 for normal, 1 for its shadow, 2 for double and 3 for the double shadow.
  const int32_t* v = GlyphCells[cellNo][2 * (doubleSize != 0) + (shadowPass != 0)];
  o.target = surface;
  o.source = GlyphSheet.surface;
  o.srcX = v[0], o.srcY = v[1], o.srcW = v[2], o.srcH = v[3], o.anchorX = v[4], o.anchorY = v[5];
  o.x = x, o.y = y;
  o.colourKey = 0xFF00FF00u;  // opaque pure green is transparent on the sheet
  o.shown = 1;
  const uint32_t keep = shadowPass ? GLYPH_KEEP_SHADOW : GLYPH_KEEP_MAIN;
  // Each pass has its own bit: an entry with flags 0x1 keeps its colours in the main pass but is
  // tinted in the shadow pass.
  if (!(GlyphTable[entry].flags & keep)) {
    o.tone = 0;
    o.toneColour = colour & 0xFFFFFF;
  }
  const SurfRect clip{0, 0, s->width, s->height};
  RENdrawRecordIn(surface, &o, clip);
}

void GlyphCtrl(int32_t code, VMargs* a) {
  auto has = [a] { return a->next < a->count; };
  switch (code) {
    case 0x200: {
      int32_t surface = GlyphSheet.surface;
      char name[260] = "";
      VMgetInt(a, &surface);
      VMgetStr(a, name, sizeof name);
      GlyphSheet.surface = surface;
      std::memcpy(GlyphSheet.file, name, sizeof name);
      // The new number is already stored, so this frees whatever occupies that surface; otherwise
      // GlyphSurfLoad would find it in use and skip the new file.
      GlyphSurfRelease();
      GlyphSurfLoad();
      std::memset(GlyphTable, 0, sizeof GlyphTable);
      std::memset(GlyphCells, 0, sizeof GlyphCells);
      // Cell 0 is a real cell, so an empty index has to be -1 and not zero.
      for (auto& e : GlyphIndex)
        for (auto& z : e)
          for (int32_t& c : z) c = -1;
      return;
    }
    case 0x210: {
      int32_t cell = -1, dbl = 0, shadow = 0;
      VMgetInt(VMgetInt(VMgetInt(a, &cell), &dbl), &shadow);
      if (cell < 0 || cell > 255) return;
      int32_t* v = GlyphCells[cell][2 * (dbl != 0) + (shadow != 0)];
      for (int i = 0; i < 6; ++i) VMgetInt(a, &v[i]);  // a missing value stays
      return;
    }
    case 0x220: {
      int32_t entry = -1;
      VMgetInt(a, &entry);
      if (entry < 0 || entry > 63) return;
      GlyphEntry& g = GlyphTable[entry];
      if (has()) {
        char c[256] = "";
        VMgetStr(a, c, sizeof c);
        std::memset(g.code, 0, sizeof g.code);
        // At most three bytes go into the cleared field, so it stays terminated. An empty string
        // leaves the code 0, which disables the entry.
        std::memcpy(g.code, c, std::strlen(c) < 3 ? std::strlen(c) : 3);
      }
      int32_t flags = static_cast<int32_t>(g.flags), cols = static_cast<int32_t>(g.columns);
      VMgetInt(VMgetInt(a, &flags), &cols);
      g.flags = static_cast<uint32_t>(flags);
      g.columns = static_cast<uint32_t>(cols);
      return;
    }
    case 0x221: {
      int32_t entry = -1, size = -1, set = 0, cell = -1;
      VMgetInt(VMgetInt(a, &entry), &size);
      if (!has()) return;
      VMgetInt(a, &set);
      if (!has()) return;
      VMgetInt(a, &cell);
      // A negative cell is refused, so this sub-code can replace a mapping but not remove one.
      if (entry < 0 || entry > 63 || size < 0 || size > 31 || cell < 0 || cell > 255) return;
      // A set outside 0 to 15 means all sets: set -1 with cell 12 writes 12 into all 16 places of
      // that entry and size.
      for (int s = 0; s < 16; ++s)
        if (s == set || set < 0 || set > 15) GlyphIndex[entry][size][s] = cell;
      return;
    }
    case 0x2FF:
      GlyphSurfRelease();
      return;
    default:
      return;
  }
}
