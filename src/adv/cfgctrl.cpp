// CfgCtrl: the script's configuration table and the engine's settings.
#include "adv/cfgctrl.h"

#include <array>
#include <cmath>

#include "adv/adv.h"
#include "adv/cmd_ui.h"
#include "adv/cursor.h"
#include "gfx/cmd_args.h"
#include "script/interp.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "shell/window.h"
#include "sound/sound.h"
#include "text/font.h"
#include "text/msgsettings.h"
#include "text/text.h"

// Runs the CfgCtrl command, whose first operand picks the operation: filling a row of CfgTable,
// copying one item into a script variable, reporting the fonts, or going on to Setting. Setting
// changes engine state directly and mirrors some values in script variables. Volume levels pass
// through a logarithmic table before they reach the sound layer as percentages.
CfgRow CfgTable[CFG_ROWS];
int32_t CfgExitRequest = 0;
int32_t CfgSkipRedrawInterval = 0;

namespace {

// Built once, on the first call. Entry 0 is set by hand because the logarithm of zero is not
// finite; entry 50 is -1000 and entry 1 is -6644.
const std::array<int32_t, 101>& VolumeTable() {
  static const std::array<int32_t, 101> table = [] {
    std::array<int32_t, 101> t{};
    t[0] = -10000;
    for (int i = 1; i <= 100; ++i) t[i] = static_cast<int32_t>(std::lround(1000.0 * std::log2(i / 100.0)));
    return t;
  }();
  return table;
}

bool Row(int32_t r) { return r >= 0 && r < CFG_ROWS; }
bool Item(int32_t i) { return i >= 0 && i < CFG_ROW_ITEMS; }
bool Var(int32_t v) { return v >= 0 && v < VM_GLOBALS; }

// Reads the whole row before storing any of it, with the present values as defaults, so the row
// does not change while operands are still being read.
void ReadInts(VMargs* a, int32_t* into) {
  int32_t v[CFG_ROW_ITEMS];
  for (int i = 0; i < CFG_ROW_ITEMS; ++i) v[i] = CmdInt(a, into[i]);
  for (int i = 0; i < CFG_ROW_ITEMS; ++i) into[i] = v[i];
}

// Must name the same variables, in the same order, as the loop under setting 0x12 writes.
constexpr int32_t kReadingVars[8] = {15, 16, 17, 18, 19, 20, 21, 22};

void Setting(VMargs* a) {
  const int32_t setting = CmdInt(a, -1);
  switch (setting) {
    case 0: {
      const int32_t v = CmdInt(a, -1);
      if (v != 0 && v != 1) return;  // a window or full screen, nothing else
      // FullScreen still holds the old mode here, so asking for the current mode switches nothing.
      if (v == 0 && FullScreen) WINtoWindowed();
      if (v == 1 && !FullScreen) WINtoFullScreen();
      FullScreen = v;
      return;
    }
    case 1: StepCap = CfgStepCapOf(CmdInt(a, 2)); return;
    case 2:
      VMvarSet(4, CmdInt(a, 0));
      CursorLoad(CursorCurName);
      return;
    case 0x10: TextSizeSetting = CmdInt(a, TextSizeSetting); return;  // the text size setting
    // The sense is inverted: operand 0 stores 1, and any other value stores 0.
    case 0x11: SmoothOffSetting = CmdInt(a, 1) == 0 ? 1 : 0; return;
    case 0x12:
      // The reading settings are then set from these variables.
      for (int i = 0; i < 8; ++i) VMvarSet(15 + i, CmdInt(a, VMvarGet(15 + i)));
      SysSettingsAccess(1, kReadingVars);
      return;
    case 0x20:
    case 0x21:
    case 0x22: {
      const int32_t level = CmdInt(a, -1);
      if (level < 0 || level > 100) return;
      // Settings 0x20, 0x21 and 0x22 keep the level itself in variables 1, 2 and 3; the mixer gets
      // the percentage.
      VMvarSet(1 + (setting - 0x20), level);
      const int percent = CfgVolumePercent(level);
      if (setting == 0x20) SndSetMasterBgm(percent, percent);
      if (setting == 0x21) SndSetMasterSe(percent, percent);
      if (setting == 0x22) SndSetMasterVoice(percent, percent);
      return;
    }
    case 0x30: {
      const int32_t v = CmdInt(a, 0);
      VMvarSet(23, v);
      CfgExitRequest = v;
      return;
    }
    case 0x40: CfgSkipRedrawInterval = CmdInt(a, 0); return;
    default: return;
  }
}

}  // namespace

int32_t CfgVolumeEntry(int level) { return level >= 0 && level <= 100 ? VolumeTable()[level] : -10000; }

// Level 50 gives (-1000 + 10000) / 100 = 90, and level 10 gives 66 after truncation. A level out
// of range gives 0.
int CfgVolumePercent(int level) { return (CfgVolumeEntry(level) + 10000) / 100; }

int32_t CfgStepCapOf(int32_t v) {
  if (v == 1) return 4;
  if (v == 3) return 16;
  if (v == -1 || v == 0 || v == 255) return 1;
  // Every other value, including the 2 that Setting uses as its default.
  return 8;
}

int32_t CfgFontReport() {
  // Shifted as unsigned, so a style of 128 or more does not overflow a signed integer.
  const uint32_t style = static_cast<uint32_t>(CurrentStyle) << 24;
  const uint32_t sets = static_cast<uint32_t>(FontSetSupplier(2) << 16 | FontSetSupplier(1) << 8 | FontSetSupplier(0));
  return static_cast<int32_t>(style + sets);
}

void cmdCfgCtrl(VMargs* a) {
  const int32_t sub = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  if (sub == 1 || sub == 3) {
    const int32_t row = CmdInt(a, -1);
    if (!Row(row)) return;
    ReadInts(a, sub == 1 ? CfgTable[row].first : CfgTable[row].second);
  } else if (sub == 2) {
    const int32_t row = CmdInt(a, -1);
    if (!Row(row)) return;
    for (auto& s : CfgTable[row].strings) VMgetStr(a, s, CFG_STRING_BYTES);
  } else if (sub == 0x11 || sub == 0x12 || sub == 0x13) {
    // All three operands are read before any is checked, and one bad index leaves the variable
    // untouched.
    const int32_t v = CmdInt(a, -1), row = CmdInt(a, -1), index = CmdInt(a, -1);
    if (!Var(v) || !Row(row) || !Item(index)) return;
    if (sub == 0x11) VMvarSet(v, CfgTable[row].first[index]);
    if (sub == 0x12) VMvarSetText(v, CfgTable[row].strings[index]);
    if (sub == 0x13) VMvarSet(v, CfgTable[row].second[index]);
  } else if (sub == 0xFE00) {
    const int32_t v = CmdInt(a, -1), code = CmdInt(a, 0);
    if (code == 16) VMvarSet(v, CfgFontReport());
  } else if (sub == 0xFF00) {
    Setting(a);
  }
}
