// Fonts of the listed faces: sizes from the faces' own units, metrics as
// the engine's fitting reads them, and glyphs rendered monochrome with
// hinting, cached per font and drawn into 32-bit pixels.
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/codepage.h"
#include "platform/font_faces.h"

namespace {

// Turns a listed face and a pixel size into an open font, then draws its characters into 32-bit
// pixels from a per-font cache of 1-bit glyphs. The listing fills gFamilies, whose entries refer
// by index to gFiles or gFakes, and PLATfontOpen picks a file or fake from there and derives
// scales and metrics. The drawing calls resolve the handle, clamp the target and reach DrawGlyph,
// which has GlyphOf render a glyph on its first use. A list must precede an open, and
// PLATfontShutdown invalidates the open handles. These tables are shared by the calls without a
// lock.
FT_Library gLibrary = nullptr;
// A new face list reuses or appends entries here and leaves the others in place, so the indexes
// held by open fonts stay right across lists.
std::vector<FontFile> gFiles;
std::vector<FontFamily> gFamilies;
std::vector<PFontFakeFace> gFakes;
std::vector<PFontSizeRequest> gFakeRequests;

constexpr size_t kGlyphCacheLimit = 4096;  // glyphs kept per font
constexpr uint32_t kYen = 0xA5;
// Cache key of the yen sign condensed to half width, which 0x5C draws.
constexpr uint32_t kHalfYen = 0x110000 + kYen;

// One glyph as drawn: its set bits relative to the cell's top-left.
struct Glyph {
  int left = 0, top = 0, width = 0, rows = 0, pitch = 0;
  int advance = 0;
  size_t offset = 0;  // of its bits in the font's arena: 1 bit a pixel, most significant first
};

// Fonts made from the same file share one FT_Face, but each has its own FT_Size, which must be
// activated before the face is used for that font. A fake font has neither and keeps size null.
struct Font {
  int file = -1;  // index into gFiles, -1 for a fake face
  int fake = -1;  // index into gFakes
  FT_Size size = nullptr;
  FontUnits units;
  double xScale = 0, yScale = 0;  // pixels per font unit
  int bold = 0;
  int italic = 0;
  int orientation = 0;
  PFontMetrics metrics{};
  std::unordered_map<uint32_t, Glyph> cache;
  std::vector<uint8_t> arena;  // the bits of the cached glyphs, one after another
};

// Room for a glyph's bits, zero-filled, at the end of the font's arena;
// the pointer holds until the next glyph is added.
uint8_t* NewBits(Font& f, Glyph* g) {
  // Rows are padded to whole bytes: a glyph 9 pixels wide takes 2 bytes a row.
  g->pitch = (g->width + 7) / 8;
  g->offset = f.arena.size();
  f.arena.resize(g->offset + static_cast<size_t>(g->pitch) * static_cast<size_t>(g->rows));
  return f.arena.data() + g->offset;
}

// Closing a font leaves a null slot, so the other handles keep their meaning; the next open may
// hand the freed number out again.
std::vector<std::unique_ptr<Font>> gFonts;  // handle = index + 1

Font* FontOf(int handle) {
  if (handle < 1 || static_cast<size_t>(handle) > gFonts.size()) return nullptr;
  return gFonts[static_cast<size_t>(handle - 1)].get();
}

// The code points of every character code page 932 holds, as drawn.
const std::vector<uint32_t>& Repertoire() {
  static const std::vector<uint32_t> list = [] {
    std::vector<uint32_t> cps;
    for (int b = 0x20; b < 0x100; ++b) {
      char s[2] = {static_cast<char>(b), 0};
      int n;
      const int cp = PLATsjisUnitToCodepoint(s, 1, &n);
      // A single byte counts only when it is a whole character by itself; control codes are
      // dropped.
      if (cp >= 0x20 && n == 1) cps.push_back(static_cast<uint32_t>(cp));
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (lead >= 0xA0 && lead < 0xE0) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        char s[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        int n;
        const int cp = PLATsjisUnitToCodepoint(s, 2, &n);
        // Private-use code points (U+E000 to U+F8FF) are left out, so such glyphs cannot widen the
        // maximum advance.
        if (cp >= 0 && n == 2 && (cp < 0xE000 || cp > 0xF8FF)) cps.push_back(static_cast<uint32_t>(cp));
      }
    }
    return cps;
  }();
  return list;
}

// Unscaled advances come back in font units, so no size has to be set on the face first.
// Characters the face lacks map to glyph 0 and are passed over; a result of 0 makes FontReadUnits
// fall back to the face's header value.
int MaxAdvance(FT_Face face) {
  int best = 0;
  for (uint32_t cp : Repertoire()) {
    const FT_UInt gi = FT_Get_Char_Index(face, cp);
    FT_Fixed adv = 0;
    if (gi && FT_Get_Advance(face, gi, FT_LOAD_NO_SCALE, &adv) == 0) best = std::max(best, static_cast<int>(adv));
  }
  return best;
}

// Sets a box glyph of a fake face: the outline of the cell inset by a pixel.
void BoxGlyph(Font& f, uint32_t cp, Glyph* g) {
  g->advance = cp < 0x100 ? f.metrics.avgWidth : f.metrics.maxWidth;
  // With an advance of 8 and a height of 16 the box is 6 by 14 pixels, placed at (1, 1). Cells
  // under 3 pixels clamp to an empty box instead of a negative size.
  g->width = std::max(0, g->advance - 2);
  g->rows = std::max(0, f.metrics.height - 2);
  g->left = 1;
  g->top = 1;
  uint8_t* bits = NewBits(f, g);
  for (int y = 0; y < g->rows; ++y)
    for (int x = 0; x < g->width; ++x)
      if (y == 0 || y == g->rows - 1 || x == 0 || x == g->width - 1)
        bits[static_cast<size_t>(y * g->pitch + x / 8)] |= static_cast<uint8_t>(0x80 >> (x & 7));
}

// Fills a fresh cache entry, from the box of a fake face or from FreeType, and places the bits
// relative to the cell instead of the baseline.
void RenderGlyph(Font& f, uint32_t cp, Glyph* g) {
  if (f.file < 0) {
    BoxGlyph(f, cp, g);
    return;
  }
  FT_Face face = gFiles[static_cast<size_t>(f.file)].face;
  // Another font of the same file may have left its own size active on the shared face, so it is
  // selected anew for every glyph.
  FT_Activate_Size(f.size);
  // Italic shears by about 10.6 degrees; the half-width yen is the full
  // one squeezed to half its width.
  const bool halfYen = cp == kHalfYen;
  FT_Matrix m = {halfYen ? 0x8000 : 0x10000, f.italic ? 0x3000 : 0, 0, 0x10000};
  // The transform also belongs to the shared face and stays until replaced; passing null for plain
  // glyphs clears what an italic or half-width one set.
  FT_Set_Transform(face, (f.italic || halfYen) ? &m : nullptr, nullptr);
  const FT_UInt gi = FT_Get_Char_Index(face, halfYen ? kYen : cp);
  if (FT_Load_Glyph(face, gi, FT_LOAD_TARGET_MONO) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
    // A glyph that cannot be rendered still gets a cell width and keeps zero rows and columns. It
    // stays cached that way, so the text moves on and the load is not tried again at each draw.
    g->advance = cp < 0x100 ? f.metrics.avgWidth : f.metrics.maxWidth;
    return;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  // The advance is in 1/64 pixel and is rounded to the nearest pixel: 520 (8.125) gives 8, 544
  // (8.5) gives 9. Bold adds the pixel that the over-strike needs.
  g->advance = static_cast<int>((slot->advance.x + 32) >> 6) + f.bold;
  g->left = slot->bitmap_left;
  // bitmap_top counts upwards from the baseline, top downwards from the cell's top: with an ascent
  // of 14 and a bitmap_top of 12 the glyph starts at row 2.
  g->top = f.metrics.ascent - slot->bitmap_top;
  // An empty bitmap, such as that of a space, is not widened, since there is no ink to
  // over-strike.
  g->width = static_cast<int>(bm.width) + (bm.width ? f.bold : 0);
  g->rows = static_cast<int>(bm.rows);
  uint8_t* bits = NewBits(f, g);
  // A negative pitch means the bottom row is stored first, so the copy below then takes the rows
  // in reverse to end up top-down.
  const int srcPitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  const int srcBytes = (static_cast<int>(bm.width) + 7) / 8;
  for (int y = 0; y < g->rows; ++y) {
    const uint8_t* src = bm.buffer + (bm.pitch < 0 ? (g->rows - 1 - y) : y) * srcPitch;
    uint8_t* dst = bits + y * g->pitch;
    std::memcpy(dst, src, static_cast<size_t>(srcBytes));
    if (f.bold) {  // over-strike one pixel to the right
      uint8_t carry = 0;
      // ORs each row with itself shifted right by one bit, the lowest bit carrying into the next
      // byte. 0x81 becomes 0xC1 and passes 0x80 on. For a bitmap 8 pixels wide the widened pitch
      // is 2, so the second byte has no source and only takes the carry.
      for (int k = 0; k < g->pitch; ++k) {
        const uint8_t v = k < srcBytes ? src[k] : 0;
        dst[k] |= static_cast<uint8_t>((v >> 1) | carry);
        carry = static_cast<uint8_t>(v << 7);
      }
    }
  }
}

// The reference and the arena offset in it hold only until the next call for this font, which may
// empty the cache.
const Glyph& GlyphOf(Font& f, uint32_t cp) {
  auto it = f.cache.find(cp);
  if (it != f.cache.end()) return it->second;
  // Cache and arena are emptied together, because the offsets in the cached glyphs point into the
  // arena. Dropping everything avoids having to close gaps between glyphs.
  if (f.cache.size() >= kGlyphCacheLimit) {
    f.cache.clear();
    f.arena.clear();
  }
  Glyph& g = f.cache[cp];
  RenderGlyph(f, cp, &g);
  return g;
}

void FillRect(const PFontTarget& t, int x0, int y0, int x1, int y1, uint32_t colour) {
  x0 = std::max(x0, t.clipLeft);
  y0 = std::max(y0, t.clipTop);
  x1 = std::min(x1, t.clipRight);
  y1 = std::min(y1, t.clipBottom);
  for (int y = y0; y < y1; ++y) std::fill(t.pixels + static_cast<ptrdiff_t>(y) * t.pitch + x0,
                                          t.pixels + static_cast<ptrdiff_t>(y) * t.pitch + x1, colour);
}

// DrawGlyph takes its row and column limits from the clip edges alone, so these must lie within
// the pixels before it runs.
PFontTarget Clamped(const PFontTarget& t) {
  PFontTarget c = t;
  c.clipLeft = std::max(0, t.clipLeft);
  c.clipTop = std::max(0, t.clipTop);
  c.clipRight = std::min(t.width, t.clipRight);
  c.clipBottom = std::min(t.height, t.clipBottom);
  if (!t.pixels || t.pitch < t.width) c.clipRight = c.clipLeft;  // nothing to draw into
  return c;
}

// Pixel masks of a byte of glyph bits, most significant bit first.
struct ByteMasks {
  alignas(16) uint32_t lane[256][8];
};
const ByteMasks& Masks() {
  static const ByteMasks m = [] {
    ByteMasks t{};
    // Lane k stands for pixel k from the left: for 0xA0 lanes 0 and 2 are all ones and the rest
    // zero.
    for (int v = 0; v < 256; ++v)
      for (int k = 0; k < 8; ++k) t.lane[v][k] = (v & (0x80 >> k)) ? 0xFFFFFFFFu : 0;
    return t;
  }();
  return m;
}

// Sets the pixels of row[c0, c1) whose bit is set: bytes wholly inside go
// eight pixels at a time, the edges one by one.
void DrawBits(const uint8_t* bits, uint32_t* row, int c0, int c1, uint32_t colour) {
  // Columns count from the glyph's left edge, so blocks line up with the bytes of the bits, not
  // with pixel addresses. For c0 = 3 and c1 = 21, columns 3 to 7 go singly, 8 to 15 as a block and
  // 16 to 20 singly. Without SSE2 the last loop does what remains after the first.
  int c = c0;
  for (; c < c1 && (c & 7); ++c)
    if (bits[c >> 3] & (0x80 >> (c & 7))) row[c] = colour;
#ifdef __SSE2__
  const ByteMasks& m = Masks();
  const __m128i fill = _mm_set1_epi32(static_cast<int>(colour));
  for (; c + 8 <= c1; c += 8) {
    const uint8_t v = bits[c >> 3];
    if (!v) continue;  // pixels without ink are not even read
    const uint32_t* lane = m.lane[v];
    const __m128i m0 = _mm_load_si128(reinterpret_cast<const __m128i*>(lane));
    const __m128i m1 = _mm_load_si128(reinterpret_cast<const __m128i*>(lane + 4));
    __m128i* out = reinterpret_cast<__m128i*>(row + c);
    const __m128i p0 = _mm_loadu_si128(out), p1 = _mm_loadu_si128(out + 1);
    // Takes the colour where the mask is set and puts the old pixel back elsewhere. The pixel row
    // may start at any address, hence the unaligned load and store, while the mask table is
    // aligned to 16 bytes.
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(m0, fill), _mm_andnot_si128(m0, p0)));
    _mm_storeu_si128(out + 1, _mm_or_si128(_mm_and_si128(m1, fill), _mm_andnot_si128(m1, p1)));
  }
#endif
  for (; c < c1; ++c)
    if (bits[c >> 3] & (0x80 >> (c & 7))) row[c] = colour;
}

