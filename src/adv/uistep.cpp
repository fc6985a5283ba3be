// The user-interface step: once a logic step, after the scripts, it moves
// the cursor along a scripted path, takes the menu input view and runs the
// 64 menu contexts: their tasks, hiding and showing, hit tests, hover,
// looks, input bindings and animation frames.
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "adv/adv.h"
#include "adv/menu.h"
#include "gfx/cmd_fx.h"
#include "gfx/surface.h"
#include "input/ime.h"
#include "script/cobj.h"

namespace {
constexpr uint32_t kHidden = 0x400000;  // bit 22: hidden by the context
constexpr uint32_t kHover = 0x10000000;

// What the step does for an item of each kind: hit test, hover, animation.
enum : uint8_t { kKindHit = 1, kKindHover = 2, kKindAnim = 4 };
constexpr int kKinds = 503;
constexpr auto kKindTable = [] {
  std::array<uint8_t, kKinds> t{};
  const auto mark = [&t](int from, int to, uint8_t bits) {
    for (int kind = from; kind <= to; ++kind) t[kind] |= bits;
  };
  mark(2, 3, kKindHit | kKindHover | kKindAnim);
  mark(99, 99, kKindHit | kKindAnim);
  mark(101, 104, kKindHit | kKindHover | kKindAnim);
  mark(201, 203, kKindHit | kKindHover | kKindAnim);
  mark(204, 204, kKindHit);
  mark(301, 302, kKindHit);
  mark(401, 401, kKindHit | kKindHover);
  mark(501, 502, kKindHit | kKindHover | kKindAnim);
  return t;
}();
uint8_t kindBits(int32_t kind) { return kind >= 0 && kind < kKinds ? kKindTable[kind] : 0; }

uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }
void setBits(int32_t& w, uint32_t bits) { w = static_cast<int32_t>(u(w) | bits); }
void clearBits(int32_t& w, uint32_t bits) { w = static_cast<int32_t>(u(w) & ~bits); }

// The object of a context or item, when its number is above 0 and it exists.
CObj* ownObject(int32_t n) { return n > 0 ? CObjGet(n) : nullptr; }

void setShown(CObj* o, int32_t shown) {
  if (o->shown == shown) return;
  o->shown = shown;
  o->changed = 1;
}

void pushHidden(CObj* o) {
  if (o->showDepth >= 0 && o->showDepth < 3) o->showStack[o->showDepth++] = o->shown;
  setShown(o, -1);
}

// Keeps a hidden object hidden: a value shown meanwhile goes onto the stack.
void keepHidden(CObj* o) {
  if (o->shown == -1) return;
  if (o->showDepth > 0 && o->showDepth <= 3) o->showStack[o->showDepth - 1] = o->shown;
  setShown(o, -1);
}

void popShown(CObj* o) {
  if (o->showDepth > 0 && o->showDepth <= 3) setShown(o, o->showStack[--o->showDepth]);
}

int32_t linkOf(const int32_t* it, uint32_t flagBit, int32_t self) {
  const int32_t link = it[MI_LINK];
  return (u(it[MI_FLAGS]) & flagBit) && link >= 0 && link < MENU_ITEMS ? link : self;
}

