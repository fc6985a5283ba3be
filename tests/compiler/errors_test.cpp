// Compile errors: each names its line and says what is wrong, and the
// compiler goes on with the next line.
#include <gtest/gtest.h>

#include <string>

#include "compiler/listing.h"
#include "script/compile_core.h"

namespace {

// Builds a RegSet line with n operands, counted up from 0: Many(3) gives "RegSet 0 1 2". The
// operand limit is tested with 127 and 128 of them.
std::string Many(int n) {
  std::string s = "RegSet";
  for (int i = 0; i < n; ++i) {
    s += ' ';
    s.append(std::to_string(i));
  }
  return s;
}

TEST(ScrCompileErrors, EachErrorHasItsLineAndMessage) {
  const struct {
    // Held as a std::string and not a C string because one source has a zero byte inside; its
    // explicit length of 14 keeps the bytes after the zero.
    std::string source;
    int line;
    // Matched as a substring, so a row may give just the telling part of the message.
    const char* message;
  } cases[] = {
      {"Wait 1\nFooBar 1\n", 2, "Script Compile Error:Undefined command. [FooBar 1]"},
      {"Wait 1 + FooBar", 1, "Script Compile Error:Undefined command or macro."},
      {"\n\n1 Wait", 3, "Script Compile Error:Invalid char."},
      {"Wait :x", 1, "Script Compile Error:Invalid char."},
      {"Wait 1 2", 1, "Script Compile Error:Invalid right param num. (Wait takes 1, given 2)"},
      {"LoadPic 1", 1, "Script Compile Error:Invalid right param num. (LoadPic takes 2 to 4, given 1)"},
      {"Wait %Random(1 2)", 1, "Invalid right param num. (%Random( takes 1, given 2)"},
      {"Wait\n", 1, "(Wait takes 1, given 0)"},
      {"Wait 1\r\nIf2 1\r\nWait 1\r\n", 2, "If2 without EndIf"},
      {"Switch 1\n", 1, "Switch without EndSwitch"},
      {"EndIf", 1, "EndIf without an open If2"},
      {"If2 1\nEndSwitch\nEndIf", 2, "EndSwitch without an open Switch"},
      {"If2 1\nElse\nElse\nEndIf", 3, "A second Else in one If2 block"},
      {"Case 1", 1, "Case without an open Switch"},
      {"Break", 1, "Break outside a block"},
      {"Wait (1 + 2", 1, "Missing ')' to close '('"},
      {"Wait %Random(3", 1, "Missing ')' to close '%Random('"},
      {"@@0 = 1)", 1, "Unbalanced ')': nothing is open"},
      {"Jump \"nowhere\"\n:start\n", 1, "Label nowhere not found."},
      {":start\nWait 1\nIf 1 \"Start\"\n", 3, "Label Start not found."},
      {"Loop 3 \"again\"", 1, "Label again not found."},
      {Many(128), 1, "Too many operands: RegSet is given 128, at most 127 fit one command"},
      {std::string(":").append(256, 'a').append("\n"), 1, "Label too long: 256 bytes, at most 255"},
      {":\n", 1, "A label needs a name after ':'"},
      {"Wait 1\n{1 Hello\n", 2, "Message text not closed: '}' is missing"},
      {"Wait 99999999999", 1, "Number too large: it does not fit 32 bits"},
      {"@@64 = 1", 1, "Variable @@64 is outside 0 to 63"},
      {"@5000 = 1", 1, "Variable @5000 is outside 0 to 4999"},
      {std::string("Wait 1\n").append(9000, 'x').append("\nWait 2"), 2, "Line too long: more than 8191 bytes"},
      {std::string("Wait 1\nWa\0it 2", 14), 2, "The source holds a zero byte"},
  };
  for (const auto& c : cases) {
    ScrCompileListing(c.source);
    // Has to be an ASSERT: with no diagnostics, front() on the next line would read from an empty
    // list.
    ASSERT_GE(ScrCompileErrors(), 1) << c.source;
    // Later diagnostics of the same source are not looked at; a row fixes just the first one.
    const ScrDiag& d = ScrCompileDiags().front();
    EXPECT_EQ(d.line, c.line) << c.source;
    EXPECT_EQ(d.error, 1) << c.source;
    // The source is cut to 60 bytes here so that the row with 9000 letters does not flood the
    // failure output.
    EXPECT_NE(d.text.find(c.message), std::string::npos) << c.source.substr(0, 60) << "\n" << ScrDiagText();
  }
}

TEST(ScrCompileErrors, OneErrorDoesNotHideTheNextOrTheGoodLines) {
  const std::string listing = ScrCompileListing("Foo\nWait 1\nWait 1 2 3\nBar 2\nWait 2\n");
  // Comparing the whole text also fixes the order and the number of the diagnostics, which a
  // substring search would not.
  EXPECT_EQ(ScrDiagText(),
            "1: Script Compile Error:Undefined command. [Foo]\n"
            "3: Script Compile Error:Invalid right param num. (Wait takes 1, given 3)\n"
            "4: Script Compile Error:Undefined command. [Bar 2]\n");
  EXPECT_EQ(listing, "INT:1 Wait/1 ;/0 INT:2 Wait/1 ;/0");
}

// The brace lacks its one operand, yet its text up to '}' is still consumed, so Hello raises no
// second error and the next line compiles normally.
TEST(ScrCompileErrors, AMessageWithoutItsWindowDoesNotSwallowWhatFollows) {
  const std::string listing = ScrCompileListing("{ Hello}\nWait 1\n");
  EXPECT_EQ(ScrDiagText(), "1: Script Compile Error:Invalid right param num. ({ takes 1, given 0)\n");
  EXPECT_EQ(listing, "INT:1 Wait/1 ;/0");
}

TEST(ScrCompileErrors, ExactlyTheLimitIsAccepted) {
  ScrCompileListing(Many(127));
  EXPECT_EQ(ScrCompileErrors(), 0) << ScrDiagText();
  // Operands come before their command, so 127 of them fill cells 0 to 126 and the command itself
  // is cell 127.
  EXPECT_EQ(ScrCompiled().code[127].argCount, 127);
  ScrCompileListing(std::string(":").append(255, 'a'));
  EXPECT_EQ(ScrCompileErrors(), 0);
}

}  // namespace
