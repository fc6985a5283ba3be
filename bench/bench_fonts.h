// Shared by the text benchmarks: font set 0 on IPAGothic, size row 0 at
// 24 x 12 and style 0 on them, the font table built.
#pragma once
#include <cstring>

#include "text/font.h"

// False when the face is not installed (the benchmark then skips).
inline bool BenchUseGothic24() {
  std::memset(FontSetConfig, 0, sizeof FontSetConfig);
  FontSetConfig[0].enable = 1;
  std::strcpy(FontSetConfig[0].candidates[0], "IPAGothic");
  FontSizeRow[0] = FontSizeRec{24, 12, {}};
  StyleFontMap[0] = StyleFontRec{0, 0};
  FontBuildTable();
  return FontTable[0][0].doubleFont != 0;
}
