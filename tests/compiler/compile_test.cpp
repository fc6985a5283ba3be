// The statement compiler: the cells, labels and block entries it writes for
// statements, expressions, blocks and message text.
#include <gtest/gtest.h>

#include <string>

#include "compiler/listing.h"
#include "script/cmdtable.h"
#include "script/compile_core.h"
#include "script/vm.h"

namespace {

struct ListingCase {
  const char* source;
  const char* listing;
};

void ExpectListings(const ListingCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(ScrCompileListing(cases[i].source), cases[i].listing) << cases[i].source;
    EXPECT_EQ(ScrCompileErrors(), 0) << cases[i].source << "\n" << ScrDiagText();
  }
}

TEST(ScrCompile, StatementsBecomePostfixCells) {
  const ListingCase cases[] = {
      // Juxtaposed operands are separate arguments.
      {"LoadPic 1 \"a\"", "INT:1 STR:a LoadPic/2 ;/0"},
      {"LoadPic 1, \"a\"\nLoadPic 2 \"b\"", "INT:1 STR:a LoadPic/2 ;/0 INT:2 STR:b LoadPic/2 ;/0"},
      {"@@10 = 1 + 2", "LVAR:10 INT:3 =/1 ;/0"},
      {"@@10[2] = 5", "LVAR:12 INT:5 =/1 ;/0"},
      {"@5 = @@1 + 2", "GVAR:5 LVAR:1 INT:2 +/1 =/1 ;/0"},
      {"@1 = @2 = 3", "GVAR:1 GVAR:2 INT:3 =/1 =/1 ;/0"},
      // Names are found without regard to case; a name followed by letters is
      // the command, and the letters are the next token.
      {"return", "Return/0 ;/0"},
      {"Return\nReturn", "Return/0 ;/0 Return/0 ;/0"},
      {"Wait %Random(3)", "INT:3 %Random(/1 Wait/1 ;/0"},
      {"Wait %MouseX + 1", "%MouseX/0 INT:1 +/1 Wait/1 ;/0"},
      {"Wait (@@0)", "LVAR:0 Wait/1 ;/0"},
      // Strings: \n is a line feed, a backslash keeps the next byte.
      {"LoadPic 1 \"a\\nb\\\"c\"", "INT:1 STR:a\nb\"c LoadPic/2 ;/0"},
      // Comments and blank lines.
      {"// head\n\n  Wait 1 // tail\n", "INT:1 Wait/1 ;/0"},
  };
  ExpectListings(cases, sizeof cases / sizeof cases[0]);
}

