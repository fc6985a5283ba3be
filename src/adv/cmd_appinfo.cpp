// GetAppInfo and SetAppInfo over the application strings.
#include <algorithm>
#include <cstring>

#include "adv/cmd_ui.h"
#include "common/sjis.h"
#include "gfx/cmd_args.h"
#include "platform/window.h"
#include "script/interp.h"
#include "script/vm.h"
#include "shell/appinfo.h"

namespace {
// The bytes of the global variables from `first` on, as text.
char* VarBytes(int32_t first) { return reinterpret_cast<char*>(GlobalVars) + static_cast<size_t>(first) * 4; }
size_t VarRoom(int32_t first) { return static_cast<size_t>(VM_GLOBALS - first) * 4; }
}  // namespace

void cmdGetAppInfo(VMargs* a) {
  const int32_t v = CmdInt(a, -1), s = CmdInt(a, 0), key = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  if (v < 0 || v >= VM_GLOBALS || s <= 0) return;
  if (const char* text = AppInfoString(key)) {
    const size_t length = strnlen(text, APPINFO_STRLEN - 1);
    // The room the script gave, never past the bank.
    size_t room = static_cast<size_t>(s) * 4;
    if (room > VarRoom(v)) room = VarRoom(v);
    char* out = VarBytes(v);
    if (length + 1 <= room) {
      std::memcpy(out, text, length);
      out[length] = 0;
      return;
    }
    size_t n = room - 1;
    std::memcpy(out, text, n);
    // Half a character at the cut is dropped.
    if (n >= 1 && SjisIsLead(out[n - 1]) && (n < 2 || !SjisIsLead(out[n - 2]))) --n;
    out[n] = 0;
  } else if (const int32_t* number = AppInfoNumber(key)) {
    GlobalVars[v] = *number;
  }
}

void cmdSetAppInfo(VMargs* a) {
  const int32_t key = CmdInt(a, -1), v = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  if (v >= 0 && v < VM_GLOBALS) {
    if (char* text = AppInfoString(key)) {
      const char* from = VarBytes(v);
      const size_t limit = std::min<size_t>(VarRoom(v), APPINFO_STRLEN - 1);
      size_t n = 0;
      while (n < limit && from[n]) {
        size_t step = 1;
        if (SjisIsLead(from[n])) {
          if (n + 1 >= limit) break;  // no half character at the cut
          step = from[n + 1] ? 2 : 1;
        }
        n += step;
      }
      std::memmove(text, from, n);
      text[n] = 0;
    } else if (int32_t* number = AppInfoNumber(key)) {
      *number = GlobalVars[v];
    }
  }
  if (key == 0) PLATwindowSetTitle(AppInfoString(0));
}
