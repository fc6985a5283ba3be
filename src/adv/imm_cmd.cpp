// IMMCtrl: the input method's wishes, the fields' definitions and texts,
// and the editor.
#include <cstring>

#include "adv/imm.h"
#include "common/debuglog.h"
#include "gfx/cmd_args.h"
#include "input/ime.h"
#include "script/args.h"
#include "script/interp.h"
#include "script/vm.h"
#include "shell/frame.h"

namespace {

// Carries out one IMMCtrl call. The result variable and the sub-code come first and decide how
// many operands follow; then the call reads or sets an input method wish, fills or clears a
// field's records, exchanges text, or runs the editor. All arguments are read before the replay
// check, so a replay goes through them but changes no state. Changes to the shown text mostly just
// raise ImeState.redraw, which the next IMMedit run turns into drawing.
constexpr int kCopyMax = 1024;  // 0x94 writes at most 1023 bytes and the zero

// The high digit of the sub-code picks the wish: 0x20 and 0x21 both give 2, the open wish. The
// casts let one read and write path serve all six.
int32_t* Wish(int32_t sub) {
  switch (sub >> 4) {
    case 1: return &ImeEnableWish;
    case 2: return &ImeOpenWish;
    case 3: return &ImeUiWish;
    case 4: return reinterpret_cast<int32_t*>(&ImeConvWish);
    case 5: return reinterpret_cast<int32_t*>(&ImeSentWish);
    case 6: return &ImeCompLimit;
    default: return nullptr;
  }
}

ImmFieldRec* Field(int32_t f) { return f >= 0 && f < IMM_FIELDS ? &IMMField[f] : nullptr; }

void Refused(int32_t sub, int32_t f, int32_t s) {
  DebugLogNop(0, LOG_SCRIPT, "IMMCtrl 0x%x: field %d or sub-record %d outside the table\n", sub, f, s);
}

// The copy of 0x94: never past the last variable.
void CopyOut(int32_t w, int32_t which) {
  if (w < 0 || w >= VM_GLOBALS) return;
  static char text[kCopyMax];
  IMMtextSjis(which, text, kCopyMax);
  VMvarSetText(w, text);
}

}  // namespace

void cmdIMMCtrl(VMargs* a) {
  const int32_t v = CmdInt(a, -1), sub = CmdInt(a, 0);
  int32_t ops[16] = {};
  static char text[IMM_TEXT];
  text[0] = 0;
  int nOps = 0;
  // Low digit 0 reads a wish into the variable numbered by the operand, low digit 1 stores the
  // operand as the wish.
  if ((sub & 0xF) <= 1 && sub >= 0x10 && sub <= 0x61) nOps = 1;
  else if (sub == 0x80) nOps = 14;
  else if (sub == 0x81) nOps = 7;
  else if (sub == 0x90 || sub == 0x91 || sub == 0xFF) nOps = 1;
  else if (sub == 0x92) nOps = 3;
  else if (sub == 0x94) nOps = 2;
  const int32_t defaults[3] = {0, -1, -1};
  // An omitted variable of 0x92 becomes -1, which IMMedit takes as no position wanted; an omitted
  // field of 0xFF becomes -1, meaning every field.
  for (int i = 0; i < nOps; ++i) ops[i] = CmdInt(a, sub == 0x92 ? defaults[i] : (sub == 0xFF ? -1 : 0));
  if (sub == 0x90) VMgetStr(a, text, sizeof text);
  if (VMreplayGuard()) return;

  int32_t result = 0;
  if (sub == 0) {
    IMEresetWishes();
  } else if (int32_t* wish = (sub >= 0x10 && sub <= 0x61 && (sub & 0xF) <= 1) ? Wish(sub) : nullptr) {
    if (sub & 1) *wish = ops[0];
    else VMvarSet(ops[0], *wish);
  } else if (sub == 0x80) {
    // Operand 0 is the field, operands 1-13 fill definition words 0-12; words 13-15 keep their
    // values.
    if (ImmFieldRec* f = Field(ops[0])) std::memcpy(f->def, ops + 1, 13 * sizeof(int32_t));
    else Refused(sub, ops[0], 0);
  } else if (sub == 0x81) {
    ImmFieldRec* f = Field(ops[0]);
    if (f && ops[1] >= 0 && ops[1] < IMM_STYLES) std::memcpy(f->style[ops[1]], ops + 2, IMM_STYLE_WORDS * sizeof(int32_t));
    else Refused(sub, ops[0], ops[1]);
  } else if (sub == 0x90) {
    if (ImmFieldRec* f = Field(ops[0])) {
      IMMsetText(f, text);
      ImeState.redraw = 1;
    } else {
      Refused(sub, ops[0], 0);
    }
  } else if (sub == 0x91) {
    if (Field(ops[0])) {
      ImmActiveField = ops[0];
      ImeOpenWish = 1;
      ImeState.redraw = 1;
      // Makes the editor's next run without a composition clear the key latches instead of
      // handling keys, so the key that led here does not also edit the text.
      ImeLatchClear = 1;
    } else {
      Refused(sub, ops[0], 0);
    }
  } else if (sub == 0x92) {
    result = IMMedit(static_cast<uint32_t>(ops[0]), ops[1], ops[2]);
  } else if (sub == 0x93) {
    // One last run without keys still types a waiting result string into the field before the
    // input method is asked to close.
    IMMedit(IMMF_NO_KEYS, -1, -1);
    ImeOpenWish = 0;
    ImeState.redraw = 1;
    ImeLatchClear = 1;
  } else if (sub == 0x94) {
    CopyOut(ops[0], ops[1]);
  } else if (sub == 0xFF) {
    for (int i = 0; i < IMM_FIELDS; ++i) {
      if (ops[0] >= 0 && ops[0] != i) continue;
      // A zeroed definition has object 0, which IMMdrawAll skips; the field's text and cursor
      // position stay.
      std::memset(IMMField[i].def, 0, sizeof IMMField[i].def);
      std::memset(IMMField[i].style, 0, sizeof IMMField[i].style);
    }
  }
  if (v >= 0) VMvarSet(v, result);
}