int DrawGlyph(Font& f, const PFontTarget& t, int x, int y, uint32_t cp, uint32_t colour, int opaque, uint32_t back) {
  const Glyph& g = GlyphOf(f, cp);
  // Clearing the top byte gives the alpha of 0 that the pixels are meant to have.
  colour &= 0xFFFFFF;
  if (opaque) FillRect(t, x, y, x + g.advance, y + f.metrics.height, back & 0xFFFFFF);
  const int gx = x + g.left, gy = y + g.top;
  // Turns the clip into glyph columns: a glyph 8 wide at gx = -3 with clipLeft 0 starts at column
  // 3, so the row pointer plus column lands on pixel 0.
  const int c0 = std::max(0, t.clipLeft - gx), c1 = std::min(g.width, t.clipRight - gx);
  const int r0 = std::max(0, t.clipTop - gy), r1 = std::min(g.rows, t.clipBottom - gy);
  if (c0 >= c1) return g.advance;
  for (int r = r0; r < r1; ++r)
    DrawBits(f.arena.data() + g.offset + r * g.pitch, t.pixels + static_cast<ptrdiff_t>(gy + r) * t.pitch + gx, c0, c1, colour);
  return g.advance;
}

}  // namespace

// Starts FreeType on first use. A failed start leaves the pointer null, so the next call tries
// again.
FT_Library FontLibrary() {
  if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) gLibrary = nullptr;
  return gLibrary;
}
std::vector<FontFile>& FontFiles() { return gFiles; }
std::vector<FontFamily>& FontFamilies() { return gFamilies; }
const std::vector<PFontFakeFace>& FontFakeFaces() { return gFakes; }

