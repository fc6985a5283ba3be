// One step of a running menu: the message windows' hide and show requests
// (main menu), the hover pass over the entries' pixels, decide and cancel,
// and key movement between entries.
#include <algorithm>

#include "adv/adv.h"
#include "adv/cursor.h"
#include "adv/menu.h"
#include "adv/menus.h"
#include "gfx/cmd_args.h"
#include "gfx/cmd_fx.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "input/msgkeys.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "text/msghide.h"
#include "text/text.h"

namespace {

constexpr uint32_t kDecide = 0xC010u, kMouseDecide = 0x10u, kCancel = 0x20u;
constexpr uint32_t kPrevKeys = 0x40000005u, kNextKeys = 0x8000000Au;

// Not held by the message layer: bytes 0 and 3 of the cursor-hide word are
// clear and the windows are not hidden. The sub-menu is never held.
bool Free(bool main) {
  return !main || ((CurHideWord & 0xFF0000FFu) == 0 && MsgHidden == 0);
}

void SetShown(CObj* o, int shown) {
  if (!o || o->shown == shown) return;
  o->shown = shown;
  o->changed = 1;
}

void Show(MenuRec* m, int i, int shown) {
  CObj* o = CmdObj(m->object[i]);
  if (!o || o->shown == shown) return;
  SetShown(o, shown);
  m->flags[i] |= shown ? MENUF_SHOWN_NOW : MENUF_HIDDEN_NOW;
}

void End(MenuRec* m, bool main) {
  m->started = 0;
  m->pressed = -1;
  if (!main) MouseForced = 0;
}

void AfterHiding(MenuRec* m) {
  m->pressed = -1;
  m->started = 0;
  SmoothOffNow = SmoothOffSaved;
}

// The hide and show requests of the message windows, on the menu's objects.
void HideRequests(MenuRec* m, int32_t n) {
  const int32_t links = std::clamp(m->linkedCount, 0, MENU_LINK_ROOM);
  if (Free(true) && (MsgHideRequest & 0xFF)) {
    for (int k = 0; k < links; ++k) SetShown(CmdObj(m->linked[k]), 0);
    for (int i = 0; i < n; ++i)
      if (m->enable[i]) Show(m, i, 0);
    SmoothOffSaved = SmoothOffNow;
    MsgHidden = MsgHideRequest;
    MsgHideRequest = 0;
    AfterHiding(m);
  } else if (!Free(true) && MsgShowRequest) {
    for (int k = 0; k < links; ++k) SetShown(CmdObj(m->linked[k]), 1);
    for (int i = 0; i < n; ++i) {
      if (!m->enable[i]) continue;
      const CObj* o = CmdObj(m->object[i]);
      if (!o) continue;
      if ((m->flags[i] & MENUF_NO_HOVER_LOOK) && o->shown) Show(m, i, 0);
      else if ((m->flags[i] & MENUF_ALWAYS_SHOWN) && !o->shown) Show(m, i, 1);
    }
    MsgShowRequest = 0;
    MsgHidden = 0;
    AfterHiding(m);
  }
}

bool Inside(const CObj* o, int32_t mx, int32_t my) {
  const int32_t l = o->x - o->anchorX, t = o->y - o->anchorY;
  return mx >= l && mx < l + o->srcW && my >= t && my < t + o->srcH;
}

// The pixel of entry object n under the mouse, read from hover surface a
// (when it exists) or from b at the object's first two work words.
uint32_t HitPixel(int32_t n, int32_t a, int32_t b) {
  CObj* o = CmdObj(n);
  if (!o) return 0;
  const CObj saved = *o;
  if (a >= 0 && DXGLsurf(a)) {
    o->source = a;
  } else if (b >= 0 && DXGLsurf(b)) {
    o->source = b;
    o->srcX = o->work[0];
    o->srcY = o->work[1];
  } else {
    return 0;
  }
  o->colourKey = 0;
  const uint32_t p = CHitPixel(n);
  *o = saved;
  return p;
}

// The hover pass; the hovered entry or -1.
int HoverPass(MenuRec* m, bool main, int32_t n, uint32_t f, int32_t a, int32_t b) {
  int hovered = -1;
  const bool free = Free(main);
  for (int i = 0; i < n; ++i) {
    uint32_t& fl = m->flags[i];
    fl = (fl & ~(MENUF_SHOWN_NOW | MENUF_HOVER | MENUF_STEP_BIT)) | MENUF_HIDDEN_NOW;
    if (!free || !m->enable[i]) continue;
    CObj* o = CmdObj(m->object[i]);
    if (!o) continue;
    if (Inside(o, ActionState.mouseX, ActionState.mouseY) && HitPixel(m->object[i], a, b) != 0) {
      hovered = i;
      fl |= MENUF_HOVER;
      if (!(fl & MENUF_NO_HOVER_LOOK) && !o->shown) {
        Show(m, i, 1);
        if (f & MENUOP_SND_MOVE) UIplayInterfaceSound("SEcmove", 31);
      }
    } else {
      Show(m, i, (fl & MENUF_ALWAYS_SHOWN) ? 1 : 0);
    }
  }
  return hovered;
}

bool Reachable(const MenuRec* m, int i) {
  return (m->flags[i] & MENUF_DEFINED) && !(m->flags[i] & MENUF_DISABLED);
}

// Key movement: the previous or next reachable entry, cyclically; the
// cursor goes a quarter of the object's smaller side into it.
void Keys(MenuRec* m, int32_t n, int hovered) {
  const uint32_t r = ActionState.repeat;
  if (n <= 0 || !(r & (kPrevKeys | kNextKeys))) return;
  const bool next = (r & kNextKeys) != 0;
  const int start = hovered >= 0 ? hovered : next ? n - 1 : 0;
  int at = start;
  for (int k = 0; k < n; ++k) {
    at = next ? (at + 1) % n : (at + n - 1) % n;
    if (at == start) return;
    if (!Reachable(m, at)) continue;
    const CObj* o = CmdObj(m->object[at]);
    if (!o) continue;
    const int32_t q = std::min(o->srcW, o->srcH) / 4;
    CursorSetPos(o->x + q, o->y + q);
    return;
  }
}

int Cancel(MenuRec* m, bool main, int32_t v, bool sound) {
  if (sound) UIplayInterfaceSound("SEcancel", 29);
  VMvarSet(v, -1);
  End(m, main);
  return 1;
}

// Action bits that count as a decide press or release.
bool DecideWord(bool main, uint32_t word) {
  const uint32_t bits = word & kDecide;
  if (!bits) return false;
  return !main || VMvarGet(MWBT_VAR_HOVER) == 0 || !(bits & kMouseDecide);
}

}  // namespace