// Task start, hide, keeping hidden and show of a defined, running context.
void showAndTasks(int m) {
  int32_t* h = MenuHeader(m);
  const uint32_t flags = u(h[MH_FLAGS]);
  const uint32_t pair = (flags >> 16) & 0xF;
  if ((flags & 0x800000) && pair < 8) {
    const char* file = reinterpret_cast<const char*>(h + MH_FILES + 8 * pair);
    const char* label = reinterpret_cast<const char*>(h + MH_LABELS + 16 * pair);
    if (file[0] && strnlen(file, 32) < 32 && label[0] && strnlen(label, 64) < 64)
      CTaskStartFile(h[MH_OBJECT], file, label, 1);
    clearBits(h[MH_FLAGS], 0x800000);
    clearBits(h[MH_RUNTIME], 0xF0000);
  }
  if ((u(h[MH_FLAGS]) & kHidden) && !(u(h[MH_RUNTIME]) & kHidden)) {
    if (CObj* o = ownObject(h[MH_OBJECT])) pushHidden(o);
    setBits(h[MH_RUNTIME], kHidden);
    for (int k = 0; k < MENU_ITEMS; ++k) {
      int32_t* it = MenuItem(m, k);
      if (CObj* o = ownObject(it[MI_OBJECT])) {
        pushHidden(o);
        setBits(it[MI_STATE], kHidden);
      }
    }
  }
  clearBits(h[MH_FLAGS], kHidden);
  if (u(h[MH_RUNTIME]) & kHidden) {
    if (CObj* o = ownObject(h[MH_OBJECT])) keepHidden(o);
    for (int k = 0; k < MENU_ITEMS; ++k) {
      int32_t* it = MenuItem(m, k);
      CObj* o = ownObject(it[MI_OBJECT]);
      if (o && (u(it[MI_STATE]) & kHidden)) keepHidden(o);
    }
  }
  if (u(h[MH_FLAGS]) & 0x200000) {
    if (u(h[MH_RUNTIME]) & kHidden) {
      if (CObj* o = ownObject(h[MH_OBJECT])) popShown(o);
      clearBits(h[MH_RUNTIME], kHidden);
    }
    for (int k = 0; k < MENU_ITEMS; ++k) {
      int32_t* it = MenuItem(m, k);
      if (!(u(it[MI_STATE]) & kHidden)) continue;
      if (CObj* o = ownObject(it[MI_OBJECT])) popShown(o);
      clearBits(it[MI_STATE], kHidden);
    }
    clearBits(h[MH_FLAGS], 0x200000);
  }
}

// The pixel under the mouse, through the hit surface and cell when set.
int32_t hitColour(int32_t* it, CObj* o) {
  if (it[MI_HITSURF] <= 0) return static_cast<int32_t>(CHitPixel(it[MI_OBJECT]) & 0xFFFFFF);
  const CObj saved = *o;
  int32_t cell = it[MI_HITCELL];
  if (it[MI_KIND] == 501 || (it[MI_KIND] == 502 && it[MI_VALUES] == 1)) ++cell;
  o->source = it[MI_HITSURF];
  DXGLapplyCell(it[MI_OBJECT], cell, it[MI_HITSURF]);
  o->colourKey = 0;
  const int32_t c = static_cast<int32_t>(CHitPixel(it[MI_OBJECT]) & 0xFFFFFF);
  *o = saved;
  return c;
}

// mouse - pos x ratio, truncated; 0 when the ratio makes it no number.
int32_t mouseOffset(int32_t mouse, int32_t pos, float ratio) {
  const double v = std::trunc(mouse - static_cast<double>(pos) * ratio);
  return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int32_t>(v) : 0;
}

void hitTest(int32_t* it, CObj* o, bool* hitSwitch) {
  int32_t c = hitColour(it, o);
  const uint32_t f = u(it[MI_FLAGS]);
  if (c == 0 && (f & 0x1000)) c = 0x7F000000;
  it[MI_HIT] = c;
  if (c == 0) return;
  if (f & 0x800) {
    it[MI_POINTER] = mouseOffset(MenuInputView.mouseX, o->x, o->ratio);
    it[MI_POINTER + 1] = mouseOffset(MenuInputView.mouseY, o->y, o->ratio);
  } else {
    if (f & 0x100) it[MI_POINTER] = c & 0xFF;
    if (f & 0x200) it[MI_POINTER + 1] = (c >> 8) & 0xFF;
    if (f & 0x400) it[MI_POINTER + 2] = (c >> 16) & 0xFF;
  }
  if (f & 0x2000) *hitSwitch = false;
}

// Kind 99: a hovered mirror takes the keys, values and pointer values of the
// context's hovered item (the last in item order).
void mirrorHovered(int m, int k) {
  int32_t* self = MenuItem(m, k);
  for (int j = 0; j < MENU_ITEMS; ++j) {
    const int32_t* it = MenuItem(m, j);
    if (j == k || it[MI_KIND] == 99 || (u(it[MI_FLAGS]) & 0x8000000) || !(u(it[MI_STATE]) & kHover)) continue;
    std::memcpy(self + MI_KEYS, it + MI_KEYS, 8 * 4);
    std::memcpy(self + MI_POINTER, it + MI_POINTER, 4 * 4);
  }
}

bool mouseButtonDown() {
  for (int i = KEY_MOUSE_LEFT; i <= KEY_MOUSE_X2; ++i)
    if (KeyState.current[i] & 0x80) return true;
  return false;
}