void FontReadUnits(FT_Face face, FontUnits* u) {
  u->unitsPerEm = face->units_per_EM;
  const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF. Without usable Windows ascent and
  // descent the face's general ones serve, where the descender is normally negative and so is
  // negated.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    u->winAscent = os2->usWinAscent;
    u->winDescent = os2->usWinDescent;
    u->avgCharWidth = os2->xAvgCharWidth;
    u->weightClass = os2->usWeightClass;
  } else {
    u->winAscent = face->ascender;
    u->winDescent = -face->descender;
    u->avgCharWidth = 0;
  }
  // Half an em stands in for a missing average; PLATfontOpen divides by this value, so it must not
  // be zero.
  if (u->avgCharWidth <= 0) u->avgCharWidth = std::max(1, u->unitsPerEm / 2);
  u->slanted = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  u->maxAdvance = MaxAdvance(face);
  if (u->maxAdvance <= 0) u->maxAdvance = face->max_advance_width;
}

int FontFileLoad(FontFile* f) {
  if (f->opened) return f->opened > 0;
  // Marked as failed before the attempt, so that each early return below leaves the file refused
  // and later calls do not open it again.
  f->opened = -1;
  FT_Library lib = FontLibrary();
  if (!lib || FT_New_Face(lib, f->path.c_str(), f->index, &f->face) != 0) {
    f->face = nullptr;
    return 0;
  }
  FontReadUnits(f->face, &f->units);
  // These sums are divisors when a font is sized, so a face without them is given up here.
  if (f->units.unitsPerEm <= 0 || f->units.winAscent + f->units.winDescent <= 0) {
    FT_Done_Face(f->face);
    f->face = nullptr;
    return 0;
  }
  f->opened = 1;
  return 1;
}

