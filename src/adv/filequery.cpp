// Queries over the file registry: counting and finding records by their
// attributes, and the commands that copy a found record into variables.
#include <cstring>

#include "adv/filereg.h"
#include "adv/pagecmd.h"
#include "gfx/cmd_args.h"
#include "script/interp.h"
#include "script/vm.h"

namespace {

bool matches(const IFileRec& r, uint32_t mask, const int32_t v[8]) {
  for (int k = 0; k < 8; ++k) {
    const int32_t x = r.attr[k];
    if ((mask & (1u << k)) && x != v[k]) return false;
    if ((mask & (0x100u << k)) && x == v[k]) return false;
    if ((mask & (0x10000u << k)) && x < v[k]) return false;
    if ((mask & (0x1000000u << k)) && (x & v[k]) == 0) return false;
  }
  return true;
}

// Reads a condition: the mask, then up to eight values (omitted ones 0).
uint32_t readCondition(VMargs* a, int32_t values[8]) {
  const uint32_t mask = static_cast<uint32_t>(CmdInt(a, 0));
  for (int k = 0; k < 8; ++k) values[k] = CmdInt(a, 0);
  return mask;
}

bool isVar(int32_t var) { return var >= 0 && var < VM_GLOBALS; }

}  // namespace

int IFileCount(uint32_t mask, const int32_t values[8]) {
  int n = 0;
  for (const IFileRec& r : IFileTable)
    if (r.key != 0 && matches(r, mask, values)) ++n;
  return n;
}

int IFileFind(uint32_t mask, const int32_t values[8], int32_t k) {
  if (k < 0) return -1;
  for (int i = 0; i < IFILE_RECORDS; ++i) {
    const IFileRec& r = IFileTable[i];
    if (r.key == 0 || !matches(r, mask, values)) continue;
    if (k-- == 0) return i;
  }
  return -1;
}

void cmdIFileNum(VMargs* a) {
  const int32_t var = CmdInt(a, -1);
  int32_t v[8];
  const uint32_t mask = readCondition(a, v);
  if (VMreplayGuard() || !isVar(var)) return;
  GlobalVars[var] = IFileCount(mask, v);
}

void cmdIFileVal(VMargs* a) {
  const int32_t var = CmdInt(a, -1);
  const int32_t k = CmdInt(a, -1);
  int32_t v[8];
  const uint32_t mask = readCondition(a, v);
  if (VMreplayGuard() || !isVar(var)) return;
  const int i = IFileFind(mask, v, k);
  if (i < 0) return;
  for (int n = 0; n < 8 && var + n < VM_GLOBALS; ++n) GlobalVars[var + n] = IFileTable[i].attr[n];
}

// The string with its NUL goes into the variables four bytes each; refused
// when var + (length + 4) / 4 reaches the end of the bank.
void cmdIFileStr(VMargs* a) {
  const int32_t var = CmdInt(a, -1);
  const int32_t k = CmdInt(a, -1);
  const int32_t which = CmdInt(a, -1);
  int32_t v[8];
  const uint32_t mask = readCondition(a, v);
  if (VMreplayGuard() || !isVar(var) || which < 0 || which > 3) return;
  const int i = IFileFind(mask, v, k);
  if (i < 0) return;
  const char* s = IFileTable[i].str[which];
  const size_t len = strnlen(s, sizeof IFileTable[i].str[which] - 1);
  if (var + static_cast<int64_t>((len + 4) / 4) >= VM_GLOBALS) return;
  std::memcpy(reinterpret_cast<char*>(&GlobalVars[var]), s, len);
  reinterpret_cast<char*>(&GlobalVars[var])[len] = 0;
}
