// Operator handlers called directly: assignment into every kind of place,
// and references outside the variables.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <initializer_list>

#include "script/args.h"
#include "script/expr_ops.h"
#include "script/vm.h"

namespace {

// Puts the cells on the operand stack and runs the handler over them as the
// interpreter does; returns the cell it leaves.
ScrCode RunRow(void (*handler)(VMargs*), std::initializer_list<ScrCode> cells) {
  VM.opTop = 0;
  for (const ScrCode& c : cells) VM.opStack[VM.opTop++] = c;
  VMargs a = VMtakeArgs(static_cast<int>(cells.size()), 0, 0);
  handler(&a);
  EXPECT_EQ(VM.opTop, 1);
  return VM.opStack[0];
}

ScrCode Cell(uint16_t kind, uint32_t value) { return ScrCode{0, 0, kind, value}; }
uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(ExprAssign, StoresIntoEachKindOfPlaceAndPushesTheInteger) {
  std::memset(GlobalVars, 0, sizeof GlobalVars);
  VM.curTaskIndex = 7;
  const ScrCode two_nine = Cell(OP_FLOAT, FloatBits(2.9f));

  ScrCode r = RunRow(opAssign, {Cell(OP_GVARF, 5), two_nine});
  EXPECT_EQ(r.opcode, OP_INT);
  EXPECT_EQ(static_cast<int32_t>(r.value), 2);
  EXPECT_EQ(std::bit_cast<float>(GlobalVars[5]), 2.0f);

  RunRow(opAssign, {Cell(OP_GVAR, 6), Cell(OP_FLOAT, FloatBits(-2.7f))});
  EXPECT_EQ(GlobalVars[6], -2);

  RunRow(opAssign, {Cell(OP_LVAR, 3), Cell(OP_INT, 41)});
  EXPECT_EQ(TaskLocalVars[7 * 64 + 3], 41);
  RunRow(opAssign, {Cell(OP_LVARF, 4), Cell(OP_INT, 3)});
  EXPECT_EQ(std::bit_cast<float>(TaskLocalVars[7 * 64 + 4]), 3.0f);

  // A constant on the left stores nothing; the value is still the result.
  r = RunRow(opAssign, {Cell(OP_INT, 8), Cell(OP_INT, 9)});
  EXPECT_EQ(static_cast<int32_t>(r.value), 9);
  EXPECT_EQ(GlobalVars[8], 0);

  // A reference out of range is ignored.
  RunRow(opAssign, {Cell(OP_GVAR, 5000), Cell(OP_INT, 1)});
  RunRow(opAssign, {Cell(OP_LVAR, 64), Cell(OP_INT, 1)});
  EXPECT_EQ(TaskLocalVars[8 * 64], 0);
}

TEST(ExprRefs, ReferencesOnlyInsideTheVariables) {
  const struct {
    void (*handler)(VMargs*);
    int32_t index;
    uint16_t kind;
  } cases[] = {
      {opGlobalVar, 0, OP_GVAR},    {opGlobalVar, 4999, OP_GVAR}, {opGlobalVar, 5000, OP_INT},
      {opGlobalVar, -1, OP_INT},    {opLocalVar, 63, OP_LVAR},    {opLocalVar, 64, OP_INT},
      {opLocalVar, -5, OP_INT},
  };
  for (const auto& c : cases) {
    const ScrCode r = RunRow(c.handler, {Cell(OP_INT, static_cast<uint32_t>(c.index))});
    EXPECT_EQ(r.opcode, c.kind) << c.index;
    EXPECT_EQ(r.value, c.kind == OP_INT ? 0u : static_cast<uint32_t>(c.index)) << c.index;
  }
}

TEST(ExprOperands, AStringOperandCountsAsZero) {
  EXPECT_EQ(static_cast<int32_t>(RunRow(opAdd, {Cell(OP_STR, 0), Cell(OP_INT, 5)}).value), 5);
  EXPECT_EQ(static_cast<int32_t>(RunRow(opNot, {Cell(OP_STR, 0)}).value), 1);
  // "(" keeps the first operand and drops the rest.
  EXPECT_EQ(static_cast<int32_t>(RunRow(opIdentity, {Cell(OP_INT, 4), Cell(OP_INT, 5), Cell(OP_INT, 6)}).value), 4);
}

}  // namespace
