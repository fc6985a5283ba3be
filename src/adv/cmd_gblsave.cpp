// The global flag and value commands, ISaveGbl, ILoadGbl and IFNameSet.
#include <algorithm>
#include <string>
#include <vector>

#include "adv/cmd_saves.h"
#include "adv/gblsave.h"
#include "adv/savenames.h"
#include "gfx/cmd_args.h"
#include "platform/system.h"
#include "script/interp.h"
#include "script/vm.h"

namespace {
// A count of variables, never more than the bank holds.
int Count(int32_t n) { return std::clamp(n, 0, VM_GLOBALS); }
}  // namespace

// The result goes to the script variable named by the first operand; the flag number comes second.
void cmdIGblFlgGet(VMargs* a) {
  const int32_t var = CmdInt(a, -1), flag = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  VMvarSet(var, GblFlagTest(flag));
}

void cmdIGblFlgSet(VMargs* a) {
  const int32_t flag = CmdInt(a, -1), value = CmdInt(a, 1);
  if (VMreplayGuard()) return;
  if (value != 0) GblFlagSet(flag);
  else GblFlagClear(flag);
}

// Does the same as IGblFlgSet with a value of 0.
void cmdIGblFlgMsk(VMargs* a) {
  const int32_t flag = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  GblFlagClear(flag);
}

// The variable comes before the global value here, while IGblValSet takes them the other way
// round. With var 20, first 5 and count 3, variables 20 to 22 receive values 5 to 7.
void cmdIGblValGet(VMargs* a) {
  const int32_t var = CmdInt(a, -1), first = CmdInt(a, 0), count = Count(CmdInt(a, 0));
  if (VMreplayGuard()) return;
  for (int i = 0; i < count; ++i) VMvarSet(var + i, GblValGet(first + i));
}

void cmdIGblValSet(VMargs* a) {
  const int32_t first = CmdInt(a, 0), var = CmdInt(a, -1), count = Count(CmdInt(a, 0));
  if (VMreplayGuard()) return;
  // Count has already raised a negative count to 0; cast to size_t unclamped, it would ask for a
  // huge vector. The values are gathered first so that the bank gets them in one call.
  std::vector<int32_t> values(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) values[static_cast<size_t>(i)] = VMvarGet(var + i);
  GblValSetMany(first, values.data(), count);
}

void cmdISaveGbl(VMargs* a) {
  (void)a;
  if (VMreplayGuard()) return;
  GlobalSaveWrite();
  // Set after the write whatever its outcome, as no result is looked at; ILoadGbl does the same
  // after its read.
  GlobalSaveWriteEnabled = 1;
}

void cmdILoadGbl(VMargs* a) {
  (void)a;
  if (VMreplayGuard()) return;
  GlobalSaveRead();
  GlobalSaveWriteEnabled = 1;
}

void cmdIFNameSet(VMargs* a) {
  // Longer texts than a field holds are read in full so that they are
  // refused rather than cut.
  char folder[1024] = "", base[1024] = "", ext[1024] = "", magic[1024] = "";
  const int32_t family = CmdInt(a, -1);
  VMgetStr(a, folder, sizeof folder);
  VMgetStr(a, base, sizeof base);
  VMgetStr(a, ext, sizeof ext);
  VMgetStr(a, magic, sizeof magic);
  // The replay check stands before SaveSetFamily, so replaying a page leaves the save names alone.
  if (VMreplayGuard()) return;
  std::string why;
  if (!SaveSetFamily(family, folder, base, ext, magic, &why))
    PLATdebugOutput("IFNameSet: family " + std::to_string(family) + " refused: " + why + "\n");
}
