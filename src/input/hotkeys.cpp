#include "input/hotkeys.h"

#include "input/input.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "script/vm.h"

namespace {
bool Meets(uint32_t a, uint32_t b) { return (a & b) != 0; }

// The skip kind and the skip option from an option word.
void ApplySkipOptions(uint32_t o) {
  if (o & 0x10000) {
    ISkipSetBits(MODE_SKIP_KIND_A | MODE_SKIP_KIND_B, SKIP_OP_CLEAR);
  } else if (o & 0x20000) {
    ISkipSetBits(MODE_SKIP_KIND_A, SKIP_OP_SET);
    ISkipSetBits(MODE_SKIP_KIND_B, SKIP_OP_CLEAR);
  } else if (o & 0x40000) {
    ISkipSetBits(MODE_SKIP_KIND_A, SKIP_OP_CLEAR);
    ISkipSetBits(MODE_SKIP_KIND_B, SKIP_OP_SET);
  }
  if (o & 0x100000) ISkipSetBits(MODE_SKIP_OPTION, SKIP_OP_CLEAR);
  else if (o & 0x200000) ISkipSetBits(MODE_SKIP_OPTION, SKIP_OP_SET);
}

void StartSkip(uint32_t options) {
  ISkipSetBits(MODE_AUTO | MODE_AUTO_IN_FORCE, SKIP_OP_CLEAR);
  ApplySkipOptions(options);
}

// Returns 1 when a rule acted.
int Rules(uint32_t a) {
  const uint32_t m = EngineModeWord;
  const int32_t e = MsgKeyEnable;
  const MsgKeyMaskSet& k = MsgKeyMasks;
  const bool shown = MsgLayerShown() != 0;
  const bool r150Clear = HOTKEYscriptVar150() == 0;
  const uint32_t cur = ActionState.current;
  const uint32_t rel = ActionState.released;
  auto has = [m](uint32_t bits) { return (m & bits) == bits; };
  auto lacks = [m](uint32_t bits) { return (m & bits) == 0; };
  const bool skipKeys = has(MODE_SKIP_ALLOWED) && lacks(MODE_SKIP_BLOCKED) && (e & MSGKEY_SKIP_KEYS) && shown;
  const bool autoKey = has(MODE_AUTO_ALLOWED) && (e & MSGKEY_AUTO_KEY) && shown;

  // 1: a held key asks skipping to stop, unless it is a key that toggles the
  // mode it would stop.
  if (has(MODE_SKIP) && lacks(MODE_STOP_SKIP | MODE_SKIP_OR_AUTO) && (e & MSGKEY_STOP_SKIP) && r150Clear &&
      Meets(a, k.ks)) {
    const uint32_t held = cur | rel;
    bool exempt = skipKeys && lacks(MODE_SKIP_MOMENTARY) &&
                  (Meets(held, k.k1) || Meets(held, k.k2) || Meets(held, k.k3));
    if (autoKey && has(MODE_AUTO) && lacks(MODE_AUTO_BLOCKED) && Meets(held, k.ka)) exempt = true;
    if (!exempt) {
      ISkipSetBits(MODE_STOP_SKIP, SKIP_OP_SET);
      return 1;
    }
  }
  // 2: the hold-to-skip key starts a momentary skip.
  if (skipKeys && lacks(MODE_SKIP | MODE_SKIP_MOMENTARY) && Meets(cur, k.k0)) {
    StartSkip(k.o0);
    ISkipSetBits(MODE_SKIP_MOMENTARY, SKIP_OP_SET);
    ISkipSetBits(MODE_SKIP, SKIP_OP_SET);
    return 1;
  }
  // 3: letting it go ends the momentary skip.
  if (skipKeys && has(MODE_SKIP | MODE_SKIP_MOMENTARY) && !Meets(cur, k.k0)) {
    ISkipSetBits(MODE_SKIP_MOMENTARY, SKIP_OP_CLEAR);
    ISkipSetBits(MODE_STOP_SKIP, SKIP_OP_SET);
    return 1;
  }
  // 4: releasing a skip toggle starts skipping.
  if (skipKeys && lacks(MODE_SKIP)) {
    const uint32_t toggles[3][2] = {{k.k1, k.o1}, {k.k2, k.o2}, {k.k3, k.o3}};
    for (const auto& t : toggles) {
      if (!Meets(rel, t[0])) continue;
      StartSkip(t[1]);
      ISkipSetBits(MODE_SKIP, SKIP_OP_SET);
      return 1;
    }
  }
  // 5: a held key asks auto mode to stop.
  if (has(MODE_AUTO) && lacks(MODE_STOP_AUTO | MODE_SKIP_MOMENTARY | MODE_SKIP_OR_AUTO) &&
      (e & MSGKEY_STOP_AUTO) && r150Clear && Meets(a, k.kx)) {
    ISkipSetBits(MODE_STOP_AUTO, SKIP_OP_SET);
    return 1;
  }
  // 6: releasing the auto key starts auto mode, or ends instant text.
  if (autoKey && lacks(MODE_AUTO) && Meets(rel, k.ka)) {
    if (has(MODE_TEXT_AT_ONCE)) ISkipSetBits(MODE_SKIP | MODE_TEXT_AT_ONCE, SKIP_OP_CLEAR);
    else ISkipSetBits(MODE_AUTO, SKIP_OP_SET);
    return 1;
  }
  return 0;
}
}  // namespace

void HOTKEYrun(uint32_t a) {
  Rules(a);
  // The "just switched" bit 0x8 is dropped directly (not through the derived
  // bits) as soon as one enabled group's keys are not all held; with a group
  // whose mask is empty that is every step.
  if (!(EngineModeWord & MODE_SKIP_OR_AUTO)) return;
  const int32_t e = MsgKeyEnable;
  const MsgKeyMaskSet& k = MsgKeyMasks;
  bool drop = ((e & MSGKEY_SKIP_KEYS) && (!Meets(a, k.k1) || !Meets(a, k.k2) || !Meets(a, k.k3))) ||
              ((e & MSGKEY_AUTO_KEY) && !Meets(a, k.ka)) || ((e & MSGKEY_STOP_SKIP) && !Meets(a, k.ks)) ||
              ((e & MSGKEY_STOP_AUTO) && !Meets(a, k.kx));
  if (drop) EngineModeWord &= ~static_cast<uint32_t>(MODE_SKIP_OR_AUTO);
}

int32_t HOTKEYscriptVar150() { return VMvarGet(150); }
