// Target access by kind: global variables, a cell object's fields or its
// task-local variables, each bounded to 35 words.
#include <cstring>

#include "script/cobj.h"
#include "script/vm.h"
#include "sim/stand_target.h"

// Gives the stand steps one way to read and write a target by word number, whether the words are
// global variables, cell object fields or task-local variables. Reads and writes resolve the
// binding anew each time, so a target that has gone reads as 0 and writes to it are dropped. The
// float forms pass the bits through unchanged.
int StandResolve(const AutoDBBind& b) {
  switch (b.kind) {
    // The last word used is index + 34, so the highest start is VM_GLOBALS - 35.
    case BIND_VARS: return b.index >= 0 && b.index + 34 <= VM_GLOBALS - 1;
    case BIND_OBJECT:
    case BIND_OBJECT_LOCALS: return b.index >= 0 && b.index < COBJ_SYSTEM && CObjGet(b.index) != nullptr;
    default: return 0;
  }
}

int32_t StandGet(const AutoDBBind& t, int word) {
  if (word < 0 || word >= STAND_WORDS || !StandResolve(t)) return 0;
  switch (t.kind) {
    case BIND_VARS: return GlobalVars[t.index + word];
    case BIND_OBJECT: return static_cast<int32_t>(CObjWord(CObjGet(t.index), word));
    default: return VMlocalGet(t.index, word);
  }
}

void StandSet(const AutoDBBind& t, int word, int32_t value) {
  if (word < 0 || word >= STAND_WORDS || !StandResolve(t)) return;
  switch (t.kind) {
    case BIND_VARS: GlobalVars[t.index + word] = value; break;
    case BIND_OBJECT: CObjSetWord(CObjGet(t.index), word, static_cast<uint32_t>(value)); break;
    default: VMlocalSet(t.index, word, value); break;
  }
}

float StandGetF(const AutoDBBind& t, int word) {
  const int32_t v = StandGet(t, word);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

void StandSetF(const AutoDBBind& t, int word, float value) {
  int32_t v;
  std::memcpy(&v, &value, 4);
  StandSet(t, word, v);
}
