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
