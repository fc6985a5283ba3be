// Compiled programs run in the system task: the variables they leave match
// what the compiler folded, and the image the tool writes loads back with
// the same sections.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "compiler/listing.h"
#include "input/input.h"
#include "script/cmdtable.h"
#include "script/compile_core.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/trx.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "support/fs_fixtures.h"
#include "support/tempdir.h"

namespace {

// Compiles, loads into an external slot and runs the system task until it
// ends (at most `steps` logic steps). Returns the slot.
int32_t RunProgram(const std::string& source, int steps = 100) {
  ScrCompile(0, source.data(), static_cast<uint32_t>(source.size()));
  EXPECT_EQ(ScrCompileErrors(), 0) << ScrDiagText();
  // Goes through the written image and not the compiler's sections directly, so each program also
  // tests the writer and the loader.
  const std::vector<uint8_t> bytes = TRXwrite(ScrCompiled(), ScrStamp);
  // Variables start at zero, so programs may count up without setting them first, and nothing is
  // left over from an earlier program.
  std::memset(GlobalVars, 0, sizeof GlobalVars);
  // Each call gets a new name (prog1, prog2, ...), so the system task is started from this program
  // and not from one loaded earlier.
  static int serial = 0;
  const std::string name = "prog" + std::to_string(++serial);
  const int32_t slot = ScrLoadImage(-1, name.c_str(), bytes.data(), bytes.size());
  EXPECT_NE(slot, 0);
  EngineActive = 1;
  VMinit();
  // The task is found by name, so the image must already be in its slot.
  EXPECT_EQ(VMloadSystemTask(name.c_str()), 1);
  for (int i = 0; i < steps; ++i) {
    // A nonzero result means the system task has ended. A program still running after the last
    // step is not reported as a failure; the checks on its variables have to show it.
    if (VMrunTasks()) break;
  }
  return slot;
}

bool SameSections(const TRXsections& a, const TRXsections& b) {
  // The sizes are compared first: && stops at the first difference, so memcmp never reads past the
  // shorter section.
  return a.pool == b.pool && a.labels.size() == b.labels.size() && a.blocks.size() == b.blocks.size() &&
         a.code.size() == b.code.size() &&
         std::memcmp(a.labels.data(), b.labels.data(), a.labels.size() * sizeof(ScrLabelRec)) == 0 &&
         std::memcmp(a.blocks.data(), b.blocks.data(), a.blocks.size() * sizeof(ScrBlockEntry)) == 0 &&
         std::memcmp(a.code.data(), b.code.data(), a.code.size() * sizeof(ScrCode)) == 0;
}

// The operators at run time (operands in variables, nothing folded) give
// what folding gives.
TEST(ScrRun, OperatorsAtRunTimeMatchFoldedConstants) {
  const struct {
    const char* op;
    int32_t a, b;
  } cases[] = {
      {"/", 7, -2},  {"%", 7, -2},  {"%", -7, 2},   {">>", -8, 1},  {"<<", 1, 33},     {"/", 5, 0},
      {"%", 5, 0},   {"*", 65536, 65536}, {"+", 2147483647, 1}, {"-", -3, 4}, {"<", 2, 3}, {"<=", 3, 3},
      {">", 1, 2},   {">=", 2, 2},  {"==", 4, 4},   {"!=", 4, 4},   {"&", 6, 3},       {"^", 6, 3},
      {"|", 6, 3},   {"&&", 2, 0},  {"||", 0, 3},   {"/", INT32_MIN, -1}, {"%", INT32_MIN, -1},
  };
  std::string src;
  int k = 0;
  const auto put = [&src](std::initializer_list<std::string> parts) {
    for (const std::string& p : parts) src.append(p);
  };
  for (const auto& c : cases) {
    // Variables 100.. get the run-time result, 200.. the folded one; the
    // operands are kept in 300...
    const std::string a = std::to_string(static_cast<uint32_t>(c.a)), b = std::to_string(static_cast<uint32_t>(c.b));
    // Each case has its own pair of variables: case 0 uses 300 and 301, case 21 uses 342 and 343.
    // With 23 cases the ranges from 100, 200 and 300 do not meet.
    const std::string va = std::to_string(300 + 2 * k), vb = std::to_string(301 + 2 * k);
    put({"@", va, " = ", a, "\n@", vb, " = ", b, "\n"});
    // Reading the operands from variables keeps the compiler from folding the expression.
    put({"@", std::to_string(100 + k), " = @", va, " ", c.op, " @", vb, "\n"});
    // Both operands are constants here, so this is the expression the compiler can fold.
    put({"@", std::to_string(200 + k), " = (", a, ") ", c.op, " (", b, ")\n"});
    ++k;
  }
  // Prefix operators and functions on a variable.
  src += "@290 = -8\n@291 = !@290\n@292 = ~@290\n@293 = -@290\n@294 = %BitSHR(@290, 1)\n@295 = %Sqrt(@290 * -2)\n";
  // @@3[1] names the place one after @@3, so the value is read back through @@4. In the chained
  // assignment 6 goes to @4999 first and its result then goes to @298.
  src += "@@3 = 9\n@296 = @@3 + 1\n@@3[1] = 4\n@297 = @@4\n@298 = @4999 = 6\n";
  RunProgram(src);
  for (int i = 0; i < k; ++i) {
    EXPECT_EQ(GlobalVars[100 + i], GlobalVars[200 + i]) << cases[i].a << " " << cases[i].op << " " << cases[i].b;
  }
  // The loop above would also pass if folding and running shared the same mistake, so some results
  // are fixed as numbers. Case 0 is 7 / -2, which rounds toward zero to -3.
  EXPECT_EQ(GlobalVars[100], -3);
  // Case 5 is 5 / 0: division by zero gives 0 and the program goes on.
  EXPECT_EQ(GlobalVars[105], 0);
  // Case 21 is INT32_MIN / -1. The true quotient does not fit 32 bits, and the result stays
  // INT32_MIN.
  EXPECT_EQ(GlobalVars[121], INT32_MIN);
  EXPECT_EQ(GlobalVars[291], 0);
  EXPECT_EQ(GlobalVars[292], 7);
  EXPECT_EQ(GlobalVars[293], 8);
  // %BitSHR shifts in zeros: -8 is 0xFFFFFFF8, and one step right gives 0x7FFFFFFC, which is
  // 2147483644.
  EXPECT_EQ(GlobalVars[294], 2147483644);
  // @290 * -2 is 16, so the argument is an expression worked out before the root is taken.
  EXPECT_EQ(GlobalVars[295], 4);
  EXPECT_EQ(GlobalVars[296], 10);
  EXPECT_EQ(GlobalVars[297], 4);
  EXPECT_EQ(GlobalVars[298], 6);
  EXPECT_EQ(GlobalVars[4999], 6);
}

// Both sides of && and || run, so side effects on the right always happen.
TEST(ScrRun, BothSidesOfLogicalOperatorsAreEvaluated) {
  // @10 is 0 and the left side of || is 1, so an interpreter that stopped early would leave @11
  // and @14 at 0.
  RunProgram("@10 = 0\n@11 = 0\n@12 = @10 && (@11 = 5)\n@13 = 1 || (@14 = 7)\n");
  EXPECT_EQ(GlobalVars[11], 5);
  EXPECT_EQ(GlobalVars[12], 0);
  EXPECT_EQ(GlobalVars[13], 1);
  EXPECT_EQ(GlobalVars[14], 7);
}

TEST(ScrRun, MouseAndPadFunctionsReadThisStepsInput) {
  ActionState.mouseX = 120;
  ActionState.mouseY = 45;
  ActionState.current = 0x21;
  // The button functions return the stored key byte as it is, so a held left button reads as 0x80
  // and not as 1.
  KeyState.current[KEY_MOUSE_LEFT] = 0x80;
  KeyState.current[KEY_MOUSE_RIGHT] = 0;
  RunProgram(
      "@0 = %MouseX\n@1 = %MouseY\n@2 = %MouseBL\n@3 = %MouseBR\n@4 = %PADALL\n@5 = %FileFlag\n"
      "@6 = %AINBOX(100, 40, 21, 6)\n@7 = %AINBOX(100, 40, 20, 6)\n@8 = %AINBOX(121, 40, 5, 6)\n"
      "@9 = %AINBOX(100, 40, 2147483647, 2147483647)\n@10 = %Random(0)\n@11 = %Random2(0)\n"
      "@12 = %Random(1)\n@13 = %Random2(1)\n");
  // The mouse is at (120, 45). A box from (100, 40) sized 21 by 6 covers x 100 to 120 and y 40 to
  // 45, so it just contains the point; width 20 ends at 119 and misses it. The box of size
  // 2147483647 must contain it too, although its far edge does not fit 32 bits. Random ranges of 0
  // and 1 both give 0.
  const int32_t want[] = {120, 45, 0x80, 0, 0x21, 0, 1, 0, 0, 1, 0, 0, 0, 0};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(GlobalVars[i], want[i]) << i;
}

// A file that cannot be opened gives an empty vector, so callers check for that or let the loader
// refuse it.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A script compiled by the build runs: it counts once a step and stays in
// its loop.
TEST(ScrRun, ScriptCompiledAtBuildTimeRuns) {
  const std::vector<uint8_t> bytes = ReadBytes(VLMR_BINARY_DIR "/tests/compiler/ScrBin/counter.trx");
  ASSERT_FALSE(bytes.empty());
  std::memset(GlobalVars, 0, sizeof GlobalVars);
  ASSERT_NE(ScrLoadImage(-1, "counter", bytes.data(), bytes.size()), 0);
  EngineActive = 1;
  VMinit();
  ASSERT_EQ(VMloadSystemTask("counter"), 1);
  for (int step = 1; step <= 10; ++step) {
    // Zero means the task is still alive, which it must be after each step, since the script loops
    // without end.
    ASSERT_EQ(VMrunTasks(), 0) << step;
    EXPECT_EQ(GlobalVars[0], step);
  }
  EXPECT_EQ(GlobalVars[1], 20);
  EXPECT_EQ(GlobalVars[2], 200);
}

// Source -> trc -> file -> loader: the slot holds exactly what the compiler
// produced.
TEST(ScrRoundTrip, TrcOutputLoadsAsTheCompilerProducedIt) {
  const std::string source =
      ":start\r\n"
      "@@0 = 1 + 2 * 3\r\n"
      "If2 @@0 == 7\r\n"
      "  LoadPic 1 \"bg\\\\a\"\r\n"
      "Else\r\n"
      "  {1 Hello\\nWorld}\r\n"
      "EndIf\r\n"
      "Switch @@0\r\nCase 7\r\n  Wait 2\r\nEndSwitch\r\n"
      ":\x83\x65\x83\x58\x83\x67\r\n"
      "Jump \"start\"\r\n";
  FsProgramFolder dir;
  const auto src = dir.Write("Script/scene.trs", source);
  // With -d the tool gets a folder and names the output after the source: scene.trs becomes
  // ScrBin/scene.trx.
  const std::string cmd = std::string(VLMR_BINARY_DIR "/tools/trc/trc -d ") + (dir.path() / "ScrBin").string() + " " +
                          src.string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::vector<uint8_t> bytes = ReadBytes(dir.path() / "ScrBin" / "scene.trx");
  ASSERT_FALSE(bytes.empty());

  ScrCompile(0, source.data(), static_cast<uint32_t>(source.size()));
  ASSERT_EQ(ScrCompileErrors(), 0) << ScrDiagText();
  // Kept as a copy, so the comparisons below do not depend on what the compiler holds later.
  const TRXsections expected = ScrCompiled();
  EXPECT_EQ(expected.labels.size(), 2u);
  // The source has six block commands: If2, Else, EndIf, Switch, Case and EndSwitch.
  EXPECT_EQ(expected.blocks.size(), 6u);

  TRXsections read;
  std::string why;
  ASSERT_EQ(TRXread(bytes.data(), bytes.size(), ScrStamp, &read, &why), 1) << why;
  EXPECT_TRUE(SameSections(read, expected));

  // The engine finds it as a resource of the compiled-script kind.
  const int32_t slot = ScrLoad(-1, "scene.trs");
  ASSERT_NE(slot, 0);
  const ScrSlot* s = ScrSlotGet(slot);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(SameSections(s->image, expected));
  // The label is looked up by name in the slot and turned into a code offset, the same unit as the
  // target the compiler stored. Labels keep their source order, so start is entry 0.
  EXPECT_EQ(ScrSlotCodeOffset(slot, ScrSlotLabel(slot, "start")), expected.labels[0].target);
  EXPECT_EQ(ScrSlotCodeOffset(slot, ScrSlotLabel(slot, "\x83\x65\x83\x58\x83\x67")), expected.labels[1].target);
}

// A block or label that closes the script targets the end of its code; the
// image still loads.
TEST(ScrRoundTrip, TargetsAtTheEndOfTheCodeLoad) {
  const std::string source = "If2 @@0\nWait 1\nEndIf\n:last\n";
  ScrCompile(0, source.data(), static_cast<uint32_t>(source.size()));
  ASSERT_EQ(ScrCompileErrors(), 0) << ScrDiagText();
  const TRXsections& s = ScrCompiled();
  // Targets are byte offsets, so the end is the number of cells times the cell size, one past the
  // last cell.
  const uint32_t end = static_cast<uint32_t>(s.code.size() * sizeof(ScrCode));
  EXPECT_EQ(s.blocks.back().target, end);
  EXPECT_EQ(s.labels.back().target, end);
  const std::vector<uint8_t> bytes = TRXwrite(s, ScrStamp);
  EXPECT_NE(ScrLoadImage(-1, "ending", bytes.data(), bytes.size()), 0);
}

TEST(ScrRoundTrip, TrcReportsErrorsWithFileAndLineAndWritesNothing) {
  TempDir dir;
  const auto src = dir.Write("bad.trs", "Wait 1\nNoSuchCommand 2\nWait 1 2\n");
  const auto log = dir.path() / "log.txt";
  const auto out = dir.path() / "bad.trx";
  // An old output is put in place first, so the check at the end shows that a failed run removes
  // it and does not merely skip writing.
  dir.Write("bad.trx", "stale");
  const std::string cmd = std::string(VLMR_BINARY_DIR "/tools/trc/trc ") + src.string() + " 2> " + log.string();
  const int status = std::system(cmd.c_str());
  EXPECT_NE(status, 0);
  std::ifstream f(log);
  // The extra parentheses around the first iterator are needed; without them this line would
  // declare a function.
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(src.string() + ":2: Script Compile Error:Undefined command. [NoSuchCommand 2]"), std::string::npos)
      << text;
  // The second error shows that the tool reports all bad lines in one run and does not stop at the
  // first.
  EXPECT_NE(text.find(src.string() + ":3: Script Compile Error:Invalid right param num."), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(ScrRoundTrip, TrcReadsUtf8SourcesAndWarnsWithoutFailing) {
  TempDir dir;
  // "{1" and a Japanese greeting in UTF-8, then a label defined twice.
  const auto src = dir.Write("hello.trs", "{1 \xe3\x81\x93\xe3\x82\x93}\n:a\n:a\n#include \"x\"\n");
  // The test does not create the "out" folder, so the tool has to make it.
  const auto out = dir.path() / "out" / "HELLO.trx";
  const auto log = dir.path() / "log.txt";
  const std::string cmd = std::string(VLMR_BINARY_DIR "/tools/trc/trc -u -o ") + out.string() + " " + src.string() +
                          " 2> " + log.string();
  // Both warnings leave the exit status at 0, and the output is written.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream f(log);
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(src.string() + ":3: warning: Label defined twice"), std::string::npos) << text;
  EXPECT_NE(text.find(src.string() + ":4: warning: Script Compile Error:Invalid include exist."), std::string::npos)
      << text;
  const std::vector<uint8_t> bytes = ReadBytes(out);
  TRXsections read;
  std::string why;
  ASSERT_EQ(TRXread(bytes.data(), bytes.size(), ScrStamp, &read, &why), 1) << why << " " << bytes.size();
  // The UTF-8 text is stored as Shift-JIS: e3 81 93 becomes 82 b1 and e3 82 93 becomes 82 f1. The
  // labels and the include line add no cells.
  EXPECT_EQ(ScrListing(read), "INT:1 {/1 STR:\x82\xb1\x82\xf1 MsgOut/1 }/0 ;/0");
}

}  // namespace
