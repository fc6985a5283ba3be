// Code-page conversion between Shift-JIS (code page 932), UTF-16 and UTF-8.
// Conversion goes character by character: a byte or unit that has no
// counterpart becomes a replacement ('?' towards Shift-JIS, U+FFFD towards
// Unicode) and the conversion goes on, so bad data never stops a run.
#pragma once
#include <string>
#include <string_view>

std::u16string PLATsjisToUtf16(std::string_view sjis);
std::string PLATutf16ToSjis(std::u16string_view text);
std::string PLATsjisToUtf8(std::string_view sjis);
std::string PLATutf8ToSjis(std::string_view utf8);
std::string PLATutf16ToUtf8(std::u16string_view text);
std::u16string PLATutf8ToUtf16(std::string_view utf8);
