/*
 * Holds the interpreter's state and both variable banks as flat arrays, with bounds-checked access
 * in front of them. The arrays have static storage, so each word starts at zero.
 */
#include <cmath>
#include <cstring>

#include "script/vm.h"

VMState VM;
int32_t GlobalVars[VM_GLOBALS];
int32_t TaskLocalVars[1501 * VM_LOCALS];

int32_t VMvarGet(int32_t index) {
  if (index < 0 || index >= VM_GLOBALS) return 0;
  return GlobalVars[index];
}

void VMvarSet(int32_t index, int32_t value) {
  if (index < 0 || index >= VM_GLOBALS) return;
  GlobalVars[index] = value;
}

int32_t VMlocalGet(int32_t task, int32_t index) {
  if (task < 0 || task > 1500 || index < 0 || index >= VM_LOCALS) return 0;
  return TaskLocalVars[task * VM_LOCALS + index];
}

void VMlocalSet(int32_t task, int32_t index, int32_t value) {
  if (task < 0 || task > 1500 || index < 0 || index >= VM_LOCALS) return;
  TaskLocalVars[task * VM_LOCALS + index] = value;
}

// A text spills into the variables that follow, and bytes after its terminator keep their old
// values: five letters at index 10 overwrite variable 10 and two bytes of 11. At index 4999 the
// room is 4 bytes, so at most 3 are copied.
void VMvarSetText(int32_t index, const char* text) {
  if (index < 0 || index >= VM_GLOBALS) return;
  char* bytes = reinterpret_cast<char*>(GlobalVars) + static_cast<size_t>(index) * 4;
  const size_t room = static_cast<size_t>(VM_GLOBALS - index) * 4;
  size_t n = std::strlen(text);
  if (n > room - 1) n = room - 1;
  std::memcpy(bytes, text, n);
  bytes[n] = 0;
}

int32_t VMfloatToInt(float f) {
  // NaN fails every ordered comparison, so the range test below would let it through to the cast,
  // which is undefined for values that do not fit.
  if (std::isnan(f)) return INT32_MIN;
  const float t = std::trunc(f);
  // 2^31 is exactly representable; everything at or above it does not fit.
  if (t >= 2147483648.0f || t < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(t);
}
