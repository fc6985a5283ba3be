// The plan file: its syntax, bad fields, 32-bit numbers, the file lookup and
// texts that end where a reader could run past them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sim/calendar.h"
#include "support/fs_fixtures.h"

namespace {

// The plans read from a plan file of the given text.
struct Loaded {
  // Declared before the calendar, so the folder exists when the constructor writes and loads, and
  // is removed only after CALterm has run.
  FsProgramFolder dir;
  Calendar cal{};
  int result = -1;
  explicit Loaded(const std::string& text, const char* file = "Dat/KV_PlanS.CPD") {
    // planSubFolder is a global that keeps its value after this object is gone, so it is set
    // before each load.
    std::strcpy(planSubFolder, "Dat");
    dir.Write(file, text);
    // The name has no extension, so the lookup tries its own. The last argument is ORed into the
    // rule of each plan read, so expected rules carry CAL_RULE_FROM_FILE too.
    result = CALloadPlans(&cal, "KV_PlanS", CAL_RULE_FROM_FILE);
  }
  ~Loaded() { CALterm(&cal); }
  const CalPlan& operator[](int i) const { return cal.plans[i]; }
};

// Four time fields, three values, the name and an empty text. With the rule and the four date
// fields before them, a plan has fourteen fields.
const char kTail[] = ", 0, 0, 0, 0, 0, 0, 0, \"n\", \"\"\n";  // the fields after the weekday

// The ymdw text holds year, month, day and weekday; kTail brings its own leading comma, so none
// may end ymdw.
std::string Line(const std::string& rule, const std::string& ymdw) { return rule + ", " + ymdw + kTail; }

}  // namespace

TEST(PlanFile, ReadsTheExampleLine) {
  Loaded f("0x800010, 2005, 3, 21, 1, 0, 0, 0, 0, 0, 0, 0, \"\x8F\x74\x95\xAA\", \"\"\n");
  EXPECT_EQ(f.result, 1);
  ASSERT_EQ(f.cal.planCount, 1);
  EXPECT_EQ(f[0].rule, 0x800010u | CAL_RULE_FROM_FILE);
  // Only the low 0x10 of 0x800010 lies under the code mask; the 0x800000 bit stays in the rule
  // word beside it.
  EXPECT_EQ(f[0].rule & CAL_RULE_CODE, 16u);
  EXPECT_EQ(f[0].date.year, 2005);
  EXPECT_EQ(f[0].date.month, 3);
  EXPECT_EQ(f[0].date.day, 21);
  EXPECT_EQ(f[0].date.dayOfWeek, 1);
  EXPECT_STREQ(f[0].name, "\x8F\x74\x95\xAA");
  // An empty text field falls back to the name, so the pointer is set although the line gives no
  // text.
  ASSERT_NE(f[0].text, nullptr);
  EXPECT_STREQ(f[0].text, "\x8F\x74\x95\xAA");  // the name's copy
}

TEST(PlanFile, FieldsAndPlansAcrossLines) {
  // Commas, blanks, line ends and comments all separate fields, and a plan needs no line of its
  // own: the second starts right after the first one's text and uses blanks alone.
  Loaded f(
      "// two plans\n"
      "64, 2005, 1, 2, // a comment between fields\n"
      "  3, 4, 5, 6, 7, -8, 0x10, 010,\r\n"
      "  Bare_name1 \"a text\\nwith\\T\\q\" 48 2006 12 31 7 0 0 0 0 1 2 3 x \"\"");
  ASSERT_EQ(f.cal.planCount, 2);
  EXPECT_EQ(f[0].date.dayOfWeek, 3);
  EXPECT_EQ(f[0].date.hour, 4);
  EXPECT_EQ(f[0].date.milliseconds, 7);
  EXPECT_EQ(f[0].values[0], -8);
  // Numbers follow C prefixes: 0x10 is 16, and 010 is octal, hence 8 in the next value.
  EXPECT_EQ(f[0].values[1], 16);
  EXPECT_EQ(f[0].values[2], 8);
  EXPECT_STREQ(f[0].name, "Bare_name1");
  // The escape \n becomes CR LF, \T works like \t, and an unknown escape such as \q loses only its
  // backslash.
  EXPECT_STREQ(f[0].text, "a text\r\nwith\tq");
  EXPECT_EQ(f[1].rule & CAL_RULE_CODE, 48u);
  EXPECT_EQ(f[1].date.dayOfWeek, 7);
  EXPECT_STREQ(f[1].name, "x");
}

