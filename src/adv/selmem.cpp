#include "adv/selmem.h"

#include "adv/gblsave.h"
#include "adv/history.h"
#include "adv/pageflow.h"
#include "adv/pageindex.h"
#include "gfx/cmd_args.h"
#include "gfx/cmd_fx.h"
#include "input/modeword.h"
#include "script/interp.h"
#include "script/vm.h"
#include "text/txtout.h"

uint32_t PageModeFlags = 0;

int SelMemFind(int32_t pageId) {
  if (pageId == 0) return -1;
  for (int i = 0; i < GBL_CHOICES; ++i)
    if (SelectionMemory[i][0] == static_cast<uint32_t>(pageId)) return i;
  return -1;
}

int SelMemTake(int32_t pageId) {
  if (pageId == 0) return -1;  // page 0 would read as a free entry
  for (int k = 0; k < GBL_CHOICES; ++k)
    if (SelectionMemory[k][0] == 0) {
      SelectionMemory[k][0] = static_cast<uint32_t>(pageId);
      SelectionMemory[k][1] = 0;
      return k;
    }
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
  const int at = i >= 0 ? i : SelMemTake(page);
  if (at < 0) return;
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

// ISelStart option, window cell: the colour of the option's text. In a
// replay an option not taken that time stands out; otherwise an option
// marked by a script or taken before on this page.
void cmdISelStart(VMargs* a) {
  const int32_t option = CmdInt(a, 0);
  CmdInt(a, 0);
  if (option < 0 || option > 15) return;
  const HistoryListRec& h = HistoryList;
  if (VMreplayGuard()) {
    // The entry of the page being replayed, continuation pages counted.
    const int64_t at = static_cast<int64_t>(h.viewCursor) + h.replayOffset;
    if (at < 0 || at >= h.count || h.options[at] == option) return;
    ColourTableInUse = TxtIsReplayTarget() ? 6 : 4;
    return;
  }
  if (OpenPageKey == -1 || (PageOpenFlags() & PAGE_NO_HISTORY)) return;
  if (h.viewCursor < 1 || h.viewCursor > h.count) return;
  const int i = SelMemFind(PageKeyId(h.keys[h.viewCursor - 1]));
  if (i < 0) return;
  const uint32_t m = SelectionMemory[i][1];
  if (m & (0x10000u << option)) ColourTableInUse = 2;
  else if (m & (1u << option)) ColourTableInUse = 1;
}

void cmdISelEnd(VMargs*) { ColourTableInUse = VMreplayGuard() ? ReplayColourTable() : 0; }

// ISelSet option: the option taken, kept with the newest history entry and
// in the memory of choices (the global save is written when that changed).
void cmdISelSet(VMargs* a) {
  const int32_t option = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  HistoryListRec& h = HistoryList;
  if (option >= 0 && option <= 15 && h.count > 0) {
    h.options[h.count - 1] = static_cast<uint8_t>(option);
    const int32_t page = PageKeyId(h.keys[h.count - 1]);
    int i = SelMemFind(page);
    const bool taken = i < 0;
    if (taken) i = SelMemTake(page);
    if (i >= 0) {
      uint32_t& m = SelectionMemory[i][1];
      const bool marks = (m & 0xFFFF0000u) != 0;
      const bool fresh = !(m & (1u << option));
      m = (m & 0xFFFFu) | (1u << option);
      if (taken || marks || fresh) GlobalSaveWrite();
    }
  }
  EngineModeWord &= ~static_cast<uint32_t>(MODE_STOP_AUTO | MODE_STOP_SKIP);
}
