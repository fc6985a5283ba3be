// The MenuCtrl command: builds menu contexts word by word, waits on their
// state, and drives the scripted cursor moves and input injection.
#include <cstring>

#include "adv/menu.h"
#include "common/sjis.h"
#include "gfx/cmd_fx.h"
#include "input/input.h"
#include "script/args.h"
#include "script/interp.h"
#include "script/vm.h"

// Decodes a command call into a result variable, a context number, a sub-code and its operands,
// then applies the sub-code to global tables. MENUapply sorts sub-codes by range: below 0x1000
// they act on context headers, from 0x1000 on one item of a context, and from 0x2000 on CursorMove
// and KeyInjectTable, which belong to no context. A waiting sub-code raises the wait flag, and
// while its result is 0 cmdMenuCtrl asks the VM to repeat the command instead of looping here. A
// context must be defined first, because the input and visibility tests need bit 0 of its flags.
MenuContextRec MenuContext[MENU_CONTEXTS];
KeyInjectRec KeyInjectTable;
CursorMoveRec CursorMove;

namespace {
constexpr int kMaxOps = 16;

bool validItem(int32_t k) { return k >= 0 && k < MENU_ITEMS; }

// Copies a text into `bytes` bytes of words from w, cut to bytes - 1 without
// half a character.
void setText(int32_t* w, size_t bytes, const char* s) {
  char* out = reinterpret_cast<char*>(w);
  const size_t n = SjisCutLength(s, bytes - 1);
  std::memcpy(out, s, n);
  // Zeroing the whole rest ends the text and removes what a longer earlier text left in the words.
  std::memset(out + n, 0, bytes - n);
}

// The comparison codes of the waiting sub-codes: 0xF0-0xF5 test r against
// 0, any other code gives r itself.
int32_t compare(int32_t r, int32_t code) {
  // With r = -3, code 0xF4 gives 1 and 0xF2 gives 0; an unlisted code gives -3, which also ends a
  // wait because it is not 0.
  switch (code) {
    case 0xF0: return r == 0;
    case 0xF1: return r != 0;
    case 0xF2: return r > 0;
    case 0xF3: return r >= 0;
    case 0xF4: return r < 0;
    case 0xF5: return r <= 0;
    default: return r;
  }
}

// Word n of a record of `size` words, or null outside it.
int32_t* wordAt(int32_t* record, int32_t size, int32_t n) { return n >= 0 && n < size ? record + n : nullptr; }

// Sub-codes 0x10 and 0x1010: the word changed by the operation code.
int32_t changeWord(int32_t* w, int32_t value, int32_t op) {
  if (!w) return 0;
  FXapplyOp(w, value, op);
  return *w;
}

// Sub-codes 0x11 and 0x1011: words n to n + c - 1 take the values.
int32_t setWords(int32_t* record, int32_t size, int32_t n, int32_t c, const int32_t* values, int32_t most) {
  // Testing n against size - c avoids the overflow that n + c could have. The caller's `most` is
  // 16 operands less those before the values: 13 for items, 14 for headers.
  if (n < 0 || c < 0 || c > most || n > size - c) return 0;
  std::memcpy(record + n, values, static_cast<size_t>(c) * 4);
  return 0;
}

// Sub-codes 0x12 and 0x1012: the word combined with the value (the word
// itself stays), then compared.
int32_t testWord(const int32_t* w, int32_t value, int32_t op, int32_t code) {
  if (!w) return 0;
  // FXapplyOp writes to its target, so it gets a copy and a repeated test finds the record
  // unchanged.
  int32_t r = *w;
  FXapplyOp(&r, value, op);
  return compare(r, code);
}

// Needs bits 0 and 1 set and bit 5 clear: 0x03 passes, 0x02 and 0x23 do not.
bool inputOn(int32_t flags) { return (flags & 1) && (flags & 2) && !(flags & 0x20); }

// Sub-codes 0x13 and 0x1013: each condition above 0 needs its state, 0 its
// absence, below 0 nothing.
int32_t conditions(int32_t input, bool inputHolds, int32_t visible, bool visibleHolds) {
  // With input 1 and visible -1 the answer is inputHolds alone; with both below 0 it is 1 at once.
  const bool a = input < 0 || (input > 0) == inputHolds;
  const bool b = visible < 0 || (visible > 0) == visibleHolds;
  return a && b;
}

// The test of sub-code 0x18 on word w.
bool suspendTest(int32_t w, int32_t value, int32_t code) {
  // Code 1 asks for a shared bit, code 2 for a bit outside value. For w = 6 and value = 4 both
  // hold; for w = 4 only code 1 does. An unlisted code matches whatever w holds.
  const uint32_t u = static_cast<uint32_t>(w), v = static_cast<uint32_t>(value);
  switch (code) {
    case 1: return (u & v) != 0;
    case 2: return (u & ~v) != 0;
    case 0xF0: return w == value;
    case 0xF1: return w != value;
    case 0xF2: return w > value;
    case 0xF3: return w >= value;
    case 0xF4: return w < value;
    case 0xF5: return w <= value;
    default: return true;
  }
}

// Keeps a nesting count in bits 8-11 of the flags of defined contexts. Mode above 0 adds one where
// the test on word n holds; mode 0 takes one off and a negative mode clears the count, both only
// where word n is at most value, without using code.
void suspend(int32_t mode, int32_t n, int32_t value, int32_t code) {
  if (n < 0 || n >= MENU_HEADER_WORDS) return;
  for (int m = 0; m < MENU_CONTEXTS; ++m) {
    int32_t* h = MenuHeader(m);
    if (!(h[MH_FLAGS] & 1)) continue;
    int32_t count = (h[MH_FLAGS] >> 8) & 0xF;
    if (mode > 0) {
      if (!suspendTest(h[n], value, code)) continue;
      // The count has four bits; 16 would spill into bit 12 of the flags.
      if (count < 15) ++count;
    } else {
      if (h[n] > value) continue;
      count = mode == 0 ? (count > 0 ? count - 1 : 0) : 0;
    }
    // Only the count's bits are replaced: flags 0x0103 with a new count of 2 become 0x0203.
    h[MH_FLAGS] = static_cast<int32_t>((static_cast<uint32_t>(h[MH_FLAGS]) & ~0xF00u) | (uint32_t(count) << 8));
  }
}

// 0x2020 with channel -1: a press, hold and release of `value` on channels
// 0-4 from the phase durations t0-t5 of n phases.
void pressPattern(int32_t value, int32_t n, const int32_t* t) {
  // T is the length of the whole pattern, summed in 64 bits so that large durations do not
  // overflow on the way. The pair t4, t5 counts once per two phases beyond four: durations 10, 5,
  // 3, 4, 2, 2 give 15 + 7 + 4 = 26 for n = 6 and 30 for n = 8.
  int64_t T = int64_t{t[0]} + t[1];
  if (n > 3) T += int64_t{t[2]} + t[3];
  if (n >= 6) T += (int64_t{t[4]} + t[5]) * ((n - 4) / 2);
  const int32_t big = static_cast<int32_t>(T);
  const int32_t two = n < 2 ? n : 2;
  struct {
    int32_t phases, d[6];
  } rows[5] = {
      {two, {t[0], 1, 0, 0, 0, 0}},
      {n > 1 ? 2 : 0, {big, 1, 0, 0, 0, 0}},
      {two, {t[0], static_cast<int32_t>(T - t[0]), 0, 0, 0, 0}},
      {n, {t[0], t[1], t[2], t[3], t[4], t[5]}},
      {n, {t[0], t[1], t[2], t[3], t[4], t[5]}},
  };
  for (int r = 0; r < 5; ++r) {
    int32_t* c = KeyInjectTable.ch[r];
    KeyInjectTable.value[r] = value;
    // The first two words restart at 0; the phase count and six durations follow, the same
    // nine-word layout that 0x2020 writes for a single channel.
    c[0] = c[1] = 0;
    c[2] = rows[r].phases;
    for (int k = 0; k < 6; ++k) c[3 + k] = rows[r].d[k];
  }
}

// The cursor-move and injection sub-codes (0x2000-0x203F).
int32_t moveAndInject(int32_t sub, const int32_t* ops, int* wait) {
  switch (sub) {
    case 0x2000:
      // Must run before `enabled` is overwritten: the position is taken from the mouse only when
      // the mode goes from off to on, so enabling it again does not move it.
      if (ops[0] && !CursorMove.enabled) {
        CursorMove.posX = ActionState.mouseX;
        CursorMove.posY = ActionState.mouseY;
      }
      CursorMove.enabled = ops[0] != 0;
      CursorMove.viewOff = ops[1] != 0;
      return 0;
    case 0x2010:
      // Clearing the high half marks the move as unfinished for 0x2012, which compares the two
      // halves.
      CursorMove.word = static_cast<uint32_t>(ops[0]) & 0xFFFF;
      CursorMove.startX = ActionState.mouseX;
      CursorMove.startY = ActionState.mouseY;
      CursorMove.targetX = ops[1];
      CursorMove.targetY = ops[2];
      CursorMove.total = ops[3];
      CursorMove.step = 0;
      return 0;
    case 0x2011: {
      const bool y = ops[1] != 0;
      switch (ops[0]) {
        case 0: return static_cast<int32_t>(CursorMove.word);
        case 1: return y ? CursorMove.startY : CursorMove.startX;
        case 2: return y ? CursorMove.targetY : CursorMove.targetX;
        // For this selector ops[1] picks the total or the step, not an axis.
        case 3: return y ? CursorMove.total : CursorMove.step;
        default: return 0;
      }
    }
    case 0x2012: {
      *wait = 1;
      const uint32_t kind = CursorMove.word & 0xFFFF;
      // Kind 0 completes at once. Kind 3 waits at 0x00000003 and completes at 0x00030003.
      return kind == 0 || kind == CursorMove.word >> 16;
    }
    case 0x2013: {
      CursorInfoRec info;
      INPcursorInfo(&info);
      // Refreshes the position that a following 0x2010 takes as its start.
      ActionState.mouseX = info.x;
      ActionState.mouseY = info.y;
      return 0;
    }
    case 0x2020: {
      // The whole mask is replaced even when ops[1] names no channel, so the high half that 0x2022
      // compares is set here too.
      KeyInjectTable.mask = static_cast<uint32_t>(ops[0]);
      const int32_t r = ops[1];
      if (r >= 0 && r < 16) {
        int32_t* c = KeyInjectTable.ch[r];
        KeyInjectTable.value[r] = ops[2];
        c[0] = c[1] = 0;
        for (int k = 0; k < 7; ++k) c[2 + k] = ops[3 + k];
      } else if (r == -1) {
        // ops[3] is the phase count and ops[4] to ops[9] the durations, placed as in the
        // single-channel form.
        pressPattern(ops[2], ops[3], ops + 4);
      }
      return 0;
    }
    case 0x2021: {
      const int32_t r = ops[1];
      // Answered before the channel check, since the mask belongs to no channel.
      if (ops[0] == 0) return static_cast<int32_t>(KeyInjectTable.mask);
      if (r < 0 || r >= 16) return 0;
      if (ops[0] == 1) return KeyInjectTable.value[r];
      if (ops[0] == 2 && ops[2] >= 0 && ops[2] < 9) return KeyInjectTable.ch[r][ops[2]];
      return 0;
    }
    case 0x2022: {
      *wait = 1;
      const uint32_t mask = KeyInjectTable.mask;
      // 0x00050005 completes, 0x00010005 still waits, and an empty low half has nothing to wait
      // for.
      return (mask & 0xFFFF) == 0 || (mask & 0xFFFF) == mask >> 16;
    }
    case 0x203F:
      *wait = 1;
      return ActionState.released != 0;
    default:
      return 0;  // 0x2030-0x2035 and the rest of the group
  }
}

int32_t applyItem(int32_t m, int32_t sub, const int32_t* ops, const char* const* strings, int* wait) {
  const int32_t k = ops[0];
  if (sub == 0x1012 || sub == 0x1013) *wait = 1;
  if (!validItem(k)) return 0;
  int32_t* it = MenuItem(m, k);
  const int32_t* h = MenuHeader(m);
  switch (sub) {
    case 0x1000:
      it[MI_NUMBER] = k;
      it[MI_KIND] = ops[1];
      // Bit 0 is forced on because the input and visibility tests of 0x1013 require it. The item's
      // name and text are not touched here.
      it[MI_FLAGS] = ops[2] | 1;
      it[MI_STATE] = 0;
      it[MI_OBJECT] = ops[3];
      for (int j = 0; j < 4; ++j) it[MI_VALUES + j] = ops[4 + j];
      return 0;
    case 0x1001: setText(it + MI_NAME, 32, strings[0]); return 0;
    case 0x1002: setText(it + MI_TEXT, 256, strings[0]); return 0;
    case 0x1010: return changeWord(wordAt(it, MENU_ITEM_WORDS, ops[1]), ops[2], ops[3]);
    case 0x1011: return setWords(it, MENU_ITEM_WORDS, ops[1], ops[2], ops + 3, 13);
    case 0x1012: return testWord(wordAt(it, MENU_ITEM_WORDS, ops[1]), ops[2], ops[3], ops[4]);
    case 0x1013:
      // An item counts for input or as visible only if its context passes the same kind of test,
      // so a hidden context hides its items.
      return conditions(ops[1], inputOn(h[MH_FLAGS]) && inputOn(it[MI_FLAGS]), ops[2],
                        (h[MH_FLAGS] & 1) && !(h[MH_RUNTIME] & 0x400000) && (it[MI_FLAGS] & 1) &&
                            !(it[MI_STATE] & 0x400000));
    // The wait flag stays 0, so the command is not repeated here whatever the step returns.
    case 0x1100: return UIconfirmStep(m, k, ops[1] & 0xFF, ops + 2, nullptr);
    default: return 0;
  }
}
}  // namespace

