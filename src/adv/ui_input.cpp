// The first two parts of the user-interface step: the scripted cursor move
// and the menu input view with its injection channels.
#include <cmath>
#include <cstring>

#include "adv/adv.h"
#include "adv/menu.h"
#include "script/random.h"

MenuInputViewRec MenuInputView;

namespace {
// ((den - num) * a + num * b) / den per coordinate, truncated toward zero.
int32_t blend(int64_t a, int64_t b, int64_t num, int64_t den) {
  return static_cast<int32_t>(((den - num) * a + num * b) / den);
}

// One step of the move of the given kind; true when it has arrived.
bool advance(CursorMoveRec& c, uint32_t kind) {
  if (kind == 0x10) {
    const int64_t dx = int64_t{c.targetX} - c.startX, dy = int64_t{c.targetY} - c.startY;
    const int64_t d = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    // A speed of 0 or less ends at once at the target.
    if (c.total <= 0) return true;
    c.step++;
    const int64_t t = int64_t{c.total} * c.step;
    if (t >= d) return true;
    c.posX = blend(c.startX, c.targetX, t, d);
    c.posY = blend(c.startY, c.targetY, t, d);
    return false;
  }
  if (c.step < c.total) {
    c.step++;
    int64_t num = c.step, den = c.total;
    if (kind == 2) {
      num = FixSin(static_cast<int32_t>(int64_t{c.step} * 0x4000 / c.total));
      den = 0x10000;
    } else if (kind == 4) {
      num = 0x10000 - FixCos(static_cast<int32_t>(int64_t{c.step} * 0x8000 / c.total));
      den = 0x20000;
    }
    c.posX = blend(c.startX, c.targetX, num, den);
    c.posY = blend(c.startY, c.targetY, num, den);
  }
  return c.step >= c.total;
}

// The view word or key array that injection channel r feeds.
void inject(int r, int32_t value) {
  MenuInputViewRec& v = MenuInputView;
  uint32_t* words[9] = {&v.pressedW, &v.releasedW, &v.currentW, &v.repeat, &v.slowRepeat,
                        &v.further[0], &v.further[1], &v.further[2], &v.mouseRepeat};
  if (r < 9) {
    *words[r] |= static_cast<uint32_t>(value);
    return;
  }
  if (r == 9 || value < 0 || value >= KEYSPACE_SIZE) return;
  uint8_t* keys[3] = {v.pressed, v.released, v.current};
  keys[(r - 10) % 3][value] = 0x80;
}

void runChannels() {
  KeyInjectRec& t = KeyInjectTable;
  for (int r = 0; r < 16; ++r) {
    int32_t* c = t.ch[r];
    if (!(t.mask & (1u << r)) || (t.mask & (0x10000u << r)) || c[1] >= c[2]) continue;
    c[0]++;
    const int32_t phase = c[1];
    const int32_t duration = phase >= 0 && phase < 4 ? c[3 + phase] : (phase % 2 == 0 ? c[7] : c[8]);
    if (c[0] >= duration) {
      c[0] = 0;
      if (++c[1] >= c[2]) t.mask |= 0x10000u << r;
    }
  }
  // An odd phase injects, finished or not.
  for (int r = 0; r < 16; ++r)
    if (t.ch[r][1] % 2 != 0) inject(r, t.value[r]);
}
}  // namespace

void UIcursorMoveStep() {
  CursorMoveRec& c = CursorMove;
  if (!c.enabled) {
    ActionState.keyCursor = static_cast<int32_t>(static_cast<uint32_t>(ActionState.keyCursor) & ~0x80000000u);
    return;
  }
  ActionState.keyCursor = static_cast<int32_t>(static_cast<uint32_t>(ActionState.keyCursor) | 0x80000000u);
  const uint32_t kind = c.word & 0xFFFF;
  if (kind != 0 && kind != c.word >> 16 && (kind == 1 || kind == 2 || kind == 4 || kind == 0x10)) {
    if (advance(c, kind)) {
      c.word |= kind << 16;
      c.posX = c.targetX;
      c.posY = c.targetY;
    }
  }
  // While moves are enabled the cursor stays where the move puts it.
  if (c.posX != ActionState.mouseX || c.posY != ActionState.mouseY) {
    ActionState.mouseX = c.posX;
    ActionState.mouseY = c.posY;
    CursorSetPos(c.posX, c.posY);
  }
}

void UItakeInputView(int injectNow) {
  MenuInputViewRec& v = MenuInputView;
  v.mouseX = ActionState.mouseX;
  v.mouseY = ActionState.mouseY;
  if (!CursorMove.viewOff) {
    std::memcpy(v.current, KeyState.current, sizeof v.current);
    std::memcpy(v.pressed, KeyState.pressed, sizeof v.pressed);
    std::memcpy(v.released, KeyState.released, sizeof v.released);
    const ActionStateRec& s = ActionState;
    v.pressedW = s.pressed;
    v.releasedW = s.released;
    v.currentW = s.current;
    v.repeat = s.repeat;
    v.slowRepeat = s.slowRepeat;
    v.mouseRepeat = s.mouseRepeat;
    v.further[0] = s.mousePressed;
    v.further[1] = s.mouseReleased;
    v.further[2] = s.mouseHeld;
    return;
  }
  const int32_t x = v.mouseX, y = v.mouseY;
  std::memset(&v, 0, sizeof v);
  v.mouseX = x;
  v.mouseY = y;
  if (injectNow) runChannels();
}
