// Inside the font service: the font files, the face list and the font
// units each face is measured in, shared by the listing and the fonts.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "platform/font.h"

// Font units of a face file (or a fake face) that sizes and metrics come from.
struct FontUnits {
  int unitsPerEm = 0;
  int winAscent = 0;
  int winDescent = 0;
  int avgCharWidth = 0;
  int maxAdvance = 0;  // widest advance over the code page's characters
  int weightClass = 400;
  int slanted = 0;
};

// One font file, opened once for the life of the service.
struct FontFile {
  std::string path;
  int index = 0;
  FT_Face face = nullptr;
  int opened = 0;  // 1 loaded, -1 could not be loaded
  FontUnits units;
};

// One family of the list: its public record and its files (or its fake).
struct FontFamily {
  PFontFace pub{};
  std::vector<int> files;  // indexes into FontFiles()
  int fake = -1;           // index of the fake face, -1 for installed files
};

FT_Library FontLibrary();  // nullptr when FreeType cannot start
std::vector<FontFile>& FontFiles();
std::vector<FontFamily>& FontFamilies();
// The fake faces in use, empty for the installed fonts.
const std::vector<PFontFakeFace>& FontFakeFaces();
// Opens a file's face and reads its units; 0 when it cannot be used.
int FontFileLoad(FontFile* f);
// Fills the units of a loaded face from its tables.
void FontReadUnits(FT_Face face, FontUnits* u);
// Builds the installed families (fontconfig) into FontFamilies().
void FontListInstalled();
// Releases fontconfig's own caches once the list is done with.
void FontListRelease();
// Adds a code-page-932 name to a family, unless present or full.
void FontAddName(PFontFace* face, const char* name);
