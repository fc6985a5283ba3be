// The face list: fontconfig's installed fonts filtered to outline,
// fixed-pitch faces with Japanese glyphs, one record per family with its
// names in code page 932.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/codepage.h"
#include "platform/font_faces.h"

namespace {

// A UTF-8 name in code page 932 cut to 31 bytes on a character boundary;
// empty when any character has no Shift-JIS form.
std::string SjisName(const char* utf8) {
  const std::u16string u = PLATutf8ToUtf16(utf8);
  std::string out;
  for (size_t i = 0; i < u.size();) {
    // A surrogate pair is handed over as one character of two units; a high surrogate at the very
    // end goes alone.
    const size_t n = (u[i] >= 0xD800 && u[i] <= 0xDBFF && i + 1 < u.size()) ? 2 : 1;
    char b[2];
    const int k = PLATutf16CharToSjis(u.data() + i, n, b);
    if (k < 0) return std::string();
    // 31 bytes leave room for the terminator. With 30 bytes taken, a two-byte character would make
    // 32, so the name ends at 30 instead of holding half a character. What follows the cut is not
    // checked for a Shift-JIS form.
    if (out.size() + static_cast<size_t>(k) <= PFONT_NAME_BYTES - 1) out.append(b, static_cast<size_t>(k));
    else break;
    i += n;
  }
  return out;
}

// Either sign is enough: the PANOSE proportion value 9 (monospaced) or the fixed-pitch flag of the
// post table.
bool IsFixedPitchTables(FT_Face face) {
  const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  return (os2 && os2->version != 0xFFFF && os2->panose[3] == 9) || (post && post->isFixedPitch != 0);
}

// Bit 17 of the first code page range is the OS/2 table's mark for Japanese (JIS).
bool IsJapaneseTables(FT_Face face) {
  const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  return os2 && os2->version != 0xFFFF && (os2->ulCodePageRange1 & (1u << 17)) != 0;
}

// Reads what the tables say of a file that fontconfig leaves undecided.
void TablesSay(const char* path, int index, bool* japanese, bool* fixed) {
  FT_Library lib = FontLibrary();
  FT_Face face = nullptr;
  // A face that does not open leaves both answers as they came in. Otherwise a table can only turn
  // an answer to true, so it never overrules a yes from fontconfig.
  if (!lib || FT_New_Face(lib, path, index, &face) != 0) return;
  *japanese = *japanese || IsJapaneseTables(face);
  *fixed = *fixed || IsFixedPitchTables(face);
  FT_Done_Face(face);
}

// Collects the font files that share a first name, such as the regular and bold of one family, so
// that they become a single record.
struct Candidate {
  std::string primary;
  std::vector<std::string> names;
  std::vector<std::pair<std::string, int>> files;  // real path, face index
};

// The faces of Japanese system fonts that scripts name, and the installed
// family that stands in for each (see README).
struct Alias {
  const char* sjisName;
  const char* family;
};
constexpr Alias kAliases[] = {
    {"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", "IPAGothic"},  // "ＭＳ ゴシック"
    {"\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9", "IPAMincho"},                  // "ＭＳ 明朝"
};

}  // namespace

// Relies on a zeroed record for its count. A name is compared before it is cut to 31 bytes, and
// once four names are held further ones are dropped, so callers add the most important first.
void FontAddName(PFontFace* face, const char* name) {
  if (!name[0]) return;
  for (int i = 0; i < face->nameCount; ++i)
    if (std::strcmp(face->names[i], name) == 0) return;
  if (face->nameCount >= PFONT_MAX_NAMES) return;
  std::strncpy(face->names[face->nameCount], name, PFONT_NAME_BYTES - 1);
  face->names[face->nameCount][PFONT_NAME_BYTES - 1] = 0;
  face->nameCount++;
}

namespace {
bool gFcStarted = false;
}  // namespace

// The flag keeps FcFini from running when no installed list was made, as with fake faces alone.
void FontListRelease() {
  if (gFcStarted) FcFini();
  gFcStarted = false;
}

