// Code-page conversion between Shift-JIS (code page 932), UTF-16 and UTF-8.
// Conversion goes character by character: a byte or unit that has no
// counterpart becomes a replacement ('?' towards Shift-JIS, U+FFFD towards
// Unicode) and the conversion goes on, so bad data never stops a run.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

std::u16string PLATsjisToUtf16(std::string_view sjis);
std::string PLATutf16ToSjis(std::u16string_view text);
std::string PLATsjisToUtf8(std::string_view sjis);
std::string PLATutf8ToSjis(std::string_view utf8);
std::string PLATutf16ToUtf8(std::u16string_view text);
std::u16string PLATutf8ToUtf16(std::string_view utf8);

// One Shift-JIS unit (a single byte, or a lead byte with its trail) at s,
// of which len bytes are readable: its code point, or -1 when code page 932
// has none (0x80, 0xA0, 0xFD-0xFF, an unassigned pair, a bad or missing
// trail). *bytes receives the unit's length: 2 for a lead byte followed by a
// trail byte, else 1; 0 when len is 0.
int PLATsjisUnitToCodepoint(const char* s, size_t len, int* bytes);
// One UTF-16 character (a unit or a surrogate pair) in code page 932:
// writes its one or two bytes into out and returns their count, -1 when the
// code page has no such character.
int PLATutf16CharToSjis(const char16_t* units, size_t len, char out[2]);
