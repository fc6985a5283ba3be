// The font table: picking a face for each (set, size) entry by the sets'
// fragments and fallbacks, and fitting the entry's two fonts to the row's
// width.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/system.h"
#include "text/font.h"

// Turns the font configuration into open fonts and answers lookups by style. A build frees the old
// fonts, lists the faces, then for each set and size row picks a face by name fragment, tries the
// set's fallbacks if that fails, and fits a normal and a double font. A lookup goes from the style
// through StyleFontMap to the entry in FontTable, which owns the two handles. Face indexes are
// positions in FontFaceList, so they mean something only for the list they were picked from.
std::vector<PFontFace> FontFaceList;
FontSetRec FontSetConfig[FONT_SETS];
FontSizeRec FontSizeRow[FONT_SIZES];
StyleFontRec StyleFontMap[FONT_STYLES];
FontEntry FontTable[FONT_SETS][FONT_SIZES] = {};

namespace {
int gDefaultFonts[2] = {};  // normal, double
}  // namespace

namespace {

// Heights beyond these make no font (the double font's is twice the row's).
constexpr int kMaxNormalHeight = 1024;
constexpr int kMaxDoubleHeight = 2048;

// Only the low byte chooses the direction; FontPick takes the italic flag from bit 24 of the same
// word.
int Orientation(uint32_t attribute) {
  switch (attribute & 0xFF) {
    case 1: return 900;
    case 2: return 1800;
    case 3: return 2700;
    default: return 0;
  }
}

// One fitting loop: requests (height, width), then the measured height and
// a width `step` smaller, until the widest character is at most `limit`
// or the width would fall below 1. Returns the last font made, 0 for none.
int Fit(const FontSpec& desc, int height, int width, int step, int limit) {
  int font = 0;
  for (;;) {
    font = PLATfontOpen(desc.face, {height, width, desc.weight, desc.italic, desc.orientation});
    PFontMetrics m;
    // When the metrics cannot be read the font is kept as opened, without fitting.
    if (!font || !PLATfontMetrics(font, &m)) return font;
    // The second test ends the loop at the narrowest width, so the font returned there may still
    // be wider than the limit.
    if (m.maxWidth <= limit || width - step < 1) return font;
    // The rejected font is closed before the next is opened, so only the returned one is left for
    // the caller to own.
    PLATfontClose(font);
    height = m.height;
    width -= step;
  }
}

void CloseEntry(FontEntry* e) {
  if (e->normalFont) PLATfontClose(e->normalFont);
  if (e->doubleFont) PLATfontClose(e->doubleFont);
  // Zeroed handles let the entry be closed again without closing a font twice.
  e->normalFont = e->doubleFont = 0;
}

}  // namespace

int FontEnum() {
  FontFaceList.clear();
  return PLATfontList(&FontFaceList);
}

int FontHasSubstr(const char* name, const char* fragment) {
  // strstr finds an empty fragment in any string, so without this test an unused slot would match
  // every face that has a name.
  if (!name[0] || !fragment[0]) return 0;
  return std::strstr(name, fragment) != nullptr;
}

namespace {

// A fragment matches a face when it occurs in any of the face's names.
bool FaceHas(const PFontFace& face, const char* fragment) {
  for (int i = 0; i < face.nameCount; ++i)
    if (FontHasSubstr(face.names[i], fragment)) return true;
  return false;
}

}  // namespace

