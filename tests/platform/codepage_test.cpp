#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"

TEST(CodePage, ShiftJisToUnicodeTable) {
  struct Case {
    std::string sjis;
    std::u16string utf16;
  } cases[] = {
      {"abc\\~", u"abc\\~"},
      {"\x82\xA0\x83\x41", u"\u3042\u30A2"},  // hiragana a, katakana a
      {"\x8A\xBF\x8E\x9A", u"\u6F22\u5B57"},  // kanji
      {"\xB1\xDF", u"\uFF71\uFF9F"},          // half-width kana
      {"\x83\x5C", u"\u30BD"},                // trail byte 0x5C
      {"a\x82", u"a\uFFFD"},                  // lone lead byte at the end
      {"\x82\x20z", u"\uFFFD z"},             // lead byte without a trail
      {"\xA0x\xFD", u"\uFFFDx\uFFFD"},        // bytes without a character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PLATsjisToUtf16(c.sjis), c.utf16);
    EXPECT_EQ(PLATsjisToUtf8(c.sjis), PLATutf16ToUtf8(c.utf16));
  }
}

TEST(CodePage, UnicodeToShiftJisReplacesWhatItCannotHold) {
  EXPECT_EQ(PLATutf16ToSjis(u"\u3042\u6F22\uFF71\\x"), "\x82\xA0\x8A\xBF\xB1\\x");
  EXPECT_EQ(PLATutf16ToSjis(u"a\u00E9b"), "a?b");             // no Shift-JIS form
  EXPECT_EQ(PLATutf16ToSjis(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a?b");  // lone surrogate
  EXPECT_EQ(PLATutf16ToSjis(u"\U0001F600"), "?");             // pair without a form
  EXPECT_EQ(PLATutf8ToSjis("\xE3\x81\x82z"), "\x82\xA0z");
}

TEST(CodePage, Utf8AndUtf16RoundTripAndBadUtf8) {
  std::u16string text = u"A\u00E9\u3042\U0001F600";
  EXPECT_EQ(PLATutf8ToUtf16(PLATutf16ToUtf8(text)), text);
  EXPECT_EQ(PLATutf16ToUtf8(text), "A\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
  EXPECT_EQ(PLATutf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(PLATutf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong form
  EXPECT_EQ(PLATutf8ToUtf16("\xE3\x81"), u"\uFFFD\uFFFD");  // cut short
}

TEST(CodePage, OneShiftJisUnitToACodePoint) {
  struct Case {
    std::string bytes;
    int codepoint;
    int length;
  } cases[] = {
      {"\x5C", 0x5C, 1},          // the code page's own backslash; drawing shows a yen sign
      {"\xA1", 0xFF61, 1},        // half-width kana
      {"\x81\x5F", 0xFF3C, 2},    // full-width backslash
      {"\x87\x40", 0x2460, 2},    // NEC special row
      {"\xF0\x40", 0xE000, 2},    // user-defined area
      {"\x80", -1, 1},            // bytes outside the code page
      {"\xA0", -1, 1},
      {"\xFD", -1, 1},
      {"\xFF", -1, 1},
      {"\x85\x40", -1, 2},        // unassigned pair
      {"\x81\x7F", -1, 1},        // bad trail: the lead alone
      {"\x81\x30", -1, 1},
      {std::string("\x81", 1), -1, 1},  // lead at the end of the text
  };
  for (const Case& c : cases) {
    int n = -5;
    EXPECT_EQ(PLATsjisUnitToCodepoint(c.bytes.data(), c.bytes.size(), &n), c.codepoint) << std::hex
                                                                                      << int(uint8_t(c.bytes[0]));
    EXPECT_EQ(n, c.length);
  }
  int n = -5;
  EXPECT_EQ(PLATsjisUnitToCodepoint("", 0, &n), -1);
  EXPECT_EQ(n, 0);
}

TEST(CodePage, OneUtf16CharacterToShiftJis) {
  char out[2] = {};
  EXPECT_EQ(PLATutf16CharToSjis(u"\u30B4", 1, out), 2);
  EXPECT_EQ(std::string(out, 2), "\x83\x53");
  EXPECT_EQ(PLATutf16CharToSjis(u"A", 1, out), 1);
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(PLATutf16CharToSjis(u"\uFF71", 1, out), 1);
  EXPECT_EQ(uint8_t(out[0]), 0xB1);
  EXPECT_EQ(PLATutf16CharToSjis(u"\u00E9", 1, out), -1);
  EXPECT_EQ(PLATutf16CharToSjis(u"\U0001F600", 2, out), -1);
  EXPECT_EQ(PLATutf16CharToSjis(u"", 0, out), -1);
}