TEST(ScrCompile, ConstantFoldingFollowsPrecedenceAndDefinedArithmetic) {
  const struct {
    const char* expr;
    int32_t value;
  } cases[] = {
      {"1 - 2 - 3", -4},       {"- - 3", 3},           {"2 < 3 < 1", 0},        {"1 + 2 * 3", 7},
      {"(1 + 2) * 3", 9},      {"7 / -2", -3},         {"7 % -2", 1},           {"-7 % 2", -1},
      {"-8 >> 1", -4},         {"%BitSHR(-8, 1)", 2147483644}, {"1 << 33", 2}, {"!5", 0},
      {"~0", -1},              {"1 << 2 + 1", 8},      {"6 & 3 ^ 1 | 8", 11},   {"1 || 0 && 0", 1},
      {"3 == 3 != 0", 0},      {"1 == 2 < 3", 1},      {"!0 + 1", 2},          {"-2 * 3", -6},
      {"2 * -3 + 1", -5},      {"8 - 2 >> 1", 3},      {"1 | 2 == 2", 1},      {"2 <= 2", 1},          {"3 >= 4", 0},           {"1 > 0", 1},
      {"5 / 0", 0},            {"5 % 0", 0},           {"-2147483647 - 1", INT32_MIN},
      {"(0 - 2147483647 - 1) / -1", INT32_MIN},        {"(0 - 2147483647 - 1) % -1", 0},
      {"2147483647 + 1", INT32_MIN}, {"65536 * 65536", 0}, {"010", 8},        {"0x1F", 31},
      {"4294967295", -1},      {"3000000000", -1294967296}, {"%BitMask(15, 6)", 9}, {"%BitSHL(1, 4)", 16},
      {"%SinMul(16384, 100)", 100}, {"%CosMul(32768, 3)", -3}, {"%Ang(0, 1)", 16383}, {"%Dist(3, 4)", 5},
      {"%Sqrt(15)", 3},        {"+4", 4},              {"(1, 2)", 1},
      // Geometry: the stored 1/pi factor is slightly low, so quarter turns
      // come out one unit short.
      {"%Ang(1, 0)", 0},       {"%Ang(-1, 0)", 32767}, {"%Ang(0, -1)", -16383}, {"%Ang(-5, -5)", -24575},
      {"%Dist(-3, -4)", 5},    {"%Dist(0, 0)", 0},     {"%Sqrt(-1)", INT32_MIN}, {"%Sqrt(16)", 4},
      {"%SinMul(-16384, 100)", -100}, {"%SinMul(16384, -3)", -3}, {"%CosMul(0, 7)", 7}, {"%SinMul(0, 5)", 0},
  };
  for (const auto& c : cases) {
    const std::string src = std::string("@@0 = ") + c.expr;
    EXPECT_EQ(ScrCompileListing(src), "LVAR:0 INT:" + std::to_string(c.value) + " =/1 ;/0") << c.expr;
    EXPECT_EQ(ScrCompileErrors(), 0) << c.expr << "\n" << ScrDiagText();
  }
}

TEST(ScrCompile, RowsThatMustNotFoldAreWritten) {
  const ListingCase cases[] = {
      {"@@0 = %Random(6) + 1", "LVAR:0 INT:6 %Random(/1 INT:1 +/1 =/1 ;/0"},
      {"@@0 = @@1 * (2 + 3)", "LVAR:0 LVAR:1 INT:5 */1 =/1 ;/0"},
      {"@@0 = -@@1", "LVAR:0 LVAR:1 -/1 =/1 ;/0"},
      {"@@0 = @@1 && 1", "LVAR:0 LVAR:1 INT:1 &&/1 =/1 ;/0"},
  };
  ExpectListings(cases, sizeof cases / sizeof cases[0]);
}

// Folding borrows the interpreter's operand stack; a compile started while
// cells are on it (a load from inside a command) leaves them as they were.
TEST(ScrCompile, OperandStackOfTheCallerSurvivesACompile) {
  VM.opTop = 2;
  VM.opStack[0] = ScrCode{0, 0, OP_INT, 11};
  VM.opStack[1] = ScrCode{0, 0, OP_GVAR, 22};
  EXPECT_EQ(ScrCompileListing("@@0 = (1 + 2) * 3 - 4\nWait 5 + 6"), "LVAR:0 INT:5 =/1 ;/0 INT:11 Wait/1 ;/0");
  EXPECT_EQ(VM.opTop, 2);
  EXPECT_EQ(VM.opStack[0].value, 11u);
  EXPECT_EQ(VM.opStack[1].opcode, OP_GVAR);
  EXPECT_EQ(VM.opStack[2].opcode, 0);  // nothing of the compile is left above them
}

