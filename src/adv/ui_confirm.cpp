// Menu item actions: decide, cancel, stepping values within bounds, script
// variables, and moving the cursor to the neighbouring item of the grid that
// the items' navigation keys describe.
#include <cstring>

#include "adv/adv.h"
#include "adv/menu.h"
#include "gfx/surface.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "sound/sound.h"

namespace {
struct Candidate {
  int64_t key;
  int32_t item;
};

// The display item: the linked item with flag bit 27.
int32_t displayItem(int m, int k) {
  const int32_t* it = MenuItem(m, k);
  const int32_t link = it[MI_LINK];
  return (it[MI_FLAGS] & 0x8000000) && link >= 0 && link < MENU_ITEMS ? link : k;
}

// Key of kind 0-8 from the navigation keys g, a, b, c; false for kinds 9-15.
bool keyOf(const int32_t* it, int kind, int64_t* key) {
  const int64_t g = it[MI_KEYS], a = it[MI_KEYS + 1], b = it[MI_KEYS + 2], c = it[MI_KEYS + 3];
  switch (kind) {
    case 0:
    case 8: *key = ((g * 256 + c) * 256 + b) * 256 + a; return true;
    case 1: *key = a; return true;
    case 2: *key = b; return true;
    case 3: *key = c; return true;
    case 4: *key = a * 65536 + b; return true;
    case 5: *key = b * 65536 + a; return true;
    case 6: *key = g * 65536 + a; return true;
    case 7: *key = g * 65536 + b; return true;
    default: return false;
  }
}

bool isTarget(const int32_t* it) {
  const uint32_t f = static_cast<uint32_t>(it[MI_FLAGS]);
  return (f & 0x1000003u) == 0x1000003u && !(f & 0x10000020u) && it[MI_KIND] != 99 && it[MI_OBJECT] >= 0 &&
         CObjGet(it[MI_OBJECT]) != nullptr;
}

// Shell sort by key with gaps 1 or 4, 13, 40 ... from a third of the count;
// an entry moves past another only when that one's key is greater.
void shellSort(Candidate* c, int n) {
  int gap = 1;
  if (n / 3 >= 2) {
    gap = 4;
    while (gap < n / 3) gap = 3 * gap + 1;
  }
  for (; gap > 0; gap /= 3) {
    for (int i = gap; i < n; ++i) {
      const Candidate t = c[i];
      int j = i;
      for (; j >= gap && c[j - gap].key > t.key; j -= gap) c[j] = c[j - gap];
      c[j] = t;
    }
  }
}

// Moves the cursor to the centre of item j's object, measured through its
// hit surface and cell when it has one.
void warpTo(int m, int j) {
  const int32_t* it = MenuItem(m, j);
  CObj* o = CObjGet(it[MI_OBJECT]);
  if (!o) return;
  const CObj saved = *o;
  if (it[MI_HITSURF] > 0) {
    o->source = it[MI_HITSURF];
    DXGLapplyCell(it[MI_OBJECT], it[MI_HITCELL], it[MI_HITSURF]);
  }
  const int32_t x = o->x - o->anchorX + o->srcW / 2, y = o->y - o->anchorY + o->srcH / 2;
  *o = saved;
  CursorSetPos(x, y);
}

// One navigation byte: the target item, or -1.
int32_t navigateOnce(int m, int k, uint32_t byte) {
  const int kind = static_cast<int>(byte & 0xF);
  const bool negate = byte & 0x10, wrap = byte & 0x20;
  const int32_t* self = MenuItem(m, k);
  int64_t own;
  if (!keyOf(self, kind, &own)) return -1;
  if (negate) own = -own;
  const bool sameGroup = kind >= 1 && kind <= 5;
  Candidate list[MENU_ITEMS];
  int n = 0;
  for (int j = 0; j < MENU_ITEMS; ++j) {
    const int32_t* it = MenuItem(m, j);
    if (j == k || !isTarget(it)) continue;
    int64_t key;
    keyOf(it, kind, &key);
    if (negate) key = -key;
    if (key <= own) {
      if (!wrap) continue;
      key += 0x40000000;
    }
    const int32_t g = it[MI_KEYS];
    if (sameGroup && g != self[MI_KEYS]) continue;
    if (kind == 8) {
      if (g == self[MI_KEYS]) continue;
      int same = -1;
      for (int i = 0; i < n; ++i)
        if (MenuItem(m, list[i].item)[MI_KEYS] == g) same = i;
      if (same >= 0) {
        if (key < list[same].key) list[same] = {key, j};
        continue;
      }
    }
    list[n++] = {key, j};
  }
  if (n == 0) return -1;
  shellSort(list, n);
  warpTo(m, list[0].item);
  return list[0].item;
}

// Steps word *w by one toward the bound; 1 when it changed.
bool stepToward(int32_t* w, int32_t bound, bool down) {
  if (down ? *w <= bound : *w >= bound) return false;
  *w += down ? -1 : 1;
  return true;
}
}  // namespace

