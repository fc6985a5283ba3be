// Key commands: scripts test, read and change the step's action words.
#include "adv/menu.h"
#include "input/input.h"
#include "script/args.h"
#include "script/flow_task.h"
#include "script/interp.h"
#include "script/vm.h"

namespace {
// The filtered word that `which` chooses (1 repeating 41/6, 2 pressed,
// 3 released, 4 repeating 62/20, any other the current word).
uint32_t* filteredWord(int32_t which) {
  // Returning the address lets KeyStsSet change the same word that readWord reads.
  switch (which) {
    case 1: return &ActionState.repeat;
    case 2: return &ActionState.pressed;
    case 3: return &ActionState.released;
    case 4: return &ActionState.slowRepeat;
    default: return &ActionState.current;
  }
}

uint32_t readWord(int32_t which) {
  // The codes from 0x80 up read the raw words, in the same order as current and codes 1-4.
  switch (which) {
    case 0x80: return ActionState.rawCurrent;
    case 0x81: return ActionState.rawRepeat;
    case 0x82: return ActionState.rawPressed;
    case 0x83: return ActionState.rawReleased;
    case 0x84: return ActionState.rawSlowRepeat;
    default: return *filteredWord(which);
  }
}
}  // namespace

void cmdKeyJump(VMargs* a) {
  int32_t mask = 0, mode = 0;
  char label[256] = "";
  // The innermost call runs first, so the arguments are read as mask, mode, label.
  VMgetStr(VMgetInt(VMgetInt(a, &mask), &mode), label, sizeof label);
  const uint32_t word = mode != 0 ? ActionState.current : ActionState.pressed;
  // One shared bit is enough: mask 6 jumps when the word is 4. Mode 0 tests keys newly pressed,
  // any other mode the current word.
  if (word & static_cast<uint32_t>(mask)) FlowJumpLabel(label);
}

void cmdKeyStsGet(VMargs* a) {
  int32_t which = 0, var = -1;
  VMgetInt(VMgetInt(a, &which), &var);
  // The variable number indexes GlobalVars directly below, so it must be in range here.
  if (VMreplayGuard() || var < 0 || var >= VM_GLOBALS) return;
  GlobalVars[var] = static_cast<int32_t>(readWord(which));
}

void cmdKeyStsSet(VMargs* a) {
  int32_t which = 0, value = 0, op = 0;
  VMgetInt(VMgetInt(VMgetInt(a, &which), &value), &op);
  if (VMreplayGuard()) return;
  uint32_t* w = filteredWord(which);
  // With the word at 5 and value 4, op 1 gives 5, op 2 gives 1 and any other op gives 4.
  const uint32_t v = static_cast<uint32_t>(value);
  *w = op == 1 ? (*w | v) : op == 2 ? (*w & ~v) : v;
}

void cmdKeyMouse(VMargs* a) {
  int32_t value = 0;
  VMgetInt(a, &value);
  if (VMreplayGuard()) return;
  ActionState.keyCursor = value;
}

void cmdKeyReset(VMargs*) {
  if (VMreplayGuard()) return;
  INPresetRepeat();
  KeyClearLatches(1, 1, 1, 1);
  // Taken last, so that the menu bindings' copy follows the reset; 0 keeps the injection channels
  // from running an extra time.
  UItakeInputView(0);
}
