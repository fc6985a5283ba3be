// Character widths, wrapped positions, the filter, escaping and the
// formatter, in Shift-JIS and in UTF-16.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "shell/probe.h"
#include "text/txtchar.h"

namespace {

// UTF-16 text as the functions hold it: units in a byte buffer.
std::string Wide(const std::u16string& s) {
  std::string b(s.size() * 2 + 2, '\0');
  std::memcpy(b.data(), s.data(), s.size() * 2);
  return b;
}

struct WideMode {
  explicit WideMode(int on) { ImeWideMode = on; }
  ~WideMode() { ImeWideMode = 0; }
};

const std::string kTwelve = [] {
  std::string s;
  for (int i = 0; i < 12; ++i) s += "\x82\xA0";  // "あ" twelve times
  return s;
}();

}  // namespace

TEST(TextChars, WidthsOfCharactersInBothEncodings) {
  struct Case {
    int wide;
    std::string text;
    int bytes, cells;
  } cases[] = {
      {0, "", 0, 0},
      {0, "a", 1, 1},
      {0, "\xB1", 1, 1},
      {0, "\x82\xA0", 2, 2},
      {0, "\x82", 1, 1},  // a lead byte before the terminator is one unit
      {1, Wide(u""), 0, 0},
      {1, Wide(u"\U0001F600"), 4, 2},
      {1, Wide(u"\uFF76"), 2, 1},
      {1, Wide(u"\u3042"), 2, 2},
      {1, Wide(u"\u00E9"), 2, 1},
      {1, Wide(std::u16string(1, char16_t(0xD800))), 2, 2},  // a lone high surrogate at the end
  };
  for (const Case& c : cases) {
    WideMode mode(c.wide);
    int b = -1, k = -1;
    EXPECT_EQ(TXTcharAt(&b, &k, c.text.c_str(), 0), c.bytes);
    EXPECT_EQ(b, c.bytes);
    EXPECT_EQ(k, c.cells);
  }
}

