// The state lists and their commands ISurfSet, ISSurfSet, IChrSet, ISChrSet
// and the four resets. A number set twice takes two entries; one reset
// frees both.
#include "adv/reglists.h"

#include "adv/cmd_state.h"
#include "gfx/cmd_args.h"
#include "gfx/regsurf.h"
#include "script/interp.h"

StateList KeptSurfList;
StateList SavedObjList;
StateList KeptObjList;

int StateListSet(StateList* list, int32_t n) {
  if (n < 0) return -1;
  for (int i = 0; i < STATE_LIST_ENTRIES; ++i) {
    if (list->entry[i] != 0) continue;
    list->entry[i] = static_cast<uint32_t>(n) + 1;
    ++list->count;
    return i;
  }
  return -1;
}

void StateListReset(StateList* list, int32_t n) {
  for (uint32_t& e : list->entry) {
    if (e == 0 || (n != -1 && e != static_cast<uint32_t>(n) + 1)) continue;
    e = 0;
    --list->count;
  }
}

int StateListHas(const StateList* list, int32_t n) {
  if (n < 0) return 0;
  for (uint32_t e : list->entry)
    if (e == static_cast<uint32_t>(n) + 1) return 1;
  return 0;
}

namespace {

// One operand, then the list operation unless a page is being replayed.
template <typename Fn>
void ListCmd(VMargs* a, Fn fn) {
  const int32_t n = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  fn(n);
}

}  // namespace

void cmdISurfSet(VMargs* a) { ListCmd(a, [](int32_t n) { RegSurfSet(n); }); }
void cmdISSurfSet(VMargs* a) { ListCmd(a, [](int32_t n) { StateListSet(&KeptSurfList, n); }); }
void cmdIChrSet(VMargs* a) { ListCmd(a, [](int32_t n) { StateListSet(&SavedObjList, n); }); }
void cmdISChrSet(VMargs* a) { ListCmd(a, [](int32_t n) { StateListSet(&KeptObjList, n); }); }
void cmdISurfReset(VMargs* a) { ListCmd(a, [](int32_t n) { RegSurfReset(n); }); }
void cmdISSurfReset(VMargs* a) { ListCmd(a, [](int32_t n) { StateListReset(&KeptSurfList, n); }); }
void cmdIChrReset(VMargs* a) { ListCmd(a, [](int32_t n) { StateListReset(&SavedObjList, n); }); }
void cmdISChrReset(VMargs* a) { ListCmd(a, [](int32_t n) { StateListReset(&KeptObjList, n); }); }
