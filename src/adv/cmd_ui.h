// The cursor, system, configuration and application-string commands.
#pragma once
#include <cstdint>
#include <string>

struct VMargs;

void cmdMouse(VMargs* a);
void cmdMPos(VMargs* a);
void cmdMClip(VMargs* a);
void cmdMouseReset(VMargs* a);
void cmdCurCtrl(VMargs* a);
void cmdGameEnd(VMargs* a);
void cmdMsgBox(VMargs* a);
void cmdWinMenu(VMargs* a);
void cmdCfgCtrl(VMargs* a);
void cmdGetAppInfo(VMargs* a);
void cmdSetAppInfo(VMargs* a);

// The text of MsgBox: the string in the global variables from `first` on
// (never past the last variable), with "\n" and "\N" made line breaks, "\\"
// one backslash, a backslash before anything else dropped, and double-byte
// characters copied whole; at most 1023 bytes, never half a character.
std::string MsgBoxText(int32_t first);
// The box a MsgBox style asks for: kind, icon and default button.
struct MsgBoxStyle {
  int kind, icon, defaultButton;
};
MsgBoxStyle MsgBoxStyleOf(int32_t style);
// The result word of an answer: 0x1000000 OK, 0x2000000 Cancel, 0x3000000
// Yes, 0x4000000 No, else 0.
int32_t MsgBoxResult(int answer);
// The confirmation text of GameEnd (Shift-JIS).
extern const char kGameEndText[];