// Returns the face's index and fills desc, or returns -1 and leaves desc alone. Candidates form
// the outer loop, so an earlier fragment beats a later one wherever their faces stand in the list;
// within one fragment the first face not excluded wins.
int FontPick(int set, int size, FontSpec* desc) {
  if (set < 0 || set >= FONT_SETS || size < 0 || size >= FONT_SIZES) return -1;
  const FontSizeRec& row = FontSizeRow[size];
  // A row of height or width 0 passes here but gets no font in FontCreate, so its entry can have a
  // face index and no handles.
  if (row.height < 0 || row.width < 0 || row.weights[0] < 0) return -1;
  const FontSetRec& cfg = FontSetConfig[set];
  for (int c = 0; c < FONT_NAMES; ++c) {
    if (cfg.enable == 0 || !cfg.candidates[c][0]) return -1;
    for (size_t f = 0; f < FontFaceList.size(); ++f) {
      const PFontFace& face = FontFaceList[f];
      if (!FaceHas(face, cfg.candidates[c])) continue;
      bool excluded = false;
      // The exclusion list ends at its first empty slot, as the candidate list does.
      for (int x = 0; x < FONT_NAMES && cfg.excluded[x][0] && !excluded; ++x) excluded = FaceHas(face, cfg.excluded[x]);
      if (excluded) continue;
      // The weight column and the attribute word are taken by the
      // candidate's position, not by the set's number.
      const uint32_t attribute = FontSetConfig[c].attribute;
      *desc = FontSpec{};
      desc->height = desc->keptHeight = row.height;
      desc->width = desc->keptWidth = row.width;
      desc->orientation = Orientation(attribute);
      desc->weight = row.weights[c];
      desc->italic = (attribute >> 24) & 1;
      desc->charSet = 128;
      desc->outPrecision = 7;
      desc->clipPrecision = 32;
      desc->quality = 2;
      desc->pitchAndFamily = 0x31;  // fixed pitch, modern
      // The first name is stored even when another name matched. Fit opens by index; FontCreate
      // only asks that this name is not empty.
      std::memcpy(desc->faceName, face.names[0], PFONT_NAME_BYTES);
      desc->face = static_cast<int32_t>(f);
      return desc->face;
    }
  }
  return -1;
}

// The set and size must be in range, since they index the table unchecked. Fonts already in the
// entry are closed first, even if no new one can be made.
void FontCreate(int set, int size, FontSpec* desc) {
  FontEntry* e = &FontTable[set][size];
  CloseEntry(e);
  const int h = desc->keptHeight, w = desc->keptWidth;
  if (h < 1 || w < 1 || !desc->faceName[0]) return;
  // For a row 24 high and 12 wide, the double font starts at 48 by 36 and narrows by 2 until its
  // widest character is at most 48; the normal one starts at 24 by 18 and narrows by 1 down to a
  // limit of 24.
  if (4 * w < 2048 && 2 * h <= kMaxDoubleHeight) e->doubleFont = Fit(*desc, 2 * h, 2 * w + 12, 2, 4 * w);
  if (2 * w < 1024 && h <= kMaxNormalHeight) e->normalFont = Fit(*desc, h, w + 6, 1, 2 * w);
  desc->height = h;
  desc->width = w;
}

void FontBuildTable() {
  FontFreeAll();
  FontEnum();
  std::string missing;
  for (int s = 0; s < FONT_SETS; ++s) {
    bool found = false;
    for (int z = 0; z < FONT_SIZES; ++z) {
      FontEntry* e = &FontTable[s][z];
      e->FontFaceIndex = -1;
      e->FontFallbackPos = -1;
      FontSpec desc{};
      int face = FontPick(s, z, &desc);
      for (int k = 0; face < 0 && k < FONT_NAMES; ++k) {
        const int other = FontSetConfig[s].fallback[k];
        // The first number below 1 or past the last set ends the chain, so set 0 cannot serve as a
        // fallback.
        if (other < 1 || other >= FONT_SETS) break;
        face = FontPick(other, z, &desc);
        // The position in the list is kept, not the set number: with fallbacks 5, 2 and a face
        // found only through set 2, this is 1. The fallbacks of set 5 are not followed, so sets
        // naming each other cannot loop.
        if (face >= 0) e->FontFallbackPos = k;
      }
      e->FontFaceIndex = face;
      if (face >= 0) {
        found = true;
        FontCreate(s, z, &desc);
      }
    }
    // One size with a face is enough for a set to count as found, and a disabled set is not
    // reported.
    if (FontSetConfig[s].enable != 0 && !found) {
      char n[8];
      std::snprintf(n, sizeof n, " %d", s);
      missing += n;
    }
  }
  if (!missing.empty()) PLATdebugOutput("FontBuildTable: no face for font sets" + missing + "\n");
  if (!FontFaceList.empty()) {
    gDefaultFonts[0] = PLATfontOpen(0, {16, 8, 400, 0, 0});
    gDefaultFonts[1] = PLATfontOpen(0, {32, 16, 400, 0, 0});
  }
}