TEST(TextChars, CharacterBeforeAPosition) {
  int b, k;
  // "a" "あ" "\x83\x5C" (a trail byte that looks like "\"): walked from the start.
  const char* s = "a\x82\xA0\x83\x5C";
  EXPECT_EQ(TXTcharBefore(&b, &k, s, 5), 3);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(TXTcharBefore(&b, &k, s, 1), 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(TXTcharBefore(&b, &k, s, 0), 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(k, 0);
  // A lone final lead byte: the walk stops at the terminator.
  auto lone = std::make_unique<char[]>(3);
  std::memcpy(lone.get(), "a\x82", 3);
  EXPECT_EQ(TXTcharBefore(&b, &k, lone.get(), 2), 1);
  EXPECT_EQ(b, 1);

  WideMode mode(1);
  const std::string w = Wide(u"a\U0001F600\u3042");
  EXPECT_EQ(TXTcharBefore(&b, &k, w.c_str(), 6), 2);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(TXTcharBefore(&b, &k, w.c_str(), 2), 0);
  EXPECT_EQ(k, 1);
}

TEST(TextChars, PositionsAndColumnsOfWrappedText) {
  struct Case {
    std::string text;
    int stop;
    int column, line, atEnd;
  } cases[] = {
      {kTwelve, 10, 0, 1, 0},               // the sixth character no longer fits line 0
      {kTwelve, 8, 8, 0, 0},
      {kTwelve.substr(0, 10), 10, 0, 1, 1},  // just after a full line, at the end
      {"abc", 99, 3, 0, 1},
  };
  for (const Case& c : cases) {
    int col = -1, line = -1, end = -1;
    TXTposToColLine(&col, &line, &end, 1000, 10, c.text.c_str(), c.stop);
    EXPECT_EQ(col, c.column) << c.stop;
    EXPECT_EQ(line, c.line) << c.stop;
    EXPECT_EQ(end, c.atEnd) << c.stop;
  }
  int col, line, end;
  // Beyond the wrap limit nothing wraps.
  TXTposToColLine(&col, &line, &end, 4, 10, kTwelve.c_str(), 14);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(col, 14);

  int pos = -1;
  TXTcolLineToPos(&pos, &end, 1000, 10, kTwelve.c_str(), 0, 1);
  EXPECT_EQ(pos, 10);
  EXPECT_EQ(end, 0);
  TXTcolLineToPos(&pos, &end, 1000, 10, kTwelve.c_str(), 3, 1);
  EXPECT_EQ(pos, 14);  // the first character at or after column 3
  TXTcolLineToPos(&pos, &end, 1000, 10, kTwelve.c_str(), 0, 5);
  EXPECT_EQ(pos, 24);
  EXPECT_EQ(end, 1);

  WideMode mode(1);
  const std::string w = Wide(u"\uFF76\uFF76\u3042\u3042");  // cells 1, 1, 2, 2
  TXTposToColLine(&col, &line, &end, 1000, 3, w.c_str(), 4);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(line, 1);
  TXTcolLineToPos(&pos, &end, 1000, 3, w.c_str(), 0, 2);
  EXPECT_EQ(pos, 6);
}

TEST(TextChars, FilterKeepsPrintableCharacters) {
  char out[64];
  EXPECT_EQ(TXTfilter(out, sizeof out, "a\tb\xB1\x82\xA0\x80%_"), 7);
  EXPECT_STREQ(out, "ab\xB1\x82\xA0%_");
  // In place, and a lone lead byte at the end is dropped.
  char inplace[] = "\x01x\x7Fy\x82";
  EXPECT_EQ(TXTfilter(inplace, sizeof inplace, inplace), 2);
  EXPECT_STREQ(inplace, "xy");
  // The destination's capacity: never half a character.
  char small[4];
  EXPECT_EQ(TXTfilter(small, sizeof small, "a\x82\xA0\x82\xA0"), 3);
  EXPECT_STREQ(small, "a\x82\xA0");
  EXPECT_EQ(TXTfilter(small, 3, "a\x82\xA0"), 1);

  WideMode mode(1);
  const std::string w = Wide(u"a\u00E9\u3042\t\uFF76\U0001F600");
  char wout[64];
  EXPECT_EQ(TXTfilter(wout, sizeof wout, w.c_str()), 10);
  EXPECT_EQ(std::string(wout, 12), Wide(u"a\u3042\uFF76\U0001F600"));
}

TEST(TextChars, EscapingHashAndBackslash) {
  char out[64];
  EXPECT_EQ(TXTescapeText(out, sizeof out, "a#\\"), 5);
  EXPECT_STREQ(out, "a\\#\\\\");
  // A trail byte 0x5C is part of its character, not a sign.
  EXPECT_EQ(TXTescape(out, sizeof out, "\x83\x5C#"), 4);
  EXPECT_STREQ(out, "\x83\x5C\\#");
  // Room for the escape but not its character: neither is written.
  EXPECT_EQ(TXTescape(out, 3, "a#"), 1);
  EXPECT_STREQ(out, "a");

  WideMode mode(1);
  const std::string w = Wide(u"a#\\\u3042");
  EXPECT_EQ(TXTescapeText(out, sizeof out, w.c_str()), 12);
  EXPECT_EQ(std::string(out, 14), Wide(u"a\\#\\\\\u3042"));
  // The Shift-JIS form escapes bytes whatever the flag: 0x8790 and a byte
  // outside the code page survive as they are.
  EXPECT_EQ(TXTescape(out, sizeof out, "\x87\x90\xFD#"), 5);
  EXPECT_STREQ(out, "\x87\x90\xFD\\#");
}

TEST(TextChars, FormatterConversions) {
  struct Case {
    const char* format;
    TxtArg arg;
    const char* out;
  } cases[] = {
      {"%d", {-42, nullptr}, "-42"},
      {"%5d|", {42, nullptr}, "   42|"},
      {"%-5d|", {42, nullptr}, "42   |"},
      {"%05d", {-42, nullptr}, "-0042"},
      {"%.4d", {7, nullptr}, "0007"},
      {"%u", {-1, nullptr}, "4294967295"},
      {"%x %X", {255, nullptr}, "ff 0"},
      {"%#x", {255, nullptr}, "0xff"},
      {"%#X", {0, nullptr}, "0"},
      {"%ld%%", {3, nullptr}, "3%"},
      {"%c", {'Z', nullptr}, "Z"},
      {"[%s]", {0, "\x82\xA0" "b"}, "[\x82\xA0" "b]"},
      {"[%.1s]", {0, "\x82\xA0" "b"}, "[]"},  // never half a character
      {"[%4s]", {0, "ab"}, "[  ab]"},
      {"%s", {0, nullptr}, "(null)"},
      {"%q", {1, nullptr}, "q"},
      {"end%", {1, nullptr}, "end"},
  };
  for (const Case& c : cases) {
    char out[64];
    EXPECT_EQ(TXTformat(out, sizeof out, c.format, &c.arg, 1), int(std::strlen(c.out))) << c.format;
    EXPECT_STREQ(out, c.out) << c.format;
  }
  // Missing arguments read as 0 and "", the output is bounded.
  char out[8];
  EXPECT_EQ(TXTformat(out, sizeof out, "%d%s%99999d", nullptr, 0), 7);
  EXPECT_STREQ(out, "0      ");
  EXPECT_EQ(TXTformat(out, 4, "ab\x82\xA0", nullptr, 0), 2);
}

TEST(TextChars, WideFormatGoesThroughTheCodePage) {
  char16_t out[300];
  const TxtArg args[] = {{12, nullptr}, {0, "\x96\xbc"}};  // "名"
  EXPECT_EQ(TXTsprintfW(out, 300, u"\u7B2C%d\u8A71 %s", args, 2), 6);
  EXPECT_EQ(std::u16string(out), u"\u7B2C12\u8A71 \u540D");
  // 255 bytes at most: 200 full-width characters make 127 of them.
  std::u16string longer(200, u'\u3042');
  EXPECT_EQ(TXTsprintfW(out, 300, longer.c_str(), nullptr, 0), 127);
  EXPECT_EQ(TXTsprintfW(out, 4, u"abcdef", nullptr, 0), 3);
  EXPECT_EQ(std::u16string(out), u"abc");
}