void UIplayInterfaceSound(const char* name, int channel) { SndPlayLoaded(name, channel, -1, -1, 100, 100); }

int32_t UInavigate(int m, int k, uint32_t word) {
  int32_t target = -1;
  for (; word != 0; word >>= 8) {
    const int32_t t = navigateOnce(m, k, word & 0xFF);
    if (t >= 0) target = t;
  }
  return target;
}

namespace {
// One action of item k, whose words are `it`; 1 when carried out.
int confirmAction(int m, int k, int32_t* it, int action, const int32_t* ops) {
  switch (action) {
    case 0x01:
    case 0x02: {
      // Decide and cancel sound by the display item's flags.
      it[MI_STATE] |= action;
      const uint32_t dFlags = static_cast<uint32_t>(MenuItem(m, displayItem(m, k))[MI_FLAGS]);
      if (action == 0x01 && (dFlags & 0x10000)) UIplayInterfaceSound("SEok", 30);
      if (action == 0x02 && (dFlags & 0x20000)) UIplayInterfaceSound("SEcancel", 29);
      return 1;
    }
    case 0x0F:
      return 1;
    case 0xF1:
    case 0xF2:
    case 0xF3: {
      const int32_t var = ops[0];
      if (var < 0 || var >= VM_GLOBALS) return 1;
      if (action == 0xF3) GlobalVars[var] = ops[1];
      else stepToward(&GlobalVars[var], ops[1], action == 0xF1);
      return 1;
    }
    case 0xFF:
      UInavigate(m, k, static_cast<uint32_t>(ops[0]));
      return 1;
    default:
      break;
  }
  const int n = action >> 4, low = action & 0xF;
  if (n >= 1 && n <= 4 && low >= 1 && low <= 4) {
    const bool pointer = low <= 2;
    int32_t* w = pointer ? (n == 4 ? it + MI_HIT : it + MI_STATE + n) : it + MI_VALUES - 1 + n;
    if (stepToward(w, ops[0], low == 1 || low == 3)) it[MI_STATE] |= pointer ? 0x4 : 0x8;
    return 1;
  }
  return 0;
}
}  // namespace

int UIconfirmStep(int m, int k, int action, const int32_t* ops, int* taken) {
  if (m < 0 || m >= MENU_CONTEXTS || k < 0 || k >= MENU_ITEMS) return 0;
  if (taken) *taken += UIactionOperands(action);
  return confirmAction(m, k, MenuItem(m, k), action, ops);
}

int UIconfirmBinding(int m, int k, uint32_t word, const int32_t* ops) {
  if (m < 0 || m >= MENU_CONTEXTS || k < 0 || k >= MENU_ITEMS) return 0;
  int32_t* it = MenuItem(m, k);
  const int first = static_cast<int>(word & 0xFF), second = static_cast<int>((word >> 8) & 0xFF);
  if (second == 0) return first != 0 ? confirmAction(m, k, it, first, ops) : 0;  // the usual binding
  // The first action's operands (at most two) always fit the three words.
  int done = first != 0 && confirmAction(m, k, it, first, ops);
  const int used = UIactionOperands(first);
  if (second != 0 && used + UIactionOperands(second) <= 3 && confirmAction(m, k, it, second, ops + used)) done = 1;
  return done;
}
