// The buttons around the message window: the hit picture names the button
// under the mouse, and each button's cell follows its state and hover.
#include <algorithm>

#include "adv/menu.h"
#include "adv/menus.h"
#include "common/debuglog.h"
#include "gfx/cmd_args.h"
#include "gfx/cmd_fx.h"
#include "gfx/surface.h"
#include "script/interp.h"
#include "script/vm.h"

MwbtButton MwbtButtons[MWBT_BUTTONS];

namespace {

constexpr uint32_t kSoundOnHover = 0x40000u;

uint32_t Bits(int32_t var) { return static_cast<uint32_t>(VMvarGet(var)); }

// The button named by the hit pictures of buttons 0 to n - 1, -1 for none.
// A hit object shared with the button before is tested once.
int HitButton(int32_t n) {
  bool tested = false;
  int32_t last = 0;
  for (int i = 0; i < n; ++i) {
    const int32_t h = MwbtButtons[i].hitObject;
    if (tested && h == last) continue;
    tested = true;
    last = h;
    const uint32_t value = (CHitPixel(h) >> 2) & 63;
    if (value) return static_cast<int>(value) - 1;
  }
  return -1;
}

}  // namespace

int MWBTstate(int i) {
  const uint32_t bit = 1u << i;
  if (Bits(MWBT_VAR_STATE3) & bit) return 3;
  if (Bits(MWBT_VAR_STATE2) & bit) return 2;
  return (Bits(MWBT_VAR_ENABLED) & ~Bits(MWBT_VAR_EXCLUDED) & bit) ? 1 : 0;
}

void MWBTupdate(int32_t n, const uint32_t masks[4], uint32_t flags) {
  n = std::clamp(n, 0, MWBT_BUTTONS);
  VMvarSet(MWBT_VAR_HOVER_BEFORE, VMvarGet(MWBT_VAR_HOVER));
  const int hit = HitButton(n);
  uint32_t hover = hit >= 0 && hit < MWBT_BUTTONS ? 1u << hit : 0u;
  hover &= Bits(MWBT_VAR_ENABLED) & ~Bits(MWBT_VAR_EXCLUDED);
  const uint32_t before = Bits(MWBT_VAR_HOVER_BEFORE);
  for (int i = 0; i < n; ++i) {
    const MwbtButton& b = MwbtButtons[i];
    if (!CmdObj(b.object)) continue;
    const uint32_t bit = 1u << i;
    const int state = MWBTstate(i);
    if (!(masks[state] & bit)) hover &= ~bit;
    const bool on = (hover & bit) != 0;
    if (on && !(before & bit) && (flags & kSoundOnHover)) UIplayInterfaceSound("SEcmove", 31);
    DXGLapplyCell(b.object, b.baseCell + 2 * state + (on ? 1 : 0), -1);
  }
  VMvarSet(MWBT_VAR_HOVER, static_cast<int32_t>(hover));
}

void cmdMWBTSet(VMargs* a) {
  const int32_t i = CmdInt(a, 0), object = CmdInt(a, -1), cell = CmdInt(a, 0), hit = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  if (i < 0 || i >= MWBT_BUTTONS) {
    DebugLogNop(0, LOG_SCRIPT, "MWBTSet: button %d outside 0-31\n", i);
    return;
  }
  MwbtButtons[i] = {object, cell, hit};
}

void cmdMWBTUpdate(VMargs* a) {
  const int32_t n = CmdInt(a, 0);
  uint32_t masks[4];
  for (uint32_t& m : masks) m = static_cast<uint32_t>(CmdInt(a, 0));
  const int32_t flags = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  MWBTupdate(n, masks, static_cast<uint32_t>(flags));
}
