// Page waits: \p holds the message until the page-wait action is pressed
// and let go, carrying out pending hide and show requests of the windows on
// the way, and places the wait cursor from \WaitPos('s flags.
#include "text/msgpage.h"

#include "adv/history.h"
#include "gfx/render_cursor.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/vm.h"
#include "text/msghide.h"
#include "text/msgwin.h"
#include "text/txtout.h"

namespace {

constexpr uint32_t kAgainNextStep = 0x201;
constexpr int32_t kIgnoresHiding = INT32_MIN;  // winFlags bit 31

bool PageKeyHeld() {
  return (MsgKeyEnable & MSGKEY_PAGE_WAIT) && (ActionState.slowRepeat & MsgKeyMasks.kPage);
}

void Again() { VM.resultFlags |= kAgainNextStep; }

}  // namespace

void TxtPlaceWaitCursor(MsgWinRec* w, int32_t kind) {
  const CObj* cell = CObjGet(w->id);
  const int f = TxtDrawScale(cell);
  const int32_t flags = w->waitFlags;
  w->waitCursorX = ((flags & 0x1) ? 0 : w->waitX) + ((flags & 0x2) ? w->cursorX / f : 0) +
                   ((flags & 0x4) && cell ? cell->x : 0);
  w->waitCursorY = ((flags & 0x100) ? 0 : w->waitY) + ((flags & 0x200) ? w->cursorY / f : 0) +
                   ((flags & 0x400) && cell ? cell->y : 0);
  w->waitCursorKind = kind;
}

int TxtPageWaitHides(MsgWinRec* w) {
  const bool ownRule = (w->winFlags & kIgnoresHiding) != 0;
  const bool hidden = (MsgHidden & 0xFF) != 0;
  if (!ownRule && MsgLinkList.count > 0) {
    if (hidden && MsgShowRequest) {
      MsgShowBranch(0);
      w->waitHeld = 0;
      Again();
      return 1;
    }
    if (!hidden && (MsgHideRequest & 0xFF)) {
      MsgHideBranch(0);
      w->waitHeld = 1;
      Again();
      return 1;
    }
  }
  if (!ownRule && (((CurHideWord >> 16) & 0xFF) || MsgHidden)) {
    w->waitHeld = 1;
    Again();
    return 1;
  }
  return 0;
}

void escPageWait(VMargs*) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  if (VMreplayGuard()) {
    w->waitHeld = 0, w->pageWait = 0;
    return;
  }
  if (TxtPageWaitHides(w)) return;
  // Skip shows pages at once: the wait ends without waiting.
  if (EngineModeWord & MODE_TEXT_AT_ONCE) {
    w->waitHeld = 0, w->pageWait = 0;
    return;
  }
  const bool held = PageKeyHeld();
  if (!w->pageWait) {
    // A key held as the wait starts must be let go first; one seen by an
    // earlier wait (\t) does not count.
    w->waitHeld = held ? 1 : 0;
    w->pageWait = 1;
    TxtPlaceWaitCursor(w, static_cast<int32_t>((PageOpenFlags() >> 8) & 0xF));
    return Again();
  }
  if (!w->waitHeld) {
    // Pressed: the wait ends at the first later step without the key.
    if (held) w->waitHeld = 1;
    return Again();
  }
  if (!(MsgKeyEnable & MSGKEY_PAGE_WAIT) || held) return Again();
  w->waitHeld = 0, w->pageWait = 0;
}

void escWaitPos(VMargs* a) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  int32_t flags = w->waitFlags, x = w->waitX, y = w->waitY;
  VMgetInt(VMgetInt(VMgetInt(a, &flags), &x), &y);
  w->waitFlags = flags, w->waitX = x, w->waitY = y;
}

int TxtWaitCursor(CursorReq* out) {
  const MsgWinRec* w = nullptr;
  for (const MsgWinRec& r : MsgWin)
    if (r.pageWait) {
      w = &r;
      break;
    }
  if (!w || ((CurHideWord >> 8) & 0xFF) || MsgHidden) return 0;
  if (!DXGLisSurf(998) || !DXGLisSurf(999)) return 0;
  if (w->waitCursorKind < 0 || w->waitCursorKind >= CURSOR_ROLES - 1) return 0;
  *out = CursorReq{CursorKindMap[1 + w->waitCursorKind], w->waitCursorX, w->waitCursorY};
  return 1;
}