int MENUstep(MenuRec* m, bool main, int32_t n, int32_t v, uint32_t f, int32_t a, int32_t b) {
  n = std::clamp(n, 0, MENU_ENTRIES);
  if (!main) MouseForced = 1;
  if (!m->started) {
    const int32_t links = std::clamp(m->linkedCount, 0, MENU_LINK_ROOM);
    for (int k = 0; k < links; ++k)
      if (CObj* o = CmdObj(m->linked[k])) o->changed = 1;
    m->started = 1;
  }
  if (main) HideRequests(m, n);
  const int hovered = HoverPass(m, main, n, f, a, b);
  if (!Free(main)) return 0;
  if (DecideWord(main, ActionState.pressed)) m->pressed = hovered >= 0 ? hovered : 255;
  if (DecideWord(main, ActionState.released)) {
    if (hovered >= 0 && hovered == m->pressed && Reachable(m, hovered)) {
      VMvarSet(v, hovered);
      if (f & MENUOP_SND_OK) UIplayInterfaceSound("SEok", 30);
      for (int i = 0; i < n; ++i)
        if (m->enable[i]) Show(m, i, 0);
      End(m, main);
      return 1;
    }
    if ((f & MENUOP_EMPTY_RELEASE) && m->pressed != -1) return Cancel(m, main, v, f & MENUOP_SND_EMPTY);
  }
  if ((ActionState.released & kCancel) && (f & MENUOP_CANCEL)) return Cancel(m, main, v, f & MENUOP_SND_CANCEL);
  if (f & MENUOP_LEAVE) {
    const int32_t mx = ActionState.mouseX, my = ActionState.mouseY;
    if (mx < m->rect[0] || mx >= m->rect[2] || my < m->rect[1] || my >= m->rect[3])
      return Cancel(m, main, v, f & MENUOP_SND_LEAVE);
  }
  Keys(m, n, hovered);
  if (f & MENUOP_NO_WAIT) {
    VMvarSet(v, -2);
    return 1;
  }
  return 0;
}
