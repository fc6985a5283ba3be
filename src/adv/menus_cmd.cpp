// The menus' tables and the commands that define entries, the linked
// objects and the entries' flag words. Each command has its twin on the
// sub-menu.
#include <cstring>

#include "adv/menus.h"
#include "common/debuglog.h"
#include "gfx/cmd_args.h"
#include "script/interp.h"
#include "script/vm.h"

// Holds the two menus and the commands that fill them, with one helper for each pair of twin
// commands that takes the menu as a parameter. Scripts clear a menu, define entries, link objects
// and then run it; the run command calls MENUstep once per pass and repeats until that returns 1.
// The helpers read their operands before asking the replay guard, and change a menu only after it.
// SetMenuRect serves the main menu alone.
MenuRec MainMenu = {{}, {}, {}, 0, {}, {}, -1, 0};
MenuRec SubMenu = {{}, {}, {}, 0, {}, {}, -1, 0};

// Also drops a press in progress and lets the next MENUstep do its first-step work again. The
// rectangle is kept.
void MENUclear(MenuRec* m) {
  std::memset(m->object, 0, sizeof m->object);
  std::memset(m->enable, 0, sizeof m->enable);
  std::memset(m->flags, 0, sizeof m->flags);
  std::memset(m->linked, 0, sizeof m->linked);
  m->linkedCount = 0;
  m->pressed = -1;
  m->started = 0;
}

namespace {

bool EntryOk(const char* cmd, int32_t i) {
  if (i >= 0 && i < MENU_ENTRIES) return true;
  DebugLogNop(0, LOG_SCRIPT, "%s: entry %d outside 0-31\n", cmd, i);
  return false;
}

int32_t LinkedCount(const MenuRec* m) {
  // Keeps loops inside the list's 32 words: -1 counts as 0 and 40 as 32.
  return m->linkedCount < 0 ? 0 : m->linkedCount > MENU_LINK_ROOM ? MENU_LINK_ROOM : m->linkedCount;
}

void Init(VMargs*, MenuRec* m) {
  if (VMreplayGuard()) return;
  MENUclear(m);
}

void Set(VMargs* a, MenuRec* m, const char* cmd) {
  const int32_t i = CmdInt(a, 0), object = CmdInt(a, -1), enable = CmdInt(a, 0);
  if (VMreplayGuard() || !EntryOk(cmd, i)) return;
  m->object[i] = object;
  m->enable[i] = static_cast<uint32_t>(enable);
  // Replaces the whole word, so a disabled or always-shown bit set earlier is lost; StsSet has to
  // come after this. Without MENUF_DEFINED an entry can be neither decided nor reached by keys.
  m->flags[i] = MENUF_DEFINED;
}

void LinkAdd(VMargs* a, MenuRec* m) {
  const int32_t object = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  const int32_t n = LinkedCount(m);
  for (int k = 0; k < n; ++k)
    if (m->linked[k] == object) return;
  // New objects stop at 16, although a restored list may hold up to 32. A full list ignores the
  // request without a message.
  if (n >= MENU_LINKS) return;
  m->linked[n] = object;
  m->linkedCount = n + 1;
}

void LinkRemove(VMargs* a, MenuRec* m) {
  const int32_t object = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  if (object == -1) {
    m->linkedCount = 0;
    return;
  }
  int32_t n = LinkedCount(m), out = 0;
  // Closes the gaps in place and keeps the order: removing 4 from 4, 7, 4, 9 leaves 7, 9 and a
  // count of 2, and the loop below zeroes the two freed words.
  for (int k = 0; k < n; ++k)
    if (m->linked[k] != object) m->linked[out++] = m->linked[k];
  for (int k = out; k < n; ++k) m->linked[k] = 0;
  m->linkedCount = out;
}

void StsGet(VMargs* a, MenuRec* m, const char* cmd) {
  const int32_t i = CmdInt(a, 0), v = CmdInt(a, -1);
  if (VMreplayGuard() || !EntryOk(cmd, i)) return;
  VMvarSet(v, static_cast<int32_t>(m->flags[i]));
}

void StsSet(VMargs* a, MenuRec* m, const char* cmd) {
  const int32_t i = CmdInt(a, 0), value = CmdInt(a, 0), op = CmdInt(a, 0);
  if (VMreplayGuard() || !EntryOk(cmd, i)) return;
  const uint32_t u = static_cast<uint32_t>(value);
  uint32_t& f = m->flags[i];
  // Op 1 adds bits, op 2 removes them, and other codes replace the word. A replacement without bit
  // 31 makes the entry undefined to MENUstep.
  f = op == 1 ? f | u : op == 2 ? f & ~u : u;
}

void Run(VMargs* a, MenuRec* m, bool main) {
  const int32_t n = CmdInt(a, 0), v = CmdInt(a, -1), f = CmdInt(a, 0);
  const int32_t sa = CmdInt(a, -1), sb = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  // A result of 0 means the player has not decided, so the task yields and the command runs again.
  if (!MENUstep(m, main, n, v, static_cast<uint32_t>(f), sa, sb)) VM.resultFlags |= VM_REPEAT | VM_YIELD;
}

}  // namespace

void cmdMenuInit(VMargs* a) { Init(a, &MainMenu); }
void cmdSetMenu(VMargs* a) { Set(a, &MainMenu, "SetMenu"); }
void cmdMenu(VMargs* a) { Run(a, &MainMenu, true); }
void cmdMenuCSet(VMargs* a) { LinkAdd(a, &MainMenu); }
void cmdMenuCReset(VMargs* a) { LinkRemove(a, &MainMenu); }
void cmdMenuStsGet(VMargs* a) { StsGet(a, &MainMenu, "MenuStsGet"); }
void cmdMenuStsSet(VMargs* a) { StsSet(a, &MainMenu, "MenuStsSet"); }
void cmdSMenuInit(VMargs* a) { Init(a, &SubMenu); }
void cmdSetSMenu(VMargs* a) { Set(a, &SubMenu, "SetSMenu"); }
void cmdSMenu(VMargs* a) { Run(a, &SubMenu, false); }
void cmdSMenuCSet(VMargs* a) { LinkAdd(a, &SubMenu); }
void cmdSMenuCReset(VMargs* a) { LinkRemove(a, &SubMenu); }
void cmdSMenuStsGet(VMargs* a) { StsGet(a, &SubMenu, "SMenuStsGet"); }
void cmdSMenuStsSet(VMargs* a) { StsSet(a, &SubMenu, "SMenuStsSet"); }

void cmdSetMenuRect(VMargs* a) {
  const int32_t x = CmdInt(a, 0), y = CmdInt(a, 0), w = CmdInt(a, 0), h = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  MainMenu.rect[0] = x;
  MainMenu.rect[1] = y;
  // Right and bottom are exclusive: x = 10 and w = 100 give 110, so a mouse at 109 is inside and
  // at 110 has left.
  MainMenu.rect[2] = x + w;
  MainMenu.rect[3] = y + h;
}