// Actions taken in this context this step (an action is taken when its bit is set).
struct Taken {
  uint32_t context = 0;
};

// The OR of the view's words for each choice of source bits 24-28 of a
// binding, and whether the IME lets bindings act: both fixed for a step.
struct BindingInput {
  uint32_t source[32];
  uint32_t any;
  int imeFree;  // -1 until asked
};
BindingInput gInput;

void takeBindingInput() {
  const MenuInputViewRec& v = MenuInputView;
  const uint32_t words[5] = {v.pressedW, v.currentW, v.repeat, v.slowRepeat, v.releasedW};
  gInput.any = 0;
  for (uint32_t sel = 0; sel < 32; ++sel) {
    uint32_t src = 0;
    for (int i = 0; i < 5; ++i)
      if (sel & (1u << i)) src |= words[i];
    gInput.source[sel] = src;
    gInput.any |= src;
  }
  gInput.imeFree = -1;
}

bool imeFree() {
  if (gInput.imeFree < 0) gInput.imeFree = !IMEgetOpen() || mouseButtonDown();
  return gInput.imeFree != 0;
}

void runBindings(int m, int k, int32_t* it, Taken& taken) {
  const uint32_t earlier = taken.context;
  uint32_t mine = 0;
  // Binding b reacts to action bit b only: the bits of no view word are
  // skipped, the rest run in order.
  for (uint32_t left = gInput.any; left != 0; left &= left - 1) {
    const int b = std::countr_zero(left);
    const int32_t* bind = it + MI_BINDINGS + 4 * b;
    const uint32_t w = u(bind[0]);
    const uint32_t bit = 1u << b;
    if (!(gInput.source[(w >> 24) & 31] & bit)) continue;
    if (w & 0xF10000) {
      if ((w & 0x10000) && !(u(it[MI_STATE]) & kHover)) continue;
      if ((w & 0x100000) && (earlier & bit)) continue;
      if ((w & 0x200000) && taken.context) continue;
      if ((w & 0x400000) && (mine & bit)) continue;
      if ((w & 0x800000) && mine) continue;
    }
    if (!imeFree()) return;
    if (UIconfirmBinding(m, k, w, bind + 1)) {
      mine |= bit;
      taken.context |= bit;
    }
  }
}

// The animation frame and cell of an item's object.
void animate(int m, int k, CObj* o, uint32_t hf) {
  int32_t* it = MenuItem(m, k);
  const int32_t d = linkOf(it, 0x8000000, k);
  const int32_t* di = MenuItem(m, d);
  const uint32_t dState = u(di[MI_STATE]);
  const int row = static_cast<int>(2 * ((dState >> 24) & 3) + ((dState >> 28) & 1));
  int32_t* frames = it + MI_FRAMES + row * 32;
  int32_t& idx = it[MI_FRAME];
  if (u(it[MI_FLAGS]) & 0x80000000u) idx = di[MI_FRAME];
  if (idx < 0 || idx > 7) idx = 0;
  if (!(u(it[MI_FLAGS]) & 0x80000000u)) {
    if (frames[idx * 4 + 2] == 0) idx = 0;
    const int32_t duration = frames[idx * 4 + 2];
    if (duration > 0 && ++it[MI_FRAMECOUNT] >= duration) {
      it[MI_FRAMECOUNT] = 0;
      // A skip that leaves the row holds the frame.
      const int64_t next = int64_t{idx} + 1 + frames[idx * 4 + 3];
      if (next >= 0 && next <= 7) idx = static_cast<int32_t>(next);
    }
  }
  const int32_t c = frames[idx * 4];
  const int32_t n = it[MI_OBJECT];
  if (!(hf & 0x1000000) || (hf & 0x10000000) || (dState & kHidden)) {
    setShown(o, 0);
    return;
  }
  const int32_t surf = it[MI_FRAMESURF];
  if (c == -103) {
    setShown(o, 1);
  } else if (c == -102 || (surf > 0 && c >= 0)) {
    if (o->source != surf) {
      o->source = surf;
      o->changed = 1;
    }
    setShown(o, 1);
    if (c >= 0) DXGLapplyCell(n, c, surf);
  } else if (c == -101) {
    setShown(o, 1);
    DXGLapplyCell(n, -101, -1);
  } else {
    setShown(o, 0);
  }
}

