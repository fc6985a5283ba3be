// Operators of script expressions.
#include "script/expr_ops.h"

#include <bit>
#include <climits>

#include "script/args.h"
#include "script/vm.h"

namespace {

uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
int32_t S(uint32_t v) { return static_cast<int32_t>(v); }

// Reads the two operands (0 where one is missing or unreadable).
void Two(VMargs* a, int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  VMgetInt(VMgetInt(a, x), y);
}

int32_t One(VMargs* a) {
  int32_t x = 0;
  VMgetInt(a, &x);
  return x;
}

}  // namespace

int32_t ExprDiv(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (a == INT32_MIN && b == -1) return INT32_MIN;
  return a / b;
}

int32_t ExprMod(int32_t a, int32_t b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}

// "(" keeps its first operand and drops the others; prefix "+" the same.
void opIdentity(VMargs* a) {
  int32_t x = 0;
  VMgetInt(a, &x);
  while (a->next < a->count) VMgetInt(a, nullptr);
  VMpushInt(a, x);
}

void opBitNot(VMargs* a) { VMpushInt(a, S(~U(One(a)))); }
void opNot(VMargs* a) { VMpushInt(a, One(a) == 0 ? 1 : 0); }
void opNeg(VMargs* a) { VMpushInt(a, S(0u - U(One(a)))); }

// A reference is made only to a variable that exists; another index gives
// the plain value 0, so an assignment to it stores nothing.
void opGlobalVar(VMargs* a) {
  const int32_t i = One(a);
  if (i >= 0 && i < VM_GLOBALS) {
    VMpushVar(a, i);
  } else {
    VMpushInt(a, 0);
  }
}

void opLocalVar(VMargs* a) {
  const int32_t i = One(a);
  if (i >= 0 && i < VM_LOCALS) {
    VMpushLocal(a, i);
  } else {
    VMpushInt(a, 0);
  }
}

#define VLMR_BINARY_OP(name, expr) \
  void name(VMargs* a) {           \
    int32_t x, y;                  \
    Two(a, &x, &y);                \
    VMpushInt(a, (expr));          \
  }

VLMR_BINARY_OP(opMul, S(U(x) * U(y)))
VLMR_BINARY_OP(opDiv, ExprDiv(x, y))
VLMR_BINARY_OP(opMod, ExprMod(x, y))
VLMR_BINARY_OP(opAdd, S(U(x) + U(y)))
VLMR_BINARY_OP(opSub, S(U(x) - U(y)))
VLMR_BINARY_OP(fnBitSHL, S(U(x) << (U(y) & 31)))
VLMR_BINARY_OP(opShr, x >> (U(y) & 31))
VLMR_BINARY_OP(fnBitSHR, S(U(x) >> (U(y) & 31)))
VLMR_BINARY_OP(opLe, x <= y ? 1 : 0)
VLMR_BINARY_OP(opLt, x < y ? 1 : 0)
VLMR_BINARY_OP(opGe, x >= y ? 1 : 0)
VLMR_BINARY_OP(opGt, x > y ? 1 : 0)
VLMR_BINARY_OP(opEq, x == y ? 1 : 0)
VLMR_BINARY_OP(opNe, x != y ? 1 : 0)
VLMR_BINARY_OP(opBitAnd, x & y)
VLMR_BINARY_OP(opBitXor, x ^ y)
VLMR_BINARY_OP(opBitOr, x | y)
VLMR_BINARY_OP(opAnd, (x != 0 && y != 0) ? 1 : 0)
VLMR_BINARY_OP(opOr, (x != 0 || y != 0) ? 1 : 0)
VLMR_BINARY_OP(fnBitMask, x & ~y)

#undef VLMR_BINARY_OP

// Stores the right operand into the place the left one names and pushes it;
// a float variable receives the value converted to a float.
void opAssign(VMargs* a) {
  ScrCode place{};
  int32_t v = 0;
  VMgetInt(VMgetCell(a, &place), &v);
  const int32_t i = static_cast<int32_t>(place.value);
  const int32_t asFloat = std::bit_cast<int32_t>(static_cast<float>(v));
  switch (place.opcode) {
    case OP_GVAR: VMvarSet(i, v); break;
    case OP_GVARF: VMvarSet(i, asFloat); break;
    case OP_LVAR: VMlocalSet(VM.curTaskIndex, i, v); break;
    case OP_LVARF: VMlocalSet(VM.curTaskIndex, i, asFloat); break;
    default: break;
  }
  VMpushInt(a, v);
}
