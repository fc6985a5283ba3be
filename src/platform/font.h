// The installed fonts with Japanese glyphs: the faces that text may use, fonts
// of a face at a cell height and average width, their metrics, and glyphs
// drawn monochrome into 32-bit pixels. One implementation serves both
// backends (FreeType and fontconfig); the service starts with the first
// PLATfontList and ends with PLATfontShutdown.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int PFONT_NAME_BYTES = 32;  // a name holds at most 31 bytes and its terminator
constexpr int PFONT_MAX_NAMES = 4;

// One family of the face list: its names in code page 932, the Japanese one
// first, then the others the family goes by (its English name, the Japanese
// system faces it stands in for).
struct PFontFace {
  char names[PFONT_MAX_NAMES][PFONT_NAME_BYTES];
  int nameCount;
};

// Lists the outline, fixed-pitch faces with Japanese glyphs, one record per
// family, ordered by the bytes of their first name. Replaces *out; returns
// the count. The indexes stay valid for PLATfontOpen until the next list.
int PLATfontList(std::vector<PFontFace>* out);
// Closes every font and face and ends the service; the next list starts it
// again.
void PLATfontShutdown();

// A font request: the cell height and average character width in pixels
// (width 0: the face's own proportion), weight (0 = 400), italic and the
// orientation in tenths of a degree (kept, glyphs are drawn upright).
struct PFontRequest {
  int height;
  int width;
  int weight;
  int italic;
  int orientation;
};
// Largest height a font is made for.
constexpr int PFONT_MAX_HEIGHT = 4096;
// Opens a font of face `face` of the last list; returns its handle (> 0), 0
// when the face or the request is unusable.
int PLATfontOpen(int face, const PFontRequest& request);
void PLATfontClose(int font);

struct PFontMetrics {
  int height;    // cell height: ascent + descent
  int ascent;    // baseline below the cell's top
  int avgWidth;  // average character width
  int maxWidth;  // widest advance of the code page's characters
};
// 1 and the metrics of an open font, 0 for a bad handle.
int PLATfontMetrics(int font, PFontMetrics* out);

// 32-bit pixels (0xAARRGGBB) to draw into, `pitch` pixels a row, and the
// rectangle [left, right) x [top, bottom) that drawing keeps to (clamped to
// the pixels).
struct PFontTarget {
  uint32_t* pixels;
  int pitch;
  int width;
  int height;
  int clipLeft, clipTop, clipRight, clipBottom;
};
// A target clipped to the whole of its pixels.
PFontTarget PLATfontTarget(uint32_t* pixels, int pitch, int width, int height);

// Draws code point `cp` with its cell's top-left at (x, y): every set pixel
// of the glyph becomes `colour` (0xRRGGBB) with alpha 0. With `opaque` the
// cell (x, y, x + advance, y + height) is first filled with `back`
// (0xRRGGBB, alpha 0). Returns the advance; 0 for a bad handle.
int PLATfontDrawChar(int font, const PFontTarget& target, int x, int y, uint32_t cp, uint32_t colour, int opaque,
                     uint32_t back);
// Draws len bytes of Shift-JIS text from (x, y), one unit after another;
// returns the total advance. 0x5C draws the yen sign at half width, as the
// Japanese system faces have it; a unit the code page does not hold draws nothing and
// advances by the average width for each of its bytes.
int PLATfontDrawSjis(int font, const PFontTarget& target, int x, int y, const char* text, size_t len,
                     uint32_t colour, int opaque, uint32_t back);

// Test hook: a face list made up of faces with the given font-unit metrics,
// drawn as boxes, in place of the installed fonts (nullptr or count 0
// returns to the installed fonts). Names are code page 932. Takes effect at
// the next list.
struct PFontFakeFace {
  const char* names[PFONT_MAX_NAMES];  // nullptr ends the names
  int unitsPerEm;
  int winAscent;
  int winDescent;
  int avgCharWidth;  // OS/2 xAvgCharWidth
  int maxAdvance;    // widest advance in font units
};
void PLATfontUseFake(const PFontFakeFace* faces, int count);
// The (height, width) of every font opened on a fake face since the hook
// was set, in order.
struct PFontSizeRequest {
  int height;
  int width;
};
const std::vector<PFontSizeRequest>& PLATfontFakeRequests();
