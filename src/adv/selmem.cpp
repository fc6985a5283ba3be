#include "adv/selmem.h"

#include "adv/gblsave.h"
#include "gfx/cmd_args.h"
#include "gfx/cmd_fx.h"
#include "input/modeword.h"
#include "script/interp.h"
#include "script/vm.h"

uint32_t PageModeFlags = 0;

int SelMemFind(int32_t pageId) {
  if (pageId == 0) return -1;
  for (int i = 0; i < GBL_CHOICES; ++i)
    if (SelectionMemory[i][0] == static_cast<uint32_t>(pageId)) return i;
  return -1;
}

// The choice point: pending stop requests are carried out, and skip and
// auto stop here when the mode word asks for it.
void cmdISelect(VMargs* a) {
  VMgetInt(a, nullptr);
  VMgetInt(a, nullptr);
  if (VMreplayGuard()) return;
  ModeStopRequests();
  if (EngineModeWord & MODE_SKIP_OPTION)
    EngineModeWord &= ~(MODE_SKIP | MODE_TEXT_AT_ONCE | MODE_AUTO | MODE_AUTO_IN_FORCE);
}

// IGblSelSet page, op, value: changes a page's choice mask by op (written to
// the global save), or with any other op reads it into variable value.
void cmdIGblSelSet(VMargs* a) {
  const int32_t page = CmdInt(a, 0);
  const int32_t op = CmdInt(a, 0);
  const int32_t value = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  const int i = SelMemFind(page);
  int32_t m = i >= 0 ? static_cast<int32_t>(SelectionMemory[i][1]) : 0;
  if (!FXapplyOp(&m, value, op)) {
    if (value >= 0) VMvarSet(value, m);
    return;
  }
  int at = i;
  if (at < 0) {
    if (page == 0) return;  // page 0 would read as a free entry
    for (int k = 0; k < GBL_CHOICES && at < 0; ++k)
      if (SelectionMemory[k][0] == 0) at = k;
    if (at < 0) return;
    SelectionMemory[at][0] = static_cast<uint32_t>(page);
  }
  SelectionMemory[at][1] = static_cast<uint32_t>(m);
  GlobalSaveWrite();
}

void cmdIGblSelDel(VMargs* a) {
  const int32_t page = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  const int i = SelMemFind(page);
  if (i < 0) return;
  SelectionMemory[i][0] = SelectionMemory[i][1] = 0;
  GlobalSaveWrite();
}

void cmdIGblPageMode(VMargs* a) {
  const int32_t flags = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  PageModeFlags = static_cast<uint32_t>(flags);
}