int PLATfontList(std::vector<PFontFace>* out) {
  if (gFakes.empty()) {
    FontListInstalled();
  } else {
    // Only the families are rebuilt; gFiles stays, which keeps fonts already open on installed
    // files usable.
    gFamilies.clear();
    for (size_t i = 0; i < gFakes.size(); ++i) {
      FontFamily fam;
      for (int k = 0; k < PFONT_MAX_NAMES && gFakes[i].names[k]; ++k) FontAddName(&fam.pub, gFakes[i].names[k]);
      fam.fake = static_cast<int>(i);
      gFamilies.push_back(fam);
    }
  }
  out->clear();
  for (auto& f : gFamilies) out->push_back(f.pub);
  return static_cast<int>(out->size());
}

// Sizes go before their faces and faces before the library, since FreeType frees the children
// along with the parent and a later release would touch freed memory. The fake faces stay set, so
// the next list shows them again.
void PLATfontShutdown() {
  for (auto& f : gFonts)
    if (f && f->size) FT_Done_Size(f->size);
  gFonts.clear();
  for (auto& f : gFiles)
    if (f.face) FT_Done_Face(f.face);
  gFiles.clear();
  gFamilies.clear();
  if (gLibrary) FT_Done_FreeType(gLibrary);
  gLibrary = nullptr;
  FontListRelease();
}