int32_t MENUapply(int32_t m, int32_t sub, const int32_t* ops, const char* const* strings, int* wait) {
  *wait = 0;
  // Clears the contexts whatever m is; CursorMove and KeyInjectTable keep their contents.
  if (sub == 0xFFFF) {
    std::memset(MenuContext, 0, sizeof MenuContext);
    return m;
  }
  const bool known = (sub >= 0 && sub <= 3) || (sub >= 0x10 && sub <= 0x13) || sub == 0x18 ||
                     (sub >= 0x1000 && sub <= 0x1002) || (sub >= 0x1010 && sub <= 0x1013) || sub == 0x1100 ||
                     (sub >= 0x2000 && sub <= 0x203F);
  // Comes before the range check, so an unknown sub-code hands back m even when m is no valid
  // context.
  if (!known) return m;
  // A waiting sub-code on a context that does not exist completes at once.
  if (m < 0 || m >= MENU_CONTEXTS) return 0;
  if (sub >= 0x2000) return moveAndInject(sub, ops, wait);
  if (sub >= 0x1000) return applyItem(m, sub, ops, strings, wait);
  int32_t* h = MenuHeader(m);
  switch (sub) {
    case 0:
      h[MH_NUMBER] = m;
      h[MH_KIND] = ops[0];
      // Defines the context: bit 0 is what suspend and the condition tests look for. Names, files,
      // labels and items stay as they were.
      h[MH_FLAGS] = ops[1] | 1;
      h[MH_RUNTIME] = 0;
      h[MH_OBJECT] = ops[2];
      for (int j = 0; j < 4; ++j) h[MH_VALUES + j] = ops[3 + j];
      return 0;
    case 1: setText(h + MH_NAME, 32, strings[0]); return 0;
    case 2: setText(h + MH_NAME2, 260, strings[0]); return 0;
    case 3: {
      const int32_t i = ops[0];
      if (i < 0 || i > 7) return 0;
      // A file slot takes 8 words and a label slot 16, so slot 2 starts 16 words into the files
      // and 32 into the labels.
      setText(h + MH_FILES + 8 * i, 32, strings[0]);
      setText(h + MH_LABELS + 16 * i, 64, strings[1]);
      return 0;
    }
    case 0x10: return changeWord(wordAt(h, MENU_HEADER_WORDS, ops[0]), ops[1], ops[2]);
    case 0x11: return setWords(h, MENU_HEADER_WORDS, ops[0], ops[1], ops + 2, 14);
    case 0x12:
      *wait = 1;
      return testWord(wordAt(h, MENU_HEADER_WORDS, ops[0]), ops[1], ops[2], ops[3]);
    case 0x13:
      *wait = 1;
      return conditions(ops[0], inputOn(h[MH_FLAGS]), ops[1], (h[MH_FLAGS] & 1) && !(h[MH_RUNTIME] & 0x400000));
    case 0x18:
      // Goes through the whole table of contexts; m only has to be in range.
      suspend(ops[0], ops[1], ops[2], ops[3]);
      return 0;
    default: return 0;
  }
}

