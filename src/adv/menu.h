// Menu contexts: script-defined menus that the engine runs every logic step
// without a script loop (UIframeStep), with their items' hit tests, hover,
// looks, animation frames and input bindings; the scripted cursor moves and
// input injection of the same step; and the key commands that read and
// change the step's input.
#pragma once
#include <cstdint>

#include "input/input.h"

struct VMargs;

constexpr int MENU_CONTEXTS = 64;
constexpr int MENU_ITEMS = 64;
constexpr int MENU_HEADER_WORDS = 285;
constexpr int MENU_ITEM_WORDS = 499;
constexpr int MENU_CONTEXT_WORDS = MENU_HEADER_WORDS + MENU_ITEMS * MENU_ITEM_WORDS;

// One context: the header words, then item k from word 285 + 499 k. Scripts
// address the words by number, so the numbers below are the interface.
struct MenuContextRec {
  int32_t w[MENU_CONTEXT_WORDS];
};
static_assert(sizeof(MenuContextRec) == MENU_CONTEXT_WORDS * 4);
extern MenuContextRec MenuContext[MENU_CONTEXTS];

inline int32_t* MenuHeader(int m) { return MenuContext[m].w; }
inline int32_t* MenuItem(int m, int k) { return MenuContext[m].w + MENU_HEADER_WORDS + MENU_ITEM_WORDS * k; }

// Header word numbers.
enum : int {
  MH_NUMBER = 0,
  MH_KIND = 1,
  MH_NAME = 2,       // 32 bytes
  MH_NAME2 = 10,     // 260 bytes
  MH_FLAGS = 75,
  MH_VALUES = 77,
  MH_RUNTIME = 81,
  MH_OBJECT = 92,
  MH_FILES = 93,     // 8 x 32 bytes
  MH_LABELS = 157,   // 8 x 64 bytes
};

// Item word numbers.
enum : int {
  MI_NUMBER = 0,
  MI_KIND = 1,
  MI_NAME = 2,       // 32 bytes
  MI_TEXT = 10,      // 256 bytes
  MI_FLAGS = 74,
  MI_LINK = 75,
  MI_KEYS = 76,      // g, a, b, c
  MI_VALUES = 80,    // item values 1-4
  MI_STATE = 84,
  MI_POINTER = 85,   // pointer values 1-3
  MI_HIT = 88,
  MI_PREV = 89,      // words 85-88 of the previous step
  MI_OBJECT = 109,
  MI_FRAMESURF = 110,
  MI_FRAMES = 111,   // 8 rows x 8 frames x {cell, -, duration, skip}
  MI_FRAME = 367,
  MI_FRAMECOUNT = 368,
  MI_HITSURF = 369,
  MI_HITCELL = 370,
  MI_BINDINGS = 371, // 32 x {flags and action bytes, 3 operands}
};

// Scripted input that replaces the step's own while the input view is off.
struct KeyInjectRec {
  int32_t ch[16][9];  // counter, phase, phases, durations 0-3, even, odd
  int32_t value[16];
  uint32_t mask;      // low 16 bits enabled, high 16 bits finished
};
extern KeyInjectRec KeyInjectTable;

// The scripted cursor move.
struct CursorMoveRec {
  int32_t enabled;
  int32_t viewOff;
  uint32_t word;      // kind in the low 16 bits, done flags above
  int32_t startX, startY, targetX, targetY;
  int32_t step, total;
  int32_t posX, posY;
};
extern CursorMoveRec CursorMove;

// The step's input as the menu bindings read it.
struct MenuInputViewRec {
  uint8_t current[KEYSPACE_SIZE], pressed[KEYSPACE_SIZE], released[KEYSPACE_SIZE];
  uint32_t pressedW, releasedW, currentW, repeat, slowRepeat, mouseRepeat;
  uint32_t further[3];  // mouse pressed, released and held
  int32_t mouseX, mouseY;
};
extern MenuInputViewRec MenuInputView;

// Takes the input view again: a copy of the step's input, or cleared while
// the view is off (with the injection channels run when `inject`).
void UItakeInputView(int inject);
// Advances the scripted cursor move by one step and keeps the cursor on it.
void UIcursorMoveStep();

// Carries out one item action with its operands; *taken (when given) grows
// by the operands it used. 1 when carried out.
int UIconfirmStep(int m, int k, int action, const int32_t* operands, int* taken);
// The action bytes of a binding of item k (`word` bits 0-7, then bits 8-15
// when not 0) with the binding's three operands: each action's operands
// follow the previous one's, and a second action whose operands would run
// past the three words does not run. 1 when an action was carried out.
int UIconfirmBinding(int m, int k, uint32_t word, const int32_t* ops);
// Navigation of item k by the navigation bytes of `word`: the cursor moves
// to each byte's target; the last target, or -1 when no byte found one.
int32_t UInavigate(int m, int k, uint32_t word);
// How many operands an action byte takes: one for the value and pointer steps
// 0x11-0x44 and navigation 0xFF, two for the variable actions 0xF1-0xF3.
inline int UIactionOperands(int action) {
  const int n = action >> 4, low = action & 0xF;
  if (n >= 1 && n <= 4 && low >= 1 && low <= 4) return 1;
  if (action >= 0xF1 && action <= 0xF3) return 2;
  return action == 0xFF ? 1 : 0;
}

// The sub-codes of MenuCtrl on context m; *wait is set for a waiting
// sub-code. Returns the result.
int32_t MENUapply(int32_t m, int32_t sub, const int32_t* ops, const char* const* strings, int* wait);

// Plays an interface sound by name on its channel.
void UIplayInterfaceSound(const char* name, int channel);

void cmdMenuCtrl(VMargs* a);
void cmdKeyJump(VMargs* a);
void cmdKeyStsGet(VMargs* a);
void cmdKeyStsSet(VMargs* a);
void cmdKeyMouse(VMargs* a);
void cmdKeyReset(VMargs* a);