TEST(ScrCompile, BlocksWriteEntriesWithTheirTargets) {
  ScrCompileListing("If2 @@0 == 1\n  Wait 1\nElse\n  Wait 2\nEndIf\n");
  ASSERT_EQ(ScrCompileErrors(), 0) << ScrDiagText();
  EXPECT_EQ(ScrListing(ScrCompiled()),
            "INT:0 LVAR:0 INT:1 ==/1 If2/2 ;/0 INT:1 Wait/1 ;/0 INT:1 Else/1 ;/0 INT:2 Wait/1 ;/0 INT:2 EndIf/1 ;/0");
  const auto& b = ScrCompiled().blocks;
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].id, 1);
  EXPECT_EQ(b[0].kind, BLK_IF2);
  EXPECT_EQ(b[0].target, 0u);  // the first cell of the If2 statement
  EXPECT_EQ(b[1].kind, BLK_ELSE);
  EXPECT_EQ(b[1].target, 12u * 8);  // the cell after the Else statement
  EXPECT_EQ(b[2].kind, BLK_ENDIF);
  EXPECT_EQ(b[2].id, 1);
  EXPECT_EQ(b[2].target, 18u * 8);

  // Every Case has a Break before it, the first one too; nested blocks count
  // their depth.
  ScrCompileListing("Switch @@0\nCase 1\n If2 1\n  Break\n EndIf\nEndSwitch\n");
  ASSERT_EQ(ScrCompileErrors(), 0) << ScrDiagText();
  EXPECT_EQ(ScrListing(ScrCompiled()),
            "INT:0 LVAR:0 Switch/2 ;/0 INT:1 Break/1 ;/0 INT:1 INT:1 Case/2 ;/0 INT:2 INT:1 If2/2 ;/0 "
            "INT:3 Break/1 ;/0 INT:3 EndIf/1 ;/0 INT:4 EndSwitch/1 ;/0");
  const auto& s = ScrCompiled().blocks;
  ASSERT_EQ(s.size(), 5u);
  const uint16_t kinds[] = {BLK_SWITCH, BLK_CASE, BLK_IF2, BLK_ENDIF, BLK_ENDSWITCH};
  const int16_t ids[] = {1, 1, 2, 2, 1};
  const uint32_t targets[] = {0, 7 * 8, 11 * 8, 21 * 8, 24 * 8};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s[i].kind, kinds[i]) << i;
    EXPECT_EQ(s[i].id, ids[i]) << i;
    EXPECT_EQ(s[i].target, targets[i]) << i;
  }
}

TEST(ScrCompile, LabelsPointAtTheNextCell) {
  ScrCompileListing(":start\nWait 1\n:\x83\x65\x83\x58\x83\x67 rest is ignored\nJump \"start\"\n");
  ASSERT_EQ(ScrCompileErrors(), 0) << ScrDiagText();
  const TRXsections& s = ScrCompiled();
  ASSERT_EQ(s.labels.size(), 2u);
  EXPECT_STREQ(s.pool.c_str() + s.labels[0].name, "start");
  EXPECT_EQ(s.labels[0].target, 0u);
  EXPECT_STREQ(s.pool.c_str() + s.labels[1].name, "\x83\x65\x83\x58\x83\x67");
  EXPECT_EQ(s.labels[1].target, 3u * 8);
  EXPECT_EQ(s.pool.size() % 8, 0u);
  // Command cells record where the reading of their line began.
  EXPECT_EQ(s.code[1].flags, CELL_SRC);
  EXPECT_EQ(s.code[1].value, 7u);
  EXPECT_EQ(s.code[0].flags, 0);
}

TEST(ScrCompile, MessageTextBecomesRunsAndEscapes) {
  const ListingCase cases[] = {
      {"{1 Hello\\nWorld}", "INT:1 {/1 STR:Hello MsgOut/1 \\n/0 STR:World MsgOut/1 }/0 ;/0"},
      {"{1 Hello\\n}", "INT:1 {/1 STR:Hello MsgOut/1 \\n/0 }/0"},
      // Runs go on over lines; spaces inside a run are text, tabs are not.
      {"{1 A b\n\tc}", "INT:1 {/1 STR:A bc MsgOut/1 }/0 ;/0"},
      // '#' keeps the next character, '\' before a non-escape keeps it too.
      {"{1 a#}b\\qc}", "INT:1 {/1 STR:a#}bqc MsgOut/1 }/0 ;/0"},
      {"{1 \\#a\\#}", "INT:1 {/1 STR:#a# MsgOut/1 }/0 ;/0"},
      // A '#' or '\' at the end of a line: the '#' stays, the '\' adds nothing.
      {"{1 a#\nb\\\nc}", "INT:1 {/1 STR:a#bc MsgOut/1 }/0 ;/0"},
      {"{1 a\\Col(3)b}", "INT:1 {/1 STR:a MsgOut/1 INT:3 \\Col(/1 STR:b MsgOut/1 }/0 ;/0"},
      {"{1 \\Col(3 4;x}", "INT:1 {/1 INT:3 INT:4 \\Col(/2 STR:x MsgOut/1 }/0 ;/0"},
      {"{@@2 Hi}\nWait 1", "LVAR:2 {/1 STR:Hi MsgOut/1 }/0 ;/0 INT:1 Wait/1 ;/0"},
      // A message closed inside an escape's arguments ends the text.
      {"{1 \\Col(3}\nWait 1", "INT:1 {/1 INT:3 \\Col(/1 }/0 INT:1 Wait/1 ;/0"},
  };
  ExpectListings(cases, sizeof cases / sizeof cases[0]);
}