void cmdMenuCtrl(VMargs* a) {
  int32_t v = -1, m = -1, sub = -1;
  VMgetInt(VMgetInt(VMgetInt(a, &v), &m), &sub);
  static char text[2][260];
  // The buffers are static and keep the previous call's texts, so they are emptied before
  // sub-codes that read one text or none.
  text[0][0] = text[1][0] = 0;
  int32_t ops[kMaxOps] = {};
  if (sub == 1 || sub == 2) {
    VMgetStr(a, text[0], sizeof text[0]);
  } else if (sub == 3 || sub == 0x1001 || sub == 0x1002) {
    // The slot or item number precedes the text and has to be read first.
    VMgetInt(a, &ops[0]);
    VMgetStr(a, text[0], sizeof text[0]);
    if (sub == 3) VMgetStr(a, text[1], sizeof text[1]);
  }
  if (sub != 1 && sub != 2 && sub != 3 && sub != 0x1001 && sub != 0x1002)
    for (int j = 0; j < kMaxOps; ++j) VMgetInt(a, &ops[j]);
  // The operands are read before the guard, which then stops the command from changing state.
  if (VMreplayGuard()) return;
  const char* strings[2] = {text[0], text[1]};
  int wait = 0;
  const int32_t result = MENUapply(m, sub, ops, strings, &wait);
  // Stored on waiting passes too, so the variable reads 0 until the condition holds.
  if (v >= 0 && v < VM_GLOBALS) GlobalVars[v] = result;
  if (wait && result == 0) VM.resultFlags |= VM_REPEAT | VM_YIELD;
}
