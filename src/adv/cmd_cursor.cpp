// Mouse, MPos, MClip, MouseReset and CurCtrl.
#include <cstdint>

#include "adv/adv.h"
#include "adv/cmd_ui.h"
#include "adv/cursor.h"
#include "gfx/cmd_args.h"
#include "gfx/imgload.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "platform/cursor.h"
#include "script/interp.h"
#include "shell/window.h"

// Mode 255 sets the force flag and -255 lifts it, leaving MouseShown as it was; other values go to
// MouseShown. In CursorApply the force flag outranks MouseShown and both hide flags.
void cmdMouse(VMargs* a) {
  const int32_t mode = CmdInt(a, 0);
  char name[CURSOR_NAME_BYTES] = {};
  VMgetStr(a, name, sizeof name);
  if (VMreplayGuard()) return;
  if (mode == 255) {
    MouseForced = 1;
  } else if (mode == -255) {
    MouseForced = 0;
  } else {
    MouseShown = mode;
  }
  // An empty name keeps the loaded cursor, whereas CursorLoad would free it. CursorApply must
  // follow the load, which changes only the state and not the pointer on screen.
  if (name[0]) CursorLoad(name);
  CursorApply(0);
}

void cmdMPos(VMargs* a) {
  // Separate declarators are evaluated left to right, so x takes the first operand; as arguments
  // of one call the order would be open.
  const int32_t x = CmdInt(a, 0), y = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  CursorSetPos(x, y);
}

void cmdMClip(VMargs* a) {
  const int32_t x = CmdInt(a, 0), y = CmdInt(a, 0), w = CmdInt(a, 0), h = CmdInt(a, 0);
  if (VMreplayGuard() || !FullScreen) return;
  const CursorClipRec rect{x, y, w, h, 1};
  INPsetCursorClip(&rect, 1);
  // The platform takes edges, not a size: 100, 50, 200, 100 gives the box 100, 50, 300, 150 and
  // puts the pointer at 200, 58.
  const int32_t box[4] = {x, y, x + w, y + h};
  PLATmouseConfine(box);
  // In full screen the picture is the screen.
  CursorSetPos(x + w / 2, y + 8);
}

// MouseReset is the one cursor command that also acts while a history page
// is replayed.
void cmdMouseReset(VMargs*) { CursorReset(); }

void cmdCurCtrl(VMargs* a) {
  CmdInt(a, 0);  // read and ignored
  const int32_t sub = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  if (sub == 0x101) {
    char file[CURSOR_NAME_BYTES] = {};
    VMgetStr(a, file, sizeof file);
    // Dropping the file cursor first makes CursorCollect ask for the drawn cursor instead. The
    // reset also clears MouseShown and MouseForced, so the pointer stays hidden until Mouse shows
    // it again.
    CursorReset();
    DXGLloadSurf(SURF_CURSOR_SHEET, file, 0, -1);
    DXGLloadSurf(SURF_CURSOR_SAVE, file, 0, -1);
    CursorApply(1);
  } else if (sub == 0x103) {
    int32_t v[10];
    for (int32_t& x : v) x = CmdInt(a, 0);
    const int32_t kind = v[0], frame = v[1];
    if (kind < 0 || kind >= CURSOR_KINDS || frame < 0 || frame >= CURSOR_FRAMES) return;
    // The last two operands come first in the record. All ten are read before the range check, so
    // a refused kind or frame changes nothing.
    CursorFrames[kind][frame] = CursorFrame{v[8], v[9], v[2], v[3], v[4], v[5], v[6], v[7]};
    CursorApply(1);
  } else if (sub == 0x203) {
    const int32_t index = CmdInt(a, 0), kind = CmdInt(a, 0);
    if (index < 0 || index >= CURSOR_ROLES) return;
    CursorKindMap[index] = kind;
  }
}
