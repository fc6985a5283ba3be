// The button sets' step: the request queue is carried out, then each open
// interactive set shows its hover looks and takes decide, cancel and keys.
#include <cstdint>

#include "adv/adv.h"
#include "adv/cursor.h"
#include "adv/excmd.h"
#include "adv/gblsave.h"
#include "adv/menu.h"
#include "gfx/blit/cext.h"
#include "gfx/cmd_args.h"
#include "gfx/render.h"
#include "input/input.h"
#include "script/taskjump.h"
#include "script/vm.h"
#include "shell/frame.h"
#include "sound/sound.h"
#include "input/msgkeys.h"

// Carry fills this on an EXREQ_EXIT_VOICE request, from the first word of set 15's last record.
int32_t ExitVoice = 0;

namespace {

constexpr int kScreenW = 800, kScreenH = 600;
// The two masks share no bit. Keys tests the first one alone, so the previous button wins when
// both kinds of key are down.
constexpr uint32_t kPrevKeys = 0x40000005u, kNextKeys = 0x8000000Au;

// A look: surface, effect, object, source x, y, w, h, anchor x, y.
enum { L_SRC = 0, L_EFFECT = 1, L_OBJ = 2, L_X = 3, L_Y = 4, L_W = 5, L_H = 6, L_AX = 7, L_AY = 8 };

// The word is viewed unsigned so that bit 31 is handled like the other bits. The index is not
// checked: s must be 0 to 15.
uint32_t& Flags(int s) { return reinterpret_cast<uint32_t&>(ExCmdSet[s][EXW_FLAGS]); }
int Count(int s) {
  const int32_t n = ExCmdSet[s][EXW_COUNT];
  return n < 0 ? 0 : n > EXCMD_BUTTONS ? EXCMD_BUTTONS : n;
}
int Default(int s) {
  const int32_t d = ExCmdSet[s][EXW_DEFAULT];
  return d < 0 ? 0 : d >= EXCMD_BUTTONS ? EXCMD_BUTTONS - 1 : d;
}
// A button takes two records: its normal look, then its hover look 32 words on. Button 6 spans
// words 448 to 511, the end of the set, so k must stay below EXCMD_BUTTONS.
int32_t* Button(int s, int k) { return &ExCmdSet[s][64 * k + 64]; }
int32_t* Panel(int s) { return &ExCmdSet[s][EXW_PANEL]; }

bool AnyOpen() {
  for (int s = 0; s < EXCMD_SETS; ++s)
    if (Flags(s) & EXF_OPEN) return true;
  return false;
}

void SetLook(CObj* o, const int32_t* look) {
  o->source = look[L_SRC];
  o->srcX = look[L_X];
  o->srcY = look[L_Y];
  o->srcW = look[L_W];
  o->srcH = look[L_H];
  o->anchorX = look[L_AX];
  o->anchorY = look[L_AY];
}

CObj* Place(const int32_t* look, int32_t x, int32_t y, int32_t z, int32_t order) {
  const int32_t n = look[L_OBJ];
  if (n < 0 || n >= COBJ_SYSTEM) return nullptr;
  CObj* o = CObjAlloc(n);
  if (!o) return nullptr;
  o->groupBits = 0xFFFFFFFFu;
  o->redrawMask = 0xFFFFFFFFu;
  o->drawMode = 0x7030301;
  SetLook(o, look);
  const int32_t h = look[L_EFFECT] >= 0 ? CExtFind(n) : 0;
  if (h) {
    o->effectKind = 3;
    o->effectHandle = h;
    const int32_t values[5] = {look[L_EFFECT], 1, 0, 0, 0};
    for (int v = 0; v < 5; ++v) CExtApply(h, v, values[v], 0);
  } else {
    o->effectKind = 0;
    o->colourKey = 0xFF00FF00u;
  }
  o->x = x;
  o->y = y;
  o->z = z;
  o->order = order;
  o->shown = 1;
  o->changed = 1;
  return o;
}

// Keeps [pos - anchor, pos - anchor + size) on a screen of `limit`.
int32_t KeepOn(int32_t pos, int32_t anchor, int32_t size, int32_t limit) {
  // Example: pos 750, anchor 0, size 100 and limit 800 put the right edge at 850, 50 too far, so
  // pos becomes 700.
  int32_t left = pos - anchor;
  if (left < 0) pos -= left, left = 0;
  if (left + size >= limit) pos -= left + size - limit;
  return pos;
}

// Saves the forced cursor flag, the hide word and the overlay switch for Close to put back. The
// set must not be open already, which Carry checks: a second run would save the values set by the
// first.
void Open(int s) {
  int32_t* w = ExCmdSet[s];
  uint32_t& f = Flags(s);
  const int32_t* panel = Panel(s);
  const int32_t* def = Button(s, Default(s));
  int32_t x = w[41], y = w[42];
  if (f & EXF_AT_MOUSE) {
    // With a panel anchor of 0 this puts the default button's centre on the mouse. Mouse 400,
    // button width 100 and button anchor -50 give x = 300; the button then starts at 350 and its
    // centre is 400.
    x = ActionState.mouseX + def[L_AX] - def[L_W] / 2 - panel[L_AX];
    y = ActionState.mouseY + def[L_AY] - def[L_H] / 2 - panel[L_AY];
  }
  x = KeepOn(x, panel[L_AX], panel[L_W], kScreenW);
  y = KeepOn(y, panel[L_AY], panel[L_H], kScreenH);
  // Taken before EXF_OPEN is set below, else this set would count itself and the movie state would
  // not be pushed.
  const bool first = !AnyOpen();
  Place(panel, x, y, w[43], w[44]);
  for (int k = 0; k < Count(s); ++k) {
    const int32_t* b = Button(s, k);
    Place(b, x, y, b[11], b[12]);
  }
  if (first) MoviePushState();
  f = (f & ~EXF_SAVED_FORCED) | (MouseForced ? uint32_t{EXF_SAVED_FORCED} : 0u);
  MouseForced = 1;
  CursorApply(1);
  w[EXW_SAVED_HIDE] = static_cast<int32_t>(CurHideWord);
  CurHideWord |= 0x808000u;
  if (f & EXF_WARP_OPEN) CursorSetPos(x - def[L_AX] + def[L_W] / 2, y - def[L_AY] + def[L_H] / 2);
  f = (f & ~EXF_SAVED_OVERLAYS) | (overlaysOff ? uint32_t{EXF_SAVED_OVERLAYS} : 0u);
  overlaysOff = 1;
  FullRedraw = 1;
  ExVoicePlay(w[EXW_OPEN_VOICE]);
  f |= EXF_OPEN;
}

void Close(int s) {
  int32_t* w = ExCmdSet[s];
  uint32_t& f = Flags(s);
  CObjFree(Panel(s)[L_OBJ]);
  for (int k = 0; k < Count(s); ++k) CObjFree(Button(s, k)[L_OBJ]);
  // Cleared before AnyOpen is asked, so that closing the last open set pops the movie state that
  // the first one pushed.
  f &= ~EXF_OPEN;
  if (!AnyOpen()) MoviePopState();
  // These are the values from when this set opened, so nested sets must close in the reverse order
  // of their opening to get back to the original state.
  MouseForced = (f & EXF_SAVED_FORCED) ? 1 : 0;
  CursorApply(1);
  CurHideWord = static_cast<uint32_t>(w[EXW_SAVED_HIDE]);
  overlaysOff = (f & EXF_SAVED_OVERLAYS) ? 1 : 0;
  FullRedraw = 1;
}

// Queues a close of every open set from 15 down to s, before the second
// request of set s, so that they run in this pass.
void CloseFrom(int s) {
  // Relies on the running request still being the set's first in the queue. With sets 3 and 1 open
  // and just 0x1F1 queued, the queue becomes 0x1F1, 0x300, 0x100.
  for (int i = EXCMD_SETS - 1; i >= s; --i)
    if (Flags(i) & EXF_OPEN) ExQueueInsert(s, 1, (i << 8) | EXREQ_CLOSE, true);
}

void Carry(int32_t word) {
  const int c = ExReqCode(word), s = ExReqSet(word);
  if (s >= EXCMD_SETS) return;
  switch (c) {
    case EXREQ_CLOSE:
      if (Flags(s) & EXF_OPEN) Close(s);
      break;
    case EXREQ_OPEN:
      if (!(Flags(s) & EXF_OPEN)) Open(s);
      break;
    case EXREQ_EXIT_VOICE:
      ExitVoice = ExCmdSet[15][15 * EXCMD_WORDS];
      VMvarSet(10, 1);
      CloseFrom(s);
      break;
    case EXREQ_THUMB:
      SaveCaptureThumb();
      JumpRequestBits |= 0x2000000u;
      CloseFrom(s);
      break;
    case EXREQ_EXIT:
      VMvarSet(10, 1);
      CloseFrom(s);
      break;
    case EXREQ_CLOSE_ALL:
      CloseFrom(s);
      break;
    default:
      break;
  }
}

void RunRequests() {
  while (ExCmdQueue.count > 0) {
    const int32_t word = ExCmdQueue.words[0];
    Carry(word);
    const int s = ExReqSet(word);
    const bool stop = s < EXCMD_SETS && (Flags(s) & EXF_ONE_REQUEST);
    // Removed after Carry, because CloseFrom places its closes behind this request. The loop reads
    // the count again, so they run in this call too, unless the set has EXF_ONE_REQUEST.
    ExCmdCtrlCore(0x15, s, 0, nullptr);
    if (stop) break;
  }
}

void ShowObjects(int s, bool hide) {
  auto one = [hide](int32_t n) {
    CObj* o = CmdObj(n);
    if (!o || (o->shown != 0) == !hide) return;
    o->shown = hide ? 0 : 1;
    o->changed = 1;
  };
  one(Panel(s)[L_OBJ]);
  for (int k = 0; k < Count(s); ++k) one(Button(s, k)[L_OBJ]);
}

bool Inside(const CObj* o, int32_t mx, int32_t my) {
  const int32_t l = o->x - o->anchorX, t = o->y - o->anchorY;
  return mx >= l && mx < l + o->srcW && my >= t && my < t + o->srcH;
}

void Hover(int s, bool noHover) {
  uint32_t& f = Flags(s);
  f &= ~EXF_HOVER;
  for (int k = 0; k < Count(s); ++k) {
    int32_t* b = Button(s, k);
    CObj* o = CmdObj(b[L_OBJ]);
    if (!o) continue;
    const bool on = !noHover && Inside(o, ActionState.mouseX, ActionState.mouseY);
    const int32_t* look = on ? b + 32 : b;
    // Compared first so that a mouse at rest does not mark the object changed on each step.
    if (o->source != look[L_SRC] || o->srcX != look[L_X] || o->srcY != look[L_Y] || o->srcW != look[L_W] ||
        o->srcH != look[L_H] || o->anchorX != look[L_AX] || o->anchorY != look[L_AY]) {
      SetLook(o, look);
      o->changed = 1;
    }
    // Sent every time, because the comparison above leaves the effect number out.
    if (o->effectKind == 3) CExtApply(o->effectHandle, 0, look[L_EFFECT], 0);
    if (on) f |= 1u << k;
  }
}

void Decide(int s, int32_t reqWord, int32_t voiceWord) {
  int32_t* w = ExCmdSet[s];
  ExVoicePlay(w[voiceWord]);
  ExQueueInsert(s, 0, w[reqWord], true);
  w[EXW_LAST_REQ] = w[reqWord];
}

void Keys(int s, uint32_t repeat) {
  const int n = Count(s);
  const uint32_t hover = Flags(s) & EXF_HOVER;
  int target = Default(s);
  if (hover && n > 0) {
    int h = 0;
    while (!(hover & (1u << h))) ++h;
    // Wraps around: with 3 buttons, previous from button 0 gives (0 + 3 - 1) % 3 = 2, and next
    // from button 2 gives 0.
    if (repeat & kPrevKeys) target = (h + n - 1) % n;
    else target = (h + 1) % n;
  }
  // Open gives all objects of a set the same x and y, with the offsets in the anchors, so one
  // object is enough to locate the target.
  const CObj* base = CmdObj(n > 0 ? Button(s, n - 1)[L_OBJ] : Panel(s)[L_OBJ]);
  if (!base) return;
  const int32_t* t = Button(s, target);
  CursorSetPos(base->x + t[L_W] / 2 - t[L_AX], base->y + t[L_H] / 2 - t[L_AY]);
}

void Input(int s) {
  const uint32_t f = Flags(s);
  const uint32_t word = (f & EXF_ON_PRESS) ? ActionState.pressed : ActionState.released;
  const uint32_t hover = f & EXF_HOVER;
  // Without a hovered button the decide bit is ignored and cancel and the keys are still looked
  // at. Where buttons overlap, the lowest number wins.
  if ((word & 0x10) && hover) {
    int k = 0;
    while (!(hover & (1u << k))) ++k;
    if (f & EXF_SND_OK) UIplayInterfaceSound("SEok", 30);
    Decide(s, EXW_BUTTON_REQ + 2 * k, EXW_BUTTON_REQ + 2 * k + 1);
  } else if (word & 0x20) {
    if (f & EXF_SND_CANCEL) UIplayInterfaceSound("SEcancel", 29);
    Decide(s, EXW_CANCEL_REQ, EXW_CANCEL_VOICE);
  } else if (ActionState.repeat & (kPrevKeys | kNextKeys)) {
    Keys(s, ActionState.repeat);
  }
}

}  // namespace