TEST(ScrCompile, DirectivesAreSkippedIncludeWarns) {
  EXPECT_EQ(ScrCompileListing("#include \"x.trh\"\n#define A 1\nWait 1\n"), "INT:1 Wait/1 ;/0");
  EXPECT_EQ(ScrCompileErrors(), 0);
  ASSERT_EQ(ScrCompileDiags().size(), 2u);
  EXPECT_EQ(ScrCompileDiags()[0].line, 1);
  EXPECT_EQ(ScrCompileDiags()[0].error, 0);
  EXPECT_NE(ScrCompileDiags()[0].text.find("Script Compile Error:Invalid include exist."), std::string::npos);
}

TEST(ScrListCells, OneStatementALineWithOffsetsAndLabels) {
  ScrCompileListing(":a\nWait 1\n{1 x}\n{2 y\\n}\n:b\n");
  EXPECT_EQ(ScrListCells(ScrCompiled(), 1),
            ":a\n"
            "     0  INT:1 Wait/1 ;/0\n"
            "    24  INT:1 {/1 STR:x MsgOut/1 }/0 ;/0\n"
            "    72  INT:2 {/1 STR:y MsgOut/1 \\n/0 }/0\n"
            ":b\n");
}

TEST(ScrFindCommand, LongestPrefixAndContext) {
  EXPECT_EQ(ScrRowOf("+", CTX_AFTER), 19);
  EXPECT_EQ(ScrRowOf("+", CTX_OPERAND), 10);
  EXPECT_EQ(ScrRowOf("-3", CTX_AFTER), 20);
  EXPECT_EQ(ScrRowOf("-3", CTX_OPERAND), 13);
  EXPECT_EQ(ScrRowOf(";", CTX_AFTER), 3);
  EXPECT_EQ(ScrRowOf(";", CTX_ESC_AFTER), 8);
  EXPECT_EQ(ScrRowOf("<=1", CTX_AFTER), 23);
  EXPECT_EQ(ScrRowOf("@@1", CTX_OPERAND), 14);
  EXPECT_EQ(ScrRowOf("LoadPicAdd 1", CTX_STATEMENT), ScrRowOf("LoadPicAdd", CTX_STATEMENT));
  EXPECT_NE(ScrRowOf("LoadPicAdd", CTX_STATEMENT), ScrRowOf("LoadPic", CTX_STATEMENT));
  EXPECT_STREQ(ScrCmdTable[ScrRowOf("LOADPICX", CTX_STATEMENT)].name, "LoadPic");
  EXPECT_STREQ(ScrCmdTable[ScrRowOf("\\nabc", CTX_TEXT)].name, "\\n");
  EXPECT_STREQ(ScrCmdTable[ScrRowOf("\\Shadow(1", CTX_TEXTRUN)].name, "\\Shadow(");
  EXPECT_EQ(ScrRowOf("MsgOut", 0xFFFFFFFFu), -1);  // found by its special id only
  EXPECT_EQ(ScrRowOf("LoadPic", CTX_AFTER), -1);
  EXPECT_EQ(ScrRowOf("12", CTX_STATEMENT), -1);
}

}  // namespace
