// Special glyphs: pictures of a glyph sheet that stand in message text like
// characters, written "#" and a code byte, with cells for normal and double
// size and for the shadow pass, per font set and size.
#pragma once
#include <cstdint>

struct GlyphSheetRec {
  int32_t surface;  // 0: none
  char file[260];
};
struct GlyphEntry {
  char code[4];      // only the first byte is compared; 0: unused
  uint32_t flags;    // bit 0 keeps its colours in the main pass, bit 16 in the shadow pass
  uint32_t columns;  // advance in half-width columns
};
constexpr uint32_t GLYPH_KEEP_MAIN = 0x1;
constexpr uint32_t GLYPH_KEEP_SHADOW = 0x10000;

extern GlyphSheetRec GlyphSheet;
extern GlyphEntry GlyphTable[64];
extern int32_t GlyphIndex[64][32][16];  // cell by entry, size and set; -1 none
extern int32_t GlyphCells[256][4][6];   // variant 2 x double + shadow: x, y, w, h, anchor x, anchor y

// The entry of the code byte at text for the set and size, or -1.
int TxtFindGlyph(const char* text, int set, int size);
// The same for the UTF-16 character at text, through its code-page bytes;
// -1 when the code page has no such character.
int TxtFindGlyphW(const char16_t* text, int set, int size);
// Draws a glyph into a script surface; colour 0xRRGGBB colours a glyph that
// does not keep its own colours in this pass.
void TxtDrawGlyph(int surface, int x, int y, int entry, int set, int size, int shadowPass, int doubleSize,
                  uint32_t colour);
void GlyphSurfLoad();
void GlyphSurfRelease();

struct VMargs;
// FontCtrl's glyph sub-codes 0x200, 0x210, 0x220, 0x221 and 0x2FF, from the
// sub-code on.
void GlyphCtrl(int32_t code, VMargs* a);