// A bad field drops the whole plan and reading resumes on the line after that field. In the last
// case the plan starts on line one and fails at x on line two, so both lines are lost and only the
// third gives a plan.
TEST(PlanFile, BadFieldsDropTheirPlan) {
  struct Case {
    const char* what;
    std::string text;
    int plans;
  } cases[] = {
      {"comments only", "// nothing\n   \t// more\r\n", 0},
      {"29 February 2005", Line("16", "2005, 2, 29, 0"), 0},
      {"29 February 2004", Line("16", "2004, 2, 29, 0"), 1},
      {"weekday 7", Line("48", "2005, 1, 1, 7"), 1},
      {"weekday 8", Line("48", "2005, 1, 1, 8"), 0},
      {"year 0", Line("0", "0, 1, 1, 0"), 0},
      {"year 10000", Line("0", "10000, 1, 1, 0"), 0},
      {"month 13", Line("0", "2005, 13, 1, 0"), 0},
      {"two commas", "0,, 2005, 1, 1, 0" + std::string(kTail), 0},
      {"a word for a number", Line("zero", "2005, 1, 1, 0"), 0},
      {"13 fields at the end", "0, 2005, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, \"n\"", 0},
      {"bad line, then a good one", Line("0", "2005, 1, 32, 0") + Line("0", "2005, 1, 31, 0"), 1},
      {"a dropped plan takes its earlier lines", "0, 2005, 1, 1,\n0, 0, 0, 0, 0, 0, 0, x, \"\"\n" +
                                                     Line("0", "2005, 1, 1, 0"), 1},
  };
  for (const Case& c : cases) {
    Loaded f(c.text);
    // A file that was found gives 1 even when no plan in it survives, so only planCount shows a
    // dropped plan.
    EXPECT_EQ(f.result, 1) << c.what;
    EXPECT_EQ(f.cal.planCount, c.plans) << c.what;
  }
}

// Where long has 64 bits, a plain conversion would cut 0x100800000 to 0x800000. Here values too
// large for 32 bits saturate to 0xFFFFFFFF, while negative ones wrap: 4294967296 - 3000000000 =
// 1294967296.
TEST(PlanFile, RuleWordsHave32BitLongSemantics) {
  struct Case {
    const char* rule;
    uint32_t value;
  } cases[] = {
      {"4294967295", 0xFFFFFFFFu}, {"0xFFFFFFFF", 0xFFFFFFFFu}, {"0x80800000", 0x80800000u},
      {"0x100800000", 0xFFFFFFFFu}, {"-1", 0xFFFFFFFFu},       {"2147483647", 0x7FFFFFFFu},
      {"-2147483648", 0x80000000u}, {"-3000000000", 1294967296u},
  };
  for (const Case& c : cases) {
    Loaded f(Line(c.rule, "2005, 1, 1, 0"));
    ASSERT_EQ(f.cal.planCount, 1) << c.rule;
    EXPECT_EQ(f[0].rule, c.value | CAL_RULE_FROM_FILE) << c.rule;
  }
}

// A name keeps at most 31 bytes and a zero. Sixteen double-byte characters take 32 bytes, and byte
// 31 would be half of the last one, so fifteen characters, 30 bytes, remain.
TEST(PlanFile, NamesAreCutWholeCharacters) {
  const std::string forty(40, 'a');
  std::string sixteen;
  for (int i = 0; i < 16; ++i) sixteen += "\x93\xFA";
  struct Case {
    const char* what;
    std::string name;
    std::string expect;
  } cases[] = {
      {"40 single-byte", "\"" + forty + "\"", std::string(31, 'a')},
      {"16 double-byte", "\"" + sixteen + "\"", sixteen.substr(0, 30)},
      {"bare comma", ",", ","},
      {"trail bytes backslash and quote", "\"\x95\x5C\x83\x22\"", "\x95\x5C\x83\x22"},
      {"bare double-byte start", "\x93\xFA" "abc", "\x93\xFA" "abc"},
  };
  for (const Case& c : cases) {
    // One comma after a number is its separator, so in the bare comma case the next comma is
    // itself the name. A lead byte is read together with its follower, so 0x5C and 0x22 as second
    // bytes neither escape nor close the text.
    Loaded f("0, 2005, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, " + c.name + " \"\"\n");
    ASSERT_EQ(f.cal.planCount, 1) << c.what;
    EXPECT_EQ(std::string(f[0].name), c.expect) << c.what;
  }
}

