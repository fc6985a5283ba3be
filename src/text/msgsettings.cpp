// Message settings commands. Every command reads all its operands first and
// then does nothing while a history replay holds the guard.
#include "text/msgsettings.h"

#include "adv/gblsave.h"
#include "adv/history.h"
#include "gfx/cmd_fx.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "script/args.h"
#include "script/interp.h"
#include "script/vm.h"
#include "sound/sound.h"
#include "text/msgwin.h"
#include "text/speaker.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

// Lets scripts read and change the message settings and the records kept for the current page. The
// rectangle, voice and face commands gather pointers to the words they address and hand them to
// ApplyOps, which either changes each word or copies it into a script variable. The first two can
// address a replay page instead of the live record. SysSettingsAccess moves eight reading settings
// to or from script variables and, unlike the commands, does not test the replay guard.
constexpr int kSmoothGlobal = 32;
constexpr int kSmoothVar = 9;

int32_t* ScriptVar(int32_t index) { return index >= 0 && index < VM_GLOBALS ? &GlobalVars[index] : nullptr; }

// An operation on n words, each with its operand: a known code changes them,
// any other writes each word into the variable its operand names.
void ApplyOps(int32_t* const* words, const int32_t* ops, int n, int32_t op) {
  for (int i = 0; i < n; ++i) {
    if (FXapplyOp(words[i], ops[i], op)) continue;
    // An operand outside the variable range, such as -1, skips that word, so a script can fetch
    // just some of them.
    if (int32_t* v = ScriptVar(ops[i])) *v = *words[i];
  }
}

}  // namespace

void cmdMsgKeySet(VMargs* a) {
  int32_t m[9] = {};
  for (int32_t& v : m) VMgetInt(a, &v);
  if (VMreplayGuard()) return;
  // This table fixes the operand order scripts depend on. All nine masks are replaced on each
  // call; no value means "leave as is".
  uint32_t* const order[9] = {&MsgKeyMasks.kShow, &MsgKeyMasks.kPage, &MsgKeyMasks.k0,
                              &MsgKeyMasks.k1,    &MsgKeyMasks.k2,   &MsgKeyMasks.k3,
                              &MsgKeyMasks.ks,    &MsgKeyMasks.ka,   &MsgKeyMasks.kx};
  for (int i = 0; i < 9; ++i) *order[i] = static_cast<uint32_t>(m[i]);
}

void cmdMsgKeySts(VMargs* a) {
  int32_t value = 0, op = 0;
  VMgetInt(VMgetInt(a, &value), &op);
  if (VMreplayGuard()) return;
  // Operations 1 and 2 set and clear bits, so 0x5 with operation 2 and value 0x1 leaves 0x4. For
  // operation 3 the value is the index of the variable that receives the word; other operations
  // replace it whole.
  if (op == 1) MsgKeyEnable |= value;
  else if (op == 2) MsgKeyEnable &= ~value;
  else if (op == 3) {
    if (int32_t* v = ScriptVar(value)) *v = MsgKeyEnable;
  } else MsgKeyEnable = value;
}

void cmdMsgSmooth(VMargs* a) {
  int32_t value = -1;
  VMgetInt(a, &value);
  if (VMreplayGuard()) return;
  if (value == 0 || value == 1) {
    GlobalVars[kSmoothVar] = value;
    GblValSet(kSmoothGlobal, value);
    // The stored sense is inverted: 1 turns smoothing on and clears the off flag. SmoothOffNow is
    // not touched here; EndMessage copies the setting into it.
    SmoothOffSetting = value ? 0 : 1;
  } else if (value == 128) {
    // SmoothOffSaved is shared with MsgHideBranch and MsgShowBranch, so a hide between 128 and 129
    // replaces the value saved here.
    SmoothOffSaved = SmoothOffNow;
  } else if (value == 129) {
    SmoothOffNow = SmoothOffSaved;
  }
}

