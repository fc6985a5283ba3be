// Damaged and hostile source never crashes the compiler, and whatever it
// compiles without errors is an image the loader accepts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/listing.h"
#include "script/cmdtable.h"
#include "script/compile_core.h"
#include "script/trx.h"

namespace {

// Pieces of real syntax mixed with random bytes, so the walk reaches every
// context and not just the error paths.
const char* const kPieces[] = {
    "LoadPic ", "@@", "@", "= ", "+", "-", "*", "/", "%", "(", ")", "[", "]", ",", ";", "{1 ", "}", "\\n", "\\Col(",
    "\\m", "#", "\"", "\"str\"", "0x", "010", "99", " ", "\t", "\r\n", "\n", "//", ":lab", "If2 ", "Else", "EndIf",
    "Switch ", "Case ", "EndSwitch", "Break", "Continue", "%Random(", "%MouseX", "Jump \"lab\"", "\x82\xa0", "\x82",
    "#include x\n", "<=", "&&", "||", "!", "~", "RegSet ",
};

TEST(ScrCompileRobust, RandomSourcesCompileSafelyAndErrorFreeOnesLoad) {
  // A fixed seed gives the same 3000 sources on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low 8 bits are dropped because in a generator modulo a power of two they repeat after
    // short periods.
    return seed >> 8;
  };
  const size_t pieces = sizeof kPieces / sizeof kPieces[0];
  int clean = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string src;
    const int n = 1 + static_cast<int>(next() % 40);
    for (int i = 0; i < n; ++i) {
      // About one piece in eight is a single raw byte, which may be zero or half of a double-byte
      // character.
      if (next() % 8 == 0) {
        src += static_cast<char>(next() & 0xFF);
      } else {
        src += kPieces[next() % pieces];
      }
    }
    // The size is passed explicitly, so a zero byte in the source does not shorten it.
    ScrCompile(0, src.data(), static_cast<uint32_t>(src.size()));
    const TRXsections& s = ScrCompiled();
    // The checks from here to the end of the cell loop hold even for sources with errors.
    ASSERT_EQ(s.pool.size() % 8, 0u);
    for (const ScrCode& c : s.code) {
      // The OP_OPERAND bit tells the two kinds of cell apart: with it the cell is a value, without
      // it the opcode is a command row.
      if (c.opcode & OP_OPERAND) {
        ASSERT_NE(c.opcode, OP_RESULT) << src;
        if (c.opcode == OP_STR) {
          // A string operand holds an offset into the pool, so it must lie inside it.
          ASSERT_LT(c.value, s.pool.size()) << src;
        }
      } else {
        ASSERT_LT(c.opcode, SCR_ROW_COUNT) << src;
        ASSERT_LE(c.argCount, TRX_MAX_ARGS) << src;
      }
    }
    if (ScrCompileErrors() == 0) {
      ++clean;
      const std::vector<uint8_t> bytes = TRXwrite(s, ScrStamp);
      std::string why;
      // No sections are asked for; only the loader's verdict and its reason matter here.
      ASSERT_EQ(TRXread(bytes.data(), bytes.size(), ScrStamp, nullptr, &why), 1) << why << "\n" << src;
    }
  }
  EXPECT_GT(clean, 50);  // the mix does reach programs without errors
}

TEST(ScrCompileRobust, DeepNestingAndLongStatementsAreErrors) {
  ScrCompileListing(std::string("Wait ").append(300, '('));
  EXPECT_NE(ScrDiagText().find("Statement nested too deep"), std::string::npos) << ScrDiagText();
  std::string many = "RegSet";
  // 300 operands are also far over the 127 one command can take, but the diagnostic looked for is
  // the one for statement length.
  for (int i = 0; i < 300; ++i) many.append(" 1");
  ScrCompileListing(many);
  EXPECT_NE(ScrDiagText().find("Statement too long"), std::string::npos) << ScrDiagText();
}

}  // namespace
