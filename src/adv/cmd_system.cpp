// GameEnd, MsgBox and WinMenu: the commands that reach the system level.
#include <cstring>

#include "adv/cmd_ui.h"
#include "common/sjis.h"
#include "gfx/cmd_args.h"
#include "platform/system.h"
#include "script/vm.h"
#include "shell/appinfo.h"
#include "shell/loop.h"
#include "shell/timer.h"

// "ゲームを終了します\nよろしいですか？\n"
const char kGameEndText[] =
    "\x83Q\x81[\x83\x80\x82\xF0\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\n"
    "\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7\x82\xA9\x81H\n";

namespace {
constexpr size_t kMsgBoxTextMax = 1023;

// The time a box was open is not made up in logic steps.
void ForgetBoxTime() { LastFrameTime = TIMERnowMs(&MainTimer); }
}  // namespace

std::string MsgBoxText(int32_t first) {
  std::string out;
  if (first < 0 || first >= VM_GLOBALS) return out;
  const char* p = reinterpret_cast<const char*>(GlobalVars) + static_cast<size_t>(first) * 4;
  const size_t room = static_cast<size_t>(VM_GLOBALS - first) * 4;
  size_t i = 0;
  while (i < room && p[i]) {
    if (SjisIsLead(p[i])) {
      if (i + 1 >= room || !p[i + 1]) break;  // a lead byte without its pair ends the text
      if (out.size() + 2 > kMsgBoxTextMax) break;
      out.append(p + i, 2);
      i += 2;
      continue;
    }
    char c = p[i++];
    if (c == '\\') {
      if (i >= room || !p[i]) break;
      if (SjisIsLead(p[i])) continue;  // the backslash is dropped; the pair is copied next
      c = p[i++];
      if (c == 'n' || c == 'N') c = '\n';
    }
    if (out.size() + 1 > kMsgBoxTextMax) break;
    out += c;
  }
  return out;
}

MsgBoxStyle MsgBoxStyleOf(int32_t style) {
  const uint32_t s = static_cast<uint32_t>(style);
  const uint32_t icon = s & 0xFF, buttons = (s >> 8) & 0xFF, def = (s >> 16) & 0xFF;
  MsgBoxStyle out{};
  out.icon = (icon == 1 || icon == 2) ? MSGBOX_ICON_INFORMATION : icon == 3 ? MSGBOX_ICON_EXCLAMATION : MSGBOX_ICON_NONE;
  out.kind = buttons == 2 ? MSGBOX_OKCANCEL : buttons == 3 ? MSGBOX_YESNO : buttons == 4 ? MSGBOX_YESNOCANCEL : MSGBOX_OK;
  out.defaultButton = def == 1 ? 1 : def == 2 ? 2 : 0;
  return out;
}

int32_t MsgBoxResult(int answer) {
  switch (answer) {
    case MSGBOX_ANS_OK: return 0x1000000;
    case MSGBOX_ANS_CANCEL: return 0x2000000;
    case MSGBOX_ANS_YES: return 0x3000000;
    case MSGBOX_ANS_NO: return 0x4000000;
    default: return 0;
  }
}

void cmdGameEnd(VMargs* a) {
  const int32_t ask = CmdInt(a, 0);
  if (VMvarGet(10) == 0) {
    // The box blocks the main thread: no logic step runs while it is open.
    if (ask != 0 && PLATmessageBox(kProductTitle, kGameEndText, MSGBOX_OKCANCEL, MSGBOX_ICON_EXCLAMATION) !=
                        MSGBOX_ANS_OK) {
      ForgetBoxTime();
      return;
    }
    VMvarSet(10, 1);  // the program quits at the start of the next logic step
  }
  VM.resultFlags |= VM_REPEAT | VM_YIELD;
}

void cmdMsgBox(VMargs* a) {
  const int32_t style = CmdInt(a, 0), text = CmdInt(a, -1), result = CmdInt(a, -1);
  const MsgBoxStyle s = MsgBoxStyleOf(style);
  // The caption is the built-in title, whatever application string 0 holds.
  const int answer = PLATmessageBox(kProductTitle, MsgBoxText(text), static_cast<MsgBoxKind>(s.kind),
                                    static_cast<MsgBoxIcon>(s.icon), s.defaultButton);
  VMvarSet(result, MsgBoxResult(answer));
  ForgetBoxTime();
}

void cmdWinMenu(VMargs* a) {
  // There is no system menu of the window here: the operands are read and
  // nothing is carried out.
  for (int i = 0; i < 9; ++i) CmdInt(a, 0);
}