int PLATfontOpen(int face, const PFontRequest& req) {
  if (face < 0 || static_cast<size_t>(face) >= gFamilies.size()) return 0;
  if (req.height < 1 || req.height > PFONT_MAX_HEIGHT || req.width < 0 || req.width > PFONT_MAX_HEIGHT) return 0;
  const FontFamily& fam = gFamilies[static_cast<size_t>(face)];
  const int weight = req.weight > 0 ? req.weight : 400;
  auto font = std::make_unique<Font>();
  if (fam.fake >= 0) {
    const PFontFakeFace& k = gFakes[static_cast<size_t>(fam.fake)];
    font->fake = fam.fake;
    font->units = {k.unitsPerEm, k.winAscent, k.winDescent, k.avgCharWidth, k.maxAdvance, 400, 0};
    gFakeRequests.push_back({req.height, req.width});
    if (font->units.unitsPerEm <= 0 || k.winAscent + k.winDescent <= 0 || k.avgCharWidth <= 0) return 0;
  } else {
    // The file nearest the weight, upright before slanted.
    int best = -1;
    long bestScore = 0;
    for (int fi : fam.files) {
      FontFile& f = gFiles[static_cast<size_t>(fi)];
      if (!FontFileLoad(&f)) continue;
      // The penalty for slant outweighs usual weight differences. For weight 700 an upright file
      // of 400 scores 300 and beats a slanted one of 700 with 100000. On a tie the earlier file
      // stays.
      const long score = std::labs(static_cast<long>(f.units.weightClass) - weight) + (f.units.slanted ? 100000 : 0);
      if (best < 0 || score < bestScore) best = fi, bestScore = score;
    }
    if (best < 0) return 0;
    font->file = best;
    font->units = gFiles[static_cast<size_t>(best)].units;
  }
  const FontUnits& u = font->units;
  // Finds the em size, in 1/64 pixel, at which ascent plus descent fill the requested cell. Height
  // 20 with 1000 units per em, ascent 880 and descent 370 gives 20 * 1000 * 64 / 1250 = 1024, an
  // em of 16 pixels.
  const double y26 = std::round(static_cast<double>(req.height) * u.unitsPerEm * 64.0 / (u.winAscent + u.winDescent));
  // The width is scaled on its own from the average width: 10 pixels at an average of 500 units in
  // an em of 1000 gives 1280, an em 20 pixels wide.
  const double x26 = req.width ? std::round(static_cast<double>(req.width) * u.unitsPerEm * 64.0 / u.avgCharWidth) : y26;
  if (y26 < 1 || x26 < 1) return 0;
  font->yScale = y26 / 64.0 / u.unitsPerEm;
  font->xScale = x26 / 64.0 / u.unitsPerEm;
  // Over-striking is used only when bold is asked for and the chosen file is not bold already.
  font->bold = (weight >= 600 && u.weightClass < 600) ? 1 : 0;
  font->italic = req.italic ? 1 : 0;
  font->orientation = req.orientation;
  PFontMetrics& m = font->metrics;
  // Ascent and descent are rounded separately and then added, so the baseline always splits the
  // cell exactly. In the example above 14.08 and 5.92 give 14 + 6 = 20.
  m.ascent = static_cast<int>(std::lround(u.winAscent * font->yScale));
  m.height = m.ascent + static_cast<int>(std::lround(u.winDescent * font->yScale));
  m.avgWidth = static_cast<int>(std::lround(u.avgCharWidth * font->xScale)) + font->bold;
  m.maxWidth = static_cast<int>(std::lround(u.maxAdvance * font->xScale)) + font->bold;
  if (font->file >= 0) {
    FT_Face ft = gFiles[static_cast<size_t>(font->file)].face;
    if (FT_New_Size(ft, &font->size) != 0) return 0;
    // FT_Set_Char_Size changes the face's active size, so the new one must be active first or
    // another font would be resized.
    FT_Activate_Size(font->size);
    // At 72 dpi a point is a pixel, so the values pass through unscaled.
    if (FT_Set_Char_Size(ft, static_cast<FT_F26Dot6>(x26), static_cast<FT_F26Dot6>(y26), 72, 72) != 0) {
      FT_Done_Size(font->size);
      return 0;
    }
  }
  for (size_t i = 0; i < gFonts.size(); ++i)
    if (!gFonts[i]) {
      gFonts[i] = std::move(font);
      return static_cast<int>(i + 1);
    }
  gFonts.push_back(std::move(font));
  return static_cast<int>(gFonts.size());
}

