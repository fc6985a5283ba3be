// Expression operators and expression functions: ordinary row handlers that
// read their operands with VMgetInt (VMgetCell for '=') and push one result.
// Arithmetic is 32-bit two's complement with wrap-around; division and
// remainder by zero give 0, and INT32_MIN / -1 gives INT32_MIN with
// remainder 0, the same at run time and when the compiler folds constants.
#pragma once
#include <cstdint>

struct VMargs;

void opIdentity(VMargs* a);
void opBitNot(VMargs* a);
void opNot(VMargs* a);
void opNeg(VMargs* a);
void opGlobalVar(VMargs* a);
void opLocalVar(VMargs* a);
void opMul(VMargs* a);
void opDiv(VMargs* a);
void opMod(VMargs* a);
void opAdd(VMargs* a);
void opSub(VMargs* a);
void opShr(VMargs* a);
void opLe(VMargs* a);
void opLt(VMargs* a);
void opGe(VMargs* a);
void opGt(VMargs* a);
void opEq(VMargs* a);
void opNe(VMargs* a);
void opBitAnd(VMargs* a);
void opBitXor(VMargs* a);
void opBitOr(VMargs* a);
void opAnd(VMargs* a);
void opOr(VMargs* a);
void opAssign(VMargs* a);

void fnMouseX(VMargs* a);
void fnMouseY(VMargs* a);
void fnMouseBL(VMargs* a);
void fnMouseBR(VMargs* a);
void fnPADALL(VMargs* a);
void fnAINBOX(VMargs* a);
void fnBitSHL(VMargs* a);
void fnBitSHR(VMargs* a);
void fnFileFlag(VMargs* a);
void fnRandom(VMargs* a);
void fnRandom2(VMargs* a);
void fnBitMask(VMargs* a);
void fnSinMul(VMargs* a);
void fnCosMul(VMargs* a);
void fnAng(VMargs* a);
void fnDist(VMargs* a);
void fnSqrt(VMargs* a);

// The defined results of the division rows.
int32_t ExprDiv(int32_t a, int32_t b);
int32_t ExprMod(int32_t a, int32_t b);