void cmdMsgRect(VMargs* a) {
  int32_t target = 0, op = 0, v[4] = {-1, -1, -1, -1};
  VMgetInt(VMgetInt(a, &target), &op);
  for (int32_t& x : v) VMgetInt(a, &x);
  if (VMreplayGuard()) return;
  // Bits 16 to 19 pick the extents (0) or the start rectangle (1), bits 20 to 23 equal to 1 pick a
  // replay page, and the low 16 bits are its number. Target 0x110003 is the start rectangle of
  // page 3, words rect[4] to rect[7].
  const int k = (target >> 16) & 0xF;
  if (k > 1) return;
  int32_t* r = k == 0 ? &MsgTextRects.left : &MsgTextRects.startX;
  // A replay page: the extents the history replay kept for it.
  if ((target & 0xF00000) == 0x100000) {
    const int n = target & 0xFFFF;
    if (n >= REPLAY_PAGES) return;
    r = &ReplayPageTable[n].rect[k * 4];
  }
  int32_t* const words[4] = {r, r + 1, r + 2, r + 3};
  ApplyOps(words, v, 4, op);
}

void cmdMsgVoice(VMargs* a) {
  int32_t target = 0, op = 0, v[4] = {-1, -1, -1, -1};
  VMgetInt(VMgetInt(a, &target), &op);
  for (int32_t& x : v) VMgetInt(a, &x);
  if (VMreplayGuard()) return;
  int32_t* words[4] = {&PageVoice.slot, &PageVoice.character, &PageVoice.number, &PageVoice.volume};
  // A replay page: the voice the history replay kept for it.
  if ((target & 0xF00000) == 0x100000) {
    const int n = target & 0xFFFF;
    if (n >= REPLAY_PAGES) return;
    // All four pointers are redirected together, so one operation never mixes live and replayed
    // voice data.
    for (int i = 0; i < 4; ++i) words[i] = &ReplayPageTable[n].voice[i];
  }
  ApplyOps(words, v, 4, op);
}

void cmdMsgFace(VMargs* a) {
  int32_t window = 0, op = 0, v[2] = {-1, -1};
  VMgetInt(VMgetInt(VMgetInt(VMgetInt(a, &window), &op), &v[0]), &v[1]);
  if (VMreplayGuard()) return;
  // ClearWindow picks the name plate to spare from LastFace.character, so changing it here also
  // affects the next \e.
  int32_t* const words[2] = {&LastFace.character, &LastFace.expression};
  ApplyOps(words, v, 2, op);
}

namespace {

// Bit `mask` of *word as 0 or 1, and set from a value.
int32_t BitOf(uint32_t word, uint32_t mask) { return (word & mask) ? 1 : 0; }
// Working in uint32_t lets one helper serve signed and unsigned words; any nonzero value sets the
// bit.
template <typename T>
void SetBit(T* word, uint32_t mask, int32_t on) {
  *word = static_cast<T>(on ? (static_cast<uint32_t>(*word) | mask) : (static_cast<uint32_t>(*word) & ~mask));
}

}  // namespace

// The variables form two groups of four: i / 4 is the state, where textWait uses 1 for a page
// already read, and i % 4 the setting. So vars[6] is bit 1 of voiceWaitBits. Operation 0 copies
// settings out and 1 copies them in; an index that is no variable leaves its setting alone.
int SysSettingsAccess(int32_t op, const int32_t vars[8]) {
  if (op != 0 && op != 1) return 0;
  for (int i = 0; i < 8; ++i) {
    int32_t* v = ScriptVar(vars[i]);
    if (!v) continue;
    const int state = i / 4;
    switch (i % 4) {
      case 0:
        if (op == 0) *v = ReadSettings.textWait[state];
        else ReadSettings.textWait[state] = *v;
        break;
      case 1:
        if (op == 0) *v = ReadSettings.autoWait[state];
        else ReadSettings.autoWait[state] = *v;
        break;
      case 2:
        if (op == 0) *v = BitOf(static_cast<uint32_t>(voiceWaitBits), 1u << state);
        else SetBit(&voiceWaitBits, 1u << state, *v);
        break;
      default: {
        // Here the two groups address two separate mode flags, not one flag per state.
        const uint32_t bit = state == 0 ? MODE_SKIP_KIND_A : MODE_SKIP_OPTION;
        if (op == 0) *v = BitOf(EngineModeWord, bit);
        else SetBit(&EngineModeWord, bit, *v);
      }
    }
  }
  return 0;
}