void contextStep(int m) {
  int32_t* h = MenuHeader(m);
  clearBits(h[MH_RUNTIME], 0x10000300);
  const uint32_t flags0 = u(h[MH_FLAGS]);
  if (!(flags0 & 1)) return;
  const bool running = ((flags0 >> 8) & 0xF) == 0;
  if (running) showAndTasks(m);
  bool prevHover[MENU_ITEMS];
  for (int k = 0; k < MENU_ITEMS; ++k) {
    int32_t* it = MenuItem(m, k);
    const int32_t link = linkOf(it, 0x40000000, k);
    prevHover[k] = (u(it[MI_STATE]) & kHover) || (link != k && (u(MenuItem(m, link)[MI_STATE]) & kHover));
    clearBits(it[MI_STATE], 0x1000030Bu | 0x3000000u);
    std::memcpy(it + MI_PREV, it + MI_POINTER, 4 * 4);
    it[MI_HIT] = 0;
    it[MI_POINTER] = it[MI_POINTER + 1] = it[MI_POINTER + 2] = -1;
  }
  if (!running) return;
  const uint32_t hf = u(h[MH_FLAGS]);
  const bool ctxInput = (hf & 2) && !(hf & 0x20);
  bool hitSwitch = true;
  Taken taken;
  // The objects of the items to animate: no script runs within the step, so
  // the objects, the kinds and the header flags stay as they are.
  CObj* objects[MENU_ITEMS] = {};
  const int firstAction = gInput.any ? std::countr_zero(gInput.any) : 0;
  for (int k = 0; k < MENU_ITEMS; ++k) {
    int32_t* it = MenuItem(m, k);
    // Items lie 2 KB apart: ask for the next one's binding and frame lines early.
    if (k + 1 < MENU_ITEMS) {
      const int32_t* next = MenuItem(m, k + 1);
      __builtin_prefetch(next + MI_FLAGS);
      __builtin_prefetch(next + MI_BINDINGS + 4 * firstAction);
      __builtin_prefetch(next + MI_FRAMES + 64);
    }
    const uint32_t f = u(it[MI_FLAGS]);
    if (!(f & 1)) continue;
    const int32_t kind = it[MI_KIND];
    const uint8_t kb = kindBits(kind);
    const int32_t d = linkOf(it, 0x8000000, k), hm = linkOf(it, 0x40000000, k);
    CObj* o = CObjGet(it[MI_OBJECT]);
    if (kb & kKindAnim) objects[k] = o;
    const bool input = ctxInput && (f & 2) && !(f & 0x20) && o;
    if (input && hitSwitch && (kb & kKindHit)) hitTest(it, o, &hitSwitch);
    if (o && (kb & kKindHover) && MenuItem(m, d)[MI_HIT] > 0) {
      setBits(it[MI_STATE], kHover);
      setBits(MenuItem(m, hm)[MI_STATE], kHover);
      if ((f & 0x40000) && !prevHover[k]) UIplayInterfaceSound("SEcmove", 31);
    } else if (o && kind == 99 && MenuItem(m, d)[MI_HIT] != 0) {
      setBits(it[MI_STATE], kHover);
      setBits(MenuItem(m, hm)[MI_STATE], kHover);
      mirrorHovered(m, k);
    }
    uint32_t look = 0;
    if ((hf & 0x1000000) && !(hf & 0x10000000) && (f & 0x1000000) && !(f & 0x10000000)) {
      const uint32_t df = u(MenuItem(m, d)[MI_FLAGS]);
      look = (df & 0x4000000) ? 3 : (df & 0x2000000) ? 2 : 1;
    }
    it[MI_STATE] = static_cast<int32_t>((u(it[MI_STATE]) & ~0x3000000u) | look << 24);
    if (input && gInput.any) runBindings(m, k, it, taken);
  }
  for (int k = 0; k < MENU_ITEMS; ++k)
    if (objects[k]) animate(m, k, objects[k], hf);
}
}  // namespace

void UIframeStep() {
  UIcursorMoveStep();
  UItakeInputView(1);
  takeBindingInput();
  for (int m = 0; m < MENU_CONTEXTS; ++m) contextStep(m);
}