void FontFreeAll() {
  for (auto& row : FontTable)
    for (FontEntry& e : row) CloseEntry(&e);
  for (int& f : gDefaultFonts) {
    if (f) PLATfontClose(f);
    f = 0;
  }
  FontFaceList.clear();
  FontFaceList.shrink_to_fit();
}

void FontShutdown() {
  // The fonts are closed while the platform's font layer is still up.
  FontFreeAll();
  PLATfontShutdown();
}

void FontClearConfig() {
  for (FontSetRec& s : FontSetConfig) {
    std::memset(s.candidates, 0, sizeof s.candidates);
    std::memset(s.excluded, 0, sizeof s.excluded);
    s.enable = 0;
    s.attribute = 0;
    // A value below 1 ends the chain, so a cleared set has no fallbacks.
    for (int32_t& f : s.fallback) f = -1;
  }
  for (FontSizeRec& r : FontSizeRow) r = FontSizeRec{};
  // With -1 in the map FontOfStyle returns 0 for the style, although fonts already built stay
  // open.
  for (StyleFontRec& m : StyleFontMap) m = StyleFontRec{-1, -1};
}

int FontOfStyle(int style, int doubleSize) {
  if (style < 0 || style >= FONT_STYLES) return 0;
  const StyleFontRec& m = StyleFontMap[style];
  if (m.set < 0 || m.set >= FONT_SETS || m.size < 0 || m.size >= FONT_SIZES) return 0;
  const FontEntry& e = FontTable[m.set][m.size];
  return doubleSize ? e.doubleFont : e.normalFont;
}

int FontSizeOfStyle(int style, int32_t* height, int32_t* width) {
  // Success here also proves that the style and its size number are in range, so the row can be
  // indexed directly. On failure the outputs are left alone.
  if (!FontOfStyle(style, 0)) return 0;
  // A row changed since the build may lie outside what a font is made at.
  const FontSizeRec& row = FontSizeRow[StyleFontMap[style].size];
  if (row.height < 1 || row.height > kMaxNormalHeight || row.width < 1 || 2 * int64_t{row.width} >= 1024) return 0;
  *height = row.height;
  *width = row.width;
  return 1;
}

int FontDefault(int doubleSize) { return gDefaultFonts[doubleSize ? 1 : 0]; }

int32_t FontSetSupplier(int set) {
  if (set < 0 || set >= FONT_SETS) return 0xFF;
  // The first size row that has a face answers for the whole set: the set itself when the face was
  // its own, otherwise the low byte of the fallback's number. 0xFF means none.
  for (const FontEntry& e : FontTable[set]) {
    if (e.FontFaceIndex < 0) continue;
    if (e.FontFallbackPos < 0 || e.FontFallbackPos >= FONT_NAMES) return set;
    return FontSetConfig[set].fallback[e.FontFallbackPos] & 0xFF;
  }
  return 0xFF;
}

std::string FontReport() {
  std::string out;
  char line[160];
  for (size_t i = 0; i < FontFaceList.size(); ++i) {
    std::snprintf(line, sizeof line, "face %zu ", i);
    out += line;
    out += PLATsjisToUtf8(FontFaceList[i].names[0]);
    out += '\n';
  }
  for (int s = 0; s < FONT_SETS; ++s)
    for (int z = 0; z < FONT_SIZES; ++z) {
      const FontEntry& e = FontTable[s][z];
      if (!e.normalFont && !e.doubleFont) continue;
      PFontMetrics n{}, d{};
      PLATfontMetrics(e.normalFont, &n);
      PLATfontMetrics(e.doubleFont, &d);
      std::snprintf(line, sizeof line, "font %d %d %d %d %d %d %d %d\n", s, z, e.FontFaceIndex, e.FontFallbackPos,
                    n.height, n.maxWidth, d.height, d.maxWidth);
      out += line;
    }
  for (int n = 0; n < FONT_STYLES; ++n) {
    std::snprintf(line, sizeof line, "style %d %d %d\n", n, StyleFontMap[n].set, StyleFontMap[n].size);
    out += line;
  }
  return out;
}
