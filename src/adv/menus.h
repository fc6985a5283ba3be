// The simple menus that scripts run (the main menu and a sub-menu of the
// same kind) and the buttons around the message window. A menu entry is a
// cell object that shows while the mouse is over it; the running command
// holds its task a step at a time until the player decides or cancels.
#pragma once
#include <cstddef>
#include <cstdint>

struct VMargs;

constexpr int MENU_ENTRIES = 32;
constexpr int MENU_LINKS = 16;      // objects MenuCSet adds at most
constexpr int MENU_LINK_ROOM = 32;  // words the list keeps (and saves)

// Entry flag word.
enum : uint32_t {
  MENUF_HIDDEN_NOW = 1u << 10,   // hidden by this step's pass
  MENUF_SHOWN_NOW = 1u << 11,    // shown by this step's pass
  MENUF_HOVER = 1u << 13,        // under the mouse in this step
  MENUF_STEP_BIT = 1u << 15,     // cleared with bits 11 and 13
  MENUF_NO_HOVER_LOOK = 1u << 26,
  MENUF_ALWAYS_SHOWN = 1u << 27,
  MENUF_DISABLED = 1u << 30,
  MENUF_DEFINED = 1u << 31,
};

// Menu flag operand.
enum : uint32_t {
  MENUOP_SND_MOVE = 1u << 0,
  MENUOP_SND_OK = 1u << 1,
  MENUOP_CANCEL = 1u << 2,
  MENUOP_SND_CANCEL = 1u << 3,
  MENUOP_LEAVE = 1u << 4,
  MENUOP_SND_LEAVE = 1u << 5,
  MENUOP_EMPTY_RELEASE = 1u << 6,
  MENUOP_SND_EMPTY = 1u << 7,
  MENUOP_NO_WAIT = 1u << 15,
};

// One menu. The words up to `rect` are the main menu's saved region, in
// the order the state block keeps them.
struct MenuRec {
  int32_t object[MENU_ENTRIES];
  uint32_t enable[MENU_ENTRIES];
  int32_t linked[MENU_LINK_ROOM];
  int32_t linkedCount;
  uint32_t flags[MENU_ENTRIES];
  int32_t rect[4];  // left, top, right, bottom (right and bottom exclusive)
  int32_t pressed;  // -1 none, 255 pressed on no entry
  int32_t started;
};
constexpr size_t MENU_SAVED_BYTES = 532;
static_assert(offsetof(MenuRec, pressed) == MENU_SAVED_BYTES);

extern MenuRec MainMenu;
extern MenuRec SubMenu;

// Clears the entries and the linked list of a menu.
void MENUclear(MenuRec* m);
// One step of a menu: n entries, result variable v, flag operand f, hover
// surfaces a and b (-1 none). `main` selects the main menu's rules. Returns
// 1 when the command completes (v holds the entry, -1 cancelled or -2 not
// waiting), 0 when it waits.
int MENUstep(MenuRec* m, bool main, int32_t n, int32_t v, uint32_t f, int32_t a, int32_t b);

void cmdMenuInit(VMargs* a);
void cmdSetMenu(VMargs* a);
void cmdMenu(VMargs* a);
void cmdMenuCSet(VMargs* a);
void cmdMenuCReset(VMargs* a);
void cmdMenuStsGet(VMargs* a);
void cmdMenuStsSet(VMargs* a);
void cmdSetMenuRect(VMargs* a);
void cmdSMenuInit(VMargs* a);
void cmdSetSMenu(VMargs* a);
void cmdSMenu(VMargs* a);
void cmdSMenuCSet(VMargs* a);
void cmdSMenuCReset(VMargs* a);
void cmdSMenuStsGet(VMargs* a);
void cmdSMenuStsSet(VMargs* a);

// Message-window buttons: a display object whose cell shows the state and
// hover, and a hit object whose picture names the button under the mouse.
constexpr int MWBT_BUTTONS = 32;
struct MwbtButton {
  int32_t object, baseCell, hitObject;
};
extern MwbtButton MwbtButtons[MWBT_BUTTONS];

// The script variables the buttons use (bit i: button i).
enum : int32_t {
  MWBT_VAR_ENABLED = 90, MWBT_VAR_HOVER = 94, MWBT_VAR_HOVER_BEFORE = 95,
  MWBT_VAR_EXCLUDED = 96, MWBT_VAR_STATE2 = 97, MWBT_VAR_STATE3 = 98,
};

// Button i's state (0-3) from the variables.
int MWBTstate(int i);
// One update of buttons 0 to n - 1 with the hover masks of the four states.
void MWBTupdate(int32_t n, const uint32_t masks[4], uint32_t flags);

void cmdMWBTSet(VMargs* a);
void cmdMWBTUpdate(VMargs* a);

// The main menu's region of the state block: captured at a page start and
// put back by a load (the pressed entry and started flag are not saved).
struct StateBlock;
void MENUstateCapture(StateBlock* b);
void MENUstateRestore(const StateBlock* b);
