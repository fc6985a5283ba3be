// Expression functions that need no input device: random values, bit masks,
// fixed-point products, angle, length and square root.
#include <climits>
#include <cmath>

#include "script/args.h"
#include "script/expr_ops.h"
#include "script/random.h"

namespace {

int32_t One(VMargs* a) {
  int32_t x = 0;
  VMgetInt(a, &x);
  return x;
}

// Truncation toward zero; NaN and values outside 32 bits give INT32_MIN.
int32_t Trunc(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// (f * r) / 65536 rounded toward zero, the product wrapping at 32 bits.
int32_t FixMul(int32_t f, int32_t r) {
  const int32_t p = static_cast<int32_t>(static_cast<uint32_t>(f) * static_cast<uint32_t>(r));
  return p < 0 ? static_cast<int32_t>((static_cast<int64_t>(p) + 65535) >> 16) : (p >> 16);
}

}  // namespace

void fnFileFlag(VMargs* a) { VMpushInt(a, 0); }
void fnRandom(VMargs* a) { VMpushInt(a, static_cast<int32_t>(RndNext(static_cast<uint32_t>(One(a))))); }
void fnRandom2(VMargs* a) { VMpushInt(a, static_cast<int32_t>(MTrand(static_cast<uint32_t>(One(a))))); }

void fnSinMul(VMargs* a) {
  int32_t angle = 0, r = 0;
  VMgetInt(VMgetInt(a, &angle), &r);
  VMpushInt(a, FixMul(FixSin(angle), r));
}

void fnCosMul(VMargs* a) {
  int32_t angle = 0, r = 0;
  VMgetInt(VMgetInt(a, &angle), &r);
  VMpushInt(a, FixMul(FixCos(angle), r));
}

// The angle in 65536 units per turn; the factor is 1/pi as the engine has
// always stored it, slightly below the true value.
void fnAng(VMargs* a) {
  int32_t x = 0, y = 0;
  VMgetInt(VMgetInt(a, &x), &y);
  const double t = std::atan2(static_cast<double>(y), static_cast<double>(x));
  VMpushInt(a, Trunc(t * 32768.0 * 0.31830987732601135));
}

void fnDist(VMargs* a) {
  int32_t x = 0, y = 0;
  VMgetInt(VMgetInt(a, &x), &y);
  const double dx = x, dy = y;
  VMpushInt(a, Trunc(std::sqrt(dx * dx + dy * dy)));
}

void fnSqrt(VMargs* a) {
  const int32_t v = One(a);
  VMpushInt(a, v < 0 ? INT32_MIN : Trunc(std::sqrt(static_cast<double>(v))));
}
