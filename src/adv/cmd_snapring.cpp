// IQSaveCtrl and IChgSaveReg: the ring of recent states' counters, its
// file, the page-start hook, and the variables of the block to be saved.
#include <cstdio>
#include <cstring>

#include "adv/cfgctrl.h"
#include "adv/cmd_saves.h"
#include "adv/snapring.h"
#include "gfx/cmd_args.h"
#include "script/interp.h"
#include "script/vm.h"

char SnapPageHookFile[260];
char SnapPageHookLabel[256];

namespace {
// A negative number means that the script wants no result.
void Store(int32_t var, int32_t value) {
  if (var >= 0) VMvarSet(var, value);
}
}  // namespace

void cmdIQSaveCtrl(VMargs* a) {
  const int32_t sub = CmdInt(a, -1);
  SnapshotRingRec& r = SnapshotRing;
  // This case takes two strings where the others take a number, so it must branch off before n is
  // read.
  if (sub == 128) {
    char file[260] = "", label[256] = "";
    VMgetStr(a, file, sizeof file);
    VMgetStr(a, label, sizeof label);
    if (VMreplayGuard()) return;
    const char* slash = std::strrchr(file, '\\');
    // Only a dot after the last backslash counts: "v1.0\start" becomes "v1.0\start.trs" and
    // "start.trs" stays. An empty name stays empty.
    const bool hasExt = std::strchr(slash ? slash : file, '.') != nullptr;
    std::snprintf(SnapPageHookFile, sizeof SnapPageHookFile, "%s%s", file, file[0] && !hasExt ? ".trs" : "");
    std::memcpy(SnapPageHookLabel, label, sizeof label);
    return;
  }
  const int32_t n = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  switch (sub) {
    case 0: SnapshotClear(); break;
    case 1: ISnapRead(); break;
    case 16: Store(n, r.count); break;
    // The count can only shrink, and the cursor is pulled down with it: with count 8, cursor 6 and
    // n 4 both become 4.
    case 17:
      if (n < 0) r.count = 0;
      else if (n < r.count) r.count = n;
      if (r.cursor > r.count) r.cursor = r.count;
      break;
    case 32: Store(n, r.cursor); break;
    // The cursor may equal the count, which is the place after the last entry; larger values are
    // ignored.
    case 33:
      if (n < 0) r.cursor = 0;
      else if (n <= r.count) r.cursor = n;
      break;
    case 48: Store(n, r.guard); break;
    // Only the guard's three states are kept.
    case 49: r.guard = n < -1 ? -1 : n > 1 ? 1 : n; break;
    case 144: Store(n, CfgExitRequest); break;
    case 145: CfgExitRequest = n; break;
    default: break;
  }
}

// Copies current variables into the captured state, so that the next ISave holds them beside the
// older page state.
void cmdIChgSaveReg(VMargs* a) {
  const int32_t first = CmdInt(a, 0), count = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  // The 64-bit counter keeps first + count from overflowing. A negative start is cut, not shifted:
  // first -2 with count 5 copies 0, 1 and 2.
  for (int64_t i = first < 0 ? 0 : first; i < static_cast<int64_t>(first) + count && i < STATE_GLOBALS; ++i)
    GameState.globals[i] = GlobalVars[i];
}