void FontListInstalled() {
  std::vector<FontFamily>& families = FontFamilies();
  families.clear();
  if (!FcInit()) return;
  // Set before the early return below, so that a list that fails after FcInit is still followed by
  // FcFini at shutdown.
  gFcStarted = true;
  FcPattern* pat = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FILE, FC_INDEX, FC_OUTLINE, FC_FONTFORMAT, FC_LANG,
                                     FC_SPACING, FC_SLANT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  if (!set) return;

  std::map<std::string, Candidate> byPrimary;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    FcBool outline = FcFalse;
    FcChar8* format = nullptr;
    FcChar8* file = nullptr;
    int index = 0, spacing = FC_PROPORTIONAL;
    if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) continue;
    if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch) continue;
    if (std::strcmp(reinterpret_cast<char*>(format), "TrueType") != 0 &&
        std::strcmp(reinterpret_cast<char*>(format), "CFF") != 0)
      continue;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    FcPatternGetInteger(p, FC_SPACING, 0, &spacing);
    FcLangSet* langs = nullptr;
    bool japanese = FcPatternGetLangSet(p, FC_LANG, 0, &langs) == FcResultMatch &&
                    FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
    // fontconfig orders spacing as proportional, dual, mono, charcell. Dual counts as fixed
    // because Japanese fixed-pitch faces have half-width and full-width glyphs.
    bool fixed = spacing >= FC_DUAL;
    // Opening the file is slow next to reading the pattern, so it is done only when fontconfig
    // leaves one of the two questions open.
    if (!japanese || !fixed) TablesSay(reinterpret_cast<char*>(file), index, &japanese, &fixed);
    if (!japanese || !fixed) continue;

    // Names: the Japanese one first, each in code page 932.
    std::vector<std::string> names;
    std::string ja;
    FcChar8* fam = nullptr;
    // Family names and their languages are parallel lists, so both are read with the same k, also
    // after a name that has no Shift-JIS form is skipped.
    for (int k = 0; FcPatternGetString(p, FC_FAMILY, k, &fam) == FcResultMatch; ++k) {
      std::string n = SjisName(reinterpret_cast<char*>(fam));
      if (n.empty()) continue;
      FcChar8* lang = nullptr;
      if (ja.empty() && FcPatternGetString(p, FC_FAMILYLANG, k, &lang) == FcResultMatch &&
          std::strcmp(reinterpret_cast<char*>(lang), "ja") == 0)
        ja = n;
      names.push_back(n);
    }
    if (names.empty()) continue;
    // Without a Japanese name the first convertible one identifies the family. Faces with the same
    // primary name merge in the map.
    const std::string primary = ja.empty() ? names[0] : ja;
    Candidate& c = byPrimary[primary];
    c.primary = primary;
    for (auto& n : names)
      if (std::find(c.names.begin(), c.names.end(), n) == c.names.end()) c.names.push_back(n);
    // Resolving links lets a file reached by two paths count once; the path as given serves when
    // that fails. The index stays in the key because one collection file holds several faces.
    char* real = realpath(reinterpret_cast<char*>(file), nullptr);
    std::pair<std::string, int> key(real ? real : reinterpret_cast<char*>(file), index);
    std::free(real);
    if (std::find(c.files.begin(), c.files.end(), key) == c.files.end()) c.files.push_back(key);
  }
  FcFontSetDestroy(set);

  std::vector<FontFile>& files = FontFiles();
  for (auto& [primary, c] : byPrimary) {  // std::map orders by the primary name's bytes
    FontFamily fam;
    FontAddName(&fam.pub, c.primary.c_str());
    for (auto& n : c.names) FontAddName(&fam.pub, n.c_str());
    std::sort(c.files.begin(), c.files.end());
    for (auto& [path, index] : c.files) {
      int found = -1;
      // Entries from an earlier list are reused with their loaded face and their index, which open
      // fonts may still hold.
      for (size_t k = 0; k < files.size(); ++k)
        if (files[k].path == path && files[k].index == index) found = static_cast<int>(k);
      if (found < 0) {
        FontFile f;
        f.path = path;
        f.index = index;
        files.push_back(f);
        found = static_cast<int>(files.size() - 1);
      }
      fam.files.push_back(found);
    }
    families.push_back(fam);
  }

  for (const Alias& a : kAliases) {
    if (families.empty()) break;
    // The first family stands in when the wanted one is not installed, so the system name still
    // reaches some face. The name is added after the others, which leaves the first name and the
    // order alone, and is dropped if the family already has four.
    FontFamily* target = &families[0];
    for (auto& f : families)
      for (int k = 0; k < f.pub.nameCount; ++k)
        if (std::strcmp(f.pub.names[k], a.family) == 0) target = &f;
    FontAddName(&target->pub, a.sjisName);
  }
}