TEST(PlanFile, TokenFunctionsAgree) {
  struct Case {
    const char* text;
    // Room for the value with its closing zero: 1 for an empty token, 6 + 1 for word_9.
    uint32_t length;
    const char* value;
    // Three bytes fit beside the zero. Neither a CR LF pair nor a double-byte character is split,
    // so the second row keeps just "ab".
    const char* cut4;  // TOKcopyN with size 4
  } cases[] = {
      {"\"\"", 1, "", ""},
      {"\"ab\\nc\"", 7, "ab\r\nc", "ab"},
      {"\"\x93\xFA\x93\xFA\"", 5, "\x93\xFA\x93\xFA", "\x93\xFA"},
      {"word_9,", 7, "word_9", "wor"},
      {"\x93\xFA" "x", 4, "\x93\xFA" "x", "\x93\xFA" "x"},
      {"\"a\\tb\" next", 4, "a\tb", "a\tb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TOKlength(c.text), c.length) << c.text;
    // The filler makes a missing closing zero show up in the comparison.
    std::vector<char> dst(TOKlength(c.text), '#');
    const char* after = TOKcopy(dst.data(), c.text);
    EXPECT_STREQ(dst.data(), c.value) << c.text;
    EXPECT_EQ(after, TOKskip(c.text)) << c.text;
    char cut[4];
    // Even a cut copy returns the position after the whole token, so a caller goes on at the next
    // field.
    EXPECT_EQ(TOKcopyN(cut, sizeof cut, c.text), after) << c.text;
    EXPECT_STREQ(cut, c.cut4) << c.text;
  }
  // One byte fits beside the zero, but the character needs two, so the result is empty.
  char one[2];
  TOKcopyN(one, sizeof one, "\x93\xFA");  // no half character
  EXPECT_STREQ(one, "");
}

TEST(PlanFile, TextsEndingMidTokenStayInside) {
  // Exact-size heap copies, so the sanitizer sees any read past the end.
  const char* texts[] = {"\"abc\x93", "\"abc\\", "\x93", "\"\\", "0, 2005, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, \"n\x93",
                         "0, 2005, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, n, \"te\\", "0, 20\x93", "0,, 2005 \x93"};
  for (const char* t : texts) {
    const size_t n = std::strlen(t) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    std::memcpy(copy, t, n);
    // Points at the closing zero: a function may stop there but not step past it, even after a
    // lead byte or backslash with nothing behind it.
    const char* end = copy + n - 1;
    EXPECT_LE(TOKskip(copy), end);
    std::vector<char> dst(TOKlength(copy));
    EXPECT_LE(TOKcopy(dst.data(), copy), end);
    EXPECT_LT(std::strlen(dst.data()), dst.size());
    std::free(copy);
    Loaded f(t);
    EXPECT_EQ(f.result, 1);
  }
  // The end of the text closes an open quote, and a backslash with nothing after it is kept, so
  // this plan counts as complete.
  Loaded last("0, 2005, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, n, \"te\\");
  ASSERT_EQ(last.cal.planCount, 1);
  EXPECT_STREQ(last[0].text, "te\\");
}

TEST(PlanFile, FileLookup) {
  {
    FsProgramFolder dir;
    std::strcpy(planSubFolder, "Dat");
    dir.Write("Dat/KV_PlanS.CPD", Line("1", "2005, 1, 1, 0"));
    dir.Write("Dat/KV_PlanS.FBX", FbxImage(FsBytes(Line("2", "2005, 1, 1, 0")), "CPD"));
    Calendar cal{};
    EXPECT_EQ(CALloadPlans(&cal, "KV_PlanS", 0), 1);
    ASSERT_EQ(cal.planCount, 1);
    EXPECT_EQ(cal.plans[0].rule, 2u);  // FBX before CPD, no flags asked
    // A name with its own extension is tried as it stands first.
    dir.Write("Dat/Other.TXT", Line("3", "2005, 1, 1, 0"));
    EXPECT_EQ(CALloadPlans(&cal, "Other.TXT", 0), 1);
    // A second load appends to the plans already there instead of replacing them.
    ASSERT_EQ(cal.planCount, 2);
    EXPECT_EQ(cal.plans[1].rule, 3u);
    EXPECT_EQ(CALloadPlans(&cal, "Other.DAT", 0), 0);  // then .FBX and .CPD, which do not exist
    EXPECT_EQ(cal.planCount, 2);
    CALterm(&cal);
  }
  {
    FsProgramFolder dir;
    std::strcpy(planSubFolder, "Dat");
    Calendar cal{};
    const CalPlan kept{};
    // A null index pointer is accepted when the caller does not need the position.
    CALaddPlan(nullptr, &cal, &kept);
    EXPECT_EQ(CALloadPlans(&cal, "KV_PlanS", CAL_RULE_FROM_FILE), 0);
    EXPECT_EQ(cal.planCount, 1);  // the list stays as it was
    CALterm(&cal);
    EXPECT_EQ(cal.planCount, 0);
    EXPECT_EQ(cal.plans, nullptr);
  }
}

TEST(PlanFile, AddPlanReportsItsIndexAndCopiesTheName) {
  Calendar cal{};
  CalPlan p{};
  std::strcpy(p.name, "abc");
  int32_t index = -1;
  EXPECT_EQ(CALaddPlan(&index, &cal, &p), 1);
  EXPECT_EQ(index, 0);
  // Emptying the caller's name after the first add shows that the list holds its own copy, and
  // gives the second plan no name to use as its text.
  p.name[0] = 0;
  EXPECT_EQ(CALaddPlan(&index, &cal, &p), 1);
  EXPECT_EQ(index, 1);
  EXPECT_STREQ(cal.plans[0].text, "abc");
  // The text is separate storage; a pointer into the plan's own name field would go stale if the
  // array moved.
  EXPECT_NE(cal.plans[0].text, cal.plans[0].name);
  // With both name and text empty there is nothing to copy, so the text stays null.
  EXPECT_EQ(cal.plans[1].text, nullptr);
  EXPECT_EQ(CALclearPlans(&cal), 1);
  EXPECT_EQ(cal.planCount, 0);
}
