// The font table: 16 font sets x 32 size indexes, each entry a font at the
// size row's size and one at twice that size, built ahead of time from the
// sets' name fragments, the size rows and the installed faces. Message
// styles map to (set, size) pairs through StyleFontMap.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"

struct VMargs;

constexpr int FONT_SETS = 16;
constexpr int FONT_SIZES = 32;
constexpr int FONT_STYLES = 64;
constexpr int FONT_NAMES = 16;       // candidate, excluded and fallback entries of a set
constexpr int FONT_FRAG_BYTES = 128;  // a fragment and its terminator

struct FontSetRec {
  int32_t enable;     // 0 disables the set
  uint32_t attribute; // bits 0-7 orientation code (1 = 90, 2 = 180, 3 = 270 degrees), bit 24 italic
  char candidates[FONT_NAMES][FONT_FRAG_BYTES];
  char excluded[FONT_NAMES][FONT_FRAG_BYTES];
  int32_t fallback[FONT_NAMES];  // set numbers; 0 ends the list
};

struct FontSizeRec {
  int32_t height;
  int32_t width;
  int32_t weights[FONT_NAMES];  // by the matched candidate's position
};

struct StyleFontRec {
  int32_t set;
  int32_t size;  // {-1, -1}: no font
};

// The request for one entry's fonts.
struct FontSpec {
  int32_t height, width, escapement, orientation, weight;
  uint8_t italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily;
  char faceName[PFONT_NAME_BYTES];
  int32_t face;  // index into FontFaceList
  int32_t keptWidth, keptHeight;  // the row's size, kept while the fitting changes the request
};

struct FontEntry {
  int32_t normalFont;  // platform font handle, 0 none
  int32_t doubleFont;
  int32_t FontFaceIndex;    // face used, -1 none
  int32_t FontFallbackPos;  // position in the fallback list the face came from, -1 own candidates
};

extern std::vector<PFontFace> FontFaceList;
extern FontSetRec FontSetConfig[FONT_SETS];
extern FontSizeRec FontSizeRow[FONT_SIZES];
extern StyleFontRec StyleFontMap[FONT_STYLES];
extern FontEntry FontTable[FONT_SETS][FONT_SIZES];

// Lists the usable installed faces into FontFaceList (the previous list is
// dropped); returns the count.
int FontEnum();
// 1 when the fragment occurs in the name as plain bytes; empty names and
// fragments match nothing.
int FontHasSubstr(const char* name, const char* fragment);
// The face for (set, size index) with the request filled, or -1.
int FontPick(int set, int size, FontSpec* desc);
// Rebuilds the whole table from the configuration.
void FontBuildTable();
// Makes entry (set, size)'s two fonts from the request, fitting their widths.
void FontCreate(int set, int size, FontSpec* desc);
// Deletes every font of the table and frees FontFaceList.
void FontFreeAll();
// The font service's shutdown with the script system: the table's fonts,
// then the service itself.
void FontShutdown();
// Clears the configuration (FontCtrl 0x100); the fonts already built stay.
void FontClearConfig();

// The font of a style: its entry's normal or double font, 0 when none.
int FontOfStyle(int style, int doubleSize);
// The size row (height, width) of the font a style draws with: 1 when the
// style's entry holds a font made within its row's size, else 0 and nothing
// written.
int FontSizeOfStyle(int style, int32_t* height, int32_t* width);
// The font for styles without one: the first listed face at 16 x 8
// (32 x 16 doubled), made with the table; 0 when no face is listed.
int FontDefault(int doubleSize);

// The set whose face font set `set` uses at the first of its sizes that has
// a face: the set itself for its own candidates, else the fallback set it
// came from; 0xFF when no size has a face (or the set is out of range).
int32_t FontSetSupplier(int set);

// The table as text, UTF-8: "face I NAME", "font S Z I K H MW DH DMW" for
// every entry holding a font, "style N S Z", one a line.
std::string FontReport();

void cmdFontCtrl(VMargs* a);