void ExVoicePlay(int32_t v) {
  if (v == 0) return;
  // Hundreds carry the last argument: 305 plays 5 with 3. Below 100 in mode 1 the sign chooses it:
  // 7 plays 7 with -1, and -7 plays 7 with -3.
  if (v >= 100) {
    SysVoicePlay(7, v % 100, v / 100);
    return;
  }
  const int32_t mode = GblValGet(27);
  if (mode == 1) SysVoicePlay(7, v > 0 ? v : -v, v > 0 ? -1 : -3);
  else SysVoicePlay(7, v, mode);
}

uint32_t ButtonUiFrame() {
  RunRequests();
  bool hideAbove = false, noHoverAbove = false, hold = false;
  // Set 0 is not stepped. The hide and no-hover flags are merged after a set's own turn, so they
  // act on higher-numbered sets and not on the set itself.
  for (int s = 1; s < EXCMD_SETS; ++s) {
    uint32_t& f = Flags(s);
    if ((f & (EXF_ACTIVE | EXF_OPEN)) != (EXF_ACTIVE | EXF_OPEN)) continue;
    ShowObjects(s, hideAbove);
    const uint32_t before = f & EXF_HOVER;
    Hover(s, noHoverAbove);
    Input(s);
    const uint32_t now = f & EXF_HOVER;
    if ((f & EXF_SND_MOVE) && now != 0 && now != before) UIplayInterfaceSound("SEcmove", 31);
    hideAbove = hideAbove || (f & EXF_HIDE_ABOVE);
    noHoverAbove = noHoverAbove || (f & EXF_NO_HOVER_ABOVE);
    hold = hold || (f & EXF_HOLD);
  }
  return hold ? 1 : 0;
}

int ExSystemClose() {
  bool defined = false;
  for (int32_t w : ExCmdSet[1]) defined = defined || w != 0;
  if (!defined) return 0;
  if (MovieAnyPlaying()) MovieClose(-1);
  if (Flags(1) & EXF_OPEN) ExQueueInsert(-1, 0, 0x1F1, true);
  // Goes in front of the 0x1F1 queued above and so runs first. On an open set 1 it does nothing,
  // and 0x1F1 then ends the game.
  ExQueueInsert(-1, 0, 0x101, true);
  return 1;
}
