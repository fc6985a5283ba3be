// Linked objects of the message windows and the hide/show commands.
#include "text/msghide.h"

#include "input/msgkeys.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/vm.h"
#include "gfx/render_cursor.h"
#include "shell/frame.h"
#include "text/text.h"

// Hides and shows the objects linked to the message windows in two stages. Commands only record a
// request; MsgHideBranch or MsgShowBranch carries it out later, called from cmdMsgHideUpd or from
// a page wait. Hiding pushes an object's shown state on its own small stack and showing pops it,
// while MsgHidden tells which way the next update goes. The script commands read their operands
// first and change nothing during a history replay.
MsgLinkRec MsgLinkList = {};
int32_t MsgHideRequest = 0;
int32_t MsgShowRequest = 0;

namespace {

// Script variable `index` when it is one, else null.
int32_t* ScriptVar(int32_t index) { return index >= 0 && index < VM_GLOBALS ? &GlobalVars[index] : nullptr; }

int32_t ReadOne(VMargs* a, int32_t value = 0) {
  VMgetInt(a, &value);
  return value;
}

}  // namespace

int MsgShowBranch(int redraw) {
  if (!MsgShowRequest) return 0;
  for (int i = 0; i < MsgLinkList.count; ++i) {
    CObj* o = CObjGet(MsgLinkList.entry[i].object);
    if (!o) continue;
    const int32_t mode = MsgLinkList.entry[i].mode;
    if (mode == 0 || mode == 1) {
      o->shown = mode;
    } else if (MsgShowRequest != 2 && o->showDepth > 0) {
      // Undoes one push of the hide branch: depth 1 with showStack[0] = 1 gives depth 0 and shown
      // = 1.
      o->showDepth -= 1;
      o->shown = o->showStack[o->showDepth];
    }
    o->changed = 1;
  }
  MsgShowRequest = 0;
  MsgHidden = 0;
  if (redraw) FullRedraw = 1;
  SmoothOffNow = SmoothOffSaved;
  return 1;
}

int MsgHideBranch(int redraw) {
  if (!(MsgHideRequest & 0xFF)) return 0;
  for (int i = 0; i < MsgLinkList.count; ++i) {
    CObj* o = CObjGet(MsgLinkList.entry[i].object);
    if (!o) continue;
    // The stack holds three states. At depth 3 nothing is pushed, yet the object is still hidden.
    if (MsgHideRequest != 2 && o->showDepth >= 0 && o->showDepth < 3) o->showStack[o->showDepth++] = o->shown;
    o->shown = 0;
    o->changed = 1;
  }
  // Keeps the kind of hide, 1 or 2, so it must be copied before the request is cleared. Page waits
  // test it for nonzero.
  MsgHidden = MsgHideRequest;
  SmoothOffSaved = SmoothOffNow;
  MsgHideRequest = 0;
  if (redraw) FullRedraw = 1;
  return 1;
}

void cmdMsgCSet(VMargs* a) {
  int32_t object = 0, mode = -1;
  VMgetInt(VMgetInt(a, &object), &mode);
  if (VMreplayGuard()) return;
  for (int i = 0; i < MsgLinkList.count; ++i)
    if (MsgLinkList.entry[i].object == object) return;
  // An object already linked keeps its first mode, and a full list ignores the new one.
  if (MsgLinkList.count >= MSGLINK_MAX) return;
  MsgLinkList.entry[MsgLinkList.count++] = MsgLinkEntry{object, mode};
}

void cmdMsgCReset(VMargs* a) {
  const int32_t object = ReadOne(a);
  if (VMreplayGuard()) return;
  if (object == -1) {
    MsgLinkList.count = 0;
    return;
  }
  // Compacts in place and keeps the order, as n never passes i: removing 7 from 5, 7, 9 leaves 5,
  // 9.
  int n = 0;
  for (int i = 0; i < MsgLinkList.count; ++i)
    if (MsgLinkList.entry[i].object != object) MsgLinkList.entry[n++] = MsgLinkList.entry[i];
  MsgLinkList.count = n;
}

void cmdMsgHideGet(VMargs* a) {
  const int32_t v = ReadOne(a, -1);
  if (VMreplayGuard()) return;
  if (int32_t* p = ScriptVar(v)) *p = MsgHidden;
}

void cmdMsgHideSet(VMargs* a) {
  const int32_t v = ReadOne(a);
  if (VMreplayGuard()) return;
  if (v == 0) MsgShowRequest = 1;
  else if (v == 128) MsgShowRequest = 2;
  else if (v == 129) MsgHideRequest = 2;
  else MsgHideRequest = 1;
}

void cmdMsgHideUpd(VMargs*) {
  if (VMreplayGuard() || MsgLinkList.count == 0) return;
  // The present state picks the branch, so a hide request made while hidden stays pending until a
  // show has run.
  if (MsgHidden) MsgShowBranch(1);
  else MsgHideBranch(1);
}

void cmdMsgHideReset(VMargs*) {
  if (VMreplayGuard()) return;
  // Only the list is emptied; the objects' shown flags and stacks stay as they are.
  MsgLinkList.count = 0;
  MsgHideRequest = MsgShowRequest = 0;
  CurHideWord = 0, MsgHidden = 0;
  CursorPassWord = 0;
}

void cmdCurHideGet(VMargs* a) {
  const int32_t v = ReadOne(a, -1);
  if (VMreplayGuard()) return;
  if (int32_t* p = ScriptVar(v)) *p = static_cast<int32_t>(CurHideWord);
}

void cmdCurHideSet(VMargs* a) {
  const int32_t v = ReadOne(a);
  if (VMreplayGuard()) return;
  // Replaces the whole word. TxtWaitCursor tests bits 8 to 15 to hide the wait cursor, and
  // TxtPageWaitHides tests bits 16 to 23 to hold the page wait.
  CurHideWord = static_cast<uint32_t>(v);
}
