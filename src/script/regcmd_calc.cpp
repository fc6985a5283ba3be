// RegCalc: dest := dest op src over global variables, work registers of the
// running object, task-local variables and constants, as integers or floats.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "script/args.h"
#include "script/cobj.h"
#include "script/regcmd.h"
#include "script/vm.h"

namespace {

// Where an operand lives: a word of one of the banks, or a constant.
struct Place {
  int32_t* word;  // null for a constant
  int32_t value;  // the constant, or the word's value
  bool isFloat;
};

// 0 when the index names no word of its kind (the command then does nothing).
int locate(int kind, int32_t index, bool isFloat, Place* out) {
  out->word = nullptr;
  out->isFloat = isFloat;
  switch (kind) {
    case 1: {
      CObj* t = CObjGet(VM.curTaskIndex);
      if (!t || index < 0 || index > 3) return 0;
      out->word = &t->work[index];
      break;
    }
    case 2:
      if (VM.curTaskIndex < 0 || VM.curTaskIndex >= COBJ_COUNT || index < 0 || index >= VM_LOCALS) return 0;
      out->word = &TaskLocalVars[VM.curTaskIndex * VM_LOCALS + index];
      break;
    case 3:
      out->value = index;
      out->isFloat = false;  // a constant is an integer
      return 1;
    default:
      if (index < 0 || index >= VM_GLOBALS) return 0;
      out->word = &GlobalVars[index];
      break;
  }
  out->value = *out->word;
  return 1;
}

double asDouble(const Place& p) {
  return p.isFloat ? static_cast<double>(std::bit_cast<float>(p.value)) : static_cast<double>(p.value);
}
int32_t asInt(const Place& p) { return p.isFloat ? VMfloatToInt(std::bit_cast<float>(p.value)) : p.value; }

// Truncation toward zero; NaN and values outside 32 bits give INT32_MIN.
int32_t truncDouble(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A double as float bits; beyond the float range it becomes infinite.
int32_t floatBits(double v) {
  if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) v = v > 0 ? INFINITY : -INFINITY;
  return std::bit_cast<int32_t>(static_cast<float>(v));
}

// The result, as an integer or as a float value.
struct Result {
  bool isFloat;    // a floating-point result (else integer)
  bool isUnsigned; // an integer result read as unsigned when it becomes a float
  int32_t i;
  double f;
};

// 0 when the destination stays as it is.
int compute(int op, const Place& d, const Place& s, Result* r) {
  const bool anyFloat = d.isFloat || s.isFloat;
  const int32_t di = asInt(d), si = asInt(s);
  const uint32_t du = static_cast<uint32_t>(di), su = static_cast<uint32_t>(si);
  *r = Result{false, false, 0, 0.0};
  switch (op) {
    case 0:
      if (s.isFloat) *r = Result{true, false, 0, asDouble(s)};
      else r->i = s.value;
      return 1;
    case 1: r->i = static_cast<int32_t>(du | su); return 1;
    case 2: r->i = static_cast<int32_t>(du & ~su); return 1;
    case 3: r->i = static_cast<int32_t>(du & su); return 1;
    case 4: r->i = static_cast<int32_t>(du ^ su); return 1;
    case 0x10: case 0x11: case 0x12: case 0x13:
      if (anyFloat) {
        const double x = asDouble(d), y = asDouble(s);
        r->isFloat = true;
        r->f = op == 0x10 ? x + y : op == 0x11 ? x - y : op == 0x12 ? x * y : x / y;
        return 1;
      }
      if (op == 0x10) r->i = static_cast<int32_t>(du + su);
      else if (op == 0x11) r->i = static_cast<int32_t>(du - su);
      else if (op == 0x12) r->i = static_cast<int32_t>(du * su);
      else if (si == 0) return 0;
      else r->i = (di == INT32_MIN && si == -1) ? INT32_MIN : di / si;
      return 1;
    case 0x14:
      if (si == 0) return 0;
      r->i = si == -1 ? 0 : di % si;
      return 1;
    case 0x22: r->i = static_cast<int32_t>(du * su); r->isUnsigned = true; return 1;
    case 0x23:
      if (su == 0) return 0;
      r->i = static_cast<int32_t>(du / su);
      r->isUnsigned = true;
      return 1;
    case 0x80:
      if (s.isFloat) {
        const double v = asDouble(s);
        r->i = std::isnan(v) ? -1 : v > 0 ? 1 : v < 0 ? -1 : 0;
      } else {
        r->i = si > 0 ? 1 : si < 0 ? -1 : 0;
      }
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void cmdRegCalc(VMargs* a) {
  int32_t dest = 0, src = 0, mode = 0;
  VMgetInt(VMgetInt(VMgetInt(a, &dest), &src), &mode);
  const uint32_t m = static_cast<uint32_t>(mode);
  const int destKind = static_cast<int>((m >> 24) & 0xF), srcKind = static_cast<int>((m >> 16) & 0xF);
  Place d{}, s{};
  if (!locate(destKind <= 3 ? destKind : 0, dest, (m & 0x10000000u) != 0, &d)) return;
  if (!locate(srcKind <= 3 ? srcKind : 0, src, (m & 0x100000u) != 0, &s)) return;
  Result r{};
  if (!compute(static_cast<int>(m & 0xFF), d, s, &r) || !d.word) return;
  if (d.isFloat) {
    double v = r.f;
    if (!r.isFloat) v = r.isUnsigned ? static_cast<double>(static_cast<uint32_t>(r.i)) : static_cast<double>(r.i);
    *d.word = floatBits(v);
  } else {
    *d.word = r.isFloat ? truncDouble(r.f) : r.i;
  }
}
