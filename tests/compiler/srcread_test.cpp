// The source reader: line kinds, blanks and comments, token and identifier
// lengths, the name hash and the symbol tables.
#include <gtest/gtest.h>

#include <string>

#include "script/srcread.h"

namespace {

// One call of the reader: the text given, and the three things it must hand back.
struct LineCase {
  const char* text;
  int32_t kind;
  const char* line;  // what the buffer holds
  const char* rest;  // what follows the line
};

TEST(ScrReadLine, ClassifiesLinesAndSkipsBlanksCommentsAndEmptyLines) {
  // Directive names ignore case but need a blank after them: #INCLUDE "a.trh" is an include, while
  // #include"a" is just a directive. Blanks, comments and empty lines before a line are skipped,
  // and so are the empty lines after it, so the rest begins at the next text.
  const LineCase cases[] = {
      {"", LINE_END, "", ""},
      {"  \r\n\r\n", LINE_END, "", ""},
      {"LoadPic 1 \"a\"\r\nNext", LINE_PLAIN, "LoadPic 1 \"a\"", "Next"},
      {"// note\r\n\tJump x\n\n\nB", LINE_PLAIN, "Jump x", "B"},
      {"#INCLUDE \"a.trh\"\n", LINE_INCLUDE, "#INCLUDE \"a.trh\"", ""},
      {"#incdef\tX\n", LINE_INCDEF, "#incdef\tX", ""},
      {"#define A 1\n", LINE_DEFINE, "#define A 1", ""},
      {"#include\"a\"\n", LINE_DIRECTIVE, "#include\"a\"", ""},
      {"#include", LINE_DIRECTIVE, "#include", ""},
      {"#pragma x\n", LINE_DIRECTIVE, "#pragma x", ""},
      {":start\n", LINE_LABEL, ":start", ""},
      {"@@1 = 2\r", LINE_AT, "@@1 = 2", ""},
      {"{1 Hello}\n", LINE_BRACE, "{1 Hello}", ""},
      {"  , x", LINE_PLAIN, ", x", ""},
  };
  for (const LineCase& c : cases) {
    char buf[64];
    // Starts at a value that no row expects, so a call that leaves the kind unset fails.
    int32_t kind = -1;
    const char* rest = ScrReadLine(c.text, buf, sizeof buf, &kind);
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_STREQ(buf, c.line) << c.text;
    EXPECT_STREQ(rest, c.rest) << c.text;
  }
}

TEST(ScrReadLine, OverlongLineStopsAtTheBufferAndNeverSplitsACharacter) {
  // 5 bytes of room: "ab" and one double-byte character fit, the next does not.
  const std::string text = "ab\x82\xa0\x82\xa2z\nnext";
  // Six bytes hold five of text and the terminator. "ab" and the first character take four; the
  // second would need six, so it is left out whole.
  char buf[6];
  int overflow = 0;
  int32_t kind = 0;
  const char* rest = ScrReadLine(text.c_str(), buf, sizeof buf, &kind, &overflow);
  EXPECT_EQ(overflow, 1);
  EXPECT_EQ(std::string(buf), "ab\x82\xa0");
  // Reading stops at the first byte that did not fit, so nothing of the line is lost.
  EXPECT_EQ(std::string(rest), "\x82\xa2z\nnext");
  // The remainder comes back as a line of its own, and the overflow flag is set back to 0 by the
  // call.
  rest = ScrReadLine(rest, buf, sizeof buf, &kind, &overflow);
  EXPECT_EQ(overflow, 0);
  EXPECT_EQ(std::string(buf), "\x82\xa2z");
  EXPECT_STREQ(rest, "next");
}

TEST(ScrSkipBlanks, MaskChoosesWhatIsSkipped) {
  // The comma is not in the mask, so skipping ends there even though a tab follows it.
  EXPECT_STREQ(ScrSkipBlanks(" ,\t x", SKIP_SPACE | SKIP_TAB), ",\t x");
  EXPECT_STREQ(ScrSkipBlanks(" ,\t x", SKIP_SPACE | SKIP_TAB | SKIP_COMMA), "x");
  // Without the comment bit the slashes count as text and stop the skipping.
  EXPECT_STREQ(ScrSkipBlanks(" // c\r\nx", SKIP_SPACE), "// c\r\nx");
  // A comment takes the line breaks after it even without the break bit, and
  // steps over a double-byte character whose trail byte is '/'.
  EXPECT_STREQ(ScrSkipBlanks("// \x83/\r\n\r\nx", SKIP_COMMENT), "x");
  EXPECT_STREQ(ScrSkipBlanks("\r\n  y", SKIP_SPACE), "\r\n  y");
}

// An opening parenthesis directly after a word belongs to the token, so "LoadPic(1)" gives 8. Some
// punctuation is taken as a run: "((1" gives 2. A digit, a blank, a double-byte character or the
// end of the text gives 0.
TEST(ScrTokenLen, TokenRules) {
  const struct {
    const char* text;
    size_t len;
  } cases[] = {
      {"LoadPicAdd 1", 10}, {"LoadPic(1)", 8},   {"_a1 x", 3},      {"\\Shadow(1", 8}, {"\\next", 5},
      {"%Random(3)", 8},    {"%MouseX+1", 7},    {"<=3", 2},        {"((1", 2},        {"@@10", 2},
      {"12", 0},            {" x", 0},           {"\x82\xa0", 0},   {"", 0},           {"-3", 1},
      {"\\$1", 3},          {"}", 1},            {"+-x", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(ScrTokenLen(c.text), c.len) << c.text;
}

TEST(ScrIdentLen, LettersDigitsUnderscoreAndDoubleByteCharacters) {
  EXPECT_EQ(ScrIdentLen("abc_9 x"), 5u);
  EXPECT_EQ(ScrIdentLen("\x83\x65\x83\x58\x83\x67!"), 6u);  // a Japanese label
  EXPECT_EQ(ScrIdentLen("(x"), 0u);
  // A lead byte needs its trail byte to count as a character, so the length stops before it and
  // the reader does not step past the terminator.
  EXPECT_EQ(ScrIdentLen("a\x82"), 1u);  // a lead byte cut off by the end
}

TEST(ScrHash, WrapsAndTakesBytesAsSigned) {
  EXPECT_EQ(ScrHash("", 0), 0u);
  EXPECT_EQ(ScrHash("A", 1), 65u);
  // Each byte is added after multiplying by 137, and the remainder comes last: 65 * 137 + 66 is
  // 8971, which leaves 943.
  EXPECT_EQ(ScrHash("AB", 2), (65u * 137u + 66u) % 4014u);
  // 0x82 counts as -126: (0 * 137 - 126) wraps below zero.
  EXPECT_EQ(ScrHash("\x82", 1), static_cast<uint32_t>(-126) % 4014u);
  uint32_t h = 0;
  const char* s = "averylongname_that_wraps_around";
  // The sum wraps at 32 bits and is reduced once after the loop. Reducing at each step could give
  // another result for names long enough to wrap.
  for (const char* p = s; *p; ++p) h = h * 137u + static_cast<uint32_t>(*p);
  EXPECT_EQ(ScrHash(s, std::char_traits<char>::length(s)), h % 4014u);
}

TEST(ScrSymTable, LatestEntryWinsCaseInsensitiveAndFullTableRefuses) {
  ScrSymTable t{};
  // Room for three entries, so the fourth add below is refused.
  ASSERT_EQ(ScrSymAlloc(&t, 3, 4096), 1);
  EXPECT_EQ(ScrSymAdd(&t, "start", 1), 1);
  EXPECT_EQ(ScrSymAdd(&t, "loop", 2), 1);
  EXPECT_EQ(ScrSymAdd(&t, "start", 3), 1);
  EXPECT_EQ(ScrSymAdd(&t, "other", 4), 0);  // full
  // The search reads one identifier from the front of the text, so what follows the blank does not
  // matter. Of the two entries named start, the later one is found.
  const ScrSym* s = ScrSymFind(&t, "start rest");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->value, 3u);
  // The whole identifier must match: neither a shorter nor a longer name finds start.
  EXPECT_EQ(ScrSymFind(&t, "star"), nullptr);
  EXPECT_EQ(ScrSymFind(&t, "starts"), nullptr);
  ASSERT_NE(ScrSymFindLinear(t.entries, 3, "LOOP"), nullptr);
  EXPECT_EQ(ScrSymFindLinear(t.entries, 3, "LOOP")->value, 2u);
  EXPECT_EQ(ScrSymFree(&t), 1);
  EXPECT_EQ(t.entries, nullptr);
  EXPECT_EQ(t.count, 0);
  // A freed table has no room, so adding to it fails and does not touch the released memory.
  EXPECT_EQ(ScrSymAdd(&t, "x", 1), 0);
  EXPECT_EQ(ScrSymAdd(nullptr, "x", 1), 0);
  EXPECT_EQ(ScrSymAlloc(nullptr, 1, 1), 0);
}

TEST(ScrSymTable, FewBucketsStillCoverTheHashRange) {
  ScrSymTable t{};
  ASSERT_EQ(ScrSymAlloc(&t, 4, 8), 1);
  const char* name = "loop";  // hashes well above 8
  // The test means something only if this holds: loop hashes to 904, so using the hash directly as
  // an index into 8 buckets would run far outside them.
  ASSERT_GT(ScrHash(name, 4), 8u);
  EXPECT_EQ(ScrSymAdd(&t, name, 7), 1);
  ASSERT_NE(ScrSymFind(&t, name), nullptr);
  ScrSymFree(&t);
}

}  // namespace