// Frees the FT_Size by hand, since the Font has no destructor that would. An unknown or closed
// handle is ignored.
void PLATfontClose(int handle) {
  Font* f = FontOf(handle);
  if (!f) return;
  if (f->size) FT_Done_Size(f->size);
  gFonts[static_cast<size_t>(handle - 1)].reset();
}

int PLATfontMetrics(int handle, PFontMetrics* out) {
  const Font* f = FontOf(handle);
  if (!f) return 0;
  *out = f->metrics;
  return 1;
}

PFontTarget PLATfontTarget(uint32_t* pixels, int pitch, int width, int height) {
  return PFontTarget{pixels, pitch, width, height, 0, 0, width, height};
}

// The code point goes through unchanged: 0x5C draws the face's own glyph here, and only
// PLATfontDrawSjis turns it into the half-width yen.
int PLATfontDrawChar(int handle, const PFontTarget& target, int x, int y, uint32_t cp, uint32_t colour, int opaque,
                     uint32_t back) {
  Font* f = FontOf(handle);
  if (!f) return 0;
  return DrawGlyph(*f, Clamped(target), x, y, cp, colour, opaque, back);
}

int PLATfontDrawSjis(int handle, const PFontTarget& target, int x, int y, const char* text, size_t len,
                     uint32_t colour, int opaque, uint32_t back) {
  Font* f = FontOf(handle);
  if (!f) return 0;
  const PFontTarget t = Clamped(target);
  int pen = 0;
  for (size_t i = 0; i < len;) {
    int bytes = 0;
    // The loop advances by the byte count set here, so the conversion must report at least one
    // byte even for a unit it cannot map.
    const int cp = PLATsjisUnitToCodepoint(text + i, len - i, &bytes);
    if (cp < 0) {
      const int adv = f->metrics.avgWidth * bytes;
      if (opaque) FillRect(t, x + pen, y, x + pen + adv, y + f->metrics.height, back & 0xFFFFFF);
      pen += adv;
    } else {
      pen += DrawGlyph(*f, t, x + pen, y, cp == 0x5C ? kHalfYen : static_cast<uint32_t>(cp), colour, opaque, back);
    }
    i += static_cast<size_t>(bytes);
  }
  return pen;
}

// The name pointers are kept as given and read at each list, so the strings must outlive the hook.
// List again before opening a font, because the current families hold indexes into the fakes
// replaced here.
void PLATfontUseFake(const PFontFakeFace* faces, int count) {
  gFakes.assign(faces, faces + (faces && count > 0 ? count : 0));
  gFakeRequests.clear();
}

const std::vector<PFontSizeRequest>& PLATfontFakeRequests() { return gFakeRequests; }
