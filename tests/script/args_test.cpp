/*
 * Checks how command handlers read operands and push results, by building operand lists with
 * ArgsOver and comparing both the converted value and the reader's position. An operand is a
 * ScrCode cell whose value word holds an integer, a float's bit pattern or an index, so the
 * variables it points at are planted in GlobalVars and TaskLocalVars beforehand. The tests share
 * those arrays and the global VM; VM.curTaskIndex must be set before a local variable is read.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "script/args.h"
#include "script/vm.h"
#include "script_helpers.h"

namespace {
ScrCode cell(uint16_t kind, uint32_t v) { return ScrCode{0, 0, kind, v}; }
// Stores the float's bit pattern, not its number: 2.5f travels as 0x40200000.
ScrCode fcell(uint16_t kind, float f) { return ScrCode{0, 0, kind, std::bit_cast<uint32_t>(f)}; }
int32_t bits(float f) { return std::bit_cast<int32_t>(f); }

// The index counts four-byte variables, so text at 20 starts at byte 80. The terminator is copied
// too: "hello" fills six bytes and runs on into variable 21.
void putText(int index, const char* text) { std::memcpy(reinterpret_cast<char*>(GlobalVars) + index * 4, text, std::strlen(text) + 1); }
}  // namespace

TEST(VMgetInt, ConvertsEveryOperandKind) {
  // Each task owns 64 local words. Task 7's begin at word 448, so OP_LVAR 5 must read word 453.
  VM.curTaskIndex = 7;
  GlobalVars[10] = 77;
  GlobalVars[11] = bits(2.5f);
  GlobalVars[12] = bits(std::numeric_limits<float>::quiet_NaN());
  TaskLocalVars[7 * 64 + 5] = -9;
  TaskLocalVars[8 * 64 + 5] = 1000;  // another task's word, never read here
  TaskLocalVars[7 * 64 + 6] = bits(-3.7f);
  // Expected for NaN, infinity and floats outside the int32_t range. 2147483520.0f is the largest
  // float below 2^31, so it must still convert exactly.
  const int32_t kMin = INT32_MIN;
  struct Case {
    ScrCode c;
    int32_t want;
  } cases[] = {
      {cell(OP_INT, 42), 42},
      {cell(OP_INT, 0xFFFFFFFFu), -1},
      {fcell(OP_FLOAT, -2.7f), -2},
      {fcell(OP_FLOAT, 3.9f), 3},
      {fcell(OP_FLOAT, std::numeric_limits<float>::quiet_NaN()), kMin},
      {fcell(OP_FLOAT, 3e9f), kMin},
      {fcell(OP_FLOAT, -3e9f), kMin},
      {fcell(OP_FLOAT, std::numeric_limits<float>::infinity()), kMin},
      {fcell(OP_FLOAT, 2147483520.0f), 2147483520},
      {fcell(OP_FLOAT, -2147483648.0f), kMin},
      {cell(OP_GVAR, 10), 77},
      {cell(OP_GVAR, 5000), 0},
      {cell(OP_GVAR, 0xFFFFFFFFu), 0},
      {cell(OP_GVARF, 11), 2},
      {cell(OP_GVARF, 12), kMin},
      {cell(OP_LVAR, 5), -9},
      {cell(OP_LVAR, 64), 0},
      {cell(OP_LVARF, 6), -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.c.opcode << " " << c.c.value);
    VMargs a = ArgsOver({c.c});
    // No case expects 1234, so an output left unwritten fails.
    int32_t v = 1234;
    VMgetInt(&a, &v);
    EXPECT_EQ(v, c.want);
    EXPECT_EQ(a.next, 1);
  }
}

TEST(VMgetInt, KeepsDefaultsAndConsumesKindsItDoesNotTake) {
  VMargs a = ArgsOver({cell(OP_STR, 0), cell(OP_INT, 5)});
  int32_t first = 11, second = 22, third = 33;
  // Each call returns the reader, so nested calls run from the inside out and the innermost takes
  // the first operand.
  VMgetInt(VMgetInt(VMgetInt(&a, &first), &second), &third);
  EXPECT_EQ(first, 11);   // a string leaves the value
  EXPECT_EQ(second, 5);   // but was consumed
  EXPECT_EQ(third, 33);   // past the end: the default stays
  EXPECT_EQ(a.next, 2);
  VMargs b = ArgsOver({cell(OP_INT, 1), cell(OP_INT, 2)});
  int32_t v = 0;
  VMgetInt(VMgetInt(&b, nullptr), &v);  // a null out only advances
  EXPECT_EQ(v, 2);
}

TEST(VMgetStr, CopiesTextsByKind) {
  VM.curTaskIndex = 3;
  putText(20, "hello");
  // A variable operand takes two steps: variable 30 yields 20, and the text is then read from
  // variable 20.
  GlobalVars[30] = 20;
  TaskLocalVars[3 * 64 + 1] = 20;
  GlobalVars[31] = bits(20.9f);
  TrxBuilder b;
  b.Pool("first");
  const uint32_t lit = b.Pool("literal");
  b.Int(0).Cmd("Wait");
  // The CELL_POOL operand is an offset into a script's pool, so that script must be the current
  // slot.
  VM.curSlot = LoadBuilt("strs", b);
  ASSERT_NE(VM.curSlot, 0);
  struct Case {
    ScrCode c;
    const char* want;
  } cases[] = {
      {cell(OP_INT, 20), "hello"},  // the text kept from variable 20, not "20"
      {fcell(OP_FLOAT, 20.9f), "hello"},
      {ScrCode{CELL_POOL, 0, OP_STR, lit}, "literal"},
      {cell(OP_GVAR, 30), "hello"},
      {cell(OP_GVARF, 31), "hello"},
      {cell(OP_LVAR, 1), "hello"},
      {cell(OP_INT, 5000), ""},
      {cell(OP_INT, 0xFFFFFFFFu), ""},
      {cell(OP_RESULT, 0), "unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    VMargs a = ArgsOver({c.c});
    // The filler separates two outcomes: an index out of range writes an empty string, while
    // OP_RESULT leaves the buffer alone but is still consumed.
    char buf[32] = "unchanged";
    VMgetStr(&a, buf, sizeof buf);
    EXPECT_STREQ(buf, c.want);
    EXPECT_EQ(a.next, 1);
  }
}

TEST(VMgetStr, CutsToItsBufferAndStopsAtTheEndOfTheVariables) {
  putText(40, "a long text");
  VMargs a = ArgsOver({cell(OP_INT, 40)});
  // Five bytes leave room for four characters and the terminator.
  char small[5];
  VMgetStr(&a, small, sizeof small);
  EXPECT_STREQ(small, "a lo");

  // The last two variables hold eight bytes and no terminator.
  std::memset(reinterpret_cast<char*>(GlobalVars) + 4998 * 4, 'x', 8);
  VMargs b = ArgsOver({cell(OP_INT, 4998)});
  char buf[64];
  VMgetStr(&b, buf, sizeof buf);
  EXPECT_STREQ(buf, "xxxxxxxx");
}

TEST(VMpush, LandsOnTheFirstArgumentAndDropsWhenFull) {
  VMargs a = ArgsOver({cell(OP_INT, 6), cell(OP_INT, 7)});
  int32_t x = 0, y = 0;
  VMgetInt(VMgetInt(&a, &x), &y);
  // The arguments are already read, so the result may overwrite them from stack cell 0 up.
  VMpushInt(&a, x * y);
  EXPECT_EQ(VM.opTop, 1);
  EXPECT_EQ(VM.opStack[0].opcode, OP_INT);
  EXPECT_EQ(VM.opStack[0].value, 42u);
  // Variables are pushed as references: the cell carries the index and its kind, not the content.
  VMpushVar(&a, 12);
  VMpushLocal(&a, 3);
  EXPECT_EQ(VM.opStack[1].opcode, OP_GVAR);
  EXPECT_EQ(VM.opStack[2].opcode, OP_LVAR);
  EXPECT_EQ(VM.opStack[2].value, 3u);

  VM.opTop = VM_OPSTACK;
  VMpushInt(&a, 1);
  EXPECT_EQ(VM.opTop, VM_OPSTACK);

  // A command asking for more arguments than the stack holds.
  VM.opTop = 2;
  // Five are asked for and two are present: the reader gets those two and the stack top stops at 0
  // instead of going negative.
  VMargs b = VMtakeArgs(5, 0, 0);
  EXPECT_EQ(VM.opTop, 0);
  EXPECT_EQ(b.count, 2);
}
